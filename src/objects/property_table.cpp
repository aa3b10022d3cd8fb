#include "objects/property_table.h"

#include <new>

#include "core/binary_reader.h"
#include "core/binary_writer.h"

namespace novu {
namespace {

template <class M>
M& FieldAt(std::byte* place) {
  return *std::launder(reinterpret_cast<M*>(place));
}

}  // namespace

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
    steps_[i].since = saved_[i]->since;
  }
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

void PropertyTable::Load(TNovuObject& object, Serializer& s) const {
  BinaryReader& in = s.reader();
  const int32_t version = s.version();
  for (size_t i = 0; i < saved_.size(); ++i) {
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
    }
  }
}

}  // namespace novu
