/*
 * Supplies the portable cell-by-cell cooling loop and, once per process, picks the widest variant
 * the processor runs: AVX-512, else AVX2, else this scalar loop.
 */
#include "render/fire_cooling.h"

#include <algorithm>

namespace novu::render {
namespace {

void CoolCells(const FireRun& run, const FireDecay& decay) {
  uint8_t* row = run.row;
  for (int32_t i = 0; i < run.count; ++i) {
    // The sum peaks at 4 × 255 = 1020, inside the decay table; below[i - 1] is read at i = 0, so a
    // run must not begin at a row's first cell.
    const int s = run.below[i - 1] + run.below[i + 1] + row[i] + run.below2[i];
    const auto v = static_cast<uint8_t>(decay.bytes[s] - run.noise[i]);
    row[i] = std::max(v, kFireCold);
  }
}

}  // namespace

const FireCooling& ScalarFireCooling() {
  static const FireCooling cooling{"scalar", CoolCells};
  return cooling;
}

const FireCooling& BestFireCooling() {
  static const FireCooling* best = [] {
    if (const FireCooling* avx512 = Avx512FireCooling()) return avx512;
    if (const FireCooling* avx2 = Avx2FireCooling()) return avx2;
    return &ScalarFireCooling();
  }();
  return *best;
}

}  // namespace novu::render
