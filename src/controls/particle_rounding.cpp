#include "controls/particle_rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// How far an 80-bit product lies at least from the half above and the half below its rounded
// value; both 0 when not known.
struct HalfDistances {
  long double up = 0, down = 0;
};

// round(f(q) × k) with f the 80-bit function `exact`. The double function `quick` is within a
// few units in its last place of it, so the two products differ by less than `slack`; only a
// product that close to a half can round differently, and there the 80-bit function decides.
// `room` receives how far the 80-bit product is from the halves on either side.
template <class Exact, class Quick>
int32_t RoundTimes(Exact exact, Quick quick, long double q, long double k, HalfDistances& room) {
  const long double product = static_cast<long double>(quick(static_cast<double>(q))) * k;
  if (std::fabs(product) < 0x1p40L) {
    const long double slack = (std::fabs(k) + 1) * (std::fabs(q) * 0x1p-52L + 0x1p-50L);
    // Below 2^40 the distance to the nearest whole is exact, and so are the distances to the
    // halves beside it.
    const long double nearest =
        product >= 0 ? NearestPositive(product) : -NearestPositive(-product);
    const long double offset = product - nearest;
    room = {0.5L - offset - slack, 0.5L + offset - slack};
    if (room.up > 0 && room.down > 0) return WholeToInt(nearest);
  }
  room = {};
  return RoundToInt(exact(q) * k);
}

// The longest move t >= 0 with rise × t + bend × t^2 / 2 <= room (room > 0, bend > 0), written
// so that neither sign of the rise cancels digits.
double Reach(double rise, double room, double bend) {
  const double root = std::sqrt(rise * rise + 2 * bend * room);
  return rise >= 0 ? 2 * room / (rise + root) : (root - rise) / bend;
}

// `v` as a double rounded toward `direction` (+1 up, -1 down); NaN stays NaN.
double Inward(long double v, int direction) {
  const auto d = static_cast<double>(v);
  if (direction > 0 ? static_cast<long double>(d) < v : static_cast<long double>(d) > v) {
    return std::nextafter(d, direction * std::numeric_limits<double>::infinity());
  }
  return d;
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
  HalfDistances room;
  return RoundTimes(Sin80, Sin64, q, k, room);
}

int32_t RoundCosTimes(long double q, long double k) {
  HalfDistances room;
  return RoundTimes(Cos80, Cos64, q, k, room);
}

// The 80-bit sine moves by at most the distance its argument moves (give or take a unit in its
// last place), so the product moves by at most |k| times that. Closer, the product follows its
// slope k cos q: over a move t it moves by k cos(q) t give or take |k| t^2 / 2, which lets it go
// far while it heads away from the nearer half (or runs flat along a crest). While the product
// stays short of both halves beside it, it cannot have crossed one. Every distance allowed is
// rounded generously down, also for the rounding of the range's ends.
int32_t SinTimesRounder::Refresh(long double q) {
  // The double sine and cosine come from one call for both.
  const auto x = static_cast<double>(q);
  const double sine = std::sin(x);
  const double cosine = std::cos(x);
  HalfDistances room;
  value_ = RoundTimes(
      Sin80, [sine](double) { return sine; }, q, k_, room);
  const long double scale = std::fabs(k_);
  // The product's own rounding and the sine's error at both ends are spared; the rest is
  // worked in doubles, each rounded down.
  const long double spare = (scale + 1) * 0x1p-50L;
  const double up = static_cast<double>(room.up - spare) * (1 - 0x1p-50);
  const double down = static_cast<double>(room.down - spare) * (1 - 0x1p-50);
  long double ahead = 0, behind = 0;
  if (up > 0 && down > 0) {
    const double bend = static_cast<double>(scale) * (1 + 0x1p-48) + 0x1p-60;
    const double flat = std::min(up, down) / bend;
    const double slope = static_cast<double>(k_) * cosine;
    const double slope_error = bend * (static_cast<double>(std::fabs(q)) * 0x1p-52 + 0x1p-50);
    const double along =
        std::min(Reach(slope + slope_error, up, bend), Reach(slope_error - slope, down, bend));
    const double against =
        std::min(Reach(slope_error - slope, up, bend), Reach(slope + slope_error, down, bend));
    ahead = std::max(flat, along) * (1 - 0x1p-40);
    behind = std::max(flat, against) * (1 - 0x1p-40);
  }
  const long double ends = std::fabs(q) * 0x1p-60L + 0x1p-60L;
  ahead -= ends;
  behind -= ends;
  // No room (or NaN): nothing kept.
  if (!(ahead > 0)) ahead = 0;
  if (!(behind > 0)) behind = 0;
  low_ = Inward(q - behind, +1);
  high_ = Inward(q + ahead, -1);
  return value_;
}

}  // namespace novu
