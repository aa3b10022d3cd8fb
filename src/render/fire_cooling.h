#pragma once
// The inner loop of a fire step: one straight run of cells of a row, each cooled from its four
// neighbours through the decay table, less its noise, and floored at the cold value. The run is
// straight because the noise of its cells lies side by side (see FireField::Step).
#include <cstdint>

namespace novu::render {

// Cells never cool below this value; it and everything under it is never drawn.
inline constexpr uint8_t kFireCold = 16;

struct FireRun {
  uint8_t* row;           // the cells, cooled in place
  const uint8_t* below;   // the row under them (row[i] reads below[i - 1] and below[i + 1])
  const uint8_t* below2;  // the row under that
  const uint8_t* noise;   // noise[i] belongs to row[i]
  int32_t count;
};

// The decay table twice: as bytes, and widened to 32 bits for vector lookups.
struct FireDecay {
  const uint8_t* bytes;
  const uint32_t* words;
};

struct FireCooling {
  const char* name;
  void (*cool)(const FireRun& run, const FireDecay& decay);
};

// Cell by cell; every processor.
const FireCooling& ScalarFireCooling();
// 32 cells a step with table gathers; null on processors without AVX2.
const FireCooling* Avx2FireCooling();
// 64 cells a step with byte permutes; null on processors without AVX-512 VBMI.
const FireCooling* Avx512FireCooling();
const FireCooling& BestFireCooling();

}  // namespace novu::render
