/*
 * Drives script pages through a test world whose object list owns two screens, and checks what the
 * object commands do: creators for timers, boxes and motions, SetProp and GetProp, ObjDel,
 * cabinets and Flip. ObjectWorld joins the script world to a TNovuBaseList. Its constructor hands
 * the list the world's process state and event queue, and its destructor takes the queue back.
 * Each frame runs the scripts with Tick and then the list's Update. Effects that wait for the end
 * of a frame, such as deletions and screen switches, therefore show only after Frames has run.
 * Several tests pass their own object factory to choose which types get real classes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/control_factory.h"
#include "controls/novu_custom_image.h"
#include "core/binary_reader.h"
#include "engine/object_commands.h"
#include "fingerprint.h"
#include "objects/base_list.h"
#include "objects/novu_timer.h"
#include "objects/object_factory.h"
#include "objects/plain_objects.h"
#include "objects/prop_motion.h"
#include "render/custom_dibx.h"
#include "render/dibx.h"
#include "script_world.h"

namespace novu {
namespace {

// Timers and motions as the player makes them; the drawn types as plain controls, so that the
// creators have something to build until their classes exist.
std::unique_ptr<TNovuObject> MakeWorldObject(ObjectList& list, uint8_t type) {
  // MakeScriptObject is tried first, and only a null result falls back to a plain object, so a
  // type that both know gets the script class.
  if (auto object = MakeScriptObject(list, type)) return object;
  return MakePlainObject(list, type);
}

struct ObjectWorld : test::ScriptWorld {
  // The factory decides what object a creator's type becomes; passing MakeScriptObject alone
  // leaves the drawn types with nothing to build.
  explicit ObjectWorld(TNovuBaseList::Factory factory = MakeWorldObject)
      : list(std::move(factory)) {
    // A 64 × 48 screen; the snapshot test below expects a picture of exactly this size.
    list.SetSize(64, 48);
    list.SetProcessState(&state);
    list.SetEventQueue(&events);
  }
  // Detaches the event queue from the list before the world goes away.
  ~ObjectWorld() override { list.SetEventQueue(nullptr); }
  TNovuBaseList* Objects() override { return &list; }

  // Registers the text as main.nsb, starts it and runs the given number of frames; one frame is
  // enough for commands that finish in their first execution.
  void Run(const std::string& main, int ticks) {
    Page("main.nsb", main);
    Start("main.nsb");
    Frames(ticks);
  }
  // Ticks with the object update after the scripts, as the frame loop runs them.
  void Frames(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      Tick();
      list.Update();
    }
  }
  TNovuObject* Find(std::string_view name) const { return list.FindByName(name); }
  // Sorted, so that comparisons do not depend on the order of the children.
  std::vector<std::string> ChildNames(const TNovuControl& parent) const {
    std::vector<std::string> names;
    for (const auto& child : parent.children()) names.push_back(child->name());
    std::sort(names.begin(), names.end());
    return names;
  }
  TNovuControl& Front() { return list.active_base(); }
  // With active index 0 or 1, the expression 1 - index picks the other of the two bases.
  TNovuControl& Back() { return list.base(1 - list.active_index()); }

  TNovuBaseList list;
};

TEST(ObjectCommand, TimerCreatorAppliesItsPropertiesAndGetPropReadsThem) {
  ObjectWorld w;
  // Both GetProp calls run in the same tick as the creator, so the properties are set as soon as
  // the Timer line has run.
  w.Run(R"(VarNew "delay" type=int
VarNew "label" type=string
Timer PR_NAME=`"t"` PR_ONNOTIFY=`"tick.nsb"` PR_DELAY=`250` PR_PAUSED=`TRUE`
GetProp `"t"` `26` target="delay"
GetProp `"t"` `33` target="label"
)",
        1);
  // The dynamic_cast checks that the creator built a real timer and not a plain object.
  auto* timer = dynamic_cast<TNovuTimer*>(w.Find("t"));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->paused());
  EXPECT_EQ(w.Int("delay"), 250);
  EXPECT_EQ(w.Str("label"), "tick.nsb");
}

TEST(ObjectCommand, CreatorDefaultsAndParent) {
  ObjectWorld w;
  // The colour expression gives no value (an unknown variable), the parent names nothing.
  w.Run(R"(BoxNew PR_NAME=`"b"` PR_PARENT=`"nobody"` PR_COLOR=`missing` PR_LEFT=`7`
BoxNew PR_NAME=`"c"` PR_PARENT=`"b"`
BoxNew PR_LEFT=`3`
)",
        1);
  // b is found even though its parent name matches nothing; the GetParent check below shows that
  // it falls back to the front screen.
  TNovuControl* b = w.list.FindControl("b");
  ASSERT_NE(b, nullptr);
  // A colour expression that gives no value leaves the colour at -1.
  EXPECT_EQ(b->color(), -1);
  EXPECT_EQ(b->left(), 7);
  EXPECT_EQ(b->GetParent(), &w.Front());
  EXPECT_EQ(w.list.FindControl("c")->GetParent(), b);
  // Without a name the automatic one stays; without a parent the control is on the screen.
  EXPECT_EQ(w.ChildNames(w.Front()).size(), 2u);
}

TEST(ObjectCommand, CreatorWithoutAClassOnlyEvaluatesItsExpressions) {
  ObjectWorld w(MakeScriptObject);  // as in the player: boxes have no class yet
  w.Run(R"(VarNew "x" type=int
BoxNew PR_NAME=`"b"` PR_LEFT=`x = 5`
)",
        1);
  // The assignment inside PR_LEFT still runs, although no box is built.
  EXPECT_EQ(w.Int("x"), 5);
  EXPECT_EQ(w.Find("b"), nullptr);
  EXPECT_EQ(w.list.active_base().ChildCount(), 0);
}

// Each failing step is passed over without stopping the page: an unknown property expression, a
// GetProp on a missing object and a SetProp on a missing object. v ends at 400 only because the
// last GetProp reads the changed value, and after = 1 shows that the page reached its last line.
TEST(ObjectCommand, SetPropChangesAndErrorsDoNotStallTheScript) {
  ObjectWorld w;
  w.Run(R"(VarNew "v" type=int value=`-5`
VarNew "after" type=int
Timer PR_NAME=`"t"` PR_DELAY=`100`
SetProp `"t"` `26` `400`
SetProp `"t"` `missing` `1`
GetProp `"t"` `163` target="v"
GetProp `"nobody"` `26` target="v"
SetProp `"nobody"` `26` `1`
GetProp `"t"` `26` target="v"
Calc `after = 1`
)",
        1);
  EXPECT_EQ(w.Int("v"), 400);
  EXPECT_EQ(w.Int("after"), 1);
}

TEST(ObjectCommand, ObjDelDeletesAtTheEndOfTheFrameButNeverAScreen) {
  ObjectWorld w;
  // The empty name is the case that must not delete a screen; both bases keep their names
  // afterwards.
  w.Run(R"(BoxNew PR_NAME=`"b"`
Timer PR_NAME=`"t"`
ObjDel `"b"`
ObjDel `"t"`
ObjDel `""`
)",
        1);
  EXPECT_EQ(w.Find("b"), nullptr);
  EXPECT_EQ(w.Find("t"), nullptr);
  // Screen names begin with a 0x01 byte before the readable part.
  EXPECT_EQ(w.list.base(0).name(),
            "\x01"
            "BASE0");
  EXPECT_EQ(w.list.base(1).name(),
            "\x01"
            "BASE1");
}

// A control that fills its bounds with its colour.
class FillBox final : public TNovuControl {
 public:
  using TNovuControl::TNovuControl;
  // Reports itself as a box, so the list treats it like the controls that BoxNew makes.
  ComponentType GetType() const override { return LT_BOX; }

 protected:
  void DrawSelf(render::TCustomDIBX& surface) override {
    // The colour is converted by the surface's own pixel rule, and FillRect over GetBoundsRect
    // paints the whole control.
    surface.FillRect(GetBoundsRect(), static_cast<uint32_t>(surface.ColorToPixel(color())));
  }
};

std::unique_ptr<TNovuObject> MakeFillingObject(ObjectList& list, uint8_t type) {
  // Only boxes become FillBox; every other type is built as MakeWorldObject builds it.
  if (type == LT_BOX) return MakeObject<FillBox>(&list);
  return MakeWorldObject(list, type);
}

TEST(ObjectCommand, DeletedControlsLeaveNoPixelsBehind) {
  // Runs once deleting the parent and once deleting the child, each time in a fresh world.
  for (const char* deleted : {"p", "c"}) {
    ObjectWorld w(MakeFillingObject);
    // A black screen gives a background that differs from both box colours.
    w.list.base(0).SetColor(0x000000);
    w.Run(R"(BoxNew PR_NAME=`"p"` PR_LEFT=`4` PR_TOP=`4` PR_WIDTH=`30` PR_HEIGHT=`30` PR_COLOR=`255`
BoxNew PR_NAME=`"c"` PR_PARENT=`"p"` PR_LEFT=`2` PR_TOP=`2` PR_WIDTH=`10` PR_HEIGHT=`10` PR_COLOR=`65280`
)",
          1);
    render::TCustomDIBX& screen = w.list.ScreenSurface();
    // Each paint is followed by ClearDirty, so the next paint starts without leftover dirty areas.
    auto paint = [&w] {
      w.list.Paint();
      w.list.ClearDirty();
    };
    paint();
    // p spans 4 to 34 in both directions and c spans 6 to 16 in both directions. So (60, 40) shows
    // the screen, (20, 20) shows only p and (8, 8) shows c.
    const uint32_t background = screen.GetPixel(60, 40);
    ASSERT_NE(screen.GetPixel(20, 20), background);             // the parent's red
    ASSERT_NE(screen.GetPixel(8, 8), screen.GetPixel(20, 20));  // the child's green
    // The ObjDel is in a second page, so the deletion comes after the first paint, and Frames(1)
    // lets the end-of-frame deletion take place.
    w.Page("del.nsb", std::string("ObjDel `\"") + deleted + "\"`\n");
    w.Start("del.nsb");
    w.Frames(1);
    paint();
    if (std::string(deleted) == "p") {
      // The parent takes its child with it: both areas show the screen again.
      EXPECT_EQ(screen.GetPixel(20, 20), background);
      EXPECT_EQ(screen.GetPixel(8, 8), background);
    } else {
      // With only the child gone, its area shows the parent's colour again.
      EXPECT_EQ(screen.GetPixel(8, 8), screen.GetPixel(20, 20));
      EXPECT_NE(screen.GetPixel(8, 8), background);
    }
  }
}

TEST(ObjectCommand, PropMotionCommandSetsUpTheMotion) {
  ObjectWorld w;
  // The motion's fields are checked straight after its creator, before any further frame.
  w.Run(R"(Timer PR_NAME=`"t"` PR_PAUSED=`TRUE`
PropMotion `"m"` `"t"` `26` `1000` `100` `2` `FALSE`
)",
        1);
  auto* motion = dynamic_cast<TNovuPropMotion*>(w.Find("m"));
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->target_name(), "t");
  EXPECT_EQ(motion->property_id(), 26);
  // After ten more frames the motion has removed itself, and the timer's interval holds 1000, the
  // first number after the property.
  w.Frames(10);
  EXPECT_EQ(w.Find("m"), nullptr);
  EXPECT_EQ(dynamic_cast<TNovuTimer*>(w.Find("t"))->interval(), 1000);
}

TEST(ObjectCommand, PropMotionWithoutPropertyNumberFailsAndGoesAway) {
  ObjectWorld w;
  // Without a property number the command fails, yet the page still sets after and no motion
  // object is left behind.
  w.Run(R"(VarNew "after" type=int
PropMotion `"m"` `"t"` `missing` `1000` `100` `0`
Calc `after = 1`
)",
        2);
  EXPECT_EQ(w.Int("after"), 1);
  EXPECT_EQ(w.Find("m"), nullptr);
}

TEST(ObjectCommand, CabinetsFollowTheNameListRule) {
  struct Case {
    const char* what;
    const char* invert;
    const char* names;
    std::vector<std::string> stored;
  };
  // A plain list stores the listed names and an inverted list stores all the others. An empty
  // inverted list therefore stores everything, and an empty plain list stores nothing.
  const Case cases[] = {
      {"inverted empty list stores all", "TRUE", "", {"a", "b", "c"}},
      {"plain empty list stores none", "FALSE", "", {}},
      {"plain list stores the listed", "FALSE", "`\"a\"` `\"c\"`", {"a", "c"}},
      {"inverted list stores the others", "TRUE", "`\"a\"`", {"b", "c"}},
  };
  for (const Case& c : cases) {
    ObjectWorld w;
    // Controls on the back screen: made on the front one, then the screens swap.
    w.Run(std::string(R"(BoxNew PR_NAME=`"a"`
BoxNew PR_NAME=`"b"`
BoxNew PR_NAME=`"c"`
Flip
SaveCabinet PR_NAME=`"cab"` invert=`)") +
              c.invert + "` names=[ " + c.names + " ]\n",
          3);
    TNovuObject* cabinet = w.Find("cab");
    // When nothing would be stored, no cabinet is made and all three boxes stay on the back
    // screen.
    if (c.stored.empty()) {
      EXPECT_EQ(cabinet, nullptr) << c.what;
      EXPECT_EQ(w.ChildNames(w.Back()).size(), 3u) << c.what;
      continue;
    }
    ASSERT_NE(cabinet, nullptr) << c.what;
    EXPECT_EQ(w.ChildNames(*cabinet->AsControl()), c.stored) << c.what;
    // The cabinet hangs on base 0, which is the back screen after the single flip.
    EXPECT_EQ(cabinet->AsControl()->GetParent(), &w.list.base(0)) << c.what;
  }
}

TEST(ObjectCommand, LoadCabinetBringsControlsBackAndDropsTheEmptyCabinet) {
  ObjectWorld w;
  // The inverted empty SaveCabinet stores a and b. LoadCabinet then brings back only b, so the
  // cabinet, still holding a, sits beside b on the back screen.
  w.Run(R"(BoxNew PR_NAME=`"a"`
BoxNew PR_NAME=`"b"`
Flip
SaveCabinet PR_NAME=`"cab"` invert=`TRUE`
LoadCabinet PR_NAME=`"cab"` invert=`FALSE` names=[ `"b"` ]
)",
        3);
  ASSERT_NE(w.Find("cab"), nullptr);
  EXPECT_EQ(w.ChildNames(w.Back()), (std::vector<std::string>{"b", "cab"}));
  // An inverted empty list loads everything; once a has come out, the empty cabinet is deleted.
  w.Page("more.nsb", R"(LoadCabinet PR_NAME=`"cab"` invert=`TRUE`
)");
  w.Start("more.nsb");
  w.Frames(2);
  EXPECT_EQ(w.Find("cab"), nullptr);
  EXPECT_EQ(w.ChildNames(w.Back()), (std::vector<std::string>{"a", "b"}));
}

TEST(ObjectCommand, FlipWithoutDurationSwitchesInItsFirstExecution) {
  ObjectWorld w;
  w.Run(R"(VarNew "after" type=int
Flip mode=`0`
Calc `after = 1`
)",
        1);
  // Active index 1 and after = 1 after a single tick show that the switch happened without
  // waiting.
  EXPECT_EQ(w.list.active_index(), 1);
  EXPECT_EQ(w.Int("after"), 1);
}

TEST(ObjectCommand, FlipWithDurationWaitsAndOddKindsSwitchPlainly) {
  // Kind 5 is kept, while -1, 39 and 100000 fall back to kind 0, yet every one of them still waits
  // out its duration.
  for (const char* kind : {"5", "-1", "39", "100000"}) {
    ObjectWorld w;
    w.Run(std::string("Flip kind=`") + kind + "` duration=`100`\n", 1);
    // The Flip's progress record is read from the call stack after its first tick.
    const FlipProgress* flip = w.calls->Progress<FlipProgress>();
    ASSERT_NE(flip, nullptr) << kind;
    EXPECT_EQ(flip->kind, std::string(kind) == "5" ? 5 : 0) << kind;
    // The first tick is the start; the transition then runs its 100 ms.
    w.Frames(7);
    // After 1 + 7 frames the screens have not switched yet; two more frames switch them.
    EXPECT_EQ(w.list.active_index(), 0) << kind;
    w.Frames(2);
    EXPECT_EQ(w.list.active_index(), 1) << kind;
  }
}

TEST(ObjectCommand, FlipModesCarryTheRightControls) {
  struct Case {
    const char* mode;
    std::vector<std::string> carried;
  };
  const Case cases[] = {
      {"1", {"a", "b"}},  // FL_STAY: the listed ones
      {"0", {"c"}},       // FL_OUT: all but the listed ones
      {"7", {}},          // any other mode: none
  };
  for (const Case& c : cases) {
    ObjectWorld w;
    // The names list is one string with a newline between a and b, and both count as listed.
    w.Run(std::string(R"(BoxNew PR_NAME=`"a"`
BoxNew PR_NAME=`"b"`
BoxNew PR_NAME=`"c"`
Flip mode=`)") +
              c.mode +
              R"(` names=[ `"a\nb"` ]
)",
          1);
    EXPECT_EQ(w.list.active_index(), 1) << c.mode;
    EXPECT_EQ(w.ChildNames(w.Front()), c.carried) << c.mode;
  }
}

TEST(ObjectCommand, FlipHideBackDeletesWhatStaysBehindExceptCabinets) {
  ObjectWorld w;
  // Screen 0 ends up holding b and the cabinet (with a); the last Flip carries nothing away.
  w.Run(R"(BoxNew PR_NAME=`"a"`
BoxNew PR_NAME=`"b"`
Flip
SaveCabinet PR_NAME=`"cab"` names=[ `"a"` ]
Flip
Flip mode=`1` hideback=`TRUE`
)",
        10);
  // The last Flip, mode 1 with no names, carries nothing. hideback deletes b, which was left on
  // the old screen, but it keeps the cabinet, so a lives on inside it.
  EXPECT_EQ(w.list.active_index(), 1);
  EXPECT_EQ(w.Find("b"), nullptr);
  ASSERT_NE(w.Find("cab"), nullptr);
  EXPECT_NE(w.Find("a"), nullptr);
}

// The pixels of a surface, row by row.
std::vector<uint32_t> PixelsOf(const render::TCustomDIBX& surface) {
  // Row by row, so two equal vectors mean two equal surfaces of the same width.
  std::vector<uint32_t> pixels;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) pixels.push_back(surface.GetPixel(x, y));
  }
  return pixels;
}

TEST(ObjectCommand, FlipShowsTheOutgoingScreenAsTheTopmostPictureUntilTheSwitch) {
  // With a mode, the outgoing screen stays in view as a picture while its controls move away;
  // without a transition (kind 0) for the whole duration, too. Finish (a full PCReset) ends
  // it the same way as the end of the duration.
  struct Case {
    const char* flip;
    bool finish;
  };
  for (const Case c : {Case{"Flip kind=`1` duration=`100` mode=`0` names=[ `\"b\"` ]", false},
                       Case{"Flip duration=`100` mode=`0` names=[ `\"b\"` ]", false},
                       Case{"Flip kind=`1` duration=`100` mode=`0` names=[ `\"b\"` ]", true}}) {
    // A full control factory with images, so the snapshot can be a real TNovuCustomImage.
    ObjectWorld w(MakeControlFactory(ImageEnvironment{}));
    w.Run(std::string(R"(SetProp `""` `8` `255`
BoxNew PR_NAME=`"a"` PR_LEFT=`4` PR_TOP=`4` PR_WIDTH=`20` PR_HEIGHT=`10` PR_COLOR=`65280`
BoxNew PR_NAME=`"b"` PR_PRIORITY=`1000` PR_LEFT=`30` PR_TOP=`20` PR_WIDTH=`10` PR_HEIGHT=`10` PR_COLOR=`16711680`
BoxNew PR_NAME=`"c"` PR_WIDTH=`5` PR_HEIGHT=`5`
Wait time=`30`
)") + c.flip + "\n",
          1);
    // The screen as it stands before the Flip.
    w.list.Paint();
    const std::vector<uint32_t> before = PixelsOf(w.list.ScreenSurface());
    // Waits up to five frames for the picture named kTopmostName to appear; the screens must not
    // have switched by then.
    for (int i = 0; i < 5 && w.Find(kTopmostName) == nullptr; ++i) w.Frames(1);
    ASSERT_EQ(w.list.active_index(), 0) << c.flip;
    auto* snapshot = dynamic_cast<TNovuCustomImage*>(w.Find(kTopmostName));
    ASSERT_NE(snapshot, nullptr) << c.flip;
    EXPECT_EQ(snapshot->GetParent(), &w.Front()) << c.flip;
    // The picture is the last child of the front screen, so it is drawn above its siblings.
    EXPECT_EQ(w.Front().Child(w.Front().ChildCount() - 1), snapshot) << "above its siblings";
    EXPECT_TRUE(snapshot->IsVisible()) << c.flip;
    EXPECT_EQ(snapshot->width(), 64) << c.flip;
    EXPECT_EQ(snapshot->height(), 48) << c.flip;
    ASSERT_NE(snapshot->OwnPicture(), nullptr) << c.flip;
    EXPECT_EQ(PixelsOf(*snapshot->OwnPicture()), before) << c.flip;
    // FL_OUT carries everything but the listed b; the picture stays behind.
    EXPECT_EQ(w.ChildNames(w.Front()), (std::vector<std::string>{std::string(kTopmostName), "b"}))
        << c.flip;
    EXPECT_EQ(w.ChildNames(w.Back()), (std::vector<std::string>{"a", "c"})) << c.flip;
    w.Frames(3);
    w.list.Paint();
    // Three frames later the painted screen still matches the saved pixels, because the picture
    // covers all of it.
    EXPECT_EQ(PixelsOf(w.list.ScreenSurface()), before) << "the old screen is shown: " << c.flip;

    if (c.finish) {
      // Command 5 is the Flip, after SetProp, three BoxNew and Wait. Finish ends it at once, and
      // Update then applies the switch.
      w.calls->current_page()->Command(5).Finish(*w.calls, w.calls->progress());
      w.list.Update();
    } else {
      w.Frames(6);
    }
    // Either way the screens have switched, the picture is gone and a and c have reached the
    // front.
    EXPECT_EQ(w.list.active_index(), 1) << c.flip;
    EXPECT_EQ(w.Find(kTopmostName), nullptr) << c.flip;
    EXPECT_EQ(w.ChildNames(w.Front()), (std::vector<std::string>{"a", "c"})) << c.flip;
  }
}

TEST(ObjectCommand, FlipYieldsToEventsUnlessItBlocksThem) {
  for (const bool block : {false, true}) {
    ObjectWorld w;
    w.Page("h.nsb", "Calc `seen = seen + 1`\n");
    // A 30 ms timer runs h.nsb during a 300 ms Flip, and the long Wait keeps the page from ending.
    // Eight frames stay within the Flip, so the screens have not switched yet.
    w.Run(std::string(R"(VarNew "seen" type=int
Timer PR_ONNOTIFY=`"h.nsb"` PR_DELAY=`30`
Flip duration=`300` block=`)") +
              (block ? "TRUE" : "FALSE") + "`\nWait time=`10000`\n",
          8);
    EXPECT_EQ(w.list.active_index(), 0) << block;
    // seen counts the handler's runs; it is above zero only when the Flip does not block events.
    EXPECT_EQ(w.Int("seen") > 0, !block) << block;
  }
}

TEST(ObjectCommand, FlipStateSurvivesAnInterruption) {
  ObjectWorld w;
  w.Run("Flip duration=`100` block=`FALSE` hideback=`TRUE`\n", 1);
  FlipProgress* flip = w.calls->Progress<FlipProgress>();
  ASSERT_NE(flip, nullptr);
  // The saved form is 9 bytes: the 7 bytes of "novu100" and then two bytes, the first of which
  // carries the block-events flag.
  std::optional<std::vector<uint8_t>> state = SaveProgress(*flip);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(std::string(state->begin(), state->begin() + 7), "novu100");
  ASSERT_EQ(state->size(), 9u);
  (*state)[7] = 1;  // block-events
  BinaryReader in(*state);
  // Loading the edited bytes into the same record turns blocking on, although the page said
  // block=FALSE.
  LoadProgress(*flip, in);
  EXPECT_TRUE(flip->BlocksEvents());
}

TEST(ObjectCommand, FlipStateKeepsItsSavedForm) {
  for (const auto& [page, fingerprint] :
       {std::pair{"Flip duration=`100` block=`FALSE` hideback=`TRUE`\n", "20f06ff0b9296e29"},
        std::pair{"Flip duration=`100` block=`TRUE`\n", "20f3d4f0b92c4f9f"}}) {
    ObjectWorld w;
    w.Run(page, 1);
    const FlipProgress* flip = w.calls->Progress<FlipProgress>();
    ASSERT_NE(flip, nullptr);
    std::optional<std::vector<uint8_t>> state = SaveProgress(*flip);
    ASSERT_TRUE(state.has_value());
    // The fingerprints fix the exact saved bytes for each setting, so any change in the layout
    // makes this test fail.
    EXPECT_EQ(testing::Fingerprint(std::string(state->begin(), state->end())), fingerprint) << page;
  }
}

}  // namespace
}  // namespace novu
