/*
 * Draws onto a surface that has no pixels of its own, shifting each row sideways by its own
 * offset. Every drawing call goes through ForEachBand. It narrows the requested rows to the
 * proxy's window and clips the target to one band of rows at a time. It then replays the same call
 * on the target with the x coordinate moved by that band's offset. Unscaled draws group runs of
 * rows that share an offset into one band. Stretched, rotated and tiled draws are replayed once
 * per row. The target's clip is saved before the bands and put back after them, and offsets_ is
 * indexed by row minus top_.
 */
#include "render/dibx_wave.h"

#include <climits>

#include "render/blit_plan.h"

namespace novu::render {
namespace {

// Row range given by draws that take only a point. ForEachBand narrows it to the window, so every
// row the window holds is visited and no other.
constexpr int32_t kAllRowsLo = INT32_MIN / 2, kAllRowsHi = INT32_MAX / 2;

// A coordinate moved by a row's offset, summed exactly and then kept within the coordinate
// range, where far-off places stay far off.
int32_t Shift(int32_t x, int32_t dx) {
  // The sum is made in 64 bits, so it cannot overflow 32-bit arithmetic. For example, x =
  // INT32_MAX and dx = 10 gives an exact 64-bit sum that then clamps to kCoordinateLimit.
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{x} + dx, -kCoordinateLimit, kCoordinateLimit));
}

// Only the left and right edges move. Top and bottom stay, because an offset slides a row sideways
// and the band clip already picks the rows.
Rect Shift(const Rect& r, int32_t dx) {
  return {Shift(r.left, dx), r.top, Shift(r.right, dx), r.bottom};
}

// The target's clip, put back however the forwarded call ends.
class TargetClip {
 public:
  // Both the rectangle and whether a clip is set at all are captured, so a target that had no clip
  // gets none back.
  explicit TargetClip(TCustomDIBX& target)
      : target_(target), rect_(target.ClipRect()), has_(target.HasClip()) {}
  ~TargetClip() { target_.RestoreClip(rect_, has_); }
  // Copying is refused so that the restore in the destructor runs exactly once per saved clip.
  TargetClip(const TargetClip&) = delete;
  TargetClip& operator=(const TargetClip&) = delete;

 private:
  TCustomDIBX& target_;
  Rect rect_;
  bool has_;
};

}  // namespace

// Negative sizes become 0, so the offsets vector is never given a negative count. Each row gets
// one offset entry, reset to 0, which ForEachBand reads at row - top_.
void TDIBXWave::SetSize(int width, int height, int depth) {
  width = std::clamp(width, 0, kCoordinateLimit);
  height = std::clamp(height, 0, kCoordinateLimit);
  TCustomDIBX::SetSize(width, height, depth);
  offsets_.assign(static_cast<size_t>(height), 0);
}

Rect TDIBXWave::DrawableRect() const {
  // The window is the proxy's own rectangle cut to what the target can draw. Drawing never reaches
  // rows the target would refuse.
  Rect r = Intersect(MakeRect(left_, top_, Width(), Height()), target_->DrawableRect());
  if (HasClip()) r = Intersect(r, ClipRect());
  return r;
}

// The rectangle is first cut to the proxy's area and then added to the target's clip, not to the
// proxy's own. An empty intersection leaves the target untouched.
void TDIBXWave::IncludeClip(Rect rect) {
  rect = Intersect(rect, MakeRect(left_, top_, Width(), Height()));
  if (rect.IsEmpty()) return;
  target_->IncludeClip(rect);
}

// Example: top_ = 10 and offsets {0, 0, 3, 3, 3} for rows [10, 15). With whole_rows false, draw
// runs twice: rows [10, 12) with dx 0 and rows [12, 15) with dx 3. With whole_rows true, it runs
// five times, once per row.
template <typename Fn>
void TDIBXWave::ForEachBand(int32_t row_lo, int32_t row_hi, bool whole_rows, Fn&& draw) {
  const Rect window = DrawableRect();
  // Clamping to the window keeps row - top_ inside [0, Height()), the range SetSize gave offsets_.
  const int32_t lo = std::max(row_lo, window.top), hi = std::min(row_hi, window.bottom);
  if (lo >= hi) return;
  // Shifted rows may leave the proxy's columns: only the target's clip (and ours) limit them.
  Rect columns = target_->DrawableRect();
  if (HasClip()) columns = Intersect(columns, ClipRect());
  // Built before the first band, so the target's original clip comes back only after the last
  // band, however many bands ran.
  const TargetClip restore(*target_);
  for (int32_t row = lo; row < hi;) {
    // A band starts at this row and grows while the next row's offset is equal, unless every row
    // must be its own band.
    const int32_t offset = offsets_[static_cast<size_t>(row - top_)];
    int32_t end = row + 1;
    while (!whole_rows && end < hi && offsets_[static_cast<size_t>(end - top_)] == offset) ++end;
    // The clip replaces the target's clip for this band only. Its columns come from the target's
    // area, not the proxy's, so shifted pixels are not cut off at the proxy's sides.
    target_->SetClipRect({columns.left, row, columns.right, end});
    draw(offset);
    row = end;
  }
}

void TDIBXWave::Clear(uint32_t raw) {
  // Clear goes through FillRect, so each row's fill is shifted like any other draw. With a
  // non-zero offset, part of a row lands outside the proxy's own columns.
  FillRect(MakeRect(left_, top_, Width(), Height()), raw);
}

void TDIBXWave::FillRect(Rect rect, uint32_t raw) {
  // Rows that share an offset are filled with one target call, clipped to their band.
  ForEachBand(rect.top, rect.bottom, false,
              [&](int32_t dx) { target_->FillRect(Shift(rect, dx), raw); });
}

void TDIBXWave::BlendRect(Rect rect, uint32_t raw, int alpha) {
  ForEachBand(rect.top, rect.bottom, false,
              [&](int32_t dx) { target_->BlendRect(Shift(rect, dx), raw, alpha); });
}

void TDIBXWave::AddRect(Rect rect, uint32_t raw) {
  ForEachBand(rect.top, rect.bottom, false,
              [&](int32_t dx) { target_->AddRect(Shift(rect, dx), raw); });
}

void TDIBXWave::SubRect(Rect rect, uint32_t raw) {
  ForEachBand(rect.top, rect.bottom, false,
              [&](int32_t dx) { target_->SubRect(Shift(rect, dx), raw); });
}

void TDIBXWave::Assign(const TCustomDIBX& source) {
  // The source is drawn at target point (0, 0), not at the proxy's origin, with default options
  // and its full size.
  Draw(0, 0, {}, Rect{0, 0, source.Width(), source.Height()}, source);
}

void TDIBXWave::Draw(int x, int y, DrawOptions options, Rect src_rect, const TCustomDIBX& source) {
  // Only x moves. y stays as given, because the band clip alone selects which of the drawn rows
  // land in this band.
  ForEachBand(kAllRowsLo, kAllRowsHi, false,
              [&](int32_t dx) { target_->Draw(Shift(x, dx), y, options, src_rect, source); });
}

void TDIBXWave::DrawMasked(int x, int y, const TCustomDIBX& mask, FlipOptions flips, Rect src_rect,
                           const TCustomDIBX& source) {
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawMasked(Shift(x, dx), y, mask, flips, src_rect, source);
  });
}

void TDIBXWave::DrawAlpha(int x, int y, int alpha, DrawOptions options, Rect src_rect,
                          const TCustomDIBX& source) {
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawAlpha(Shift(x, dx), y, alpha, options, src_rect, source);
  });
}

void TDIBXWave::DrawAlphaMasked(int x, int y, int alpha, const TCustomDIBX& mask, FlipOptions flips,
                                Rect src_rect, const TCustomDIBX& source) {
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawAlphaMasked(Shift(x, dx), y, alpha, mask, flips, src_rect, source);
  });
}

void TDIBXWave::DrawAdd(int x, int y, int alpha, DrawOptions options, Rect src_rect,
                        const TCustomDIBX& source) {
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawAdd(Shift(x, dx), y, alpha, options, src_rect, source);
  });
}

void TDIBXWave::DrawAddMasked(int x, int y, int alpha, const TCustomDIBX& mask, FlipOptions flips,
                              Rect src_rect, const TCustomDIBX& source) {
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawAddMasked(Shift(x, dx), y, alpha, mask, flips, src_rect, source);
  });
}

void TDIBXWave::DrawMaskColor(int x, int y, int alpha, uint32_t raw, FlipOptions flips,
                              Rect src_rect, const TCustomDIBX& mask) {
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawMaskColor(Shift(x, dx), y, alpha, raw, flips, src_rect, mask);
  });
}

void TDIBXWave::DrawRotate(int x, int y, int alpha_code, DrawOptions options, int angle,
                           int pivot_y, int pivot_x, Rect src_rect, const TCustomDIBX& source,
                           int zoom_y, int zoom_x) {
  // Only the rows the rotated image can cover are visited. A rotated draw is replayed once per
  // row, so this bound limits the number of target calls.
  const Rect box = RotatedBounds({x, y, pivot_x, pivot_y, angle, zoom_x, zoom_y, src_rect});
  ForEachBand(box.top, box.bottom, true, [&](int32_t dx) {
    target_->DrawRotate(Shift(x, dx), y, alpha_code, options, angle, pivot_y, pivot_x, src_rect,
                        source, zoom_y, zoom_x);
  });
}

void TDIBXWave::DrawRotateMasked(int x, int y, int alpha_code, const TCustomDIBX& mask,
                                 FlipOptions flips, int angle, int pivot_y, int pivot_x,
                                 Rect src_rect, const TCustomDIBX& source, int zoom_y, int zoom_x) {
  const Rect box = RotatedBounds({x, y, pivot_x, pivot_y, angle, zoom_x, zoom_y, src_rect});
  ForEachBand(box.top, box.bottom, true, [&](int32_t dx) {
    target_->DrawRotateMasked(Shift(x, dx), y, alpha_code, mask, flips, angle, pivot_y, pivot_x,
                              src_rect, source, zoom_y, zoom_x);
  });
}

void TDIBXWave::StretchDraw(Rect dest, const TCustomDIBX& source, int alpha, DrawOptions options,
                            Rect src_rect) {
  // Stretched images are drawn once per row, each row clipped to itself and shifted by its own
  // offset.
  ForEachBand(dest.top, dest.bottom, true, [&](int32_t dx) {
    target_->StretchDraw(Shift(dest, dx), source, alpha, options, src_rect);
  });
}

void TDIBXWave::StretchDrawMasked(Rect dest, const TCustomDIBX& source, int alpha,
                                  const TCustomDIBX& mask, FlipOptions flips, Rect src_rect) {
  ForEachBand(dest.top, dest.bottom, true, [&](int32_t dx) {
    target_->StretchDrawMasked(Shift(dest, dx), source, alpha, mask, flips, src_rect);
  });
}

void TDIBXWave::StretchDrawAdd(Rect dest, const TCustomDIBX& source, int alpha, DrawOptions options,
                               Rect src_rect) {
  ForEachBand(dest.top, dest.bottom, true, [&](int32_t dx) {
    target_->StretchDrawAdd(Shift(dest, dx), source, alpha, options, src_rect);
  });
}

void TDIBXWave::StretchDrawAddMasked(Rect dest, const TCustomDIBX& source, int alpha,
                                     const TCustomDIBX& mask, FlipOptions flips, Rect src_rect) {
  ForEachBand(dest.top, dest.bottom, true, [&](int32_t dx) {
    target_->StretchDrawAddMasked(Shift(dest, dx), source, alpha, mask, flips, src_rect);
  });
}

void TDIBXWave::DrawGlyph(int x, int y, int factor, int alpha, FlipOptions flips, uint32_t raw,
                          Rect src_rect, const TDIBSurface& glyph) {
  // Glyphs follow the same row banding as plain draws: one call per run of rows with equal
  // offsets.
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawGlyph(Shift(x, dx), y, factor, alpha, flips, raw, src_rect, glyph);
  });
}

void TDIBXWave::DrawGlyph3(int x, int y, int factor, int alpha, const std::array<uint32_t, 3>& raws,
                           FlipOptions flips, Rect src_rect, const TDIBSurface& glyph) {
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawGlyph3(Shift(x, dx), y, factor, alpha, raws, flips, src_rect, glyph);
  });
}

void TDIBXWave::ZoomTile(Rect rect, int zoom_x, int alpha_code, DrawOptions options, int offset_y,
                         int offset_x, const TCustomDIBX& source, int zoom_y) {
  // A tiled fill is replayed per row within its rectangle, with the whole rectangle shifted by
  // each row's offset.
  ForEachBand(rect.top, rect.bottom, true, [&](int32_t dx) {
    target_->ZoomTile(Shift(rect, dx), zoom_x, alpha_code, options, offset_y, offset_x, source,
                      zoom_y);
  });
}

void TDIBXWave::ZoomTileMasked(Rect rect, int zoom_x, int alpha_code, FlipOptions flips,
                               const TCustomDIBX& mask, int offset_y, int offset_x,
                               const TCustomDIBX& source, int zoom_y) {
  ForEachBand(rect.top, rect.bottom, true, [&](int32_t dx) {
    target_->ZoomTileMasked(Shift(rect, dx), zoom_x, alpha_code, flips, mask, offset_y, offset_x,
                            source, zoom_y);
  });
}

void TDIBXWave::DrawIndexed4(int x, int y, std::span<const uint32_t> table, int alpha,
                             FlipOptions flips, Rect src_rect, const TDIBSurface& source,
                             int64_t source_key) {
  // Indexed draws pass the table and source key through unchanged; only x is shifted per band.
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawIndexed4(Shift(x, dx), y, table, alpha, flips, src_rect, source, source_key);
  });
}

void TDIBXWave::DrawIndexedAdd(int x, int y, std::span<const uint32_t> table, int alpha,
                               FlipOptions flips, int lowest, Rect src_rect,
                               const TDIBSurface& source) {
  ForEachBand(kAllRowsLo, kAllRowsHi, false, [&](int32_t dx) {
    target_->DrawIndexedAdd(Shift(x, dx), y, table, alpha, flips, lowest, src_rect, source);
  });
}

void TDIBXWave::StretchDrawIndexed(Rect dest, const TDIBSurface& source,
                                   std::span<const uint32_t> table, int alpha, FlipOptions flips,
                                   int lowest, Rect src_rect) {
  ForEachBand(dest.top, dest.bottom, true, [&](int32_t dx) {
    // Like StretchDraw, one target call per row within the destination rectangle.
    target_->StretchDrawIndexed(Shift(dest, dx), source, table, alpha, flips, lowest, src_rect);
  });
}

}  // namespace novu::render
