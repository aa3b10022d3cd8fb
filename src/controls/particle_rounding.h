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

// RoundSinTimes for a factor that stays and an argument that moves a little at a time (a snow
// particle's sway): the last result is given again, without a sine, while the argument cannot
// have moved the product across a half.
class SinTimesRounder {
 public:
  // A changed factor keeps nothing.
  void SetFactor(long double k) {
    if (k == k_) return;
    k_ = k;
    low_ = high_ = 0;
  }
  long double factor() const { return k_; }
  // RoundSinTimes(q, factor()).
  int32_t Round(long double q) { return q > low_ && q < high_ ? value_ : Refresh(q); }

 private:
  int32_t Refresh(long double q);

  // The arguments between these (exclusive) give the kept value; none at first. Doubles,
  // rounded inward: comparing with them is cheaper than with 80-bit values.
  double low_ = 0, high_ = 0;
  int32_t value_ = 0;
  long double k_ = 0;
};

}  // namespace novu
