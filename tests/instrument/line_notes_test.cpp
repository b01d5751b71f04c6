#include "instrument/line_notes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qv {
namespace {

// The count of starts before a line, against a plain count, over the edges of the 64-line
// words: the first and last line of a word, a word just begun, past the last line.
TEST(SourceLineStarts, CountsTheStartsBeforeEachLine) {
  std::mt19937 random(7);
  for (size_t lines : {0u, 1u, 63u, 64u, 65u, 128u, 200u}) {
    for (int pattern = 0; pattern < 3; ++pattern) {
      TSourceLineStarts starts;
      std::vector<bool> plain;
      for (size_t k = 0; k < lines; ++k) {
        const bool start = pattern == 0 ? true : pattern == 1 ? k % 3 == 0 : random() % 2 == 0;
        starts.Add(start);
        plain.push_back(start);
      }
      size_t before = 0;
      for (size_t index = 0; index <= lines + 2; ++index) {
        EXPECT_EQ(starts.CountBefore(index), before) << lines << " lines, pattern " << pattern << ", line " << index;
        if (index < lines && plain[index]) ++before;
      }
      EXPECT_EQ(starts.empty(), lines == 0);
    }
  }
}

}  // namespace
}  // namespace qv
