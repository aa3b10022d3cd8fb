/*
 * Holds the interpreter's named variables in a hash collection whose buckets are picked by
 * NameHash and searched case-insensitively, honouring evaluation level, call depth and the four
 * scope kinds. Declare and AddTemporary create items, and Free, FreeIf and the scope calls remove
 * them. Two counters report changes: lookup_epoch_ gets a fresh value whenever what a name
 * resolves to may differ, and removal_epoch_ grows when items leave the table. The normal and
 * status blocks are read first into a scratch table, so damaged data fails before live variables
 * change. PushVars and PopVars keep serialized snapshots of chosen variables on a stack that is
 * saved with the normal block.
 */
#include "expr/param_collection.h"

#include <algorithm>
#include <atomic>

#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "core/cp932.h"
#include "expr/novu_parser.h"
#include "expr/param_system.h"
#include "expr/param_var.h"
#include "expr/system_function.h"
#include "expr/system_variable_host.h"
#include "platform/error.h"

namespace novu {

// Display labels for the four scope kinds: global, auto-dispose, local and status.
const std::array<std::string_view, 4> kVarScopeLabels = {"グローバル", "自動破棄", "ローカル",
                                                         "ステータス"};

namespace {

// Smallest possible entry of a variable block: type byte, empty name, empty dimension list
// and element count, status, reserved, depth and local fields.
constexpr size_t kMinVariableEntryBytes = 1 + 4 + 8 + 1 + 1 + 4 + 1;
// Smallest variable-stack item: type code, empty name, empty dimension list.
constexpr size_t kMinStackItemBytes = 4 + 4 + 4;
// Upper bound for the variable-stack count read from a save (1,048,576 entries), so a damaged
// count fails instead of looping.
constexpr size_t kMaxVarStackEntries = size_t{1} << 20;

// Shared dispatcher used whenever SetFunctions is given null, so functions_ is never null.
SystemFunctionDispatcher& DefaultFunctions() {
  static SystemFunctionDispatcher functions;
  return functions;
}

// Process-wide and starting at 1, so no epoch or serial is ever 0, and item serials and table
// epochs never share a value; relaxed order is enough because only uniqueness matters.
uint64_t NextEpoch() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Only A–Z change (for example 'Q' 0x51 becomes 'q' 0x71); every other byte, including CP932 lead
// bytes, passes through.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

[[noreturn]] void ThrowCorrupt(const std::string& what) {
  throw NovuError(Jp("データが壊れています") + " (" + what + ")");
}

// References are recorded as PT_NONE, so a type code alone tells a reference from a plain value in
// save records and in spare matching.
uint8_t TypeCodeOf(const TCustomParam& value) {
  return value.IsReference() ? uint8_t{PT_NONE} : static_cast<uint8_t>(value.GetParamType());
}

// Relies on PT_INT through PT_STR being one contiguous range of codes.
bool IsValueTypeCode(int32_t code) {
  return code >= PT_INT && code <= PT_STR;
}

// A reused temporary starts like a new one: a scalar at the zero value, or unbound.
void ResetToZero(TCustomParam& value) {
  // A reused reference is unbound rather than given a value.
  if (value.IsReference()) {
    static_cast<TParamVar&>(value).Clear();
    return;
  }
  switch (value.GetParamType()) {
    case PT_INT:
      value.SetAsInt(0);
      break;
    case PT_FLOAT:
      value.SetAsFloat(0);
      break;
    case PT_BOOL:
      value.SetAsBool(false);
      break;
    default:
      value.SetAsStr({});
      break;
  }
}

}  // namespace

// Hash is length*16 plus the lowered first byte plus the second-last byte, cut to 8 bits, so names
// differing only in ASCII case land in the same bucket. Example "Abc": 48 + 'a'(97) + 'b'(98) =
// 243. Names of zero or one byte hash by length alone (0 and 16).
uint8_t NameHash(std::string_view name) {
  uint32_t h = static_cast<uint32_t>(name.size()) * 16;
  if (name.size() > 1) {
    // The byte before the last is lower-cased only when it starts a character.
    const size_t at = name.size() - 2;
    bool trail = false;
    // Walks the bytes before the second-last one, jumping over each lead byte's partner; when a
    // lead byte sits just before it, the second-last byte is a trail byte and must not be lowered,
    // since trail bytes can fall in A–Z.
    for (size_t i = 0; i < at; ++i) {
      if (cp932::IsLeadByte(static_cast<uint8_t>(name[i]))) {
        if (i + 1 == at) trail = true;
        ++i;
      }
    }
    const char second_last = trail ? name[at] : LowerAscii(name[at]);
    h += static_cast<uint8_t>(second_last) + static_cast<uint8_t>(LowerAscii(name[0]));
  }
  return static_cast<uint8_t>(h);
}

// Rejects an empty name, one containing a space or tab, or one starting with an ASCII digit; every
// other byte is accepted.
void CheckVariableName(std::string_view name) {
  const bool valid = !name.empty() && name.find_first_of(" \t") == std::string_view::npos &&
                     !(name[0] >= '0' && name[0] <= '9');
  if (!valid) throw NovuError(FormatOne(Jp("\"%s\"：変数名が不正です"), name));
}

// ---- items ----

TParamCollectionItem::TParamCollectionItem(std::string name, std::unique_ptr<TCustomParam> value)
    : THashCollectionItem(std::move(name)), value_(std::move(value)), serial_(NextEpoch()) {}

// The status flag outranks depth; otherwise a negative depth means global, and the local flag
// splits the depth-bound kinds.
VarScope TParamCollectionItem::scope() const {
  if (status_) return VarScope::kStatus;
  if (scope_depth_ < 0) return VarScope::kGlobal;
  return local_ ? VarScope::kLocal : VarScope::kAutoDispose;
}

// ---- table ----

TParamCollection::TParamCollection()
    : host_(&SystemVariableHost::Default()),
      functions_(&DefaultFunctions()),
      lookup_epoch_(NextEpoch()) {
  // System variables take the first indices and evaluation level 0, so they are visible at every
  // level.
  for (int i = 0; i < kSystemVariableCount; ++i) {
    auto which = static_cast<SystemVariable>(i);
    AddItem(std::make_unique<TParamSystem>(*this, which), std::string(InfoOf(which).name), 0);
  }
}

// The scratch form has no system variables; it only serves to probe save data.
TParamCollection::TParamCollection(ScratchTable)
    : host_(&SystemVariableHost::Default()),
      functions_(&DefaultFunctions()),
      lookup_epoch_(NextEpoch()) {}

TParamCollection::~TParamCollection() {
  // Items go before the members the system variables read.
  Clear();
}

// Null falls back to the default host, so host_ is never null.
void TParamCollection::SetHost(SystemVariableHost* host) {
  host_ = host ? host : &SystemVariableHost::Default();
}

void TParamCollection::SetFunctions(SystemFunctionDispatcher* functions) {
  functions_ = functions ? functions : &DefaultFunctions();
}

// Find matches locals against depth_, so a depth change must refresh the lookup epoch.
void TParamCollection::SetDepth(int32_t depth) {
  if (depth == depth_) return;
  depth_ = depth;
  TouchLookup();
}

void TParamCollection::TouchLookup() {
  lookup_epoch_ = NextEpoch();
}

// Adding or removing temporaries leaves the lookup epoch alone, so only named variables invalidate
// what lookups found.
void TParamCollection::Linked(THashCollectionItem& item) {
  if (!static_cast<TParamCollectionItem&>(item).is_temporary()) TouchLookup();
}

void TParamCollection::Unlinking(THashCollectionItem& item) {
  if (!static_cast<TParamCollectionItem&>(item).is_temporary()) TouchLookup();
}

// Level 0 is visible everywhere; any other level only while the table is at that same level.
bool TParamCollection::IsVisible(const TParamCollectionItem& item) const {
  return item.eval_level_ == 0 || item.eval_level_ == eval_level_;
}

// A local at the current depth wins at once and locals at other depths are skipped; otherwise the
// result is the last non-local match in the chain.
TParamCollectionItem* TParamCollection::Find(std::string_view name) const {
  TParamCollectionItem* oldest = nullptr;
  for (auto* head = BucketHead(NameHash(name)); head; head = head->NextInBucket()) {
    auto* it = static_cast<TParamCollectionItem*>(head);
    if (!cp932::EqualsNoCase(it->Name(), name) || !IsVisible(*it)) continue;
    if (it->local_) {
      if (it->scope_depth_ == depth_) return it;
      continue;
    }
    oldest = it;  // chains are newest first
  }
  return oldest;
}

// For a local, only a local at the current depth counts; for any other scope, locals are ignored
// and the last non-local match is returned, as in Find.
TParamCollectionItem* TParamCollection::FindForDeclare(std::string_view name, bool local) const {
  TParamCollectionItem* found = nullptr;
  for (auto* head = BucketHead(NameHash(name)); head; head = head->NextInBucket()) {
    auto* it = static_cast<TParamCollectionItem*>(head);
    if (!cp932::EqualsNoCase(it->Name(), name) || !IsVisible(*it)) continue;
    if (local) {
      if (it->local_ && it->scope_depth_ == depth_) return it;
    } else if (!it->local_) {
      found = it;
    }
  }
  return found;
}

int TParamCollection::IndexOf(std::string_view name) const {
  const TParamCollectionItem* item = Find(name);
  return item ? item->index() : -1;
}

// Compares addresses from the end down; cost is linear in the table size.
bool TParamCollection::Contains(const TParamCollectionItem* item) const {
  for (int i = Count(); i-- > 0;) {
    if (&Item(i) == item) return true;
  }
  return false;
}

TParamCollectionItem* TParamCollection::AddItem(std::unique_ptr<TCustomParam> value,
                                                std::string name, int32_t eval_level) {
  auto item = std::make_unique<TParamCollectionItem>(std::move(name), std::move(value));
  item->eval_level_ = eval_level;
  return &Adopt(std::move(item));
}

// MakeParam yields null for an unknown code, which is reported as damaged data; the item starts
// unnamed.
TParamCollectionItem* TParamCollection::Add(uint8_t type_code) {
  std::unique_ptr<TCustomParam> value = MakeParam(type_code);
  if (!value) ThrowCorrupt("variable type " + std::to_string(type_code));
  return AddItem(std::move(value), std::string(), 0);
}

TParamCollectionItem* TParamCollection::AddTemporary(uint8_t type_code, std::string_view name,
                                                     std::unique_ptr<THashCollectionItem> spare) {
  return &static_cast<TParamCollectionItem&>(
      Adopt(MakeTemporary(type_code, name, std::move(spare))));
}

// A spare is reused only if its name matches exactly (case-sensitive here) and its type code
// equals the low seven bits of type_code; otherwise it is dropped and a new item is made. Either
// way the temporary takes the current evaluation level.
std::unique_ptr<THashCollectionItem> TParamCollection::MakeTemporary(
    uint8_t type_code, std::string_view name, std::unique_ptr<THashCollectionItem> spare) {
  if (spare) {
    auto* item = static_cast<TParamCollectionItem*>(spare.get());
    if (item->Name() == name && TypeCodeOf(*item->value_) == (type_code & 0x7F)) {
      ResetToZero(*item->value_);
      item->eval_level_ = eval_level_;
      item->status_ = item->local_ = false;
      item->scope_depth_ = -1;
      return spare;
    }
  }
  std::unique_ptr<TCustomParam> value = MakeParam(type_code);
  if (!value) ThrowCorrupt("variable type " + std::to_string(type_code));
  auto item = std::make_unique<TParamCollectionItem>(std::string(name), std::move(value));
  item->eval_level_ = eval_level_;
  return item;
}

void TParamCollection::FreeTemporary(TParamCollectionItem* item) {
  Free(item);
}

std::unique_ptr<THashCollectionItem> TParamCollection::ExtractTemporary(
    TParamCollectionItem* item) {
  // Ownership goes back to the caller, ready to be passed in later as a spare.
  std::unique_ptr<THashCollectionItem> owned = Extract(item->index());
  ++removal_epoch_;
  return owned;
}

void TParamCollection::Free(TParamCollectionItem* item) {
  THashCollection::Delete(item->index());
  ++removal_epoch_;
}

// Walks from the end so deleting index i does not shift items not yet visited; removal_epoch_
// grows at most once per call.
void TParamCollection::FreeIf(const auto& predicate) {
  bool freed = false;
  for (int i = Count(); i-- > 0;) {
    if (predicate(Var(i))) {
      THashCollection::Delete(i);
      freed = true;
    }
  }
  if (freed) ++removal_epoch_;
}

// An existing non-status variable keeps its stored type and class but gets the initial value
// converted to the requested type; an existing status variable is returned unchanged even when an
// initial value is given.
TParamCollectionItem* TParamCollection::Declare(std::string_view name, ParamType type,
                                                VarScope scope, TNovuParser* initial_value) {
  // Checked before CheckVariableName to give a separate message for a missing name.
  if (name.empty()) throw NovuError::FromUtf8("変数名がありません");
  CheckVariableName(name);
  TParamCollectionItem* item = FindForDeclare(name, scope == VarScope::kLocal);
  if (item == nullptr) {
    item = Add(type);
    item->SetName(std::string(name));
    if (scope == VarScope::kAutoDispose || scope == VarScope::kLocal) {
      item->scope_depth_ = depth_;
    }
    item->local_ = scope == VarScope::kLocal;
    item->status_ = scope == VarScope::kStatus;
    TouchLookup();
  } else if (item->status_) {
    return item;  // a status variable keeps its value
  }
  if (initial_value == nullptr) return item;
  // Evaluated after the item exists, so the expression already sees the newly declared variable.
  initial_value->Evaluate(*this);
  const TCustomParam* value = initial_value->result();
  if (value == nullptr) return item;
  TCustomParam& target = item->value();
  switch (type) {
    case PT_INT:
      target.SetAsInt(value->GetAsInt());
      break;
    case PT_FLOAT:
      target.SetAsFloat(value->GetAsFloat());
      break;
    case PT_BOOL:
      target.SetAsBool(value->GetAsBool());
      break;
    case PT_STR:
      target.SetAsStr(value->GetAsStr());
      break;
    case PT_NONE:
      break;
  }
  return item;
}

// Only the variable Find would resolve is removed; an unknown name, a system variable or a
// temporary is left alone.
void TParamCollection::Delete(std::string_view name) {
  TParamCollectionItem* item = Find(name);
  if (item != nullptr && !item->is_system() && !item->is_temporary()) Free(item);
}

void TParamCollection::DeleteScope(int32_t depth) {
  if (depth < 0) return;  // -1 marks variables bound to no call depth
  FreeIf([depth](const TParamCollectionItem& item) {
    return !item.is_system() && !item.is_temporary() && item.scope_depth_ == depth;
  });
}

// Shifts bound variables up by one level. Example: depths 1, 3, 4 with depth 2 become 1, 2, 3;
// depth -1 is untouched.
void TParamCollection::LowerScopesDeeperThan(int32_t depth) {
  for (int i = 0; i < Count(); ++i) {
    TParamCollectionItem& item = Var(i);
    if (item.scope_depth_ > depth && item.scope_depth_ >= 0) --item.scope_depth_;
  }
  TouchLookup();
}

std::unique_ptr<TCustomParam> TParamCollection::CopyValue(std::string_view name) const {
  TParamCollectionItem* item = Find(name);
  if (item == nullptr) return nullptr;
  return CopyValue(*item);
}

std::unique_ptr<TCustomParam> TParamCollection::CopyValue(const TParamCollectionItem& item) const {
  const std::string_view name = item.name();
  const TCustomParam& value = item.value();
  const ParamType type = value.GetParamType();
  // Any type code outside the value range, including PT_NONE, is an error here.
  if (!IsValueTypeCode(type)) throw NovuError(FormatOne(Jp("%s:不正な変数です"), name));
  if (!value.IsReference()) {
    // When Clone yields nothing, a fresh value of the same type is filled by conversion below.
    if (auto copy = value.Clone()) return copy;
  }
  // A reference gives the element it addresses; a system variable its current value.
  std::unique_ptr<TCustomParam> copy = MakeParam(type);
  if (value.IsReference()) {
    switch (type) {
      case PT_INT:
        copy->SetAsInt(value.GetAsInt());
        break;
      case PT_FLOAT:
        copy->SetAsFloat(value.GetAsFloat());
        break;
      case PT_BOOL:
        copy->SetAsBool(value.GetAsBool());
        break;
      default:
        copy->SetAsStr(value.GetAsStr());
        break;
    }
  } else {
    copy->AssignConverted(value);
  }
  return copy;
}

// Keeps system, status and temporary variables; the selection fields and the variable stack are
// not touched.
void TParamCollection::Reset() {
  FreeIf([](const TParamCollectionItem& item) {
    return !item.is_system() && !item.status_ && !item.is_temporary();
  });
  text_delay_ = 50;
  cursor_.clear();
}

// ---- save data ----

void TParamCollection::WriteItemRecord(BinaryWriter& out, const TParamCollectionItem& item) const {
  out.String(item.Name());
  item.value_->SaveToStream(out);
  out.U8(item.status_ ? 1 : 0);
  out.U8(item.reserved_);
  out.I32(item.scope_depth_);
  out.U8(item.local_ ? 1 : 0);
}

// Repeated passes order the entries. Example: pending [r→a, a] writes a in the first pass and r in
// the second; a chain of references takes one pass per link. A target outside this block (a status
// or system variable, or a temporary) is never in order, so the loop stops after a pass without
// progress and leaves such references out.
void TParamCollection::WriteEntries(BinaryWriter& out, bool status) const {
  std::vector<const TParamCollectionItem*> pending;
  for (int i = 0; i < Count(); ++i) {
    const TParamCollectionItem& item = Var(i);
    if (!item.is_system() && !item.is_temporary() && item.status_ == status) {
      pending.push_back(&item);
    }
  }
  // A reference is written after the variable it refers to; one whose target is never
  // written is left out.
  std::vector<const TParamCollectionItem*> order;
  bool progress = true;
  while (!pending.empty() && progress) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const TParamCollectionItem* item = *it;
      bool ready = true;
      if (item->value_->IsReference()) {
        const TParamCollectionItem* target = static_cast<const TParamVar&>(*item->value_).target();
        ready = target != nullptr && std::find(order.begin(), order.end(), target) != order.end();
      }
      if (ready) {
        order.push_back(item);
        it = pending.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
  }
  out.I32(static_cast<int32_t>(order.size()));
  for (const TParamCollectionItem* item : order) {
    out.U8(TypeCodeOf(*item->value_));
    WriteItemRecord(out, *item);
  }
}

void TParamCollection::ReadEntries(BinaryReader& in) {
  // Each entry is at least 20 bytes, which Count is given to bound the count.
  const size_t count = in.Count(kMinVariableEntryBytes);
  for (size_t i = 0; i < count; ++i) {
    // The item is added before its fields are read, so any failure frees it and rethrows; earlier
    // entries stay in the table.
    TParamCollectionItem* item = Add(in.U8());
    try {
      std::string name = in.String();
      item->value_->LoadFromStream(in);
      item->status_ = in.U8() != 0;
      item->reserved_ = in.U8();
      item->scope_depth_ = in.I32();
      item->local_ = in.U8() != 0;
      if (name.empty()) {
        Free(item);  // an unnamed item is dropped
        continue;
      }
      item->SetName(std::move(name));
      // Rebinding after naming works because the writer puts every target ahead of its references.
      if (item->value_->IsReference()) static_cast<TParamVar&>(*item->value_).RebindLoaded(*this);
    } catch (...) {
      Free(item);
      throw;
    }
  }
  TouchLookup();
}

// Writes the newest layout read by LoadBlock; the legacy history limits are read only and never
// written.
void TParamCollection::SaveToStream(BinaryWriter& out) const {
  WriteEntries(out, false);
  out.I32(text_delay_);
  out.String(cursor_);
  out.String(sel_str_);
  out.I32(sel_index_);
  out.String(assign_temp_name_);
  out.I32(static_cast<int32_t>(var_stack_.size()));
  for (const std::string& entry : var_stack_) out.Bytes(entry);
}

void TParamCollection::LoadFromStream(BinaryReader& in, int32_t version) {
  {
    // Read everything once into a scratch table first, so a damaged block fails before the
    // current variables are touched.
    BinaryReader probe = in;
    TParamCollection scratch;
    scratch.LoadBlock(probe, version);
  }
  LoadBlock(in, version);
}

void TParamCollection::ProbeFromStream(BinaryReader& in, int32_t version) const {
  TParamCollection scratch{ScratchTable{}};
  scratch.LoadBlock(in, version);
}

// Status variables survive the clearing. Version gates, e.g. version 130: selection fields, legacy
// limits and temp name are read, while the stack is only cleared.
void TParamCollection::LoadBlock(BinaryReader& in, int32_t version) {
  FreeIf([](const TParamCollectionItem& item) {
    return !item.is_system() && !item.status_ && !item.is_temporary();
  });
  ReadEntries(in);
  text_delay_ = in.I32();
  cursor_ = in.String();
  if (version > 102) {
    sel_str_ = in.String();
    sel_index_ = in.I32();
  }
  if (version > 112 && version < 135) {
    for (int32_t& limit : legacy_history_limits_) limit = in.I32();
  }
  if (version > 120) assign_temp_name_ = in.String();
  var_stack_.clear();
  if (version >= 139) {
    const size_t count = in.Count(4, kMaxVarStackEntries);
    for (size_t i = 0; i < count; ++i) var_stack_.push_back(ReadVarStackEntry(in));
  }
}

void TParamCollection::SaveStatusToStream(BinaryWriter& out) const {
  WriteEntries(out, true);
}

// Nothing is freed before reading: entries are added to the status variables already present.
void TParamCollection::LoadStatusFromStream(BinaryReader& in) {
  {
    BinaryReader probe = in;
    TParamCollection scratch{ScratchTable{}};
    scratch.ReadEntries(probe);
  }
  ReadEntries(in);
}

// ---- variable stack ----

namespace {

// Whether a variable-stack item holds a system variable's record (only a dimension list).
bool IsSystemRecordName(std::string_view name) {
  return SystemVariableIndex(name) >= 0;
}

// Consumes one stack record without keeping it: a system variable's dimension list, or a value of
// a valid type; any other code is damaged data.
void SkipValueRecord(BinaryReader& in, int32_t type, std::string_view name) {
  if (IsSystemRecordName(name)) {
    TCustomParam dims_only;
    dims_only.LoadFromStream(in);
    return;
  }
  if (!IsValueTypeCode(type)) ThrowCorrupt("variable type " + std::to_string(type));
  MakeParam(static_cast<uint8_t>(type))->LoadFromStream(in);
}

}  // namespace

// Each entry is the count followed by the records, so the body is built first. Names not found and
// references are skipped; a system variable's record is just a zero, later read back as its
// dimension list.
void TParamCollection::PushVars(std::span<const std::string> names) {
  BinaryWriter body;
  int32_t count = 0;
  for (const std::string& name : names) {
    TParamCollectionItem* item = Find(name);
    if (item == nullptr || TypeCodeOf(*item->value_) == PT_NONE) continue;
    body.I32(item->value_->GetParamType());
    body.String(name);
    if (IsSystemRecordName(name)) {
      body.I32(0);
    } else {
      item->value_->SaveToStream(body);
    }
    ++count;
  }
  BinaryWriter entry;
  entry.I32(count);
  entry.Bytes(body.bytes());
  var_stack_.push_back(entry.TakeString());
}

// Popping before reading removes the entry even if it turns out damaged; system variables are
// skipped, so their values are not restored.
void TParamCollection::PopVars() {
  if (var_stack_.empty()) return;
  const std::string entry = std::move(var_stack_.back());
  var_stack_.pop_back();
  BinaryReader in(entry);
  const size_t count = in.Count(kMinStackItemBytes);
  for (size_t i = 0; i < count; ++i) {
    const int32_t type = in.I32();
    std::string name = in.String();
    if (IsSystemRecordName(name)) {
      SkipValueRecord(in, type, name);
      continue;
    }
    if (!IsValueTypeCode(type)) ThrowCorrupt("variable type " + std::to_string(type));
    TParamCollectionItem* item = Find(name);
    if (item != nullptr && TypeCodeOf(*item->value_) != type) {
      // The variable changes class: it gets a new value and moves to the end of the table,
      // as if freed and created again, but keeps its identity so nothing bound to it dangles.
      std::unique_ptr<THashCollectionItem> owned = Extract(item->index());
      // The same item object is kept, so pointers to it stay valid after the move.
      item->value_ = MakeParam(static_cast<uint8_t>(type));
      Adopt(std::move(owned));
      ++removal_epoch_;
    } else if (item == nullptr) {
      // A missing variable is recreated with default flags at evaluation level 0.
      item = Add(static_cast<uint8_t>(type));
      item->SetName(std::move(name));
    }
    // A variable of matching type is overwritten in place.
    item->value_->LoadFromStream(in);
  }
}

// Walks every record to validate it, then returns the raw bytes including the count, exactly the
// form PushVars stores and PopVars reads.
std::string TParamCollection::ReadVarStackEntry(BinaryReader& in) const {
  const size_t start = in.position();
  const size_t count = in.Count(kMinStackItemBytes);
  for (size_t i = 0; i < count; ++i) {
    const int32_t type = in.I32();
    std::string name = in.String();
    SkipValueRecord(in, type, name);
  }
  const auto bytes = in.data().subspan(start, in.position() - start);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace novu
