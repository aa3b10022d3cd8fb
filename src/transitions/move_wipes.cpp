/*
 * Draws moving transitions straight into target_ from the old picture from_ and the new picture
 * to_ at each step: scrolls, rolled sudare and rubber sheets, turning cards for twist, and falling
 * tiles for crack. The helpers take an axis flag so that each horizontal and vertical class shares
 * one routine. TWipeTwistV writes pixels directly through row pointers when PackedTrio accepts the
 * three pictures, and otherwise merges alike columns into single draws. TWipeCrack keeps a tile
 * list built by BuildTiles in random order with random drift and start times from SetStarts;
 * setting either parameter rebuilds that state, and DrawStep marks tiles gone once they leave the
 * screen.
 */
#include "transitions/move_wipes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "render/scan_hold.h"
#include "transitions/pixel_ops.h"
#include "transitions/remaining_picker.h"

namespace novu::transitions {
namespace {

using render::TCustomDIBX;

// The band [a0, a1) along the moving axis over the whole other axis.
Rect Band(bool vertical, int64_t a0, int64_t a1, int w, int h) {
  const auto b0 = static_cast<int32_t>(a0), b1 = static_cast<int32_t>(a1);
  // Rectangles are {left, top, right, bottom} with right and bottom exclusive.
  return vertical ? Rect{0, b0, w, b1} : Rect{b0, 0, b1, h};
}

void DrawAt(TCustomDIBX& target, bool vertical, int64_t at, Rect src, const TCustomDIBX& source) {
  const auto a = static_cast<int>(at);
  target.Draw(vertical ? 0 : a, vertical ? a : 0, {}, src, source);
}

void Scroll(TCustomDIBX& target, const TCustomDIBX& from, const TCustomDIBX& to, bool vertical,
            bool reverse, int64_t a) {
  const int w = target.Width(), h = target.Height();
  const int64_t n = vertical ? h : w;
  const Rect all{0, 0, w, h};
  // E.g. width 100, a 30: the old picture is drawn at -30 and the new one at 70, so the new one
  // slides in from the far end; reversed they sit at 30 and -70.
  DrawAt(target, vertical, reverse ? a : -a, all, from);
  DrawAt(target, vertical, reverse ? a - n : n - a, all, to);
}

// The sudare and rubber step: the source picture S rolled up to position a, with the strip of
// `strip` columns (rows) from `strip_start` smeared over the rolled part.
struct Roll {
  const TCustomDIBX* source;
  int64_t a;
};

Roll RollAt(const TCustomDIBX& from, const TCustomDIBX& to, int64_t n, int64_t a) {
  // In the first half the old picture rolls up; from a = n on, the new one unrolls, a mapping back
  // as 2n - a - 1. E.g. n 100, a 150 gives 49 on the new picture.
  if (a < n) return {&from, a};
  return {&to, 2 * n - a - 1};
}

void DrawRoll(TCustomDIBX& target, bool vertical, bool reverse, const Roll& roll,
              int64_t strip_start, int64_t strip) {
  const int w = target.Width(), h = target.Height();
  const int64_t n = vertical ? h : w;
  const TCustomDIBX& s = *roll.source;
  const int64_t a = roll.a;
  const Rect strip_rect = Band(vertical, strip_start, strip_start + strip, w, h);
  if (!reverse) {
    target.StretchDraw(Band(vertical, 0, a + 1, w, h), s, 255, {}, strip_rect);
    if (a + 1 < n) DrawAt(target, vertical, a + 1, Band(vertical, a + 1, n, w, h), s);
  } else {
    // The reversed roll mirrors the forward one from the far end, l being the roll position
    // counted from there.
    const int64_t l = n - a - 1;
    target.StretchDraw(Band(vertical, l, n, w, h), s, 255, {}, strip_rect);
    if (l > 0) DrawAt(target, vertical, 0, Band(vertical, 0, l, w, h), s);
  }
}

void Sudare(TCustomDIBX& target, const TCustomDIBX& from, const TCustomDIBX& to, bool vertical,
            bool reverse, int64_t e, int64_t d) {
  const int64_t n = vertical ? target.Height() : target.Width();
  // a runs from 0 up to 2n - 1 as e goes from 0 to d, covering both halves.
  const Roll roll = RollAt(from, to, n, (2 * n - 1) * e / d);
  DrawRoll(target, vertical, reverse, roll, reverse ? n - roll.a - 1 : roll.a, 1);
}

void Rubber(TCustomDIBX& target, const TCustomDIBX& from, const TCustomDIBX& to, bool vertical,
            bool reverse, int64_t e, int64_t d) {
  const int64_t n = vertical ? target.Height() : target.Width();
  const Roll roll = RollAt(from, to, n, (2 * n - 1) * e / d);
  // swing is 1 at both ends and 0 halfway, so the smeared strip is widest at the ends. E.g. d
  // 1000, e 250 gives 0.5, and a rolled part of 200 lines gives a strip of 50.
  const double swing = std::abs(static_cast<double>(e) - d / 2.0) / (d / 2.0);
  const double half = reverse ? (roll.a + 1) / 2.0 : roll.a / 2.0;
  const int64_t g = std::max<int64_t>(1, RoundEven(swing * half));
  const int64_t start = reverse ? n - roll.a - 1 : std::max<int64_t>(0, roll.a - g);
  DrawRoll(target, vertical, reverse, roll, start, g);
}

constexpr double kPi = std::numbers::pi;

// The card angle of line `index` of `count` (counted from the far end when reversed).
double TwistAngle(double phi, int index, int count, bool reverse) {
  const int at = reverse ? count - 1 - index : index;
  // Each line lags by its share of a quarter turn; since phi reaches 1.5 pi, even the last line is
  // past pi at the end.
  return phi - (static_cast<double>(at) / count) * (kPi / 2);
}

}  // namespace

void TWipeScrollH::DrawStep() {
  Scroll(target_, from_, to_, false, reverse_, Progress(Width()));
}

void TWipeScrollV::DrawStep() {
  Scroll(target_, from_, to_, true, reverse_, Progress(Height()));
}

void TWipeSudareH::DrawStep() {
  Sudare(target_, from_, to_, false, reverse_, elapsed_, duration_);
}

void TWipeSudareV::DrawStep() {
  Sudare(target_, from_, to_, true, reverse_, elapsed_, duration_);
}

void TWipeRubberH::DrawStep() {
  Rubber(target_, from_, to_, false, reverse_, elapsed_, duration_);
}

void TWipeRubberV::DrawStep() {
  Rubber(target_, from_, to_, true, reverse_, elapsed_, duration_);
}

void TWipeTwistH::DrawStep() {
  const int w = Width(), h = Height();
  const double phi = Fraction() * 1.5 * kPi;
  const uint32_t black = Grey(0);
  for (int y = 0; y < h; ++y) {
    const double theta = TwistAngle(phi, y, h, reverse_);
    // Rows whose card has not started are left untouched.
    if (theta < 0) continue;
    const Rect row{0, y, w, y + 1};
    if (theta >= kPi) {
      target_.Draw(0, y, {}, row, to_);
      continue;
    }
    target_.FillRect(row, black);
    // The cosine gives the card's signed width: positive shows the old picture, negative the new
    // one, centred over black.
    const int64_t squeezed = RoundEven(std::cos(theta) * w);
    if (squeezed == 0) continue;
    const auto width = static_cast<int32_t>(std::abs(squeezed));
    target_.StretchDraw(MakeRect((w - width) / 2, y, width, 1), squeezed > 0 ? from_ : to_, 255, {},
                        row);
  }
}

// 32-bit pictures. Columns already turned show the new picture and are copied row by row.
// Cards are drawn column by column in bands of rows, so that the sixteen columns sharing a cache
// line reuse the lines of the band they just touched: the rows of a card are those of the scaled
// draw of the column into its height (source row = j · step >> 16, step = h / height in 16.16).
// The band is short because rows a pitch apart fall into few cache sets (at 1280 pixels, four).
void TWipeTwistV::DrawPacked() {
  constexpr int kBand = 16;
  const int w = Width(), h = Height();
  const double phi = Fraction() * 1.5 * kPi;
  const uint32_t black = Grey(0);
  render::ScanHold hold_target(target_), hold_from(from_), hold_to(to_);
  const Rows32 t = RowsOf32(target_), f = RowsOf32(from_), n = RowsOf32(to_);
  const ptrdiff_t pitch = t.pitch;
  cards_.clear();
  turned_.clear();
  // First pass: fully turned columns are merged into [x0, x1) runs and partly turned ones become
  // cards.
  for (int x = 0; x < w; ++x) {
    const double theta = TwistAngle(phi, x, w, reverse_);
    if (theta < 0) continue;
    if (theta >= kPi) {
      if (!turned_.empty() && turned_.back().second == x) {
        ++turned_.back().second;
      } else {
        turned_.emplace_back(x, x + 1);
      }
      continue;
    }
    const int64_t squeezed = RoundEven(std::cos(theta) * h);
    const auto s = static_cast<int32_t>(std::min<int64_t>(std::abs(squeezed), h));
    Card card;
    card.column = x;
    card.height = s;
    card.top = (h - s) / 2;
    // step is h / s in 16.16: h 480 with a card of 240 gives 131072, two source rows per output
    // row.
    card.step = s > 0 ? static_cast<int64_t>(static_cast<double>(h) / s * 65536.0) : 0;
    const Rows32& shown = squeezed > 0 ? f : n;
    card.source = shown.top + static_cast<ptrdiff_t>(x) * 4;
    card.source_pitch = shown.pitch;
    cards_.push_back(card);
  }
  for (const auto& [x0, x1] : turned_) {
    for (int y = 0; y < h; ++y) {
      // Turned runs are copied as contiguous row slices.
      std::memcpy(t.Row(y) + x0, n.Row(y) + x0, static_cast<size_t>(x1 - x0) * 4);
    }
  }
  for (int y0 = 0; y0 < h; y0 += kBand) {
    const int y1 = std::min(y0 + kBand, h);
    for (const Card& card : cards_) {
      uint8_t* out = t.top + pitch * y0 + static_cast<ptrdiff_t>(card.column) * 4;
      auto put = [&](uint32_t v) {
        std::memcpy(out, &v, 4);
        out += pitch;
      };
      // Only the card's rows inside this band are sampled; band rows above and below the card are
      // black.
      const int c0 = std::clamp(card.top, y0, y1), c1 = std::clamp(card.top + card.height, y0, y1);
      for (int y = y0; y < c0; ++y) put(black);
      // The source position starts at the card row where this band begins, so each band continues
      // the previous one's sampling.
      int64_t position = static_cast<int64_t>(c0 - card.top) * card.step;
      for (int y = c0; y < c1; ++y, position += card.step) {
        uint32_t v;
        std::memcpy(&v, card.source + card.source_pitch * (position >> 16), 4);
        put(v);
      }
      for (int y = c1; y < y1; ++y) put(black);
    }
  }
}

void TWipeTwistV::DrawStep() {
  // Other pixel layouts take the general path through drawing calls.
  if (PackedTrio(target_, from_, to_)) return DrawPacked();
  const int w = Width(), h = Height();
  const double phi = Fraction() * 1.5 * kPi;
  const uint32_t black = Grey(0);
  // Runs of adjacent columns that look alike are drawn with one operation.
  int x = 0;
  while (x < w) {
    const double theta = TwistAngle(phi, x, w, reverse_);
    if (theta < 0) {
      ++x;
      continue;
    }
    if (theta >= kPi) {
      int end = x + 1;
      while (end < w && TwistAngle(phi, end, w, reverse_) >= kPi) ++end;
      target_.Draw(x, 0, {}, Rect{x, 0, end, h}, to_);
      x = end;
      continue;
    }
    const int64_t squeezed = RoundEven(std::cos(theta) * h);
    int end = x + 1;
    // Columns extend the run while their rounded card height matches, sign included, so a whole
    // run takes one fill and one stretch.
    while (end < w) {
      const double next = TwistAngle(phi, end, w, reverse_);
      if (next < 0 || next >= kPi || RoundEven(std::cos(next) * h) != squeezed) break;
      ++end;
    }
    const Rect columns{x, 0, end, h};
    target_.FillRect(columns, black);
    if (squeezed != 0) {
      const auto height = static_cast<int32_t>(std::abs(squeezed));
      const int32_t top = (h - height) / 2;
      target_.StretchDraw(Rect{x, top, end, top + height}, squeezed > 0 ? from_ : to_, 255, {},
                          columns);
    }
    x = end;
  }
}

// ---- crack ----

int64_t CrackFallTime(int height) {
  int64_t tau = 0;
  while (CrackFall(tau) < height) ++tau;
  return tau;
}

void TWipeCrack::SetParam(int index, int32_t value) {
  if (index == 0) {
    // Tiles are at least 16 pixels; a new size rebuilds the tiles, while a new interval only
    // recomputes the start times.
    TCustomWipe::SetParam(0, std::max(value, 16));
    BuildTiles();
  } else if (index == 1) {
    TCustomWipe::SetParam(1, std::max(value, 0));
    SetStarts();
  }
}

void TWipeCrack::BuildTiles() {
  const int t = params_[0];
  // Tile counts round up, so edge tiles are cut in DrawStep's cell.
  const int cols = (Width() + t - 1) / t, rows = (Height() + t - 1) / t;
  const int32_t count = std::max(cols, 0) * std::max(rows, 0);
  tiles_.clear();
  tiles_.reserve(static_cast<size_t>(count));
  RemainingPicker picker(count);
  while (picker.remaining() > 0) {
    const int32_t cell = picker.Take(Random().Below(picker.remaining()));
    TWipeCrackDraw tile;
    tile.column = cell % cols;
    tile.row = cell / cols;
    // drift is a horizontal speed in hundredths of a pixel per progress unit.
    tile.drift = Random().Below(200) - 100;
    tiles_.push_back(tile);
  }
  fall_time_ = CrackFallTime(Height());
  SetStarts();
}

void TWipeCrack::SetStarts() {
  const int64_t interval = params_[1];
  for (size_t k = 0; k < tiles_.size(); ++k) {
    // Tiles start one interval apart in their random order; gone is reset so a rerun shows every
    // tile again.
    tiles_[k].start = static_cast<int64_t>(k) * interval;
    tiles_[k].gone = false;
  }
  span_ = tiles_.empty() ? 0 : static_cast<int64_t>(tiles_.size() - 1) * interval;
}

void TWipeCrack::DrawStep() {
  const int t = params_[0];
  const int w = Width(), h = Height();
  // The range ends when the last tile, starting at span_, has had the full fall time.
  const int64_t p = Progress(fall_time_ + span_);
  // The new picture fills the background and tiles not yet started are drawn in place from the old
  // one.
  target_.Assign(to_);
  auto cell = [&](const TWipeCrackDraw& tile) {
    const int32_t x = tile.column * t, y = tile.row * t;
    return Rect{x, y, std::min(x + t, w), std::min(y + t, h)};
  };
  for (const TWipeCrackDraw& tile : tiles_) {
    if (p < tile.start) {
      const Rect home = cell(tile);
      target_.Draw(home.left, home.top, {}, home, from_);
    }
  }
  // Walked in reverse, so tiles that started earlier are drawn over later ones.
  for (auto it = tiles_.rbegin(); it != tiles_.rend(); ++it) {
    TWipeCrackDraw& tile = *it;
    if (tile.gone || p < tile.start) continue;
    const int64_t tau = p - tile.start;
    const Rect home = cell(tile);
    // Past the fall time every tile is below the screen, so the square stays small.
    const int64_t y = tau >= fall_time_ ? h : home.top + CrackFall(tau);
    if (y >= h) {
      // A tile marked gone is skipped on every later step until SetStarts clears the mark.
      tile.gone = true;
      continue;
    }
    const int64_t x = home.left + tau * tile.drift / 100;
    // The drifting x is clamped to kCoordinateLimit before the narrowing cast.
    target_.Draw(static_cast<int>(std::clamp<int64_t>(x, -kCoordinateLimit, kCoordinateLimit)),
                 static_cast<int>(y), {}, home, from_);
  }
}

}  // namespace novu::transitions
