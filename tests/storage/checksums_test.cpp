#include "storage/checksums.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/error.h"
#include "storage/big_stream.h"
#include "storage/zlib_codec.h"

namespace novu {
namespace {

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

uint32_t ZlibCrc(std::span<const uint8_t> data) {
  return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

uint32_t ZlibAdler(std::span<const uint8_t> data) {
  return static_cast<uint32_t>(adler32(1, data.data(), static_cast<uInt>(data.size())));
}

// Lengths on both sides of the vector widths (16 and 64 bytes), of the 256-block runs of the
// Adler-32 sums and of zlib's 5552-byte reduction interval, at every offset within a vector.
TEST(Checksums, EqualZlibsOverLengthsAndAlignments) {
  const std::vector<uint8_t> noise = RandomBytes(70000 + 16, 7);
  const std::vector<uint8_t> ones(70000 + 16, 0xFF);  // the largest sums
  for (const auto* data : {&noise, &ones}) {
    for (size_t size : {0,   1,   15,   16,   17,   63,   64,   65,   79,    80,    127,
                        128, 129, 1000, 4095, 4096, 4097, 5552, 5553, 11104, 65536, 70000}) {
      for (size_t offset : {0, 1, 3, 8, 15}) {
        const std::span<const uint8_t> piece(data->data() + offset, size);
        SCOPED_TRACE(testing::Message() << "size " << size << " offset " << offset);
        EXPECT_EQ(Crc32Update(0, piece), ZlibCrc(piece));
        EXPECT_EQ(Adler32Update(1, piece), ZlibAdler(piece));
      }
    }
  }
}

TEST(Checksums, GoOnFromAnEarlierPiece) {
  const std::vector<uint8_t> data = RandomBytes(10000, 3);
  const std::span<const uint8_t> all(data);
  for (size_t split : {0, 1, 100, 4096, 9999, 10000}) {
    SCOPED_TRACE(split);
    EXPECT_EQ(Crc32Update(Crc32Update(0, all.first(split)), all.subspan(split)), ZlibCrc(all));
    EXPECT_EQ(Adler32Update(Adler32Update(1, all.first(split)), all.subspan(split)),
              ZlibAdler(all));
  }
}

// Text-like data that compresses well, so the output outgrows its first guess several times.
std::vector<uint8_t> Compressible(size_t size) {
  std::vector<uint8_t> data(size);
  std::mt19937 random(11);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>('a' + random() % 4);
  return data;
}

// A source that hands out at most a few bytes per read, so the stream's trailer arrives split
// over several pieces.
class TricklingStream : public TKxBigStream {
 public:
  explicit TricklingStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::min<int64_t>({count, 1 + at_ % 3, Left()});
    std::memcpy(buffer, bytes_.data() + at_, static_cast<size_t>(n));
    at_ += n;
    return n;
  }

 private:
  int64_t Left() const { return static_cast<int64_t>(bytes_.size()) - at_; }
  std::vector<uint8_t> bytes_;
  int64_t at_ = 0;
};

TEST(Zlib, InflateChecksTheStreamsAdlerTrailerWhateverThePieces) {
  const std::vector<uint8_t> content = Compressible(300000);
  const std::vector<uint8_t> packed = Deflate(content);
  EXPECT_EQ(Inflate(packed, "z"), content);
  TricklingStream trickle(packed);
  EXPECT_EQ(Inflate(trickle, static_cast<int64_t>(packed.size()), "z"), content);

  // Any change to the trailer, or to the data it sums, is refused.
  for (size_t at : {packed.size() - 1, packed.size() - 4}) {
    std::vector<uint8_t> damaged = packed;
    damaged[at] ^= 0x10;
    EXPECT_THROW(Inflate(damaged, "z"), NovuError);
    TricklingStream damaged_trickle(damaged);
    EXPECT_THROW(Inflate(damaged_trickle, static_cast<int64_t>(damaged.size()), "z"), NovuError);
  }
  // A stored block whose bytes changed keeps a valid deflate stream: only the sum sees it.
  const std::vector<uint8_t> noise = RandomBytes(1000, 5);
  std::vector<uint8_t> stored = Deflate(noise);
  ASSERT_GT(stored.size(), noise.size());  // random bytes are stored as they are
  stored[stored.size() / 2] ^= 0x01;
  EXPECT_THROW(Inflate(stored, "z"), NovuError);
}

}  // namespace
}  // namespace novu
