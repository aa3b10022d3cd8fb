#pragma once
// The wave run of one half row of the ripple at 32 bits: each pixel samples the new picture at
// the radius its distance is given this step, along its direction from the centre; a sample
// outside the picture takes the pixel's own new pixel.
#include <cstddef>
#include <cstdint>

namespace novu::transitions {

struct RippleWaveRun {
  uint32_t* out = nullptr;           // the target row
  const uint8_t* picture = nullptr;  // the new picture's top row
  ptrdiff_t pitch = 0;               // of the new picture and the target, in bytes
  int width = 0, height = 0, y = 0;  // the picture and the row
  int x0 = 0, x1 = 0;                // the run's pixels
  // Quadrant data of the row: entry c describes column c (left half) or w - 1 - c (right half,
  // `mirror_x`); directions are 16.16 and take the sign of the mirror.
  const int32_t* distance = nullptr;
  const int32_t* cos16 = nullptr;
  const int32_t* sin16 = nullptr;
  bool mirror_x = false, mirror_y = false;
  // The radius of each distance this step (indexed by the distance), with eight entries to spare
  // past the largest distance.
  const int32_t* radius = nullptr;
};

// Whether the eight-lane loop can run here: the processor has AVX2 and every product of the run
// fits 32 bits (|radius| below 2^14, the sides and |pitch| in pixels below 2^15).
bool RippleWideRowsAvailable();
bool RippleWideRowsFit(int width, int height, ptrdiff_t pitch, int64_t max_abs_radius);
// The run with eight pixels a step, then one at a time; call only when both hold.
void RippleWaveWide(const RippleWaveRun& run);

}  // namespace novu::transitions
