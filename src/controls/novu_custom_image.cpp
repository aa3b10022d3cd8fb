/*
 * Implements picture controls that draw one surface (an outside shown surface if set, else an own
 * surface) at an alpha, zoom, rotation and mirroring, and hit-test through its mask. Setters
 * invalidate the control; zoom and flip changes also set a dirty flag that Update turns into
 * RecomputeSize. A zoom stored as 0 means the control's explicit size defines the scale, which
 * ScaleX and ScaleY derive. Controls marked pos_zoomed take their extent from the parent's real
 * scale. The property table routes script properties through these setters and saves the raw
 * zooms, while TNovuImage fills the own surface from the first frame of a cached named picture,
 * darkened by brightness.
 */
#include "controls/novu_custom_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "controls/fipo_collection.h"

namespace novu {
namespace {

// Turns any zoom of 0 or below into 1, so a setter never stores the 0 that marks an explicit size.
int32_t ClampZoom(int32_t zoom) {
  return zoom <= 0 ? 1 : zoom;
}

// A negative zoom from a save becomes 1 as through the setter; 0 stays the mark of an explicit
// size.
int32_t ZoomFromSave(int32_t zoom) {
  return zoom < 0 ? 1 : zoom;
}

// The picture's extent at a scale, 1/256 (integer division, as sizes are).
int32_t Scaled(int32_t size, int32_t scale) {
  // Widens to 64 bits so size times scale cannot wrap, then clamps to 0..INT32_MAX; for example
  // 100 pixels at 384 give 100*384/256 = 150.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{size} * scale / 256, 0, INT32_MAX));
}

}  // namespace

TNovuCustomImage::TNovuCustomImage(ObjectList* owner, ImageEnvironment env)
    : TNovuControl(owner), env_(env) {}

TNovuCustomImage::~TNovuCustomImage() = default;

render::TCustomDIBX* TNovuCustomImage::Picture() const {
  // A shown surface takes precedence over the own one; with neither, null comes back, and callers
  // such as PictureSize and DrawSelf treat that as no picture.
  return shown_ != nullptr ? shown_ : own_.get();
}

render::TCustomDIBX* TNovuCustomImage::PictureMask() const {
  return shown_mask_;
}

void TNovuCustomImage::SetShown(render::TCustomDIBX* surface, render::TCustomDIBX* mask) {
  shown_ = surface;
  shown_mask_ = mask;
}

void TNovuCustomImage::ShowStill(const render::TCustomDIBX& picture, int depth) {
  // Invalidated both before and after, so the old area and the new, possibly different, area are
  // both repainted.
  Invalidate();
  render::TDIBX& own = OwnSurface();
  own.SetSize(picture.Width(), picture.Height(), depth);
  own.Assign(picture);
  own.SetKeyColor(-1);
  // Dropping any shown surface makes Picture() return the copy just made.
  SetShown(nullptr, nullptr);
  SetBounds(left(), top(), picture.Width(), picture.Height());
  Invalidate();
}

render::TDIBX& TNovuCustomImage::OwnSurface() {
  if (own_ == nullptr) {
    own_ = std::make_unique<render::TDIBX>();
    // A fresh surface starts at 1x1, in the cache's depth when there is a cache and 32 otherwise;
    // ShowStill and Reload resize it before filling it.
    own_->SetSize(1, 1, env_.cache != nullptr ? env_.cache->depth() : 32);
  }
  return *own_;
}

std::optional<Point> TNovuCustomImage::PictureSize() const {
  const render::TCustomDIBX* picture = Picture();
  if (picture == nullptr) return std::nullopt;
  return Point{picture->Width(), picture->Height()};
}

int32_t TNovuCustomImage::ScaleX() const {
  // A positive zoom is the scale itself. With zoom 0 the scale comes from the explicit width:
  // width 150 over a 100-pixel picture gives 150*256/100 = 384. The result is at least 1, so
  // MaskHits can divide by it; without a usable picture it is 256.
  if (zoom_x_ > 0) return zoom_x_;
  const render::TCustomDIBX* picture = Picture();
  if (picture == nullptr || picture->Width() < 1) return 256;
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{width()} * 256 / picture->Width(), 1, INT32_MAX));
}

int32_t TNovuCustomImage::ScaleY() const {
  if (zoom_y_ > 0) return zoom_y_;
  const render::TCustomDIBX* picture = Picture();
  if (picture == nullptr || picture->Height() < 1) return 256;
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{height()} * 256 / picture->Height(), 1, INT32_MAX));
}

// --- setters ---

void TNovuCustomImage::SetAlpha(int32_t alpha) {
  // Equal values return early, so repeated sets cause no repaint.
  if (alpha == alpha_) return;
  Invalidate();
  alpha_ = alpha;
  Invalidate();
}

void TNovuCustomImage::MarkSizeDirty() {
  // Only flags the size; RecomputeSize runs on the next Update.
  size_dirty_ = true;
}

void TNovuCustomImage::ZoomChanged() {
  MarkSizeDirty();
  // Children with pos_zoomed take their extent from this control's scale through PosZoomedExtent,
  // so they must be resized too.
  for (const auto& child : children()) {
    if (auto* image = dynamic_cast<TNovuCustomImage*>(child.get()); image && image->pos_zoomed()) {
      image->MarkSizeDirty();
    }
  }
}

void TNovuCustomImage::SetZoomX(int32_t zoom) {
  zoom = ClampZoom(zoom);
  // Compared after clamping, so setting 0 or -5 on a zoom of 1 does nothing.
  if (zoom == zoom_x_) return;
  Invalidate();
  zoom_x_ = zoom;
  ZoomChanged();
}

void TNovuCustomImage::SetZoomY(int32_t zoom) {
  zoom = ClampZoom(zoom);
  if (zoom == zoom_y_) return;
  Invalidate();
  zoom_y_ = zoom;
  ZoomChanged();
}

void TNovuCustomImage::SetAngle(int32_t angle) {
  if (angle == angle_) return;
  Invalidate();
  angle_ = angle;
  Invalidate();
}

void TNovuCustomImage::SetFlipH(bool flip) {
  if (flip == flip_h_) return;
  Invalidate();
  flip_h_ = flip;
  // Mirroring changes where a pos-zoomed picture's edges fall in its parent, so the size is
  // recomputed.
  MarkSizeDirty();
  Invalidate();
}

void TNovuCustomImage::SetFlipV(bool flip) {
  if (flip == flip_v_) return;
  Invalidate();
  flip_v_ = flip;
  MarkSizeDirty();
  Invalidate();
}

// --- size ---

void TNovuCustomImage::RecomputeSize() {
  // The flag is cleared first, so an early return still counts as recomputed.
  size_dirty_ = false;
  // A control with a motion, or one whose size does not follow its picture, keeps the size it has.
  if (GetMotion() != nullptr || !SizeFollowsPicture()) return;
  const render::TCustomDIBX* picture = Picture();
  if (!HasPictureSource() || picture == nullptr) {
    // With no source or picture the control collapses to 0x0; the check avoids a needless
    // SetBounds.
    if (width() != 0 || height() != 0) SetBounds(left(), top(), 0, 0);
    return;
  }
  // A zoom stored as 0 keeps the size a script set explicitly.
  const int32_t w =
      PosZoomedExtent(false).value_or(zoom_x_ > 0 ? Scaled(picture->Width(), zoom_x_) : width());
  const int32_t h =
      PosZoomedExtent(true).value_or(zoom_y_ > 0 ? Scaled(picture->Height(), zoom_y_) : height());
  // Each axis is set only when it changed.
  if (w != width()) SetWidth(w);
  if (h != height()) SetHeight(h);
}

// On a zoomed parent picture of the same zoom, a control placed in the parent's picture pixels
// takes its edges from the parent's real scale, so both fall on the same screen pixels. A
// parent without width has no scale to follow.
std::optional<int32_t> TNovuCustomImage::PosZoomedExtent(bool vertical) const {
  if (!pos_zoomed() || GetMotion() != nullptr) return std::nullopt;
  const auto* parent = dynamic_cast<const TNovuCustomImage*>(GetParent());
  if (parent == nullptr || parent->IsBase()) return std::nullopt;
  const render::TCustomDIBX* own = Picture();
  const render::TCustomDIBX* theirs = parent->Picture();
  if (own == nullptr || theirs == nullptr) return std::nullopt;
  const PropId zoom = vertical ? PR_ZOOMY : PR_ZOOMX;
  // Only a child whose zoom property equals the parent's takes this path.
  if (PropAsInt(parent->GetProperty(zoom)) != PropAsInt(GetProperty(zoom))) return std::nullopt;
  const int64_t parent_extent = vertical ? parent->height() : parent->width();
  if (parent_extent < 1) return std::nullopt;
  const int64_t parent_picture = vertical ? theirs->Height() : theirs->Width();
  const int64_t picture = vertical ? own->Height() : own->Width();
  const int64_t place = vertical ? top() : left();
  const int64_t offset = vertical ? offset_y() : offset_x();
  const bool flip = vertical ? flip_v_ : flip_h_;
  // f is the parent's picture pixels per screen pixel in 1/65536 units, at least 1 so it never
  // divides by zero; a 200-pixel picture shown 400 wide gives f = 32768.
  const int64_t f = std::max<int64_t>(1, parent_picture * 65536 / parent_extent);
  // near and far are the control's edges in the parent's picture pixels; when mirrored they are
  // measured from the parent picture's far side, so the two edges swap.
  const int64_t near = flip ? parent_picture + offset - place - picture : place - offset;
  const int64_t far = flip ? parent_picture + offset - place : picture + place - offset;
  const auto rounded = [f](int64_t v) {
    const int64_t scaled = v * 65536;
    int64_t q = scaled / f;
    const int64_t r = scaled % f;
    // The near edge rounds up only when the remainder exceeds 0x7FFF; the far edge below rounds up
    // on any remainder.
    if (r > 0x7FFF) ++q;
    return q;
  };
  const auto rounded_up = [f](int64_t v) {
    const int64_t scaled = v * 65536;
    return scaled / f + (scaled % f > 0 ? 1 : 0);
  };
  // With f = 32768, place 10, offset 0 and a 50-pixel picture, near 10 becomes 20 and far 60
  // becomes 120, so the extent is 100 screen pixels.
  return static_cast<int32_t>(std::clamp<int64_t>(rounded_up(far) - rounded(near), 0, INT32_MAX));
}

int32_t TNovuCustomImage::Update() {
  // The base update runs first; the size is recomputed after it.
  const int32_t result = TNovuControl::Update();
  if (size_dirty_) RecomputeSize();
  return result;
}

// --- drawing ---

void TNovuCustomImage::DrawSelf(render::TCustomDIBX& surface) {
  const render::TCustomDIBX* picture = Picture();
  // An empty picture draws nothing.
  if (picture == nullptr || picture->IsEmpty()) return;
  DrawPicture(surface);
}

void TNovuCustomImage::DrawAt(render::TCustomDIBX& surface, int32_t x, int32_t y,
                              const render::TCustomDIBX& picture, const render::TCustomDIBX* mask,
                              const Rect& src) const {
  surface.DrawWithAlphaCode(x, y, alpha_, mask, PictureOptions(), src, picture);
}

void TNovuCustomImage::DrawPicture(render::TCustomDIBX& surface) {
  render::TCustomDIBX& picture = *Picture();
  const render::TCustomDIBX* mask = PictureMask();
  // Alpha outside 1..511 draws nothing, nor does a control with no width or height.
  if (!AlphaDraws(alpha_) || width() < 1 || height() < 1) return;
  // Rotation takes precedence; otherwise a control exactly the picture's size draws pixel for
  // pixel, and any other size stretches.
  if (angle_ != 0) {
    DrawRotated(surface, picture, mask);
  } else if (width() == picture.Width() && height() == picture.Height()) {
    DrawUnscaled(surface, picture, mask);
  } else {
    DrawStretched(surface, picture, mask);
  }
}

// The picture turns about its centre, which stays at the centre of the control.
render::RotateGeometry TNovuCustomImage::Rotation(const render::TCustomDIBX& picture) const {
  const Rect area = TNovuControl::GetBoundsRect();
  render::RotateGeometry g;
  // The centre uses integer halves: a 101-wide area at left 0 centres at 50.
  g.x = area.left + area.Width() / 2;
  g.y = area.top + area.Height() / 2;
  g.pivot_x = picture.Width() / 2;
  g.pivot_y = picture.Height() / 2;
  g.angle = angle_;
  g.zoom_x = ScaleX();
  g.zoom_y = ScaleY();
  g.src_rect = Rect{0, 0, picture.Width(), picture.Height()};
  g.flip_h = flip_h_;
  g.flip_v = flip_v_;
  return g;
}

Rect TNovuCustomImage::GetBoundsRect() const {
  const Rect area = TNovuControl::GetBoundsRect();
  const render::TCustomDIBX* picture = Picture();
  // An unturned control (BoundsArePlaced) reports its plain rectangle.
  if (BoundsArePlaced() || picture == nullptr || picture->IsEmpty() || area.IsEmpty()) return area;
  const Rect turned = render::RotatedBounds(Rotation(*picture));
  // An empty turned rectangle falls back to the plain area.
  return turned.IsEmpty() ? area : Union(area, turned);
}

void TNovuCustomImage::DrawRotated(render::TCustomDIBX& surface, const render::TCustomDIBX& picture,
                                   const render::TCustomDIBX* mask) const {
  const render::RotateGeometry g = Rotation(picture);
  if (mask != nullptr) {
    surface.DrawRotateMasked(g.x, g.y, alpha_, *mask, PictureOptions().flips(), angle_, g.pivot_y,
                             g.pivot_x, g.src_rect, picture, g.zoom_y, g.zoom_x);
  } else {
    surface.DrawRotate(g.x, g.y, alpha_, PictureOptions(), angle_, g.pivot_y, g.pivot_x, g.src_rect,
                       picture, g.zoom_y, g.zoom_x);
  }
}

void TNovuCustomImage::DrawStretched(render::TCustomDIBX& surface,
                                     const render::TCustomDIBX& picture,
                                     const render::TCustomDIBX* mask) const {
  const Rect dest = GetBoundsRect();
  const Rect src{0, 0, picture.Width(), picture.Height()};
  // Alpha up to 255 blends; 256..511 draws additively with alpha-256 as the amount, so 300 adds at
  // 44.
  if (alpha_ <= 255) {
    if (mask != nullptr) {
      surface.StretchDrawMasked(dest, picture, alpha_, *mask, PictureOptions().flips(), src);
    } else {
      surface.StretchDraw(dest, picture, alpha_, PictureOptions(), src);
    }
  } else if (mask != nullptr) {
    surface.StretchDrawAddMasked(dest, picture, alpha_ - 256, *mask, PictureOptions().flips(), src);
  } else {
    surface.StretchDrawAdd(dest, picture, alpha_ - 256, PictureOptions(), src);
  }
}

// A picture with draw regions is drawn once per region, each with the clip narrowed to the
// region (mirrored with the picture) so only those parts reach the surface. Through a wave's
// proxy the whole picture is drawn once: the proxy's rows move away from any narrowed clip.
void TNovuCustomImage::DrawUnscaled(render::TCustomDIBX& surface, render::TCustomDIBX& picture,
                                    const render::TCustomDIBX* mask) const {
  const int32_t x = ScreenX();
  const int32_t y = ScreenY();
  const Rect src{0, 0, picture.Width(), picture.Height()};
  const std::vector<Rect>& regions = picture.DrawRegions();
  if (regions.empty() || &surface.Target() != &surface) {
    DrawAt(surface, x, y, picture, mask, src);
    return;
  }
  // The clip and whether one existed are saved, so the loop's narrowed clips can be undone.
  const Rect saved = surface.ClipRect();
  const bool had_clip = surface.HasClip();
  const Rect outer = surface.DrawableRect();
  for (const Rect& region : regions) {
    // Mirroring moves a region: in a flipped 100-wide picture, region 10..30 starts at 100-30 =
    // 70.
    const int32_t rl = flip_h_ ? picture.Width() - region.right : region.left;
    const int32_t rt = flip_v_ ? picture.Height() - region.bottom : region.top;
    // Each region is intersected with the drawable area; empty results are skipped.
    const Rect placed = Intersect(MakeRect(x + rl, y + rt, region.Width(), region.Height()), outer);
    if (placed.IsEmpty()) continue;
    surface.SetClipRect(placed);
    // The whole picture is drawn each time; the clip lets only this region through.
    DrawAt(surface, x, y, picture, mask, src);
  }
  surface.RestoreClip(saved, had_clip);
}

// --- hit testing ---

bool TNovuCustomImage::MaskHits(Point screen) const {
  const render::TCustomDIBX* mask = PictureMask();
  // Without capture_mask_ or a mask, the whole rectangle counts as a hit.
  if (!capture_mask_ || mask == nullptr) return true;
  // The real scale: with an explicit size the zoom is stored as 0 and must not divide.
  int64_t u = (int64_t{screen.x} - ScreenX()) * 256 / ScaleX();
  // At scale 512, a point 40 pixels right of the control maps to mask column 20.
  int64_t v = (int64_t{screen.y} - ScreenY()) * 256 / ScaleY();
  // Mirrored coordinates count from the far side: u 0 on a 64-wide mask becomes 63.
  if (flip_h_) u = mask->Width() - u - 1;
  if (flip_v_) v = mask->Height() - v - 1;
  if (u < 0 || v < 0 || u >= mask->Width() || v >= mask->Height()) return false;
  // Mask values above 127 count as a hit.
  return mask->GetPixel(static_cast<int>(u), static_cast<int>(v)) > 127;
}

TNovuControl* TNovuCustomImage::HitTest(Point screen, MouseModeSet accepted) {
  // The turned bounds are checked first, so a turned picture can be reached outside its plain
  // rectangle before the finer test.
  if (!IsVisible() || !GetBoundsRect().Contains(screen.x, screen.y)) return nullptr;
  const Rect area = TNovuControl::GetBoundsRect();
  // Children are tried last to first, so the one drawn on top wins; a child's hit returns even
  // when this control's own mouse mode is not accepted.
  for (auto it = children().rbegin(); it != children().rend(); ++it) {
    TNovuControl* c = (*it)->AsControl();
    if (c == nullptr) continue;
    if (TNovuControl* deeper = c->HitTest(screen, accepted)) return deeper;
  }
  if (!accepted.Contains(mouse_mode())) return nullptr;
  Point p = screen;
  if (angle_ != 0) {
    // Turned back about the centre the picture was turned about.
    const double cx = area.left + area.Width() / 2;
    const double cy = area.top + area.Height() / 2;
    // Angles are in 1/256 of a full turn, so 64 is a quarter turn; the point turns by the negative
    // angle.
    const double a = -angle_ * 2.0 * std::numbers::pi / 256.0;
    const double dx = screen.x - cx;
    const double dy = screen.y - cy;
    p.x = static_cast<int32_t>(std::lround(cx + dx * std::cos(a) - dy * std::sin(a)));
    p.y = static_cast<int32_t>(std::lround(cy + dx * std::sin(a) + dy * std::cos(a)));
  }
  // After turning back, the point is tested against the plain rectangle, then against the mask.
  if (!area.Contains(p.x, p.y)) return nullptr;
  return MaskHits(p) ? this : nullptr;
}

// --- properties ---

void TNovuCustomImage::SetExplicitExtent(bool vertical, int32_t extent) {
  // A picture whose size follows its zoom takes an explicit size instead; a tile's size never
  // does, so its zoom stays.
  if (GetMotion() == nullptr && SizeFollowsPicture()) (vertical ? zoom_y_ : zoom_x_) = 0;
  if (vertical) {
    SetHeight(extent);
  } else {
    SetWidth(extent);
  }
}

// Records before version 104 keep one zoom for both axes.
const PropertyTable& TNovuCustomImage::Table() {
  using R = PropertyRows<TNovuCustomImage>;
  static const PropertyTable table(
      &TNovuControl::Table(),
      {
          R::Override(PR_WIDTH).Set([](TNovuCustomImage& c, const PropValue& v) {
            c.SetExplicitExtent(false, PropAsInt(v));
          }),
          R::Override(PR_HEIGHT).Set([](TNovuCustomImage& c, const PropValue& v) {
            c.SetExplicitExtent(true, PropAsInt(v));
          }),
          R::Override(PR_POSZOOMED).Set([](TNovuCustomImage& c, const PropValue& v) {
            // After the flag changes, ZoomChanged marks this control and its pos-zoomed children
            // for resizing.
            c.SetPosZoomed(PropAsBool(v));
            c.ZoomChanged();
          }),
          R::Answer(PR_ORIGWIDTH,
                    [](const TNovuCustomImage& c) {
                      const render::TCustomDIBX* picture = c.Picture();
                      // Without a picture the original size reads as 0.
                      return picture != nullptr ? picture->Width() : 0;
                    }),
          R::Answer(PR_ORIGHEIGHT,
                    [](const TNovuCustomImage& c) {
                      const render::TCustomDIBX* picture = c.Picture();
                      return picture != nullptr ? picture->Height() : 0;
                    }),
          R::Field(PR_ALPHA, &TNovuCustomImage::alpha_).Set(&TNovuCustomImage::SetAlpha),
          R::Field(PR_ZOOMX, &TNovuCustomImage::zoom_x_)
              .Get([](const TNovuCustomImage& c) { return c.ScaleX(); })
              .Set(&TNovuCustomImage::SetZoomX)
              .Save([](TNovuCustomImage& c, Serializer& s) {
                s.I32(c.zoom_x_);
                // Loading maps a negative zoom to 1 and keeps 0.
                if (s.loading()) c.zoom_x_ = ZoomFromSave(c.zoom_x_);
              }),
          R::Field(PR_ANGLE, &TNovuCustomImage::angle_).Set(&TNovuCustomImage::SetAngle),
          R::Field(PR_FLIPH, &TNovuCustomImage::flip_h_).Set(&TNovuCustomImage::SetFlipH),
          R::Field(PR_FLIPV, &TNovuCustomImage::flip_v_).Set(&TNovuCustomImage::SetFlipV),
          R::Field(PR_CAPTUREMASK, &TNovuCustomImage::capture_mask_),
          R::Field(PR_ZOOMY, &TNovuCustomImage::zoom_y_)
              .Get([](const TNovuCustomImage& c) { return c.ScaleY(); })
              .Set(&TNovuCustomImage::SetZoomY)
              .Save([](TNovuCustomImage& c, Serializer& s) {
                if (s.Has(104)) {
                  s.I32(c.zoom_y_);
                  if (s.loading()) c.zoom_y_ = ZoomFromSave(c.zoom_y_);
                } else {
                  // Older records hold one zoom: zoom_y_ takes zoom_x_ as it stands when this row
                  // runs.
                  c.zoom_y_ = c.zoom_x_;
                }
              }),
      });
  return table;
}

// --- TNovuImage ---

bool TNovuImage::HasPictureSource() const {
  // A source name counts as a picture source even before anything loads.
  return !source_.empty() || TNovuCustomImage::HasPictureSource();
}

void TNovuImage::SetSource(std::string_view name) {
  if (name == source_) return;
  source_ = name;
  Reload();
}

void TNovuImage::SetBrightness(int32_t brightness) {
  // Brightness is clamped to 0..255 before the comparison, so 300 on 255 does nothing.
  brightness = std::clamp(brightness, 0, 255);
  if (brightness == brightness_) return;
  brightness_ = brightness;
  Reload();
}

void TNovuImage::Reload() {
  Invalidate();
  // Without a name or a cache the own surface is dropped, leaving only a shown surface if there is
  // one.
  if (source_.empty() || env_.cache == nullptr) {
    DropOwnSurface();
  } else {
    TFipoItem* item = env_.cache->Acquire(this, source_, false, false);
    render::TDIBX& own = OwnSurface();
    // Only the first frame is copied; with none, the own surface keeps whatever it held.
    if (TFipoItemFrame* frame = item->Frame(0)) {
      const render::TDIBX& picture = *frame->surface;
      own.SetSize(picture.Width(), picture.Height(), picture.BitCount());
      own.Draw(0, 0, {}, Rect{0, 0, picture.Width(), picture.Height()}, picture);
      own.SetKeyColor(picture.KeyColor());
      if (brightness_ < 255) {
        // The colour passed to SubRect has level 255-brightness in each of its three bytes;
        // brightness 200 gives 55 in each.
        const int32_t level = 255 - brightness_;
        own.SubRect(Rect{0, 0, own.Width(), own.Height()},
                    static_cast<uint32_t>(own.ColorToPixel(level | level << 8 | level << 16)));
      }
    }
    // The cache item is released at once; the pixels live on in the own surface.
    env_.cache->Release(item, this);
  }
  const render::TCustomDIBX* picture = Picture();
  // Without a motion, the size follows the new picture at the current scale.
  if (picture != nullptr && GetMotion() == nullptr) {
    SetWidth(Scaled(picture->Width(), ScaleX()));
    SetHeight(Scaled(picture->Height(), ScaleY()));
  }
  Invalidate();
}

const PropertyTable& TNovuImage::Table() {
  using R = PropertyRows<TNovuImage>;
  // The still picture is never saved: its properties add nothing to the record.
  static const PropertyTable table(
      &TNovuCustomImage::Table(),
      {
          R::Field(PR_SOURCE, &TNovuImage::source_).Set(&TNovuImage::SetSource).NotSaved(),
          R::Field(PR_BRIGHTNESS, &TNovuImage::brightness_)
              .Set(&TNovuImage::SetBrightness)
              .NotSaved(),
      });
  return table;
}

}  // namespace novu
