// The particle motions' roundings: half to even like nearbyint everywhere in the int32 range
// and beyond it, and the sine and cosine products rounding exactly as with the 80-bit functions,
// also for products within a hair of a half.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "controls/particle_rounding.h"

namespace novu {
namespace {

int32_t NearbyInt(long double v) {
  return ClampToInt(std::nearbyint(v));
}

TEST(ParticleRoundingTest, RoundsHalfToEvenAndClamps) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double v;
    int32_t rounded;
  } const cases[] = {
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {-0.5L, 0},
      {-1.5L, -2},
      {-2.5L, -2},
      {2.4999999L, 2},
      {-7.5000001L, -8},
      {1e12L, INT32_MAX},
      {-1e30L, INT32_MIN},
      {kInf, INT32_MAX},
      {-kInf, INT32_MIN},
      {0x1p63L, INT32_MAX},
      {2147483647.5L, INT32_MAX},
      {-2147483648.5L, INT32_MIN},
      {std::numeric_limits<long double>::quiet_NaN(), 0},
  };
  for (const Case c : cases) {
    EXPECT_EQ(RoundToInt(c.v), c.rounded) << static_cast<double>(c.v);
    EXPECT_EQ(RoundToInt(c.v), NearbyInt(c.v)) << static_cast<double>(c.v);
  }
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> any(-3e9, 3e9);
  for (int i = 0; i < 20000; ++i) {
    const long double v = static_cast<long double>(any(rng)) / 7;
    ASSERT_EQ(RoundToInt(v), NearbyInt(v)) << static_cast<double>(v);
  }
}

// The same value to the bit, the sign of a zero included, or both NaN.
::testing::AssertionResult SameValue(long double got, long double want) {
  if ((std::isnan(got) && std::isnan(want)) ||
      (got == want && std::signbit(got) == std::signbit(want))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << static_cast<double>(got) << " against " << static_cast<double>(want);
}

// The int32 conversion the roundings stand for: toward zero, clamped, NaN as 0.
int32_t CastClamped(long double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2147483648.0L, 2147483647.0L));
}

TEST(ParticleRoundingTest, TruncFloorAndClampMatchTheLibraryAndTheCast) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  constexpr long double kBelow63 = 0x1p63L - 0.5L;
  const long double edges[] = {0.0L,
                               -0.0L,
                               0.25L,
                               -0.25L,
                               0.5L,
                               -0.5L,
                               0.75L,
                               -0.75L,
                               1.0L,
                               -1.0L,
                               2.5L,
                               -2.5L,
                               3.5L,
                               -3.5L,
                               1e-300L,
                               -1e-300L,
                               kBelow63,
                               -kBelow63,
                               0x1p63L,
                               -0x1p63L,
                               0x1p64L + 2,
                               1e30L,
                               kInf,
                               -kInf,
                               2147483647.75L,
                               -2147483648.75L,
                               std::nextafter(1.0L, 0.0L),
                               std::nextafter(-1.0L, 0.0L),
                               std::nextafter(0x1p62L, 0.0L),
                               -std::nextafter(0x1p62L, 0.0L),
                               std::numeric_limits<long double>::quiet_NaN()};
  std::vector<long double> values(std::begin(edges), std::end(edges));
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-8, 70);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::ldexp(static_cast<long double>(unit(rng)) / 3, exponent(rng)));
  }
  for (const long double v : values) {
    ASSERT_TRUE(SameValue(Trunc(v), std::trunc(v))) << "trunc " << static_cast<double>(v);
    ASSERT_TRUE(SameValue(Floor(v), std::floor(v))) << "floor " << static_cast<double>(v);
    ASSERT_EQ(ClampToInt(v), CastClamped(v)) << static_cast<double>(v);
    ASSERT_EQ(TruncToInt(v), CastClamped(v)) << static_cast<double>(v);
  }
}

TEST(ParticleRoundingTest, SineAndCosineProductsRoundAsThe80BitFunctionsDo) {
  std::mt19937_64 rng(9);
  std::uniform_real_distribution<double> angle(-2e4, 2e4);
  std::uniform_real_distribution<double> factor(-600, 600);
  std::uniform_int_distribution<int> whole(-400, 400);
  for (int i = 0; i < 20000; ++i) {
    const long double q = static_cast<long double>(angle(rng)) / 3;
    const long double s = std::sin(q), c = std::cos(q);
    // Any factor, and factors putting the product on a half or within an ulp of one.
    const long double half = whole(rng) + 0.5L;
    for (const long double k : {static_cast<long double>(factor(rng)) / 3, half / s,
                                std::nextafter(half / s, 0.0L), half / c}) {
      ASSERT_EQ(RoundSinTimes(q, k), RoundToInt(std::sin(q) * k))
          << static_cast<double>(q) << " " << static_cast<double>(k);
      ASSERT_EQ(RoundCosTimes(q, k), RoundToInt(std::cos(q) * k))
          << static_cast<double>(q) << " " << static_cast<double>(k);
    }
  }
  for (const long double q : {1e30L, std::numeric_limits<long double>::infinity(), -0.0L}) {
    EXPECT_EQ(RoundSinTimes(q, 3.0L), RoundToInt(std::sin(q) * 3.0L));
  }
}

// A swaying particle's arguments: small steps either way, now and then a jump, the factor
// changing now and then, and factors that put a product on a half or a hair beside one. Every
// kept result must be the one the 80-bit sine gives.
TEST(ParticleRoundingTest, KeptSineProductsAreTheOnesThe80BitFunctionGives) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> step(0.02, 0.04);
  std::uniform_real_distribution<double> factor(0.5, 40);
  std::uniform_int_distribution<int> chance(0, 99);
  SinTimesRounder rounder;
  long double q = 0;
  long double k = 3;
  for (int i = 0; i < 200000; ++i) {
    const int roll = chance(rng);
    if (roll == 0) {
      k = static_cast<long double>(factor(rng)) / 7;
    } else if (roll == 1) {
      // The product of the next step lands on a half, or a unit in the last place beside it.
      const long double next = q + 0.03L;
      const long double half = std::floor(std::sin(next) * k) + 0.5L;
      k = half / std::sin(next);
      if (chance(rng) < 50) k = std::nextafter(k, 0.0L);
    } else if (roll == 2) {
      q += static_cast<long double>(step(rng)) * 1000;
    }
    const long double moved = roll == 1 ? 0.03L : static_cast<long double>(step(rng));
    q += chance(rng) < 80 ? moved : -moved;
    const int32_t expected = RoundToInt(std::sin(q) * k);
    const int32_t fresh = RoundSinTimes(q, k);
    ASSERT_EQ(fresh, expected) << i;
    rounder.SetFactor(k);
    ASSERT_EQ(rounder.Round(q), expected)
        << i << " " << static_cast<double>(q) << " " << static_cast<double>(k);
  }
  // Far arguments, infinities and NaN take the full path and keep nothing.
  for (const long double far : {1e30L, std::numeric_limits<long double>::infinity(),
                                std::numeric_limits<long double>::quiet_NaN(), 0.5L}) {
    rounder.SetFactor(3.0L);
    EXPECT_EQ(rounder.Round(far), RoundToInt(std::sin(far) * 3.0L));
  }
}

// A sway that runs along its crests and through its slopes for many turns: crests that end a
// hair below or above a half (where only the bend of the sine keeps the product short of it),
// steps forward and back, fine and coarse, and factors of either sign.
TEST(ParticleRoundingTest, KeptSineProductsHoldAlongCrestsAndSlopes) {
  const long double tiny = 0x1p-40L;
  struct Sway {
    long double k;
    long double step;
  } const sways[] = {
      {3.0L, 0.03L},         {2.5L + tiny, 0.02L},  {2.5L - tiny, 0.02L}, {-2.5L - tiny, 0.025L},
      {0.5L + tiny, 0.001L}, {0.5L - tiny, -0.01L}, {7.5L, 0.0003L},      {40.0L / 7, -0.04L},
      {1.5L, 0.5L},          {1000.25L, 0.0001L},
  };
  for (const Sway& sway : sways) {
    SinTimesRounder rounder;
    rounder.SetFactor(sway.k);
    long double q = 0.1L;
    for (int i = 0; i < 40000; ++i) {
      q += sway.step;
      ASSERT_EQ(rounder.Round(q), RoundToInt(std::sin(q) * sway.k))
          << i << " " << static_cast<double>(q) << " " << static_cast<double>(sway.k);
    }
  }
}

}  // namespace
}  // namespace novu
