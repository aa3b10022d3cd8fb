// The memory of script objects: every size gets a whole block, and freed blocks serve the next
// objects of their size (except in sanitized builds, which give every block back).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "objects/base_list.h"
#include "objects/novu_timer.h"
#include "objects/object_pool.h"
#include "objects/plain_objects.h"

namespace novu {
namespace {

TEST(ObjectPool, EverySizeGetsAWholeAlignedBlock) {
  for (const size_t size : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{4096},
                            size_t{4097}, size_t{100000}}) {
    SCOPED_TRACE(size);
    void* block = object_pool::Allocate(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    std::memset(block, 0xA5, size);
    object_pool::Free(block, size);
  }
  object_pool::Free(nullptr, 64);
}

TEST(ObjectPool, FreedBlocksServeTheNextObjectsOfTheirSize) {
  if (!object_pool::KeepsFreedBlocks()) GTEST_SKIP() << "sanitized build: blocks are not kept";
  void* first = object_pool::Allocate(500);
  object_pool::Free(first, 500);
  void* again = object_pool::Allocate(480);  // the same step of sizes
  EXPECT_EQ(again, first);
  object_pool::Free(again, 480);
}

// A scene made and freed on a thread of its own leaves nothing behind when the thread ends, and
// objects freed after that on the main thread are unaffected.
TEST(ObjectPool, ObjectsOutliveTheThreadThatMadeThem) {
  std::vector<std::unique_ptr<TNovuObject>> made;
  std::thread worker([&made] {
    TNovuBaseList list(MakePlainObject);
    for (int i = 0; i < 50; ++i) made.push_back(list.CreateByType(LT_TIMER));
    for (auto& object : made) object.reset();
    made.clear();
    made.push_back(std::make_unique<TNovuTimer>(nullptr));
  });
  worker.join();
  ASSERT_EQ(made.size(), 1u);
  made.clear();
}

}  // namespace
}  // namespace novu
