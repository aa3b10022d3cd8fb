/*
 * Renders each character of a laid-out page once into a colour surface and an 8-bit coverage
 * surface, then composites the page every frame from those surfaces with each glyph's own alpha.
 * Redraw sizes and clears both surfaces, then hands each character to RenderCharacter, which
 * builds a CharacterPaint (with any ruby above it) for the GlyphPainter and records the touched
 * rectangles in changed_. Draw reads colour_ and coverage_ without changing them: it merges
 * neighbouring glyphs drawn alike into a GlyphSpan and issues one masked draw per span through
 * Flush. Inline pictures are not rasterised here but passed to the draw_picture callback. Draw
 * shows nothing until a Redraw has sized colour_.
 */
#include "text/page_surfaces.h"

#include <algorithm>

#include "core/cp932.h"

namespace novu::text {
namespace {

// Only kChar and kVarChar glyphs count as characters; null and every other kind give null, so
// callers can treat images and row edges alike.
const TWdChar* AsChar(const TWdGlyph* g) {
  if (!g) return nullptr;
  const GlyphKind k = g->kind();
  return k == GlyphKind::kChar || k == GlyphKind::kVarChar ? static_cast<const TWdChar*>(g)
                                                           : nullptr;
}

// A style value of -1 means unset, so the document setting applies.
int32_t OrDefault(int32_t own, int32_t fallback) {
  return own == -1 ? fallback : own;
}

// Two neighbouring characters whose borders and shadows join.
bool JoinsWith(const TKxWord& word, const TWdChar& a, const TWdChar* b) {
  // A missing neighbour (row edge or non-character) never joins. Resolved values are compared, so
  // a character with an explicit colour equal to the document default joins one that uses the
  // default.
  if (!b) return false;
  const DecorateAttributes& x = a.style();
  const DecorateAttributes& y = b->style();
  return BorderWidthOf(word, x) == BorderWidthOf(word, y) &&
         ShadowOffsetOf(word, x) == ShadowOffsetOf(word, y) &&
         OrDefault(x.border_colour, word.settings.border_colour) ==
             OrDefault(y.border_colour, word.settings.border_colour) &&
         OrDefault(x.shadow_colour, word.settings.shadow_colour) ==
             OrDefault(y.shadow_colour, word.settings.shadow_colour);
}

CharacterPaint BasePaint(const TKxWord& word, const TWdChar& ch) {
  const DecorateAttributes& style = ch.style();
  CharacterPaint p;
  p.code = ch.code();
  // Font falls back from the character's style to the document setting to kDefaultTextFont, which
  // keeps font_name non-empty.
  p.font_name = !style.font_name.empty()           ? style.font_name
                : !word.settings.font_name.empty() ? word.settings.font_name
                                                   : std::string(kDefaultTextFont);
  // Link text is underlined whatever its own style flags say.
  p.flags = style.flags | (ch.link.empty() ? 0 : FS_UNDERLINE);
  p.size = CharacterSize(word, style);
  p.level = word.settings.anti_alias;
  p.text_colour = TextColourOf(word, ch);
  p.border_colour = OrDefault(style.border_colour, word.settings.border_colour);
  p.shadow_colour = OrDefault(style.shadow_colour, word.settings.shadow_colour);
  p.border_width = BorderWidthOf(word, style);
  p.shadow_offset = ShadowOffsetOf(word, style);
  return p;
}

}  // namespace

int32_t TextColourOf(const TKxWord& word, const TWdChar& ch) {
  // Hovering overrides even an explicit character colour; the link colour only replaces the
  // default, not an own colour.
  if (ch.hovered) return word.settings.hover_colour;
  const int32_t own = ch.style().colour;
  if (own != -1) return own;
  return ch.link.empty() ? word.settings.colour : word.settings.link_colour;
}

// 255 passes the glyph alpha through unchanged, since dividing by 256 would turn 255 into 254.
// Below 256 the two scale, e.g. glyph 200 at 128 gives 200*128/256 = 100. From 256 up the result
// stays in the additive range: glyph 128 at 300 gives 128*44/256 + 256 = 278.
int PictureAlphaCode(int glyph_alpha, int document_alpha) {
  if (document_alpha == 255) return glyph_alpha;
  if (document_alpha < 256) return glyph_alpha * document_alpha / 256;
  return glyph_alpha * (document_alpha - 256) / 256 + 256;
}

void TextPageSurfaces::Redraw(const TKxWord& word, const TWdPage& page, GlyphPainter& painter,
                              bool reset_alpha, int depth) {
  const int visible = word.settings.visible_height;
  const int width = std::clamp(page.width, 1, kMaxWidth);
  // The visible height wins when positive, else the page height; both dimensions are clamped to
  // 1..4096, so a 5000-pixel page gets a 4096-pixel surface and Draw crops cells that fall beyond
  // it.
  const int height = std::clamp(visible > 0 ? visible : page.height, 1, kMaxHeight);
  colour_.SetSize(width, height, depth);
  coverage_.SetSize(width, height, 8);
  // Both surfaces are cleared because the painter only touches each character's rectangles;
  // leftovers from a previous page would show otherwise.
  colour_.Clear(0);
  coverage_.Clear(0);
  changed_.clear();
  for (const auto& row : page.rows) {
    for (size_t i = 0; i < row->glyphs.size(); ++i) {
      TWdGlyph* g = row->glyphs[i];
      // Visible glyphs are treated as TWdReal; alpha 0 makes Draw skip them until something raises
      // their alpha again.
      if (reset_alpha && g->IsVisible()) static_cast<TWdReal*>(g)->SetAlpha(0);
      // Images are left for Draw's picture callback; only characters are rasterised here.
      if (AsChar(g)) RenderCharacter(word, *row, i, painter);
    }
  }
}

void TextPageSurfaces::Release() {
  colour_.SetSize(0, 0, colour_.BitCount() > 0 ? colour_.BitCount() : 32);
  coverage_.SetSize(0, 0, 8);
  changed_.clear();
}

void TextPageSurfaces::RenderCharacter(const TKxWord& word, const TWdRow& row, size_t index,
                                       GlyphPainter& painter) {
  // Redraw calls this only for indices where AsChar succeeded, so the dereference has a character.
  const TWdChar& ch = *AsChar(row.glyphs[index]);
  const TWdChar* previous = index > 0 ? AsChar(row.glyphs[index - 1]) : nullptr;
  const TWdChar* next = index + 1 < row.glyphs.size() ? AsChar(row.glyphs[index + 1]) : nullptr;
  CharacterPaint paint = BasePaint(word, ch);
  // Cell position in surface coordinates: the row origin plus the glyph's offset within the row.
  const int left = row.x + ch.x;
  int top = row.y + ch.y;
  int height = ch.height;

  const std::string& ruby = ch.style().ruby;
  if (!ruby.empty()) {
    const int band = RubyBandHeight(paint.size);
    // Only the first character of a run sharing the same ruby string paints the ruby; the later
    // ones just give up the band at their top.
    const bool starts_run = !previous || previous->style().ruby != ruby;
    if (starts_run) {
      int run_width = 0;
      // The run width sums consecutive characters with the same ruby, stopping at the first
      // non-character or different ruby, so RubyPositions can spread the ruby over the whole run.
      for (size_t k = index; k < row.glyphs.size(); ++k) {
        const TWdChar* c = AsChar(row.glyphs[k]);
        if (!c || c->style().ruby != ruby) break;
        run_width += c->width;
      }
      const std::vector<int> xs = RubyPositions(ruby, run_width, band);
      size_t at = 0;
      for (size_t n = 0; n < xs.size(); ++n) {
        CharacterPaint r = paint;
        // Each ruby character is read as CP932: a lead byte with a following byte forms a two-byte
        // code (lead << 8 | trail) and advances two bytes; any other byte, or a lead byte at the
        // end, is a one-byte code.
        const auto lead = static_cast<uint8_t>(ruby[at]);
        const bool wide = cp932::IsLeadByte(lead) && at + 1 < ruby.size();
        r.code =
            wide ? static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(ruby[at + 1])) : lead;
        at += wide ? 2 : 1;
        // Ruby is drawn at band size, keeps only bold and italic (so no link underline), and caps
        // border and shadow at 1 pixel.
        r.size = band;
        r.flags = paint.flags & (FS_BOLD | FS_ITALIC);
        r.border_width = std::min(1, paint.border_width);
        r.shadow_offset = std::min(1, paint.shadow_offset);
        // Single-byte ruby gets a half-width cell of at least 1 pixel; two-byte ruby a square
        // cell.
        r.cell = MakeRect(left + xs[n], top, wide ? band : std::max(1, band / 2), band);
        r.previous_differs = true;
        r.next_differs = true;
        changed_.push_back(painter.Paint(r, colour_, coverage_));
      }
    }
    // The base character is drawn below the band, in a cell shortened by the band height.
    top += band;
    height -= band;
  }
  paint.cell = MakeRect(left, top, ch.width, height);
  // Tells the painter whether the border and shadow run on into the neighbour or close at this
  // side.
  paint.previous_differs = !JoinsWith(word, ch, previous);
  paint.next_differs = !JoinsWith(word, ch, next);
  changed_.push_back(painter.Paint(paint, colour_, coverage_));
}

// Neighbouring glyphs drawn the same way are composed in one call: a row of text at one alpha
// costs one masked blend, not one per character.
bool TextPageSurfaces::GlyphSpan::Extend(const GlyphSpan& next) {
  // A span only grows to the right: same alpha, mode and colour, the same rows on the surfaces,
  // and a source and target position that both continue exactly at the span's right edge. E.g.
  // source [0,10) at x 100 takes a next source starting at 10 drawn at x 110, becoming [0,
  // next.right). An empty span never extends, so the first glyph is taken by assignment.
  if (source.IsEmpty() || next.alpha != alpha || next.from_colour != from_colour ||
      next.raw != raw || next.source.top != source.top || next.source.bottom != source.bottom ||
      next.source.left != source.right || next.x != x + source.Width() || next.y != y) {
    return false;
  }
  source.right = next.source.right;
  return true;
}

// Three ways to compose: plain text paints its colour through the coverage mask, bordered or
// shadowed text is blended from the colour surface below full alpha, or copied through the mask at
// 255. The span is reset afterwards, so a second Flush does nothing.
void TextPageSurfaces::Flush(GlyphSpan& span, render::TCustomDIBX& target) const {
  if (span.source.IsEmpty()) return;
  if (!span.from_colour) {
    target.DrawMaskColor(span.x, span.y, span.alpha, span.raw, {}, span.source, coverage_);
  } else if (span.alpha < 255) {
    target.DrawAlphaMasked(span.x, span.y, span.alpha, coverage_, {}, span.source, colour_);
  } else {
    target.DrawMasked(span.x, span.y, coverage_, {}, span.source, colour_);
  }
  span = GlyphSpan();
}

void TextPageSurfaces::Draw(const TKxWord& word, const TWdPage& page, render::TCustomDIBX& target,
                            int origin_x, int origin_y, const Rect& clip,
                            const PictureDraw& draw_picture) const {
  if (colour_.IsEmpty()) return;
  const int visible = word.settings.visible_height;
  // Uses the visible height when positive, else the page height with a negative one taken as 0.
  const Rect area =
      MakeRect(origin_x, origin_y, page.width, visible > 0 ? visible : std::max(page.height, 0));
  const Rect limit = Intersect(area, clip);
  if (limit.IsEmpty()) return;
  const Rect saved_clip = target.ClipRect();
  const bool had_clip = target.HasClip();
  // Nests inside any clip the target already has; the original clip is put back at the end.
  target.SetClipRect(had_clip ? Intersect(limit, saved_clip) : limit);

  // Scrolling moves every row up by page.scroll on the target.
  const int top = origin_y - page.scroll;
  const Rect surface{0, 0, colour_.Width(), colour_.Height()};
  GlyphSpan span;
  for (const auto& row : page.rows) {
    // Rows lying wholly above or below the drawable area are skipped before any glyph work.
    if (top + row->y >= limit.bottom || top + row->y + row->height <= limit.top) continue;
    for (const TWdGlyph* g : row->glyphs) {
      if (!g->IsVisible()) continue;
      const int alpha = static_cast<const TWdReal*>(g)->alpha();
      // Glyphs at alpha 0, as left by Redraw with reset_alpha, are not drawn.
      if (alpha <= 0) continue;
      const int x = origin_x + row->x + g->x;
      const int y = top + row->y + g->y;
      if (g->kind() == GlyphKind::kImg) {
        // The pending span is flushed before the picture so that earlier text stays beneath it.
        Flush(span, target);
        const int code = PictureAlphaCode(alpha, word.settings.alpha);
        if (draw_picture && code > 0) {
          draw_picture(static_cast<const TWdImg&>(*g), target, x, y, code);
        }
        continue;
      }
      const auto& ch = static_cast<const TWdChar&>(*g);
      // Only the part of the cell that lies on the (possibly capped) page surfaces.
      const Rect cell = MakeRect(row->x + g->x, row->y + g->y, g->width, g->height);
      // Cells reaching past the capped surfaces are cut to the part that was rendered.
      const Rect source = Intersect(cell, surface);
      if (source.IsEmpty()) continue;
      GlyphSpan next;
      // When the cell was cut on the left or top, the target position moves by the same amount so
      // the pixels stay aligned.
      next.x = x + source.left - cell.left;
      next.y = y + source.top - cell.top;
      next.source = source;
      next.alpha = alpha;
      // Plain glyphs are filled with TextColourOf at draw time, so a colour change such as
      // hovering shows without a Redraw; bordered or shadowed glyphs need the colours baked into
      // the colour surface.
      next.from_colour =
          BorderWidthOf(word, ch.style()) > 0 || ShadowOffsetOf(word, ch.style()) > 0;
      if (!next.from_colour) {
        next.raw = static_cast<uint32_t>(target.ColorToPixel(TextColourOf(word, ch)));
      }
      if (!span.Extend(next)) {
        Flush(span, target);
        span = next;
      }
    }
    // Flushing after each row keeps spans from crossing rows.
    Flush(span, target);
  }
  target.RestoreClip(saved_clip, had_clip);
}

}  // namespace novu::text
