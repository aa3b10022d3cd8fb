#include "storage/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "platform/error.h"
#include "storage/checksums.h"

namespace novu {
namespace {

// Deflate cannot expand data by more than about 1032:1; anything beyond means a bomb.
constexpr size_t kMaxRatio = 1100;
constexpr size_t kRatioSlack = 64 * 1024;

[[noreturn]] void ThrowDamaged(std::string_view name, std::string_view reason) {
  throw NovuError(FormatOne(Jp("%s:圧縮データが壊れています"), name) + " (" + std::string(reason) +
                  ")");
}

}  // namespace

namespace {

struct InflateStream {
  z_stream z{};
  bool open = false;
  ~InflateStream() {
    if (open) inflateEnd(&z);
  }
};

// The last four input bytes zlib has taken: once the stream has ended, its Adler-32 trailer.
class StreamTail {
 public:
  void Add(const uint8_t* first, const uint8_t* last) {
    const auto count = static_cast<size_t>(last - first);
    if (count >= bytes_.size()) {
      std::memcpy(bytes_.data(), last - bytes_.size(), bytes_.size());
      return;
    }
    std::memmove(bytes_.data(), bytes_.data() + count, bytes_.size() - count);
    std::memcpy(bytes_.data() + bytes_.size() - count, first, count);
  }
  uint32_t BigEndian() const {
    return uint32_t{bytes_[0]} << 24 | uint32_t{bytes_[1]} << 16 | uint32_t{bytes_[2]} << 8 |
           bytes_[3];
  }

 private:
  std::array<uint8_t, 4> bytes_{};
};

// Where inflated bytes land before they are copied out at their exact size: a buffer each
// thread keeps between calls (up to kKeptSize), so that entries like the last one inflate in
// one step, in which zlib keeps no window, and nothing is zero-filled or moved as it grows. A
// call made while the thread's buffer is in use gets one of its own.
class InflateBuffer {
 public:
  static constexpr size_t kKeptSize = size_t{4} << 20;

  InflateBuffer() {
    Kept& kept = ThreadKept();
    if (kept.busy) return;
    kept_ = &kept;
    kept.busy = true;
    data_ = std::move(kept.data);
    size_ = std::exchange(kept.size, 0);
  }
  ~InflateBuffer() {
    if (kept_ == nullptr) return;
    if (size_ <= kKeptSize) {
      kept_->data = std::move(data_);
      kept_->size = size_;
    }
    kept_->busy = false;
  }
  InflateBuffer(const InflateBuffer&) = delete;
  InflateBuffer& operator=(const InflateBuffer&) = delete;

  uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  // At least `size` bytes, of which the first `keep` are kept.
  void Reserve(size_t size, size_t keep) {
    if (size <= size_) return;
    auto grown = std::make_unique_for_overwrite<uint8_t[]>(size);
    if (keep > 0) std::memcpy(grown.get(), data_.get(), keep);
    data_ = std::move(grown);
    size_ = size;
  }

 private:
  struct Kept {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    bool busy = false;
  };
  static Kept& ThreadKept() {
    thread_local Kept kept;
    return kept;
  }

  Kept* kept_ = nullptr;
  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0;
};

// The next output size once the output is full: what the input read so far suggests for the
// whole stream, between twice and eight times the current size, never above `limit`.
size_t GrownOutputSize(size_t size, size_t produced, size_t consumed, size_t input_size,
                       size_t limit) {
  double estimate = static_cast<double>(size) * 2;
  if (consumed > 0) {
    estimate = static_cast<double>(produced) / static_cast<double>(consumed) *
                   static_cast<double>(input_size) * 1.0625 +
               4096;
  }
  estimate = std::clamp(estimate, static_cast<double>(size) * 2, static_cast<double>(size) * 8);
  return std::min(limit, static_cast<size_t>(estimate));
}

// Inflates `input_size` bytes that `next_input` hands out piece by piece (an empty piece when
// it has no more).
template <class NextInput>
std::vector<uint8_t> InflatePieces(NextInput next_input, size_t input_size, std::string_view name,
                                   size_t max_size) {
  const size_t ratio_limit =
      input_size > (std::numeric_limits<size_t>::max() - kRatioSlack) / kMaxRatio
          ? std::numeric_limits<size_t>::max()
          : input_size * kMaxRatio + kRatioSlack;
  const size_t limit = std::min(max_size, ratio_limit);

  InflateStream stream;
  z_stream& z = stream.z;
  if (inflateInit(&z) != Z_OK) ThrowDamaged(name, "inflateInit");
  stream.open = true;
  // The Adler-32 of the output is checked below in one pass over it, a vector at a time,
  // instead of by zlib a byte at a time.
  if (inflateValidate(&z, 0) != Z_OK) ThrowDamaged(name, "inflateValidate");
  InflateBuffer buffer;
  buffer.Reserve(std::min<size_t>(limit, std::max<size_t>(input_size * 4, 4096)), 0);
  size_t room = std::min(buffer.size(), limit);
  size_t produced = 0;
  size_t fed = 0;
  bool input_left = true;
  StreamTail tail;
  for (;;) {
    if (z.avail_in == 0 && input_left) {
      const std::span<const uint8_t> piece = next_input();
      input_left = !piece.empty();
      fed += piece.size();
      z.next_in = const_cast<Bytef*>(piece.data());
      z.avail_in = static_cast<uInt>(piece.size());
    }
    if (produced == room) {
      if (room >= limit) ThrowDamaged(name, "inflated data too large");
      buffer.Reserve(GrownOutputSize(room, produced, fed - z.avail_in, input_size, limit),
                     produced);
      room = std::min(buffer.size(), limit);
    }
    const size_t out_chunk = std::min<size_t>(room - produced, UINT32_MAX);
    z.next_out = buffer.data() + produced;
    z.avail_out = static_cast<uInt>(out_chunk);
    const uint8_t* taken_from = z.next_in;
    // With all the input given, zlib inflates straight into the output without keeping a
    // window (it keeps one after all when the output runs short, and goes on as usual).
    const bool all_input = !input_left || fed >= input_size;
    const int status = inflate(&z, all_input ? Z_FINISH : Z_NO_FLUSH);
    if (taken_from != nullptr) tail.Add(taken_from, z.next_in);
    produced += out_chunk - z.avail_out;
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ThrowDamaged(name, z.msg != nullptr ? z.msg : "inflate failed");
    }
    // With room left for output and no input to come, the data ended inside the stream.
    if (z.avail_in == 0 && !input_left && z.avail_out != 0) ThrowDamaged(name, "truncated stream");
  }
  const std::span<const uint8_t> inflated(buffer.data(), produced);
  if (Adler32Update(1, inflated) != tail.BigEndian()) ThrowDamaged(name, "incorrect data check");
  return {inflated.begin(), inflated.end()};
}

constexpr size_t kInputPiece = 256 * 1024;

}  // namespace

std::vector<uint8_t> Inflate(std::span<const uint8_t> compressed, std::string_view name,
                             size_t max_size) {
  size_t taken = 0;
  auto next = [&]() {
    const size_t n = std::min<size_t>(compressed.size() - taken, size_t{1} << 30);
    const std::span<const uint8_t> piece = compressed.subspan(taken, n);
    taken += n;
    return piece;
  };
  return InflatePieces(next, compressed.size(), name, max_size);
}

std::vector<uint8_t> Inflate(TKxBigStream& source, int64_t count, std::string_view name,
                             size_t max_size) {
  int64_t left = std::max<int64_t>(count, 0);
  // A small entry needs no more than its own size.
  const int64_t piece = std::clamp<int64_t>(left, 1, kInputPiece);
  std::unique_ptr<uint8_t[]> buffer =
      std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(piece));
  auto next = [&]() {
    const int64_t got = source.Read(buffer.get(), std::min(left, piece));
    if (got <= 0) return std::span<const uint8_t>();
    left -= got;
    return std::span<const uint8_t>(buffer.get(), static_cast<size_t>(got));
  };
  return InflatePieces(next, static_cast<size_t>(std::max<int64_t>(count, 0)), name, max_size);
}

std::vector<uint8_t> Deflate(std::span<const uint8_t> data) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw NovuError::FromUtf8("deflateInit failed");
  }
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
  size_t consumed = 0;
  size_t produced = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (produced == out.size()) out.resize(out.size() * 2);
    const size_t in_chunk = std::min<size_t>(data.size() - consumed, UINT32_MAX);
    const size_t out_chunk = std::min<size_t>(out.size() - produced, UINT32_MAX);
    z.next_in = const_cast<Bytef*>(data.data() + consumed);
    z.avail_in = static_cast<uInt>(in_chunk);
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(out_chunk);
    const bool last = consumed + in_chunk == data.size();
    status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    consumed += in_chunk - z.avail_in;
    produced += out_chunk - z.avail_out;
    if (status == Z_STREAM_ERROR) {
      deflateEnd(&z);
      throw NovuError::FromUtf8("deflate failed");
    }
  }
  deflateEnd(&z);
  out.resize(produced);
  return out;
}

uint32_t Crc32(std::span<const uint8_t> data) {
  return Crc32Update(0, data);
}

}  // namespace novu
