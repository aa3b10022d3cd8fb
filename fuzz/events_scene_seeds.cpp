// Writes the seed corpus of the timed-scene fuzz target into the folder given as argument:
// scenes with timers, property motions and queued events, saved by the object list itself.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "events_scene.h"
#include "objects/novu_timer.h"
#include "objects/prop_motion.h"
#include "platform/file_io.h"

namespace {

using namespace novu;

// Each seed is the byte fuzz::ObjectVersionByte gives for the version, followed by the list's own
// stream. Saving one list under the current layout and under 103 and 113 gives the corpus the same
// scene in each record layout.
void WriteSeed(const std::filesystem::path& folder, const std::string& name,
               const TNovuBaseList& list, int32_t version) {
  BinaryWriter out;
  out.U8(fuzz::ObjectVersionByte(version));
  list.SaveToStream(out);
  platform::WriteFileAtomically(folder / name, out.bytes());
}

// Creates an object of the given type as a root of the list and returns it as T. A dynamic_cast on
// a reference throws std::bad_cast when the factory makes another class for that type.
template <typename T>
T& Add(TNovuBaseList& list, ComponentType type, const char* name) {
  std::unique_ptr<TNovuObject> object = list.CreateByType(type);
  T& typed = dynamic_cast<T&>(*object);
  // Moving the unique_ptr into the list leaves the object where it is, so the reference taken
  // above stays valid.
  list.AdoptRoot(std::move(object));
  typed.SetName(name);
  return typed;
}

// A scene whose property motion renamed base 0 in its first frame, so that the second save
// differed from the first (found by fuzzing); kept byte for byte.
constexpr const char* kRenamedBaseScene =
    "1E4000000030000000000000000600000001C802000000000000000000000000000000000000000000000040"
    "0000003000000000000000000000000000000000000000000000000000000000000000000000000008000000"
    "3F00000000010000000000000000000000000100000001000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "010000000203000000626F780000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000010000000000"
    "0000000000000001000000010000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000006000000014241"
    "5345300000000000000000000000000000000000000000400000003000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000010000000000000000000000000100"
    "0000010000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000020000000F05000000636C6F636B0000"
    "000000000000000000000D000000706167652E6E73623A7469636B640000000001001A05000000736C696465"
    "0000000000000000000000000000000000000000000000010000000203000000626F78000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000010000000000000000000000000100000001000000000000000000"
    "0000000000000000";

// Turns each pair of hex digits into one byte, e.g. "A0FF" into 0xA0 and 0xFF. The loop stops when
// fewer than two characters are left, so a lone last digit is dropped.
void WriteHexSeed(const std::filesystem::path& folder, const std::string& name,
                  std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  platform::WriteFileAtomically(folder / name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: events_scene_seeds CORPUS_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  fuzz::TimedScene scene;
  auto box = scene.list.CreateByType(LT_BOX);
  // The box goes under base 0 with the name that the motion's target is set to below.
  TNovuObject& target = scene.list.base(0).AddChild(std::move(box));
  target.SetName("box");
  auto& timer = Add<TNovuTimer>(scene.list, LT_TIMER, "clock");
  timer.SetProperty(PR_ONNOTIFY, std::string("page.nsb:tick"));
  timer.SetProperty(PR_DELAY, 100);
  timer.SetProperty(PR_AUTOSCRAP, true);
  auto& motion = Add<TNovuPropMotion>(scene.list, LT_PROPMOTION, "slide");
  motion.SetTargetName("box");
  motion.SetPropertyId(PR_LEFT);
  motion.SetTargetValue(40);
  motion.SetDuration(500);
  motion.SetMotionType(MT_DEC);
  const std::string args[] = {"3", "4"};
  // The tick event carries two arguments; the second event carries none and is queued for
  // PR_ONIDLE.
  timer.PostEvent("page.nsb:tick", args, PR_ONNOTIFY);
  // The head of the queue gets level 1, so the seed holds a queued event with a level set.
  scene.events.FirstPending()->level = 1;
  timer.PostEvent("other.nsb", {}, PR_ONIDLE);
  scene.state.game_clock = 200;
  scene.list.Update();
  WriteSeed(folder, "scene", scene.list, kObjectLayoutVersion);
  WriteSeed(folder, "scene-as-v113", scene.list, 113);
  WriteSeed(folder, "scene-as-v103", scene.list, 103);

  // A motion that would rename the active base: bases keep their names.
  fuzz::TimedScene renaming;
  auto& rename = Add<TNovuPropMotion>(renaming.list, LT_PROPMOTION, "rename");
  // This list gets no Update before it is saved, so the motion is written as configured: PR_NAME
  // towards 7 over 30 ms, with an empty target name.
  rename.SetTargetName("");
  rename.SetPropertyId(PR_NAME);
  rename.SetTargetValue(7);
  rename.SetDuration(30);
  WriteSeed(folder, "motion-renames-base", renaming.list, kObjectLayoutVersion);
  // These bytes are written as they stand: unlike WriteSeed, nothing adds a version byte in front.
  WriteHexSeed(folder, "resave-renamed-base", kRenamedBaseScene);

  // Base 1 shown, an event from base 0 queued: the sender stays base 0 after a load.
  fuzz::TimedScene flipped;
  flipped.list.SetActiveBase(1, 0, false, false, 0, 0);
  // The event is posted after the switch, and no Update runs before the save.
  flipped.list.base(0).PostEvent("page.nsb:click", {}, PR_ONLBTNUP);
  WriteSeed(folder, "event-from-the-hidden-base", flipped.list, kObjectLayoutVersion);
  return 0;
}
