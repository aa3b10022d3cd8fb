// The wave proxy draws into its target with every row shifted by that row's offset.
#include <gtest/gtest.h>

#include <climits>

#include "render/dibx.h"
#include "render/dibx_wave.h"

namespace novu::render {
namespace {

uint32_t Position(int x, int y) {
  return 0x010000u | (y << 8) | x;
}

struct WaveScene {
  TDIBX target, source;
  TDIBXWave wave{target};
  WaveScene() {
    target.SetSize(20, 10, 32);
    target.Clear(0);
    source.SetSize(20, 10, 32);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) source.SetPixel(x, y, Position(x, y));
    }
    wave.SetSize(10, 4, 32);
    wave.SetOrigin(2, 3);
    const int offsets[] = {0, 1, 1, -2};
    for (int i = 0; i < 4; ++i) wave.Offsets()[i] = offsets[i];
  }
  // What a row-shifted copy of the source puts at (x, y) of the target, 0 where nothing.
  uint32_t Expected(int x, int y) const {
    if (y < 3 || y >= 7) return 0;
    const int offsets[] = {0, 1, 1, -2};
    const int sx = x - offsets[y - 3];
    return sx >= 0 && sx < 20 ? Position(sx, y) : 0;
  }
};

TEST(DibxWaveTest, CopiesAreShiftedPerRowAndLimitedToTheProxyRows) {
  WaveScene s;
  s.target.SetClipRect({0, 0, 20, 10});
  s.wave.Draw(0, 0, {}, {0, 0, 20, 10}, s.source);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(s.target.GetPixel(x, y), s.Expected(x, y)) << x << "," << y;
  }
  EXPECT_EQ(s.target.ClipRect(), (Rect{0, 0, 20, 10}));  // the target's clip is put back
  EXPECT_TRUE(s.target.HasClip());
}

TEST(DibxWaveTest, ScaledDrawsGoRowByRow) {
  WaveScene s;
  s.wave.StretchDraw({0, 0, 20, 10}, s.source, 255, {}, {0, 0, 20, 10});
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(s.target.GetPixel(x, y), s.Expected(x, y)) << x << "," << y;
  }
  EXPECT_FALSE(s.target.HasClip());
}

TEST(DibxWaveTest, IncludeClipIsClampedToTheProxy) {
  WaveScene s;
  s.wave.IncludeClip({0, 0, 100, 4});
  EXPECT_EQ(s.target.ClipRect(), (Rect{2, 3, 12, 4}));
  s.wave.IncludeClip({50, 50, 60, 60});
  EXPECT_EQ(s.target.ClipRect(), (Rect{2, 3, 12, 4}));
}

TEST(DibxWaveTest, FarOffOriginsOffsetsAndPositionsAreSummedWithoutOverflow) {
  WaveScene s;
  s.wave.Offsets()[0] = INT32_MAX;
  s.wave.Offsets()[3] = INT32_MIN;
  s.wave.Draw(INT32_MAX - 1, 0, {}, {0, 0, 20, 10}, s.source);
  s.wave.FillRect({0, 0, 20, 10}, 0xFFFFFF);
  for (int x = 0; x < 20; ++x) {
    // Row 3 goes far to the right, row 4 one column; the draw on row 6 lands at
    // INT32_MAX - 1 + INT32_MIN = -2, the fill far to the left.
    EXPECT_EQ(s.target.GetPixel(x, 3), 0u) << x;
    EXPECT_EQ(s.target.GetPixel(x, 4), x >= 1 ? 0xFFFFFFu : 0u) << x;
    EXPECT_EQ(s.target.GetPixel(x, 6), x < 18 ? Position(x + 2, 6) : 0u) << x;
  }
  s.wave.SetOrigin(INT32_MAX, INT32_MIN);
  s.wave.SetSize(INT32_MAX, 4, 32);
  s.target.Clear(0);
  s.wave.FillRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0xFFFFFF);
  EXPECT_EQ(s.target.GetPixel(10, 5), 0u);
}

}  // namespace
}  // namespace novu::render
