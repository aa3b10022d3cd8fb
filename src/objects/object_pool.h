#pragma once
// The memory of script objects. A scene is made and freed a few hundred objects at a time (a
// game load frees the running scene and reads the saved one), and the general allocator keeps
// only a few freed blocks of a size at hand: the rest it merges and splits again. Freed object
// blocks are kept here by size, for this thread, for the next objects of that size.
//
// Sanitized builds do not keep blocks, so that a use after free is still caught.
#include <cstddef>

namespace novu::object_pool {

// False in sanitized builds, where every block goes back to the general allocator.
bool KeepsFreedBlocks();

void* Allocate(size_t size);
void Free(void* block, size_t size) noexcept;

}  // namespace novu::object_pool
