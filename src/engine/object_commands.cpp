/*
 * Implements the script commands that create objects, read and write their properties, delete
 * them, start property motions, play and stop media, move controls in and out of cabinets, and
 * flip between the two screens. Each command reaches the scene through calls.host().Objects().
 * When there is none, the command still evaluates its expressions for what they assign and then
 * does nothing else. Most commands advance `index` at once. MovieStop and Flip instead set up a
 * progress object in Begin, and Execute runs again on each tick until the progress allows `index`
 * to move on. Deletions are only scheduled, so an object stays reachable until the list frees it.
 */
#include "engine/object_commands.h"

#include "core/cp932.h"

#include "objects/media_control.h"

#include "controls/novu_custom_image.h"
#include "controls/novu_images.h"
#include "controls/novu_particle.h"

#include <algorithm>
#include <array>

#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "core/process_state.h"
#include "engine/call_man.h"
#include "expr/custom_param.h"
#include "expr/param_collection.h"
#include "objects/base_list.h"
#include "objects/novu_control.h"
#include "objects/prop_motion.h"
#include "objects/property_access.h"
#include "objects/property_catalogue.h"
#include "platform/error.h"

namespace novu {
namespace {

// Tag in front of the saved state of a Flip; the digits are its version.

// Flip modes: carry every control but the listed ones, or only the listed ones.
constexpr int32_t FL_OUT = 0;
// Any mode other than these two leaves every control where it is; CarryChildren still evaluates
// the names.
constexpr int32_t FL_STAY = 1;

// An absent field gives no names. Expressions that yield no string are dropped, so the result can
// be shorter than the field's list.
std::vector<std::string> EvaluateNames(CommandField& list, TCallMan& calls) {
  std::vector<std::string> names;
  if (!list.present) return names;
  for (TNovuParser& expr : list.list) {
    if (auto name = EvalStr(expr, calls.vars())) names.push_back(std::move(*name));
  }
  return names;
}

[[noreturn]] void ThrowBadProperty() {
  throw NovuError::FromUtf8("プロパティ指定が不正です");
}

// A property number whose expression yields nothing throws instead of defaulting to zero.
int32_t PropertyNumber(TCommand& command, size_t field, TCallMan& calls) {
  const TCustomParam* value = EvaluateField(command, field, calls);
  if (value == nullptr) ThrowBadProperty();
  return value->GetAsInt();
}

// The value a creator gives a property whose expression yields none.
PropValue CreatorDefault(PropId id, ParamType type) {
  // Used only when a creator's expression yields no value. For example, PR_ALPHA becomes 255 and
  // PR_ZOOMX becomes 256. The listed counts and steps fall through to one, and every other
  // property gets the zero of its type.
  switch (id) {
    case PR_ZOOMX:
    case PR_ZOOMY:
      return int32_t{256};
    case PR_COLOR:
    case PR_BORDERCOLOR:
    case PR_HOVERCOLOR:
      return int32_t{-1};
    case PR_ALPHA:
      return int32_t{255};
    case PR_FONTHEIGHT:
      return int32_t{16};
    case PR_VOLUME:
      return int32_t{1000};
    case PR_VISIBLE:
    case PR_OVERLAY:
      return true;
    case PR_TEXTDELAY:
      return int32_t{256};
    case PR_WAVELEN:
      return int32_t{100};
    case PR_COLCOUNT:
    case PR_ROWCOUNT:
    case PR_AMP:
    case PR_SMALLCHANGE:
    case PR_LARGECHANGE:
    case PR_GLYPHWIDTH:
    case PR_GLYPHHEIGHT:
      break;
    default:
      switch (type) {
        case PT_STR:
          return std::string();
        case PT_BOOL:
          return false;
        case PT_FLOAT:
          return 0.0L;
        default:
          return int32_t{0};
      }
  }
  // The counts and steps that default to one, in the property's own type.
  if (type == PT_FLOAT) return 1.0L;
  return int32_t{1};
}

// Any type besides string, bool and float is read as an integer.
PropValue ReadAs(const TCustomParam& value, ParamType type) {
  switch (type) {
    case PT_STR:
      return value.GetAsStr();
    case PT_BOOL:
      return value.GetAsBool();
    case PT_FLOAT:
      return value.GetAsFloat();
    default:
      return value.GetAsInt();
  }
}

// Properties a creator leaves alone even when its record holds them: the border pictures and
// their alignments, the caret, the particle origins (ParticleNew keeps those for itself), the
// playing state, the type code and the motion offsets.
bool CreatorSkips(int32_t id) {
  if (id >= 54 && id <= 68) return true;
  switch (id) {
    case PR_CARETX:
    case PR_CARETY:
    case PR_APPEARX:
    case PR_APPEARY:
    case PR_PLAYING:
    case PR_COMPOTYPE:
    case PR_PLUSX:
    case PR_PLUSY:
    case PR_CARETHEIGHT:
      return true;
    default:
      return false;
  }
}

// Gives null for a null object, a non-control or a control that is not a cabinet.
TNovuCabinet* AsCabinet(TNovuObject* object) {
  TNovuControl* control = object != nullptr ? object->AsControl() : nullptr;
  return control != nullptr && control->IsCabinet() ? static_cast<TNovuCabinet*>(control) : nullptr;
}

// Moves the selected children of `from` (last to first) under `to`.
template <typename Selects>
void MoveChildren(TNovuControl& from, TNovuControl& to, const TNovuObject* except,
                  Selects selects) {
  // Walking from the last child down keeps the indices still to visit valid if reparenting removes
  // a child from `from`. The bound check skips an index that has fallen past the end.
  for (int32_t i = from.ChildCount() - 1; i >= 0; --i) {
    if (i >= from.ChildCount()) continue;
    TNovuObject* child = from.Child(i);
    if (child == nullptr || child == except || !selects(child->name())) continue;
    if (TNovuControl* control = child->AsControl()) control->SetParent(&to);
  }
}

// Reads the optional tag "novuNNN"; gives its version, or 0 (and rewinds) without one.
}  // namespace

// A linear search of the 22 creator opcodes; any other code yields nullopt.
std::optional<ComponentType> CreatedComponentType(uint8_t code) {
  static constexpr std::array<std::pair<uint8_t, ComponentType>, 22> kCreators{{
      {8, LT_BOX},      {9, LT_IMAGES},    {10, LT_MES},    {11, LT_TIMER},     {12, LT_VIDEO},
      {23, LT_CINEMA},  {24, LT_LABEL},    {25, LT_MENU},   {30, LT_BUTTON},    {36, LT_PARTICLE},
      {37, LT_FIRE},    {42, LT_SOUND},    {43, LT_EDIT},   {44, LT_MEMO},      {48, LT_MAPIMG},
      {49, LT_WAVE},    {50, LT_TILE},     {51, LT_SLIDER}, {52, LT_SCROLLBAR}, {53, LT_GAUGE},
      {54, LT_CGLABEL}, {56, LT_PREVMENU},
  }};
  for (const auto& [op, type] : kCreators) {
    if (op == code) return type;
  }
  return std::nullopt;
}

// Built once on first use. The list holds each id from 0 to 162 exactly once: a few ids are moved
// ahead of the numeric runs, and the rest follow in mostly ascending runs. ApplyProperties applies
// properties in this order, whatever order the record lists them in.
const std::vector<uint8_t>& PropertyApplicationOrder() {
  static const std::vector<uint8_t> order = [] {
    std::vector<uint8_t> o = {0, 1,   2, 7,  132, 100, 5,  6,  3,   4,
                              8, 157, 9, 10, 11,  12,  13, 14, 159, 160};
    auto range = [&o](int first, int last) {
      for (int p = first; p <= last; ++p) o.push_back(static_cast<uint8_t>(p));
    };
    range(15, 24);
    range(153, 156);
    range(25, 29);
    o.push_back(162);
    range(30, 79);
    o.push_back(161);
    range(80, 99);
    range(101, 131);
    range(133, 152);
    o.push_back(158);
    return o;
  }();
  return order;
}

// ---- creators ----

void TComComponent::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  // The step order matters. The object is adopted before its properties are applied, so name
  // lookups during evaluation can find it. StartMedia runs last because it reads the PR_DELAY that
  // ApplyProperties has just set.
  ++index;
  TNovuBaseList* list = calls.host().Objects();
  std::unique_ptr<TNovuObject> created = list != nullptr ? list->CreateByType(type_) : nullptr;
  if (created == nullptr) {
    // No class to make yet: the expressions still run for what they assign.
    for (CommandField& field : fields()) {
      if (field.kind != FieldKind::kProperties) continue;
      for (TNovuParser& expr : field.list) expr.Evaluate(calls.vars());
    }
    return;
  }
  TNovuObject& object = *created;
  // Moving the unique_ptr transfers the pointer only, so `object` still refers to the adopted
  // object.
  list->AdoptRoot(std::move(created));
  ApplyProperties(calls, *list, object);
  HandOverDelay(*list, object);
  StartMedia(*list, object);
}

// Sounds, videos and menus start once their properties are set: with a fade-in when they have
// a fade time, at once otherwise.
void TComComponent::StartMedia(TNovuBaseList& list, TNovuObject& object) {
  auto* media = dynamic_cast<MediaControl*>(&object);
  // An object deleted while its properties were being applied is not started.
  if (media == nullptr || !list.IsRegistered(&object) || list.IsPendingDeletion(object)) return;
  // A menu always opens with its opening effect, however long it takes.
  const bool fade = object.GetType() == LT_MENU || PropAsInt(object.GetProperty(PR_DELAY)) > 0;
  media->SetPlayMode(fade ? LP_PLAYFADE : LP_PLAY);
}

// An animated picture keeps its creator's PR_DELAY expression and evaluates it again at the end
// of every cycle.
void TComComponent::HandOverDelay(TNovuBaseList& list, TNovuObject& object) {
  if (auto* emitter = dynamic_cast<TNovuParticle*>(&object)) {
    // An emitter keeps where and how often it emits, evaluated for every particle.
    if (!list.IsRegistered(&object)) return;
    const TNovuParser* found[3] = {nullptr, nullptr, nullptr};
    for (CommandField& field : fields()) {
      if (field.kind != FieldKind::kProperties) continue;
      for (size_t i = 0; i < field.list.size() && i < field.properties.size(); ++i) {
        const uint8_t id = field.properties[i];
        if (id == PR_APPEARX) found[0] = &field.list[i];
        if (id == PR_APPEARY) found[1] = &field.list[i];
        if (id == PR_DELAY) found[2] = &field.list[i];
      }
    }
    emitter->SetExpressions(found[0], found[1], found[2]);
    return;
  }
  auto* images = dynamic_cast<TNovuCustomImages*>(&object);
  if (images == nullptr || !list.IsRegistered(&object)) return;
  for (CommandField& field : fields()) {
    if (field.kind != FieldKind::kProperties) continue;
    for (size_t i = 0; i < field.list.size() && i < field.properties.size(); ++i) {
      if (field.properties[i] == PR_DELAY) images->SetDelayExpression(field.list[i]);
    }
  }
}

void TComComponent::ApplyProperties(TCallMan& calls, TNovuBaseList& list, TNovuObject& object) {
  // One slot per property id. A later entry for the same id replaces an earlier one, and the
  // pointers stay valid as long as this command's fields live.
  std::array<TNovuParser*, kPropertyCount> slots{};
  for (CommandField& field : fields()) {
    if (field.kind != FieldKind::kProperties) continue;
    for (size_t i = 0; i < field.list.size() && i < field.properties.size(); ++i) {
      slots[field.properties[i]] = &field.list[i];
    }
  }
  TNovuControl* control = object.AsControl();
  // The control is placed on the active screen before any other property applies. A record that
  // names a parent sets it instead, at PR_PARENT's turn in the application order.
  if (control != nullptr && slots[PR_PARENT] == nullptr) {
    // A control always lands on a screen, the current one when the record names no parent.
    control->SetParent(list.ActiveBase());
  }
  for (const uint8_t id : PropertyApplicationOrder()) {
    TNovuParser* expr = slots[id];
    // The skip is checked before evaluation, so the expression of a skipped property never runs.
    if (expr == nullptr || CreatorSkips(id)) continue;
    // A deletion asked for by an expression (another object taking this one's name) ends the
    // work on it; the list frees it at the end of the frame.
    if (!list.IsRegistered(&object) || list.IsPendingDeletion(object)) return;
    const PropertyInfo* info = FindPropertyById(id);
    if (info == nullptr) continue;
    expr->Evaluate(calls.vars());
    const TCustomParam* result = expr->result();
    const auto pid = static_cast<PropId>(id);
    PropValue value =
        result != nullptr ? ReadAs(*result, info->type) : CreatorDefault(pid, info->type);
    switch (pid) {
      case PR_NAME:
        // An empty name keeps whatever name the object already has.
        if (!PropAsStr(value).empty()) object.SetName(PropAsStr(value));
        break;
      case PR_PARENT:
        if (control != nullptr) {
          TNovuControl* parent = list.FindControl(PropAsStr(value));
          // An empty name, an unknown control or the control itself all fall back to the active
          // screen.
          if (PropAsStr(value).empty() || parent == nullptr || parent == control) {
            parent = list.ActiveBase();
          }
          control->SetParent(parent);
        }
        break;
      case PR_TAG:
        object.SetTag(PropAsStr(value));
        break;
      case PR_FONTSTYLE:
      case PR_FONTHOVERSTYLE:
        // Only the low four bits are kept; for example, 0x13 becomes 0x03.
        object.SetProperty(pid, PropAsInt(value) & 0x0f);
        break;
      default:
        // Read-only and write-refused properties are passed over silently.
        if (info->IsWriteRefused() || info->IsReadOnly()) break;
        object.SetProperty(pid, value);
        break;
    }
  }
  // The control is redrawn once, after all properties, and only if it was not deleted along the
  // way.
  if (control != nullptr && list.IsRegistered(&object)) control->Invalidate();
}

// ---- properties ----

void TComGetProp::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  // Field 2 is used as a variable name, as written, not evaluated. A missing object skips the
  // property expression entirely, and an unknown variable receives nothing.
  ++index;
  TNovuBaseList* list = calls.host().Objects();
  const std::string name = EvaluateFieldStr(*this, 0, calls);
  TNovuObject* object = list != nullptr ? list->FindComponent(name) : nullptr;
  if (object == nullptr) return;
  const int32_t id = PropertyNumber(*this, 1, calls);
  if (TParamCollectionItem* target = calls.vars().Find(Field(2).text)) {
    GetProp(target->value(), *object, id);
  }
}

void TComSetProp::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  ++index;
  TNovuBaseList* list = calls.host().Objects();
  const std::string name = EvaluateFieldStr(*this, 0, calls);
  TNovuObject* object = list != nullptr ? list->FindComponent(name) : nullptr;
  if (object == nullptr) return;
  const int32_t id = PropertyNumber(*this, 1, calls);
  // A value expression that yields nothing leaves the property unchanged.
  if (const TCustomParam* value = EvaluateField(*this, 2, calls)) SetProp(*object, id, *value);
}

void TComObjDel::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  ++index;
  TNovuBaseList* list = calls.host().Objects();
  const std::string name = EvaluateFieldStr(*this, 0, calls);
  if (list == nullptr || name.empty()) return;
  TNovuObject* object = list->FindComponent(name);
  if (object == nullptr) return;
  // The screens themselves are never deleted, whatever name reached them.
  if (const TNovuControl* control = object->AsControl(); control != nullptr && control->IsBase()) {
    return;
  }
  // The object is only marked for deletion here; it disappears when the list processes its pending
  // deletions.
  list->ScheduleDeletion(*object);
}

void TComPropMotion::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  // Fields in order: name, target name, property number, target value, duration, motion type and
  // paused. Empty strings and valueless fields keep the motion's own defaults.
  ++index;
  TNovuBaseList* list = calls.host().Objects();
  std::unique_ptr<TNovuObject> created =
      list != nullptr ? list->CreateByType(LT_PROPMOTION) : nullptr;
  auto* motion = dynamic_cast<TNovuPropMotion*>(created.get());
  if (motion == nullptr) {
    // Without a scene, every field is still evaluated for what it assigns.
    for (size_t i = 0; i < fields().size(); ++i) EvaluateField(*this, i, calls);
    return;
  }
  list->AdoptRoot(std::move(created));
  if (const std::string name = EvaluateFieldStr(*this, 0, calls); !name.empty())
    motion->SetName(name);
  if (const std::string target = EvaluateFieldStr(*this, 1, calls); !target.empty()) {
    motion->SetTargetName(target);
  }
  motion->SetPropertyId(PropertyNumber(*this, 2, calls));
  if (const TCustomParam* v = EvaluateField(*this, 3, calls))
    motion->SetTargetValue(v->GetAsFloat());
  if (const TCustomParam* v = EvaluateField(*this, 4, calls)) motion->SetDuration(v->GetAsInt());
  if (const TCustomParam* v = EvaluateField(*this, 5, calls)) motion->SetMotionType(v->GetAsInt());
  if (const TCustomParam* v = EvaluateField(*this, 6, calls)) motion->SetPaused(v->GetAsBool());
}

// ---- media ----

void TComMediaPlay::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  ++index;
  TNovuBaseList* list = calls.host().Objects();
  const std::string name = EvaluateFieldStr(*this, 0, calls);
  TNovuObject* object = list != nullptr ? list->FindComponent(name) : nullptr;
  // A missing object or one that is not a media control is ignored.
  if (auto* media = dynamic_cast<MediaControl*>(object)) media->Play();
}

// Fields: target, fade time, wait and (later pages) block-events.
void TComMovieStop::Begin(TCallMan& calls) {
  MovieStopProgress& progress = calls.BeginProgress<MovieStopProgress>();
  // Block-events is read only when the record has a fourth field.
  progress.block_events = fields().size() > 3 && EvaluateFieldBool(*this, 3, calls);
  TNovuBaseList* list = calls.host().Objects();
  const std::string name = EvaluateFieldStr(*this, 0, calls);
  TNovuObject* object = list != nullptr ? list->FindComponent(name) : nullptr;
  if (object == nullptr) return;
  const TCustomParam* fade_value = EvaluateField(*this, 1, calls);
  const int32_t fade = fade_value != nullptr ? fade_value->GetAsInt() : 0;
  auto* media = dynamic_cast<MediaControl*>(object);
  if (fade > 0) {
    if (media == nullptr) return;
    // Sources starting with "CD_" skip the availability check. Any other source must be available
    // to fade.
    const bool missing = !media->source().starts_with("CD_") && !media->SourceAvailable();
    // Only a playing object (LP_PLAY or LP_PLAYFADE) fades out.
    if (missing || media->play_mode() > LP_PLAYFADE) return;
    object->SetProperty(PR_DELAY, fade);
    media->SetPlayMode(LP_STOPFADE);
    // The target is recorded only for a fading stop, so only a fade can make Execute wait. The
    // early returns above also leave the wait field unevaluated.
    progress.target = name;
  } else {
    if (media != nullptr) media->SetPlayMode(LP_STOP);
    // An immediate stop deletes the object at once; there is nothing to wait for.
    list->ScheduleDeletion(*object);
  }
  if (const TCustomParam* wait = EvaluateField(*this, 2, calls)) progress.wait = wait->GetAsBool();
}

void TComMovieStop::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  // While waiting is asked for and the fading object still exists, the command holds its place and
  // stops this tick. Once the object is gone, `index` moves on.
  const MovieStopProgress* progress = calls.Progress<MovieStopProgress>();
  TNovuBaseList* list = calls.host().Objects();
  if (progress != nullptr && progress->wait && !progress->target.empty() && list != nullptr &&
      list->FindComponent(progress->target) != nullptr) {
    calls.SetContinue(false);
    return;
  }
  ++index;
}

std::unique_ptr<CommandProgress> TComMovieStop::MakeProgress() const {
  return std::make_unique<MovieStopProgress>();
}

bool TComMovieStop::YieldsToEvents(const CommandProgress* progress) const {
  // Only a stop that waits lets events run in the meantime.
  const auto* stop = dynamic_cast<const MovieStopProgress*>(progress);
  return stop != nullptr && stop->wait;
}

// ---- cabinets ----

bool TComCabinet::Selection::Selects(const std::string& name) const {
  // `invert` turns the list into an exclusion list. For example, with names {"a"} and invert set,
  // "b" is selected and "a" is not.
  const bool listed = std::find(names.begin(), names.end(), name) != names.end();
  return listed != invert;
}

TComCabinet::Selection TComCabinet::EvaluateSelection(TCallMan& calls) {
  Selection selection;
  selection.invert = EvaluateFieldBool(*this, 1, calls);
  selection.names = EvaluateNames(Field(2), calls);
  return selection;
}

void TComCabinet::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  ++index;
  TNovuBaseList* list = calls.host().Objects();
  std::string name;
  CommandField& props = Field(0);
  // The cabinet's name comes from the PR_NAME entry of field 0's property list; the last one that
  // yields a string wins.
  for (size_t i = 0; i < props.list.size() && i < props.properties.size(); ++i) {
    if (props.properties[i] != PR_NAME) continue;
    if (auto text = EvalStr(props.list[i], calls.vars())) name = std::move(*text);
  }
  if (list == nullptr) {
    EvaluateSelection(calls);
    return;
  }
  // The save opcode stores controls; every other code of this command loads them.
  if (GetCode() == kOpSaveCabinet) {
    SaveInto(calls, *list, name);
  } else {
    LoadFrom(calls, *list, name);
  }
}

void TComCabinet::SaveInto(TCallMan& calls, TNovuBaseList& list, const std::string& name) {
  // A name that finds no cabinet, or finds an object that is not a cabinet, makes a new cabinet
  // under base 0.
  TNovuCabinet* cabinet = name.empty() ? nullptr : AsCabinet(list.FindComponent(name));
  if (cabinet == nullptr) {
    std::unique_ptr<TNovuObject> created = list.CreateByType(LT_CABINET);
    cabinet = AsCabinet(created.get());
    if (cabinet == nullptr) return;
    list.AdoptRoot(std::move(created));
    if (!name.empty()) cabinet->SetName(name);
    cabinet->SetParent(&list.base(0));
  }
  const Selection selection = EvaluateSelection(calls);
  // The controls come from the screen not in view. With active index 0, that is base 1.
  TNovuControl& back = list.base(1 - list.active_index());
  MoveChildren(back, *cabinet, nullptr,
               [&selection](const std::string& n) { return selection.Selects(n); });
  // A cabinet left empty after the move is scheduled for deletion.
  if (cabinet->ChildCount() == 0) list.ScheduleDeletion(*cabinet);
}

void TComCabinet::LoadFrom(TCallMan& calls, TNovuBaseList& list, const std::string& name) {
  // A missing cabinet ends the command before the selection is evaluated.
  TNovuCabinet* cabinet = name.empty() ? nullptr : AsCabinet(list.FindComponent(name));
  if (cabinet == nullptr) return;
  const Selection selection = EvaluateSelection(calls);
  TNovuControl& back = list.base(1 - list.active_index());
  MoveChildren(*cabinet, back, nullptr,
               [&selection](const std::string& n) { return selection.Selects(n); });
  if (cabinet->ChildCount() == 0) list.ScheduleDeletion(*cabinet);
}

// ---- Flip ----
// Fields: kind, duration, option, mode, names, hide-back, two transition parameters, the
// transition's source picture and block-events.

void TComFlip::Begin(TCallMan& calls) {
  FlipProgress& progress = calls.BeginProgress<FlipProgress>();
  if (const TCustomParam* kind = EvaluateField(*this, 0, calls)) progress.kind = kind->GetAsInt();
  // A kind outside 0 to kLastKind falls back to 0.
  if (progress.kind < 0 || progress.kind > kLastKind) progress.kind = 0;
  const TCustomParam* duration = EvaluateField(*this, 1, calls);
  const bool has_duration = duration != nullptr;
  const int32_t requested = has_duration ? duration->GetAsInt() : 0;
  // The duration is clamped to at least 1 ms, but the command yields to events only when a
  // positive duration was given. For example, a duration of -5 stores 1 and does not yield.
  progress.duration_ms = std::max(requested, 1);
  progress.yields = has_duration && requested > 0;
  progress.reverse = EvaluateFieldBool(*this, 2, calls);
  progress.block_events = EvaluateFieldBool(*this, 9, calls);
  progress.hide_back = EvaluateFieldBool(*this, 5, calls);
  const TCustomParam* mode_value = EvaluateField(*this, 3, calls);
  const std::optional<int32_t> mode =
      mode_value != nullptr ? std::optional<int32_t>(mode_value->GetAsInt()) : std::nullopt;
  TNovuBaseList* list = calls.host().Objects();
  if (list == nullptr) {
    EvaluateNames(Field(4), calls);
    progress.stage = FlipStage::kAtOnce;
    return;
  }
  if (mode) {
    // A mode with no positive duration flips at once, with no snapshot and no transition.
    if (!has_duration || requested <= 0) progress.stage = FlipStage::kAtOnce;
    // The outgoing screen stays in view as a picture while the controls move beneath it.
    if (progress.stage != FlipStage::kAtOnce) PlaceSnapshot(*list);
    // The snapshot is placed before the controls move, so it shows the old screen. CarryChildren
    // then leaves it in place, passing over it by name.
    CarryChildren(calls, *list, *mode);
  } else {
    EvaluateNames(Field(4), calls);
  }
  if (progress.stage != FlipStage::kAtOnce) {
    // The transition's parameters and rule picture; their expressions run even when no
    // transition is made.
    for (size_t i = 0; i < 2; ++i) {
      // Fields 6 and 7 are the two transition parameters, and field 8 is the rule picture. Those
      // that yield nothing stay unset.
      if (const TCustomParam* param = EvaluateField(*this, 6 + i, calls)) {
        progress.params[i] = param->GetAsInt();
      }
    }
    if (const TCustomParam* rule = EvaluateField(*this, 8, calls)) progress.rule = rule->GetAsStr();
    StartTransition(*list, progress, 0);
  }
}

void TComFlip::StartTransition(TNovuBaseList& list, const FlipProgress& progress, int32_t elapsed) {
  // The active index is passed unchanged, which starts the transition without switching screens
  // yet. The switch happens in SwitchScreens.
  list.SetActiveBase(list.active_index(), progress.kind, progress.reverse, true, elapsed,
                     progress.duration_ms);
  ScreenTransition* transition = list.transition();
  if (transition == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    if (progress.params[i]) transition->SetParam(i, *progress.params[i]);
  }
  if (progress.rule) transition->SetRuleName(*progress.rule);
  // The parameters and the rule name are set before Prepare, so Prepare sees them.
  transition->Prepare();
}

void TComFlip::PlaceSnapshot(TNovuBaseList& list) {
  // The list is painted once; the screen it leaves is also the transition's old picture.
  list.CaptureScreen();
  ShowOutgoingScreen(list, list.ScreenSurface());
}

void TComFlip::ShowOutgoingScreen(TNovuBaseList& list, const render::TCustomDIBX& screen) {
  // Any earlier snapshot is scheduled for deletion first, so that only the new one carries
  // kTopmostName.
  if (TNovuObject* stale = list.FindByName(kTopmostName)) list.ScheduleDeletion(*stale);
  std::unique_ptr<TNovuObject> created = list.CreateByType(LT_IMAGES);
  auto* picture = dynamic_cast<TNovuCustomImage*>(created.get());
  if (picture == nullptr) return;  // a scene without picture controls
  list.AdoptRoot(std::move(created));
  picture->AssignName(std::string(kTopmostName));
  picture->SetParent(&list.active_base());
  picture->SetVisible(true);
  picture->ShowStill(screen, list.surface_depth());
}

void TComFlip::CarryChildren(TCallMan& calls, TNovuBaseList& list, int32_t mode) {
  std::vector<std::string> listed;
  for (const std::string& text : EvaluateNames(Field(4), calls)) {
    // Each name expression may hold several names separated by line ends. For example, "a\r\nb"
    // lists the controls a and b.
    for (std::string& line : cp932::SplitAtLineEnds(text)) listed.push_back(std::move(line));
  }
  if (mode != FL_OUT && mode != FL_STAY) return;
  auto is_listed = [&listed](const std::string& name) {
    return std::find(listed.begin(), listed.end(), name) != listed.end();
  };
  TNovuControl& front = list.active_base();
  TNovuControl& back = list.base(1 - list.active_index());
  const TNovuObject* snapshot = list.FindByName(kTopmostName);
  // FL_OUT moves every unlisted control from the front screen to the back one, and FL_STAY moves
  // only the listed ones. The snapshot is never moved.
  MoveChildren(front, back, snapshot, [&](const std::string& name) {
    return mode == FL_OUT ? !is_listed(name) : is_listed(name);
  });
}

void TComFlip::Execute(TCallMan& calls, TPage*& /*page*/, int32_t& index) {
  FlipProgress* progress = calls.Progress<FlipProgress>();
  if (progress == nullptr) return;
  const int32_t now = calls.state().game_clock;
  // The first tick after Begin only marks itself. The start clock is taken on the second tick, so
  // the transition time counts from there.
  if (progress->stage == FlipStage::kBegun) {
    progress->stage = FlipStage::kFirstTickOver;
    return;
  }
  if (progress->stage == FlipStage::kFirstTickOver) {
    progress->start_clock = now;
    progress->stage = FlipStage::kRunning;
  }
  // The subtraction is done in 64 bits so that a clock difference cannot overflow. A negative
  // difference is clamped to 0 before the transition advances.
  const int64_t elapsed = int64_t{now} - progress->start_clock;
  // For example, with a start of 1000 and a duration of 500, the tick at 1300 advances the
  // transition to 300, and the tick at 1500 switches. A kAtOnce stage switches on the first
  // Execute.
  if (progress->stage == FlipStage::kRunning && elapsed < progress->duration_ms) {
    if (TNovuBaseList* list = calls.host().Objects()) {
      list->AdvanceTransition(static_cast<int32_t>(std::max<int64_t>(elapsed, 0)));
    }
    return;
  }
  ++index;
  if (TNovuBaseList* list = calls.host().Objects()) {
    SwitchScreens(*list, progress->hide_back, false);
  }
}

std::unique_ptr<CommandProgress> TComFlip::MakeProgress() const {
  return std::make_unique<FlipProgress>();
}

bool TComFlip::YieldsToEvents(const CommandProgress* progress) const {
  const auto* flip = dynamic_cast<const FlipProgress*>(progress);
  return flip != nullptr && flip->yields;
}

void TComFlip::Finish(TCallMan& calls, CommandProgress* progress) {
  const auto* flip = dynamic_cast<const FlipProgress*>(progress);
  if (TNovuBaseList* list = calls.host().Objects()) {
    // Unlike the normal end in Execute, this switch also deletes cabinets on the back screen when
    // hide-back is set.
    SwitchScreens(*list, flip != nullptr && flip->hide_back, true);
  }
}

void TComFlip::SwitchScreens(TNovuBaseList& list, bool hide_back, bool delete_cabinets) {
  // Kind 0 with zero times makes the other base active without any transition.
  list.SetActiveBase(1 - list.active_index(), 0, false, true, 0, 0);
  if (TNovuObject* snapshot = list.FindByName(kTopmostName)) list.ScheduleDeletion(*snapshot);
  if (!hide_back) return;
  // After the switch, the back screen is the one that was just in view. Its children are scheduled
  // for deletion, and cabinets are spared unless `delete_cabinets` is set.
  TNovuControl& back = list.base(1 - list.active_index());
  for (const auto& child : back.children()) {
    const TNovuControl* control = child->AsControl();
    if (!delete_cabinets && control != nullptr && control->IsCabinet()) continue;
    list.ScheduleDeletion(*child);
  }
}

}  // namespace novu
