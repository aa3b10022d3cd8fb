/*
 * Turns the text into rows of cell indices, one per character, from each character's position in
 * the map text. It sizes the control from the longest row and the line count, and draws each cell
 * as a rectangle cut from the current frame of the picture list. Changing the text or map rebuilds
 * the rows; changing cell size or line space only resizes; loading rebuilds the rows from the
 * restored fields. Update advances the frame by the process state's frame delta unless
 * PR_ANIPAUSED is set.
 */
#include "controls/novu_cg_label.h"

#include <algorithm>

#include "core/cp932.h"
#include "core/process_state.h"
#include "render/custom_dibx.h"

namespace novu {
namespace {

// Clamps to the 32-bit range, e.g. 3000000000 becomes INT32_MAX, so large cell products do not
// wrap.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The characters of a text, each one or two bytes.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    // A lead byte in the last position has no partner and counts as a one-byte character.
    const size_t n =
        cp932::IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Alpha codes 1 to 511 draw; 0 and anything from 512 up draw nothing.
bool AlphaDraws(int32_t alpha) {
  return alpha >= 1 && alpha < 512;
}

}  // namespace

TNovuCGLabel::TNovuCGLabel(ObjectList* owner, ImageEnvironment env)
    : TNovuControl(owner), env_(env), images_(env.cache) {}

TNovuCGLabel::~TNovuCGLabel() = default;

// --- properties ---

void TNovuCGLabel::SetSource(std::string_view name) {
  if (name == source_) return;
  Invalidate();
  source_ = name;
  // The frame stays unselected unless the new source loads at least one picture, so an empty name
  // or a source with no pictures leaves nothing to draw.
  frame_selected_ = false;
  images_.Clear();
  if (!source_.empty()) images_.Load(this, source_, false);
  if (images_.Count() > 0) {
    images_.SetIndex(0);
    frame_selected_ = true;
  }
}

void TNovuCGLabel::SetText(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  RebuildCells();
}

void TNovuCGLabel::SetMapText(std::string_view map) {
  if (map == map_text_) return;
  map_text_ = map;
  RebuildCells();
  Invalidate();
}

void TNovuCGLabel::SetCellWidth(int32_t width) {
  width = std::max(width, 1);
  if (width == cell_width_) return;
  cell_width_ = width;
  RecomputeSize();
}

void TNovuCGLabel::SetCellHeight(int32_t height) {
  height = std::max(height, 1);
  if (height == cell_height_) return;
  cell_height_ = height;
  RecomputeSize();
}

void TNovuCGLabel::SetLineSpace(int32_t spacing) {
  if (spacing == line_space_) return;
  line_space_ = spacing;
  RecomputeSize();
}

void TNovuCGLabel::SetAlpha(int32_t alpha) {
  if (alpha == alpha_) return;
  alpha_ = alpha;
  Invalidate();
}

// --- cells and size ---

void TNovuCGLabel::RebuildCells() {
  const std::vector<std::string_view> map = Characters(map_text_);
  std::vector<std::string> lines = cp932::SplitAtLineEnds(text_);
  // An empty last piece from the split is dropped, so a text ending in a line break adds no empty
  // row.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  cell_lines_.clear();
  for (const std::string& line : lines) {
    std::vector<int32_t> cells;
    for (std::string_view character : Characters(line)) {
      const auto found = std::find(map.begin(), map.end(), character);
      // std::find takes the first match, so a character listed twice in the map always uses its
      // first cell.
      cells.push_back(found == map.end() ? -1 : static_cast<int32_t>(found - map.begin()));
    }
    cell_lines_.push_back(std::move(cells));
  }
  RecomputeSize();
}

void TNovuCGLabel::RecomputeSize() {
  size_t longest = 0;
  for (const auto& line : cell_lines_) longest = std::max(longest, line.size());
  const auto lines = static_cast<int64_t>(cell_lines_.size());
  int64_t h = lines * cell_height_;
  // E.g. 3 lines of height 16 with space 4 give 48 + 8 = 56. A negative space can push this below
  // 0, which is clamped; the width is the longest row times the cell width.
  if (lines > 1) h += (lines - 1) * line_space_;
  SetWidth(Saturate(static_cast<int64_t>(longest) * cell_width_));
  SetHeight(Saturate(std::max<int64_t>(h, 0)));
  Invalidate();
}

// --- frames ---

const TNovuImageData* TNovuCGLabel::CurrentFrame() const {
  return frame_selected_ ? images_.Item(images_.index()) : nullptr;
}

void TNovuCGLabel::ReleaseSurfaces() {
  TNovuControl::ReleaseSurfaces();
  images_.ReleaseSurfaces();
}

void TNovuCGLabel::RestoreSurfaces() {
  TNovuControl::RestoreSurfaces();
  images_.RestoreSurfaces();
}

int32_t TNovuCGLabel::Update() {
  if (const int32_t result = TNovuControl::Update(); result != 0) return result;
  if (PropAsBool(GetProperty(PR_ANIPAUSED))) return 0;
  // Without a process state no time passes and the frame never advances.
  const int32_t elapsed = env_.state != nullptr ? env_.state->frame_delta : 0;
  if (frame_selected_ && images_.Advance(elapsed)) Invalidate();
  return 0;
}

// --- drawing ---

void TNovuCGLabel::DrawCell(render::TCustomDIBX& surface, const TNovuImageData& frame, int32_t x,
                            int32_t y, const Rect& src) const {
  surface.DrawWithAlphaCode(x, y, alpha_, frame.Mask(), {.use_key = true}, src, frame.Picture());
}

void TNovuCGLabel::DrawSelf(render::TCustomDIBX& surface) {
  if (width() == 0 || height() == 0 || !AlphaDraws(alpha_)) return;
  const TNovuImageData* frame = CurrentFrame();
  if (frame == nullptr) return;
  const render::TCustomDIBX& picture = frame->Picture();
  // E.g. a 100-pixel-wide picture with 12-pixel cells has 8 columns; the 4 leftover pixels are
  // never used.
  const int32_t columns = picture.Width() / cell_width_;
  if (columns < 1) return;
  // A picture 50 high with 16-pixel cells holds 3 rows, so 24 cells with 8 columns; indices from
  // 24 up are skipped.
  const int64_t cell_count = int64_t{picture.Height() / cell_height_} * columns;
  int64_t y = ScreenY();
  for (const auto& line : cell_lines_) {
    const int64_t spare = int64_t{width()} - static_cast<int64_t>(line.size()) * cell_width_;
    // 0 aligns left, 1 centres and any other value aligns right. With width 60 and a row of 3
    // cells of 12, 24 pixels are spare, so centring starts 12 in.
    int64_t x = int64_t{ScreenX()} + (alignment_ == 0 ? 0 : alignment_ == 1 ? spare / 2 : spare);
    for (int32_t k : line) {
      if (k >= 0 && k < cell_count) {
        // Cell k sits at column k % columns and row k / columns: with 12 x 16 cells, k = 10 with 8
        // columns is cut from (24, 16).
        const Rect src = MakeRect(k % columns * cell_width_, k / columns * cell_height_,
                                  cell_width_, cell_height_);
        DrawCell(surface, *frame, Saturate(x), Saturate(y), src);
      }
      // x advances for skipped characters too, so a character missing from the map leaves a gap.
      x += cell_width_;
    }
    y += int64_t{cell_height_} + line_space_;
  }
}

// --- saving ---

void TNovuCGLabel::AfterLoad() {
  // Rebuilds the rows and the size from the loaded text, map and cell sizes.
  RebuildCells();
}

const PropertyTable& TNovuCGLabel::Table() {
  using R = PropertyRows<TNovuCGLabel>;
  static const PropertyTable table(
      &TNovuControl::Table(),
      {
          R::Field(PR_SOURCE, &TNovuCGLabel::source_)
              .Set(&TNovuCGLabel::SetSource)
              .Save([](TNovuCGLabel& c, Serializer& s) {
                std::string name = c.source_;
                s.String(name);
                if (s.loading()) {
                  // Clearing source_ first keeps SetSource's equality check from skipping the load
                  // of the saved name.
                  c.source_.clear();
                  c.SetSource(name);
                }
              }),
          R::Field(PR_TEXT, &TNovuCGLabel::text_).Set(&TNovuCGLabel::SetText),
          R::Field(PR_MAPTEXT, &TNovuCGLabel::map_text_).Set(&TNovuCGLabel::SetMapText),
          // A saved cell size of 0 or less is taken as the setter takes it: 1.
          R::Field(PR_GLYPHWIDTH, &TNovuCGLabel::cell_width_)
              .Set(&TNovuCGLabel::SetCellWidth)
              .Save([](TNovuCGLabel& c, Serializer& s) {
                s.I32(c.cell_width_);
                // The clamp follows the read, so a stored 0 or less loads as 1.
                c.cell_width_ = std::max(c.cell_width_, 1);
              }),
          R::Field(PR_GLYPHHEIGHT, &TNovuCGLabel::cell_height_)
              .Set(&TNovuCGLabel::SetCellHeight)
              .Save([](TNovuCGLabel& c, Serializer& s) {
                s.I32(c.cell_height_);
                c.cell_height_ = std::max(c.cell_height_, 1);
              }),
          R::Field(PR_LINESPACE, &TNovuCGLabel::line_space_).Set(&TNovuCGLabel::SetLineSpace),
          R::Field(PR_PAUSED, &TNovuCGLabel::paused_),
          R::Field(PR_HALIGN, &TNovuCGLabel::alignment_)
              .Set([](TNovuCGLabel& c, const PropValue& v) {
                // The value is cut to 8 bits, so 257 becomes 1 and centres.
                c.alignment_ = static_cast<uint8_t>(PropAsInt(v));
                c.Invalidate();
              }),
          R::Field(PR_ALPHA, &TNovuCGLabel::alpha_).Set(&TNovuCGLabel::SetAlpha),
          R::Field(PR_ONIDLE, &TNovuCGLabel::on_idle_).Since(125),
          R::Answer(PR_ORIGWIDTH,
                    [](const TNovuCGLabel& c) {
                      const TNovuImageData* frame = c.CurrentFrame();
                      return frame != nullptr ? frame->Picture().Width() : 0;
                    }),
          R::Answer(PR_ORIGHEIGHT,
                    [](const TNovuCGLabel& c) {
                      const TNovuImageData* frame = c.CurrentFrame();
                      return frame != nullptr ? frame->Picture().Height() : 0;
                    }),
          R::Answer(PR_PLAYING,
                    [](const TNovuCGLabel& c) {
                      return !c.paused_ && !PropAsBool(c.GetProperty(PR_ANIPAUSED));
                    }),
      });
  return table;
}

}  // namespace novu
