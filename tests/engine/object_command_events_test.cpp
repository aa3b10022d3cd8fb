/*
 * Tests that an event queue saved along with an object list comes back with each entry's handler,
 * sender, level, kind and arguments, and that a malformed queue is refused. QueuedScene wires an
 * object list to a queue through a streamer, so saving or loading the list also writes or reads
 * the queue. The running-entry test checks that a restored level still stops a due timer from
 * posting again. Other tests check that a sender on base 0 or 1 comes back as that base whichever
 * base is shown, that older layouts with a one-byte level load, and that a load which throws
 * empties the queue.
 */
#include <gtest/gtest.h>

#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "engine/event_queue_stream.h"
#include "engine/script_event_queue.h"
#include "objects/base_list.h"
#include "objects/novu_timer.h"
#include "objects/object_factory.h"
#include "platform/error.h"

namespace novu {
namespace {

// An object list posting into an interpreter's queue, saved with it as the player does.
struct QueuedScene {
  QueuedScene() : list(MakeScriptObject) {
    list.SetSize(64, 48);
    list.SetProcessState(&state);
    list.SetEventQueue(&events, &streamer);
  }
  ~QueuedScene() { list.SetEventQueue(nullptr); }

  // The list owns the timer once it is adopted, so the returned reference stays valid only while
  // the list keeps the timer.
  TNovuTimer& AddTimer(const std::string& name) {
    std::unique_ptr<TNovuObject> object = list.CreateByType(LT_TIMER);
    auto& timer = dynamic_cast<TNovuTimer&>(*object);
    list.AdoptRoot(std::move(object));
    timer.SetName(name);
    timer.SetProperty(PR_ONNOTIFY, std::string("h.nsb"));
    return timer;
  }
  std::vector<uint8_t> Save() {
    BinaryWriter out;
    list.SaveToStream(out);
    return out.Take();
  }

  ProcessState state;
  ScriptEventQueue events;
  TNovuBaseList list;
  // Declared last because it holds references to both events and list, and members are initialised
  // in declaration order.
  ScriptEventQueueStreamer streamer{events, list};
};

TEST(EventQueueStream, RunningEntryKeepsItsLevelSoTheEventIsNotQueuedTwice) {
  QueuedScene scene;
  TNovuTimer& timer = scene.AddTimer("t");
  TNovuTimer& other = scene.AddTimer("gone");
  const std::vector<std::string> args = {"12", "x y"};
  scene.events.PostEvent(&timer, "h.nsb:go", args, PR_ONNOTIFY);
  // Level 2 marks the entry as one whose handler is running; level 1 below is a plain pending
  // entry.
  scene.events.FirstPending()->level = 2;  // its handler is running
  scene.events.PostEvent(&other, "o.nsb", {}, PR_ONNOTIFY);
  scene.events.FirstPending()->level = 1;
  scene.list.ScheduleDeletion(other);
  // Update carries out the scheduled deletion, so the second entry is saved with no sender object.
  scene.list.Update();  // the sender of the second entry is freed

  QueuedScene loaded;
  loaded.state.game_clock = 1000;
  const std::vector<uint8_t> saved = scene.Save();
  BinaryReader in(saved);
  loaded.list.LoadFromStream(in, kObjectLayoutVersion);
  ASSERT_EQ(loaded.events.size(), 2u);
  const ScriptEvent& running = loaded.events.entries()[0];
  const TNovuObject* t = loaded.list.FindComponent("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(running.handler, "h.nsb:go");
  EXPECT_EQ(running.object, t);
  EXPECT_EQ(running.sender, "t");
  EXPECT_EQ(running.level, 2);
  EXPECT_EQ(running.kind, PR_ONNOTIFY);
  EXPECT_EQ(running.args, args);
  // An entry saved without sender stays without one: not the shown screen.
  const ScriptEvent& orphan = loaded.events.entries()[1];
  EXPECT_EQ(orphan.object, nullptr);
  EXPECT_FALSE(orphan.sender.has_value());
  EXPECT_EQ(orphan.level, 1);

  // The timer is due, but its handler is still running: nothing new is queued.
  auto* loaded_timer = dynamic_cast<TNovuTimer*>(loaded.list.FindComponent("t"));
  // A delay of 0 makes the timer due at the next Update, and the restored level-2 entry for it
  // must keep the queue at two entries.
  loaded_timer->SetProperty(PR_DELAY, 0);
  loaded.list.Update();
  EXPECT_EQ(loaded.events.size(), 2u);
}

// Base 0 was once read back as the shown base, so with base 1 shown a handler's @Sender
// changed screens across a save and the scene saved again differed.
TEST(EventQueueStream, ABaseSenderComesBackAsThatBaseWhicheverIsShown) {
  for (const int32_t shown : {0, 1}) {
    QueuedScene scene;
    scene.list.SetActiveBase(shown, 0, false, false, 0, 0);
    scene.events.PostEvent(&scene.list.base(0), "b0.nsb", {}, PR_ONLBTNUP);
    scene.events.PostEvent(&scene.list.base(1), "b1.nsb", {}, PR_ONLBTNUP);
    const std::vector<uint8_t> saved = scene.Save();

    QueuedScene loaded;
    BinaryReader in(saved);
    loaded.list.LoadFromStream(in, kObjectLayoutVersion);
    ASSERT_EQ(loaded.events.size(), 2u) << shown;
    EXPECT_EQ(loaded.list.active_index(), shown);
    EXPECT_EQ(loaded.events.entries()[0].object, &loaded.list.base(0)) << shown;
    EXPECT_EQ(loaded.events.entries()[1].object, &loaded.list.base(1)) << shown;
    // Saving the loaded scene again must give the same bytes, whichever base is shown.
    EXPECT_EQ(loaded.Save(), saved) << shown;
  }
}

TEST(EventQueueStream, OldSavesKeepTheLevelInOneByte) {
  struct Case {
    uint8_t stored;
    int32_t level;
  };
  // A stored byte of 7 comes back as level 1, the same as a stored 1.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{7, 1}}) {
    BinaryWriter out;
    // One entry: the count, the handler, an empty sender, the kind byte, the one-byte level, and
    // an argument count of 0.
    out.I32(1);
    out.String("h.nsb");
    out.String("");
    out.U8(PR_ONNOTIFY);
    out.U8(c.stored);
    out.I32(0);
    QueuedScene scene;
    const std::vector<uint8_t> bytes = out.Take();
    BinaryReader in(bytes);
    LoadEventQueue(scene.events, scene.list, in, 113);
    ASSERT_EQ(scene.events.size(), 1u);
    EXPECT_EQ(scene.events.entries()[0].level, c.level) << int(c.stored);
    // Nothing is left unread, so the level took exactly one byte at layout 113.
    EXPECT_EQ(in.remaining(), 0u);
  }
}

TEST(EventQueueStream, MalformedQueueIsRefusedAndLeavesNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Each case writes one entry header with a four-byte level (layout 130), then an argument count
  // that no argument strings follow.
  auto entry_then = [](int32_t count, int32_t arguments) {
    BinaryWriter out;
    out.I32(count);
    out.String("h.nsb");
    out.String("");
    out.U8(33);
    out.I32(0);
    out.I32(arguments);
    return out.Take();
  };
  const Case cases[] = {
      {"more entries than bytes", entry_then(1000000, 0)},
      {"negative count", entry_then(-1, 0)},
      {"more arguments than bytes", entry_then(1, 1 << 30)},
      {"cut short", {1, 0, 0, 0, 5, 0}},
  };
  for (const Case& c : cases) {
    QueuedScene scene;
    // An entry is already queued, so the check shows that a refused load clears the queue rather
    // than keeping what was there.
    scene.events.PostEvent(nullptr, "old.nsb", {}, 33);
    BinaryReader in(c.bytes);
    EXPECT_THROW(LoadEventQueue(scene.events, scene.list, in, 130), NovuError) << c.what;
    EXPECT_EQ(scene.events.size(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace novu
