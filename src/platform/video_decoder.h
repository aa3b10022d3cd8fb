#pragma once
// Video files (MPEG, AVI, WMV/ASF, whatever FFmpeg knows) decoded frame by frame into 32-bit
// pixels (blue, green, red, unused: the byte order of the 32-bit surfaces). Sound of a video is
// decoded apart, by the PCM decoder over the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pcm_decoder.h"

namespace novu::platform {

class VideoDecoder {
 public:
  // Frames larger than this along either side are refused as damaged.
  static constexpr int kMaxSide = 8192;

  virtual ~VideoDecoder() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int32_t LengthMs() const = 0;
  // Makes the frame shown at `ms` (from the start) the current one; true when it changed.
  // Past the last frame the last one stays.
  virtual bool ShowFrameAt(int32_t ms) = 0;
  // Converts the current frame into Height() rows of Width() pixels, 4 bytes each, the first
  // at `top_row` and each next one `pitch` bytes on (negative for bottom-up pictures); black
  // before the first frame. The frame is kept decoded and converted straight into the rows.
  virtual void CopyFrameTo(uint8_t* top_row, ptrdiff_t pitch) = 0;
};

// Null with `error` set when the data holds no decodable video.
std::unique_ptr<VideoDecoder> OpenVideoDecoder(std::unique_ptr<ByteSource> source,
                                               std::string& error);

}  // namespace novu::platform
