// The results reader on files the real run-time wrote, in every layout, and on broken ones.

#include "results/results_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "platform/strings.h"
#include "results/layouts_fixture.h"

namespace qv::test {
namespace {

/// One program and one file holding a dump of every layout, shared by the tests below.
class ResultsReader : public ::testing::Test {
 protected:
  // Compiling and the twenty runs (5 sort modes x 2 x 2) happen once for the whole suite. The
  // results are static because the framework builds a new fixture object for each test. Tests that
  // need another file write it under its own name and leave this one alone.
  static void SetUpTestSuite() {
    s_program = new LayoutsProgram;
    s_file = s_program->Dir() + "every-layout.txt";
    s_program->Write(s_file, EveryLayout());
  }
  static void TearDownTestSuite() {
    delete s_program;
    s_program = nullptr;
  }
  // Returns the raw text of the shared file, so tests can hold the reader's line numbers against
  // the lines themselves or damage a copy in memory.
  static std::string Text() { return ReadFile(s_file); }

  static LayoutsProgram* s_program;
  static std::string s_file;
};
LayoutsProgram* ResultsReader::s_program = nullptr;
std::string ResultsReader::s_file;

/// The sort key of a row by mode, largest first; mode 3 goes by name.
double Key(const TRoutineResult& r, int mode) {
  // The default branch serves mode 4. Mode 3 has no numeric key, and the ordering check compares
  // names for it instead of calling this function.
  switch (mode) {
    case 0: return r.Own;
    case 1: return r.Total;
    case 2: return static_cast<double>(r.Hits);
    default: return r.PerCall;
  }
}

TEST_F(ResultsReader, ReadsEveryLayoutOfAppendedDumps) {
  const TResultsFile f = ReadResultsFile(s_file);
  ASSERT_TRUE(f.Ok()) << f.Error;
  const auto layouts = EveryLayout();
  ASSERT_EQ(f.Dumps.size(), layouts.size());
  const StringList lines = SplitLines(Text());
  // Dumps pair with layouts by position, since both follow the nesting of EveryLayout: k = 4 x
  // mode + 2 x uncalled + breakdown. Dump 7 is thus sort mode 1 with both options on.
  for (size_t k = 0; k < layouts.size(); ++k) {
    const TLayout& l = layouts[k];
    const TResultsDump& d = f.Dumps[k];
    SCOPED_TRACE("dump " + std::to_string(k) + ", sort " + std::to_string(l.sortMode) +
                 (l.uncalled ? ", uncalled" : "") + (l.breakdown ? ", breakdown" : ""));
    // Line numbers from the reader count from 1 and the vector from 0, hence the - 1 here and in
    // the other lookups.
    EXPECT_EQ(lines[static_cast<size_t>(d.FirstLine - 1)], "Quorvex profile results");
    EXPECT_EQ(d.SortMode, l.sortMode);
    EXPECT_EQ(d.SortOrder, kSortOrderNames[static_cast<size_t>(l.sortMode)]);
    EXPECT_EQ(d.Program, s_program->ProgramPath());
    EXPECT_FALSE(d.Written.empty());
    EXPECT_TRUE(d.Notes.empty());
    // These totals cover routines that ran, so they hold whether or not uncalled rows are listed:
    // 9 + 3 + 1 + 5 + 5 + 1 = 24 calls in 6 routines.
    EXPECT_EQ(d.RoutinesRun, 6);
    EXPECT_EQ(d.TotalCalls, 24);

    std::map<std::string, long long> hits;
    double own = 0, share = 0;
    for (const auto& r : d.Routines) {
      // Rows without hits are left out of the map, so one expected table fits both kinds of
      // layout; the row for "Never" is checked separately.
      if (r.Hits > 0) hits[r.Name] = r.Hits;
      own += r.Own;
      share += r.Share;
      EXPECT_NE(lines[static_cast<size_t>(r.Line - 1)].find(r.Name), std::string::npos) << r.Name;
    }
    EXPECT_EQ(hits, kLayoutsHits);
    const bool neverListed = std::any_of(d.Routines.begin(), d.Routines.end(),
                                         [](const TRoutineResult& r) { return r.Name == "Never" && r.Hits == 0; });
    EXPECT_EQ(neverListed, l.uncalled);
    EXPECT_EQ(d.Routines.size(), kLayoutsHits.size() + (l.uncalled ? 1 : 0));
    // Each printed time is rounded to three decimals and each share to two, so the sums may drift
    // a little with each row. With 6 rows the allowance is 0.007 for the time and 0.06 for the
    // shares.
    EXPECT_NEAR(own, d.TotalTime, 0.001 * static_cast<double>(d.Routines.size()) + 0.001);
    EXPECT_NEAR(share, 100.0, 0.01 * static_cast<double>(d.Routines.size()));

    // The rows stand in the dump's order, as listed.
    for (size_t j = 1; j < d.Routines.size(); ++j) {
      // Neighbours may be equal in either direction of sorting, because ties have no prescribed
      // order. Names are compared in lower case, so the expected order ignores case.
      const auto &a = d.Routines[j - 1], &b = d.Routines[j];
      if (l.sortMode == 3)
        EXPECT_LE(LowerCase(a.Name), LowerCase(b.Name));
      else
        EXPECT_GE(Key(a, l.sortMode), Key(b, l.sortMode)) << a.Name << " before " << b.Name;
    }

    EXPECT_EQ(d.HasBreakdown, l.breakdown);
    std::map<std::string, std::map<std::string, long long>> calls;
    for (const auto& caller : d.Breakdown)
      for (const auto& c : caller.Callees) calls[caller.Caller][c.Callee] = c.Calls;
    // A dump without a breakdown has to yield an empty map, not merely a cleared flag.
    EXPECT_EQ(calls, l.breakdown ? kLayoutsCalls : decltype(calls){});
  }
}

TEST_F(ResultsReader, OverwritingLeavesOneDumpAndAHeaderLineOfItsOwnIsKept) {
  const std::string file = s_program->Dir() + "overwritten.txt";
  // The second layout sets overwrite, so the first dump has to vanish. Its last number, 3, is
  // passed as the count of unprofiled routines and returns at the start of the note.
  s_program->Write(file, {{0, false, false, false}, {2, true, true, true, 3}});
  const TResultsFile f = ReadResultsFile(file);
  ASSERT_TRUE(f.Ok()) << f.Error;
  ASSERT_EQ(f.Dumps.size(), 1u);
  EXPECT_EQ(f.Dumps[0].SortMode, 2);
  EXPECT_EQ(f.Dumps[0].TotalCalls, 24);
  // The line on the routines a project's rules left out.
  ASSERT_EQ(f.Dumps[0].Notes.size(), 1u);
  EXPECT_EQ(f.Dumps[0].Notes[0].substr(0, 2), "3 ");
}

TEST_F(ResultsReader, ADumpNamesTheProjectOfTheMapBesideTheProgram) {
  const std::string file = s_program->Dir() + "project.txt";
  // The map lies beside the program when the first run starts and is removed before the second.
  // Both runs append to one file, so a project name carried over from the first dump would show in
  // the second.
  WriteFile(s_program->Dir() + "QVFNMAP.txt", "Quorvex routine map\r\nProject:\t/home/ann/My Shapes/Shapes.dpr\r\n");
  s_program->Write(file, {{0, false, false, false}});
  std::filesystem::remove(s_program->Dir() + "QVFNMAP.txt");
  s_program->Write(file, {{0, false, false, false}});  // as a program without a map writes
  const TResultsFile f = ReadResultsFile(file);
  ASSERT_TRUE(f.Ok()) << f.Error;
  ASSERT_EQ(f.Dumps.size(), 2u);
  EXPECT_EQ(f.Dumps[0].Project, "/home/ann/My Shapes/Shapes.dpr");
  EXPECT_TRUE(f.Dumps[0].Notes.empty());
  EXPECT_EQ(f.Dumps[1].Project, "");
  // The raw lines are checked too, because the parsed field alone would not tell where the
  // run-time put the project: directly after the program line.
  const StringList lines = SplitLines(ReadFile(file));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(StartsWith(lines[1], "Program:    ")) << lines[1];
  EXPECT_EQ(lines[2], "Project:    /home/ann/My Shapes/Shapes.dpr");
}

/// The text with line `line` (1-based) passed through edit; a negative line counts from the end.
std::string EditLine(const std::string& text, int line, const std::function<std::string(const std::string&)>& edit) {
  StringList lines = SplitLines(text);
  auto& l = lines[static_cast<size_t>(line > 0 ? line - 1 : static_cast<int>(lines.size()) + line)];
  l = edit(l);
  return JoinLines(lines);
}

/// The number of the first line of text at or after `from` that satisfies test.
int LineWhere(const std::string& text, int from, const std::function<bool(const std::string&)>& test) {
  // The search includes `from` itself and counts from 1, so 0 can stand for no match. Callers that
  // add an offset to the result rely on the line being there.
  const StringList lines = SplitLines(text);
  for (int k = from; k <= static_cast<int>(lines.size()); ++k)
    if (test(lines[static_cast<size_t>(k - 1)])) return k;
  return 0;
}

TEST_F(ResultsReader, NamesTheLineOfABrokenFileAndKeepsTheDumpsBeforeIt) {
  const std::string text = Text();
  // The undamaged text is read first to learn where dumps and rows stand. The damage is then
  // placed by those numbers, not by fixed ones, so the cases survive a change in the length of a
  // dump.
  const TResultsFile good = ReadResultsText(text);
  ASSERT_TRUE(good.Ok());
  const int third = good.Dumps[2].FirstLine;
  const int rowOfThird = good.Dumps[2].Routines[1].Line;
  const int second = good.Dumps[1].FirstLine;
  // The first caller stands two lines below the breakdown title. The search starts at the last
  // dump because earlier dumps carry the same title.
  const int firstCallerOfLast =
      LineWhere(text, good.Dumps.back().FirstLine, [](const std::string& l) { return l == "Breakdown of called routines"; }) + 2;
  const int sortLineOfThird = LineWhere(text, third, [](const std::string& l) { return StartsWith(l, "Sort order:"); });
  const StringList lines = SplitLines(text);
  std::string cutInHeader;
  // The copy includes the sort order line and ends there, so the expected error falls on the last
  // line present while its message names the line where the dump began.
  for (int k = 1; k <= sortLineOfThird; ++k) cutInHeader += lines[static_cast<size_t>(k - 1)] + "\n";
  // The second run stopped after its first row; the third appended after it.
  std::string stoppedInTable;
  // Keeps everything up to the second dump's first row, then resumes at the third dump. What lies
  // between is gone, so the next dump's header follows a table row directly.
  for (int k = 1; k <= static_cast<int>(lines.size()); ++k)
    if (k <= good.Dumps[1].Routines[0].Line || k >= third) stoppedInTable += lines[static_cast<size_t>(k - 1)] + "\n";

  struct Case {
    const char* what;
    std::string text;
    int errorLine;  ///< 0: read without an error
    size_t dumps;
    std::string inMessage;
  };
  // The dump count is the number of dumps completed before the error. Damage in the third leaves
  // 2, and damage in the last leaves all but one. A stray line just above the second dump still
  // counts against the first, so that case leaves 0.
  const std::vector<Case> cases = {
      {"empty (the wizard creates the file empty)", "", 0, 0, ""},
      {"only blank lines", "\r\n\r\n", 0, 0, ""},
      {"not a results file", "program Layouts;\r\nbegin\r\nend.\r\n", 1, 0, "not a Quorvex profile results file"},
      {"a number spoilt in a row of the third dump",
       EditLine(text, rowOfThird, [](const std::string& l) { return ReplaceAll(l, ".", ","); }), rowOfThird, 2,
       "is not a number"},
      {"a row without its numbers", EditLine(text, rowOfThird, [](const std::string& l) { return Copy(l, 1, 20); }),
       rowOfThird, 2, "numbers"},
      {"cut inside the third dump's header", cutInHeader, sortLineOfThird, 2, "ends inside the dump that begins on line " + std::to_string(third)},
      {"a stray line between two dumps", EditLine(text, second - 1, [](const std::string&) { return "oops"; }),
       second - 1, 0, "expected"},
      {"a called routine before any caller",
       EditLine(text, firstCallerOfLast, [](const std::string& l) { return "    " + l + "  1  2.0  3.0"; }),
       firstCallerOfLast,
       good.Dumps.size() - 1, "before its caller"},
      {"the last line end missing", text.substr(0, text.size() - 2), 0, good.Dumps.size(), ""},
      {"a run that stopped in its table, then the next one appended", stoppedInTable, 0, good.Dumps.size(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TResultsFile f = ReadResultsText(c.text);
    EXPECT_EQ(f.ErrorLine, c.errorLine) << f.Error;
    EXPECT_EQ(f.Ok(), c.errorLine == 0);
    if (c.errorLine) {
      EXPECT_TRUE(StartsWith(f.Error, "line " + std::to_string(c.errorLine) + ": ")) << f.Error;
    }
    // An empty expected text is found in any string, so this check passes for the cases read
    // without an error; the error line covers those.
    EXPECT_NE(f.Error.find(c.inMessage), std::string::npos) << f.Error;
    EXPECT_EQ(f.Dumps.size(), c.dumps);
  }
  const TResultsFile stopped = ReadResultsText(stoppedInTable);
  ASSERT_EQ(stopped.Dumps.size(), good.Dumps.size());
  // The row written before the stop is kept, so an interrupted run still yields its partial table
  // and the following dump loses nothing.
  EXPECT_EQ(stopped.Dumps[1].Routines.size(), 1u);
  EXPECT_EQ(stopped.Dumps[2].Routines.size(), good.Dumps[2].Routines.size());
}

TEST_F(ResultsReader, ReadsTheCallPathsAndSkipsALayoutItDoesNotKnow) {
  const std::string text = Text();
  const TResultsFile good = ReadResultsText(text);
  ASSERT_TRUE(good.Ok()) << good.Error;
  // Ends as the index of the last dump that has call paths. The damage below goes into that dump,
  // and since the final layout has the breakdown on, no dump follows it.
  size_t last = 0;
  for (size_t k = 0; k < good.Dumps.size(); ++k) {
    const TResultsDump& d = good.Dumps[k];
    // The paths come with the breakdown.
    ASSERT_EQ(d.Paths.Empty(), !d.HasBreakdown) << k;
    if (d.Paths.Empty()) continue;
    last = k;
    ASSERT_EQ(d.Paths.Roots.size(), 1u);
    EXPECT_EQ(d.Paths.Nodes[static_cast<size_t>(d.Paths.Roots[0])].Name, "(main program)");
    // Leaf is reached by three routes and so has three nodes, each with its own hits. The 3, 5 and
    // 1 add up to the 9 hits of its table row.
    std::map<std::string, long long> leafPaths;
    for (size_t n = 0; n < d.Paths.Nodes.size(); ++n)
      if (d.Paths.Nodes[n].Name == "Leaf") {
        // The path runs from the root down to the node itself, so each key ends in "Leaf>".
        std::string path;
        for (const auto& name : d.Paths.PathOf(static_cast<int>(n))) path += name + ">";
        leafPaths[path] = d.Paths.Nodes[n].Hits;
      }
    EXPECT_EQ(leafPaths, (std::map<std::string, long long>{{"(main program)>Outer>Inner>Leaf>", 3},
                                                          {"(main program)>TShape.Area>Leaf>", 5},
                                                          {"(main program)>TAVeryLongClassNameThatWidensTheColumn.Method>Leaf>", 1}}))
        << k;
  }
  const int title = LineWhere(text, good.Dumps[last].FirstLine,
                              [](const std::string& l) { return StartsWith(l, "Call paths (version"); });
  ASSERT_GT(title, 0);
  // The line directly below the title carries the node count and the folded calls, which the last
  // case cuts short. The nodes begin three lines below the title.
  const int firstNode = title + 3, secondNode = title + 4;
  const std::string firstNodeLine = SplitLines(text)[static_cast<size_t>(firstNode - 1)];
  struct Case {
    const char* what;
    std::string text;
    int errorLine;  ///< 0: read without an error
    std::string inMessage;
  };
  // An unknown version is tolerated and skipped, while a malformed one is an error. The other
  // cases damage the links between nodes, their figures or their spacing.
  const std::vector<Case> cases = {
      {"a newer layout of the paths", EditLine(text, title, [](const std::string&) { return "Call paths (version 2)"; }),
       0, ""},
      {"a version that is no number", EditLine(text, title, [](const std::string&) { return "Call paths (version x)"; }),
       title, "version"},
      {"a parent not listed before", EditLine(text, secondNode, [](const std::string& l) {
         // Copy counts from 1, so columns 1 to 10 stay, ten characters replace columns 11 to 20,
         // and the rest follows from 21. The width is unchanged and the parent alone becomes 999,
         // a node that was not listed.
         return Copy(l, 1, 10) + "       999" + CopyFrom(l, 21); }),
       secondNode, "before it is listed"},
      {"a node listed twice", EditLine(text, secondNode, [&](const std::string&) { return firstNodeLine; }), secondNode,
       "listed twice"},
      {"a node without its figures", EditLine(text, secondNode, [](const std::string& l) { return Copy(l, 1, 30); }),
       secondNode, "expected a call path's node"},
      {"a node's fields apart by tabs", EditLine(text, secondNode, [](const std::string& l) {
         // Turning each space into a tab shows that a node's fields are told apart by blanks of
         // either kind and not by fixed columns.
         std::string tabs = l;
         for (char& c : tabs)
           if (c == ' ') c = '\t';
         return tabs; }),
       0, ""},
      {"the folded calls cut off", EditLine(text, title + 1, [](const std::string&) { return "Nodes: 3"; }), title + 1,
       "folded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TResultsFile f = ReadResultsText(c.text);
    EXPECT_EQ(f.ErrorLine, c.errorLine) << f.Error;
    EXPECT_NE(f.Error.find(c.inMessage), std::string::npos) << f.Error;
    // Two cases read without an error but expect opposite results, so the title picks the check:
    // the tabbed node has to be read in full, while the newer layout has to be left out. Renaming
    // that case means changing the text here too.
    if (c.errorLine == 0 && std::string(c.what) == "a node's fields apart by tabs") {
      ASSERT_EQ(f.Dumps.size(), good.Dumps.size());
      EXPECT_EQ(f.Dumps[last].Paths.Nodes[1].Name, good.Dumps[last].Paths.Nodes[1].Name);
    } else if (c.errorLine == 0) {
      // A layout it does not know is left out and named; the table and the pairs stay.
      ASSERT_EQ(f.Dumps.size(), good.Dumps.size());
      EXPECT_TRUE(f.Dumps[last].Paths.Empty());
      EXPECT_EQ(f.Dumps[last].Breakdown.size(), good.Dumps[last].Breakdown.size());
      EXPECT_NE(std::find(f.Dumps[last].Notes.begin(), f.Dumps[last].Notes.end(), "call paths of version 2 not read"),
                f.Dumps[last].Notes.end());
    } else {
      // Counting from 0, the index of the damaged dump equals the number of dumps before it, and
      // those are the ones kept.
      EXPECT_EQ(f.Dumps.size(), last);
    }
  }
}

// The mark goes with the figures the run-time wrote: set exactly where the correction is
// larger than the own time, and the footnote under a table that has one.
TEST_F(ResultsReader, ReadsTheCorrectionAndItsMarkWhereTheRunTimeSetThem) {
  const std::string text = Text();
  const TResultsFile f = ReadResultsText(text);
  ASSERT_TRUE(f.Ok()) << f.Error;
  const StringList lines = SplitLines(text);
  for (const TResultsDump& d : f.Dumps) {
    EXPECT_TRUE(d.HasCorrection);
    EXPECT_GT(d.CallCostNs, 0);
    EXPECT_GT(d.CallsPerMs, 0);
    bool anyBound = false;
    for (const auto& r : d.Routines) {
      // The mark is looked for in the raw row, so the flag is compared with what the run-time
      // printed and not with a rule recomputed here.
      const std::string& line = lines[static_cast<size_t>(r.Line - 1)];
      EXPECT_EQ(r.Bound, line.find('~') != std::string::npos) << line;
      // Both comparisons admit equality, because a correction slightly above the own time can
      // print as the same figure after rounding.
      if (r.Bound) {
        EXPECT_GE(r.Correction, r.Own) << line;
      } else {
        EXPECT_LE(r.Correction, r.Own) << line;
      }
      anyBound = anyBound || r.Bound;
    }
    // The last row's number counts from 1, so used as an index from 0 it picks the line after that
    // row. That line is the footnote if any row was marked, and blank otherwise.
    const std::string afterRows = lines[static_cast<size_t>(d.Routines.back().Line)];
    EXPECT_EQ(afterRows, anyBound ? "~ the probe correction is larger than the time shown: treat it as a bound" : "");
  }
}

// A file from before the correction column reads as before, with no correction; one with a
// column added after it still finds the correction by its title.
TEST(ResultsReaderLayout, TheCorrectionColumnIsReadByItsTitle) {
  // These texts are written by hand, so the test needs no compiled program and can show layouts
  // other than the one the run-time writes.
  const std::string head =
      "Quorvex profile results\n"
      "Program:    /tmp/P\n"
      "Written:    2025-03-14 09:26:53\n"
      "Sort order: Function Time Only (Minus Called Functions)\n"
      "Total time: 3.500 us in 12 calls of 2 routines\n";
  const std::string cost = "Probe cost: 4.2 ns inside a routine, 11.5 ns per call; 5308.6 probed calls per ms\n";
  const std::string old = head +
                          "\n"
                          "Routine     Hits          Own (us)  Own+callees (us)     Per call (us)  Share (%)\n"
                          "----------------------------------------------------------------------------------\n"
                          "Tiny          10             0.500             0.500             0.050      14.29\n"
                          "Big            2             3.000             3.500             1.500      85.71\n"
                          "\n";
  const std::string widened = head + cost +
                              "\n"
                              "Routine  Hits  Own (us)  Own+callees (us)  Per call (us)  Share (%)  Correction (us)  Later\n"
                              "-----\n"
                              "Tiny       10    ~0.500             0.500          0.050      14.29            0.720      7\n"
                              "Big         2     3.000             3.500          1.500      85.71            0.031      7\n"
                              "~ the probe correction is larger than the time shown: treat it as a bound\n"
                              "\n";
  const TResultsFile o = ReadResultsText(old);
  ASSERT_TRUE(o.Ok()) << o.Error;
  EXPECT_FALSE(o.Dumps[0].HasCorrection);
  // Without the column, the correction is 0 and the mark unset. HasCorrection is what separates
  // this from a measured correction of zero.
  for (const auto& r : o.Dumps[0].Routines) EXPECT_EQ(std::make_pair(r.Correction, r.Bound), std::make_pair(0.0, false));

  const TResultsFile w = ReadResultsText(widened);
  ASSERT_TRUE(w.Ok()) << w.Error;
  const TResultsDump& d = w.Dumps[0];
  EXPECT_TRUE(d.HasCorrection);
  EXPECT_EQ((std::vector<double>{d.InnerCostNs, d.CallCostNs, d.CallsPerMs}), (std::vector<double>{4.2, 11.5, 5308.6}));
  EXPECT_TRUE(d.Notes.empty());
  ASSERT_EQ(d.Routines.size(), 2u);
  // "~0.500" gives both the number 0.5 and the mark, and the correction 0.72 is indeed above it.
  // The trailing 7 of the added column must not be taken for the correction.
  EXPECT_EQ((std::vector<std::tuple<double, double, bool>>{{d.Routines[0].Own, d.Routines[0].Correction, d.Routines[0].Bound},
                                                           {d.Routines[1].Own, d.Routines[1].Correction, d.Routines[1].Bound}}),
            (std::vector<std::tuple<double, double, bool>>{{0.5, 0.72, true}, {3.0, 0.031, false}}));

  // A probe cost line that does not say its figures is named; a mark on another column is no number.
  const TResultsFile badCost = ReadResultsText(ReplaceAll(widened, "11.5 ns", "some ns"));
  EXPECT_EQ(badCost.ErrorLine, 6) << badCost.Error;
  EXPECT_NE(badCost.Error.find("probe cost"), std::string::npos) << badCost.Error;
  const TResultsFile markOnHits = ReadResultsText(ReplaceAll(widened, "Big         2", "Big        ~2"));
  EXPECT_EQ(markOnHits.ErrorLine, 11) << markOnHits.Error;
}

TEST(ResultsReaderFiles, AMissingFileOrADirectoryIsAnError) {
  const TempDir dir;
  // These errors concern the file as a whole, so their text carries no "line N: " prefix. A
  // directory exists but cannot be read as a file, so it gets its own message.
  EXPECT_EQ(ReadResultsFile(dir / "none.txt").Error, "there is no such file");
  EXPECT_EQ(ReadResultsFile(dir.Path()).Error, "it is not a regular file");
}

}  // namespace
}  // namespace qv::test
