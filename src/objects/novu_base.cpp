/*
 * Implements how a base sizes itself, swaps its own surface with another base, marks its whole
 * area dirty, repaints its dirty rectangles and follows the mouse position. Resize sizes the own
 * surface and the bounds together. PaintDirty repaints each dirty rectangle into the target
 * surface under a clip, and DrawSelf keeps to that clip when it fills with the base colour.
 */
#include "objects/novu_base.h"

#include <utility>

#include "render/custom_dibx.h"

namespace novu {

TNovuBase::TNovuBase(ObjectList* owner) : TNovuControl(owner) {}

void TNovuBase::Resize(int32_t width, int32_t height, int depth) {
  own_.SetSize(width, height, depth);
  SetBounds(0, 0, width, height);
}

void TNovuBase::SwapSurface(TNovuBase& other) {
  std::swap(own_.Surface(), other.own_.Surface());
}

void TNovuBase::InvalidateAll() {
  InvalidateRect({0, 0, width(), height()});
}

void TNovuBase::PaintDirty() {
  // A hidden base, or one without a target, repaints nothing. The dirty list stays full in every
  // case until ClearDirty empties it.
  if (!IsVisible() || target_ == nullptr) return;
  render::TCustomDIBX& surface = *target_;
  for (const Rect& r : dirty_.Rects()) {
    surface.SetClipRect(r);
    Paint(surface);
  }
  surface.ResetClip();
}

void TNovuBase::DrawSelf(render::TCustomDIBX& surface) {
  if (color() < 0) return;
  Rect area = GetBoundsRect();
  if (const std::optional<Rect> clip = ClipRectOnScreen()) {
    area = Intersect(area, *clip);
  }
  if (surface.HasClip()) area = Intersect(area, surface.ClipRect());
  if (!area.IsEmpty()) surface.FillRect(area, static_cast<uint32_t>(surface.ColorToPixel(color())));
}

void TNovuBase::SetMousePosition(int32_t x, int32_t y) {
  // An unchanged position leaves the moved flag as it is, so no move is reported.
  if (x == input_.mouse_x && y == input_.mouse_y) return;
  input_.mouse_x = x;
  input_.mouse_y = y;
  mouse_.moved = true;
}

}  // namespace novu
