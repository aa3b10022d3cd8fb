#include "core/pointer_set.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>
#include <vector>

namespace novu {
namespace {

// Random inserts and erases over a pool of addresses, checked against the standard set after
// every step: growth, reuse of erased slots and rebuilding all happen along the way.
TEST(PointerSet, AgreesWithAStandardSetThroughInsertsAndErases) {
  std::vector<int64_t> pool(3000);
  std::mt19937 random(17);
  for (size_t keys : {5u, 60u, 3000u}) {
    SCOPED_TRACE(keys);
    PointerSet set;
    std::unordered_set<const void*> expected;
    for (int step = 0; step < 20000; ++step) {
      const void* p = &pool[random() % keys];
      if (random() % 3 == 0) {
        set.erase(p);
        expected.erase(p);
      } else {
        set.insert(p);
        expected.insert(p);
      }
      ASSERT_EQ(set.size(), expected.size());
      const void* probe = &pool[random() % keys];
      ASSERT_EQ(set.contains(probe), expected.contains(probe));
    }
    for (const int64_t& value : pool) {
      EXPECT_EQ(set.contains(&value), expected.contains(&value));
    }
  }
}

TEST(PointerSet, NullIsNeverAMemberAndAMovedFromSetIsEmpty) {
  int a = 0;
  int b = 0;
  PointerSet set;
  EXPECT_FALSE(set.contains(&a));
  set.insert(nullptr);
  EXPECT_EQ(set.size(), 0u);
  EXPECT_FALSE(set.contains(nullptr));
  set.insert(&a);
  set.insert(&a);
  set.insert(&b);
  EXPECT_EQ(set.size(), 2u);

  PointerSet taken = std::move(set);
  EXPECT_TRUE(taken.contains(&a));
  EXPECT_TRUE(taken.contains(&b));
  EXPECT_EQ(set.size(), 0u);  // NOLINT: the moved-from state is part of the contract
  EXPECT_FALSE(set.contains(&a));
  set.insert(&b);
  EXPECT_TRUE(set.contains(&b));

  taken.clear();
  EXPECT_FALSE(taken.contains(&a));
  EXPECT_EQ(taken.size(), 0u);
}

}  // namespace
}  // namespace novu
