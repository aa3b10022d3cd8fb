/*
 * Joins the parts a saved game needs around one TCallMan that uses the world as its host. The
 * constructor sets the list's size, process state and event queue, then builds the interpreter
 * over the variables, state and queue. Pages come from the in-memory map by name. Ticks drives the
 * shared clock, interpreter and list as one frame, and World bundles the parts for WriteGameSave
 * and for loading.
 */
#pragma once
// A running game for the fuzz targets that save and load games: pages assembled from text, an
// object list whose factory the target chooses, a variable table, the event queue and the
// interpreter, ticked as the frame loop ticks them.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/page_text.h"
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

namespace novu::fuzz {

struct ScriptWorld : CallManHost {
  std::map<std::string, std::vector<uint8_t>, std::less<>> pages;
  ProcessState state;
  ScriptEventQueue events;
  TParamCollection vars;
  TNovuBaseList list;
  // Declared after events and list, so both are built before the streamer takes them.
  ScriptEventQueueStreamer streamer{events, list};
  std::unique_ptr<TCallMan> calls;
  EmptyHistoryBlock history;
  TDBManager game_tables;
  DataTablesBlock tables{game_tables};
  bool paint_every_tick = false;

  ScriptWorld(TNovuBaseList::Factory factory, int32_t width, int32_t height)
      : list(std::move(factory)) {
    list.SetSize(width, height);
    list.SetProcessState(&state);
    list.SetEventQueue(&events, &streamer);
    calls = std::make_unique<TCallMan>(vars, state, events, *this);
  }
  // Members die in reverse order, so the streamer goes before the list; the list's queue is
  // cleared first so it never points at a destroyed streamer.
  ~ScriptWorld() override {
    list.SetEventQueue(nullptr);
    calls.reset();
  }
  ScriptWorld(const ScriptWorld&) = delete;
  ScriptWorld& operator=(const ScriptWorld&) = delete;

  void AddPage(const std::string& name, std::string_view text) {
    pages[name] = AssemblePage(text, name);
  }
  // Each tick is 15 ms: Ticks(4) adds 60 to game_clock.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      state.game_clock += 15;
      state.frame_delta = 15;
      calls->Run();
      list.Update();
      if (paint_every_tick) list.Paint();
    }
  }
  GameWorld World() { return {&list, events, *calls, vars, history, tables}; }
  std::vector<uint8_t> Save() { return WriteGameSave(World(), GameSaveHeader{}); }

  bool FileAvailable(std::string_view name) override { return pages.contains(name); }
  std::vector<uint8_t> LoadPageFile(std::string_view name) override {
    auto it = pages.find(name);
    if (it == pages.end()) throw NovuError(std::string(name) + ":missing");
    return it->second;
  }
  void PageNeedsRebuild(std::string_view /*name*/) override {}
  TNovuBaseList* Objects() override { return &list; }
};

}  // namespace novu::fuzz
