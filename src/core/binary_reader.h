#pragma once
// The bounded little-endian reader every file format goes through. Files from disk, archives
// and saves are untrusted: every read is checked against the bytes left and fails with a
// NovuError (never an assert, never a huge allocation from a count in the data).
//
// The fixed-size reads are inline: a saved game reads tens of thousands of small fields, and a
// call per field cost more than the field. Each still checks the bytes left first; only the
// failure (building the message) is out of line.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace novu {

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const uint8_t> data) : data_(data) {}
  explicit BinaryReader(std::string_view data)
      : data_(reinterpret_cast<const uint8_t*>(data.data()), data.size()) {}

  uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  uint16_t U16() { return Little<uint16_t>(); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() { return Little<uint32_t>(); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint64_t U64() { return Little<uint64_t>(); }
  int64_t I64() { return static_cast<int64_t>(U64()); }
  bool Bool() { return U8() != 0; }
  // A 10-byte extended-precision float.
  long double Float80();
  // A length-prefixed CP932 string: i32 byte count (0 or less: empty), then the bytes.
  std::string String() {
    std::string s;
    StringInto(s);
    return s;
  }
  // The same string read into `out`, reusing its storage; `out` is unchanged when the read fails.
  void StringInto(std::string& out) {
    const int32_t count = I32();
    if (count <= 0) {
      out.clear();
      return;
    }
    const std::span<const uint8_t> bytes = Bytes(static_cast<size_t>(count));
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // The same string as a view into the data.
  std::string_view StringView() {
    const int32_t count = I32();
    if (count <= 0) return {};
    const std::span<const uint8_t> bytes = Bytes(static_cast<size_t>(count));
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
  // Exactly `count` raw bytes.
  std::span<const uint8_t> Bytes(size_t count) {
    Need(count);
    auto out = data_.subspan(pos_, count);
    pos_ += count;
    return out;
  }
  std::string BytesAsString(size_t count);
  void Skip(size_t count) {
    Need(count);
    pos_ += count;
  }

  // An element count read as i32: negative counts and counts whose elements (each at least
  // `min_element_size` bytes) cannot fit in the bytes left, or that exceed `max_count`, are errors.
  size_t Count(size_t min_element_size, size_t max_count = SIZE_MAX) {
    const size_t at = pos_;
    const int32_t count = I32();
    // The usual case without a division (count * size <= left is count <= left / size).
    if (count >= 0 && static_cast<uint64_t>(count) <= max_count && min_element_size <= UINT32_MAX &&
        static_cast<uint64_t>(count) * min_element_size <= remaining()) [[likely]] {
      return static_cast<size_t>(count);
    }
    return CheckCountAt(at, count, min_element_size, max_count);
  }
  // Checks an already-read count the same way.
  size_t CheckCount(int64_t count, size_t min_element_size, size_t max_count = SIZE_MAX) const;

  size_t position() const { return pos_; }
  size_t size() const { return data_.size(); }
  size_t remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  void Seek(size_t position);
  std::span<const uint8_t> data() const { return data_; }

 private:
  void Need(size_t count) const {
    if (count > remaining()) [[unlikely]] {
      ThrowShort(count);
    }
  }
  [[noreturn]] void ThrowShort(size_t count) const;
  // CheckCount for a count read at `at`, going back there when it throws.
  size_t CheckCountAt(size_t at, int32_t count, size_t min_element_size, size_t max_count);

  template <class U>
  U Little() {
    Need(sizeof(U));
    U v;
    std::memcpy(&v, data_.data() + pos_, sizeof(U));
    pos_ += sizeof(U);
    if constexpr (std::endian::native == std::endian::big) {
      U swapped = 0;
      for (size_t i = 0; i < sizeof(U); ++i) {
        swapped = static_cast<U>((swapped << 8) | ((v >> (8 * i)) & 0xFF));
      }
      v = swapped;
    }
    return v;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

}  // namespace novu
