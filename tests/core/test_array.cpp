#include <gtest/gtest.h>

#include <vector>

#include "base/ut_array.h"

namespace {

template <typename T>
std::vector<T> Elements(const Array<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

}  // namespace

TEST(ArrayTest, ZeroFilledIsEmpty) {
  Array<i32> a{};
  EXPECT_EQ(a.size, 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.begin(), a.end());
  a.Free();  // freeing an empty array is fine
}

TEST(ArrayTest, PushGrowsFromEightByHalf) {
  Array<i32> a{};
  std::vector<i32> capacities;
  for (i32 i = 0; i < 40; ++i) {
    ASSERT_TRUE(a.Push(i * 3));
    capacities.push_back(a.capacity);
  }
  EXPECT_EQ(capacities[0], 8);
  EXPECT_EQ(capacities[7], 8);
  EXPECT_EQ(capacities[8], 12);   // the ninth push
  EXPECT_EQ(capacities[12], 18);
  EXPECT_EQ(capacities[18], 27);
  EXPECT_EQ(capacities[27], 40);
  EXPECT_EQ(a.size, 40);
  for (i32 i = 0; i < 40; ++i) EXPECT_EQ(a[i], i * 3);
  a.Free();
}

TEST(ArrayTest, PushGrowsAtLeastToTheSizeNeeded) {
  // A capacity of 1 would grow by 0: the rule still makes room.
  Array<i32> a{};
  a.SetCapacity(1);
  a.Push(1);
  a.Push(2);
  EXPECT_EQ(a.capacity, 2);
  EXPECT_EQ(Elements(a), (std::vector<i32>{1, 2}));
  a.Free();
}

TEST(ArrayTest, PushOfAnOwnElementSurvivesTheMove) {
  Array<i32> a{};
  for (i32 i = 0; i < 8; ++i) a.Push(100 + i);
  ASSERT_EQ(a.size, a.capacity);
  a.Push(a[3]);  // the block moves during this push
  EXPECT_EQ(a[8], 103);
  a.Free();
}

TEST(ArrayTest, ResizeShrinksSizeOnlyAndZeroFillsGrowth) {
  Array<i32> a{};
  for (i32 i = 1; i <= 5; ++i) a.Push(i);
  ASSERT_EQ(a.capacity, 8);
  a.Resize(3);
  EXPECT_EQ(a.size, 3);
  EXPECT_EQ(a.capacity, 8);
  EXPECT_EQ(Elements(a), (std::vector<i32>{1, 2, 3}));
  a.Resize(10);
  EXPECT_EQ(a.capacity, 10);
  EXPECT_EQ(Elements(a), (std::vector<i32>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  a.Resize(-4);
  EXPECT_EQ(a.size, 0);
  EXPECT_EQ(a.capacity, 10);
  a.Free();
}

TEST(ArrayTest, InitializerListGivesExactlyTheList) {
  Array<i32> a{};
  for (i32 i = 0; i < 20; ++i) a.Push(-1);
  a.InitializerList({0, 3, 7});
  EXPECT_EQ(Elements(a), (std::vector<i32>{0, 3, 7}));
  EXPECT_EQ(a.capacity, 27);  // kept
  Array<i32> b{};
  b.InitializerList({0, 3, 7});
  EXPECT_EQ(Elements(b), (std::vector<i32>{0, 3, 7}));
  EXPECT_GE(b.capacity, 3);
  b.InitializerList({});
  EXPECT_EQ(b.size, 0);
  a.Free();
  b.Free();
}

TEST(ArrayTest, ReserveAndClear) {
  Array<u8> a{};
  a.Reserve(1024);
  EXPECT_EQ(a.capacity, 1024);
  a.Push(7);
  a.Reserve(10);  // never lowers
  EXPECT_EQ(a.capacity, 1024);
  a.Clear();
  EXPECT_EQ(a.size, 0);
  EXPECT_EQ(a.capacity, 1024);
  a.Free();
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.capacity, 0);
}

TEST(ArrayTest, ArraysOfArraysMoveByBytes) {
  // Chord presets hold arrays inside an array: growth must keep their blocks.
  Array<Array<i32>> outer{};
  for (i32 i = 0; i < 30; ++i) {
    Array<i32> inner{};
    for (i32 j = 0; j <= i; ++j) inner.Push(j);
    outer.Push(inner);
  }
  for (i32 i = 0; i < 30; ++i) {
    ASSERT_EQ(outer[i].size, i + 1);
    EXPECT_EQ(outer[i][i], i);
  }
  for (Array<i32>& inner : outer) inner.Free();
  outer.Free();
}
