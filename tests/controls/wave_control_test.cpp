// The wave control: its phase runs backwards through 256 units per period, its children are
// drawn with every row shifted by the sine of that phase, a child's repaint is widened by the
// amplitude, and its saved record keeps the setters' limits.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "controls/novu_images.h"
#include "controls/novu_wave.h"
#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "image_fixtures.h"
#include "old_records.h"

namespace novu {
namespace {

using testing::ImageScene;
using testing::MakeFip;
using testing::Raw32;

// A picture whose every column has its own colour, so a shifted row shows which columns moved.
int32_t ColumnColour(int x) {
  return 0x000010 * (x + 1) + 0x004000;
}

struct WaveScene : ImageScene {
  WaveScene() { list.SetProcessState(&state); }

  // A wave of 12 × 4 at (10, 20), a period of 256 ms (one phase unit per millisecond) and
  // wavelength 4 (a quarter turn per row), so that the shifts are whole multiples of the
  // amplitude; an 8 × 4 picture of column colours at (2, 0) inside it.
  TNovuWave& WaveWithPicture(int32_t amplitude) {
    testing::FrameSpec columns;
    columns.width = 8;
    columns.height = 4;
    columns.colour = [](int x, int) { return ColumnColour(x); };
    store.files["columns.fip"] = MakeFip({columns});
    auto& wave = Add<TNovuWave>(LT_WAVE, "wave");
    wave.SetBounds(10, 20, 12, 4);
    wave.SetProperty(PR_AMP, amplitude);
    wave.SetProperty(PR_WAVELEN, 4);
    wave.SetProperty(PR_DELAY, 256);
    auto& picture = Add<TNovuImages>(LT_IMAGES, "picture", &wave);
    picture.SetProperty(PR_SOURCE, std::string("columns.fip"));
    picture.SetProperty(PR_LEFT, 2);
    return wave;
  }

  // What the screen holds at (x, y) when row y - 20 of the wave is shifted by shifts[y - 20]:
  // the picture's columns moved sideways, cut to where the picture stands, black elsewhere.
  static uint32_t Expected(int x, int y, const std::vector<int>& shifts) {
    if (y < 20 || y >= 24 || x < 12 || x >= 20) return 0;
    const int column = x - 12 - shifts[static_cast<size_t>(y - 20)];
    return column >= 0 && column < 8 ? Raw32(ColumnColour(column)) : 0;
  }

  void ExpectRows(const std::vector<int>& shifts) {
    Draw();
    for (int y = 18; y < 26; ++y) {
      for (int x = 4; x < 28; ++x)
        ASSERT_EQ(PixelAt(x, y), Expected(x, y, shifts)) << "at " << x << "," << y;
    }
  }
};

// A wave loaded from a saved record of `version`, which it must read to its end.
TNovuWave& LoadWave(ImageScene& s, const std::vector<uint8_t>& record, int32_t version) {
  auto& wave = s.list.Add<TNovuWave>();
  BinaryReader in(record);
  wave.LoadFromStream(in, ObjectLoadContext{version});
  EXPECT_TRUE(in.AtEnd()) << version;
  return wave;
}

void ExpectSettings(const TNovuWave& wave, int32_t amplitude, int32_t wavelength, int32_t period,
                    const std::string& on_idle) {
  EXPECT_EQ(wave.amplitude(), amplitude);
  EXPECT_EQ(wave.wavelength(), wavelength);
  EXPECT_EQ(wave.period(), period);
  EXPECT_EQ(PropAsStr(wave.GetProperty(PR_ONIDLE)), on_idle);
}

TEST(WaveControlTest, PeriodOf2000AdvancesThePhase256UnitsIn2Seconds) {
  WaveScene s;
  auto& wave = s.Add<TNovuWave>(LT_WAVE, "wave");
  EXPECT_EQ(wave.period(), 2000);
  int32_t travelled = 0;
  for (int tick = 0; tick < 125; ++tick) {  // 125 frames of 16 ms
    const int32_t before = wave.phase();
    s.Tick(16);
    // The phase runs backwards and wraps by adding 255.
    travelled += (before - wave.phase() + 255) % 255;
    ASSERT_GE(wave.phase(), 0);
    ASSERT_LT(wave.phase(), 255);
  }
  EXPECT_EQ(travelled, 256);
  EXPECT_EQ(wave.phase(), 254);  // 0 - 256, plus 255 twice
}

TEST(WaveControlTest, PhaseStepsKeepTheRemainderAndWrapAt255) {
  struct Case {
    int32_t period;
    std::vector<int32_t> frames;
    int32_t phase;
  };
  const Case cases[] = {
      {2000, {15, 15, 15}, 255 - 5},  // 45 ms × 256 / 2000 = 5.76: five units, 1520 carried
      {2000, {7}, 0},                 // below one unit: nothing moves
      {256, {191}, 64},               // one unit per millisecond
      {1, {300}, 210},                // the shortest period: 76800 units at once
      {-40, {10}, 245},               // a period below 1 is 1: -2560 plus 255 eleven times
  };
  for (const Case& c : cases) {
    WaveScene s;
    auto& wave = s.Add<TNovuWave>(LT_WAVE, "wave");
    wave.SetProperty(PR_DELAY, c.period);
    for (int32_t ms : c.frames) s.Tick(ms);
    EXPECT_EQ(wave.phase(), c.phase) << "period " << c.period;
  }
}

TEST(WaveControlTest, RowsAreShiftedByTheSineOfThePhase) {
  WaveScene s;
  TNovuWave& wave = s.WaveWithPicture(3);
  s.Tick(0);
  // Phase 0: sin of 0, 90, 180 and 270 degrees down the rows.
  EXPECT_EQ(std::vector<int32_t>(wave.row_offsets().begin(), wave.row_offsets().end()),
            (std::vector<int32_t>{0, 3, 0, -3}));
  s.ExpectRows({0, 3, 0, -3});
  s.Tick(191);  // phase 64: a quarter turn on
  EXPECT_EQ(wave.phase(), 64);
  s.ExpectRows({3, 0, -3, 0});
}

TEST(WaveControlTest, NegativeAmplitudeTurnsTheSineOverAndZeroDrawsStraight) {
  WaveScene s;
  TNovuWave& wave = s.WaveWithPicture(-2);
  s.Tick(0);
  s.ExpectRows({0, -2, 0, 2});
  EXPECT_NE(wave.GetSurface(), &s.list.ScreenSurface());
  wave.SetProperty(PR_AMP, 0);
  EXPECT_EQ(wave.GetSurface(), &s.list.ScreenSurface());
  s.ExpectRows({0, 0, 0, 0});
}

TEST(WaveControlTest, PictureWithDrawRegionsIsDrawnWholeThroughTheWave) {
  WaveScene s;
  TNovuWave& wave = s.WaveWithPicture(3);
  testing::FrameSpec halves;
  halves.width = 8;
  halves.height = 4;
  halves.colour = [](int x, int) { return ColumnColour(x); };
  halves.regions = {{0, 0, 4, 4}};  // only the left half, when drawn straight
  s.store.files["halves.fip"] = MakeFip({halves});
  dynamic_cast<TNovuControl&>(*wave.Child(0)).SetProperty(PR_SOURCE, std::string("halves.fip"));
  s.Tick(0);
  s.ExpectRows({0, 3, 0, -3});
}

TEST(WaveControlTest, PausedAnimationHoldsThePhase) {
  WaveScene s;
  TNovuWave& wave = s.WaveWithPicture(3);
  wave.SetProperty(PR_ANIPAUSED, true);
  EXPECT_FALSE(PropAsBool(wave.GetProperty(PR_PLAYING)));
  s.Tick(100);
  EXPECT_EQ(wave.phase(), 0);
  wave.SetProperty(PR_ANIPAUSED, false);
  EXPECT_TRUE(PropAsBool(wave.GetProperty(PR_PLAYING)));
  s.Tick(100);
  EXPECT_EQ(wave.phase(), 155);
}

TEST(WaveControlTest, ChildRepaintsAreWidenedByTheAmplitude) {
  WaveScene s;
  TNovuWave& wave = s.WaveWithPicture(-5);
  s.Tick(0);
  std::vector<Rect> reported;
  s.list.base(0).WatchInvalidation([&](const Rect& r) { reported.push_back(r); });
  auto& picture = dynamic_cast<TNovuControl&>(*wave.Child(0));
  picture.Invalidate();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], (Rect{12 - 5, 20, 20 + 5, 24}));

  // A change of phase repaints the wave's own area.
  reported.clear();
  s.Tick(10);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), (Rect{10, 20, 22, 24}));
}

TEST(WaveControlTest, HugeAndFarOffWavesKeepTheirTableBoundedAndDrawNothingAstray) {
  WaveScene s;
  TNovuWave& wave = s.WaveWithPicture(INT32_MAX);
  wave.SetBounds(INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX);
  s.Tick(16);
  EXPECT_EQ(wave.row_offsets().size(), static_cast<size_t>(TNovuWave::kMaxRows));
  s.Draw();
  for (int y = 0; y < 30; ++y) EXPECT_EQ(s.PixelAt(15, y), 0u) << y;
  // Near the screen, the amplitude's shifts send every row off it.
  wave.SetBounds(10, 20, 12, 4);
  s.Tick(16);
  s.Draw();
  for (int x = 0; x < 30; ++x) EXPECT_EQ(s.PixelAt(x, 21), 0u) << x;
}

TEST(WaveControlTest, SavedRecordRoundTripsAndOlderRecordsHaveNoIdleLabel) {
  WaveScene s;
  auto& wave = s.Add<TNovuWave>(LT_WAVE, "wave");
  wave.SetBounds(0, 0, 30, 40);
  wave.SetProperty(PR_AMP, 7);
  wave.SetProperty(PR_WAVELEN, 33);
  wave.SetProperty(PR_DELAY, 900);
  wave.SetProperty(PR_ONIDLE, std::string("idle.nsb"));
  wave.SetProperty(PR_PAUSED, true);
  BinaryWriter out;
  wave.SaveToStream(out);

  TNovuWave& loaded = LoadWave(s, out.bytes(), 200);
  ExpectSettings(loaded, 7, 33, 900, "idle.nsb");
  EXPECT_TRUE(PropAsBool(loaded.GetProperty(PR_PAUSED)));
  EXPECT_EQ(loaded.row_offsets().size(), 40u);  // the proxy follows the loaded height
  EXPECT_EQ(loaded.row_offsets()[0], 0);
  EXPECT_EQ(loaded.row_offsets()[8], 7);  // round(7 × sin(8 × 2π / 33))
  BinaryWriter again;
  loaded.SaveToStream(again);
  EXPECT_EQ(again.bytes(), out.bytes());

  BinaryWriter old_out;
  testing::WriteOldControlPart(old_out, 103, "older");
  for (int32_t v : {4, 50, 1000}) old_out.I32(v);
  ExpectSettings(LoadWave(s, old_out.bytes(), 103), 4, 50, 1000, "");
}

TEST(WaveControlTest, DamagedSavedValuesAreKeptToTheSettersLimits) {
  struct Case {
    int32_t amplitude, wavelength, period;
    int32_t want_wavelength, want_period;
  };
  const Case cases[] = {
      {3, 0, 0, 1, 1},
      {3, -7, -2000, 1, 1},
      {INT32_MIN, INT32_MIN, INT32_MIN, 1, 1},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    WaveScene s;
    TNovuWave& wave = s.WaveWithPicture(3);
    BinaryWriter out;
    wave.SaveToStream(out);
    // The record ends with amplitude, wavelength, period, the idle label (empty: 4 bytes)
    // and the paused byte.
    std::vector<uint8_t> bytes = out.Take();
    size_t at = bytes.size() - 17;
    for (int32_t v : {c.amplitude, c.wavelength, c.period}) {
      for (int b = 0; b < 4; ++b)
        bytes[at++] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8 * b);
    }
    WaveScene t;
    TNovuWave& loaded = LoadWave(t, bytes, 200);
    ExpectSettings(loaded, c.amplitude, c.want_wavelength, c.want_period, "");
    // It steps and draws its children without dividing by zero or running off the rows.
    t.Tick(300);
    t.Tick(16);
    EXPECT_GE(loaded.phase(), 0);
    EXPECT_LT(loaded.phase(), 255);
    t.Draw();
  }
}

}  // namespace
}  // namespace novu
