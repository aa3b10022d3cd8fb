#include "objects/object_pool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NOVU_KEEP_FREED_OBJECTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define NOVU_KEEP_FREED_OBJECTS 0
#endif
#endif
#ifndef NOVU_KEEP_FREED_OBJECTS
#define NOVU_KEEP_FREED_OBJECTS 1
#endif

namespace novu::object_pool {
namespace {

// Blocks are kept by size in steps of kGrain bytes up to kLargest, at most kKept of each size.
constexpr size_t kGrain = 64;
constexpr size_t kLargest = 4096;
constexpr size_t kKept = 1024;
constexpr size_t kSizes = kLargest / kGrain;

struct FreeBlock {
  FreeBlock* next;
};

// Plain data, so that it outlives every object of the thread: objects freed after the thread's
// other locals are gone find `drained` set and go back to the general allocator.
struct Kept {
  FreeBlock* heads[kSizes];
  uint32_t counts[kSizes];
  bool drained;
};
thread_local Kept kept;

// Gives the kept blocks back when the thread ends.
struct Drain {
  ~Drain() {
    for (size_t i = 0; i < kSizes; ++i) {
      while (FreeBlock* block = kept.heads[i]) {
        kept.heads[i] = block->next;
        ::operator delete(block);
      }
      kept.counts[i] = 0;
    }
    kept.drained = true;
  }
};

// This thread's kept blocks; the first use arranges for them to go back when the thread ends,
// also on a thread that only frees objects made elsewhere.
Kept& ThreadBlocks() {
  thread_local Drain drain;
  return kept;
}

// The index of the blocks a size is served from; kSizes for sizes that are not kept.
size_t SizeIndex(size_t size) {
  return size == 0 || size > kLargest ? kSizes : (size - 1) / kGrain;
}

}  // namespace

bool KeepsFreedBlocks() {
  return NOVU_KEEP_FREED_OBJECTS != 0;
}

void* Allocate(size_t size) {
  const size_t index = SizeIndex(size);
  if (NOVU_KEEP_FREED_OBJECTS && index < kSizes && !kept.drained) {
    Kept& blocks = ThreadBlocks();
    if (FreeBlock* block = blocks.heads[index]) {
      blocks.heads[index] = block->next;
      --blocks.counts[index];
      return block;
    }
    return ::operator new((index + 1) * kGrain);
  }
  return ::operator new(size);
}

void Free(void* block, size_t size) noexcept {
  if (block == nullptr) return;
  const size_t index = SizeIndex(size);
  if (NOVU_KEEP_FREED_OBJECTS && index < kSizes && !kept.drained && kept.counts[index] < kKept) {
    Kept& blocks = ThreadBlocks();
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = blocks.heads[index];
    blocks.heads[index] = freed;
    ++blocks.counts[index];
    return;
  }
  ::operator delete(block);
}

}  // namespace novu::object_pool
