/*
 * Exercises the stream classes: TKxBigFileStream splitting one logical file over numbered segment
 * files, TRangeStream and TFileRangeStream limiting reads to a window, TKxBuffBigStream reading
 * ahead of its source, CopyStream, and TKxBigMemoryStream saving to and loading from a file.
 * Several cases use sources that deliver less than they claim or nothing, checking that reads and
 * copies end instead of looping.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/error.h"
#include "storage/big_file_stream.h"
#include "storage/big_stream.h"
#include "storage/range_stream.h"
#include "storage/test_dir.h"

namespace novu {
namespace {

using testing::ReadText;
using testing::TestDir;

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // Each byte depends on its position, e.g. i = 1 gives 7 and i = 256 gives 1793, kept as 1, so a
  // read from the wrong offset shows.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

TEST(BigFileStream, WritesSegmentsAndReadsThemBackAcrossBoundaries) {
  TestDir dir;
  const auto path = dir / "x.dat";
  const std::vector<uint8_t> data = Pattern(300);
  {
    // With a segment size of 100, 300 bytes fill the main file and two numbered segments of 100
    // bytes each.
    TKxBigFileStream out(path, BigFileMode::kCreate, 100);
    EXPECT_EQ(out.Write(data.data(), 300), 300);
  }
  EXPECT_EQ(std::filesystem::file_size(path), 100u);
  EXPECT_EQ(std::filesystem::file_size(dir / "x.001"), 100u);
  EXPECT_EQ(std::filesystem::file_size(dir / "x.002"), 100u);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.003"));

  // x.003 is missing, so this file after the gap must not be counted.
  dir.Write("x.004", "after a gap: not part of the file");
  TKxBigFileStream in(path, BigFileMode::kRead, 100);
  EXPECT_EQ(in.SegmentCount(), 3);
  ASSERT_EQ(in.GetSize(), 300);
  in.SetPosition(95);
  std::vector<uint8_t> got(400);
  // From position 95 only 300 − 95 = 205 bytes remain.
  EXPECT_EQ(in.Read(got.data(), 400), 205);  // stops at the end of the last segment
  EXPECT_TRUE(std::equal(data.begin() + 95, data.end(), got.begin()));
  EXPECT_EQ(in.Read(got.data(), 10), 0);
  in.SetPosition(1000);
  // Positions past the end are clamped to the size.
  EXPECT_EQ(in.GetPosition(), 300);
  EXPECT_EQ(in.Write(data.data(), 1), 0);  // read-only
}

TEST(BigFileStream, CreateDeletesOldSegmentsAndMissingFileIsAnError) {
  TestDir dir;
  dir.Write("y.dat", "old");
  dir.Write("y.001", "old");
  dir.Write("y.002", "old");
  { TKxBigFileStream out(dir / "y.dat", BigFileMode::kCreate, 100); }
  EXPECT_EQ(std::filesystem::file_size(dir / "y.dat"), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "y.001"));
  EXPECT_FALSE(std::filesystem::exists(dir / "y.002"));
  EXPECT_THROW(TKxBigFileStream(dir / "missing.dat", BigFileMode::kRead), NovuError);
  // The segment number replaces the extension as three digits.
  EXPECT_EQ(TKxBigFileStream::SegmentPath("a/game.dat", 2), "a/game.002");
}

// A segment shorter than the segment size ends the data: a later segment is left from an older,
// longer file, and its bytes could not be reached, so they are not counted in the size.
TEST(BigFileStream, ASegmentShorterThanTheSegmentSizeIsTheLast) {
  TestDir dir;
  dir.Write("z.dat", "short");
  dir.Write("z.001", "stale bytes of an older file");
  // "short" is 5 bytes, below the segment size of 100, so z.001 is ignored.
  TKxBigFileStream in(dir / "z.dat", BigFileMode::kRead, 100);
  EXPECT_EQ(in.SegmentCount(), 1);
  EXPECT_EQ(in.GetSize(), 5);

  const auto present = TKxBigFileStream::OpenIfPresent(dir / "z.dat");
  ASSERT_NE(present, nullptr);
  EXPECT_EQ(present->GetSize(), 5);
  EXPECT_EQ(TKxBigFileStream::OpenIfPresent(dir / "missing.dat"), nullptr);
  // A missing path and a folder both yield no stream instead of an error.
  EXPECT_EQ(TKxBigFileStream::OpenIfPresent(dir.path()), nullptr);  // a folder
}

TEST(RangeStream, SeeksAndReadsAreClampedToTheWindow) {
  auto source = std::make_unique<TKxBigMemoryStream>(Pattern(2000));
  // The window covers source bytes 1000 to 1099.
  TRangeStream range(std::move(source), 1000, 100);
  EXPECT_EQ(range.Seek(150, SeekOrigin::kBegin), 100);
  EXPECT_EQ(range.Seek(80, SeekOrigin::kBegin), 80);
  std::vector<uint8_t> got(50);
  // From window position 80 only 20 bytes remain in the window.
  EXPECT_EQ(range.Read(got.data(), 50), 20);
  EXPECT_EQ(got[0], Pattern(2000)[1080]);
  EXPECT_EQ(range.Seek(-10, SeekOrigin::kEnd), 90);
  // Seeks before the window's start clamp to 0.
  EXPECT_EQ(range.Seek(-500, SeekOrigin::kCurrent), 0);
  EXPECT_EQ(range.Write(got.data(), 5), 0);
}

TEST(RangeStream, FileRangeOfSizeZeroRunsToTheEnd) {
  TestDir dir;
  dir.Write("r.bin", "0123456789");
  TFileRangeStream range(dir / "r.bin", 0, 4);
  // A size of 0 with a start of 4 leaves 10 − 4 = 6 bytes.
  EXPECT_EQ(range.Size(), 6);
  char got[8] = {};
  EXPECT_EQ(range.Read(got, 8), 6);
  EXPECT_EQ(std::string(got, 6), "456789");
}

TEST(BuffBigStream, GivesBackUnconsumedBytesOnDestruction) {
  TKxBigMemoryStream source(Pattern(300000));
  source.SetPosition(5);
  {
    TKxBuffBigStream buffered(source);
    uint8_t got[10];
    EXPECT_EQ(buffered.Read(got, 10), 10);
    EXPECT_EQ(got[0], Pattern(300000)[5]);
  }
  // The buffered stream read ahead, but on destruction the source is put back just after the 10
  // bytes consumed: 5 + 10 = 15.
  EXPECT_EQ(source.GetPosition(), 15);
}

// A stream that claims more data than it ever delivers.
class LyingStream : public TKxBigStream {
 public:
  // Claims 1 MiB while every read returns nothing.
  int64_t GetSize() override { return 1 << 20; }
  int64_t Read(void*, int64_t) override { return 0; }
};

TEST(BuffBigStream, ShortSourceEndsTheReadInsteadOfLooping) {
  TKxBigMemoryStream small(Pattern(10));
  TKxBuffBigStream over_small(small);
  std::vector<uint8_t> got(200000);
  // The source holds 10 bytes, so the read ends there instead of waiting for the rest.
  EXPECT_EQ(over_small.Read(got.data(), 200000), 10);

  LyingStream liar;
  TKxBuffBigStream over_liar(liar);
  EXPECT_EQ(over_liar.Read(got.data(), 100), 0);
}

TEST(CopyStream, SizeZeroCopiesTheWholeSourceFromItsStart) {
  TestDir dir;
  dir.Write("c.bin", "abcdefghij");
  TKxBigFileStream file(dir / "c.bin", BigFileMode::kRead);
  file.SetPosition(5);
  TKxBigMemoryStream copy;
  // Size 0 copies all 10 bytes from the start, ignoring the position of 5.
  EXPECT_EQ(CopyStream(copy, file, 0), 10);
  EXPECT_EQ(std::string(copy.Bytes().begin(), copy.Bytes().end()), "abcdefghij");

  TKxBigMemoryStream memory(Pattern(50));
  memory.SetPosition(40);
  TKxBigMemoryStream tail;
  // Asked for 30 from position 40 of 50, the copy gets 10.
  EXPECT_EQ(CopyStream(tail, memory, 30), 10);  // a memory source gives what it has
  EXPECT_EQ(memory.GetPosition(), 50);

  LyingStream liar;
  EXPECT_EQ(CopyStream(copy, liar, 1000), 0);  // a dry source ends the copy
}

TEST(BigMemoryStream, SavesAtomicallyAndLoadsBack) {
  TestDir dir;
  TKxBigMemoryStream out(std::vector<uint8_t>{'n', 'e', 'w'});
  dir.Write("s.dat", "old contents");
  // The save replaces the old contents entirely.
  out.SaveToFile(dir / "s.dat");
  EXPECT_EQ(ReadText(dir / "s.dat"), "new");
  TKxBigMemoryStream in;
  in.LoadFromFile(dir / "s.dat");
  EXPECT_EQ(in.GetSize(), 3);
  // A missing file must throw on load.
  EXPECT_THROW(in.LoadFromFile(dir / "none"), NovuError);
}

}  // namespace
}  // namespace novu
