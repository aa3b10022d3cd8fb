/*
 * Implements the control tree. Geometry setters invalidate the old and the new area around each
 * change. The child list is kept in drawing order, and screen placement combines zoom, flip,
 * motion and holder origins. The file also covers dirty-area reporting up to the base, painting,
 * hit testing, mouse and key events, and saving and loading children. Every placement goes through
 * ScreenAxis, which reads a PlaceHold snapshot or works up the holder chain; FindDirtyArea and
 * ReportDirtyArea turn it into rectangles the base merges. Children are owned in children_ and
 * sorted by SiblingKey after each add, priority change and load.
 */
#include "objects/novu_control.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "objects/event_queue.h"
#include "objects/novu_base.h"
#include "objects/novu_motion.h"
#include "objects/object_list.h"
#include "platform/error.h"
#include "render/custom_dibx.h"

namespace novu {
namespace {

// Clamps a 64-bit result into int32 range, so sums such as screen x plus width stop at the limit
// instead of wrapping: 2147483000 + 1000 gives 2147483647.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The smallest saved child: its type byte, an empty name and the priority.
constexpr size_t kMinChildRecordSize = 1 + 4 + 4;

// Whether the two rectangles share a pixel: their intersection is not empty.
inline bool Overlap(Rect a, Rect b) {
  // The test is strict, so rectangles that only touch at an edge do not overlap, for example a
  // right of 10 against a left of 10.
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Shared by every malformed-child case in LoadChildren: no owner, nesting too deep, or a type code
// the list cannot create.
[[noreturn]] void ThrowBadSavedObject() {
  throw NovuError::FromUtf8("セーブデータのオブジェクトが不正です");
}

// Sibling drawing order: internal objects first, the Flip picture last, then priority plus
// order, then the names byte by byte.
struct SiblingKey {
  // 0 for internal names, 2 for the topmost name, 1 for every other name; lower ranks draw first.
  int rank;
  // Priority plus order, summed in 64 bits so the sum cannot overflow.
  int64_t weight;
  // The first eight bytes of the name, the first one highest, zeros past the end: two names
  // whose heads differ compare as their heads do.
  uint64_t head;
  std::string_view name;

  static SiblingKey Of(const TNovuObject& o) {
    // The topmost name is tested before the internal test, so it ranks 2 whatever else it matches.
    const int rank = o.name() == kTopmostName ? 2 : IsInternalName(o.name()) ? 0 : 1;
    return {rank, int64_t{o.priority()} + o.order(), HeadOf(o.name()), o.name()};
  }
  static uint64_t HeadOf(std::string_view name) {
    uint64_t head = 0;
    // Copies at most eight bytes, and a shorter name leaves the rest zero: after the swap, "ab"
    // gives a head of 0x6162000000000000.
    std::memcpy(&head, name.data(), std::min<size_t>(name.size(), 8));
    // On little-endian hosts the swap moves the first byte into the top bits, so comparing heads
    // as integers matches comparing bytes.
    if constexpr (std::endian::native == std::endian::little) head = __builtin_bswap64(head);
    return head;
  }
  bool operator<(const SiblingKey& other) const {
    if (rank != other.rank) return rank < other.rank;
    // Two siblings of rank 2 are never ordered against each other, so the stable sort keeps their
    // current order.
    if (rank == 2) return false;
    if (weight != other.weight) return weight < other.weight;
    // Equal heads fall back to comparing the full names.
    if (head != other.head) return head < other.head;
    return name < other.name;  // string_view compares as unsigned bytes
  }
};

// Puts loaded children in drawing order as SortChildren does (a stable sort by SiblingKey),
// with each child's key worked out once instead of in every comparison.
void SortLoadedChildren(std::vector<std::unique_ptr<TNovuObject>>& children) {
  // Each key is paired with the child's current index, so the sort moves only keys and each child
  // is moved once afterwards.
  std::vector<std::pair<SiblingKey, size_t>> keys;
  keys.reserve(children.size());
  for (size_t i = 0; i < children.size(); ++i) keys.emplace_back(SiblingKey::Of(*children[i]), i);
  const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Children that arrive already in order are left as they are.
  if (std::is_sorted(keys.begin(), keys.end(), before)) return;
  // The sort is stable, so children with equal keys keep the order they were loaded in, as in
  // SortChildren.
  std::stable_sort(keys.begin(), keys.end(), before);
  std::vector<std::unique_ptr<TNovuObject>> sorted;
  sorted.reserve(children.size());
  for (const auto& key : keys) sorted.push_back(std::move(children[key.second]));
  children = std::move(sorted);
}

}  // namespace

TNovuControl::TNovuControl(ObjectList* owner) : TNovuComponent(owner) {}

TNovuControl::~TNovuControl() {
  // Children go first, while this control is still whole.
  auto doomed = std::move(children_);
  while (!doomed.empty()) doomed.pop_back();
  motion_.reset();
  // If this control had the focus, the list loses it and is asked to choose again, so the focus
  // never points to a freed control.
  if (owner() != nullptr && owner()->FocusedControl() == this) {
    owner()->ClearFocus();
    owner()->RequestFocus();
  }
}

void TNovuControl::Create() {
  TNovuComponent::Create();
  // A new control is visible with a 1x1 picture rectangle. If nothing has the focus, the list is
  // asked to choose, so a new key handler can receive it.
  visible_ = true;
  picture_rect_ = Rect{0, 0, 1, 1};
  if (owner() != nullptr && owner()->FocusedControl() == nullptr) owner()->RequestFocus();
}

// --- geometry setters ---

void TNovuControl::SetLeft(int32_t value) {
  // Invalidating before and after the change repaints both the area left and the area taken.
  // BoundsChanged then tells the children, whose screen positions follow this one.
  Invalidate();
  left_ = value;
  motion_x_ = motion_y_ = 0;
  Invalidate();
  BoundsChanged();
}

void TNovuControl::SetTop(int32_t value) {
  Invalidate();
  top_ = value;
  motion_x_ = motion_y_ = 0;
  Invalidate();
  BoundsChanged();
}

void TNovuControl::MoveTo(int32_t left, std::optional<int32_t> top) {
  // The shifting shortcut is taken when it applies. Otherwise report posts the last area found:
  // the old area, then the area after the horizontal change, then (with a top) that area again and
  // the area after the vertical change.
  if (MoveByShifting(left, top)) return;
  DirtyArea dirty{};
  bool found = FindDirtyArea(dirty);
  const auto report = [this, &dirty, &found] {
    if (found) ReportDirtyArea(dirty);
  };
  report();
  // A pending motion displacement counts as a move even when left is unchanged, because it is
  // cleared below.
  bool moved = left != left_ || motion_x_ != 0 || motion_y_ != 0;
  left_ = left;
  motion_x_ = motion_y_ = 0;
  // When nothing moved, the earlier area is reported again instead of recomputed. A failed
  // FindDirtyArea turns the next report off.
  if (moved) found = FindDirtyArea(dirty);
  report();
  BoundsChanged();
  if (!top) return;
  // The children's bounds changes cannot move this control: the area stands.
  report();
  moved = *top != top_;
  top_ = *top;
  if (moved) found = FindDirtyArea(dirty);
  report();
  BoundsChanged();
}

// Without a motion or a zoomed position a control sits at its position plus a fixed distance,
// and without a clip or wider bounds its area is the rectangle there. While the screen position
// before and after a move stays clear of the int32 limits (where it saturates), the distance
// is exact, and every area MoveTo reports is the first one shifted, cut by the holder's bounds
// as FindDirtyArea cuts it. The reports are the same, in the same order.
bool TNovuControl::MoveByShifting(int32_t left, std::optional<int32_t> top) {
  // Any of these makes the new area differ from a plain shift of the current one: a held place, a
  // motion, zoomed positions, a clip, a hidden control, or bounds not yet placed. MoveTo then
  // takes the general path.
  if (held_ || motion_ != nullptr || pos_zoomed_ || HasClip() || !visible_ || !BoundsArePlaced()) {
    return false;
  }
  const HeldPlace* held_holder = HolderPlace();
  // Under a holder's held place, the base stored there is used instead of walking up the tree.
  TNovuControl* const base = held_holder != nullptr ? held_holder->base : GetBase();
  if (base == nullptr) return false;
  const int32_t x = ScreenAxis(false);
  const int32_t y = ScreenAxis(true);
  // The shift is the fixed distance from position to screen coordinate. For example, left 10 drawn
  // at x 110 gives 100, so moving to left 30 puts the area at x 130.
  const int64_t shift_x = int64_t{x} - left_;
  const int64_t shift_y = int64_t{y} - top_;
  // Both int32 limits are excluded: a position on either limit may be a saturated value, and a
  // distance worked out from it would not be exact.
  const auto clear = [](int64_t screen) {
    return screen > std::numeric_limits<int32_t>::min() &&
           screen < std::numeric_limits<int32_t>::max();
  };
  if (!clear(x) || !clear(y) || !clear(left + shift_x) || (top && !clear(*top + shift_y))) {
    return false;
  }
  // Only a control with a holder has its area checked against the holder's bounds, as
  // FindDirtyArea does.
  const bool cut = holder_ != nullptr;
  const Rect holder_bounds = held_holder != nullptr ? held_holder->bounds
                             : cut                  ? holder_->GetBoundsRect()
                                                    : Rect{};
  // Without holders between the control and its base, or under a hold that knows none of them
  // widens, the area goes to the base as it is.
  const bool straight = held_holder != nullptr ? !held_holder->widens_child_areas : !cut;
  const auto report = [this, held_holder, base, cut, holder_bounds, straight](const Rect& area) {
    // An area that misses the holder's bounds is dropped whole, matching FindDirtyArea returning
    // false.
    if (cut && !Overlap(area, holder_bounds)) return;
    if (straight && held_holder != nullptr) {
      held_holder->base->InvalidateRect(area);  // a direct call: the base's class is final
    } else if (straight) {
      base->InvalidateRect(area);
    } else {
      ReportDirtyArea(DirtyArea{base, area});
    }
  };
  const auto area_at = [this](int32_t screen_x, int32_t screen_y) {
    // Width and height are added in 64 bits and saturated, as in GetBoundsRect, so the shortcut
    // builds the same rectangles.
    return Rect{screen_x, screen_y, Saturate(int64_t{screen_x} + width_),
                Saturate(int64_t{screen_y} + height_)};
  };
  const Rect before = area_at(x, y);
  report(before);
  left_ = left;
  motion_x_ = motion_y_ = 0;
  // The cast cannot overflow: clear() already checked that left plus the shift lies strictly
  // inside int32.
  const auto new_x = static_cast<int32_t>(left + shift_x);
  const Rect moved_across = area_at(new_x, y);
  report(moved_across);
  BoundsChanged();
  if (!top) return true;
  // The children's bounds changes cannot move this control: the area stands.
  report(moved_across);
  // With top unchanged, moved_down equals moved_across, which is the same repeat report the
  // general path makes.
  top_ = *top;
  const Rect moved_down = area_at(new_x, static_cast<int32_t>(*top + shift_y));
  report(moved_down);
  BoundsChanged();
  return true;
}

void TNovuControl::SetWidth(int32_t value) {
  Invalidate();
  width_ = value;
  Invalidate();
}

void TNovuControl::SetHeight(int32_t value) {
  Invalidate();
  height_ = value;
  Invalidate();
}

void TNovuControl::SetOffsetX(int32_t value) {
  Invalidate();
  offset_x_ = value;
  Invalidate();
  BoundsChanged();
}

void TNovuControl::SetOffsetY(int32_t value) {
  Invalidate();
  offset_y_ = value;
  Invalidate();
  BoundsChanged();
}

void TNovuControl::SetPlusX(int32_t value) {
  Invalidate();
  plus_x_ = value;
  Invalidate();
  BoundsChanged();
}

void TNovuControl::SetPlusY(int32_t value) {
  Invalidate();
  plus_y_ = value;
  Invalidate();
  BoundsChanged();
}

// All four values change under one pair of invalidations instead of four; TNovuBase::Resize sizes
// a base through this method.
void TNovuControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  motion_x_ = motion_y_ = 0;
  Invalidate();
  BoundsChanged();
}

void TNovuControl::SetColor(int32_t value) {
  Invalidate();
  color_ = value;
  Invalidate();
}

void TNovuControl::SetPosZoomed(bool value) {
  Invalidate();
  pos_zoomed_ = value;
  Invalidate();
  BoundsChanged();
}

// Calls ClipChanged rather than BoundsChanged, because the clip narrows what is painted without
// moving anything.
void TNovuControl::SetClip(int32_t left, int32_t top, int32_t width, int32_t height) {
  Invalidate();
  clip_left_ = left;
  clip_top_ = top;
  clip_width_ = width;
  clip_height_ = height;
  Invalidate();
  ClipChanged();
}

// ScreenAxis reads the displacement only while a motion is set.
void TNovuControl::SetMotionDisplacement(int32_t x, int32_t y) {
  Invalidate();
  motion_x_ = x;
  motion_y_ = y;
  Invalidate();
  BoundsChanged();
}

// Turning key handling on asks for a focus choice only if nothing has the focus. Turning it off on
// the focused control drops the focus and asks for another candidate.
void TNovuControl::SetHandleKey(bool value) {
  handle_key_ = value;
  ObjectList* list = owner();
  if (list == nullptr) return;
  if (value) {
    if (list->FocusedControl() == nullptr) list->RequestFocus();
  } else if (list->FocusedControl() == this) {
    list->ClearFocus();
    list->RequestFocus();
  }
}

// Recurses through child controls only; children that are not controls are skipped.
void TNovuControl::BoundsChanged() {
  for (const auto& child : children_) {
    if (TNovuControl* c = child->AsControl()) c->BoundsChanged();
  }
}

void TNovuControl::ClipChanged() {
  for (const auto& child : children_) {
    if (TNovuControl* c = child->AsControl()) c->ClipChanged();
  }
}

// --- tree ---

TNovuObject* TNovuControl::Child(int32_t index) const {
  // Any index out of range, negative ones included, gives null instead of throwing.
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

TNovuObject& TNovuControl::AddChild(std::unique_ptr<TNovuObject> child) {
  TNovuObject& ref = *child;
  TNovuControl* c = ref.AsControl();
  // The whole subtree moved in counts toward the limit: at depth 3, with a child of subtree height
  // 2, the deepest control lands at 3 + 1 + 2 = 6, which must not exceed kMaxNesting.
  if (c != nullptr && Depth() + 1 + c->SubtreeHeight() > kMaxNesting) {
    throw NovuError::FromUtf8("オブジェクトの入れ子が深すぎます");
  }
  ref.holder_ = this;
  children_.push_back(std::move(child));
  // Every add re-sorts, so children_ stays in SiblingKey order for painting and hit testing.
  SortChildren();
  return ref;
}

std::unique_ptr<TNovuObject> TNovuControl::RemoveChild(TNovuObject& child) {
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [&child](const auto& c) { return c.get() == &child; });
  // A child held elsewhere yields null and leaves this control unchanged.
  if (it == children_.end()) return nullptr;
  std::unique_ptr<TNovuObject> taken = std::move(*it);
  children_.erase(it);
  taken->holder_ = nullptr;
  return taken;
}

void TNovuControl::SortChildren() {
  std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
    return SiblingKey::Of(*a) < SiblingKey::Of(*b);
  });
}

bool TNovuControl::ContainsDescendant(const TNovuObject& object) const {
  // The walk starts at the object's holder, so a control is not counted as its own descendant.
  for (const TNovuControl* p = object.holder_; p != nullptr; p = p->holder_) {
    if (p == this) return true;
  }
  return false;
}

int32_t TNovuControl::Depth() const {
  int32_t depth = 0;
  for (const TNovuControl* p = holder_; p != nullptr; p = p->holder_) ++depth;
  return depth;
}

// Only control levels count: a control without control children has height 0, and a child that has
// a child gives 2.
int32_t TNovuControl::SubtreeHeight() const {
  int32_t height = 0;
  for (const auto& child : children_) {
    if (const TNovuControl* c = child->AsControl())
      height = std::max(height, 1 + c->SubtreeHeight());
  }
  return height;
}

TNovuControl* TNovuControl::EnclosingCabinet() {
  for (TNovuControl* c = this; c != nullptr; c = c->holder_) {
    if (c->IsCabinet()) return c;
  }
  return nullptr;
}

void TNovuControl::SetParent(TNovuControl* parent) {
  // Moving under itself, under its current holder, or under one of its own descendants, or past
  // the nesting limit, is refused and changes nothing.
  if (parent == holder_ || parent == this) return;
  if (parent != nullptr && ContainsDescendant(*parent)) return;
  if (parent != nullptr && parent->Depth() + 1 + SubtreeHeight() > kMaxNesting) return;
  ObjectList* list = owner();

  Invalidate();
  // Both cabinets are found before the move, because afterwards holder_ already points at the new
  // parent.
  TNovuControl* old_cabinet = holder_ != nullptr ? holder_->EnclosingCabinet() : nullptr;
  TNovuControl* new_cabinet = parent != nullptr ? parent->EnclosingCabinet() : nullptr;
  std::unique_ptr<TNovuObject> self;
  if (holder_ != nullptr) {
    self = holder_->RemoveChild(*this);
  } else if (list != nullptr) {
    // A control at the root is released from the list's roots instead of from a holder.
    self = list->ReleaseRoot(*this);
  }
  if (self == nullptr) return;  // nobody holds this control, so it cannot move

  if (parent != nullptr) {
    parent->AddChild(std::move(self));
  } else if (list != nullptr) {
    list->AdoptRoot(std::move(self));
  }
  // Invalidated again at the new place, after the first call covered the old one.
  Invalidate();
  // Cabinet hooks run only when the control crosses from one cabinet to another, or into or out of
  // one.
  if (old_cabinet != new_cabinet) {
    if (old_cabinet != nullptr) old_cabinet->CabinetLeft(*this);
    if (new_cabinet != nullptr) new_cabinet->CabinetEntered(*this);
  }

  if (list == nullptr) return;
  const TNovuControl* base = GetBase();
  // The focus is chosen again if it was inside the moved subtree, or if the control now sits on
  // the shown base, where it may become the candidate.
  if (FocusInside() || (base != nullptr && base == list->ActiveBase())) {
    list->ClearFocus();
    list->RequestFocus();
  }
}

void TNovuControl::SetParentByName(std::string_view name) {
  // A base never moves, and a name with no control behind it leaves the parent unchanged.
  if (IsBase() || owner() == nullptr) return;
  if (TNovuControl* parent = owner()->FindControl(name)) SetParent(parent);
}

TNovuControl* TNovuControl::GetBase() const {
  const TNovuControl* root = this;
  while (root->holder_ != nullptr) root = root->holder_;
  // A root that is not a base, such as a loose control, gives null.
  return root->IsBase() ? const_cast<TNovuControl*>(root) : nullptr;
}

render::TCustomDIBX* TNovuControl::GetSurface() const {
  const TNovuControl* base = GetBase();
  // The check against this stops a base that reaches this default from calling itself.
  return base != nullptr && base != this ? base->GetSurface() : nullptr;
}

bool TNovuControl::InCabinet() const {
  for (const TNovuControl* p = holder_; p != nullptr; p = p->holder_) {
    if (p->IsCabinet()) return true;
  }
  return false;
}

bool TNovuControl::FocusInside() const {
  const TNovuControl* focus = owner() != nullptr ? owner()->FocusedControl() : nullptr;
  return focus != nullptr && (focus == this || ContainsDescendant(*focus));
}

void TNovuControl::SetVisible(bool visible) {
  ObjectList* list = owner();
  // Hiding invalidates before clearing the flag, because FindDirtyArea skips invisible controls;
  // showing sets the flag first for the same reason.
  if (!visible) {
    Invalidate();
    visible_ = false;
    if (FocusInside()) {
      list->ClearFocus();
      list->RequestFocus();
    }
  } else {
    visible_ = true;
    Invalidate();
    if (list != nullptr && list->FocusedControl() == nullptr) list->RequestFocus();
  }
}

bool TNovuControl::IsInputActive() const {
  // Input reaches a control only if it and each holder are visible and its tree ends at the base
  // being shown.
  if (!IsVisible() || owner() == nullptr) return false;
  const TNovuControl* base = GetBase();
  if (base == nullptr || base != owner()->ActiveBase()) return false;
  for (const TNovuControl* p = holder_; p != nullptr; p = p->holder_) {
    if (!p->IsVisible()) return false;
  }
  return true;
}

// --- position ---

TNovuControl::AxisLook TNovuControl::AxisPlacement(bool vertical) const {
  // Zoom is an integer scale in which 256 leaves sizes unchanged; flip is read as a boolean.
  return {PropAsInt(GetProperty(vertical ? PR_ZOOMY : PR_ZOOMX)),
          PropAsBool(GetProperty(vertical ? PR_FLIPV : PR_FLIPH))};
}

// Snapshots the screen position, child origin, bounds and base, and whether any level from the
// control up widens child areas, so lookups under the hold skip recomputing them. A hold on a
// control already held does nothing, so only the outermost hold clears the snapshot.
TNovuControl::PlaceHold::PlaceHold(TNovuControl& control)
    : control_(control.held_ ? nullptr : &control) {
  if (control_ == nullptr) return;
  HeldPlace place{};
  for (const bool vertical : {false, true}) {
    place.screen[vertical] = control.ScreenAxis(vertical);
    place.child_origin[vertical] = control.ChildOrigin(vertical);
  }
  place.bounds = control.GetBoundsRect();
  TNovuControl* base = control.GetBase();
  place.base = base != nullptr ? base->AsBase() : nullptr;
  place.widens_child_areas = false;
  // Starts at the control itself, so its own widening counts as well as its holders'.
  for (const TNovuControl* p = &control; p != nullptr; p = p->holder_) {
    place.widens_child_areas = place.widens_child_areas || p->WidensChildDirtyArea();
  }
  control.held_ = place;
}

TNovuControl::PlaceHold::~PlaceHold() {
  if (control_ != nullptr) control_->held_.reset();
}

int64_t TNovuControl::ChildOrigin(bool vertical) const {
  if (held_) return held_->child_origin[vertical];
  // Children are placed from the screen position minus the scroll, so scrolling by 20 moves every
  // child 20 pixels up or left.
  return int64_t{ScreenAxis(vertical)} - PropAsInt(GetProperty(vertical ? PR_SCROLLY : PR_SCROLLX));
}

int32_t TNovuControl::ScreenAxis(bool vertical) const {
  if (held_) return held_->screen[vertical];
  const AxisLook look = AxisPlacement(vertical);
  const int64_t zoom = look.zoom;
  const bool flip = look.flip;
  const int64_t position = vertical ? top_ : left_;
  const int64_t anchor_point = vertical ? offset_y_ : offset_x_;
  const int64_t size = vertical ? height_ : width_;
  const int64_t plus = vertical ? plus_y_ : plus_x_;

  // The anchor offset scales with the zoom: offset 64 at zoom 512 becomes 128.
  int64_t anchor = zoom == 256 ? anchor_point : anchor_point * zoom / 256;
  // A flipped axis mirrors the anchor across the size: width 100, offset 10 and zoom 256 give 100
  // - 10 - 1 = 89.
  if (flip) anchor = size - anchor_point * zoom / 256 - 1;

  int64_t placed;
  if (motion_ != nullptr) {
    // A running motion places the control by its displacement alone; left and top are not used.
    placed = vertical ? motion_y_ : motion_x_;
  } else if (pos_zoomed_) {
    // A zoomed position scales like the picture: left 100 at zoom 128 becomes 50.
    placed = position * zoom / 256;
    // On a zoomed picture of the same zoom the position counts the parent's picture pixels.
    const std::optional<Point> picture =
        holder_ != nullptr && !holder_->IsBase() ? holder_->PictureSize() : std::nullopt;
    const int64_t parent_size =
        holder_ != nullptr ? (vertical ? holder_->height_ : holder_->width_) : 0;
    const int64_t picture_size = picture ? (vertical ? picture->y : picture->x) : 0;
    // The scale is picture pixels per parent pixel in 16.16 fixed point: a 200-pixel picture in a
    // parent 100 wide gives 131072.
    const int64_t scale = parent_size > 0 ? picture_size * 65536 / parent_size : 0;
    // Only when the parent has the same zoom on this axis does the position count the parent's
    // picture pixels; the anchor is then part of the distance.
    if (scale > 0 && holder_->AxisZoom(vertical) == zoom) {
      int64_t distance = position - anchor_point;
      if (holder_->AxisFlip(vertical)) {
        // On a flipped parent the distance is measured from the far side of its picture.
        distance = picture_size - distance;
      }
      // Converts picture pixels back into parent pixels and rounds: distance 50 at scale 131072
      // gives 25.
      placed = std::llround(static_cast<long double>(distance) * 65536 / scale);
      anchor = 0;
    }
  } else {
    placed = position;
  }

  // Each level adds its own screen position and subtracts its scroll through the holder's child
  // origin; the 64-bit sum saturates only once, at the end.
  int64_t screen = placed - anchor + plus;
  if (const HeldPlace* held_holder = HolderPlace()) {
    screen += held_holder->child_origin[vertical];
  } else if (holder_ != nullptr) {
    screen += holder_->ChildOrigin(vertical);
  }
  return Saturate(screen);
}

int32_t TNovuControl::ScreenX() const {
  return ScreenAxis(false);
}

int32_t TNovuControl::ScreenY() const {
  return ScreenAxis(true);
}

Point TNovuControl::ClientToScreen(Point p) const {
  // Saturates, so points near the int32 limits clamp instead of wrapping.
  return {Saturate(int64_t{p.x} + ScreenX()), Saturate(int64_t{p.y} + ScreenY())};
}

Point TNovuControl::ScreenToClient(Point p) const {
  return {Saturate(int64_t{p.x} - ScreenX()), Saturate(int64_t{p.y} - ScreenY())};
}

Rect TNovuControl::GetBoundsRect() const {
  const int64_t x = ScreenX();
  const int64_t y = ScreenY();
  return {Saturate(x), Saturate(y), Saturate(x + width_), Saturate(y + height_)};
}

bool TNovuControl::IntersectsBounds(const Rect& rect) const {
  return !Intersect(GetBoundsRect(), rect).IsEmpty();
}

std::optional<Rect> TNovuControl::ClipRectOnScreen() const {
  if (!HasClip()) return std::nullopt;
  // The clip is offset from the control's screen position and sized by the clip width and height.
  const int64_t x = int64_t{ScreenX()} + clip_left_;
  const int64_t y = int64_t{ScreenY()} + clip_top_;
  return Rect{Saturate(x), Saturate(y), Saturate(x + clip_width_), Saturate(y + clip_height_)};
}

// --- drawing ---

void TNovuControl::ReleaseSurfaces() {
  // Here the call is only passed on to each child.
  for (const auto& child : children_) child->ReleaseSurfaces();
}

void TNovuControl::RestoreSurfaces() {
  for (const auto& child : children_) child->RestoreSurfaces();
}

bool TNovuControl::FindDirtyArea(DirtyArea& dirty) const {
  // Hidden controls and controls without a base report nothing.
  if (!visible_) return false;
  const HeldPlace* held_holder = HolderPlace();
  dirty.base = held_holder != nullptr ? held_holder->base : GetBase();
  if (dirty.base == nullptr) return false;
  // Built in place: a copy of the rectangle costs more than the rest of the work here.
  Rect& area = dirty.area;
  area = GetBoundsRect();
  // An area that misses the holder's bounds, or only touches their edge, is dropped whole. An area
  // that overlaps them keeps its full size and is only cut by the control's own clip.
  if (holder_ != nullptr &&
      !Overlap(area, held_holder != nullptr ? held_holder->bounds : holder_->GetBoundsRect())) {
    return false;
  }
  if (HasClip()) {
    area = Intersect(area, *ClipRectOnScreen());
    if (area.IsEmpty()) return false;
  }
  return true;
}

void TNovuControl::Invalidate() {
  DirtyArea dirty;
  if (FindDirtyArea(dirty)) ReportDirtyArea(dirty);
}

void TNovuControl::InvalidateScreenRect(Rect rect) {
  // The rectangle is taken as given in screen coordinates, without the visibility and holder
  // checks of FindDirtyArea, but holders still widen it.
  if (TNovuControl* base = GetBase()) ReportDirtyArea(DirtyArea{base, rect});
}

void TNovuControl::ReportDirtyArea(const DirtyArea& dirty) const {
  // Holders that redraw their children elsewhere (a wave shifts their rows) widen the area.
  if (const HeldPlace* held_holder = HolderPlace();
      held_holder != nullptr && !held_holder->widens_child_areas) {
    dirty.base->InvalidateRect(dirty.area);
    return;
  }
  Rect area = dirty.area;
  // Each holder from the nearest one up may widen the area through ChildDirtyArea before the base
  // clamps it and adds it. Under a hold that recorded no widening, this loop is skipped.
  for (const TNovuControl* p = holder_; p != nullptr; p = p->holder_)
    area = p->ChildDirtyArea(area);
  dirty.base->InvalidateRect(area);
}

void TNovuControl::Paint(render::TCustomDIBX& surface) {
  // Draws itself, then each visible child control in drawing order, so later children paint over
  // earlier ones.
  DrawSelf(surface);
  const Rect bounds = GetBoundsRect();
  // The clip the caller set (the rectangle being repainted) stays in force for every child:
  // drawing outside it would blend a child a second time over pixels nobody redrew.
  const bool had_clip = surface.HasClip();
  const Rect outer = surface.ClipRect();
  for (const auto& child : children_) {
    TNovuControl* c = child->AsControl();
    if (c == nullptr || !c->IsVisible()) continue;
    // A child is never drawn outside its holder's bounds, even where its own bounds reach past
    // them.
    Rect area = Intersect(bounds, c->ClipRectOnScreen().value_or(c->GetBoundsRect()));
    if (had_clip) area = Intersect(area, outer);
    if (area.IsEmpty()) continue;
    surface.SetClipRect(area);
    c->Paint(surface);
    // The caller's clip is put back after each child, so the next child starts from it rather than
    // from the previous child's clip.
    if (had_clip) {
      surface.SetClipRect(outer);
    } else {
      surface.ResetClip();
    }
  }
}

TNovuControl* TNovuControl::HitTest(Point screen, MouseModeSet accepted) {
  // A point outside this control's bounds misses its children too. Children are tried from the
  // last one drawn backwards, and a hit among them beats this control, which answers only when its
  // mouse mode is accepted.
  if (!IsVisible() || !GetBoundsRect().Contains(screen.x, screen.y)) return nullptr;
  TNovuControl* hit = accepted.Contains(mouse_mode_) ? this : nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TNovuControl* c = (*it)->AsControl();
    if (c == nullptr) continue;
    if (TNovuControl* deeper = c->HitTest(screen, accepted)) return deeper;
  }
  return hit;
}

int32_t TNovuControl::Update() {
  // With no motion, or while Advance returns false, the result is 0. Once it returns true, a set
  // auto-scrap property gives 1 without an event; otherwise the play-end label is posted.
  if (motion_ == nullptr || !motion_->Advance()) return 0;
  if (PropAsBool(GetProperty(PR_AUTOSCRAP))) return 1;
  PostEvent(PropAsStr(GetProperty(PR_ONPLAYEND)), {}, PR_ONPLAYEND);
  return 0;
}

void TNovuControl::SetMotion(std::unique_ptr<TNovuMotion> motion) {
  motion_ = std::move(motion);
  // Dropping the motion zeroes its displacement, so placement falls back to left and top.
  if (motion_ == nullptr) motion_x_ = motion_y_ = 0;
}

// --- input ---

BaseInputState* TNovuControl::BaseInput() const {
  TNovuControl* base = GetBase();
  return base != nullptr ? base->InputState() : nullptr;
}

std::vector<std::string> TNovuControl::RelativeMousePosition() const {
  const BaseInputState* input = BaseInput();
  const int64_t mouse_x = input != nullptr ? input->mouse_x : 0;
  const int64_t mouse_y = input != nullptr ? input->mouse_y : 0;
  // Relative to the control's screen position, as decimal strings for the event arguments; without
  // a base the mouse counts as 0,0.
  return {std::to_string(mouse_x - ScreenX()), std::to_string(mouse_y - ScreenY())};
}

void TNovuControl::LButtonDown() {
  BaseInputState* input = BaseInput();
  // Only IM_NONE and IM_RCLICK take a left press. The event is posted only if the control is not
  // paused, is not a base, has input enabled and has no such event queued. Both branches clear
  // left_click; only a posted event marks the press as taken.
  const bool takes_left = mouse_mode_ == IM_NONE || mouse_mode_ == IM_RCLICK;
  if (takes_left && !IsPaused() && !IsEventQueued(PR_ONLBTNDOWN) && !IsBase() &&
      !IsInputDisabled()) {
    PostEvent(EventLabel(PR_ONLBTNDOWN), RelativeMousePosition(), PR_ONLBTNDOWN);
    if (input != nullptr) {
      input->press_taken |= kPressLeftTaken;
      input->left_click = false;
    }
  } else if (takes_left && !IsBase() && input != nullptr) {
    input->left_click = false;
  }
}

void TNovuControl::LButtonUp() {
  if (!IsInputDisabled()) {
    PostEvent(EventLabel(PR_ONLBTNUP), RelativeMousePosition(), PR_ONLBTNUP);
  }
  // The taken mark is cleared even when input is disabled and no event is posted.
  if (BaseInputState* input = BaseInput()) input->press_taken &= ~kPressLeftTaken;
}

void TNovuControl::RButtonDown() {
  BaseInputState* input = BaseInput();
  const bool takes_right = mouse_mode_ == IM_NONE || mouse_mode_ == IM_LCLICK;
  if (takes_right && !IsPaused() && !IsEventQueued(PR_ONRBTNDOWN) && !IsBase() &&
      !IsInputDisabled()) {
    PostEvent(EventLabel(PR_ONRBTNDOWN), RelativeMousePosition(), PR_ONRBTNDOWN);
    if (input != nullptr) {
      input->press_taken |= kPressRightTaken;
      input->right_click = false;
    }
  } else if (takes_right && !IsBase() && input != nullptr) {
    input->right_click = false;
  }
}

void TNovuControl::RButtonUp() {
  if (!IsInputDisabled()) {
    PostEvent(EventLabel(PR_ONRBTNUP), RelativeMousePosition(), PR_ONRBTNUP);
  }
  if (BaseInputState* input = BaseInput()) input->press_taken &= ~kPressRightTaken;
}

void TNovuControl::MouseMove() {
  // While one move event waits in the queue, further moves are dropped.
  if (IsEventQueued(PR_ONMOUSEMOVE) || IsInputDisabled()) return;
  PostEvent(EventLabel(PR_ONMOUSEMOVE), RelativeMousePosition(), PR_ONMOUSEMOVE);
}

void TNovuControl::MouseOut() {
  PostEvent(EventLabel(PR_ONMOUSEOUT), {}, PR_ONMOUSEOUT);
}

void TNovuControl::MouseIn() {
  PostEvent(EventLabel(PR_ONMOUSEIN), {}, PR_ONMOUSEIN);
}

TNovuControl* TNovuControl::FindFocusCandidate() {
  // Children are searched topmost first and depth first, so the deepest visible key handler on top
  // wins; this control counts only if no child gives one.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TNovuControl* c = (*it)->AsControl();
    if (c == nullptr || !c->IsVisible()) continue;
    if (TNovuControl* candidate = c->FindFocusCandidate()) return candidate;
  }
  return handle_key_ && !IsPaused() ? this : nullptr;
}

void TNovuControl::PostKeyEvent(PropId id, std::span<const int32_t> keys) {
  // Bases, paused controls and controls with the same key event already queued post nothing.
  if (IsPaused() || IsBase() || IsEventQueued(static_cast<uint8_t>(id))) return;
  std::vector<std::string> arguments;
  arguments.reserve(keys.size());
  for (int32_t key : keys) arguments.push_back(std::to_string(key));
  PostEvent(EventLabel(id), arguments, static_cast<uint8_t>(id));
}

void TNovuControl::KeyDown(std::span<const int32_t> keys) {
  PostKeyEvent(PR_ONKEYDOWN, keys);
}

void TNovuControl::KeyRepeat(std::span<const int32_t> keys) {
  PostKeyEvent(PR_ONKEYREPEAT, keys);
}

void TNovuControl::KeyUp(std::span<const int32_t> keys) {
  PostKeyEvent(PR_ONKEYUP, keys);
}

// --- names and priority ---

void TNovuControl::ResolveNameClash(TNovuObject& other) {
  // The other control keeps its place under a new name: btn -> btn_2, btn_2 -> btn_3, ...
  std::string stem = other.name();
  int64_t counter = 2;
  const size_t mark = stem.rfind('_');
  // Only a whole number above 1 after the last underscore counts as a suffix. "btn_1" keeps its
  // full name as the stem and becomes "btn_1_2", and so does an out-of-range number.
  if (mark != std::string::npos && mark + 1 < stem.size()) {
    const char* first = stem.data() + mark + 1;
    const char* last = stem.data() + stem.size();
    int32_t number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error == std::errc() && end == last && number > 1 &&
        std::isdigit(static_cast<unsigned char>(*first))) {
      stem.resize(mark);
      counter = number;
    }
  }
  std::string candidate;
  // Counts up until no object has the name: btn_2, with btn_3 taken, becomes btn_4.
  for (;; ++counter) {
    candidate = stem + "_" + std::to_string(counter);
    if (owner()->FindByName(candidate) == nullptr) break;
  }
  other.AssignName(std::move(candidate));
}

void TNovuControl::PriorityChanged() {
  // Priority orders siblings, so the holder's list is re-sorted; a root control is not re-sorted
  // here.
  if (holder_ != nullptr) holder_->SortChildren();
  Invalidate();
}

// --- properties ---

std::optional<size_t> TNovuControl::EventSlot(PropId id) {
  // The index in kEventLabelIds is where the label is kept in event_labels_.
  for (size_t i = 0; i < kEventLabelIds.size(); ++i) {
    if (kEventLabelIds[i] == id) return i;
  }
  return std::nullopt;
}

const std::string& TNovuControl::EventLabel(PropId id) const {
  // An id without a label slot answers an empty static string, so the returned reference stays
  // valid.
  static const std::string kNone;
  const std::optional<size_t> slot = EventSlot(id);
  return slot ? event_labels_.Get(*slot) : kNone;
}

void TNovuControl::SetEventLabel(PropId id, std::string_view label) {
  if (const std::optional<size_t> slot = EventSlot(id)) event_labels_.Set(*slot, label);
}

RowBuilder<TNovuControl> TNovuControl::EventLabelRow(size_t slot) {
  using R = PropertyRows<TNovuControl>;
  // One label slot's row is read and written through event_labels_ and saved as that slot of the
  // sparse strings.
  auto row = R::Answer(kEventLabelIds[slot],
                       [slot](const TNovuControl& c) { return c.event_labels_.Get(slot); });
  row.Set([slot](TNovuControl& c, const PropValue& v) { c.event_labels_.Set(slot, PropAsStr(v)); });
  row.SaveSlot([](TNovuControl& c) -> SparseStrings& { return c.event_labels_; },
               static_cast<uint32_t>(slot));
  return row;
}

const PropertyTable& TNovuControl::Table() {
  using R = PropertyRows<TNovuControl>;
  // Built once, on first use, on top of the component's table.
  static const PropertyTable table(
      &TNovuComponent::Table(),
      {
          R::Answer(PR_PARENT,
                    [](const TNovuControl& c) {
                      // Empty for a control without a holder. Setting this property moves the
                      // control through SetParentByName.
                      return c.holder_ != nullptr ? c.holder_->name() : std::string();
                    })
              .Set(&TNovuControl::SetParentByName),
          R::Field(PR_LEFT, &TNovuControl::left_).Set(&TNovuControl::SetLeft),
          R::Field(PR_TOP, &TNovuControl::top_).Set(&TNovuControl::SetTop),
          R::Field(PR_WIDTH, &TNovuControl::width_).Set(&TNovuControl::SetWidth),
          R::Field(PR_HEIGHT, &TNovuControl::height_).Set(&TNovuControl::SetHeight),
          R::Field(PR_OFFSETX, &TNovuControl::offset_x_).Set(&TNovuControl::SetOffsetX),
          R::Field(PR_OFFSETY, &TNovuControl::offset_y_).Set(&TNovuControl::SetOffsetY),
          R::Field(PR_POSZOOMED, &TNovuControl::pos_zoomed_).Set(&TNovuControl::SetPosZoomed),
          R::SavedField(&TNovuControl::motion_x_).Since(130),
          R::SavedField(&TNovuControl::motion_y_).Since(130),
          R::Field(PR_PLUSX, &TNovuControl::plus_x_).Set(&TNovuControl::SetPlusX).Since(130),
          R::Field(PR_PLUSY, &TNovuControl::plus_y_).Set(&TNovuControl::SetPlusY).Since(130),
          R::Field(PR_CLIPLEFT, &TNovuControl::clip_left_)
              .Set([](TNovuControl& c, const PropValue& v) {
                // Each clip row goes through SetClip with the other three values unchanged, so
                // both the old and the new clip areas are invalidated.
                c.SetClip(PropAsInt(v), c.clip_top_, c.clip_width_, c.clip_height_);
              })
              .Since(104),
          R::Field(PR_CLIPTOP, &TNovuControl::clip_top_)
              .Set([](TNovuControl& c, const PropValue& v) {
                c.SetClip(c.clip_left_, PropAsInt(v), c.clip_width_, c.clip_height_);
              })
              .Since(104),
          R::Field(PR_CLIPWIDTH, &TNovuControl::clip_width_)
              .Set([](TNovuControl& c, const PropValue& v) {
                c.SetClip(c.clip_left_, c.clip_top_, PropAsInt(v), c.clip_height_);
              })
              .Since(104),
          R::Field(PR_CLIPHEIGHT, &TNovuControl::clip_height_)
              .Set([](TNovuControl& c, const PropValue& v) {
                c.SetClip(c.clip_left_, c.clip_top_, c.clip_width_, PropAsInt(v));
              })
              .Since(104),
          R::Field(PR_ANIPAUSED, &TNovuControl::animation_paused_)
              .Get([](const TNovuControl& c) -> PropValue {
                // Internal helpers follow the control they belong to.
                if (IsInternalName(c.name()) && c.holder_ != nullptr) {
                  return c.holder_->GetProperty(PR_ANIPAUSED);
                }
                return c.animation_paused_;
              })
              .Since(104),
          R::Field(PR_VISIBLE, &TNovuControl::visible_)
              .Get([](const TNovuControl& c) { return c.IsVisible(); })
              .Set(&TNovuControl::SetVisible),
          R::Field(PR_COLOR, &TNovuControl::color_).Set(&TNovuControl::SetColor),
          R::SavedAt([](TNovuControl& c) -> int32_t& { return c.picture_rect_.left; }),
          R::SavedAt([](TNovuControl& c) -> int32_t& { return c.picture_rect_.top; }),
          R::SavedAt([](TNovuControl& c) -> int32_t& { return c.picture_rect_.right; }),
          R::SavedAt([](TNovuControl& c) -> int32_t& { return c.picture_rect_.bottom; }),
          // The mode is kept as the byte it is saved as.
          R::Field(PR_IGNOREMOUSE, &TNovuControl::mouse_mode_).Set(&TNovuControl::SetMouseMode),
          R::Field(PR_CURSOR, &TNovuControl::cursor_),
          EventLabelRow(0),             // mouse move
          EventLabelRow(1).Since(102),  // mouse in
          EventLabelRow(2),
          EventLabelRow(3),
          EventLabelRow(4),
          EventLabelRow(5),
          EventLabelRow(6),
          EventLabelRow(7),
          EventLabelRow(8),
          R::Field(PR_HANDLEKEY, &TNovuControl::handle_key_)
              .Get([](const TNovuControl& c) { return int32_t{c.handle_key_ ? 1 : 0}; })
              .Set([](TNovuControl& c, const PropValue& v) { c.SetHandleKey(PropAsInt(v) != 0); })
              .Since(118),
          EventLabelRow(9).Since(118),  // the keyboard and focus labels
          EventLabelRow(10).Since(118),
          EventLabelRow(11).Since(118),
          EventLabelRow(12).Since(118),
          EventLabelRow(13).Since(118),
          R::Answer(PR_PLAYING, [](const TNovuControl& c) { return c.motion_ != nullptr; }),
          R::Saved([](TNovuControl& c, Serializer& s) { c.SyncChildren(s); }),
      });
  return table;
}

void TNovuControl::SyncChildren(Serializer& s) {
  // One row serves both directions; the serializer chooses between loading and saving.
  if (s.loading()) {
    LoadChildren(s.reader(), ObjectLoadContext{s.version()});
  } else {
    SaveChildren(s.writer());
  }
}

void TNovuControl::SaveChildren(BinaryWriter& out) const {
  std::vector<const TNovuObject*> saved;
  for (const auto& child : children_) {
    const bool pending = owner() != nullptr && owner()->IsPendingDeletion(*child);
    // Children about to be deleted, children of type LT_NONE and children with internal names are
    // left out of the save.
    if (!pending && child->GetType() != LT_NONE && !IsInternalName(child->name())) {
      saved.push_back(child.get());
    }
  }
  // The count comes first, then each child's type byte before its record, the form LoadChildren
  // reads.
  out.I32(static_cast<int32_t>(saved.size()));
  for (const TNovuObject* child : saved) {
    out.U8(child->GetType());
    child->SaveToStream(out);
  }
}

void TNovuControl::LoadChildren(BinaryReader& in, const ObjectLoadContext& context) {
  const size_t count = in.Count(kMinChildRecordSize, kMaxSavedChildren);
  if (count == 0) return;
  // The children land one level below this control, wherever it sits.
  if (owner() == nullptr || Depth() + 1 > kMaxNesting) ThrowBadSavedObject();
  owner()->ExpectObjects(count);
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<TNovuObject> child = owner()->CreateForRecord(in.U8());
    if (child == nullptr) ThrowBadSavedObject();
    TNovuObject& loaded = *child;
    // The holder is set before the record is read, so the child knows where it sits while loading.
    // It is already in children_, so a throw leaves it owned here.
    loaded.holder_ = this;
    children_.push_back(std::move(child));
    loaded.LoadFromStream(in, context);
  }
  // Loading appends without sorting, and one sort at the end restores the drawing order.
  SortLoadedChildren(children_);
}

}  // namespace novu
