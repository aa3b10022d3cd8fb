#include "controls/particle_rounding.h"

#include <algorithm>
#include <cmath>

namespace novu {
namespace {

constexpr long double kIntLimit = 2147483647.0L;

// round(f(q) × k) with f the 80-bit function `exact`. The double function `quick` is within a
// few units in its last place of it, so the two products differ by less than `slack`; only a
// product that close to a half can round differently, and there the 80-bit function decides.
int32_t RoundTimes(long double (*exact)(long double), double (*quick)(double), long double q,
                   long double k) {
  const long double product = static_cast<long double>(quick(static_cast<double>(q))) * k;
  const long double slack = (std::fabs(k) + 1) * (std::fabs(q) * 0x1p-52L + 0x1p-50L);
  const long double half = std::floor(product) + 0.5L;
  if (std::fabs(product) < 0x1p40L && std::fabs(product - half) > slack) {
    return RoundToInt(product);
  }
  return RoundToInt(exact(q) * k);
}

}  // namespace

int32_t ClampToInt(long double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -kIntLimit - 1.0L, kIntLimit));
}

// Below 2^63, adding 2^63 leaves no fraction bits in the 64-bit mantissa, so the addition
// itself rounds (to even), without the library call's save and restore of the floating-point
// state.
int32_t RoundToInt(long double v) {
  constexpr long double kNoFraction = 0x1p63L;
  if (!(std::fabs(v) < kNoFraction)) return ClampToInt(std::nearbyint(v));
  return ClampToInt(v >= 0 ? (v + kNoFraction) - kNoFraction : -((-v + kNoFraction) - kNoFraction));
}

int32_t TruncToInt(long double v) {
  return ClampToInt(std::trunc(v));
}

int32_t RoundSinTimes(long double q, long double k) {
  return RoundTimes([](long double x) { return std::sin(x); }, [](double x) { return std::sin(x); },
                    q, k);
}

int32_t RoundCosTimes(long double q, long double k) {
  return RoundTimes([](long double x) { return std::cos(x); }, [](double x) { return std::cos(x); },
                    q, k);
}

}  // namespace novu
