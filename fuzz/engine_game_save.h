#pragma once
// The world the saved-game fuzz target loads into: pages assembled from text, an object list
// with the timers, motions and plain controls, a variable table, the event queue and the
// interpreter, ticked as the frame loop ticks them.
#include <memory>

#include "objects/object_factory.h"
#include "objects/plain_objects.h"
#include "script_world.h"

namespace novu::fuzz {

inline std::unique_ptr<TNovuObject> MakeSavedGameObject(ObjectList& list, uint8_t type) {
  if (auto object = MakeScriptObject(list, type)) return object;
  return MakePlainObject(list, type);
}

struct SavedGameWorld : ScriptWorld {
  SavedGameWorld() : ScriptWorld(MakeSavedGameObject, 32, 24) {
    AddPage("main.nsb", R"(VarNew "n" type=int value=`1`
BoxNew PR_NAME=`"b"` PR_LEFT=`4`
Timer PR_NAME=`"t"` PR_ONNOTIFY=`"tick.nsb"` PR_DELAY=`45`
PropMotion `"m"` `"b"` `3` `40` `600` `1`
Call "sub.nsb" args=[ `"x"` ]
Exit
)");
    AddPage("sub.nsb", R"(VarNew "loc" type=string value=`@ParamStr[0]` scope=local
Wait time=`300`
Calc `n = n + 1`
)");
    AddPage("tick.nsb", "Calc `n = n * 2`\nWait time=`30`\n");
    calls->Start("main.nsb");
  }
};

}  // namespace novu::fuzz
