// The ripple's wave run eight pixels a step, compiled for AVX2 and used only when the processor
// has it. The sums are those of the 64-bit loop: the caller makes sure they fit 32 bits.
#include <algorithm>
#include <cstring>

#include "transitions/ripple_wave.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NOVU_RIPPLE_AVX2 1
#endif

// The vector helpers are internal to this file; their calling convention does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace novu::transitions {
namespace {

// One pixel, as the 64-bit loop computes it.
uint32_t SamplePixel(const RippleWaveRun& r, int x) {
  const int c = r.mirror_x ? r.width - 1 - x : x;
  const int64_t radius = r.radius[r.distance[c]];
  const int64_t cos16 = r.mirror_x ? -r.cos16[c] : r.cos16[c];
  const int64_t sin16 = r.mirror_y ? -r.sin16[c] : r.sin16[c];
  const int64_t sx = (static_cast<int64_t>(r.width - 1) * 32768 + 32768 + radius * cos16) >> 16;
  const int64_t sy = (static_cast<int64_t>(r.height - 1) * 32768 + 32768 + radius * sin16) >> 16;
  const bool inside = sx >= 0 && sx < r.width && sy >= 0 && sy < r.height;
  uint32_t v;
  std::memcpy(&v, r.picture + r.pitch * (inside ? sy : r.y) + 4 * (inside ? sx : x), 4);
  return v;
}

#ifdef NOVU_RIPPLE_AVX2
#define NOVU_AVX2 __attribute__((target("avx2")))

// Eight entries of quadrant data for pixels x .. x + 7, in pixel order.
NOVU_AVX2 __m256i QuadrantOf(const RippleWaveRun& r, const int32_t* data, int x) {
  if (!r.mirror_x) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + x));
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + (r.width - 8 - x)));
  return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// The radii of eight pixels from x on. The distances are monotone along the run and mostly
// span fewer than eight values: then one load of the table and a permutation do.
NOVU_AVX2 __m256i RadiiOf(const RippleWaveRun& r, int x, __m256i distance) {
  const int32_t first = r.distance[r.mirror_x ? r.width - 1 - x : x];
  const int32_t last = r.distance[r.mirror_x ? r.width - 8 - x : x + 7];
  const int32_t low = std::min(first, last);
  if (std::max(first, last) - low < 8) {
    const __m256i table = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.radius + low));
    return _mm256_permutevar8x32_epi32(table, _mm256_sub_epi32(distance, _mm256_set1_epi32(low)));
  }
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(r.radius), distance, 4);
}

NOVU_AVX2 void WideRun(const RippleWaveRun& r) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i centre_x = _mm256_set1_epi32((r.width - 1) * 32768 + 32768);
  const __m256i centre_y = _mm256_set1_epi32((r.height - 1) * 32768 + 32768);
  const __m256i width = _mm256_set1_epi32(r.width), height = _mm256_set1_epi32(r.height);
  const __m256i minus1 = _mm256_set1_epi32(-1);
  const auto stride = static_cast<int32_t>(r.pitch / 4);
  const __m256i stride8 = _mm256_set1_epi32(stride);
  const __m256i own_row = _mm256_set1_epi32(stride * r.y);
  const auto* picture = reinterpret_cast<const int*>(r.picture);
  int x = r.x0;
  for (; x + 8 <= r.x1; x += 8) {
    const __m256i distance = QuadrantOf(r, r.distance, x);
    const __m256i radius = RadiiOf(r, x, distance);
    const __m256i rc = _mm256_mullo_epi32(radius, QuadrantOf(r, r.cos16, x));
    const __m256i rs = _mm256_mullo_epi32(radius, QuadrantOf(r, r.sin16, x));
    const __m256i sx = _mm256_srai_epi32(
        r.mirror_x ? _mm256_sub_epi32(centre_x, rc) : _mm256_add_epi32(centre_x, rc), 16);
    const __m256i sy = _mm256_srai_epi32(
        r.mirror_y ? _mm256_sub_epi32(centre_y, rs) : _mm256_add_epi32(centre_y, rs), 16);
    const __m256i inside = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(sx, minus1), _mm256_cmpgt_epi32(width, sx)),
        _mm256_and_si256(_mm256_cmpgt_epi32(sy, minus1), _mm256_cmpgt_epi32(height, sy)));
    const __m256i sample = _mm256_add_epi32(_mm256_mullo_epi32(sy, stride8), sx);
    const __m256i own = _mm256_add_epi32(own_row, _mm256_add_epi32(_mm256_set1_epi32(x), lanes));
    const __m256i index = _mm256_blendv_epi8(own, sample, inside);
    // Eight plain loads: faster than the gather instruction on the processors we measured.
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    for (int i = 0; i < 8; ++i) r.out[x + i] = static_cast<uint32_t>(picture[at[i]]);
    // The samples of the next pixels lie along the same few rows.
    _mm_prefetch(reinterpret_cast<const char*>(picture + at[0] + 32), _MM_HINT_T0);
  }
  for (; x < r.x1; ++x) r.out[x] = SamplePixel(r, x);
}

#undef NOVU_AVX2
#endif

}  // namespace

bool RippleWideRowsAvailable() {
#ifdef NOVU_RIPPLE_AVX2
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
#else
  return false;
#endif
}

bool RippleWideRowsFit(int width, int height, ptrdiff_t pitch, int64_t max_abs_radius) {
  // Pictures stored bottom-up have a negative pitch; the indices are signed.
  return width > 0 && height > 0 && width < (1 << 15) && height < (1 << 15) && pitch % 4 == 0 &&
         pitch / 4 > -(1 << 15) && pitch / 4 < (1 << 15) && max_abs_radius < (1 << 14);
}

void RippleWaveWide(const RippleWaveRun& run) {
#ifdef NOVU_RIPPLE_AVX2
  WideRun(run);
#else
  for (int x = run.x0; x < run.x1; ++x) run.out[x] = SamplePixel(run, x);
#endif
}

}  // namespace novu::transitions
