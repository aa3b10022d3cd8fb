// The fire's cooling loop 64 cells a step with AVX-512 byte permutes, used only when the
// processor has them (VBMI). The 1024-entry decay table is held in registers as eight tables of
// 128 bytes: the low seven bits of a cell's sum pick the byte within every table at once, the
// next three bits pick the table.
#include <immintrin.h>

#include "render/fire_cooling.h"

#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) || defined(__i386__)
#define NOVU_HAVE_AVX512_FIRE 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi")
#endif

namespace novu::render {
namespace {

// The decay table as eight tables of 128 bytes, two registers each.
struct DecayRegisters {
  __m512i t[16];
};

// The entries of 64 table positions: `low` holds the low 7 bits of each (the byte within a
// table), `high` the next 3 (the table). Written out so that everything stays in registers.
__m512i Lookup(const DecayRegisters& d, __m512i low, __m512i high) {
  const __m512i p0 = _mm512_permutex2var_epi8(d.t[0], low, d.t[1]);
  const __m512i p1 = _mm512_permutex2var_epi8(d.t[2], low, d.t[3]);
  const __m512i p2 = _mm512_permutex2var_epi8(d.t[4], low, d.t[5]);
  const __m512i p3 = _mm512_permutex2var_epi8(d.t[6], low, d.t[7]);
  const __m512i p4 = _mm512_permutex2var_epi8(d.t[8], low, d.t[9]);
  const __m512i p5 = _mm512_permutex2var_epi8(d.t[10], low, d.t[11]);
  const __m512i p6 = _mm512_permutex2var_epi8(d.t[12], low, d.t[13]);
  const __m512i p7 = _mm512_permutex2var_epi8(d.t[14], low, d.t[15]);
  const __mmask64 bit0 = _mm512_test_epi8_mask(high, _mm512_set1_epi8(1));
  const __mmask64 bit1 = _mm512_test_epi8_mask(high, _mm512_set1_epi8(2));
  const __mmask64 bit2 = _mm512_test_epi8_mask(high, _mm512_set1_epi8(4));
  const __m512i q0 = _mm512_mask_blend_epi8(bit0, p0, p1);
  const __m512i q1 = _mm512_mask_blend_epi8(bit0, p2, p3);
  const __m512i q2 = _mm512_mask_blend_epi8(bit0, p4, p5);
  const __m512i q3 = _mm512_mask_blend_epi8(bit0, p6, p7);
  const __m512i r0 = _mm512_mask_blend_epi8(bit1, q0, q1);
  const __m512i r1 = _mm512_mask_blend_epi8(bit1, q2, q3);
  return _mm512_mask_blend_epi8(bit2, r0, r1);
}

// 32 bytes from `p` widened to 16-bit lanes; the lanes outside `lanes` read as 0 (and are not
// read at all).
__m512i Widen32(const uint8_t* p, __mmask32 lanes) {
  return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, p));
}

// The neighbour sums (0 to 1020) of up to 32 cells from `i` on, one per 16-bit lane.
__m512i Sums32(const FireRun& run, int32_t i, __mmask32 lanes) {
  const __m512i sides =
      _mm512_add_epi16(Widen32(run.below + i - 1, lanes), Widen32(run.below + i + 1, lanes));
  const __m512i middle =
      _mm512_add_epi16(Widen32(run.row + i, lanes), Widen32(run.below2 + i, lanes));
  return _mm512_add_epi16(sides, middle);
}

void CoolAvx512(const FireRun& run, const FireDecay& decay) {
  DecayRegisters table;
  for (int k = 0; k < 16; ++k) table.t[k] = _mm512_loadu_si512(decay.bytes + 64 * k);
  // The low byte of every 16-bit lane of two vectors, in order.
  alignas(64) static constexpr uint8_t kLowBytes[64] = {
      0,  2,  4,   6,   8,   10,  12,  14,  16,  18,  20,  22,  24,  26,  28,  30,
      32, 34, 36,  38,  40,  42,  44,  46,  48,  50,  52,  54,  56,  58,  60,  62,
      64, 66, 68,  70,  72,  74,  76,  78,  80,  82,  84,  86,  88,  90,  92,  94,
      96, 98, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 126};
  const __m512i low_bytes = _mm512_load_si512(kLowBytes);
  const __m512i floor = _mm512_set1_epi8(kFireCold);
  for (int32_t i = 0; i < run.count; i += 64) {
    const int32_t left = run.count - i;
    const __mmask64 lanes = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
    const __m512i first = Sums32(run, i, static_cast<__mmask32>(lanes));
    const __m512i second = Sums32(run, i + 32, static_cast<__mmask32>(lanes >> 32));
    const __m512i low = _mm512_permutex2var_epi8(first, low_bytes, second);
    const __m512i high = _mm512_permutex2var_epi8(_mm512_srli_epi16(first, 7), low_bytes,
                                                  _mm512_srli_epi16(second, 7));
    const __m512i noise = _mm512_maskz_loadu_epi8(lanes, run.noise + i);
    const __m512i cooled = _mm512_max_epu8(_mm512_sub_epi8(Lookup(table, low, high), noise), floor);
    _mm512_mask_storeu_epi8(run.row + i, lanes, cooled);
  }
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

const FireCooling* Avx512FireCooling() {
#ifdef NOVU_HAVE_AVX512_FIRE
  if (!__builtin_cpu_supports("avx512bw") || !__builtin_cpu_supports("avx512vl") ||
      !__builtin_cpu_supports("avx512vbmi")) {
    return nullptr;
  }
  static const FireCooling cooling{"avx512", CoolAvx512};
  return &cooling;
#else
  return nullptr;
#endif
}

}  // namespace novu::render
