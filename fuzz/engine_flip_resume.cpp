// Fuzzes the reader of the entry kept beside a game slot for a Flip that was switching the
// screens: whatever it accepts must load with the slot and play the switch to its end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/flip_resume.h"
#include "engine_flip_resume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace novu;
  if (size < 1) return 0;
  std::vector<uint8_t> slot;
  {
    fuzz::FlipWorld saved;
    saved.Ticks(fuzz::FlipWorldTicksFromByte(data[0]));
    slot = saved.Save();
  }
  std::optional<FlipResume> resume;
  try {
    resume = FlipResume::Read(std::span<const uint8_t>(data + 1, size - 1), slot);
  } catch (const NovuError&) {
    return 0;
  }
  fuzz::FlipWorld loaded;
  loaded.Ticks(1);
  GameWorld world = loaded.World();
  LoadGameSave(world, slot, resume ? &*resume : nullptr);  // must not throw
  loaded.Ticks(25);
  return 0;
}
