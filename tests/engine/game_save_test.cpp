// Saving and loading games: the slots of save.dat, the round trip of a running scene, and saves
// that cannot be used (old, newer, damaged), which change nothing in the running game.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "authoring/page_text.h"
#include "controls/control_factory.h"
#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "engine/event_queue_stream.h"
#include "engine/flip_resume.h"
#include "engine/game_save.h"
#include "engine/game_save_tables.h"
#include "engine/project.h"
#include "expr/param_collection.h"
#include "imagefmt/fipo_frame_list.h"
#include "objects/base_list.h"
#include "objects/novu_base.h"
#include "objects/object_factory.h"
#include "objects/plain_objects.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "render/custom_dibx.h"
#include "script_world.h"
#include "storage/vr_file_collection.h"
#include "temp_folder.h"
#include "transitions/screen_wipe.h"

namespace novu {
namespace {

namespace fs = std::filesystem;

// Tries the script-object maker first and falls back to the plain-object maker when it returns
// null. The list is built with it, so scripts can create both kinds of object.
std::unique_ptr<TNovuObject> MakeSceneObject(ObjectList& list, uint8_t type) {
  if (auto object = MakeScriptObject(list, type)) return object;
  return MakePlainObject(list, type);
}

// Records the text of each message box and answers Ok without any dialog. The refusal tests
// compare these texts with the expected messages.
struct CountingBoxes : platform::MessageBoxService {
  std::vector<std::string> texts;
  platform::MessageResult Show(std::string_view, std::string_view text, platform::MessageButtons,
                               platform::MessageIcon) override {
    texts.emplace_back(text);
    return platform::MessageResult::Ok;
  }
};

// The scene: a box moved by a motion, a timer whose handler counts, a call with a local and its
// argument, waits in the callee, a save in slot 3 when `cap` is set.
constexpr std::string_view kMain = R"(Jump "loader.nsb" if=`load`
VarNew "hits" type=int
VarNew "steps" type=int
BoxNew PR_NAME=`"b"` PR_LEFT=`0`
Timer PR_NAME=`"t"` PR_ONNOTIFY=`"tick.nsb"` PR_DELAY=`75`
PropMotion `"m"` `"b"` `3` `300` `1500` `0`
Call "sub.nsb" args=[ `"7"` ]
Calc `steps = steps + 1000`
Exit
)";
constexpr std::string_view kSub = R"(VarNew "inner" type=string value=`@ParamStr[0]` scope=local
Wait time=`150`
GameSave `3` caption=`cap`
Wait time=`90`
Calc `steps = steps + 1`
Wait time=`90`
Calc `steps = steps + 1`
Wait time=`90`
Calc `steps = steps + 10`
)";
constexpr std::string_view kTick = "Calc `hits = hits + 1`\n";
constexpr std::string_view kLoader = "GameLoad `slot`\nWait time=`100000`\n";

// One run of a game with an object list, as the player's tick drives it.
struct Session {
  // Builds the project settings: a 64 × 48 screen and the status variables cap, load and slot that
  // the pages read. main jumps to the loader when load is set, the loader loads `slot`, and sub
  // saves under caption `cap`. The pages are assembled into memory entries of an archive added
  // under an empty name.
  explicit Session(const fs::path& folder) : list(MakeSceneObject) {
    setting.title = "T";
    setting.start_page = "main.nsb";
    setting.screen_width = 64;
    setting.screen_height = 48;
    setting.variables.push_back({PT_STR, "cap", 0, 0, false, {}});
    setting.variables.push_back({PT_BOOL, "load", 0, 0, false, {}});
    setting.variables.push_back({PT_INT, "slot", 0, 0, false, {}});
    files.AddArchive("");
    Page("main.nsb", kMain);
    Page("sub.nsb", kSub);
    Page("tick.nsb", kTick);
    Page("loader.nsb", kLoader);
    list.SetSize(64, 48);
    list.SetProcessState(&state);
    folder_ = folder;
  }
  // Closes the project before clearing the variables' host, because the project was given &vars
  // and is torn down first.
  ~Session() {
    Close();
    vars.SetHost(nullptr);
  }
  // Assembles the script text and stores it as a memory entry of collection 0. Tests call it again
  // after construction, before Start, to give a page other text.
  void Page(const std::string& name, std::string_view text) {
    files.Collection(0).AddMemoryEntry(name).Memory()->Bytes() = AssemblePage(text, name);
  }
  // Starts the project with the status variables given.
  void Start(std::string_view caption, bool load = false, int32_t slot = 3) {
    // The settings are serialized only at Start, so changes made to `setting` between construction
    // and Start still reach the project.
    files.Collection(0).AddMemoryEntry("novu.npb").Memory()->Bytes() = setting.Serialize();
    ProjectEnvironment env(state, files, boxes, &host);
    env.vars = &vars;
    // save.dat lives in this folder (see SaveFile), so sessions sharing a TempFolder share their
    // saves.
    env.argument_folder = folder_;
    env.program_folder = folder_;
    env.objects = &list;
    project = std::make_unique<TProject>(std::move(env));
    streamer = std::make_unique<ScriptEventQueueStreamer>(project->events(), list);
    // Attaches the project's queue and streamer to the list. Close undoes this in reverse order:
    // it detaches the queue, then drops the streamer, then the project.
    list.SetEventQueue(&project->events(), streamer.get());
    // Find is dereferenced unchecked, so these variables must exist once the project is built;
    // they are the ones declared in setting.variables.
    vars.Find("cap")->value().SetAsStr(caption);
    vars.Find("load")->value().SetAsBool(load);
    vars.Find("slot")->value().SetAsInt(slot);
  }
  void Close() {
    // Does nothing when the project was never started or is already closed, so the destructor can
    // always call it.
    if (!project) return;
    list.SetEventQueue(nullptr);
    streamer.reset();
    project.reset();
  }
  // Ticks as the frame loop runs them; true when the last one loaded a game.
  bool Ticks(int n) {
    bool loaded = false;
    for (int i = 0; i < n && !state.terminate; ++i) {
      state.game_clock += 15;
      state.frame_delta = 15;
      project->RunScripts();
      list.Update();
      loaded = project->RunPendingSaveLoad();
    }
    return loaded;
  }
  // One tick; `before` and `after` get the world just before and after the pending request runs.
  bool TickAround(std::vector<uint8_t>& before, std::vector<uint8_t>& after) {
    state.game_clock += 15;
    state.frame_delta = 15;
    project->RunScripts();
    list.Update();
    before = World();
    const bool loaded = project->RunPendingSaveLoad();
    after = World();
    return loaded;
  }
  // Everything a save holds, written as a save of it.
  std::vector<uint8_t> World() {
    EmptyHistoryBlock history;
    DataTablesBlock tables{project->tables()};
    GameWorld world{&list, project->events(), *project->calls(), vars, history, tables};
    return WriteGameSave(world, GameSaveHeader{});
  }
  // A missing variable reads as -1, so it can never match the counts the tests expect.
  int32_t Int(std::string_view name) const {
    const TParamCollectionItem* item = vars.Find(name);
    return item ? item->value().GetAsInt() : -1;
  }
  fs::path SaveFile() const { return folder_ / "save.dat"; }

  fs::path folder_;
  TVrFileManager files;
  CountingBoxes boxes;
  ProcessState state;
  TParamCollection vars;
  TProjectSetting setting;
  TNovuBaseList list;
  std::unique_ptr<TProject> project;
  std::unique_ptr<ScriptEventQueueStreamer> streamer;
  std::vector<std::string> notices;
  // Collects the project's notices into `notices`. That member is declared above `host`, so the
  // reference is bound to an already constructed vector.
  struct NoticeHost final : ProjectHost {
    std::vector<std::string>& notices;
    explicit NoticeHost(std::vector<std::string>& n) : notices(n) {}
    void Notice(std::string_view text) override { notices.emplace_back(text); }
  } host{notices};
};

// Opens save.dat and gives the raw bytes of one slot's entry.
std::vector<uint8_t> SlotEntry(const fs::path& save, int32_t slot) {
  TVrFileCollection collection;
  collection.Open(save);
  return collection.Extract(GameSaveEntryName(slot));
}

// Removes the slot's entry, adds `entry` in its place and writes the collection back, so a test
// can plant any bytes in a slot.
void PutSlot(const fs::path& save, int32_t slot, const std::vector<uint8_t>& entry) {
  TVrFileCollection collection;
  collection.Open(save);
  collection.Remove(GameSaveEntryName(slot));
  collection.AddMemoryEntry(GameSaveEntryName(slot))
      .Memory()
      ->Write(entry.data(), static_cast<int64_t>(entry.size()));
  collection.SaveToFile(save);
}

// Tick 11 runs the GameSave (the first wait ends there) and the timer fires in it too, so its
// restored clock matches.
constexpr int kSaveTick = 11;
// Ticks played after the save point, both in the run that never saved and after the load. At 15 ms
// each, 25 ticks (375 ms) cover sub's three 90 ms waits.
constexpr int kAfter = 25;

// A reference run plays kSaveTick + kAfter ticks without saving. A second session saves slot 3 at
// kSaveTick. A third loads that slot, plays kAfter ticks, and must reach the reference world
// exactly.
TEST(GameSave, LoadedGameGoesOnExactlyAsTheGameThatNeverSaved) {
  TempFolder folder;
  std::vector<uint8_t> never_saved;
  {
    Session a(folder.path());
    a.Start("");
    // steps ends at 1012: sub adds 1 + 1 + 10 after its waits, then main adds 1000 once the Call
    // returns.
    a.Ticks(kSaveTick + kAfter);
    never_saved = a.World();
    EXPECT_GT(a.Int("hits"), 3);
    EXPECT_EQ(a.Int("steps"), 1012);
  }
  // Removed, so the load later can only find the slot written by the saver session.
  fs::remove(folder.path() / "save.dat");
  {
    Session saver(folder.path());
    saver.Start("slot three");
    saver.Ticks(kSaveTick);
    ASSERT_EQ(saver.project->save_captions().at(3), "slot three");
    EXPECT_TRUE(saver.notices.empty());
  }
  Session b(folder.path());
  // With load set, main's first line jumps to the loader, which loads slot 3 (Start's default
  // slot). The captions are already known right after Start.
  b.Start("", true);
  EXPECT_EQ(b.project->save_captions().at(3), "slot three");
  // The first tick performs the load. The call stack is then back in sub with one frame below it,
  // as at the save.
  ASSERT_TRUE(b.Ticks(1));
  EXPECT_EQ(b.project->calls()->current_page()->name(), "sub.nsb");
  EXPECT_EQ(b.project->calls()->StackHeight(), 1u);
  b.Ticks(kAfter);
  EXPECT_EQ(b.World(), never_saved);
  EXPECT_EQ(b.Int("steps"), 1012);
  EXPECT_TRUE(b.boxes.texts.empty());
}

// Two saves of slot 0 with different captions, then a save of slot 1 with an empty caption.
TEST(GameSave, SavingASlotTwiceKeepsOneEntryWithTheNewerCaption) {
  TempFolder folder;
  Session s(folder.path());
  s.Page("main.nsb",
         "GameSave `0` caption=`\"first\"`\nWait time=`30`\nGameSave `0` caption=`\"second\"`\n"
         "Wait time=`30`\nGameSave `1` caption=`\"\"`\nWait time=`1000`\n");
  s.Start("");
  // The first tick runs the first GameSave, before any wait.
  s.Ticks(1);
  EXPECT_EQ(s.project->save_captions().at(0), "first");
  // 8 ticks (120 ms) cover both 30 ms waits. The empty-caption save of slot 1 adds no caption, so
  // only slot 0 is listed.
  s.Ticks(8);
  ASSERT_EQ(s.project->save_captions().size(), 1u);
  EXPECT_EQ(s.project->save_captions().at(0), "second");
  TVrFileCollection save;
  save.Open(s.SaveFile());
  int slots = 0;
  // Counts the entries whose names are slot names. The repeated save must have replaced the slot's
  // entry, not added a second one.
  for (int i = 0; i < save.Count(); ++i) slots += GameSaveSlotOf(save.Entry(i).Name()) ? 1 : 0;
  EXPECT_EQ(slots, 1);
  EXPECT_EQ(ReadGameSaveCaption(save.Extract(GameSaveEntryName(0))), "second");
  EXPECT_NE(save.FindEntry(kStatusEntryName), nullptr);  // stored with the save
}

// The picture saved beside the slot is the shown screen at the save, pixel for pixel; saving the
// slot again replaces it.
TEST(GameSave, TheSlotsPictureHoldsTheScreensPixels) {
  TempFolder folder;
  Session s(folder.path());
  // Paints a box at (10, 8) of 20 × 12, saves slot 2, waits, changes the box with SetProp and
  // saves slot 2 again.
  s.Page("main.nsb",
         "BoxNew PR_NAME=`\"b\"` PR_LEFT=`10` PR_TOP=`8` PR_WIDTH=`20` PR_HEIGHT=`12` "
         "PR_COLOR=`255`\nGameSave `2` caption=`\"pic\"`\nWait time=`30`\n"
         "SetProp `\"b\"` `3` `30`\nGameSave `2` caption=`\"moved\"`\nWait time=`1000`\n");
  // Installs the control factory; without it BoxNew would make an object that draws nothing.
  s.list.SetFactory(MakeControlFactory(ImageEnvironment{}));  // a box that paints
  s.Start("");
  // Reopens save.dat on each call, so it reads what is on disk now.
  const auto picture_of_slot = [&s] {
    TVrFileCollection save;
    save.Open(s.SaveFile());
    imagefmt::TFipoFrameList image;
    image.LoadFromStream(save.Extract(GameSaveImageName(2)));
    return image;
  };
  // Paints the list and compares every pixel. The saved picture is 24-bit with bytes in blue,
  // green, red order, while each screen pixel goes through its format to RGB8.
  const auto expect_screen = [&s](const imagefmt::TFipoFrameList& image) {
    ASSERT_EQ(image.Count(), 1);
    const render::TDIBSurface& picture = image.Frames(0).picture;
    ASSERT_EQ(picture.BitCount(), 24);
    s.list.Paint();
    const render::TCustomDIBX& screen = *s.list.active_base().GetSurface();
    ASSERT_EQ(picture.Width(), screen.Width());
    ASSERT_EQ(picture.Height(), screen.Height());
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < screen.Width(); ++x) {
        uint8_t r = 0, g = 0, b = 0, pr = 0, pg = 0, pb = 0;
        screen.Format().ToRgb8(screen.GetPixel(x, y), r, g, b);
        const uint8_t* p = picture.ScanLine(y) + 3 * x;
        pb = p[0], pg = p[1], pr = p[2];
        ASSERT_EQ((std::array{pr, pg, pb}), (std::array{r, g, b})) << x << "," << y;
      }
    }
  };
  s.Ticks(1);
  const imagefmt::TFipoFrameList first = picture_of_slot();
  expect_screen(first);
  // Row 10, column 12 lies inside the box, which spans x 10 to 29 and y 8 to 19. Byte 2 of the
  // pixel is its red.
  const uint8_t* in_box = first.Frames(0).picture.ScanLine(10) + 3 * 12;
  EXPECT_EQ(in_box[2], 255);  // red, where the box is
  // Three ticks (45 ms) pass the 30 ms wait, so the second save of slot 2 has run.
  s.Ticks(3);
  ASSERT_EQ(s.project->save_captions().at(2), "moved");
  const imagefmt::TFipoFrameList second = picture_of_slot();
  expect_screen(second);
  // Column 12 is no longer red and column 32 now is, so the replaced picture shows the screen at
  // the second save.
  EXPECT_EQ(second.Frames(0).picture.ScanLine(10)[3 * 12 + 2], 0);  // the box has moved on
  EXPECT_EQ(second.Frames(0).picture.ScanLine(10)[3 * 32 + 2], 255);
}

// A fade of 300 ms from a red screen with a green box to the other screen, carrying the box
// there (mode 0). A timer's handler saves while the Flip waits (when the caption is set).
constexpr std::string_view kFlipMain = R"(Jump "loader.nsb" if=`load`
VarNew "after" type=int
SetProp `""` `8` `255`
BoxNew PR_NAME=`"a"` PR_LEFT=`4` PR_TOP=`4` PR_WIDTH=`20` PR_HEIGHT=`10` PR_COLOR=`65280`
Timer PR_NAME=`"t"` PR_ONNOTIFY=`"save.nsb"` PR_DELAY=`100`
Flip kind=`1` duration=`300` mode=`0`
Calc `after = 1`
Wait time=`100000`
)";

// Gives main the Flip page and save.nsb as the timer's handler. The control factory and screen
// transitions are installed so the boxes and the fade actually draw.
struct FlipSession : Session {
  explicit FlipSession(const fs::path& folder) : Session(folder) {
    Page("main.nsb", kFlipMain);
    Page("save.nsb", "GameSave `3` caption=`cap`\n");
    list.SetFactory(MakeControlFactory(ImageEnvironment{}));
    list.SetTransitionMaker(
        transitions::MakeScreenTransitions([] { return transitions::WipeContext{}; }));
  }
  // Ticks as the frame loop runs them, painting every tick that did not load.
  void PaintedTicks(int n) {
    for (int i = 0; i < n; ++i) {
      if (!Ticks(1)) list.Paint();
    }
  }
  // Plays until the first save; gives the number of ticks played.
  int PlayUntilSaved() {
    int ticks = 0;
    while (ticks < 40 && !project->save_captions().contains(3)) {
      PaintedTicks(1);
      ++ticks;
    }
    return ticks;
  }
  // Reads the screen surface row by row into one vector, so two screens can be compared pixel for
  // pixel.
  std::vector<uint32_t> Screen() const {
    const render::TCustomDIBX& screen = list.ScreenSurface();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < screen.Width(); ++x) pixels.push_back(screen.GetPixel(x, y));
    }
    return pixels;
  }
};

// Screens of different sizes count as differing everywhere, so they can never compare as equal.
size_t DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
  return differing;
}

TEST(GameSave, AFlipSavedMidTransitionGoesOnWhereItWasAfterTheLoad) {
  TempFolder folder;
  int save_tick = 0;
  {
    FlipSession saver(folder.path());
    saver.Start("flip");
    // The timer's handler saves only when `cap` is set; the later sessions start with an empty
    // caption and never save.
    save_tick = saver.PlayUntilSaved();
    ASSERT_TRUE(saver.notices.empty()) << saver.notices.front();
  }
  // The Flip's clock starts in tick 2 and runs 20 ticks: the save is in the middle.
  ASSERT_GT(save_tick, 3);
  ASSERT_LT(save_tick, 18);
  // The screens 2, 6 and 9 ticks after the save, and once the fade is over.
  const int marks[] = {2, 6, 9, 25};
  // The reference run's screens, one per mark.
  std::vector<std::vector<uint32_t>> never_saved;
  {
    FlipSession a(folder.path());
    a.Start("");
    a.PaintedTicks(save_tick);
    // `done` holds the ticks already played since the save point, so each step plays only the gap:
    // 2, 4, 3 and then 16 ticks.
    for (int done = 0; const int mark : marks) {
      a.PaintedTicks(mark - done);
      done = mark;
      never_saved.push_back(a.Screen());
    }
    // The first two screens differ, so the fade was still running between them. The later equality
    // is therefore no accident of a finished fade.
    EXPECT_GT(DifferingPixels(never_saved[0], never_saved[1]), 0) << "the fade moves on";
    EXPECT_EQ(a.Int("after"), 1);
  }
  FlipSession b(folder.path());
  // With load set, main jumps to the loader, which loads slot 3 (the default slot).
  b.Start("", true);
  ASSERT_TRUE(b.Ticks(1));
  // The outgoing screen is the picture again, the carried box is on the incoming screen.
  ASSERT_NE(b.list.FindByName(kTopmostName), nullptr);
  EXPECT_EQ(b.list.active_index(), 0);
  ASSERT_NE(b.list.FindControl("a"), nullptr);
  EXPECT_EQ(b.list.FindControl("a")->GetParent(), &b.list.base(1));
  // Plays the same steps after the load as the reference played after the save point, and demands
  // identical screens at each mark.
  for (size_t i = 0, done = 0; i < std::size(marks); done = marks[i++]) {
    b.PaintedTicks(marks[i] - static_cast<int>(done));
    EXPECT_EQ(DifferingPixels(b.Screen(), never_saved[i]), 0) << marks[i] << " ticks after";
  }
  EXPECT_EQ(b.list.active_index(), 1);
  EXPECT_EQ(b.list.FindByName(kTopmostName), nullptr);
  EXPECT_EQ(b.Int("after"), 1);
  EXPECT_TRUE(b.notices.empty());
}

// Three ways to spoil the Flip stored beside slot 3. In each, the load still works and the Flip
// completes on the next tick; only the truncated Flip raises a notice.
TEST(GameSave, WithoutAUsableFlipBesideTheSlotTheFlipSwitchesAtOnceAfterTheLoad) {
  struct Case {
    const char* what;
    std::function<void(TVrFileCollection& save)> spoil;
    bool noticed;
  };
  // Swaps the Flip entry for other bytes by removal and re-adding.
  const auto replace_flip = [](TVrFileCollection& save, std::vector<uint8_t> bytes) {
    save.Remove(GameSaveFlipName(3));
    save.AddMemoryEntry(GameSaveFlipName(3))
        .Memory()
        ->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  };
  const Case cases[] = {
      {"a reader that keeps no Flip beside the slot",
       [](TVrFileCollection& save) { save.Remove(GameSaveFlipName(3)); }, false},
      {"a slot written since by such a reader",
       [](TVrFileCollection& save) {
         // Another caption: the Flip beside was not written for these bytes.
         std::vector<uint8_t> entry = save.Extract(GameSaveEntryName(3));
         // The caption sits at bytes 8 to 11 of the slot entry. Changing byte 10 turns "flip" into
         // "flop", so the entry no longer matches the Flip written for it.
         ASSERT_EQ(std::string(entry.begin() + 8, entry.begin() + 12), "flip");
         entry[10] = 'o';
         save.Remove(GameSaveEntryName(3));
         save.AddMemoryEntry(GameSaveEntryName(3))
             .Memory()
             ->Write(entry.data(), static_cast<int64_t>(entry.size()));
       },
       false},
      {"a truncated Flip",
       [&](TVrFileCollection& save) {
         std::vector<uint8_t> flip = save.Extract(GameSaveFlipName(3));
         // Keeps only the first half of the Flip's bytes.
         flip.resize(flip.size() / 2);
         replace_flip(save, flip);
       },
       true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    {
      FlipSession saver(folder.path());
      saver.Start("flip");
      saver.PlayUntilSaved();
    }
    {
      TVrFileCollection save;
      save.Open(folder.path() / "save.dat");
      // The saver must have written a Flip beside the slot before it can be spoiled.
      ASSERT_NE(save.FindEntry(GameSaveFlipName(3)), nullptr) << c.what;
      c.spoil(save);
      save.SaveToFile(folder.path() / "save.dat");
    }
    FlipSession b(folder.path());
    b.Start("", true);
    // The load must not terminate the game. A notice is raised only for the damaged Flip, not for
    // one that is simply absent or written for other bytes.
    ASSERT_TRUE(b.Ticks(1)) << c.what;
    EXPECT_FALSE(b.state.terminate) << c.what;
    EXPECT_EQ(b.notices.size(), c.noticed ? 1u : 0u) << c.what;
    // One painted tick after the load, base 1 is active and the Calc after the Flip has run. After
    // one more, the topmost object is gone.
    b.PaintedTicks(1);
    EXPECT_EQ(b.list.active_index(), 1) << c.what;
    EXPECT_EQ(b.Int("after"), 1) << c.what;
    b.PaintedTicks(1);
    EXPECT_EQ(b.list.FindByName(kTopmostName), nullptr) << c.what;
  }
}

// GameSave with page and index makes the load resume at command 2 of other.nsb. When that page
// ends, control returns to the saved position in main.
TEST(GameSave, ResumePageContinuesThereAndReturnsToTheSavedPosition) {
  constexpr std::string_view kSaver =
      "Jump \"loader.nsb\" if=`load`\nVarNew \"where\" type=int\n"
      "GameSave `3` page=\"other.nsb\" index=2 caption=`cap`\nWait time=`30`\n"
      "Calc `where = where + 100`\nExit\n";
  constexpr std::string_view kOther =
      "Calc `where = 1`\nCalc `where = 2`\nCalc `where = where + 10`\n";
  TempFolder folder;
  {
    Session saver(folder.path());
    saver.Page("main.nsb", kSaver);
    saver.Page("other.nsb", kOther);
    saver.Start("resume");
    // One tick runs the save before the 30 ms wait.
    saver.Ticks(1);
  }
  Session b(folder.path());
  b.Page("main.nsb", kSaver);
  b.Page("other.nsb", kOther);
  b.Start("", true);
  b.Ticks(1);
  // The loaded position is other.nsb at index 2, on a stack of height 1.
  EXPECT_EQ(b.project->calls()->current_page()->name(), "other.nsb");
  EXPECT_EQ(b.project->calls()->index(), 2);
  EXPECT_EQ(b.project->calls()->StackHeight(), 1u);
  b.Ticks(5);
  // Command 2 ran on the saved value, then the page's end returned to the wait and beyond it.
  EXPECT_EQ(b.Int("where"), 110);
}

// Slot 9 was never saved. The pending load reports true, yet nothing changes, the game goes on and
// no message is shown.
TEST(GameSave, AMissingSlotChangesNothing) {
  TempFolder folder;
  Session s(folder.path());
  s.Start("", false, 9);
  s.Ticks(3);
  // Sets load and restarts the loader directly, as main's first line would.
  s.vars.Find("load")->value().SetAsBool(true);
  s.project->calls()->Start("loader.nsb");
  std::vector<uint8_t> before, after;
  EXPECT_TRUE(s.TickAround(before, after));
  EXPECT_FALSE(s.state.terminate);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(s.boxes.texts.empty());
}

// A session at work, with slot 3 saved and slot 1 holding `entry`: loading slot 1 must refuse
// it (when `refused`), say why and leave everything as it was; slot 3 still loads afterwards.
struct RefusalCheck {
  TempFolder folder;
  std::vector<uint8_t> good;

  // Saves a good slot 3 under caption "good" and keeps its entry bytes as the base for the damaged
  // variants.
  RefusalCheck() {
    Session saver(folder.path());
    saver.Start("good");
    saver.Ticks(kSaveTick);
    good = SlotEntry(saver.SaveFile(), 3);
  }
  // The messages shown; empty when the entry loaded.
  std::vector<std::string> Load(const std::vector<uint8_t>& entry, bool* changed = nullptr,
                                std::string_view sub_page = kSub) {
    // Plants `entry` in slot 1, plays 5 ticks of a fresh game with slot = 1, then starts the
    // loader so the load lands in TickAround.
    PutSlot(folder.path() / "save.dat", 1, entry);
    Session s(folder.path());
    s.Page("sub.nsb", sub_page);
    s.Start("", false, 1);
    s.Ticks(5);
    s.vars.Find("load")->value().SetAsBool(true);
    s.project->calls()->Start("loader.nsb");
    std::vector<uint8_t> before, after;
    s.TickAround(before, after);
    if (changed != nullptr) *changed = after != before;
    // No message means the entry loaded, and the refusal checks do not apply.
    if (s.boxes.texts.empty()) return {};
    // A refused load terminates the game and leaves the world unchanged between the snapshots.
    EXPECT_TRUE(s.state.terminate);
    EXPECT_EQ(after, before);
    const std::vector<std::string> texts = s.boxes.texts;
    // With a rebuilt sub page, slot 3 would be refused too, so the retry is skipped.
    if (sub_page != kSub) return texts;
    // The other slot is still there to be loaded.
    s.state.terminate = false;
    s.vars.Find("slot")->value().SetAsInt(3);
    s.project->calls()->Start("loader.nsb");
    EXPECT_TRUE(s.Ticks(1));
    EXPECT_EQ(s.project->calls()->current_page()->name(), "sub.nsb");
    EXPECT_EQ(s.boxes.texts, texts);
    return texts;
  }
};

// Overwrites the entry's first four bytes with `version` as BinaryWriter::I32 writes it. The entry
// must hold at least four bytes.
std::vector<uint8_t> WithVersion(std::vector<uint8_t> entry, int32_t version) {
  BinaryWriter v;
  v.I32(version);
  std::copy(v.bytes().begin(), v.bytes().end(), entry.begin());
  return entry;
}

TEST(GameSave, OldAndNewerVersionsAreRefusedWithTheirMessages) {
  RefusalCheck check;
  const std::string old_message = Jp(kOldSaveMessage);
  const std::string unusable = Jp(kUnusableSaveMessage);
  // Version 106 shows the old-save message and then the unusable one. 140 shows only the unusable
  // one, and 139 loads with no message.
  EXPECT_EQ(check.Load(WithVersion(check.good, 106)),
            (std::vector<std::string>{old_message, unusable}));
  EXPECT_EQ(check.Load(WithVersion(check.good, 140)), (std::vector<std::string>{unusable}));
  EXPECT_EQ(check.Load(WithVersion(check.good, 139)), (std::vector<std::string>{}));
}

TEST(GameSave, HostileEntriesAreRefusedAndChangeNothing) {
  RefusalCheck check;
  const std::string unusable = Jp(kUnusableSaveMessage);
  // Every prefix of the good entry in steps of 64 bytes, starting with the empty one, must be
  // refused as unusable.
  for (size_t cut = 0; cut < check.good.size(); cut += 64) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::vector<uint8_t> entry(check.good.begin(), check.good.begin() + cut);
    EXPECT_EQ(check.Load(entry), (std::vector<std::string>{unusable}));
  }
  // A flipped bit may still make a usable save; either way nothing breaks and a refused one
  // changed nothing (checked by Load).
  uint32_t seed = 12345;
  for (int i = 0; i < 24; ++i) {
    // A linear congruential step picks the bit to flip. The fixed seed makes the same 24 entries
    // in every run.
    seed = seed * 1103515245u + 12345u;
    std::vector<uint8_t> entry = check.good;
    const size_t bit = (seed >> 8) % (entry.size() * 8);
    entry[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    check.Load(entry);
  }
}

TEST(GameSave, APageRebuiltSinceTheSaveMakesItUnusableInsteadOfReadingGarbage) {
  RefusalCheck check;
  // The saved position is now a Calc, which keeps no state: the wait's saved state would be
  // read as the variables that follow it.
  const std::string rebuilt(kSub.substr(0, kSub.find("Wait time=`90`")));
  const std::string page = rebuilt + "Calc `steps = 5`\nCalc `steps = 6`\n";
  EXPECT_EQ(check.Load(check.good, nullptr, page),
            (std::vector<std::string>{Jp(kUnusableSaveMessage)}));
}

// The call manager's own checks, on states written by hand.
TEST(GameSave, CallStateCountsAndSizesAreCheckedBeforeAnythingChanges) {
  // Writes one spare frame: a page name, an index, two flags, two strings around the argument
  // count, the state size and the result type byte.
  auto frame = [](BinaryWriter& out, int32_t args, int32_t state_size, uint8_t result) {
    out.String("main.nsb");
    out.I32(0);
    out.Bool(true);
    out.Bool(false);
    out.String({});
    out.I32(args);
    out.String({});
    out.I32(state_size);
    out.U8(result);
  };
  struct Case {
    const char* what;
    std::function<void(BinaryWriter&)> write;
  };
  // Writes the head frame with its run state and argument count.
  auto head = [](BinaryWriter& out, int32_t run_state, int32_t args) {
    out.String("main.nsb");
    out.I32(0);
    out.Bool(true);
    out.Bool(true);
    out.I32(run_state);
    out.String({});
    out.I32(args);
  };
  // Each case spoils one count, size or type, and ReadState must throw on it.
  const Case cases[] = {
      {"run state 7", [&](BinaryWriter& o) { head(o, 7, 0); }},
      {"negative argument count", [&](BinaryWriter& o) { head(o, 0, -1); }},
      {"argument count beyond the data", [&](BinaryWriter& o) { head(o, 0, 0x7FFFFFFF); }},
      {"spare frame state size negative",
       [&](BinaryWriter& o) {
         head(o, 0, 0);
         frame(o, 0, -5, 0);
       }},
      {"spare frame state larger than the data",
       [&](BinaryWriter& o) {
         head(o, 0, 0);
         frame(o, 0, 1 << 30, 0);
       }},
      {"result type 9",
       [&](BinaryWriter& o) {
         head(o, 0, 0);
         frame(o, 0, 0, 9);
       }},
      {"frame count beyond the data",
       [&](BinaryWriter& o) {
         head(o, 0, 0);
         frame(o, 0, 0, 0);
         o.I32(0x40000000);
       }},
      {"level beyond the frames",
       [&](BinaryWriter& o) {
         head(o, 0, 0);
         frame(o, 0, 0, 0);
         o.I32(0);
         o.I32(0x7FFFFFFF);
       }},
      {"the wait's state cut short",
       [&](BinaryWriter& o) {
         // Level 2 with a short byte string as the wait's state, which ends before that state is
         // complete.
         head(o, 0, 0);
         frame(o, 0, 0, 0);
         o.I32(0);
         o.I32(2);
         o.Bytes(std::string_view("novu100\x05"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A world waiting in main after 2 ticks. Its state is saved before and after the failed read,
    // and the two must be equal.
    test::ScriptWorld w;
    w.Page("main.nsb", "Wait time=`100`\n");
    w.Start("main.nsb");
    w.Ticks(2);
    BinaryWriter before;
    w.calls->SaveToStream(before);
    BinaryWriter out;
    c.write(out);
    BinaryReader in(out.bytes());
    // The page check accepts every name, so only the bad counts, sizes or types can make the read
    // fail.
    EXPECT_THROW(w.calls->ReadState(
                     in, [](std::string_view) { return true; }, {}, 0),
                 NovuError);
    BinaryWriter after;
    w.calls->SaveToStream(after);
    EXPECT_EQ(after.bytes(), before.bytes());
  }
}

TEST(GameSave, CallStateRoundTripKeepsTheWaitsProgressInTheFrames) {
  test::ScriptWorld w;
  w.Page("main.nsb", "VarNew \"done\" type=int\nWait time=`300`\nCalc `done = 1`\n");
  w.Page("ev.nsb", "Wait time=`60`\n");
  w.Start("main.nsb");
  w.Ticks(3);
  // Posts an event for ev.nsb while main still waits.
  w.events.Post({"ev.nsb", std::nullopt, 33, 0, {}, nullptr, 0});
  w.Tick();  // the handler interrupts the main wait and waits itself
  ASSERT_EQ(w.calls->StackHeight(), 1u);
  BinaryWriter saved;
  w.calls->SaveToStream(saved);

  test::ScriptWorld restored;
  // The restored world shares the pages. "done" is declared by hand because its VarNew ran only in
  // the first world, before the save.
  restored.files = w.files;
  restored.Start("main.nsb");
  restored.vars.Declare("done", PT_INT, VarScope::kGlobal, nullptr);
  BinaryReader in(saved.bytes());
  // Adopt takes what ReadState built; the reader must end exactly at the data's end.
  restored.calls->Adopt(restored.calls->ReadState(
      in, [](std::string_view) { return true; }, {}, 0));
  EXPECT_TRUE(in.AtEnd());
  BinaryWriter again;
  restored.calls->SaveToStream(again);
  EXPECT_EQ(again.bytes(), saved.bytes());
  // Both worlds play 30 more ticks in step. Main's wait ends in both, and both set done to 1.
  for (int i = 0; i < 30; ++i) {
    w.Tick();
    restored.Tick();
  }
  EXPECT_EQ(restored.Int("done"), w.Int("done"));
  EXPECT_EQ(restored.Int("done"), 1);
}

}  // namespace
}  // namespace novu
