#pragma once
// A set of pointers by address, for lookups that run for every object made or freed: open
// addressing in one array (no allocation per entry, no division), with erased slots marked and
// dropped whenever the table is rebuilt. The null pointer is never a member.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace novu {

class PointerSet {
 public:
  PointerSet() = default;
  PointerSet(const PointerSet&) = default;
  PointerSet& operator=(const PointerSet&) = default;
  // The moved-from set is left empty.
  PointerSet(PointerSet&& other) noexcept { *this = std::move(other); }
  PointerSet& operator=(PointerSet&& other) noexcept {
    slots_ = std::move(other.slots_);
    shift_ = std::exchange(other.shift_, 64);
    size_ = std::exchange(other.size_, 0);
    used_ = std::exchange(other.used_, 0);
    other.slots_.clear();
    return *this;
  }

  bool contains(const void* p) const {
    if (size_ == 0 || !IsEntry(p)) return false;
    for (size_t i = Home(p);; i = (i + 1) & Mask()) {
      if (slots_[i] == p) return true;
      if (slots_[i] == nullptr) return false;
    }
  }
  // Adds `p` unless it is there already (or null).
  void insert(const void* p);
  // Room for `count` more entries without a rebuild.
  void reserve(size_t count);
  // Removes `p` when it is there.
  void erase(const void* p);
  void clear() {
    slots_.clear();
    size_ = used_ = 0;
  }
  size_t size() const { return size_; }

 private:
  static const void* Erased() { return reinterpret_cast<const void*>(uintptr_t{1}); }
  static bool IsEntry(const void* p) { return p != nullptr && p != Erased(); }
  size_t Mask() const { return slots_.size() - 1; }
  size_t Home(const void* p) const {
    // Fibonacci hashing of the address: its top bits pick the slot.
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15u;
    return static_cast<size_t>(h >> shift_);
  }
  void Rebuild(size_t capacity);

  std::vector<const void*> slots_;  // a power of two long, or empty
  unsigned shift_ = 64;
  size_t size_ = 0;  // entries
  size_t used_ = 0;  // entries and erased marks
};

}  // namespace novu
