/*
 * Implements the segmented stream. Both constructors call OpenSegments, which opens existing
 * segment files, or deletes them and creates segment 0. A position maps to segment position /
 * segment_size and offset position % segment_size. Read and Write loop so that no single transfer
 * crosses a segment file. Read mode caches the total size when opened, while write modes sum the
 * segment sizes on each call.
 */
#include "storage/big_file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/error.h"

namespace novu {

// This delegates to the unchecked constructor, then throws when no segment could be opened or
// created. path_ is used in the message because `path` has been moved.
TKxBigFileStream::TKxBigFileStream(std::filesystem::path path, BigFileMode mode,
                                   int64_t segment_size)
    : TKxBigFileStream(std::move(path), mode, segment_size, Unchecked{}) {
  if (segments_.empty()) {
    throw NovuError(FormatOne(
        Jp(mode_ == BigFileMode::kCreate ? "%s:ファイルが作れません" : "%s:ファイルがありません"),
        path_.string()));
  }
}

TKxBigFileStream::TKxBigFileStream(std::filesystem::path path, BigFileMode mode,
                                   int64_t segment_size, Unchecked)
    : path_(std::move(path)), mode_(mode), segment_size_(std::max<int64_t>(segment_size, 1)) {
  OpenSegments();
}

// Using the unchecked constructor means a missing segment 0 gives nullptr instead of an exception.
std::unique_ptr<TKxBigFileStream> TKxBigFileStream::OpenIfPresent(std::filesystem::path path) {
  std::unique_ptr<TKxBigFileStream> stream(
      new TKxBigFileStream(std::move(path), BigFileMode::kRead, kSegmentSize, Unchecked{}));
  if (stream->segments_.empty()) stream.reset();
  return stream;
}

void TKxBigFileStream::OpenSegments() {
  if (mode_ == BigFileMode::kCreate) {
    // remove returns false for a missing file, so deletion stops at the first gap. If game.001 is
    // missing, game.002 is kept.
    for (int i = 0;; ++i) {
      std::error_code ec;
      if (!std::filesystem::remove(SegmentPath(path_, i), ec)) break;
    }
    CreateSegment(0);
    return;
  }
  // Opening stops at the first missing segment. Read mode also stops after a segment shorter than
  // the segment size, while read-write mode keeps opening every consecutive segment.
  for (int i = 0; OpenSegment(i); ++i) {
    if (mode_ == BigFileMode::kRead && segments_.back()->Size() < segment_size_) break;
  }
  // read_size_ is still -1 during this GetSize call, so the segment sizes are summed once and the
  // result is cached.
  if (mode_ == BigFileMode::kRead && !segments_.empty()) read_size_ = GetSize();
}

TKxBigFileStream::~TKxBigFileStream() {
  if (mode_ == BigFileMode::kRead) return;
  for (auto& segment : segments_) segment->Sync();
}

std::filesystem::path TKxBigFileStream::SegmentPath(const std::filesystem::path& path, int index) {
  if (index == 0) return path;
  char suffix[16];
  // %.3d pads to at least three digits: index 7 gives ".007" and index 1234 gives ".1234".
  std::snprintf(suffix, sizeof suffix, ".%.3d", index);
  std::filesystem::path stem = path;
  // Only the last extension is dropped: "game.dat" becomes "game.001", and "a.tar.gz" becomes
  // "a.tar.001".
  stem.replace_extension();
  return stem.string() + suffix;
}

bool TKxBigFileStream::AddSegment(int index, platform::DiskFile::Access access) {
  auto file = platform::DiskFile::Open(SegmentPath(path_, index), access);
  if (!file) return false;
  segments_.push_back(std::move(file));
  return true;
}

bool TKxBigFileStream::OpenSegment(int index) {
  return AddSegment(index, mode_ == BigFileMode::kRead ? platform::DiskFile::Access::kRead
                                                       : platform::DiskFile::Access::kReadWrite);
}

bool TKxBigFileStream::CreateSegment(int index) {
  return AddSegment(index, platform::DiskFile::Access::kCreate);
}

int64_t TKxBigFileStream::GetSize() {
  if (read_size_ >= 0) return read_size_;
  int64_t size = 0;
  for (const auto& segment : segments_) size += segment->Size();
  return size;
}

void TKxBigFileStream::SetPosition(int64_t position) {
  // Since a seek cannot pass the end, a write always starts inside existing data or right at its
  // end.
  position_ = std::clamp<int64_t>(position, 0, GetSize());
}

int64_t TKxBigFileStream::Read(void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    // For example, with 1 GiB segments, position 1,073,741,830 is segment 1, offset 6.
    const int64_t segment = position_ / segment_size_;
    if (segment >= static_cast<int64_t>(segments_.size())) break;
    const int64_t offset = position_ % segment_size_;
    // The request is limited to the rest of the current segment, so one ReadAt never spans two
    // files.
    const int64_t want = std::min(count - done, segment_size_ - offset);
    const int64_t got = segments_[static_cast<size_t>(segment)]->ReadAt(offset, out + done, want);
    if (got <= 0) break;  // end of the data (or a failure): the read returns short
    done += got;
    position_ += got;
    // A short read from a segment means its data ends there, so the read returns short.
    if (got < want) break;
  }
  return done;
}

int64_t TKxBigFileStream::Write(const void* buffer, int64_t count) {
  // A read-only stream writes nothing and reports 0 bytes.
  if (mode_ == BigFileMode::kRead) return 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t segment = position_ / segment_size_;
    if (segment > static_cast<int64_t>(segments_.size())) break;
    // A write starting exactly at the end of the last segment (position = n × segment size)
    // creates segment n. If creating it fails, the write returns short.
    if (segment == static_cast<int64_t>(segments_.size()) &&
        !CreateSegment(static_cast<int>(segment))) {
      break;
    }
    const int64_t offset = position_ % segment_size_;
    const int64_t want = std::min(count - done, segment_size_ - offset);
    const int64_t put = segments_[static_cast<size_t>(segment)]->WriteAt(offset, in + done, want);
    if (put <= 0) break;
    done += put;
    position_ += put;
  }
  return done;
}

}  // namespace novu
