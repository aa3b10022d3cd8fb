// The video control over a generated test pattern (made with the ffmpeg command-line tool):
// play modes, the frame drawn into its surface, the fade-out stop and the saved state.
#include "controls/novu_video.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "core/process_state.h"
#include "media/media_fixtures.h"
#include "media/media_service.h"
#include "media/video_item.h"
#include "objects/base_list.h"
#include "platform/error.h"
#include "render/dibx.h"

namespace novu {
namespace {

namespace fs = std::filesystem;

// Builds the test video once per process with the ffmpeg command: 1 s of 64×48 at 25 frames per
// second. It reads the file into memory and removes it. The process id in the temporary name keeps
// concurrent runs from writing the same file. If the command fails, the EXPECT records it and the
// bytes are whatever could be read, possibly none.
const std::vector<uint8_t>& Pattern() {
  static const std::vector<uint8_t> bytes = [] {
    const fs::path file =
        fs::temp_directory_path() / ("novu_video_control_" + std::to_string(::getpid()) + ".mpg");
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i \"testsrc=size=64x48:rate=25:duration=1\" "
        "-c:v mpeg1video -q:v 2 \"" +
        file.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    return out;
  }();
  return bytes;
}

class PatternFiles final : public media::MediaFiles {
 public:
  // Only these two names exist, so any other source, such as none.mpg below, counts as missing.
  bool Exists(std::string_view name) override { return name == "pattern.mpg" || name == "bad.mpg"; }
  std::unique_ptr<platform::ByteSource> Open(std::string_view name) override {
    // 900 repeated bytes that do not form a video stream, used for the error path.
    if (name == "bad.mpg")
      return std::make_unique<media::testing::MemorySource>(std::vector<uint8_t>(900, 7));
    // Each Open returns a new source over the one cached copy of the pattern.
    return std::make_unique<media::testing::MemorySource>(Pattern());
  }
};

// The media clock drives the playback position and PR_INDEX, while state.game_clock drives Update
// and with it the fade-out timing; the tests advance each one separately.
struct VideoRig {
  VideoRig() {
    media::MediaOptions options;
    options.pump = false;
    service = std::make_unique<media::MediaService>(std::make_unique<PatternFiles>(), clock,
                                                    std::move(options));
    list.SetProcessState(&state);
  }
  TNovuVideo& NewVideo(const std::string& source, const std::string& name = "mv") {
    TNovuVideo& v = list.Add<TNovuVideo>(ImageEnvironment{.media = service.get()});
    v.SetName(name);
    v.SetProperty(PR_SOURCE, source);
    return v;
  }
  platform::ManualClock clock;
  std::unique_ptr<media::MediaService> service;
  ProcessState state;
  TNovuBaseList list;
};

TEST(VideoControlTest, PlayingTakesTheVideosSizeAndItsLength) {
  VideoRig rig;
  TNovuVideo& v = rig.NewVideo("pattern.mpg");
  const int32_t length = PropAsInt(v.GetProperty(PR_COUNT));  // read without playing
  // At 25 frames per second a frame lasts 40 ms, which is the slack allowed around the 1000 ms
  // length.
  EXPECT_NEAR(length, 1000, 40) << "one 40 ms frame of slack";
  v.SetProperty(PR_ZOOMX, 512);
  v.SetPlayMode(LP_PLAY);
  ASSERT_NE(v.item(), nullptr);
  v.Update();
  // PR_ZOOMX 512 doubles the width from 64 to 128 and leaves the height at 48.
  EXPECT_EQ(PropAsInt(v.GetProperty(PR_WIDTH)), 128);
  EXPECT_EQ(PropAsInt(v.GetProperty(PR_HEIGHT)), 48);
  EXPECT_EQ(PropAsInt(v.GetProperty(PR_COUNT)), length);
  EXPECT_TRUE(PropAsBool(v.GetProperty(PR_PLAYING)));
  rig.clock.Advance(400);
  EXPECT_EQ(PropAsInt(v.GetProperty(PR_INDEX)), 400);
  // Pausing stops the position, so another 400 ms on the clock still reads 400.
  v.SetProperty(PR_PAUSED, true);
  EXPECT_FALSE(PropAsBool(v.GetProperty(PR_PLAYING)));
  rig.clock.Advance(400);
  EXPECT_EQ(PropAsInt(v.GetProperty(PR_INDEX)), 400);
  v.SetProperty(PR_INDEX, -300);  // a negative position is the start
  EXPECT_EQ(PropAsInt(v.GetProperty(PR_INDEX)), 0);
  v.SetPlayMode(LP_STOP);
  EXPECT_EQ(v.item(), nullptr);
  EXPECT_FALSE(rig.list.IsPendingDeletion(v)) << "a stopped video only lets its item go";
}

TEST(VideoControlTest, AFadeOutStopsShowingAtOnceAndDeletesWhenDone) {
  VideoRig rig;
  TNovuVideo& v = rig.NewVideo("pattern.mpg");
  v.SetProperty(PR_REPEAT, true);
  v.SetPlayMode(LP_PLAY);
  v.SetProperty(PR_DELAY, 300);
  // A stop with a 300 ms delay drops the item at once. The control then runs its fade on
  // game_clock and asks for deletion from Update once 400 ms have passed.
  v.SetPlayMode(LP_STOPFADE);
  EXPECT_EQ(v.item(), nullptr);
  EXPECT_EQ(PropAsInt(v.GetProperty(PR_INDEX)), 0);
  EXPECT_EQ(v.Update(), 0);  // the fade starts
  rig.state.game_clock += 400;
  EXPECT_EQ(v.Update(), 1) << "asks to be deleted";
}

TEST(VideoControlTest, ADamagedFileRaisesAClearErrorAndPlaysNothing) {
  VideoRig rig;
  TNovuVideo& v = rig.NewVideo("bad.mpg");
  // A damaged file throws NovuError and leaves no item and a length of 0, while a missing file
  // plays nothing without throwing.
  EXPECT_THROW(v.SetPlayMode(LP_PLAY), NovuError);
  EXPECT_EQ(v.item(), nullptr);
  EXPECT_EQ(PropAsInt(v.GetProperty(PR_COUNT)), 0);
  TNovuVideo& missing = rig.NewVideo("none.mpg", "b");
  missing.SetPlayMode(LP_PLAY);
  EXPECT_EQ(missing.item(), nullptr);
}

TEST(VideoControlTest, AFrameConvertedStraightIntoTheScreenEqualsOneDrawnThroughItsSurface) {
  VideoRig rig;
  TNovuVideo& v = rig.NewVideo("pattern.mpg");  // 64 x 48
  v.SetProperty(PR_LEFT, 10);
  v.SetProperty(PR_TOP, 6);
  v.SetPlayMode(LP_PLAY);
  rig.clock.Advance(400);
  rig.state.game_clock += 400;
  v.Update();
  constexpr uint32_t kBackground = 0x123456;
  render::TDIBX direct, through;
  for (render::TDIBX* screen : {&direct, &through}) {
    screen->SetSize(96, 64, 32);
    screen->Clear(kBackground);
  }
  // The whole frame is repainted: straight into the screen. A clip that leaves out the frame's
  // last row: through the control's own surface, which must then catch up with the frame.
  v.Paint(direct);
  // The frame covers x 10 to 73 and y 6 to 53, so a clip height of 53 leaves out only row 53, the
  // frame's last row.
  through.SetClipRect(Rect{0, 0, 96, 53});
  v.Paint(through);
  through.ResetClip();
  // Outside the frame the direct screen must keep the background. Inside, rows above 53 must match
  // between the two screens. More than 64 × 40 = 2560 of those pixels must differ from the
  // background to show that a frame was drawn.
  int differing = 0, video = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 96; ++x) {
      const bool inside = x >= 10 && x < 74 && y >= 6 && y < 54;
      const uint32_t d = direct.GetPixel(x, y);
      if (!inside) {
        EXPECT_EQ(d, kBackground) << x << "," << y;
      } else if (y < 53) {
        differing += d != through.GetPixel(x, y);
        video += d != kBackground;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(video, 64 * 40) << "the frame is drawn";
  // Row 53 of the clipped screen keeps the background.
  EXPECT_EQ(through.GetPixel(20, 53), kBackground) << "the clip holds";
}

TEST(VideoControlTest, SavedStateResumesAtItsPositionUnlessRewound) {
  const struct {
    bool rewind;
    int32_t position;
  } cases[] = {{false, 500}, {true, 0}};
  for (const auto& c : cases) {
    VideoRig rig;
    TNovuVideo& v = rig.NewVideo("pattern.mpg");
    // PR_OVERLAY set to false must come back unchanged from the load.
    v.SetProperty(PR_OVERLAY, false);
    v.SetProperty(PR_REWINDONLOAD, c.rewind);
    v.SetPlayMode(LP_PLAY);
    rig.clock.Advance(500);
    BinaryWriter out;
    v.SaveToStream(out);
    TNovuVideo& loaded = rig.list.Add<TNovuVideo>(ImageEnvironment{.media = rig.service.get()});
    BinaryReader in(out.bytes());
    loaded.LoadFromStream(in, ObjectLoadContext{kObjectLayoutVersion});
    ASSERT_NE(loaded.item(), nullptr) << c.rewind;
    EXPECT_FALSE(PropAsBool(loaded.GetProperty(PR_OVERLAY)));
    // Without rewind, the loaded video resumes at the 500 ms the clock had run; with
    // PR_REWINDONLOAD it resumes at 0.
    EXPECT_EQ(PropAsInt(loaded.GetProperty(PR_INDEX)), c.position) << c.rewind;
  }
}

}  // namespace
}  // namespace novu
