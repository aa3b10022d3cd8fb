// The video decoder and the video item on test patterns made here with the ffmpeg command-line
// tool, in the containers games carry, and on damaged copies of them.
#include "platform/video_decoder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "media/media_fixtures.h"
#include "media/video_item.h"
#include "platform/error.h"

namespace novu::media {
namespace {

namespace fs = std::filesystem;

// Has the ffmpeg command-line tool render one second of its 96x64, 25 frames-a-second test pattern
// into a temporary file, with the given encoder options and the container chosen by the extension.
// It then reads the file back and deletes it. The process id in the name keeps simultaneous test
// runs apart.
std::vector<uint8_t> MakePattern(const std::string& name, const std::string& options) {
  const fs::path file =
      fs::temp_directory_path() / ("novu_video_" + std::to_string(::getpid()) + "_" + name);
  const std::string command =
      "ffmpeg -v error -y -f lavfi -i \"testsrc=size=96x64:rate=25:duration=1\" " + options +
      " \"" + file.string() + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(file);
  return bytes;
}

std::unique_ptr<platform::VideoDecoder> Open(const std::vector<uint8_t>& bytes,
                                             std::string& error) {
  return platform::OpenVideoDecoder(
      std::make_unique<platform::MemoryByteSource>(std::span<const uint8_t>(bytes)), error);
}

std::vector<uint8_t> Frame(platform::VideoDecoder& d) {
  // Frames are four bytes a pixel, with rows packed at 4 × width. The 0xEE fill shows any byte the
  // decoder leaves unwritten.
  std::vector<uint8_t> rows(static_cast<size_t>(d.Width()) * d.Height() * 4, 0xEE);
  d.CopyFrameTo(rows.data(), ptrdiff_t{4} * d.Width());
  return rows;
}

// The same frame into bottom-up rows (the first at the end), turned back top-down.
std::vector<uint8_t> FrameBottomUp(platform::VideoDecoder& d) {
  // With a negative stride the decoder writes its top row at the start of the buffer's last row,
  // and each following row one row earlier. The loop copies rows from the end back to the front so
  // the result compares with Frame(). At 96x64 a row is 384 bytes and the top row lands at offset
  // 63 × 384.
  const size_t row = size_t{4} * static_cast<size_t>(d.Width());
  std::vector<uint8_t> rows(row * static_cast<size_t>(d.Height()), 0xEE);
  d.CopyFrameTo(rows.data() + rows.size() - row, -static_cast<ptrdiff_t>(row));
  std::vector<uint8_t> top_down;
  for (size_t at = rows.size(); at > 0; at -= row) {
    top_down.insert(top_down.end(), rows.begin() + static_cast<ptrdiff_t>(at - row),
                    rows.begin() + static_cast<ptrdiff_t>(at));
  }
  return top_down;
}

TEST(VideoDecoderTest, FramesFollowTheTimeInEveryContainer) {
  const struct {
    const char* name;
    const char* options;
  } cases[] = {
      {"pattern.mpg", "-c:v mpeg1video -q:v 2"},
      {"pattern.avi", "-c:v mpeg4 -q:v 2"},
      {"pattern.wmv", "-c:v wmv2 -q:v 2"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = MakePattern(c.name, c.options);
    std::string error;
    auto decoder = Open(bytes, error);
    ASSERT_NE(decoder, nullptr) << c.name << ": " << error;
    EXPECT_EQ(decoder->Width(), 96) << c.name;
    EXPECT_EQ(decoder->Height(), 64) << c.name;
    EXPECT_NEAR(decoder->LengthMs(), 1000, 50) << c.name;
    EXPECT_EQ(Frame(*decoder), std::vector<uint8_t>(size_t{96 * 64 * 4}, 0))
        << c.name << ": black before the first frame";
    // A new frame comes every 40 ms, and ShowFrameAt reports whether the shown picture changed. So
    // 10 ms stays on the first frame while 520 ms moves on, and 200000 ms, like 100000, is past
    // the end where the last frame stays.
    EXPECT_TRUE(decoder->ShowFrameAt(-40)) << c.name << ": a negative time is the start";
    const std::vector<uint8_t> first = Frame(*decoder);
    EXPECT_FALSE(decoder->ShowFrameAt(10)) << c.name << ": the same frame";
    EXPECT_TRUE(decoder->ShowFrameAt(520)) << c.name;
    const std::vector<uint8_t> later = Frame(*decoder);
    EXPECT_NE(first, later) << c.name;
    EXPECT_EQ(FrameBottomUp(*decoder), later) << c.name << ": rows the other way up";
    EXPECT_TRUE(decoder->ShowFrameAt(0)) << c.name << ": back to the start";
    EXPECT_EQ(Frame(*decoder), first) << c.name;
    decoder->ShowFrameAt(100000);  // past the end the last frame stays
    EXPECT_FALSE(decoder->ShowFrameAt(200000)) << c.name;
  }
}

TEST(VideoDecoderTest, DamagedDataPlaysNothingOrWhatItHolds) {
  const std::vector<uint8_t> good = MakePattern("damaged.mpg", "-c:v mpeg1video -q:v 2");
  std::vector<uint8_t> scrambled = good;
  // Every seventh byte from offset 64 on is flipped, leaving the start of the file as it was so
  // that the copy may still open.
  for (size_t i = 64; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool refused;  // else it may open and play what it holds
  } cases[] = {
      {"empty", {}, true},
      {"not a video", std::vector<uint8_t>(4096, 'x'), true},
      {"the first half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), false},
      {"scrambled", scrambled, false},
  };
  for (const auto& c : cases) {
    std::string error;
    auto decoder = Open(c.bytes, error);
    // A refused open must leave a message in error. A case marked refused must never open, while
    // the others may either be refused or open.
    if (decoder == nullptr) {
      EXPECT_FALSE(error.empty()) << c.what;
      continue;
    }
    EXPECT_FALSE(c.refused) << c.what;
    // Positions run from 0 to 1200 ms in 200 ms steps, past the one-second length.
    for (int32_t ms = 0; ms <= 1200; ms += 200) decoder->ShowFrameAt(ms);
    // Every pixel is written, black or from a decoded frame: the unused fourth byte of none
    // is left as Frame() filled it.
    const std::vector<uint8_t> frame = Frame(*decoder);
    size_t unwritten = 0;
    for (size_t i = 3; i < frame.size(); i += 4) unwritten += frame[i] == 0xEE;
    EXPECT_EQ(unwritten, 0u) << c.what;
  }
}

// Video files by name for the manager.
class OneFile final : public MediaFiles {
 public:
  explicit OneFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // Answers only for the name "v.mpg". Open ignores the name and hands out a new memory source
  // over the same bytes on each call.
  bool Exists(std::string_view name) override { return name == "v.mpg"; }
  std::unique_ptr<platform::ByteSource> Open(std::string_view) override {
    return std::make_unique<testing::MemorySource>(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
};

TEST(VideoItemTest, PlaysOnTheMediaClockAndEndsAtItsLength) {
  platform::ManualClock clock;
  TWavOut mixer(500, clock, nullptr);
  OneFile files(MakePattern("item.mpg", "-c:v mpeg1video -q:v 2"));
  TVideoManager manager(files, mixer, false);
  auto* item = dynamic_cast<TDsVideoItem*>(manager.CreateItem("v.mpg"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->NeedPaint()) << "the first frame";
  item->Play();
  // GetPosition follows the manual clock only while playing. The 300 ms spent paused add nothing
  // and leave nothing to paint, and 300 + 800 = 1100 ms then passes the one-second length.
  clock.Advance(300);
  EXPECT_EQ(item->GetPosition(), 300);
  EXPECT_TRUE(item->NeedPaint());
  item->Pause();
  clock.Advance(300);
  EXPECT_EQ(item->GetPosition(), 300);
  EXPECT_FALSE(item->NeedPaint());
  item->Play();
  clock.Advance(800);
  EXPECT_TRUE(item->IsEnd());
  item->SetAutoRepeat(true);
  // With auto-repeat the same clock time counts as inside the video again, and the position wraps
  // below the length.
  EXPECT_FALSE(item->IsEnd());
  EXPECT_LT(item->GetPosition(), 1000);
}

TEST(VideoItemTest, AFileWithoutVideoIsRefusedWithItsName) {
  platform::ManualClock clock;
  TWavOut mixer(500, clock, nullptr);
  // 2048 zero bytes hold no video. The error must name the file, and the manager keeps no item for
  // it.
  OneFile files(std::vector<uint8_t>(2048, 0));
  TVideoManager manager(files, mixer, false);
  try {
    manager.CreateItem("v.mpg");
    FAIL() << "no error";
  } catch (const NovuError& e) {
    EXPECT_NE(e.Utf8Message().find("v.mpg"), std::string::npos) << e.Utf8Message();
  }
  EXPECT_EQ(manager.item_count(), 0u);
}

}  // namespace
}  // namespace novu::media
