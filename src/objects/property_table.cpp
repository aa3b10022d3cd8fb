#include "objects/property_table.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "core/binary_reader.h"
#include "core/binary_writer.h"

namespace novu {
namespace {

template <class M>
M& FieldAt(std::byte* place) {
  return *std::launder(reinterpret_cast<M*>(place));
}

int32_t LittleI32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

bool IsFixedSize(SavedField field) {
  return field == SavedField::kI32 || field == SavedField::kU8 || field == SavedField::kBool;
}

size_t SizeOf(SavedField field) {
  return field == SavedField::kI32 ? 4 : 1;
}

}  // namespace

// A record is read as a few runs rather than field by field: the ints, bytes and booleans
// saved one after another are checked against the bytes left once and then copied by kind,
// and strings saved one after another are read in one loop. A game load reads tens of
// thousands of fields, and a dispatch on every field's kind cost more than the field.
struct PropertyTable::LoadPlan {
  // One field of a run: where it lies in the object, and where in the run's bytes.
  struct Place {
    ptrdiff_t at = 0;
    uint32_t from = 0;
  };
  struct Op {
    enum Kind : uint8_t { kFixedRun, kStrings, kFloat80, kCustom } kind = kCustom;
    uint32_t first = 0;  // the first place in `places`
    // kFixedRun: the run's bytes and its fields by kind, in this order in `places`.
    uint32_t bytes = 0, ints = 0, small = 0, flags = 0;
    uint32_t strings = 0;                  // kStrings: how many
    size_t first_step = 0, last_step = 0;  // the saved rows the op reads
  };
  std::vector<Op> ops;
  std::vector<Place> places;
};

struct PropertyTable::LoadPlans {
  // The distinct versions that bring saved rows, ascending, from the lowest version on.
  std::vector<int32_t> levels;
  std::unique_ptr<std::atomic<const LoadPlan*>[]> plans;  // one per level, made when first read
  std::vector<std::unique_ptr<LoadPlan>> owned;
  std::mutex making;
  // The version read last and its level's index + 1 (0: none yet).
  std::atomic<uint64_t> last{0};

  size_t LevelOf(int32_t version) const {
    return static_cast<size_t>(std::upper_bound(levels.begin(), levels.end(), version) -
                               levels.begin()) -
           1;
  }
};

PropertyTable::~PropertyTable() = default;

PropertyTable::PropertyTable(const PropertyTable* base, std::initializer_list<PropertyRow> rows)
    : rows_(rows) {
  if (base != nullptr) {
    saved_ = base->saved_;
    getters_ = base->getters_;
    setters_ = base->setters_;
  }
  for (const PropertyRow& row : rows_) {
    if (row.sync) saved_.push_back(&row);
    if (!IsValidPropId(row.id)) continue;
    // A full row declares the property anew (no setter: writes are ignored from here down);
    // an override keeps what it does not give.
    if (row.get || !row.partial) getters_[row.id] = row.get ? &row : nullptr;
    if (row.set || !row.partial) setters_[row.id] = row.set ? &row : nullptr;
  }
  steps_ = std::make_unique<SavedStep[]>(saved_.size());
  for (size_t i = 0; i < saved_.size(); ++i) {
    steps_[i].row = saved_[i];
    steps_[i].field = saved_[i]->field;
    steps_[i].slot = saved_[i]->slot;
    steps_[i].since = saved_[i]->since;
  }
  plans_ = std::make_unique<LoadPlans>();
  // Before 0 a record holds no row at all.
  plans_->levels = {INT32_MIN, 0};
  for (const PropertyRow* row : saved_) {
    if (row->since > 0) plans_->levels.push_back(row->since);
  }
  std::sort(plans_->levels.begin(), plans_->levels.end());
  plans_->levels.erase(std::unique(plans_->levels.begin(), plans_->levels.end()),
                       plans_->levels.end());
  plans_->plans = std::make_unique<std::atomic<const LoadPlan*>[]>(plans_->levels.size());
  plans_->owned.resize(plans_->levels.size());
}

inline std::byte* PropertyTable::SavedStep::Field(TNovuObject& object) const {
  std::byte* const start = reinterpret_cast<std::byte*>(&object);
  ptrdiff_t at = offset.load(std::memory_order_relaxed);
  if (at == kUnknownOffset) [[unlikely]] {
    at = static_cast<std::byte*>(row->locate(object)) - start;
    offset.store(at, std::memory_order_relaxed);
  }
  return start + at;
}

void PropertyTable::Sync(TNovuObject& object, Serializer& s) const {
  if (s.loading()) {
    Load(object, s);
  } else {
    Save(object, s);
  }
}

std::unique_ptr<PropertyTable::LoadPlan> PropertyTable::MakePlan(int32_t version,
                                                                 TNovuObject& object) const {
  auto plan = std::make_unique<LoadPlan>();
  std::byte* const start = reinterpret_cast<std::byte*>(&object);
  // The rows a record of this version holds, split into runs of rows of one sort.
  std::vector<size_t> held;
  for (size_t i = 0; i < saved_.size(); ++i) {
    if (version >= steps_[i].since) held.push_back(i);
  }
  const auto sort_of = [this](size_t i) {
    const SavedField field = steps_[i].field;
    if (IsFixedSize(field)) return SavedField::kI32;
    return field == SavedField::kSlot ? SavedField::kString : field;
  };
  for (size_t k = 0; k < held.size();) {
    const SavedField sort = sort_of(held[k]);
    size_t end = k + 1;
    while (end < held.size() && sort != SavedField::kCustom && sort != SavedField::kFloat80 &&
           sort_of(held[end]) == sort) {
      ++end;
    }
    LoadPlan::Op op;
    op.first = static_cast<uint32_t>(plan->places.size());
    op.first_step = held[k];
    // Rows of newer versions between the run's rows are not in the record: reading the run
    // one by one skips them.
    op.last_step = held[end - 1] + 1;
    switch (sort) {
      case SavedField::kI32: {
        op.kind = LoadPlan::Op::kFixedRun;
        uint32_t from = 0;
        std::vector<LoadPlan::Place> by_kind[3];
        for (size_t j = k; j < end; ++j) {
          const SavedStep& step = steps_[held[j]];
          const int which = step.field == SavedField::kI32  ? 0
                            : step.field == SavedField::kU8 ? 1
                                                            : 2;
          by_kind[which].push_back({step.Field(object) - start, from});
          from += static_cast<uint32_t>(SizeOf(step.field));
        }
        op.bytes = from;
        op.ints = static_cast<uint32_t>(by_kind[0].size());
        op.small = static_cast<uint32_t>(by_kind[1].size());
        op.flags = static_cast<uint32_t>(by_kind[2].size());
        for (const auto& places : by_kind) {
          plan->places.insert(plan->places.end(), places.begin(), places.end());
        }
        break;
      }
      case SavedField::kString:
        op.kind = LoadPlan::Op::kStrings;
        op.strings = static_cast<uint32_t>(end - k);
        // A plain string has `from` 0; a string of a SparseStrings has its slot + 1.
        for (size_t j = k; j < end; ++j) {
          const SavedStep& step = steps_[held[j]];
          const uint32_t from = step.field == SavedField::kSlot ? step.slot + 1 : 0;
          plan->places.push_back({step.Field(object) - start, from});
        }
        break;
      case SavedField::kFloat80:
        op.kind = LoadPlan::Op::kFloat80;
        plan->places.push_back({steps_[held[k]].Field(object) - start, 0});
        break;
      default:
        op.kind = LoadPlan::Op::kCustom;
        break;
    }
    plan->ops.push_back(op);
    k = end;
  }
  return plan;
}

const PropertyTable::LoadPlan& PropertyTable::PlanFor(int32_t version, TNovuObject& object) const {
  LoadPlans& plans = *plans_;
  const uint64_t last = plans.last.load(std::memory_order_relaxed);
  size_t level;
  if (static_cast<uint32_t>(last >> 32) == static_cast<uint32_t>(version) &&
      (last & 0xFFFFFFFF) != 0) [[likely]] {
    level = (last & 0xFFFFFFFF) - 1;
  } else {
    level = plans.LevelOf(version);
    plans.last.store(uint64_t{static_cast<uint32_t>(version)} << 32 | (level + 1),
                     std::memory_order_relaxed);
  }
  if (const LoadPlan* plan = plans.plans[level].load(std::memory_order_acquire)) [[likely]] {
    return *plan;
  }
  const std::lock_guard lock(plans.making);
  if (const LoadPlan* plan = plans.plans[level].load(std::memory_order_acquire)) return *plan;
  plans.owned[level] = MakePlan(plans.levels[level], object);
  plans.plans[level].store(plans.owned[level].get(), std::memory_order_release);
  return *plans.owned[level];
}

void PropertyTable::Load(TNovuObject& object, Serializer& s) const {
  const LoadPlan& plan = PlanFor(s.version(), object);
  BinaryReader& in = s.reader();
  std::byte* const start = reinterpret_cast<std::byte*>(&object);
  for (const LoadPlan::Op& planned : plan.ops) {
    // A copy: the fields written below could otherwise be the op's for all the compiler knows,
    // and it would read the counts again after every field.
    const LoadPlan::Op op = planned;
    const LoadPlan::Place* place = plan.places.data() + op.first;
    switch (op.kind) {
      case LoadPlan::Op::kFixedRun: {
        if (in.remaining() < op.bytes) [[unlikely]] {
          // A cut record fails where the one-by-one reading fails.
          LoadSteps(object, s, op.first_step, op.last_step);
          break;
        }
        const uint8_t* run = in.Bytes(op.bytes).data();
        for (uint32_t i = 0; i < op.ints; ++i, ++place) {
          FieldAt<int32_t>(start + place->at) = LittleI32(run + place->from);
        }
        for (uint32_t i = 0; i < op.small; ++i, ++place) {
          FieldAt<uint8_t>(start + place->at) = run[place->from];
        }
        for (uint32_t i = 0; i < op.flags; ++i, ++place) {
          FieldAt<bool>(start + place->at) = run[place->from] != 0;
        }
        break;
      }
      case LoadPlan::Op::kStrings:
        for (uint32_t i = 0; i < op.strings; ++i, ++place) {
          if (place->from == 0) {
            in.StringInto(FieldAt<std::string>(start + place->at));
          } else {
            FieldAt<SparseStrings>(start + place->at).Set(place->from - 1, in.StringView());
          }
        }
        break;
      case LoadPlan::Op::kFloat80:
        FieldAt<long double>(start + place->at) = in.Float80();
        break;
      case LoadPlan::Op::kCustom:
        steps_[op.first_step].row->sync(object, s);
        break;
    }
  }
}

void PropertyTable::LoadSteps(TNovuObject& object, Serializer& s, size_t first, size_t last) const {
  BinaryReader& in = s.reader();
  const int32_t version = s.version();
  for (size_t i = first; i < last; ++i) {
    const SavedStep& step = steps_[i];
    if (version < step.since) continue;
    switch (step.field) {
      case SavedField::kCustom:
        step.row->sync(object, s);
        break;
      case SavedField::kI32:
        FieldAt<int32_t>(step.Field(object)) = in.I32();
        break;
      case SavedField::kU8:
        FieldAt<uint8_t>(step.Field(object)) = in.U8();
        break;
      case SavedField::kBool:
        FieldAt<bool>(step.Field(object)) = in.Bool();
        break;
      case SavedField::kString:
        in.StringInto(FieldAt<std::string>(step.Field(object)));
        break;
      case SavedField::kFloat80:
        FieldAt<long double>(step.Field(object)) = in.Float80();
        break;
      case SavedField::kSlot:
        FieldAt<SparseStrings>(step.Field(object)).Set(step.slot, in.StringView());
        break;
    }
  }
}

void PropertyTable::Save(TNovuObject& object, Serializer& s) const {
  BinaryWriter& out = s.writer();
  for (size_t i = 0; i < saved_.size(); ++i) {
    const SavedStep& step = steps_[i];
    switch (step.field) {
      case SavedField::kCustom:
        step.row->sync(object, s);
        break;
      case SavedField::kI32:
        out.I32(FieldAt<int32_t>(step.Field(object)));
        break;
      case SavedField::kU8:
        out.U8(FieldAt<uint8_t>(step.Field(object)));
        break;
      case SavedField::kBool:
        out.Bool(FieldAt<bool>(step.Field(object)));
        break;
      case SavedField::kString:
        out.String(FieldAt<std::string>(step.Field(object)));
        break;
      case SavedField::kFloat80:
        out.Float80(FieldAt<long double>(step.Field(object)));
        break;
      case SavedField::kSlot:
        out.String(FieldAt<SparseStrings>(step.Field(object)).Get(step.slot));
        break;
    }
  }
}

}  // namespace novu
