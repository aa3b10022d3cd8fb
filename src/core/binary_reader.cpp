/*
 * The out-of-line parts of BinaryReader: the failure messages and the less frequent reads. Every
 * failed check throws NovuError with the offset and the bytes left. Float80 and Seek check before
 * they move the position, so a failed read leaves the position where it was.
 */
#include "core/binary_reader.h"

#include <cstring>

#include "core/extended_float.h"
#include "platform/error.h"

namespace novu {

void BinaryReader::ThrowShort(size_t count) const {
  throw NovuError(Jp("データが壊れています") + " (need " + std::to_string(count) +
                  " bytes at offset " + std::to_string(pos_) + ", " + std::to_string(remaining()) +
                  " left)");
}

long double BinaryReader::Float80() {
  Need(10);
  long double v = DecodeFloat80(data_.subspan(pos_, 10));
  pos_ += 10;
  return v;
}

std::string BinaryReader::BytesAsString(size_t count) {
  auto bytes = Bytes(count);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

size_t BinaryReader::CheckCountAt(size_t at, int32_t count, size_t min_element_size,
                                  size_t max_count) {
  try {
    return CheckCount(count, min_element_size, max_count);
  } catch (...) {
    // Going back to where the count began means a caught failure leaves the reader as if the I32
    // had never been read.
    pos_ = at;
    throw;
  }
}

size_t BinaryReader::CheckCount(int64_t count, size_t min_element_size, size_t max_count) const {
  // Comparing with remaining() / size avoids the overflow of count × size. For example, count 5,
  // size 4 and 17 bytes left gives 5 > 4, an error. A size of 0 skips this test.
  if (count < 0 || static_cast<uint64_t>(count) > max_count ||
      (min_element_size > 0 && static_cast<uint64_t>(count) > remaining() / min_element_size)) {
    throw NovuError(Jp("データが壊れています") + " (count " + std::to_string(count) +
                    " at offset " + std::to_string(pos_) + " does not fit the " +
                    std::to_string(remaining()) + " bytes left)");
  }
  return static_cast<size_t>(count);
}

void BinaryReader::Seek(size_t position) {
  // A position equal to the size is allowed; it leaves the reader at its end.
  if (position > data_.size()) {
    throw NovuError(Jp("データが壊れています") + " (seek to " + std::to_string(position) +
                    " past the end " + std::to_string(data_.size()) + ")");
  }
  pos_ = position;
}

}  // namespace novu
