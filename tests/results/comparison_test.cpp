// The comparison of two runs.

#include "results/comparison.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Sets the rows alone; the other fields of the dump keep their defaults.
TResultsDump Dump(std::vector<TRoutineResult> rows) {
  TResultsDump d;
  d.Routines = std::move(rows);
  return d;
}

// Rows pair by name and by their position among equal names, so the second Twin gives 140 - 40 =
// 100.
TEST(CompareDumps, PairsRoutinesAndSortsByTheSizeOfTheChange) {
  const TResultsDump base = Dump({{"Slow", 10, 900, 900, 90, 90},
                                  {"Twin", 1, 50, 50, 50, 5},
                                  {"Twin", 1, 40, 40, 40, 4},
                                  {"Gone", 3, 10, 10, 3.3, 1}});
  const TResultsDump current = Dump({{"Slow", 10, 300, 300, 30, 60},
                                     {"Twin", 1, 50, 50, 50, 10},
                                     {"Twin", 1, 140, 140, 140, 28},
                                     {"New", 2, 10, 10, 5, 2}});
  const auto changes = CompareDumps(base, current);
  // Four rows on each side give three pairs, plus Gone and New, which stand alone.
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_EQ(changes[0].Name, "Slow");
  // Own time goes from 900 to 300 and the share from 90 to 60. The sort uses the size without its
  // sign, which puts -600 first.
  EXPECT_DOUBLE_EQ(changes[0].OwnChange(), -600);
  EXPECT_DOUBLE_EQ(changes[0].ShareChange(), -30);
  EXPECT_EQ(changes[1].Name, "Twin");  // the second of the name, paired with the second
  EXPECT_DOUBLE_EQ(changes[1].OwnChange(), 100);
  // Equal changes go by name.
  EXPECT_EQ(changes[2].Name, "Gone");
  // A missing side counts as zero, so Gone changes by -10 and New by 10, a tie in size.
  EXPECT_TRUE(changes[2].InBase);
  EXPECT_FALSE(changes[2].InCurrent);
  EXPECT_EQ(changes[3].Name, "New");
  EXPECT_FALSE(changes[3].InBase);
  EXPECT_EQ(changes[3].CurrentHits, 2);
  EXPECT_EQ(changes[4].Name, "Twin");
  EXPECT_DOUBLE_EQ(changes[4].OwnChange(), 0);
}

}  // namespace
}  // namespace qv::test
