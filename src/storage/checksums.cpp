#include "storage/checksums.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NOVU_HAVE_CLMUL_CRC 1
#endif

// The vector helpers are internal to this file; their calling convention does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace novu {
namespace {

constexpr uint32_t kAdlerBase = 65521;

uint32_t ZlibCrc32(uint32_t crc, const uint8_t* data, size_t size) {
  uLong value = crc;
  while (size > 0) {
    const size_t chunk = std::min<size_t>(size, UINT32_MAX);
    value = crc32(value, data, static_cast<uInt>(chunk));
    data += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(value);
}

#ifdef NOVU_HAVE_CLMUL_CRC

// Folding with carry-less multiplication: four 128-bit lanes each step over 64 bytes, folded
// into one, then reduced to 32 bits (Barrett). The constants are powers of x modulo the
// bit-reflected polynomial 0x1DB710641: x^(4*128+32) and x^(4*128-32) for the 64-byte step,
// x^(128+32) and x^(128-32) for the 16-byte step, x^64, and floor(x^64 / P) for the reduction.
#define NOVU_CLMUL __attribute__((target("pclmul,sse2")))

NOVU_CLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i data) {
  const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), data);
}

NOVU_CLMUL inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The CRC register (without zlib's inversions) over `size` bytes: at least 64, a multiple of 16.
NOVU_CLMUL uint32_t FoldedCrc(uint32_t reg, const uint8_t* p, size_t size) {
  const __m128i k64 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i k16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = Load(p + 16);
  __m128i x3 = Load(p + 32);
  __m128i x4 = Load(p + 48);
  p += 64;
  size -= 64;
  for (; size >= 64; p += 64, size -= 64) {
    x1 = Fold(x1, k64, Load(p));
    x2 = Fold(x2, k64, Load(p + 16));
    x3 = Fold(x3, k64, Load(p + 32));
    x4 = Fold(x4, k64, Load(p + 48));
  }
  x1 = Fold(x1, k16, x2);
  x1 = Fold(x1, k16, x3);
  x1 = Fold(x1, k16, x4);
  for (; size >= 16; p += 16, size -= 16) x1 = Fold(x1, k16, Load(p));

  // 128 bits to 64: the low half times x^(128-32), added to the high half.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k16, 0x10));
  // 64 bits to 32 (with the 32 zero bits a CRC appends).
  const __m128i low32 = _mm_setr_epi32(-1, 0, 0, 0);
  const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                     _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
  // Barrett reduction: the quotient by floor(x^64 / P), times P, taken away.
  const __m128i poly = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

bool HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
  return has;
}

#endif

#if defined(__SSE2__)

uint64_t LaneSum(__m128i v) {
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
  return uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

// Whole 16-byte blocks, up to 256 of them between two reductions so that no 32-bit lane can
// overflow. Within a run, s2 grows by 16 * s1 per block plus the bytes weighted 16..1.
void AdlerBlocks(uint32_t& s1, uint32_t& s2, const uint8_t*& p, size_t blocks) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights_low = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weights_high = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (blocks > 0) {
    const size_t run = std::min<size_t>(blocks, 256);
    __m128i sums = zero;      // the bytes of the run so far
    __m128i prefixes = zero;  // those sums as they stood before each block
    __m128i weighted = zero;
    for (size_t b = 0; b < run; ++b, p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      prefixes = _mm_add_epi32(prefixes, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
      weighted = _mm_add_epi32(
          weighted, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weights_low),
                                  _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weights_high)));
    }
    const uint64_t s2_wide =
        s2 + 16 * uint64_t{run} * s1 + 16 * LaneSum(prefixes) + LaneSum(weighted);
    s2 = static_cast<uint32_t>(s2_wide % kAdlerBase);
    s1 = static_cast<uint32_t>((s1 + LaneSum(sums)) % kAdlerBase);
    blocks -= run;
  }
}

#endif

}  // namespace

uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> data) {
  const uint8_t* p = data.data();
  size_t size = data.size();
#ifdef NOVU_HAVE_CLMUL_CRC
  if (size >= 64 && HasClmul()) {
    const size_t folded = size & ~size_t{15};
    crc = ~FoldedCrc(~crc, p, folded);
    p += folded;
    size -= folded;
  }
#endif
  return ZlibCrc32(crc, p, size);
}

uint32_t Adler32Update(uint32_t adler, std::span<const uint8_t> data) {
  uint32_t s1 = adler & 0xFFFF;
  uint32_t s2 = adler >> 16;
  const uint8_t* p = data.data();
  size_t size = data.size();
#if defined(__SSE2__)
  AdlerBlocks(s1, s2, p, size / 16);
  size %= 16;
#endif
  // The rest byte by byte, reduced often enough that s2 stays within 32 bits.
  while (size > 0) {
    const size_t run = std::min<size_t>(size, 5552);
    for (size_t i = 0; i < run; ++i) {
      s1 += *p++;
      s2 += s1;
    }
    s1 %= kAdlerBase;
    s2 %= kAdlerBase;
    size -= run;
  }
  return (s2 << 16) | s1;
}

}  // namespace novu
