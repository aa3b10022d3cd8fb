// The fire's cooling loop 32 cells a step, compiled for AVX2 and used only when the processor
// has it. The four neighbours are summed in 32-bit lanes, which index the widened decay table
// through gathers; the results are packed back to bytes for the noise and the floor.
#include <immintrin.h>

#include "render/fire_cooling.h"

#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) || defined(__i386__)
#define NOVU_HAVE_AVX2_FIRE 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace novu::render {
namespace {

__m256i Widen8(const uint8_t* p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Decay entries of the 8 cells from `i` on, one per 32-bit lane.
__m256i Decay8(const FireRun& run, const FireDecay& decay, int32_t i) {
  const __m256i sides = _mm256_add_epi32(Widen8(run.below + i - 1), Widen8(run.below + i + 1));
  const __m256i middle = _mm256_add_epi32(Widen8(run.row + i), Widen8(run.below2 + i));
  const __m256i sum = _mm256_add_epi32(sides, middle);
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(decay.words), sum, 4);
}

void CoolAvx2(const FireRun& run, const FireDecay& decay) {
  // The packs interleave the 128-bit halves: dwords come out as a0 b0 c0 d0 a1 b1 c1 d1.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i floor = _mm256_set1_epi8(kFireCold);
  int32_t i = 0;
  for (; i + 32 <= run.count; i += 32) {
    const __m256i ab = _mm256_packus_epi32(Decay8(run, decay, i), Decay8(run, decay, i + 8));
    const __m256i cd = _mm256_packus_epi32(Decay8(run, decay, i + 16), Decay8(run, decay, i + 24));
    const __m256i decayed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), order);
    const __m256i noise = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.noise + i));
    const __m256i cooled = _mm256_max_epu8(_mm256_sub_epi8(decayed, noise), floor);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.row + i), cooled);
  }
  if (i == run.count) return;
  const FireRun tail{run.row + i, run.below + i, run.below2 + i, run.noise + i, run.count - i};
  ScalarFireCooling().cool(tail, decay);
}

}  // namespace
}  // namespace novu::render

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace novu::render {

const FireCooling* Avx2FireCooling() {
#ifdef NOVU_HAVE_AVX2_FIRE
  if (!__builtin_cpu_supports("avx2")) return nullptr;
  static const FireCooling cooling{"avx2", CoolAvx2};
  return &cooling;
#else
  return nullptr;
#endif
}

}  // namespace novu::render
