#pragma once
// The property table of a script-object class: every property the class answers, declared once
// with the field or accessor behind it, the setter that applies a script's write (with its side
// effects), and the field's place in the saved record with the save version that brought it.
// One table drives GetProperty, SetProperty, SaveToStream and LoadFromStream; a class extends
// the table of the class it derives from, whose saved fields come first.
//
//   const PropertyTable& TNovuBox::Table() {
//     using R = PropertyRows<TNovuBox>;
//     static const PropertyTable table(&TNovuControl::Table(), {
//         R::Field(PR_BORDERWIDTH, &TNovuBox::border_width_).Set(&TNovuBox::SetBorderWidth),
//         R::Field(PR_ONIDLE, &TNovuBox::on_idle_).Since(104),
//     });
//     return table;
//   }
//
// Rows, in saved order:
//   R::Field(id, &T::member)   a property kept in a member: answered, written as is unless
//                              .Set(...) names the setter, saved in the member's own encoding.
//   R::Answer(id, getter)      a property worked out when asked (not saved; writes ignored
//                              unless .Set(...)).
//   R::Override(id)            changes only the getter or setter of a property an ancestor
//                              declares (.Get / .Set); the ancestor's row keeps its saved place.
//   R::SavedField(&T::member)  a saved member that scripts cannot reach.
//   R::SavedAt(locate)         the same for a field locate(T&) returns (part of a member).
//   R::Saved(fn)               a saved part with a form of its own: fn(T&, Serializer&).
// and the modifiers .Since(version) (absent from older records: loading leaves it alone),
// .NotSaved(), .ReadOnly(), .Save(fn) (a saved form of its own for a property row) and
// .SaveField(locate) (saved as the one field locate(T&) returns, in that field's encoding),
// .SaveSlot(locate, slot) (saved as one string of the SparseStrings locate(T&) returns).
//
// Rows saved as one field (R::Field, R::SavedField, .SaveField) are read and written by the
// table itself at the field's place in the object, without a call per field: loading a game
// goes through tens of thousands of them.
//
// While saving, the functions given to .Save and R::Saved receive the object without const:
// they must only read it then (Serializer::saving()).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/serializer.h"
#include "core/sparse_strings.h"
#include "objects/property_id.h"
#include "objects/property_value.h"

namespace novu {

class TNovuObject;

// A property value read as the type of a field or of a setter's parameter.
template <class V>
auto PropAs(const PropValue& value) {
  using D = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<D, bool>) {
    return PropAsBool(value);
  } else if constexpr (std::is_same_v<D, long double>) {
    return PropAsFloat(value);
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return PropAsStr(value);
  } else {
    return static_cast<D>(PropAsInt(value));  // int32_t, and bytes kept as bytes
  }
}

// A field's value as a property value (bytes answer as numbers).
template <class M>
PropValue ToPropValue(const M& field) {
  if constexpr (std::is_same_v<M, uint8_t>) {
    return int32_t{field};
  } else {
    return field;
  }
}

// The encoding of a row saved as one field; kCustom for a saved part with a form of its own.
// kSlot: one string of a SparseStrings member.
enum class SavedField : uint8_t { kCustom, kI32, kU8, kBool, kString, kFloat80, kSlot };

template <class M>
constexpr SavedField SavedFieldOf() {
  if constexpr (std::is_same_v<M, int32_t>) {
    return SavedField::kI32;
  } else if constexpr (std::is_same_v<M, uint8_t>) {
    return SavedField::kU8;
  } else if constexpr (std::is_same_v<M, bool>) {
    return SavedField::kBool;
  } else if constexpr (std::is_same_v<M, std::string>) {
    return SavedField::kString;
  } else {
    static_assert(std::is_same_v<M, long double>, "a field type the saved records know");
    return SavedField::kFloat80;
  }
}

// One row of a table, with the class erased (see PropertyRows for building rows).
struct PropertyRow {
  static constexpr int32_t kNoProperty = -1;

  int32_t id = kNoProperty;  // the property; kNoProperty for a saved part scripts cannot reach
  std::function<PropValue(const TNovuObject&)> get;         // none: not answered here
  std::function<void(TNovuObject&, const PropValue&)> set;  // none: writes ignored
  std::function<void(TNovuObject&, Serializer&)> sync;      // none: not saved
  // A row saved as one field: its encoding, and where the field is in an object (the table
  // asks once for its distance from the object's start). `sync` does the same the slow way.
  SavedField field = SavedField::kCustom;
  std::function<void*(TNovuObject&)> locate;
  uint32_t slot = 0;  // kSlot: which string of the SparseStrings that `locate` gives
  int32_t since = 0;  // the first save version whose records hold the saved part
  // True for R::Override rows: they replace only the getter or setter they give.
  bool partial = false;
};

class PropertyTable {
 public:
  // `base`: the table of the class this one derives from (none for the root class).
  PropertyTable(const PropertyTable* base, std::initializer_list<PropertyRow> rows);
  ~PropertyTable();
  PropertyTable(const PropertyTable&) = delete;
  PropertyTable& operator=(const PropertyTable&) = delete;

  // The row answering or taking `id`; none when the class leaves it to the catalogue default
  // (getter) or ignores the write (setter).
  const PropertyRow* Getter(PropId id) const { return IsValidPropId(id) ? getters_[id] : nullptr; }
  const PropertyRow* Setter(PropId id) const { return IsValidPropId(id) ? setters_[id] : nullptr; }

  // Writes or reads the saved parts in their order, the ancestors' first.
  void Sync(TNovuObject& object, Serializer& s) const;

 private:
  // One saved row as Sync walks them: a field at a fixed place, or a row with a form of its own.
  struct SavedStep {
    static constexpr ptrdiff_t kUnknownOffset = PTRDIFF_MIN;
    const PropertyRow* row = nullptr;
    SavedField field = SavedField::kCustom;
    uint32_t slot = 0;
    int32_t since = 0;
    // Where the field lies from the object's start. It is the same in every object the table
    // serves (a member of class C sits at a fixed place from C's TNovuObject part), so the
    // first object shows it.
    mutable std::atomic<ptrdiff_t> offset{kUnknownOffset};

    std::byte* Field(TNovuObject& object) const;
  };
  // The saved rows a record of some version holds, grouped for reading (property_table.cpp).
  struct LoadPlan;
  // The plans, one per level: a level is a version from which on the same rows are saved.
  struct LoadPlans;

  void Load(TNovuObject& object, Serializer& s) const;
  void Save(TNovuObject& object, Serializer& s) const;
  const LoadPlan& PlanFor(int32_t version, TNovuObject& object) const;
  std::unique_ptr<LoadPlan> MakePlan(int32_t version, TNovuObject& object) const;
  // Reads the saved rows [first, last) one by one.
  void LoadSteps(TNovuObject& object, Serializer& s, size_t first, size_t last) const;

  std::vector<PropertyRow> rows_;
  std::vector<const PropertyRow*> saved_;
  std::unique_ptr<SavedStep[]> steps_;  // one per saved row
  std::unique_ptr<LoadPlans> plans_;
  std::array<const PropertyRow*, kPropCount> getters_{};
  std::array<const PropertyRow*, kPropCount> setters_{};
};

// Builds one row for class T; converts to PropertyRow where a table takes it.
template <class T>
class RowBuilder {
 public:
  explicit RowBuilder(int32_t id) { row_.id = id; }

  template <class M, class C>
  RowBuilder& Member(M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    row_.get = [member](const TNovuObject& o) {
      return ToPropValue(static_cast<const T&>(o).*member);
    };
    row_.set = [member](TNovuObject& o, const PropValue& v) {
      static_cast<T&>(o).*member = PropAs<M>(v);
    };
    return SaveField([member](T& o) -> M& { return o.*member; });
  }
  // locate(T&) returns the field the row is saved as.
  template <class F>
  RowBuilder& SaveField(F locate) {
    using M = std::remove_reference_t<std::invoke_result_t<F, T&>>;
    row_.sync = [locate](TNovuObject& o, Serializer& s) { s.Field(locate(static_cast<T&>(o))); };
    row_.field = SavedFieldOf<M>();
    row_.locate = [locate](TNovuObject& o) -> void* { return &locate(static_cast<T&>(o)); };
    return *this;
  }
  // Saved as string `slot` of the SparseStrings locate(T&) returns.
  template <class F>
  RowBuilder& SaveSlot(F locate, uint32_t slot) {
    row_.sync = [locate, slot](TNovuObject& o, Serializer& s) {
      SparseStrings& strings = locate(static_cast<T&>(o));
      if (s.loading()) {
        strings.Set(slot, s.reader().StringView());
      } else {
        s.writer().String(strings.Get(slot));
      }
    };
    row_.field = SavedField::kSlot;
    row_.slot = slot;
    row_.locate = [locate](TNovuObject& o) -> void* { return &locate(static_cast<T&>(o)); };
    return *this;
  }
  // getter(const T&) answers anything a PropValue takes.
  template <class F>
  RowBuilder& Get(F getter) {
    row_.get = [getter](const TNovuObject& o) -> PropValue {
      return getter(static_cast<const T&>(o));
    };
    return *this;
  }
  // A member function taking the value in its own type.
  template <class C, class A>
  RowBuilder& Set(void (C::*setter)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    row_.set = [setter](TNovuObject& o, const PropValue& v) {
      (static_cast<T&>(o).*setter)(PropAs<A>(v));
    };
    return *this;
  }
  // setter(T&, const PropValue&).
  template <class F>
  requires(!std::is_member_function_pointer_v<F> &&
           std::is_invocable_v<F, T&, const PropValue&>) RowBuilder& Set(F setter) {
    row_.set = [setter](TNovuObject& o, const PropValue& v) { setter(static_cast<T&>(o), v); };
    return *this;
  }
  RowBuilder& ReadOnly() {
    row_.set = nullptr;
    return *this;
  }
  // sync(T&, Serializer&).
  template <class F>
  RowBuilder& Save(F sync) {
    row_.sync = [sync](TNovuObject& o, Serializer& s) { sync(static_cast<T&>(o), s); };
    row_.field = SavedField::kCustom;
    row_.locate = nullptr;
    return *this;
  }
  RowBuilder& NotSaved() {
    row_.sync = nullptr;
    row_.field = SavedField::kCustom;
    row_.locate = nullptr;
    return *this;
  }
  RowBuilder& Since(int32_t version) {
    row_.since = version;
    return *this;
  }

  void MarkPartial() { row_.partial = true; }

  operator PropertyRow() const { return row_; }  // NOLINT: rows convert where tables take them

 private:
  PropertyRow row_;
};

template <class T>
struct PropertyRows {
  template <class M, class C>
  static RowBuilder<T> Field(PropId id, M C::*member) {
    return std::move(RowBuilder<T>(id).Member(member));
  }
  template <class F>
  static RowBuilder<T> Answer(PropId id, F getter) {
    return std::move(RowBuilder<T>(id).Get(getter));
  }
  static RowBuilder<T> Override(PropId id) {
    RowBuilder<T> row(id);
    row.MarkPartial();
    return row;
  }
  template <class M, class C>
  static RowBuilder<T> SavedField(M C::*member) {
    RowBuilder<T> row(PropertyRow::kNoProperty);
    row.Member(member);
    return row;
  }
  // A saved field scripts cannot reach that is part of a member: locate(T&) returns it.
  template <class F>
  static RowBuilder<T> SavedAt(F locate) {
    return std::move(RowBuilder<T>(PropertyRow::kNoProperty).SaveField(locate));
  }
  template <class F>
  static RowBuilder<T> Saved(F sync) {
    return std::move(RowBuilder<T>(PropertyRow::kNoProperty).Save(sync));
  }
};

}  // namespace novu
