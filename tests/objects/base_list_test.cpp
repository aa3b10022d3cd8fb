/*
 * Exercises TNovuBaseList, which holds two bases and every object on them, through the BaseScene
 * and Panel fixtures. The tests follow an update pass in which objects may delete others or
 * themselves and idle events are posted. They check painting of dirty regions onto the screen or
 * onto a hidden base's own surface, and lookup by name, including the bases' special names. They
 * also cover saving and loading a scene with its components, queued events and focus. A failed
 * load must leave only the two fresh bases, and a load followed by a save must give back the same
 * bytes.
 */
#include <gtest/gtest.h>

#include "base_list_fixtures.h"
#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "platform/error.h"

namespace novu::testing {
namespace {

// ScheduleDeletion during the pass hides the name from both lookups at once. The object stays
// registered for the rest of the pass, as the later panel sees. Only after Update returns is it
// gone from the registry, and the later panel is updated exactly once.
TEST(BaseListUpdate, DeletionDuringThePassHidesTheNameAtOnceAndFreesAtTheEnd) {
  BaseScene s;
  Panel& doomed = s.Add("doomed", {0, 0, 10, 10});
  Panel& killer = s.Add("killer", {0, 0, 10, 10});
  Panel& later = s.Add("later", {0, 0, 10, 10});
  bool found_after_delete = true;
  bool registered_during_pass = false;
  killer.on_update = [&] {
    s.list.ScheduleDeletion(doomed);
    found_after_delete =
        s.list.FindControl("doomed") != nullptr || s.list.FindComponent("doomed") != nullptr;
    registered_during_pass = s.list.IsRegistered(&doomed);
  };
  later.on_update = [&] { registered_during_pass &= s.list.IsRegistered(&doomed); };
  s.list.Update();
  EXPECT_FALSE(found_after_delete);
  EXPECT_TRUE(registered_during_pass);
  EXPECT_EQ(s.list.IndexOf(&doomed), -1);
  EXPECT_EQ(later.updates, 1);
}

// An update_result of 1 makes the parent end itself, which frees its child as well. The walk must
// neither skip nor repeat the last panel, though an entry before it went away, and a second pass
// updates it once more.
TEST(BaseListUpdate, ObjectEndingItselfIsFreedAndTheWalkVisitsEveryOtherOnce) {
  BaseScene s;
  // The child is registered before its parent, so freeing the parent removes an object the
  // walk has already passed.
  Panel& child = s.Add("child", {0, 0, 10, 10});
  Panel& parent = s.Add("parent", {0, 0, 50, 50});
  Panel& last = s.Add("last", {0, 0, 10, 10});
  child.SetParent(&parent);
  parent.update_result = 1;
  s.list.Update();
  EXPECT_EQ(s.list.FindControl("parent"), nullptr);
  EXPECT_EQ(s.list.FindControl("child"), nullptr);
  EXPECT_EQ(last.updates, 1);
  s.list.Update();
  EXPECT_EQ(last.updates, 2);
}

// The idle label is not posted again while its event is still queued. Once the queue is emptied,
// the next pass posts it anew.
TEST(BaseListUpdate, IdleLabelIsPostedOnceWhileQueued) {
  BaseScene s;
  Panel& p = s.Add("p", {0, 0, 10, 10});
  p.on_idle = "idle";
  s.list.Update();
  s.list.Update();
  EXPECT_EQ(s.events().size(), 1u);
  s.events().clear();  // the interpreter took it
  s.list.Update();
  EXPECT_EQ(s.events().size(), 1u);
}

// The cabinet comes from CreateByType and is hung under base 0. The panel stored in it is never
// updated, and the cabinet itself is not visible.
TEST(BaseListUpdate, ObjectsInACabinetAreNotUpdated) {
  BaseScene s;
  auto cabinet_object = s.list.CreateByType(LT_CABINET);
  ASSERT_NE(cabinet_object, nullptr);
  auto& cabinet = static_cast<TNovuControl&>(*cabinet_object);
  s.list.base(0).AddChild(std::move(cabinet_object));
  Panel& stored = s.Add("stored", {0, 0, 10, 10}, &cabinet);
  s.list.Update();
  EXPECT_EQ(stored.updates, 0);
  EXPECT_FALSE(cabinet.IsVisible());
}

TEST(BaseListNames, BasesAnswerToTheirSpecialNames) {
  BaseScene s;
  s.list.SetActiveBase(1);
  // The empty name finds the active base, here base 1, while "\x01" alone finds base 0.
  EXPECT_EQ(s.list.FindControl(""), &s.list.base(1));
  EXPECT_EQ(s.list.FindControl("\x01"), &s.list.base(0));
  // The literals are split because B and A are hex digits: written together, the escape would take
  // them into one character. FindControl answers each base name with that base, while
  // FindComponent answers them crosswise.
  EXPECT_EQ(s.list.FindControl("\x01"
                               "BASE0"),
            &s.list.base(0));
  EXPECT_EQ(s.list.FindComponent("\x01"
                                 "BASE0"),
            &s.list.base(1));
  EXPECT_EQ(s.list.FindComponent("\x01"
                                 "BASE1"),
            &s.list.base(0));
  // A type byte that no class answers creates nothing.
  EXPECT_EQ(s.list.CreateByType(200), nullptr);
}

// Fills the screen with a marker so that a repaint shows where it happened.
void Smudge(render::TCustomDIBX& surface, uint32_t marker) {
  // The clip is reset first so the fill covers the whole surface, whatever clip an earlier paint
  // left.
  surface.ResetClip();
  surface.FillRect({0, 0, surface.Width(), surface.Height()}, marker);
}

TEST(BaseListPaint, OnlyDirtyRegionsAreRepaintedInPriorityOrder) {
  BaseScene s;
  render::TCustomDIBX& screen = s.list.ScreenSurface();
  s.list.base(0).SetColor(-1);
  Panel& back = s.Add("back", {100, 100, 300, 300});
  Panel& front = s.Add("front", {200, 200, 400, 400});
  back.fill = 0x111111;
  front.fill = 0x222222;
  front.SetPriority(5);
  back.SetPriority(1);
  s.list.Paint();
  s.list.ClearDirty();
  Smudge(screen, 0xABCDEF);

  // After a full paint and ClearDirty the screen is smudged, so only pixels in the invalidated
  // square 150..250 are repainted. (160,160) lies in back alone, and at (240,240) front's priority
  // 5 beats back's 1. (260,260) and (120,120) are inside panels but outside the square.
  s.list.base(0).InvalidateRect({150, 150, 250, 250});
  s.list.Paint();
  EXPECT_EQ(screen.GetPixel(160, 160), 0x111111u);  // back only
  EXPECT_EQ(screen.GetPixel(240, 240), 0x222222u);  // front over back
  EXPECT_EQ(screen.GetPixel(260, 260), 0xABCDEFu);  // outside the dirty region
  EXPECT_EQ(screen.GetPixel(120, 120), 0xABCDEFu);
}

TEST(BaseListPaint, FlipShowsTheOtherBaseAtOnce) {
  BaseScene s;
  Panel& second = s.Add("second", {0, 0, 50, 50}, &s.list.base(1));
  second.fill = 0x444444;
  s.list.Paint();
  s.list.ClearDirty();
  // Making base 1 active is enough for the next Paint to put its panel on the screen, with no
  // region invalidated by hand.
  s.list.SetActiveBase(1);
  s.list.Paint();
  EXPECT_EQ(s.list.ScreenSurface().GetPixel(10, 10), 0x444444u);
  EXPECT_EQ(&s.list.active_base(), &s.list.base(1));
}

TEST(BaseListPaint, InactiveBaseDrawsIntoItsOwnSurface) {
  BaseScene s;
  Panel& hidden = s.Add("hidden", {0, 0, 50, 50}, &s.list.base(1));
  hidden.fill = 0x333333;
  Smudge(s.list.ScreenSurface(), 0xABCDEF);
  // With base 0's dirty region cleared, Paint puts nothing on the screen. Base 1, not shown,
  // paints its panel into its own surface.
  s.list.base(0).ClearDirty();
  s.list.Paint();
  EXPECT_EQ(s.list.ScreenSurface().GetPixel(10, 10), 0xABCDEFu);
  EXPECT_EQ(s.list.base(1).own_surface().GetPixel(10, 10), 0x333333u);
}

std::vector<uint8_t> SaveScene(const TNovuBaseList& list) {
  BinaryWriter out;
  list.SaveToStream(out);
  return out.bytes();
}

TEST(BaseListNames, BasesKeepTheirNamesWhateverRenamesThem) {
  const std::string names[2] = {
      "\x01"
      "BASE0",
      "\x01"
      "BASE1"};
  // Renamed by a script command, by a property write (motions set properties) and to an empty
  // name: each base keeps its name, and a save round trip gives the same bytes.
  for (int index : {0, 1}) {
    BaseScene s;
    TNovuBase& base = s.list.base(index);
    base.SetName("0");
    base.SetProperty(PR_NAME, std::string("renamed"));
    base.SetName("");
    EXPECT_EQ(base.name(), names[index]);
    EXPECT_EQ(std::get<std::string>(base.GetProperty(PR_NAME)), names[index]);
    const std::vector<uint8_t> saved = SaveScene(s.list);
    BaseScene t;
    BinaryReader in(saved);
    t.list.LoadFromStream(in, kObjectLayoutVersion);
    EXPECT_EQ(SaveScene(t.list), saved);
  }
}

TEST(BaseListSave, RoundTripKeepsObjectsComponentsEventsAndFocus) {
  BaseScene s;
  Panel& field = s.Add("field", {10, 20, 30, 40}, &s.list.base(1));
  field.SetHandleKey(true);
  s.list.SetActiveBase(1);
  s.Add("inner", {1, 2, 3, 4}, &field);
  auto timer = s.list.CreateByType(LT_TIMER);
  timer->SetName("clock");
  s.list.AdoptRoot(std::move(timer));
  auto sound = s.list.CreateByType(LT_SOUND);
  sound->SetName("voice");
  field.AddChild(std::move(sound));  // saved once, with the field
  s.Frame();                         // focus on `field`
  const std::string args[] = {"1", "2"};
  field.PostEvent("page.nsb:label", args, PR_ONLBTNDOWN);
  const std::vector<uint8_t> saved = SaveScene(s.list);

  BaseScene t;
  BinaryReader in(saved);
  t.list.LoadFromStream(in, kObjectLayoutVersion);
  // AtEnd shows that the load consumed every saved byte. The checks then find each piece again:
  // the active base, field on base 1 with its child, the root timer, one sound held by field, the
  // focus, and the queued event with its sender and arguments.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(t.list.active_index(), 1);
  TNovuControl* loaded = t.list.FindControl("field");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetBase(), &t.list.base(1));
  EXPECT_NE(t.list.FindControl("inner"), nullptr);
  EXPECT_NE(t.list.FindComponent("clock"), nullptr);
  std::vector<std::string> sounds;
  EXPECT_EQ(t.list.ListNames(sounds, LT_SOUND, nullptr), 1);
  EXPECT_EQ(t.list.FindComponent("voice")->holder(), loaded);
  EXPECT_EQ(t.list.FocusedControl(), loaded);
  ASSERT_EQ(t.events().size(), 1u);
  EXPECT_EQ(t.events()[0].sender, loaded);
  EXPECT_EQ(t.events()[0].arguments, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(SaveScene(t.list), saved);
}

TEST(BaseListSave, LoadedObjectsTakeTheirRecordNamesAndNewOnesStillGetTheFirstFreeDefault) {
  BaseScene s;
  s.Add("object1", {0, 0, 5, 5});
  s.Add("", {0, 0, 5, 5});  // a control may be saved without a name
  auto timer = s.list.CreateByType(LT_TIMER);
  timer->SetName("object3");
  s.list.AdoptRoot(std::move(timer));
  const std::vector<uint8_t> saved = SaveScene(s.list);

  BaseScene t;
  BinaryReader in(saved);
  t.list.LoadFromStream(in, kObjectLayoutVersion);
  std::vector<std::string> names;
  t.list.ListNames(names, 0, nullptr);
  EXPECT_EQ(names, (std::vector<std::string>{"\x01"
                                             "BASE0",
                                             "\x01"
                                             "BASE1",
                                             "", "object1", "object3"}));
  EXPECT_EQ(SaveScene(t.list), saved);
  // A type no class answers makes nothing, and the next object is named as usual.
  EXPECT_EQ(t.list.CreateForRecord(200), nullptr);
  // The loaded names object1 and object3 are taken, so the first free default is object0. Object0
  // then counts as taken, though first was never adopted, and the next is object2.
  const auto first = t.list.CreateByType(LT_TIMER);
  EXPECT_EQ(first->name(), "object0");
  const auto second = t.list.CreateByType(LT_TIMER);
  EXPECT_EQ(second->name(), "object2");
}

TEST(BaseListNames, FreeingInAnyOrderKeepsTheOthersInTheOrderTheyWereMade) {
  BaseScene s;
  std::vector<Panel*> panels;
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
    panels.push_back(&s.Add(name, {0, 0, 5, 5}));
  }
  // Freeing e, a, h, c and d leaves b, f and g in the order they were made. After the two bases, f
  // sits at index 3. Once late is added after g (index 5) and b is freed, late moves to 4.
  for (size_t doomed : {4, 0, 7, 2, 3}) s.list.Free(*panels[doomed]);
  std::vector<std::string> names;
  s.list.ListNames(names, 0, &s.list.base(0));
  EXPECT_EQ(names, (std::vector<std::string>{"b", "f", "g"}));
  EXPECT_EQ(s.list.IndexOf(panels[5]), 3);  // after the two bases and "b"
  EXPECT_EQ(s.list.IndexOf(panels[4]), -1);
  Panel& late = s.Add("late", {0, 0, 5, 5});
  s.list.Free(*panels[1]);
  EXPECT_EQ(s.list.IndexOf(&late), 4);
}

TEST(BaseListSave, AControlAmongTheComponentsIsRefused) {
  // The saver writes controls with their parents only; a control in the component section would
  // load as a loose object that no later save writes again.
  BaseScene s;
  std::vector<uint8_t> bytes = SaveScene(s.list);
  bytes.resize(bytes.size() - 12);  // no components, no events, no focus
  BinaryWriter tail;
  // The tail puts back a component count of 1 and a cabinet record, type byte first, then zero
  // events and a zero focus. The cabinet is a control, so the load must refuse it.
  tail.I32(1);
  std::unique_ptr<TNovuObject> cabinet = s.list.CreateByType(LT_CABINET);
  ASSERT_NE(cabinet->AsControl(), nullptr);
  tail.U8(LT_CABINET);
  cabinet->SaveToStream(tail);
  tail.I32(0);
  tail.I32(0);
  bytes.insert(bytes.end(), tail.bytes().begin(), tail.bytes().end());

  BaseScene t;
  BinaryReader in(bytes);
  EXPECT_THROW(t.list.LoadFromStream(in, kObjectLayoutVersion), NovuError);
  EXPECT_EQ(t.list.registry().size(), 2u);  // the two fresh bases
}

TEST(BaseListSave, RefusedSavesLeaveAnEmptyScene) {
  BaseScene s;
  s.Add("a", {0, 0, 5, 5});
  const std::vector<uint8_t> saved = SaveScene(s.list);

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&, TNovuBaseList&)> spoil;
  };
  // Each spoiled copy must make the load throw and also drop what the list held before, so neither
  // the saved panel nor the one added beforehand survives. The first case resizes the receiving
  // list to 640x480, unlike the saved scene. Byte 8 is set to 7, a base index no base has.
  const Case cases[] = {
      {"other screen size", [](auto&, TNovuBaseList& l) { l.SetSize(640, 480); }},
      {"truncated", [](std::vector<uint8_t>& b, auto&) { b.resize(b.size() - 3); }},
      {"bad base index", [](std::vector<uint8_t>& b, auto&) { b[8] = 7; }},
  };
  for (const Case& c : cases) {
    BaseScene t;
    t.Add("kept?", {0, 0, 5, 5});
    std::vector<uint8_t> bytes = saved;
    c.spoil(bytes, t.list);
    BinaryReader in(bytes);
    EXPECT_THROW(t.list.LoadFromStream(in, kObjectLayoutVersion), NovuError) << c.name;
    EXPECT_EQ(t.list.FindControl("a"), nullptr) << c.name;
    EXPECT_EQ(t.list.FindControl("kept?"), nullptr) << c.name;
    EXPECT_EQ(t.list.registry().size(), 2u) << c.name;  // the two fresh bases
  }
}

}  // namespace
}  // namespace novu::testing

namespace novu::testing {
namespace {

TEST(BaseListEvents, OutsideQueueTakesPostsAndIsSavedByItsOwner) {
  MemoryEventQueue outside;  // outlives the scene: its objects remove their events as they go
  struct CountingStreamer final : TNovuBaseList::EventQueueStreamer {
    mutable int saves = 0;
    int loads = 0;
    // Saves and loads the outside queue for the list as a single zero, counting calls so the test
    // sees the list hand the queue over once each way.
    void SaveQueue(BinaryWriter& out) const override {
      ++saves;
      out.I32(0);
    }
    void LoadQueue(BinaryReader& in, int32_t) override {
      ++loads;
      in.I32();
    }
  } streamer;
  BaseScene s;
  s.list.SetEventQueue(&outside, &streamer);
  Panel& p = s.Add("p", {0, 0, 10, 10});
  p.SetEventLabel(PR_ONMOUSEIN, "in");
  // Moving the mouse into p and running a frame posts the mouse-in label to the outside queue, not
  // to the scene's own.
  s.list.input().MouseMove(5, 5);
  s.Frame();
  EXPECT_TRUE(s.events().empty());
  ASSERT_EQ(outside.entries().size(), 1u);
  EXPECT_EQ(outside.entries()[0].sender, &p);

  BinaryWriter out;
  s.list.SaveToStream(out);
  BinaryReader in(out.bytes());
  s.list.LoadFromStream(in, kObjectLayoutVersion);
  EXPECT_EQ(streamer.saves, 1);
  EXPECT_EQ(streamer.loads, 1);
  EXPECT_NE(s.list.FindControl("p"), nullptr);
  // The freed `p` took its pending events with it.
  EXPECT_TRUE(outside.entries().empty());
}

}  // namespace
}  // namespace novu::testing

namespace novu::testing {
namespace {

TEST(BaseListScreens, RefusedSizesChangeNothing) {
  BaseScene s;
  // A refused size leaves the list, the screen surface and both bases at 800 wide. Sizes below one
  // are raised to 1.
  EXPECT_THROW(s.list.SetSize(100000, 600), NovuError);
  EXPECT_EQ(s.list.width(), 800);
  EXPECT_EQ(s.list.ScreenSurface().Width(), 800);
  EXPECT_EQ(s.list.base(1).own_surface().Width(), 800);
  EXPECT_EQ(s.list.base(0).width(), 800);
  s.list.SetSize(0, -5);  // the smallest screen is one pixel
  EXPECT_EQ(s.list.width(), 1);
  EXPECT_EQ(s.list.ScreenSurface().Height(), 1);
}

// A list that is never painted sizes its bases without surfaces.
TEST(BaseListScreens, DeferredSurfacesAreNotMade) {
  TNovuBaseList list;
  // DeferSurfaces lets the list take a 4096-square size for itself and its bases while its
  // surfaces stay smaller.
  list.DeferSurfaces();
  list.SetSize(4096, 4096);
  EXPECT_EQ(list.width(), 4096);
  EXPECT_EQ(list.base(0).height(), 4096);
  EXPECT_LT(list.base(0).own_surface().Width(), 4096);
  EXPECT_LT(list.ScreenSurface().Width(), 4096);
}

}  // namespace
}  // namespace novu::testing

namespace novu::testing {
namespace {

TEST(BaseListNames, ListNamesFiltersByTypeAndHolder) {
  BaseScene s;
  Panel& box = s.Add("box", {0, 0, 10, 10});
  s.Add("inner", {0, 0, 5, 5}, &box);
  auto sound = s.list.CreateByType(LT_SOUND);
  sound->SetName("voice");
  box.AddChild(std::move(sound));
  auto timer = s.list.CreateByType(LT_TIMER);
  timer->SetName("clock");
  s.list.AdoptRoot(std::move(timer));
  s.list.ScheduleDeletion(*s.list.FindComponent("clock"));

  struct Case {
    uint8_t type;
    const TNovuControl* holder;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {LT_BOX, nullptr, {"box", "inner"}},
      {LT_SOUND, nullptr, {"voice"}},
      {0, &box, {"inner", "voice"}},
      {LT_TIMER, nullptr, {}},  // waiting for deletion
  };
  for (const Case& c : cases) {
    // ListNames appends to the vector without clearing it and returns how many names it added, so
    // the placeholder is removed before comparing. Type 0 matches every type, and a holder limits
    // the names to objects under it, components included.
    std::vector<std::string> names{"kept"};
    EXPECT_EQ(s.list.ListNames(names, c.type, c.holder), static_cast<int32_t>(c.names.size()));
    names.erase(names.begin());
    EXPECT_EQ(names, c.names) << int{c.type};
  }
}

}  // namespace
}  // namespace novu::testing

namespace novu::testing {
namespace {

std::vector<uint8_t> Saved(const TNovuBaseList& list) {
  BinaryWriter out;
  list.SaveToStream(out);
  return out.Take();
}

void LoadInto(TNovuBaseList& list, const std::vector<uint8_t>& saved) {
  BinaryReader in(saved);
  list.LoadFromStream(in, kObjectLayoutVersion);
}

// Events sent by objects the save leaves out (a helper with an internal name, and a panel
// under it) are saved without a sender, as loading would find none; saving the loaded scene
// gives the same bytes again.
TEST(BaseListSave, SendersTheSaveLeavesOutAreSavedAsNone) {
  BaseScene s;
  Panel& helper = s.Add(std::string("\x01helper\x01"), {0, 0, 10, 10});
  Panel& inside = s.Add("inside", {0, 0, 5, 5}, &helper);
  Panel& kept = s.Add("kept", {20, 20, 5, 5});
  helper.PostEvent("a.nsb", {}, PR_ONIDLE);
  inside.PostEvent("b.nsb", {}, PR_ONIDLE);
  kept.PostEvent("c.nsb", {}, PR_ONIDLE);
  const std::vector<uint8_t> saved = Saved(s.list);

  BaseScene t;
  LoadInto(t.list, saved);
  ASSERT_EQ(t.events().size(), 3u);
  EXPECT_EQ(t.events()[0].sender, nullptr);
  EXPECT_EQ(t.events()[1].sender, nullptr);
  EXPECT_EQ(t.events()[2].sender, t.list.FindByName("kept"));
  EXPECT_NE(t.events()[2].sender, nullptr);
  EXPECT_EQ(Saved(t.list), saved);
}

TEST(BaseListSave, QueuedEventsKeepTheirSenderWhicheverBaseIsShown) {
  BaseScene s;
  s.list.SetActiveBase(1);
  s.list.base(0).PostEvent("base0.nsb", {}, PR_ONIDLE);
  s.list.base(1).PostEvent("base1.nsb", {}, PR_ONIDLE);
  BaseScene t;
  LoadInto(t.list, Saved(s.list));
  ASSERT_EQ(t.events().size(), 2u);
  EXPECT_EQ(t.events()[0].sender, &t.list.base(0));
  EXPECT_EQ(t.events()[1].sender, &t.list.base(1));
}

}  // namespace
}  // namespace novu::testing
