#pragma once
// The world of the Flip-resume fuzz target: a 32 x 24 scene of picture controls whose script
// fades to the other screen with a Flip of 300 ms, carrying a box across. The first byte of an
// input picks how many ticks the world has run when its slot is taken; the rest is the entry
// kept beside that slot.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/page_text.h"
#include "controls/control_factory.h"
#include "core/process_state.h"
#include "engine/call_man.h"
#include "engine/event_queue_stream.h"
#include "engine/game_save.h"
#include "engine/game_save_tables.h"
#include "engine/script_event_queue.h"
#include "expr/db_manager.h"
#include "expr/param_collection.h"
#include "objects/base_list.h"
#include "platform/error.h"
#include "transitions/screen_wipe.h"

namespace novu::fuzz {

inline int FlipWorldTicksFromByte(uint8_t byte) {
  return 1 + byte % 12;
}

struct FlipWorld : CallManHost {
  std::vector<uint8_t> page = AssemblePage(R"(SetProp `""` `8` `255`
BoxNew PR_NAME=`"a"` PR_LEFT=`4` PR_TOP=`4` PR_WIDTH=`20` PR_HEIGHT=`10` PR_COLOR=`65280`
Flip kind=`1` duration=`300` mode=`0`
Wait time=`100000`
)",
                                           "main.nsb");
  ProcessState state;
  ScriptEventQueue events;
  TParamCollection vars;
  TNovuBaseList list{MakeControlFactory(ImageEnvironment{})};
  ScriptEventQueueStreamer streamer{events, list};
  std::unique_ptr<TCallMan> calls;
  EmptyHistoryBlock history;
  TDBManager game_tables;
  DataTablesBlock tables{game_tables};

  FlipWorld() {
    list.SetSize(32, 24);
    list.SetProcessState(&state);
    list.SetEventQueue(&events, &streamer);
    list.SetTransitionMaker(
        transitions::MakeScreenTransitions([] { return transitions::WipeContext{}; }));
    calls = std::make_unique<TCallMan>(vars, state, events, *this);
    calls->Start("main.nsb");
  }
  ~FlipWorld() override {
    list.SetEventQueue(nullptr);
    calls.reset();
  }
  // Ticks as the frame loop runs them, painting each.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      state.game_clock += 15;
      state.frame_delta = 15;
      calls->Run();
      list.Update();
      list.Paint();
    }
  }
  GameWorld World() { return {&list, events, *calls, vars, history, tables}; }
  std::vector<uint8_t> Save() { return WriteGameSave(World(), GameSaveHeader{}); }

  bool FileAvailable(std::string_view name) override { return name == "main.nsb"; }
  std::vector<uint8_t> LoadPageFile(std::string_view name) override {
    if (name != "main.nsb") throw NovuError(std::string(name) + ":missing");
    return page;
  }
  void PageNeedsRebuild(std::string_view /*name*/) override {}
  TNovuBaseList* Objects() override { return &list; }
};

}  // namespace novu::fuzz
