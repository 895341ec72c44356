#include "core/YArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YException.h"
#include "core/YPointerArray.h"
#include "core/YRefArray.h"
#include "core/YString.h"
#include "core/YStringCompare.h"

namespace {

// An element that must never be moved by copying its bytes: it points at
// itself, and counts the live objects so leaks and double destruction show.
struct Tracked {
  static inline int Live = 0;
  Tracked* Self;
  int Value;
  explicit Tracked(int value = 0) : Self(this), Value(value) { ++Live; }
  Tracked(const Tracked& other) : Self(this), Value(other.Value) { ++Live; }
  Tracked(Tracked&& other) noexcept : Self(this), Value(other.Value) {
    other.Value = -1;
    ++Live;
  }
  Tracked& operator=(const Tracked& other) {
    Value = other.Value;
    return *this;
  }
  ~Tracked() {
    EXPECT_EQ(Self, this) << "relocated by byte copy";
    Self = nullptr;
    --Live;
  }
  bool Intact() const { return Self == this; }
};
static_assert(!YIsRelocatable<Tracked>::value);
static_assert(YIsRelocatable<YString>::value && YIsRelocatable<YString4>::value && YIsRelocatable<double>::value);
static_assert(!YIsRelocatable<std::string>::value);

template <typename Array>
bool DataIsInsideObject(const Array& array) {
  auto* begin = reinterpret_cast<const unsigned char*>(&array);
  auto* data = reinterpret_cast<const unsigned char*>(array.GetData());
  return data >= begin && data < begin + sizeof(array);
}

template <typename Array>
std::vector<int32_t> CapacitiesWhileAdding(Array& array, int count) {
  std::vector<int32_t> capacities;
  for (int i = 0; i < count; ++i) {
    array.Add(i);
    capacities.push_back(array.GetCapacity());
  }
  return capacities;
}

void ExpectIndexError(const std::function<void()>& body) {
  try {
    body();
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_TRUE(e.GetMessage() == YString("Index out of range."));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

TEST(YArrayGrowth, CapacitiesFollowInlineThenPowersOfTwo) {
  YArray<int, 5> five;
  EXPECT_EQ(CapacitiesWhileAdding(five, 17),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32}));
  YArray<int, 2> two;
  EXPECT_EQ(CapacitiesWhileAdding(two, 9), (std::vector<int32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
  YArray<int, 1> one;
  EXPECT_EQ(CapacitiesWhileAdding(one, 5), (std::vector<int32_t>{1, 2, 4, 4, 8}));
  YArray<int, 32> big;
  auto capacities = CapacitiesWhileAdding(big, 33);
  EXPECT_EQ(capacities[31], 32);
  EXPECT_TRUE(std::all_of(capacities.begin(), capacities.begin() + 32, [](int32_t c) { return c <= 32; }));
  EXPECT_EQ(capacities[32], 64);
}

TEST(YArrayGrowth, InlineStorageUntilFullThenHeapThenBackOnShrink) {
  YArray<int, 32, false> array;  // plain blocks come from the counted operator new
  EXPECT_EQ(array.GetData(), nullptr);
  for (int i = 0; i < 32; ++i) array.Add(i);
  EXPECT_TRUE(DataIsInsideObject(array));
  {
    CountingAllocator::Scope scope;
    array.Add(32);
    EXPECT_EQ(scope.Allocations(), 1);
  }
  EXPECT_FALSE(DataIsInsideObject(array));
  EXPECT_EQ(array.GetCapacity(), 64);

  array.RemoveAt(0, false, true);
  EXPECT_TRUE(DataIsInsideObject(array));
  EXPECT_EQ(array.GetCapacity(), 32);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(array[i], i + 1);

  while (array.GetCount() > 0) array.RemoveAt(array.GetCount() - 1);
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(YArrayGrowth, SmallInlineCountShrinksBackInline) {
  YArray<int, 1> array;
  for (int i = 0; i < 3; ++i) array.Add(i * 10);
  EXPECT_EQ(array.GetCapacity(), 4);
  EXPECT_FALSE(array.IsInline());
  array.RemoveAt(0);
  EXPECT_EQ(array.GetCapacity(), 2);
  array.RemoveAt(0);
  EXPECT_EQ(array.GetCapacity(), 1);
  EXPECT_TRUE(array.IsInline());
  EXPECT_TRUE(DataIsInsideObject(array));
  EXPECT_EQ(array[0], 20);
}

TEST(YArrayGrowth, RemovalWithoutShrinkKeepsCapacity) {
  YArray<int, 2> array;
  for (int i = 0; i < 9; ++i) array.Add(i);
  array.RemoveAt(3, false, false);
  array.RemoveAt(3, false, false);
  EXPECT_EQ(array.GetCapacity(), 16);
  EXPECT_EQ(array.GetCount(), 7);
  array.Clear(false, false);
  EXPECT_EQ(array.GetCapacity(), 16);
  array.Clear();
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.GetData(), nullptr);
}

TEST(YArrayGrowth, SetCapacityMovesBetweenInlineAndHeap) {
  YArray<int, 4> array;
  array.SetCapacity(3);
  EXPECT_TRUE(DataIsInsideObject(array));
  array.Add(7);
  array.SetCapacity(100);
  EXPECT_EQ(array.GetCapacity(), 100);
  EXPECT_FALSE(DataIsInsideObject(array));
  EXPECT_EQ(array[0], 7);
  array.SetCapacity(2);
  EXPECT_TRUE(DataIsInsideObject(array));
  EXPECT_EQ(array[0], 7);
  array.SetCapacity(0);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetData(), nullptr);
}

struct PlainRecord {
  int32_t A;
  int32_t B;
};
struct Point64 {
  int64_t X;
  int64_t Y;
};

template <typename Array>
void ExpectAlignedHeapBlocks(int upTo) {
  Array array;
  for (int i = 0; i < upTo; ++i) {
    array.Add(typename Array::value_type{});
    if (!array.IsInline()) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(array.GetData()) % 32, 0u) << "count " << array.GetCount();
    }
  }
}

TEST(YArrayGrowth, NumberArraysUseBlocksAlignedTo32Bytes) {
  static_assert(YArray<float, 8>::AlignedBlocks && YArray<double, 8>::AlignedBlocks &&
                YArray<uint8_t, 8>::AlignedBlocks);
  static_assert(!YArray<PlainRecord, 4>::AlignedBlocks);
  ExpectAlignedHeapBlocks<YArray<float, 8>>(300);
  ExpectAlignedHeapBlocks<YArray<double, 8>>(300);
  ExpectAlignedHeapBlocks<YArray<uint8_t, 8>>(300);
  ExpectAlignedHeapBlocks<YArray<Point64, 32, true>>(300);
}

TEST(YArrayIndex, BadIndexRaisesAndChangesNothing) {
  YArray<int, 2> array;
  array.Add(1);
  array.Add(2);
  array.Add(3);
  ExpectIndexError([&] { array.RemoveAt(-1); });
  ExpectIndexError([&] { array.RemoveAt(3); });
  ExpectIndexError([&] { (void)array[3]; });
  ExpectIndexError([&] { (void)array[-1]; });
  EXPECT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.GetCapacity(), 4);
  EXPECT_EQ(array[2], 3);
  YArray<int, 2> empty;
  ExpectIndexError([&] { empty.RemoveAt(0); });
}

TEST(YArrayIndex, InsertAtClampsTheIndex) {
  YArray<int, 4> array;
  array.Add(1);
  array.Add(2);
  EXPECT_EQ(array.InsertAt(100, 3), 2);
  EXPECT_EQ(array.InsertAt(-2, 0), 0);
  EXPECT_EQ(array.InsertAt(2, 9), 2);
  EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{0, 1, 9, 2, 3}));
}

// Runs the same sequence of operations on a YArray and a std::vector of the
// same element type and compares after each step.
template <typename T, int N, typename Make>
void RunAgainstVector(Make make) {
  YArray<T, N> array;
  std::vector<T> expected;
  auto check = [&](const char* step) {
    ASSERT_EQ(array.GetCount(), int32_t(expected.size())) << step;
    for (int32_t i = 0; i < array.GetCount(); ++i) ASSERT_EQ(array[i], expected[i]) << step << " at " << i;
  };
  for (int i = 0; i < 40; ++i) {
    array.Add(make(i));
    expected.push_back(make(i));
  }
  check("add");
  for (int i = 0; i < 10; ++i) {
    array.InsertAt(i * 3, make(100 + i));
    expected.insert(expected.begin() + i * 3, make(100 + i));
  }
  check("insert");
  const int32_t few = N < 3 ? N : 3;
  while (array.GetCount() > few) {
    int32_t index = array.GetCount() / 3;
    array.RemoveAt(index);
    expected.erase(expected.begin() + index);
  }
  check("remove");
  EXPECT_TRUE(array.IsInline());
  // Adding an element of the array itself while the storage moves.
  for (int i = 0; i < 20; ++i) {
    array.Add(array[0]);
    expected.push_back(expected[0]);
  }
  check("self add");
  YArray<T, N> copy(array);
  YArray<T, N> moved(std::move(copy));
  EXPECT_EQ(copy.GetCount(), 0);
  array = moved;
  check("copy");
  while (array.GetCount() > few) array.RemoveAt(0);
  YArray<T, N> movedInline(std::move(array));
  EXPECT_TRUE(DataIsInsideObject(movedInline));
  EXPECT_EQ(movedInline[few - 1], expected.back());
}

TEST(YArrayElements, StdStringIsMovedByItsConstructors) {
  // Short texts sit in std::string's own buffer, which a byte copy would break.
  RunAgainstVector<std::string, 4>([](int i) { return std::to_string(i); });
  RunAgainstVector<std::string, 1>([](int i) { return std::string(40, char('a' + i % 26)); });
}

TEST(YArrayElements, SelfPointingTypeIsMovedAndDestroyedProperly) {
  struct Value {
    Tracked T;
    explicit Value(int v) : T(v) {}
    bool operator==(const Value& other) const { return T.Value == other.T.Value && T.Intact() && other.T.Intact(); }
  };
  RunAgainstVector<Value, 3>([](int i) { return Value(i); });
  EXPECT_EQ(Tracked::Live, 0);
}

TEST(YArrayElements, TextsAreRelocatedWithoutTouchingTheirBlocks) {
  YString text = YString::FromCString(std::string(100, 'x').c_str());
  {
    YArray<YString, 4> array;
    for (int i = 0; i < 40; ++i) array.Add(text);
    EXPECT_EQ(text.GetRefCount(), 41);
    array.InsertAt(0, YString("literal"));
    for (int i = 0; i < 30; ++i) array.RemoveAt(1);
    EXPECT_EQ(text.GetRefCount(), 11);
    array.Sort([](const YString& a, const YString& b) { return CompareNoCase(a, b) > 0; });
    EXPECT_TRUE(array[0] == YString("literal"));
    EXPECT_TRUE(array[10] == text);
  }
  EXPECT_EQ(text.GetRefCount(), 1);
}

TEST(YArrayElements, KeepLeavesARelocatedTextToTheCaller) {
  YString text = YString::FromCString(std::string(80, 'k').c_str());
  YArray<YString, 2> array;
  array.Add(text);
  alignas(YString) unsigned char taken[sizeof(YString)];
  std::memcpy(taken, static_cast<const void*>(&array[0]), sizeof(YString));
  array.RemoveAt(0, true, true);
  EXPECT_EQ(text.GetRefCount(), 2);
  reinterpret_cast<YString*>(taken)->~YString();
  EXPECT_EQ(text.GetRefCount(), 1);
}

int32_t CompareInts(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

TEST(YArraySorted, InsertSortedKeepsOrderAtEverySize) {
  std::mt19937 random(7);
  YArray<int, 4> array;
  std::vector<int> expected;
  for (int i = 0; i < 300; ++i) {
    int value = int(random() % 50);
    int32_t index = array.InsertSorted(value, CompareInts);
    EXPECT_EQ(array[index], value);
    expected.insert(std::lower_bound(expected.begin(), expected.end(), value), value);
  }
  EXPECT_EQ(std::vector<int>(array.begin(), array.end()), expected);
}

TEST(YArraySorted, PositionRulesForLongArrays) {
  YArray<int, 4> array;
  for (int v : {10, 20, 30, 40, 50, 60, 70, 80}) array.Add(v);
  EXPECT_EQ(array.InsertSorted(80, CompareInts), 8);  // not less than the last: appended
  EXPECT_EQ(array.InsertSorted(5, CompareInts), 0);
  EXPECT_EQ(array.InsertSorted(45, CompareInts), 5);
  EXPECT_EQ(array.FindSorted(45, CompareInts), 5);
  EXPECT_EQ(array.FindSorted(46, CompareInts), -1);
}

TEST(YArraySorted, TextsEqualIgnoringCaseAreBothKept) {
  auto compare = [](const YString& a, const YString& b) { return CompareNoCase(a, b); };
  YArray<YString, 4> array;
  for (const YString& s : {YString("beta"), YString("Alpha"), YString("gamma")}) array.InsertSorted(s, compare);
  EXPECT_EQ(array.InsertSorted(YString("ALPHA"), compare), 0);
  EXPECT_EQ(array.GetCount(), 4);
  EXPECT_TRUE(array[0] == YString("ALPHA"));
  EXPECT_TRUE(array[1] == YString("Alpha"));
}

// Values that are exactly equal within a group (or within 1e-10) and at least
// 0.5 apart between groups, so the sort's tie rule has one right answer.
std::vector<double> GroupedValues(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<double> values(count);
  for (double& v : values) v = double(int(random() % 200) - 100) * 0.5 + double(random() % 50) * 1e-12;
  return values;
}

TEST(YArraySort, DoubleSortExample) {
  std::vector<double> values{0.5, 1.0, 1.0 + 5e-11, 0.25};
  SortDoubleArray(values.data(), 4);
  EXPECT_EQ(values, (std::vector<double>{0.25, 0.5, 1.0, 1.0 + 5e-11}));

  std::vector<double> zeros{0.0, -0.0, 1.0, -0.0, 0.0, -1.0};
  SortDoubleArray(zeros.data(), 6);
  std::vector<bool> signs;
  for (double z : zeros) signs.push_back(std::signbit(z));
  EXPECT_EQ(signs, (std::vector<bool>{true, false, true, true, false, false}));
}

class YArrayDoubleSortSizes : public testing::TestWithParam<int> {};

TEST_P(YArrayDoubleSortSizes, EqualsStableSortOnStackAndHeap) {
  const int count = GetParam();
  std::vector<double> values = GroupedValues(count, uint32_t(count));
  std::vector<double> expected = values;
  std::stable_sort(expected.begin(), expected.end(), [](double a, double b) { return a - b < -1e-10; });
  CountingAllocator::Scope scope;
  YArray<double, 8> array;
  array.SetCapacity(count);
  for (double v : values) array.Add(v);
  int64_t before = scope.Allocations();
  SortDoubleArray(array);
  int64_t sortAllocations = scope.Allocations() - before;
  ASSERT_EQ(std::vector<double>(array.begin(), array.end()), expected);
  // Up to 4 KB of scratch (512 doubles) stays on the stack.
  EXPECT_EQ(sortAllocations, count <= 512 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, YArrayDoubleSortSizes,
                         testing::Values(0, 1, 2, 3, 17, 511, 512, 513, 25599, 25600, 100003));

TEST(YArraySort, GenericSortOfNonTrivialElementsEqualsStableSort) {
  struct Row {
    std::string Key;
    Tracked Tag;
  };
  for (int count : {5, 100, 3000}) {
    std::mt19937 random{uint32_t(count)};
    std::vector<Row> expected;
    YArray<Row, 2> array;
    for (int i = 0; i < count; ++i) {
      Row row{std::string(1 + random() % 3, char('a' + random() % 4)), Tracked(i)};
      array.Add(row);
      expected.push_back(row);
    }
    auto less = [](const Row& a, const Row& b) { return a.Key < b.Key; };
    std::stable_sort(expected.begin(), expected.end(), less);
    array.Sort([&](const Row& left, const Row& right) { return less(right, left); });
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(array[i].Key, expected[size_t(i)].Key);
      ASSERT_EQ(array[i].Tag.Value, expected[size_t(i)].Tag.Value);
      ASSERT_TRUE(array[i].Tag.Intact());
    }
  }
  EXPECT_EQ(Tracked::Live, 0);
}

// ---- pointer arrays ----

struct Counted {
  static inline int Destroyed = 0;
  virtual ~Counted() { ++Destroyed; }
};
struct DerivedCounted : Counted {
  std::string Payload = std::string(64, 'p');  // leaks under ASan if the base destructor alone ran
};

class YArrayPointerTest : public testing::Test {
 protected:
  void SetUp() override { Counted::Destroyed = 0; }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) Array.Add(new DerivedCounted);
  }
  YPointerArray<Counted> Array;
};

TEST_F(YArrayPointerTest, AddGrowsByOneAndInsertToPowersOfTwo) {
  std::vector<int32_t> capacities;
  for (int i = 0; i < 5; ++i) {
    Array.Add(new Counted);
    capacities.push_back(Array.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  Array.InsertAt(0, new Counted);
  EXPECT_EQ(Array.GetCapacity(), 8);
}

TEST_F(YArrayPointerTest, InsertAtClampsTheIndex) {
  Fill(3);
  Counted* last = new Counted;
  Counted* first = new Counted;
  EXPECT_EQ(Array.InsertAt(100, last), 3);
  EXPECT_EQ(Array.InsertAt(-2, first), 0);
  EXPECT_EQ(Array[0], first);
  EXPECT_EQ(Array[4], last);
}

TEST_F(YArrayPointerTest, RemoveAtDeletesUnlessKept) {
  Fill(3);
  Counted* kept = Array[1];
  EXPECT_EQ(Array.RemoveAt(1, true), kept);
  EXPECT_EQ(Counted::Destroyed, 0);
  delete kept;
  EXPECT_EQ(Array.RemoveAt(0), nullptr);
  EXPECT_EQ(Counted::Destroyed, 2);
  EXPECT_EQ(Array.GetCount(), 1);
  ExpectIndexError([&] { Array.RemoveAt(1); });
  ExpectIndexError([&] { (void)Array[-1]; });
  EXPECT_EQ(Array.GetCount(), 1);
}

TEST_F(YArrayPointerTest, SetCountOnlyTruncates) {
  Fill(5);
  Array.SetCount(9);
  EXPECT_EQ(Array.GetCount(), 5);
  EXPECT_EQ(Array.GetCapacity(), 5);
  Array.SetCount(3);
  EXPECT_EQ(Counted::Destroyed, 2);
  EXPECT_EQ(Array.GetCapacity(), 4);
  Array.SetCount(-5);
  EXPECT_EQ(Counted::Destroyed, 5);
  EXPECT_EQ(Array.GetCount(), 0);
  EXPECT_EQ(Array.GetCapacity(), 0);
  EXPECT_EQ(Array.GetData(), nullptr);
}

TEST_F(YArrayPointerTest, NullSlotsAndDestruction) {
  Array.Add(nullptr);
  Fill(2);
  Array.InsertAt(1, nullptr);
  EXPECT_EQ(Array.IndexOf(nullptr), 0);
  Array.RemoveAt(0);
  EXPECT_EQ(Counted::Destroyed, 0);
  {
    YPointerArray<Counted> local;
    local.Add(new DerivedCounted);
    local.Add(new Counted);
  }
  EXPECT_EQ(Counted::Destroyed, 2);
  Array.DeleteAll();
  EXPECT_EQ(Counted::Destroyed, 4);
  EXPECT_EQ(Array.GetCount(), 0);
}

TEST(YArrayRefs, NeverDeletes) {
  Counted::Destroyed = 0;
  Counted objects[3];
  {
    YRefArray<Counted> refs;
    for (Counted& c : objects) refs.Add(&c);
    EXPECT_EQ(refs.InsertAt(-1, &objects[2]), 0);
    EXPECT_EQ(refs.RemoveAt(0), &objects[2]);
    refs.SetCount(1);
    EXPECT_EQ(refs.GetCount(), 1);
    ExpectIndexError([&] { refs.RemoveAt(1); });
  }
  EXPECT_EQ(Counted::Destroyed, 0);
}

}  // namespace
