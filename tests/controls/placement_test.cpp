// Placement on the screen: every control class answers the zoom and mirroring that placement
// reads as its properties do, and a parent held in place gives its moving children the screen
// positions and the repainted rectangles it gives when not held.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "controls/novu_custom_image.h"
#include "controls/novu_wave.h"
#include "image_fixtures.h"

namespace novu {
namespace {

using testing::ImageScene;

TEST(PlacementTest, EveryControlAnswersZoomAndMirroringAsItsProperties) {
  for (int32_t code = 1; code < kComponentTypeCount; ++code) {
    const auto type = static_cast<ComponentType>(code);
    if (!IsCreatableComponentType(type)) continue;
    ImageScene s;
    std::unique_ptr<TNovuObject> object = s.list.CreateByType(type);
    TNovuControl* control = object != nullptr ? object->AsControl() : nullptr;
    if (control == nullptr) continue;
    s.list.base(0).AddChild(std::move(object));
    control->SetBounds(3, 4, 40, 30);
    for (const auto& [zoom_x, zoom_y, flip_h, flip_v] :
         {std::tuple{256, 256, false, false}, std::tuple{512, 100, true, false},
          std::tuple{0, 77, false, true}, std::tuple{-5, 300, true, true}}) {
      control->SetProperty(PR_ZOOMX, zoom_x);
      control->SetProperty(PR_ZOOMY, zoom_y);
      control->SetProperty(PR_FLIPH, flip_h);
      control->SetProperty(PR_FLIPV, flip_v);
      for (const bool vertical : {false, true}) {
        EXPECT_EQ(control->AxisZoom(vertical),
                  PropAsInt(control->GetProperty(vertical ? PR_ZOOMY : PR_ZOOMX)))
            << code << " " << vertical;
        EXPECT_EQ(control->AxisFlip(vertical),
                  PropAsBool(control->GetProperty(vertical ? PR_FLIPV : PR_FLIPH)))
            << code << " " << vertical;
      }
    }
  }
}

// A scrolled tile inside a zoomed picture (on the base, or on a wave that widens its
// children's repaints) holds pictures that move, zoom and mirror; what they report is recorded
// with and without a hold on the tile.
TNovuControl& AddScrolledTile(ImageScene& s, TNovuControl* top) {
  auto& outer = s.Add<TNovuCustomImage>(LT_IMAGES, "outer", top);
  outer.SetBounds(30, 20, 300, 200);
  outer.SetProperty(PR_ZOOMX, 200);
  auto& tile = s.Add<TNovuControl>(LT_TILE, "tile", &outer);
  tile.SetBounds(12, 9, 250, 150);
  tile.SetProperty(PR_SCROLLX, 7);
  tile.SetProperty(PR_SCROLLY, -4);
  return tile;
}

struct Moves {
  std::vector<Rect> repainted;
  std::vector<Point> screen;
};

Moves MoveChildren(bool hold, bool under_wave) {
  ImageScene s;
  s.store.files["a.fip"] = testing::MakeFip({testing::Solid(testing::kWhite, 6, 5)});
  TNovuControl* top = nullptr;
  if (under_wave) {
    auto& wave = s.Add<TNovuWave>(LT_WAVE, "wave");
    wave.SetBounds(0, 0, 400, 300);
    wave.SetProperty(PR_AMP, 9);
    top = &wave;
  }
  TNovuControl& tile = AddScrolledTile(s, top);
  std::vector<TNovuCustomImage*> children;
  for (int i = 0; i < 3; ++i) {
    auto& child = s.Add<TNovuCustomImage>(LT_IMAGES, "c" + std::to_string(i), &tile);
    child.SetProperty(PR_SOURCE, std::string("a.fip"));
    child.SetOffsetX(i);
    children.push_back(&child);
  }
  Moves moves;
  s.list.base(0).WatchInvalidation([&](const Rect& r) { moves.repainted.push_back(r); });
  std::optional<TNovuControl::PlaceHold> held;
  if (hold) held.emplace(tile);
  for (int step = 0; step < 6; ++step) {
    for (size_t i = 0; i < children.size(); ++i) {
      TNovuCustomImage& c = *children[i];
      c.SetLeft(step * 5 - static_cast<int32_t>(i) * 7);
      c.SetTop(step * 3 + static_cast<int32_t>(i));
      c.SetProperty(PR_ZOOMX, 256 + step * 40);
      c.SetProperty(PR_FLIPV, step % 2 == 1);
      moves.screen.push_back({c.ScreenX(), c.ScreenY()});
    }
  }
  return moves;
}

TEST(PlacementTest, HeldParentGivesItsChildrenTheSamePlacesAndRepaints) {
  for (const bool under_wave : {false, true}) {
    const Moves free = MoveChildren(false, under_wave);
    const Moves held = MoveChildren(true, under_wave);
    ASSERT_FALSE(free.repainted.empty());
    EXPECT_EQ(held.repainted, free.repainted) << under_wave;
    EXPECT_EQ(held.screen, free.screen) << under_wave;
  }
  // Under the wave every repaint is widened by its amplitude, held or not.
  const Moves plain = MoveChildren(true, false);
  const Moves waved = MoveChildren(true, true);
  ASSERT_EQ(plain.repainted.size(), waved.repainted.size());
  for (size_t i = 0; i < plain.repainted.size(); ++i) {
    const Rect& r = plain.repainted[i];
    EXPECT_EQ(waved.repainted[i], (Rect{std::max(r.left - 9, 0), r.top, r.right + 9, r.bottom}))
        << i;
  }
}

// MoveTo against SetLeft and SetTop on a picture with a child: unmoved, moved along one axis or
// both, with and without a top, and after a motion displaced the picture.
std::vector<Rect> Repaints(bool move_to) {
  ImageScene s;
  s.store.files["a.fip"] = testing::MakeFip({testing::Solid(testing::kWhite, 8, 6)});
  auto& picture = s.Add<TNovuCustomImage>(LT_IMAGES, "p");
  picture.SetProperty(PR_SOURCE, std::string("a.fip"));
  picture.SetOffsetX(4);
  auto& child = s.Add<TNovuCustomImage>(LT_IMAGES, "child", &picture);
  child.SetProperty(PR_SOURCE, std::string("a.fip"));
  std::vector<Rect> repainted;
  s.list.base(0).WatchInvalidation([&](const Rect& r) { repainted.push_back(r); });
  struct Move {
    int32_t left;
    std::optional<int32_t> top;
    bool displaced;
  } const moves[] = {
      {10, std::nullopt, false}, {10, 20, false}, {10, 20, false}, {12, std::nullopt, false},
      {12, 25, false},           {40, 25, true},  {40, 25, true},  {-3, 7, false},
      {-3, std::nullopt, true}};
  for (const Move& m : moves) {
    if (m.displaced) picture.SetMotionDisplacement(5, 6);
    if (move_to) {
      picture.MoveTo(m.left, m.top);
    } else {
      picture.SetLeft(m.left);
      if (m.top) picture.SetTop(*m.top);
    }
    repainted.push_back({picture.ScreenX(), picture.ScreenY(), child.ScreenX(), child.ScreenY()});
  }
  return repainted;
}

TEST(PlacementTest, MoveToRepaintsAsSetLeftAndSetTop) {
  const std::vector<Rect> expected = Repaints(false);
  EXPECT_GT(expected.size(), 20u);
  EXPECT_EQ(Repaints(true), expected);
}

// MoveTo against SetLeft and SetTop for pictures placed every way there is: plain, zoomed,
// mirrored and anchored, with a zoomed position, clipped, turned, hidden, under a scrolled tile
// in a zoomed picture (held or not, moving out of the tile and back), and beside the int32
// limits, where screen positions saturate. The repaints, the screen positions and the bounds
// after every move are recorded.
enum class Placing {
  kPlain,
  kZoomed,
  kPosZoomed,
  kClipped,
  kTurned,
  kHidden,
  kInTile,
  kHeldTile,
  kLimits
};

struct Placed {
  std::vector<Rect> repainted;
  std::vector<Rect> places;  // screen x, y and the bounds' right and bottom
};

Placed MoveEveryWay(Placing setup, bool move_to) {
  ImageScene s;
  s.store.files["a.fip"] = testing::MakeFip({testing::Solid(testing::kWhite, 8, 6)});
  TNovuControl* parent = nullptr;
  int64_t origin = 0;  // added to every position, so that the picture moves where it shows
  std::optional<TNovuControl::PlaceHold> hold;
  if (setup == Placing::kInTile || setup == Placing::kHeldTile) {
    parent = &AddScrolledTile(s, nullptr);
  } else if (setup == Placing::kLimits) {
    // A tile reaching from near the lowest int32 to the screen: its children's positions near
    // the highest int32 show on the screen, and lower ones saturate.
    auto& tile = s.Add<TNovuControl>(LT_TILE, "tile");
    tile.SetBounds(INT32_MIN + 100, INT32_MIN + 100, INT32_MAX, INT32_MAX);
    parent = &tile;
    origin = int64_t{INT32_MAX} - 50;
  }
  auto& picture = s.Add<TNovuCustomImage>(LT_IMAGES, "p", parent);
  picture.SetProperty(PR_SOURCE, std::string("a.fip"));
  switch (setup) {
    case Placing::kZoomed:
      picture.SetProperty(PR_ZOOMX, 200);
      picture.SetProperty(PR_ZOOMY, 300);
      picture.SetProperty(PR_FLIPH, true);
      picture.SetOffsetX(4);
      picture.SetOffsetY(3);
      break;
    case Placing::kPosZoomed:
      picture.SetProperty(PR_ZOOMX, 200);
      picture.SetPosZoomed(true);
      break;
    case Placing::kClipped:
      picture.SetClip(1, 2, 5, 3);
      break;
    case Placing::kTurned:
      picture.SetProperty(PR_ANGLE, 40);
      break;
    case Placing::kHidden:
      picture.SetVisible(false);
      break;
    default:
      break;
  }
  if (setup == Placing::kHeldTile) hold.emplace(*parent);
  Placed placed;
  s.list.base(0).WatchInvalidation([&](const Rect& r) { placed.repainted.push_back(r); });
  const auto at = [origin](int64_t position) {
    return static_cast<int32_t>(std::clamp<int64_t>(origin + position, INT32_MIN, INT32_MAX));
  };
  struct Move {
    int64_t left;
    std::optional<int64_t> top;
  } const moves[] = {
      {10, std::nullopt},
      {10, 20},
      {10, 20},
      {12, std::nullopt},
      {12, 25},
      {-3, 7},
      {600, -400},
      {40, 25},
      {300, 190},
      {-int64_t{1} << 32, 25},
      {40, int64_t{1} << 32},
      {40, 25},
      {-250, 30},
      {45, 30},
      {INT32_MAX, INT32_MIN},
      {50, 35},
  };
  for (const Move& m : moves) {
    const std::optional<int32_t> top = m.top ? std::optional(at(*m.top)) : std::nullopt;
    if (move_to) {
      picture.MoveTo(at(m.left), top);
    } else {
      picture.SetLeft(at(m.left));
      if (top) picture.SetTop(*top);
    }
    const Rect bounds = picture.GetBoundsRect();
    placed.places.push_back({picture.ScreenX(), picture.ScreenY(), bounds.right, bounds.bottom});
  }
  return placed;
}

TEST(PlacementTest, MoveToRepaintsAsSetLeftAndSetTopWhereverThePictureIsPlaced) {
  for (const Placing setup :
       {Placing::kPlain, Placing::kZoomed, Placing::kPosZoomed, Placing::kClipped, Placing::kTurned,
        Placing::kHidden, Placing::kInTile, Placing::kHeldTile, Placing::kLimits}) {
    const Placed expected = MoveEveryWay(setup, false);
    const Placed moved = MoveEveryWay(setup, true);
    if (setup != Placing::kHidden) {
      EXPECT_GT(expected.repainted.size(), 20u) << int(setup);
    }
    EXPECT_EQ(moved.repainted, expected.repainted) << int(setup);
    EXPECT_EQ(moved.places, expected.places) << int(setup);
  }
}

}  // namespace
}  // namespace novu
