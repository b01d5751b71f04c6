// The results reader and the exporters over mutated results files, with fixed seeds: none
// may crash or read out of bounds, and a file that cannot be read names a line of it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "results/export.h"
#include "results/results_file.h"
#include "results/routine_map.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

/// The first sample block under a heading of the layout's description, without its elisions.
std::string DocumentedBlock(const std::string& heading) {
  // A heading counts only when it equals the whole line. If it is missing, or no fence follows it,
  // the result is an empty string.
  const StringList doc = SplitLines(test::ReadFile(std::string(QUORVEX_TEST_DATA_DIR) + "/../../docs/results-file.md"));
  std::string sample;
  bool inBlock = false, seenHeading = false;
  for (const auto& line : doc) {
    if (line == heading) seenHeading = true;
    if (!seenHeading) continue;
    // One test serves both fences: the first opens the block, the second ends the loop, and
    // neither line enters the sample.
    if (StartsWith(line, "```")) {
      if (inBlock) break;
      inBlock = true;
      continue;
    }
    if (inBlock && Trim(line) != "...") sample += line + "\r\n";
  }
  return sample;
}

/// A whole documented dump: the block, then its call paths and the line that ends them.
std::string DocumentedSample() { return DocumentedBlock("## One block") + DocumentedBlock("## Call paths") + "\r\n"; }

// The null byte is built with a count because a plain "\0" literal would become an empty string.
// The twenty-digit number is past the range of 64-bit integers.
const std::vector<std::string> kFragments = {
    "Quorvex profile results", "Breakdown of called routines", "Routine", "Hits", "Own (us)", "Share (%)",
    "----------", "Sort order: Function Hit Count", "Total time: 1 us in 2 calls of 3 routines", "Total time:",
    "    ", " ", "\r\n", "\n", "\r", "\t", "0", "-1", "1.5", "1e308", "-1e308", "nan", "inf", "99999999999999999999",
    "0x10", ".", "..", "TFoo.Bar", "Inner", "\xEF\xBB\xBF", "\xFF", std::string(1, '\0'), "Calls", "Program:",
    "Call paths (version 1)", "Call paths (version 2)", "Nodes: 3 in 1 threads; 0 calls folded", "Node",
    "         1         0           0           0             0.000             1.000  (main program)",
};

TEST(ResultsRobustness, TheDocumentedSampleReads) {
  const TResultsFile f = ReadResultsText(DocumentedSample());
  ASSERT_TRUE(f.Ok()) << f.Error;
  // An assertion that stops the test, because the lines below index the first dump.
  ASSERT_EQ(f.Dumps.size(), 1u);
  EXPECT_TRUE(f.Dumps[0].HasBreakdown);
  EXPECT_FALSE(f.Dumps[0].Routines.empty());
  ASSERT_EQ(f.Dumps[0].Paths.Roots.size(), 1u);
  EXPECT_EQ(f.Dumps[0].Paths.Nodes.size(), 6u);
  EXPECT_EQ(f.Dumps[0].Paths.PathOf(5), (std::vector<std::string>{"(main program)", "TReportForm.ShowShapes",
                                                                    "EstimateCircleArea", "Power"}));
}

TEST(ResultsRobustness, MutatedFilesNeverCrashTheReaderOrTheExports) {
  // Two dumps back to back, so that an edit can also hit the seam between them.
  const std::string base = DocumentedSample() + DocumentedSample();
  TRoutineMap map;
  map.Project = "/p/P.dpr";
  map.Routines = {{0, "NextRandom", "/p/a.pas", 3, "EstimateCircleArea"}, {1, "EstimateCircleArea", "/p/a.pas", 1, ""}};
  for (unsigned seed = 1; seed <= 4000; ++seed) {
    std::mt19937 rng(seed);
    // Gives 0 to n - 1, and 0 for n = 0, which would otherwise divide by zero once a cut has
    // emptied the text.
    const auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    std::string text = base;
    for (int m = 0, count = 1 + static_cast<int>(below(8)); m < count; ++m) {
      // The position may equal the length, so a text of 10 characters gives 0 to 10. Erase, insert
      // and substr accept that end position but throw beyond it.
      const size_t at = below(text.size() + 1);
      switch (below(4)) {
        case 0: text.erase(at, below(40)); break;
        case 1: text.insert(at, kFragments[below(kFragments.size())]); break;
        case 2: text = text.substr(0, at); break;
        default: text.insert(at, text.substr(below(text.size()), below(200))); break;
      }
    }
    const TResultsFile f = ReadResultsText(text);
    if (!f.Ok()) {
      EXPECT_GE(f.ErrorLine, 1) << "seed " << seed << ": " << f.Error;
      EXPECT_LE(f.ErrorLine, static_cast<int>(SplitLines(text).size())) << "seed " << seed;
      EXPECT_TRUE(StartsWith(f.Error, "line " + IntToStr(f.ErrorLine) + ": ")) << "seed " << seed << ": " << f.Error;
    }
    // Not skipped after a read error: whatever dumps the result then holds must still export.
    for (const auto& d : f.Dumps) {
      (void)ExportCallgrind(d, map);
      (void)ExportFolded(d, map);
    }
    // With no dumps, size() - 1 would wrap round to a huge index.
    if (!f.Dumps.empty()) {
      (void)ExportSpeedscope(f, f.Dumps.size() - 1, map);
      (void)ExportCsv(f, -1, map);
    }
    TRoutineMap parsed;
    (void)parsed.Parse(ReplaceAll(text, "  ", "\t"));
    // The result of Parse is ignored on purpose, so names are built from whatever routines it
    // left, even after a failure.
    for (const auto& r : parsed.Routines) (void)parsed.DisplayName(r.Name);
  }
}

}  // namespace
}  // namespace qv
