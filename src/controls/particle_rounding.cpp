#include "controls/particle_rounding.h"

#include <algorithm>
#include <cmath>

namespace novu {
namespace {

constexpr long double kIntLimit = 2147483647.0L;
// Below 2^63, adding 2^63 leaves no fraction bits in the 64-bit mantissa, so the addition
// itself rounds (to even), without the library calls' save and restore of the floating-point
// state.
constexpr long double kNoFraction = 0x1p63L;

// Rounded half to even, and toward zero; for 0 <= a < 2^63.
long double NearestPositive(long double a) {
  return (a + kNoFraction) - kNoFraction;
}
long double TruncPositive(long double a) {
  const long double t = NearestPositive(a);
  return t > a ? t - 1 : t;
}

// A whole value (or NaN) into the int32 range. A whole value that fits is exact as a double,
// and converting a double needs no change of the x87 rounding mode.
int32_t WholeToInt(long double whole) {
  if (std::isnan(whole)) return 0;
  return static_cast<int32_t>(static_cast<double>(std::clamp(whole, -kIntLimit - 1.0L, kIntLimit)));
}

// round(f(q) × k) with f the 80-bit function `exact`. The double function `quick` is within a
// few units in its last place of it, so the two products differ by less than `slack`; only a
// product that close to a half can round differently, and there the 80-bit function decides.
// `margin` receives how far the 80-bit product is at least from a half (0 when not known).
template <class Exact, class Quick>
int32_t RoundTimes(Exact exact, Quick quick, long double q, long double k, long double& margin) {
  const long double product = static_cast<long double>(quick(static_cast<double>(q))) * k;
  if (std::fabs(product) < 0x1p40L) {
    const long double slack = (std::fabs(k) + 1) * (std::fabs(q) * 0x1p-52L + 0x1p-50L);
    // Half less the distance to the nearest whole is the distance to the nearest half; below
    // 2^40 every step of it is exact.
    const long double nearest =
        product >= 0 ? NearestPositive(product) : -NearestPositive(-product);
    margin = 0.5L - std::fabs(product - nearest) - slack;
    if (margin > 0) return WholeToInt(nearest);
  }
  margin = 0;
  return RoundToInt(exact(q) * k);
}

long double Sin80(long double x) {
  return std::sin(x);
}
double Sin64(double x) {
  return std::sin(x);
}
long double Cos80(long double x) {
  return std::cos(x);
}
double Cos64(double x) {
  return std::cos(x);
}

}  // namespace

// A zero (of either sign) is returned as it is, as the library does.
long double Trunc(long double v) {
  if (!(std::fabs(v) < kNoFraction)) return std::trunc(v);
  if (v > 0) return TruncPositive(v);
  if (v < 0) return -TruncPositive(-v);
  return v;
}

long double Floor(long double v) {
  if (!(std::fabs(v) < kNoFraction)) return std::floor(v);
  if (v > 0) return TruncPositive(v);
  if (v < 0) {
    const long double t = -TruncPositive(-v);
    return t > v ? t - 1 : t;
  }
  return v;
}

int32_t ClampToInt(long double v) {
  return WholeToInt(Trunc(v));
}

int32_t ClampWholeToInt(long double whole) {
  return WholeToInt(whole);
}

int32_t RoundToInt(long double v) {
  if (!(std::fabs(v) < kNoFraction)) return ClampToInt(std::nearbyint(v));
  return WholeToInt(v >= 0 ? NearestPositive(v) : -NearestPositive(-v));
}

int32_t TruncToInt(long double v) {
  return ClampToInt(v);
}

int32_t RoundSinTimes(long double q, long double k) {
  long double margin;
  return RoundTimes(Sin80, Sin64, q, k, margin);
}

int32_t RoundCosTimes(long double q, long double k) {
  long double margin;
  return RoundTimes(Cos80, Cos64, q, k, margin);
}

// The 80-bit sine moves by at most the distance its argument moves (give or take a unit in its
// last place), so the product moves by at most |k| times that: while that stays below the
// margin, the product cannot have crossed a half. The distance allowed is rounded generously
// down, also for the rounding of the range's ends.
int32_t SinTimesRounder::Refresh(long double q, long double k) {
  long double margin;
  value_ = RoundTimes(Sin80, Sin64, q, k, margin);
  k_ = k;
  const long double scale = std::fabs(k);
  long double reach = (margin - (scale + 1) * 0x1p-50L) / (scale * (1 + 0x1p-48L) + 0x1p-60L);
  reach -= std::fabs(q) * 0x1p-60L + 0x1p-60L;
  if (!(reach > 0)) reach = 0;  // no margin (or NaN): nothing kept
  low_ = q - reach;
  high_ = q + reach;
  return value_;
}

}  // namespace novu
