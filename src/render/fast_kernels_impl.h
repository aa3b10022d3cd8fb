// The fast pixel loops, written once over the compiler's vector extensions and compiled twice:
// fast_kernels_sse2.cpp (4 pixels a step) and fast_kernels_avx2.cpp (8 pixels a step, built for
// AVX2 and chosen at run time). Include only from those two files, inside their own namespace,
// with FAST_LANES defined.
//
// 32-bit rows run whole vectors of pixels with 16-bit channel arithmetic; 15/16-bit rows run
// vectors of packed pixels with each channel in 16-bit lanes; row tails use scalar loops with
// the same arithmetic. Mirrored, scaled and rotated draws first gather their source pixels into
// a contiguous row buffer, then share the same row loops. Depths 8 and 24 go to the reference
// loops.

constexpr int kLanes = FAST_LANES;

using u32v = uint32_t __attribute__((vector_size(4 * kLanes)));
using u8v = uint8_t __attribute__((vector_size(4 * kLanes)));

// memcpy makes the load valid at any alignment and from any pointer type.
inline u32v Load(const uint32_t* p) {
  u32v v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(uint32_t* p, u32v v) {
  std::memcpy(p, &v, sizeof v);
}
// The mask bytes of kLanes pixels, each repeated over the four bytes of its pixel's lane.
inline u32v LoadMaskSpread(const uint8_t* m) {
  // A direct narrow load: going through a zeroed buffer would stall on store forwarding.
#if FAST_LANES == 8
  // The eight bytes go to both halves with one broadcast load; each half then spreads its four
  // within itself, which needs no lane-crossing shuffle.
  const __m256i both =
      _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m)));
  // In AVX2 the byte shuffle indexes within each 128-bit half. Both halves hold the same eight
  // mask bytes, so the upper half's indices 4 to 7 pick bytes 4 to 7. For example, lane 5 ends up
  // holding mask byte 5 four times.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4,
                                          4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  return reinterpret_cast<u32v>(_mm256_shuffle_epi8(both, spread));
#else
  using u8n = uint8_t __attribute__((vector_size(16)));
  int32_t word;
  // Four mask bytes are read as one 32-bit word into the low lane of an otherwise zero register.
  std::memcpy(&word, m, 4);
  const u8n bytes = reinterpret_cast<u8n>(_mm_cvtsi32_si128(word));
  // Byte k of the word is copied into bytes 4k to 4k+3, one pixel lane per mask byte.
  return (u32v)__builtin_shufflevector(bytes, bytes, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3,
                                       3);
#endif
}
inline u32v Splat(uint32_t v) {
  // Adding a scalar to a zero vector puts the value in every lane.
  return u32v{} + v;
}

// One bit per byte: the top bit of each byte of m.
inline int ByteSigns(u32v m) {
#if FAST_LANES == 8
  // Gives one bit per byte, 32 bits for eight pixels.
  return _mm256_movemask_epi8(reinterpret_cast<__m256i>(m));
#else
  return _mm_movemask_epi8(reinterpret_cast<__m128i>(m));
#endif
}
// Tests only the top bit of each byte. It is meant for comparison results, whose bytes are all 0
// or all 0xFF.
inline bool AllZero(u32v m) {
  return ByteSigns(m) == 0;
}
inline bool AllOnes(u32v m) {
  // Inverting turns an all-0xFF comparison result into all zeros, so the same top-bit test decides
  // it.
  return ByteSigns(~m) == 0;
}

// Channels widened to 16 bits as two halves in the in-lane order of the unpack instructions;
// the pack instruction puts them back in place, so no cross-lane shuffles are needed.
using u16h = uint16_t __attribute__((vector_size(4 * kLanes)));
struct Wide {
  u16h lo, hi;
};

#if FAST_LANES == 8
using NativeVector = __m256i;
// Interleaving with zero widens each byte to a 16-bit lane. lo takes the low eight bytes of each
// 128-bit half and hi the high eight, which is the order Pack restores.
inline Wide Unpack(u32v v) {
  const __m256i x = reinterpret_cast<__m256i>(v), zero = _mm256_setzero_si256();
  return {reinterpret_cast<u16h>(_mm256_unpacklo_epi8(x, zero)),
          reinterpret_cast<u16h>(_mm256_unpackhi_epi8(x, zero))};
}
// Lanes hold at most 255, so the saturating pack is a plain narrowing.
inline u32v Pack(const Wide& w) {
  return reinterpret_cast<u32v>(
      _mm256_packus_epi16(reinterpret_cast<__m256i>(w.lo), reinterpret_cast<__m256i>(w.hi)));
}
#else
inline Wide Unpack(u32v v) {
  const __m128i x = reinterpret_cast<__m128i>(v), zero = _mm_setzero_si128();
  return {reinterpret_cast<u16h>(_mm_unpacklo_epi8(x, zero)),
          reinterpret_cast<u16h>(_mm_unpackhi_epi8(x, zero))};
}
inline u32v Pack(const Wide& w) {
  return reinterpret_cast<u32v>(
      _mm_packus_epi16(reinterpret_cast<__m128i>(w.lo), reinterpret_cast<__m128i>(w.hi)));
}
#endif

// The same weight goes to every 16-bit lane of both halves, so each channel byte of every pixel,
// the unused one included, is weighted alike.
inline Wide SplatWide(uint32_t w) {
  const u16h v = u16h{} + static_cast<uint16_t>(w);
  return {v, v};
}

// Clears the unused fourth byte of each pixel, so results never carry values there.
constexpr uint32_t kChannels = 0x00FFFFFFu;

// (255 - w) d + w s = 255 d + w (s - d): the true value lies in [0, 65025], so the wrapping
// 16-bit arithmetic gives it exactly, with one multiply instead of two.
inline u16h BlendHalf(u16h d, u16h s, u16h w) {
  // Example: d = 200, s = 100, w = 128. Here 200 * 256 - 200 = 51000, and 128 * (100 - 200) wraps
  // to 52736. Their 16-bit sum is 38200, and shifting by 8 gives 149. That matches the scalar (127
  // * 200 + 128 * 100) >> 8.
  return ((d << 8) - d + w * (s - d)) >> 8;
}

inline u32v BlendV(u32v d, u32v s, const Wide& w) {
  const Wide dw = Unpack(d), sw = Unpack(s);
  // Both pixels are widened, blended per channel and packed back, then the unused byte is cleared.
  return Pack({BlendHalf(dw.lo, sw.lo, w.lo), BlendHalf(dw.hi, sw.hi, w.hi)}) & kChannels;
}

// Saturating per-byte add; compares only on full-width byte vectors (no wider lanes, which
// the compiler would split into scalar code).
inline u32v AddSaturated(u32v a, u32v b) {
  const u8v a8 = (u8v)a, sum = a8 + (u8v)b;
  // A byte overflowed exactly when its wrapped sum is below the first operand. That comparison
  // yields 0xFF, which the OR turns into 255. For example, 200 + 100 wraps to 44, which is below
  // 200, so the result is 255.
  return (u32v)(sum | (u8v)(sum < a8));
}

inline u32v SubSaturated(u32v a, u32v b) {
  const u8v a8 = (u8v)a, b8 = (u8v)b;
  // Where a is below b, the comparison mask zeroes the wrapped difference. So 50 - 80 gives 0
  // instead of 226.
  return (u32v)((a8 - b8) & ~(u8v)(a8 < b8));
}

inline u32v AddWeighted(u32v d, u32v s, const Wide& w) {
  const Wide sw = Unpack(s);
  // Each source channel is scaled by w / 256 before the saturating add. The product is at most 255
  // * 255, which fits a 16-bit lane.
  return AddSaturated(d, Pack({(w.lo * sw.lo) >> 8, (w.hi * sw.hi) >> 8})) & kChannels;
}

inline u32v Select(u32v keep_mask, u32v keep, u32v other) {
  // Expects a mask whose lanes are all ones or all zeros: set lanes take `keep`, clear lanes take
  // `other`.
  return (keep & keep_mask) | (other & ~keep_mask);
}

// --- scalar pixel rules for the row tails and for 15/16 bits --------------------------------

template <int kRedShift, int kGreenBits>
struct Packed {
  // Blue sits in bits 0 to 4 and green starts at bit 5 with kGreenBits bits. Red sits at
  // kRedShift: 10 for 5-5-5, 11 for 5-6-5.
  static constexpr uint32_t kBlueMax = 31, kGreenMax = (1u << kGreenBits) - 1, kRedMax = 31;
  static uint32_t Blend(uint32_t d, uint32_t s, uint32_t w) {
    const uint32_t iw = 255 - w;
    // Each channel is weighted by 255 - w and w, and the sum is shifted down by 8. The result
    // never exceeds its field's maximum, so fields cannot spill into each other.
    const uint32_t b = (iw * (d & kBlueMax) + w * (s & kBlueMax)) >> 8;
    const uint32_t g = (iw * ((d >> 5) & kGreenMax) + w * ((s >> 5) & kGreenMax)) >> 8;
    const uint32_t r = (iw * ((d >> kRedShift) & kRedMax) + w * ((s >> kRedShift) & kRedMax)) >> 8;
    return b | (g << 5) | (r << kRedShift);
  }
  static uint32_t Add(uint32_t d, uint32_t s, uint32_t w) {
    // Each channel adds the source scaled by w / 256 and is capped at its own maximum.
    const uint32_t b = std::min(kBlueMax, (d & kBlueMax) + ((w * (s & kBlueMax)) >> 8));
    const uint32_t g =
        std::min(kGreenMax, ((d >> 5) & kGreenMax) + ((w * ((s >> 5) & kGreenMax)) >> 8));
    const uint32_t r =
        std::min(kRedMax, ((d >> kRedShift) & kRedMax) + ((w * ((s >> kRedShift) & kRedMax)) >> 8));
    return b | (g << 5) | (r << kRedShift);
  }
};
using Packed555 = Packed<10, 5>;
using Packed565 = Packed<11, 6>;

struct Packed888 {
  static uint32_t Blend(uint32_t d, uint32_t s, uint32_t w) {
    const uint32_t iw = 255 - w;
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
      // Handles the three low bytes only. The fourth byte of the result stays 0 whatever the
      // inputs hold.
      out |= ((iw * ((d >> sh) & 255) + w * ((s >> sh) & 255)) >> 8) << sh;
    }
    return out;
  }
  static uint32_t Add(uint32_t d, uint32_t s, uint32_t w) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
      out |= std::min(255u, ((d >> sh) & 255) + ((w * ((s >> sh) & 255)) >> 8)) << sh;
    }
    return out;
  }
};

// One row of a source-to-destination rule: d[i] against s[i] and m[i], all forward.
// kMaskedFull: the 32-bit loops use alpha itself where the mask is opaque.
template <typename Px, typename T, bool kMaskedFull>
struct ScalarRows {
  static uint32_t MaskedWeight(uint32_t alpha, uint32_t m) {
    // Example: alpha 200 with a mask of 255 gives 200 when kMaskedFull is set, else (200 * 255) >>
    // 8 = 199. The 16-bit rows use false, so their tails match their vector loops, which always
    // scale.
    return (kMaskedFull && m == 255) ? alpha : (alpha * m) >> 8;
  }
  static void Copy(T* d, const T* s, int n, bool use_key, uint32_t key) {
    for (int i = 0; i < n; ++i) {
      // Key pixels leave the destination as it was.
      if (!use_key || s[i] != key) d[i] = s[i];
    }
  }
  static void Blend(T* d, const T* s, int n, uint32_t w, bool use_key, uint32_t key,
                    bool skip_equal) {
    for (int i = 0; i < n; ++i) {
      // Equal pixels are skipped, not blended, because the rounding would alter them. With d = s =
      // 255, a channel would become (255 * 255) >> 8 = 254.
      if ((use_key && s[i] == key) || (skip_equal && s[i] == d[i])) continue;
      d[i] = static_cast<T>(Px::Blend(d[i], s[i], w));
    }
  }
  static void Add(T* d, const T* s, int n, uint32_t w, bool use_key, uint32_t key) {
    for (int i = 0; i < n; ++i) {
      if (use_key && s[i] == key) continue;
      d[i] = static_cast<T>(Px::Add(d[i], s[i], w));
    }
  }
  static void Masked(T* d, const T* s, const uint8_t* m, int n) {
    for (int i = 0; i < n; ++i) {
      // A mask of 0 keeps the destination, 255 copies the source, and values in between blend with
      // the mask as weight.
      if (m[i] == 0) continue;
      if (m[i] == 255) {
        d[i] = s[i];
      } else if (s[i] != d[i]) {
        d[i] = static_cast<T>(Px::Blend(d[i], s[i], m[i]));
      }
    }
  }
  static void AlphaMasked(T* d, const T* s, const uint8_t* m, int n, uint32_t alpha) {
    for (int i = 0; i < n; ++i) {
      // Where the source already equals the destination the result is left exact, as in Blend.
      if (m[i] == 0 || s[i] == d[i]) continue;
      d[i] = static_cast<T>(Px::Blend(d[i], s[i], MaskedWeight(alpha, m[i])));
    }
  }
  static void AddMasked(T* d, const T* s, const uint8_t* m, int n, uint32_t alpha) {
    for (int i = 0; i < n; ++i) {
      // Equal pixels are not skipped here, because adding changes them.
      if (m[i] == 0) continue;
      d[i] = static_cast<T>(Px::Add(d[i], s[i], MaskedWeight(alpha, m[i])));
    }
  }
  static void MaskColor(T* d, const uint8_t* m, int n, uint32_t colour, uint32_t alpha) {
    for (int i = 0; i < n; ++i) {
      if (m[i] == 0 || d[i] == colour) continue;
      // With alpha of 255 or more, the mask value alone is the weight.
      const uint32_t w = alpha >= 255 ? m[i] : MaskedWeight(alpha, m[i]);
      d[i] = static_cast<T>(Px::Blend(d[i], colour, w));
    }
  }
};

// --- 32-bit vector rows ---------------------------------------------------------------------

struct Rows32 {
  using Tail = ScalarRows<Packed888, uint32_t, true>;

  // Keyed copy: whole vectors of key pixels are skipped without touching the destination.
  static void Copy(uint32_t* d, const uint32_t* s, int n, bool use_key, uint32_t key) {
    if (!use_key) {
      // memmove keeps overlapping source and destination rows correct.
      std::memmove(d, s, static_cast<size_t>(n) * 4);
      return;
    }
    const u32v k = Splat(key);
    int i = 0;
    // Two vectors are tested per step, so rows without key pixels pay one check per 2 * kLanes
    // pixels.
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
      const u32v s0 = Load(s + i), s1 = Load(s + i + kLanes);
      const u32v key0 = (u32v)(s0 == k), key1 = (u32v)(s1 == k);
      if (AllZero(key0 | key1)) {
        Store(d + i, s0);
        Store(d + i + kLanes, s1);
        continue;
      }
      // A vector made only of key pixels is not stored at all. A mixed one keeps the destination
      // in key lanes.
      if (!AllOnes(key0)) Store(d + i, Select(key0, Load(d + i), s0));
      if (!AllOnes(key1)) Store(d + i + kLanes, Select(key1, Load(d + i + kLanes), s1));
    }
    for (; i + kLanes <= n; i += kLanes) {
      const u32v sv = Load(s + i);
      const u32v is_key = (u32v)(sv == k);
      if (!AllOnes(is_key)) Store(d + i, Select(is_key, Load(d + i), sv));
    }
    // The tail loop takes the fewer than kLanes pixels left and applies the same key rule.
    Tail::Copy(d + i, s + i, n - i, true, key);
  }

  static void Blend(uint32_t* d, const uint32_t* s, int n, uint32_t w, bool use_key, uint32_t key,
                    bool skip_equal) {
    const Wide wv = SplatWide(w);
    const u32v k = Splat(key);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      const u32v sv = Load(s + i), dv = Load(d + i);
      // Lanes set in `keep` come out unchanged: key pixels and, when skip_equal is set, pixels
      // already equal to the source.
      u32v keep = use_key ? (u32v)(sv == k) : u32v{};
      if (skip_equal) keep |= (u32v)(sv == dv);
      // Every lane is blended, and Select then discards the blend where it must not apply.
      Store(d + i, Select(keep, dv, BlendV(dv, sv, wv)));
    }
    Tail::Blend(d + i, s + i, n - i, w, use_key, key, skip_equal);
  }

  static void Add(uint32_t* d, const uint32_t* s, int n, uint32_t w, bool use_key, uint32_t key) {
    const Wide wv = SplatWide(w);
    const u32v k = Splat(key);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      const u32v sv = Load(s + i), dv = Load(d + i);
      const u32v keep = use_key ? (u32v)(sv == k) : u32v{};
      // Key lanes keep the destination. All others take the weighted saturating add.
      Store(d + i, Select(keep, dv, AddWeighted(dv, sv, wv)));
    }
    Tail::Add(d + i, s + i, n - i, w, use_key, key);
  }

  static void Masked(uint32_t* d, const uint32_t* s, const uint8_t* m, int n) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      // The spread mask has each pixel's mask byte in all four of its bytes.
      const u32v mv = LoadMaskSpread(m + i);
      const u32v skip = (u32v)(mv == Splat(0));
      // A vector whose masks are all 0 is passed over without loading source or destination.
      if (AllOnes(skip)) continue;
      const u32v sv = Load(s + i), dv = Load(d + i);
      // A lane equals all ones exactly when its mask byte is 255, because the byte fills the whole
      // lane.
      const u32v opaque = (u32v)(mv == Splat(~0u));
      // Unpacking the spread mask gives each channel of a pixel that pixel's mask value as weight.
      const u32v blended = Select(opaque, sv, BlendV(dv, sv, Unpack(mv)));
      Store(d + i, Select(skip | (u32v)(sv == dv), dv, blended));
    }
    Tail::Masked(d + i, s + i, m + i, n - i);
  }

  // alpha where the mask is opaque, else (alpha * m) >> 8, per channel lane.
  static Wide MaskedWeights(u32v mv, uint32_t alpha) {
    // Example: alpha 200 with a mask of 128 gives (128 * 200) >> 8 = 100. With a mask of 255 the
    // scaled value is 199, and the opaque lane adds (200 - 199) to reach 200.
    const Wide m = Unpack(mv);
    const u16h a = u16h{} + static_cast<uint16_t>(alpha);
    const Wide scaled{(m.lo * a) >> 8, (m.hi * a) >> 8};
    // Opaque lanes get alpha: scaled + (alpha - scaled), the difference fitting in a byte.
    const Wide opaque = Unpack((u32v)(mv == Splat(~0u)));
    return {scaled.lo + ((a - scaled.lo) & opaque.lo), scaled.hi + ((a - scaled.hi) & opaque.hi)};
  }

  static void AlphaMasked(uint32_t* d, const uint32_t* s, const uint8_t* m, int n, uint32_t alpha) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      const u32v mv = LoadMaskSpread(m + i);
      const u32v skip = (u32v)(mv == Splat(0));
      if (AllOnes(skip)) continue;
      const u32v sv = Load(s + i), dv = Load(d + i);
      const u32v blended = BlendV(dv, sv, MaskedWeights(mv, alpha));
      // Lanes with mask 0 or an equal source keep the destination, as in the scalar AlphaMasked.
      Store(d + i, Select(skip | (u32v)(sv == dv), dv, blended));
    }
    Tail::AlphaMasked(d + i, s + i, m + i, n - i, alpha);
  }

  static void AddMasked(uint32_t* d, const uint32_t* s, const uint8_t* m, int n, uint32_t alpha) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      const u32v mv = LoadMaskSpread(m + i);
      const u32v skip = (u32v)(mv == Splat(0));
      if (AllOnes(skip)) continue;
      const u32v sv = Load(s + i), dv = Load(d + i);
      const u32v added = AddWeighted(dv, sv, MaskedWeights(mv, alpha));
      // Only mask-0 lanes are kept, because adding onto an equal pixel still changes it.
      Store(d + i, Select(skip, dv, added));
    }
    Tail::AddMasked(d + i, s + i, m + i, n - i, alpha);
  }

  static void MaskColor(uint32_t* d, const uint8_t* m, int n, uint32_t colour, uint32_t alpha) {
    // The colour is fixed, so only the mask and destination are read per step.
    const u32v cv = Splat(colour);
    // Inside a glyph the mask is mostly opaque: every lane then takes the same weight.
    const Wide opaque_weight = SplatWide(std::min(alpha, 255u));
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      const u32v mv = LoadMaskSpread(m + i);
      const u32v skip = (u32v)(mv == Splat(0));
      if (AllOnes(skip)) continue;
      const u32v dv = Load(d + i);
      // A vector that is opaque in every lane uses alpha capped at 255. An alpha of 255 or more
      // uses the mask values. Other cases scale the mask by alpha per lane.
      const Wide w = AllOnes((u32v)(mv == Splat(~0u))) ? opaque_weight
                     : alpha >= 255                    ? Unpack(mv)
                                                       : MaskedWeights(mv, alpha);
      const u32v blended = BlendV(dv, cv, w);
      // Pixels already equal to the colour are left exact.
      Store(d + i, Select(skip | (u32v)(dv == cv), dv, blended));
    }
    Tail::MaskColor(d + i, m + i, n - i, colour, alpha);
  }
};

// --- 15/16-bit vector rows ------------------------------------------------------------------

using u16n = uint16_t __attribute__((vector_size(4 * kLanes)));  // 2 kLanes pixels
// The same vector width holds twice as many 16-bit pixels as 32-bit ones.
constexpr int kLanes16 = 2 * kLanes;

inline u16n Load16(const uint16_t* p) {
  u16n v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store16(uint16_t* p, u16n v) {
  std::memcpy(p, &v, sizeof v);
}
inline u16n Splat16(uint32_t v) {
  return u16n{} + static_cast<uint16_t>(v);
}
inline u16n Select16(u16n keep_mask, u16n keep, u16n other) {
  return (keep & keep_mask) | (other & ~keep_mask);
}
inline u16n LoadMask16(const uint8_t* m) {
  using u8h = uint8_t __attribute__((vector_size(2 * kLanes)));
  u8h bytes;
  std::memcpy(&bytes, m, sizeof bytes);
  // Reads one mask byte per 16-bit pixel, 2 * kLanes bytes, and widens each into its own lane.
  return __builtin_convertvector(bytes, u16n);
}
inline bool AllZero16(u16n m) {
  u32v v;
  std::memcpy(&v, &m, sizeof v);
  // Viewing the lanes as bytes is enough, because a 16-bit comparison result is 0 or 0xFFFF in
  // every lane.
  return AllZero(v);
}
inline bool AllOnes16(u16n m) {
  return AllZero16(~m);
}

// Packed 5-5-5 or 5-6-5 pixels: every channel computed in 16-bit lanes (255 * 63 fits).
template <int kRedShift, int kGreenBits>
struct Rows16 {
  using Px = Packed<kRedShift, kGreenBits>;
  using Tail = ScalarRows<Px, uint16_t, false>;
  // 31 for five green bits, 63 for six.
  static constexpr uint16_t kGreenMax = (1u << kGreenBits) - 1;

  static u16n Blue(u16n p) { return p & 31; }
  static u16n Green(u16n p) { return (p >> 5) & kGreenMax; }
  static u16n Red(u16n p) { return (p >> kRedShift) & 31; }
  static u16n Compose(u16n r, u16n g, u16n b) { return b | (g << 5) | (r << kRedShift); }

  static u16n BlendPx(u16n d, u16n s, u16n w) {
    const u16n iw = Splat16(255) - w;
    // Channels are blended at their own widths. The largest term, 255 times a channel of 63, still
    // fits a 16-bit lane.
    return Compose((iw * Red(d) + w * Red(s)) >> 8, (iw * Green(d) + w * Green(s)) >> 8,
                   (iw * Blue(d) + w * Blue(s)) >> 8);
  }
  static u16n Capped(u16n v, uint16_t max) {
    const u16n m = Splat16(max);
    // Lanes above max are replaced by max. Per-channel sums can exceed their field width, so this
    // runs before Compose.
    return Select16((u16n)(v > m), m, v);
  }
  static u16n AddPx(u16n d, u16n s, u16n w) {
    return Compose(Capped(Red(d) + ((w * Red(s)) >> 8), 31),
                   Capped(Green(d) + ((w * Green(s)) >> 8), kGreenMax),
                   Capped(Blue(d) + ((w * Blue(s)) >> 8), 31));
  }

  static void Copy(uint16_t* d, const uint16_t* s, int n, bool use_key, uint32_t key) {
    if (!use_key) {
      std::memmove(d, s, static_cast<size_t>(n) * 2);
      return;
    }
    const u16n k = Splat16(key);
    int i = 0;
    // Splat16 keeps only the low 16 bits of the key. For a key above 0xFFFF the vector loop is
    // skipped, and the whole row goes to the scalar loop, which compares the full value.
    if (key <= 0xFFFF) {
      for (; i + kLanes16 <= n; i += kLanes16) {
        const u16n sv = Load16(s + i);
        const u16n is_key = (u16n)(sv == k);
        // A vector without key pixels is stored as read. One made only of key pixels is not stored
        // at all.
        if (AllZero16(is_key)) {
          Store16(d + i, sv);
        } else if (!AllOnes16(is_key)) {
          Store16(d + i, Select16(is_key, Load16(d + i), sv));
        }
      }
    }
    Tail::Copy(d + i, s + i, n - i, true, key);
  }

  static void Blend(uint16_t* d, const uint16_t* s, int n, uint32_t w, bool use_key, uint32_t key,
                    bool skip_equal) {
    if (use_key && key > 0xFFFF) use_key = false;  // no 16-bit pixel can equal it
    const u16n wv = Splat16(w), k = Splat16(key);
    int i = 0;
    for (; i + kLanes16 <= n; i += kLanes16) {
      const u16n sv = Load16(s + i), dv = Load16(d + i);
      u16n keep = use_key ? (u16n)(sv == k) : u16n{};
      if (skip_equal) keep |= (u16n)(sv == dv);
      // Kept lanes are key pixels or, with skip_equal, pixels already equal to the source.
      Store16(d + i, Select16(keep, dv, BlendPx(dv, sv, wv)));
    }
    Tail::Blend(d + i, s + i, n - i, w, use_key, key, skip_equal);
  }

  static void Add(uint16_t* d, const uint16_t* s, int n, uint32_t w, bool use_key, uint32_t key) {
    if (use_key && key > 0xFFFF) use_key = false;
    const u16n wv = Splat16(w), k = Splat16(key);
    int i = 0;
    for (; i + kLanes16 <= n; i += kLanes16) {
      const u16n sv = Load16(s + i), dv = Load16(d + i);
      const u16n keep = use_key ? (u16n)(sv == k) : u16n{};
      Store16(d + i, Select16(keep, dv, AddPx(dv, sv, wv)));
    }
    Tail::Add(d + i, s + i, n - i, w, use_key, key);
  }

  static void Masked(uint16_t* d, const uint16_t* s, const uint8_t* m, int n) {
    int i = 0;
    for (; i + kLanes16 <= n; i += kLanes16) {
      const u16n mv = LoadMask16(m + i);
      const u16n skip = (u16n)(mv == Splat16(0));
      if (AllOnes16(skip)) continue;
      const u16n sv = Load16(s + i), dv = Load16(d + i);
      // A mask of 255 copies the source. Values in between blend with the mask itself as weight.
      const u16n blended = Select16((u16n)(mv == Splat16(255)), sv, BlendPx(dv, sv, mv));
      Store16(d + i, Select16(skip | (u16n)(sv == dv), dv, blended));
    }
    Tail::Masked(d + i, s + i, m + i, n - i);
  }

  static void AlphaMasked(uint16_t* d, const uint16_t* s, const uint8_t* m, int n, uint32_t alpha) {
    int i = 0;
    for (; i + kLanes16 <= n; i += kLanes16) {
      const u16n mv = LoadMask16(m + i);
      const u16n skip = (u16n)(mv == Splat16(0));
      if (AllOnes16(skip)) continue;
      const u16n sv = Load16(s + i), dv = Load16(d + i);
      // The weight is always the scaled mask, matching the tail rows, which are built with
      // kMaskedFull false.
      const u16n w = (mv * Splat16(alpha)) >> 8;
      Store16(d + i, Select16(skip | (u16n)(sv == dv), dv, BlendPx(dv, sv, w)));
    }
    Tail::AlphaMasked(d + i, s + i, m + i, n - i, alpha);
  }

  static void AddMasked(uint16_t* d, const uint16_t* s, const uint8_t* m, int n, uint32_t alpha) {
    int i = 0;
    for (; i + kLanes16 <= n; i += kLanes16) {
      const u16n mv = LoadMask16(m + i);
      const u16n skip = (u16n)(mv == Splat16(0));
      if (AllOnes16(skip)) continue;
      const u16n sv = Load16(s + i), dv = Load16(d + i);
      const u16n w = (mv * Splat16(alpha)) >> 8;
      // Only mask-0 lanes keep the destination. Equal pixels are still added to.
      Store16(d + i, Select16(skip, dv, AddPx(dv, sv, w)));
    }
    Tail::AddMasked(d + i, s + i, m + i, n - i, alpha);
  }

  static void MaskColor(uint16_t* d, const uint8_t* m, int n, uint32_t colour, uint32_t alpha) {
    int i = 0;
    // As in Copy, a colour that does not fit 16 bits leaves the whole row to the scalar loop.
    if (colour <= 0xFFFF) {
      const u16n cv = Splat16(colour);
      for (; i + kLanes16 <= n; i += kLanes16) {
        const u16n mv = LoadMask16(m + i);
        const u16n skip = (u16n)(mv == Splat16(0));
        if (AllOnes16(skip)) continue;
        const u16n dv = Load16(d + i);
        // With alpha of 255 or more, the mask value is the weight unchanged.
        const u16n w = alpha >= 255 ? mv : (mv * Splat16(alpha)) >> 8;
        Store16(d + i, Select16(skip | (u16n)(dv == cv), dv, BlendPx(dv, cv, w)));
      }
    }
    Tail::MaskColor(d + i, m + i, n - i, colour, alpha);
  }
};

// Runs `rule` over one row. `s` and `m` are forward arrays aligned with `d`.
template <typename R, typename T>
void RunRow(Rule rule, const RuleParams& p, T* d, const T* s, const uint8_t* m, int n) {
  // Alpha is taken unsigned, so values above 255 stay distinguishable for the rotate and tile
  // codes below.
  const uint32_t a = static_cast<uint32_t>(p.alpha);
  switch (rule) {
    case Rule::Copy:
      return R::Copy(d, s, n, p.use_key, p.key);
    case Rule::Masked:
      return R::Masked(d, s, m, n);
    case Rule::Alpha:
      return R::Blend(d, s, n, a, p.use_key, p.key, true);
    case Rule::AlphaMasked:
      return R::AlphaMasked(d, s, m, n, a);
    case Rule::Add:
      return R::Add(d, s, n, a, p.use_key, p.key);
    case Rule::AddMasked:
      return R::AddMasked(d, s, m, n, a);
    case Rule::MaskColor:
      return R::MaskColor(d, m, n, p.colour, a);
    case Rule::Stretch:
      // A full alpha becomes a plain or keyed copy with no arithmetic.
      if (a >= 255) return R::Copy(d, s, n, p.use_key, p.key);
      return R::Blend(d, s, n, a, p.use_key, p.key, true);
    case Rule::StretchAdd:
      return R::Add(d, s, n, a, p.use_key, p.key);
    case Rule::Rotate:
    case Rule::ZoomTile:
      // Alpha here is a code: 255 copies, and values above 255 add with weight code - 256, capped
      // at 255. For example, 300 adds with weight 44. Lower values blend. Only ZoomTile skips
      // equal pixels.
      if (a == 255) return R::Copy(d, s, n, p.use_key, p.key);
      if (a > 255) return R::Add(d, s, n, std::min(a - 256, 255u), p.use_key, p.key);
      return R::Blend(d, s, n, a, p.use_key, p.key, rule == Rule::ZoomTile);
    default:
      // Rules without a per-row form, the fills among them, do nothing here.
      return;
  }
}

// --- drivers: from a plan to rows -----------------------------------------------------------

template <typename T>
struct RowBuffers {
  std::vector<T> src;
  std::vector<uint8_t> mask;
  // Buffers only grow, so a row no wider than an earlier one allocates nothing.
  void Reserve(size_t n) {
    if (src.size() < n) src.resize(n);
    if (mask.size() < n) mask.resize(n);
  }
};

template <typename T>
RowBuffers<T>& Buffers() {
  // One set per thread and pixel type, reused by every driver call on that thread.
  thread_local RowBuffers<T> buffers;
  return buffers;
}

template <typename R, typename T>
void DirectRows(Rule rule, const RuleParams& p, const BlitSurfaces& s, const DirectBlit& plan) {
  // All rows share one width n, so the buffers are sized once before the loop.
  const int n = plan.dest.Width();
  const bool masked = RuleUsesMask(rule);
  RowBuffers<T>& buf = Buffers<T>();
  buf.Reserve(static_cast<size_t>(n));
  for (int32_t y = plan.dest.top; y < plan.dest.bottom; ++y) {
    // Source rows advance by step_y per destination row. A negative step walks the source upward.
    const int32_t sy = plan.src_y + (y - plan.dest.top) * plan.step_y;
    T* d = reinterpret_cast<T*>(s.dst.Row(y)) + plan.dest.left;
    const T* src = reinterpret_cast<const T*>(s.src.Row(sy)) + plan.src_x;
    const uint8_t* m = masked ? s.mask.Row(sy) + plan.src_x : nullptr;
    // For a mirrored draw, src_x is the column read first, and the row is read leftward through
    // src[-i]. It is copied forward into the buffer, because the row rules only walk forward.
    if (plan.step_x < 0) {
      // MaskColor reads no source pixels, so only its mask needs reversing.
      if (rule != Rule::MaskColor) {
        for (int i = 0; i < n; ++i) buf.src[static_cast<size_t>(i)] = src[-i];
        src = buf.src.data();
      }
      if (masked) {
        for (int i = 0; i < n; ++i) buf.mask[static_cast<size_t>(i)] = m[-i];
        m = buf.mask.data();
      }
    }
    RunRow<R, T>(rule, p, d, src, m, n);
  }
}

// d[i] = row[cols[i]], four at a time (the loads are independent; the stores never alias them
// unless a surface is scaled onto itself, which the callers rule out for this loop).
template <typename T>
void GatherRow(T* __restrict d, const T* __restrict row, const int32_t* __restrict cols, int n) {
  int i = 0;
  // Four loads are issued before any store. The __restrict parameters promise the stores do not
  // alias the source row.
  for (; i + 4 <= n; i += 4) {
    const T a = row[cols[i]], b = row[cols[i + 1]], c = row[cols[i + 2]], e = row[cols[i + 3]];
    d[i] = a;
    d[i + 1] = b;
    d[i + 2] = c;
    d[i + 3] = e;
  }
  for (; i < n; ++i) d[i] = row[cols[i]];
}

template <typename R, typename T>
void ScaledRows(Rule rule, const RuleParams& p, const BlitSurfaces& s, const ScaledBlit& plan) {
  const int n = plan.dest.Width();
  const bool masked = RuleUsesMask(rule);
  // Only an opaque, unkeyed stretch qualifies. It writes the sampled pixels straight into the
  // destination without a rule.
  const bool plain_copy = (rule == Rule::Stretch && p.alpha >= 255 && !p.use_key);
  RowBuffers<T>& buf = Buffers<T>();
  buf.Reserve(static_cast<size_t>(n));
  const int32_t* cols = plan.cols.data();
  // A plain copy that samples the same source row again repeats the row just written (unless
  // the source is the destination itself).
  const bool reuse_rows = plain_copy && s.src.top != s.dst.top;
  // Two surfaces with the same first row are taken to be one surface.
  const bool same_surface = s.src.top == s.dst.top;
  for (int32_t y = plan.dest.top; y < plan.dest.bottom; ++y) {
    const size_t j = static_cast<size_t>(y - plan.dest.top);
    const int32_t sy = plan.rows[j];
    T* d = reinterpret_cast<T*>(s.dst.Row(y)) + plan.dest.left;
    const T* srow = reinterpret_cast<const T*>(s.src.Row(sy));
    if (plain_copy) {
      // Example: rows {0, 0, 1, 1}. Destination rows 1 and 3 are copied from destination rows 0
      // and 2 instead of being sampled again.
      if (reuse_rows && j > 0 && plan.rows[j - 1] == sy) {
        std::memcpy(d, reinterpret_cast<T*>(s.dst.Row(y - 1)) + plan.dest.left, n * sizeof(T));
        continue;
      }
      if (same_surface) {
        // On one surface the plain loop is used, because GatherRow's __restrict promise would not
        // hold.
        for (int i = 0; i < n; ++i) d[i] = srow[cols[i]];
      } else {
        GatherRow(d, srow, cols, n);
      }
      continue;
    }
    // Other rules sample into the row buffer first, so the forward row loops can run on it.
    for (int i = 0; i < n; ++i) buf.src[static_cast<size_t>(i)] = srow[cols[i]];
    if (masked) {
      const uint8_t* mrow = s.mask.Row(sy);
      for (int i = 0; i < n; ++i) buf.mask[static_cast<size_t>(i)] = mrow[cols[i]];
    }
    // The mask buffer is passed even for rules without a mask. RunRow only reads it for masked
    // rules.
    RunRow<R, T>(rule, p, d, buf.src.data(), buf.mask.data(), n);
  }
}

// Samples n pixels of a rotated row into `out` (and their mask values into `mask_out`). The
// span was chosen so every position lies inside the source: no tests per pixel.
template <typename T, bool kFlipH, bool kFlipV>
void SampleRotated(const BlitSurfaces& s, const RotatedBlit& plan, int64_t sx0, int64_t sy0, int n,
                   T* out, uint8_t* mask_out) {
  // Inside the span positions are below 2^30: 32-bit steps suffice.
  int32_t sx = static_cast<int32_t>(sx0), sy = static_cast<int32_t>(sy0);
  const uint8_t* top = s.src.top;
  const ptrdiff_t pitch = s.src.pitch;
  // Positions are 16.16 fixed point: >> 16 gives the pixel. Each destination pixel steps the
  // source by (a, b).
  for (int i = 0; i < n; ++i, sx += plan.a, sy += plan.b) {
    // A horizontal flip reads the mirrored column, mirror_x minus the sampled column. Rows are
    // flipped the same way with mirror_y.
    const int32_t px = kFlipH ? plan.mirror_x - (sx >> 16) : (sx >> 16);
    const int32_t py = kFlipV ? plan.mirror_y - (sy >> 16) : (sy >> 16);
    out[i] = reinterpret_cast<const T*>(top + py * pitch)[px];
    // The mask row is looked up per pixel, because a rotated row crosses many source rows.
    if (mask_out) mask_out[i] = s.mask.Row(py)[px];
  }
}

template <typename T>
void SampleRotatedRow(const BlitSurfaces& s, const RotatedBlit& plan, int64_t sx0, int64_t sy0,
                      int n, T* out, uint8_t* mask_out) {
  // The flips are settled once per row by choosing one of four instantiations, so the sampling
  // loop has no flip tests.
  if (plan.flip_h) {
    if (plan.flip_v) return SampleRotated<T, true, true>(s, plan, sx0, sy0, n, out, mask_out);
    return SampleRotated<T, true, false>(s, plan, sx0, sy0, n, out, mask_out);
  }
  if (plan.flip_v) return SampleRotated<T, false, true>(s, plan, sx0, sy0, n, out, mask_out);
  return SampleRotated<T, false, false>(s, plan, sx0, sy0, n, out, mask_out);
}

template <typename R, typename T>
void RotatedRows(Rule rule, const RuleParams& p, const BlitSurfaces& s, const RotatedBlit& plan) {
  const int32_t width = plan.dest.Width();
  const bool masked = RuleUsesMask(rule);
  const bool plain_copy = (rule == Rule::Rotate && p.alpha == 255 && !p.use_key);
  RowBuffers<T>& buf = Buffers<T>();
  buf.Reserve(static_cast<size_t>(width));
  for (int32_t y = plan.dest.top; y < plan.dest.bottom; ++y) {
    const int64_t j = y - plan.dest.top;
    // Each destination row starts at (sx0, sy0) moved by (c, e) per row down. Along the row the
    // position moves by (a, b).
    const int64_t bx = plan.sx0 + j * plan.c, by = plan.sy0 + j * plan.e;
    // Each call bounds the row's pixel indices by one source axis. Their overlap, first to last
    // (half-open), is the run read from the source.
    const auto [x0, x1] = LinearSpan(bx, plan.a, plan.sx_min, plan.sx_max, width);
    const auto [y0, y1] = LinearSpan(by, plan.b, plan.sy_min, plan.sy_max, width);
    const int32_t first = std::max(x0, y0), last = std::min(x1, y1);
    // A row with no source pixel under it is skipped, leaving the destination as it was.
    if (first >= last) continue;
    const int n = last - first;
    T* d = reinterpret_cast<T*>(s.dst.Row(y)) + plan.dest.left + first;
    SampleRotatedRow<T>(s, plan, bx + first * int64_t{plan.a}, by + first * int64_t{plan.b}, n,
                        plain_copy ? d : buf.src.data(), masked ? buf.mask.data() : nullptr);
    if (!plain_copy) RunRow<R, T>(rule, p, d, buf.src.data(), buf.mask.data(), n);
  }
}

// --- fills ----------------------------------------------------------------------------------

inline void FillRows32(Rule rule, const RuleParams& p, const SurfaceRows& dst, const Rect& r) {
  const int n = r.Width();
  // The fill colour is broadcast once for all rows.
  const u32v cv = Splat(p.colour);
  // Used only by BlendFill, as the blend weight for every channel.
  const Wide wv = SplatWide(static_cast<uint32_t>(p.alpha));
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* d = reinterpret_cast<uint32_t*>(dst.Row(y)) + r.left;
    int i = 0;
    switch (rule) {
      case Rule::Fill:
        // Written out in vectors: the compiler leaves std::fill a store per pixel.
        for (; i + kLanes <= n; i += kLanes) Store(d + i, cv);
        // The fewer than kLanes pixels left are filled one by one.
        std::fill(d + i, d + n, p.colour);
        break;
      case Rule::BlendFill:
        for (; i + kLanes <= n; i += kLanes) {
          const u32v dv = Load(d + i);
          // Pixels already equal to the colour are kept, as in the other blends.
          Store(d + i, Select((u32v)(dv == cv), dv, BlendV(dv, cv, wv)));
        }
        for (; i < n; ++i) {
          // The same equal-pixel test is applied to the tail pixels.
          if (d[i] != p.colour)
            d[i] = Packed888::Blend(d[i], p.colour, static_cast<uint32_t>(p.alpha));
        }
        break;
      case Rule::AddFill:
      case Rule::SubFill: {
        for (; i + kLanes <= n; i += kLanes) {
          const u32v dv = Load(d + i);
          const u32v t = rule == Rule::AddFill ? AddSaturated(dv, cv) : SubSaturated(dv, cv);
          // The fourth byte is cleared after the saturating add or subtract, so it never holds the
          // colour's or destination's value.
          Store(d + i, t & kChannels);
        }
        for (; i < n; ++i) {
          uint32_t out = 0;
          for (int sh = 0; sh < 24; sh += 8) {
            // The tail computes the same saturating channel math in plain integers. out starts at
            // 0, so the fourth byte ends up 0 here too.
            const int a = (d[i] >> sh) & 255, b = (p.colour >> sh) & 255;
            out |= static_cast<uint32_t>(rule == Rule::AddFill ? std::min(255, a + b)
                                                               : std::max(0, a - b))
                   << sh;
          }
          d[i] = out;
        }
        break;
      }
      default:
        break;
    }
  }
}

// --- kernel entry points --------------------------------------------------------------------

inline void FastDirect(Rule rule, const RuleParams& p, const PixelFormat& f, const BlitSurfaces& s,
                       const DirectBlit& plan) {
  // Depth 16 uses the 5-6-5 layout and depth 15 the 5-5-5 layout. Any other depth falls back to
  // the reference kernels.
  switch (f.bit_count) {
    case 32:
      return DirectRows<Rows32, uint32_t>(rule, p, s, plan);
    case 16:
      return DirectRows<Rows16<11, 6>, uint16_t>(rule, p, s, plan);
    case 15:
      return DirectRows<Rows16<10, 5>, uint16_t>(rule, p, s, plan);
    default:
      return ReferenceKernels().direct(rule, p, f, s, plan);
  }
}

inline void FastScaled(Rule rule, const RuleParams& p, const PixelFormat& f, const BlitSurfaces& s,
                       const ScaledBlit& plan) {
  // Same depth choice as FastDirect.
  switch (f.bit_count) {
    case 32:
      return ScaledRows<Rows32, uint32_t>(rule, p, s, plan);
    case 16:
      return ScaledRows<Rows16<11, 6>, uint16_t>(rule, p, s, plan);
    case 15:
      return ScaledRows<Rows16<10, 5>, uint16_t>(rule, p, s, plan);
    default:
      return ReferenceKernels().scaled(rule, p, f, s, plan);
  }
}

inline void FastRotated(Rule rule, const RuleParams& p, const PixelFormat& f, const BlitSurfaces& s,
                        const RotatedBlit& plan) {
  // Same depth choice as FastDirect.
  switch (f.bit_count) {
    case 32:
      return RotatedRows<Rows32, uint32_t>(rule, p, s, plan);
    case 16:
      return RotatedRows<Rows16<11, 6>, uint16_t>(rule, p, s, plan);
    case 15:
      return RotatedRows<Rows16<10, 5>, uint16_t>(rule, p, s, plan);
    default:
      return ReferenceKernels().rotated(rule, p, f, s, plan);
  }
}

inline void FastFill(Rule rule, const RuleParams& p, const PixelFormat& f, const SurfaceRows& dst,
                     const Rect& r) {
  // Only 32-bit fills have a vector path. Every other depth is filled by the reference kernels.
  if (f.bit_count == 32) return FillRows32(rule, p, dst, r);
  return ReferenceKernels().fill(rule, p, f, dst, r);
}
