#pragma once
// The world of the Flip-resume fuzz target: a 32 x 24 scene of picture controls whose script
// fades to the other screen with a Flip of 300 ms, carrying a box across. The first byte of an
// input picks how many ticks the world has run when its slot is taken; the rest is the entry
// kept beside that slot.
#include "controls/control_factory.h"
#include "script_world.h"
#include "transitions/screen_wipe.h"

namespace novu::fuzz {

inline int FlipWorldTicksFromByte(uint8_t byte) {
  return 1 + byte % 12;
}

struct FlipWorld : ScriptWorld {
  FlipWorld() : ScriptWorld(MakeControlFactory(ImageEnvironment{}), 32, 24) {
    paint_every_tick = true;
    list.SetTransitionMaker(
        transitions::MakeScreenTransitions([] { return transitions::WipeContext{}; }));
    AddPage("main.nsb", R"(SetProp `""` `8` `255`
BoxNew PR_NAME=`"a"` PR_LEFT=`4` PR_TOP=`4` PR_WIDTH=`20` PR_HEIGHT=`10` PR_COLOR=`65280`
Flip kind=`1` duration=`300` mode=`0`
Wait time=`100000`
)");
    calls->Start("main.nsb");
  }
};

}  // namespace novu::fuzz
