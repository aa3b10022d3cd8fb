#pragma once
// The roundings of the particle motions, on 80-bit values, into the int32 range (NaN gives 0).
#include <cstdint>

namespace novu {

// std::trunc and std::floor on 80-bit values, the same to the bit, without the library's
// switching of the x87 rounding mode for values below 2^63.
long double Trunc(long double v);
long double Floor(long double v);
// Clamped into the int32 range; NaN gives 0.
int32_t ClampToInt(long double v);
// The same for a value known to be whole (or infinite or NaN), without the truncation.
int32_t ClampWholeToInt(long double whole);
// Half to even, as nearbyint in the default rounding mode.
int32_t RoundToInt(long double v);
// Toward zero.
int32_t TruncToInt(long double v);
// RoundToInt(sin(q) × k) and RoundToInt(cos(q) × k) with the 80-bit sine and cosine.
int32_t RoundSinTimes(long double q, long double k);
int32_t RoundCosTimes(long double q, long double k);

// RoundSinTimes for an argument that moves a little at a time (a snow particle's sway): the
// last result is given again, without a sine, while the argument cannot have moved the product
// across a half.
class SinTimesRounder {
 public:
  int32_t Round(long double q, long double k) { return Keeps(q, k) ? value_ : Refresh(q, k); }

 private:
  // The 80-bit sine moves by at most the distance its argument moves (give or take a unit in
  // its last place), so the product moves by at most |k| times that: while that stays below
  // the margin, the product cannot have crossed a half. The reach is rounded generously up.
  bool Keeps(long double q, long double k) const {
    if (!(margin_ > 0 && k == k_)) return false;
    const long double scale = k < 0 ? -k : k;
    const long double moved = q < q_ ? q_ - q : q - q_;
    return scale * moved * (1 + 0x1p-50L) + (scale + 1) * 0x1p-50L < margin_;
  }
  int32_t Refresh(long double q, long double k);

  long double q_ = 0, k_ = 0;
  long double margin_ = 0;  // how far the last product was from a half; 0: nothing kept
  int32_t value_ = 0;
};

}  // namespace novu
