#pragma once
// A Flip caught by a game save while the screens were switching. The slot's entry keeps what
// every reader of saves expects: the Flip's saved form is its two flags, and the picture of the
// outgoing screen is not in the scene at all (its name marks it internal, and a picture
// control without a file would keep no pixels anyway). What the switch needs besides goes into
// an entry of its own beside the slot ("GAMESAVEFLIP<slot>"): the stage and timing of every
// Flip on the call stack, the transition's settings, whether the transition was running, and
// the pixels of the outgoing screen's picture.
//
// The entry names the slot bytes it was written with (their CRC-32): beside a slot written
// since by a player that does not know it, it is ignored, as it is when it is missing or
// damaged. A Flip then switches the screens at its first tick after the load.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/dibx.h"

namespace novu {

struct GameWorld;

inline constexpr std::string_view kGameSaveFlipPrefix = "GAMESAVEFLIP";
std::string GameSaveFlipName(int32_t slot);

// The entry for the slot bytes `slot_entry` of the same game; empty when no Flip is running.
std::vector<uint8_t> WriteFlipResume(const GameWorld& world, std::span<const uint8_t> slot_entry);

class FlipResume {
 public:
  // Reads the entry beside the slot bytes `slot_entry`: none when it was written for other
  // bytes. Raises NovuError on a malformed entry.
  static std::optional<FlipResume> Read(std::span<const uint8_t> data,
                                        std::span<const uint8_t> slot_entry);

  // Once the slot has been loaded: the Flips get their stage and timing back (measured from
  // the game clock now), the outgoing screen's picture is put back on the current base, and
  // the transition resumes at the time it had reached.
  void Apply(const GameWorld& world) const;

 private:
  struct Timing {
    size_t position;  // among TCallMan::Progresses()
    std::vector<uint8_t> saved;
  };
  std::vector<Timing> timings_;
  bool transition_running_ = false;
  std::shared_ptr<const render::TDIBX> picture_;  // none when the scene had no such picture
};

}  // namespace novu
