/*
 * Insertion, erasure and rehashing for PointerSet's linear-probing table. Erased slots keep a mark
 * that probes walk past. Insert reuses the first mark it meets, and Rebuild drops every mark by
 * inserting only the live entries again.
 */
#include "core/pointer_set.h"

#include <algorithm>
#include <bit>

namespace novu {

void PointerSet::insert(const void* p) {
  if (!IsEntry(p)) return;
  // At most half the slots in use, so that every probe soon meets an empty one.
  if ((used_ + 1) * 2 > slots_.size())
    Rebuild(std::bit_ceil(std::max<size_t>(16, (size_ + 1) * 4)));
  size_t free_slot = SIZE_MAX;
  size_t i = Home(p);
  for (;; i = (i + 1) & Mask()) {
    if (slots_[i] == p) return;
    if (slots_[i] == nullptr) break;
    // Probing goes on past a mark until it reaches an empty slot or `p`, so a copy further along
    // the chain is never added twice.
    if (slots_[i] == Erased() && free_slot == SIZE_MAX) free_slot = i;
  }
  // Only a newly filled empty slot raises used_; reusing a mark does not.
  if (free_slot == SIZE_MAX) {
    free_slot = i;
    ++used_;
  }
  slots_[free_slot] = p;
  ++size_;
}

void PointerSet::reserve(size_t count) {
  // For example, reserve(10) on an empty set: 20 > 0, so Rebuild(bit_ceil(40)) makes 64 slots.
  if ((used_ + count) * 2 > slots_.size()) {
    Rebuild(std::bit_ceil(std::max<size_t>(16, (size_ + count) * 4)));
  }
}

void PointerSet::erase(const void* p) {
  if (size_ == 0 || !IsEntry(p)) return;
  for (size_t i = Home(p);; i = (i + 1) & Mask()) {
    // Marks keep the chain unbroken, so entries stored past an erased one stay reachable.
    if (slots_[i] == nullptr) return;
    if (slots_[i] == p) {
      slots_[i] = Erased();
      --size_;
      return;
    }
  }
}

void PointerSet::Rebuild(size_t capacity) {
  std::vector<const void*> old(capacity, nullptr);
  old.swap(slots_);
  // shift_ keeps the top log2(capacity) bits of the hash; 16 slots give a shift of 60.
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
  size_ = used_ = 0;
  for (const void* p : old) {
    if (IsEntry(p)) insert(p);
  }
}

}  // namespace novu
