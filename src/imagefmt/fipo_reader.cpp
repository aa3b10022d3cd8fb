// Reading layered image files into TFipoFrameList: frames, layers, the raw layouts, and the
// composition of each frame's visible layers into its picture.
#include <limits>
#include <string>

#include "imagefmt/fipo_frame_list.h"
#include "imagefmt/jpeg_codec.h"
#include "imagefmt/raw_layout.h"
#include "platform/error.h"
#include "render/pixel_format.h"

namespace novu::imagefmt {
namespace {

using render::TDIBSurface;

// Smallest possible records, for checking counts against the bytes left.
constexpr size_t kMinFrameBytes = 4 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4;
// Kept as a sum of field sizes so each record's floor can be compared against the bytes left. This
// lets a huge stored count be rejected before any vector is reserved for it.
constexpr size_t kMinLayerBytes = 8 + 1 + 4 + 4 + 4 + 4;
// Four I32 fields per rectangle, as ReadRects reads them: 4 × 4 = 16.
constexpr size_t kRectBytes = 16;

// The bytes of a picture of positive size; a size no 64-bit count holds gives the largest one.
int64_t PictureBytes(int32_t width, int32_t height, int depth) {
  const int storage = render::PixelFormat::ForDepth(depth).storage_bits;
  // Rows are padded to a multiple of 4 bytes. For example, width 3 with 24 storage bits gives 72
  // bits; (72 + 31) / 32 = 3 words, which is 12 bytes per row.
  const int64_t stride = ((int64_t{width} * storage + 31) / 32) * 4;
  // The multiplication would overflow for a huge height, so the result saturates instead. Reserve
  // then sees a value larger than any limit and throws, rather than seeing a wrapped small one.
  if (height > 0 && stride > std::numeric_limits<int64_t>::max() / height) {
    return std::numeric_limits<int64_t>::max();
  }
  return stride * height;
}

}  // namespace

class FipoReader {
 public:
  FipoReader(TFipoFrameList& list, std::span<const uint8_t> data, bool keep_layers)
      : list_(list), in_(data), keep_layers_(keep_layers) {}

  void Read(bool first_frame_only) {
    header_ = ReadFipoHeader(in_);
    list_.version_ = header_.version;
    list_.background_ = header_.background;
    list_.base_layer_opaque_ = header_.base_layer_opaque;
    size_t count = in_.CheckCount(header_.frame_count, kMinFrameBytes);
    // With first_frame_only a five-frame file yields only frame 0. frame_count_ then becomes 1, so
    // that frame never keeps its layers for block references by later frames.
    if (first_frame_only && count > 1) count = 1;
    list_.frames_.reserve(count);
    frame_count_ = count;
    for (size_t f = 0; f < count; ++f) list_.frames_.push_back(ReadFrame(f));
  }

 private:
  // The block layout exists only from the header-record version on, and only when the header asks
  // for it. It is never used with JPEG, which ReadPixels decodes whole.
  bool Blocks() const {
    return header_.version >= kVersionHeaderRecord && header_.HasBlocks() &&
           header_.compression != Compression::kJpeg;
  }
  bool Scrambled() const {
    return header_.version >= kVersionHeaderRecord && header_.scrambled &&
           header_.compression != Compression::kJpeg;
  }

  // Keeps a running total over every frame picture, layer and mask, and throws before the surface
  // is sized. One picture over max_picture_bytes fails, and so does the total once it passes
  // max_total_bytes. A frame's own picture is counted even if a layer later hands its pixels over.
  void Reserve(int32_t width, int32_t height, int depth) {
    const int64_t bytes = PictureBytes(width, height, depth);
    if (bytes > list_.limits_.max_picture_bytes ||
        total_bytes_ + bytes > list_.limits_.max_total_bytes) {
      throw NovuError::FromUtf8("Layered image: pictures too large (" + std::to_string(width) +
                                " x " + std::to_string(height) + " x " + std::to_string(depth) +
                                ")");
    }
    total_bytes_ += bytes;
  }

  // Size, depth and palette of the frame being read; `swatch` is a 1 × 1 picture of its format.
  struct FrameShape {
    int32_t width = 0;
    int32_t height = 0;
    TDIBSurface swatch;
  };

  // The frame's picture comes into being only when a layer is drawn onto it (or none is
  // drawn): a first layer that covers it hands its own pixels over instead.
  void EnsurePicture(TDIBSurface& picture, const FrameShape& shape) {
    // Once the picture has a size, later calls do nothing. The call after the layer loop in
    // ReadFrame therefore only builds a background picture when no layer produced one.
    if (!picture.IsEmpty()) return;
    picture.SetSize(shape.width, shape.height, shape.swatch.BitCount());
    picture.Palette() = shape.swatch.Palette();
    // The low three bytes of the background go to NearestPixel in order, which gives the raw value
    // of the nearest colour for this format and palette.
    const auto bg = static_cast<uint32_t>(list_.background_);
    const uint32_t raw = picture.NearestPixel(
        static_cast<uint8_t>(bg), static_cast<uint8_t>(bg >> 8), static_cast<uint8_t>(bg >> 16));
    if (raw != 0) picture.FillRect(picture.Bounds(), raw);  // new pictures are all zero
  }

  TFipoFrame ReadFrame(size_t frame_index) {
    TFipoFrame frame;
    frame.name = in_.String();
    frame.key_value = in_.I32();
    frame.duration = in_.I32();
    in_.Skip(1 + 4);
    const int32_t layer_count = in_.I32();
    FrameShape shape;
    shape.width = in_.I32();
    shape.height = in_.I32();
    const int32_t depth = in_.I32();
    // Size and depth are rejected before Reserve or any surface is sized. Depth 0 is refused even
    // if IsSupportedDepth would accept it.
    if (shape.width <= 0 || shape.height <= 0) {
      throw NovuError::FromUtf8("Layered image: bad picture size " + std::to_string(shape.width) +
                                " x " + std::to_string(shape.height));
    }
    if (!render::PixelFormat::IsSupportedDepth(depth) || depth == 0) {
      throw NovuError::FromUtf8("Layered image: bad bit count " + std::to_string(depth));
    }
    const size_t layers = in_.CheckCount(layer_count, kMinLayerBytes);
    Reserve(shape.width, shape.height, depth);
    shape.swatch.SetSize(1, 1, depth);
    // Only depths up to 8 have a palette: 1 << depth entries, so 8 bits reads 256 values, each
    // with its top byte cleared.
    if (depth <= 8) ReadPalette(shape.swatch);
    // A negative key_value means the frame has no key colour, recorded as -1.
    frame.key_colour = frame.key_value >= 0
                           ? PixelColour(shape.swatch, static_cast<uint32_t>(frame.key_value))
                           : -1;
    // Pixels of layers are needed after composition only when the caller keeps the layers or
    // a later frame may copy blocks from them; otherwise a layer that covers the picture hands
    // its pixels over instead of being copied.
    const bool layers_needed = keep_layers_ || (Blocks() && frame_index + 1 < frame_count_);
    bool seen_visible = false;
    frame.layers.reserve(layers);
    for (size_t i = 0; i < layers; ++i) {
      frame.layers.push_back(ReadLayer(shape));
      TFipoLayer& layer = frame.layers.back();
      if (!layer.visible) continue;
      // is_layer0 refers to the first stored layer even when it is hidden. first_visible refers to
      // the first layer actually drawn.
      Compose(frame.picture, shape, layer, i == 0, !seen_visible, layers_needed);
      seen_visible = true;
    }
    EnsurePicture(frame.picture, shape);
    // Region lists exist only from kVersionRegions on; older files leave both empty.
    if (header_.version >= kVersionRegions) {
      frame.draw_regions = ReadRects();
      frame.second_regions = ReadRects();
    }
    return frame;
  }

  void ReadPalette(TDIBSurface& picture) {
    const size_t entries = size_t{1} << picture.BitCount();
    for (size_t i = 0; i < entries; ++i) picture.Palette()[i] = in_.U32() & 0x00FFFFFFu;
  }

  std::vector<Rect> ReadRects() {
    const size_t n = in_.Count(kRectBytes);
    std::vector<Rect> rects(n);
    for (Rect& r : rects) {
      r.left = in_.I32();
      r.top = in_.I32();
      r.right = in_.I32();
      r.bottom = in_.I32();
    }
    return rects;
  }

  std::span<const uint8_t> ReadData() {
    const int32_t size = in_.I32();
    // Checked before the cast, since a negative size would otherwise become a huge size_t request.
    if (size < 0) throw NovuError::FromUtf8("Layered image: negative data size");
    return in_.Bytes(static_cast<size_t>(size));
  }

  TFipoLayer ReadLayer(const FrameShape& shape) {
    TFipoLayer layer;
    in_.Skip(8);
    layer.visible = in_.U8() != 0;
    layer.key_value = in_.I32();
    layer.opacity = in_.I32();
    const bool has_enable_byte = header_.version >= kVersionMaskEnabled;
    // The mask switch byte is present only from kVersionMaskEnabled on. Older layers keep the
    // default until a stored mask is found.
    if (has_enable_byte) layer.mask_enabled = in_.U8() != 0;
    layer.name = in_.String();
    const auto pixel_data = ReadData();
    const auto mask_data =
        header_.version >= kVersionMaskData ? ReadData() : std::span<const uint8_t>{};

    const int32_t width = shape.width;
    const int32_t height = shape.height;
    // Every layer is a full frame-sized surface and is charged to the same running total as the
    // frames.
    Reserve(width, height, shape.swatch.BitCount());
    layer.pixels.SetSize(width, height, shape.swatch.BitCount());
    layer.pixels.Palette() = shape.swatch.Palette();
    ReadPixels(pixel_data, layer.pixels);
    if (!mask_data.empty()) {
      Reserve(width, height, 8);
      layer.pixels.EnsureMask();
      ReadMask(mask_data, *layer.pixels.Mask());
      // Older files have no switch: a stored mask is in use.
      if (!has_enable_byte) layer.mask_enabled = true;
      // An enabled mask replaces the colour key, so Compose never applies a key to a masked layer.
      if (layer.mask_enabled) layer.key_value = -1;
    }
    return layer;
  }

  void ReadPixels(std::span<const uint8_t> data, TDIBSurface& pixels) {
    if (header_.compression == Compression::kJpeg) {
      TDIBSurface decoded = DecodeJpeg(data, pixels.Width(), pixels.Height(), pixels.BitCount());
      // When the decoded depth differs from the layer's, Copy converts the decoded pixels into the
      // surface already sized and paletted for the frame.
      if (decoded.BitCount() == pixels.BitCount()) {
        pixels = std::move(decoded);  // 24 and 32 bits are decoded at their own depth
      } else {
        pixels.Copy(0, 0, decoded.Bounds(), decoded);
      }
      return;
    }
    // Any compression other than none, JPEG included, is read here as deflated. JPEG has already
    // returned above.
    PixelStream stream(data, header_.compression == Compression::kNone
                                 ? PixelStream::Kind::kStored
                                 : PixelStream::Kind::kDeflated);
    ReadLayout(stream, pixels, false);
  }

  void ReadMask(std::span<const uint8_t> data, TDIBSurface& mask) {
    PixelStream stream(data, header_.compression == Compression::kNone
                                 ? PixelStream::Kind::kStored
                                 : PixelStream::Kind::kDeflated);
    ReadLayout(stream, mask, true);
  }

  void ReadLayout(PixelStream& stream, TDIBSurface& picture, bool mask) {
    if (Blocks()) {
      ReadBlockForm(
          stream, picture, header_.block_width, header_.block_height, Scrambled(), list_.code_,
          [&](int32_t frame, int32_t layer) { return EarlierPicture(frame, layer, mask); });
    } else {
      ReadRowForm(stream, picture, Permutation(Scrambled(), list_.code_, picture.Height()));
    }
  }

  // Only frames read completely count: a block may not refer to the frame being read.
  const TDIBSurface* EarlierPicture(int32_t frame, int32_t layer, bool mask) const {
    const auto& frames = list_.frames_;
    // frames_ gains a frame only after ReadFrame returns, so the frame now being read and any
    // later index give nullptr. A negative index becomes a huge size_t and also gives nullptr.
    if (static_cast<size_t>(frame) >= frames.size()) return nullptr;
    const auto& layers = frames[static_cast<size_t>(frame)].layers;
    if (static_cast<size_t>(layer) >= layers.size()) return nullptr;
    const TDIBSurface& pixels = layers[static_cast<size_t>(layer)].pixels;
    // This can still be nullptr when that earlier layer had no mask.
    return mask ? pixels.Mask() : &pixels;
  }

  void Compose(TDIBSurface& picture, const FrameShape& shape, TFipoLayer& layer, bool is_layer0,
               bool first_visible, bool layers_needed) {
    const bool masked = layer.pixels.Mask() != nullptr && layer.mask_enabled;
    // A layer is copied as-is only when three things hold. It must not be a masked layer above
    // layer 0. It must have no key colour, or be the first visible layer with base_layer_opaque_
    // set. Its opacity must be 255 or more. For example, opacity 255 with key -1 and no mask
    // qualifies.
    const bool plain_copy =
        !(masked && !is_layer0) &&
        (layer.key_value == -1 || (first_visible && list_.base_layer_opaque_)) &&
        layer.opacity > 254;
    if (plain_copy && first_visible && !layers_needed) {
      // The layer covers every pixel: its pixels (and mask when in use) become the picture.
      if (!masked) layer.pixels.DropMask();
      picture = std::move(layer.pixels);
      // The moved-from surface is reset explicitly, so the layer is left holding an empty surface.
      layer.pixels = TDIBSurface();
      return;
    }
    EnsurePicture(picture, shape);
    const Rect all = picture.Bounds();
    // The first visible masked layer passes its mask on to the picture.
    if (masked && first_visible) picture.CopyMaskFrom(*layer.pixels.Mask());
    if (masked && !is_layer0) {
      // Masked layers above layer 0 are drawn through their mask at full strength; their opacity
      // is not used.
      picture.DrawMasked(0, 0, all, layer.pixels, 255);
    } else if (plain_copy) {
      picture.Copy(0, 0, all, layer.pixels);
    } else {
      // Everything else is blended at the layer's opacity, with its key colour skipped (-1 for
      // none).
      picture.DrawAlpha(0, 0, all, layer.pixels, layer.opacity, layer.key_value);
    }
  }

  TFipoFrameList& list_;
  BinaryReader in_;
  bool keep_layers_;
  FipoHeader header_;
  size_t frame_count_ = 0;
  int64_t total_bytes_ = 0;
};

void TFipoFrameList::LoadFromStream(std::span<const uint8_t> data, bool first_frame_only,
                                    bool keep_layers) {
  // Clearing both before and after a failure means an exception leaves no partly read frames
  // behind.
  Clear();
  try {
    FipoReader(*this, data, keep_layers).Read(first_frame_only);
  } catch (...) {
    Clear();
    throw;
  }
  // Layers are dropped only after every frame is read, because blocks of later frames may copy
  // from earlier frames' layers while reading.
  if (!keep_layers) {
    for (TFipoFrame& frame : frames_) frame.layers.clear();
  }
}

}  // namespace novu::imagefmt
