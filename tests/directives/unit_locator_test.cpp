/*
 * Checks how a unit or file name is turned into a path on disk, over a small tree of real files in
 * a temporary directory. The fixture builds the tree and points the locator at its project
 * directory; the cases then vary the name, the reference, the search path or the aliases. An empty
 * result means that nothing was found.
 */
#include "directives/unit_locator.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/temp_dir.h"
#include "support/test_reporter.h"

namespace qv {
namespace {

using test::TempDir;
using test::WriteFile;

class UnitLocation : public ::testing::Test {
 protected:
  UnitLocation() {
    // Each file contains its own relative path. Unit6 exists in both A and B so that the order of
    // the search path shows, and My.Unit has a dot in its name but no Pascal extension.
    for (const char* f : {"Proj/Unit1.pas", "Proj/My.Unit", "Proj/UNIT5.PAS", "Proj/Sub/Unit3.pas", "Lib/Unit2.pas",
                          "Lib/Unit2", "Lib/inc.inc", "A/Unit6.pas", "B/Unit4.pas", "B/Unit6.pas"})
      WriteFile(m_root / f, f);
    m_locator.projectDir = m_proj;
  }
  /// The root directory without its final separator: what one leading ".." climbs to.
  std::string Parent() const { return ExcludeTrailingSeparator(m_root.Path()); }

  TempDir m_root;
  // Initialized from m_root, so it has to be declared after it: members are built in declaration
  // order.
  const std::string m_proj = m_root / "Proj/";
  TUnitLocator m_locator;
};

// The reference may be a file or a directory; its directory is tried first, then the project, then
// the search path. Along the search path only the last part of the name counts: Sub\Unit4.pas with
// ..\B gives B/Unit4.pas. Blanks around entries and directories that do not exist do no harm.
TEST_F(UnitLocation, LocateBesideTheReferenceInTheProjectOrAlongTheSearchPath) {
  struct Case {
    std::string name, reference, ext, searchPath, expected;
  } cases[] = {
      {"Unit1", m_proj, ".pas", "", m_proj + "Unit1.pas"},
      {"unit5", m_proj, ".pas", "", m_proj + "unit5.pas"},  // found ignoring case, kept as written
      {"My.Unit", m_proj, ".pas", "", m_proj + "My.Unit"},
      {"..\\Lib\\Unit2.pas", m_proj, ".pas", "", Parent() + "\\Lib\\Unit2.pas"},
      {"../Lib/Unit2", m_proj, ".pas", "", Parent() + "/Lib/Unit2"},  // holds a '.': no extension added
      {"Sub\\Unit3.pas", m_root / "Lib/Unit2.pas", ".pas", "", m_proj + "Sub\\Unit3.pas"},
      {"inc.inc", m_root / "Lib/Unit2.pas", "", "", m_root / "Lib/inc.inc"},
      {m_root / "B/Unit4.pas", m_proj, ".pas", "", m_root / "B/Unit4.pas"},
      {"Unit4", m_proj, ".pas", "", ""},
      {"Unit4", m_proj, ".pas", "..\\A;" + m_root / "B", m_root / "B/Unit4.pas"},
      {"Unit4", m_proj, ".pas", " D:\\B ; ..\\B ;", m_root / "B/Unit4.pas"},
      {"Unit6", m_proj, ".pas", "..\\A;..\\B", m_root / "A/Unit6.pas"},
      {"Unit6", m_proj, ".pas", "..\\B;..\\A", m_root / "B/Unit6.pas"},
      {"Sub\\Unit4.pas", m_proj, ".pas", "..\\B", m_root / "B/Unit4.pas"},
      {"Unit7", m_proj, ".pas", "..\\A;..\\B", ""},
  };
  for (const auto& c : cases) {
    m_locator.searchPath = c.searchPath;
    EXPECT_EQ(m_locator.LocateSourceFile(c.name, c.reference, c.ext), c.expected) << c.name << " / " << c.searchPath;
  }
}

// Within a directory .pp comes before .pas and .pas before .p, but an earlier directory wins over
// a better extension. The project directory is no fallback here, so Unit1 is not found from Fp/.
TEST_F(UnitLocation, UnitSourcesInEveryExtensionInTheCompilersOrder) {
  for (const char* f : {"Fp/Both.pp", "Fp/Both.pas", "Fp/Pas.pas", "Fp/Pas.p", "Fp/Old.p", "Fp/UPPER.PP", "Fp/Mixed.Pp",
                        "P1/Deep.pas", "P2/Deep.pp", "P2/Deep.pas"})
    WriteFile(m_root / f, f);
  const std::string fp = m_root / "Fp/";
  struct Case {
    std::string name, searchPath, expected;
  } cases[] = {
      {"Both", "", fp + "Both.pp"},
      {"Pas", "", fp + "Pas.pas"},
      {"Old", "", fp + "Old.p"},
      {"upper", "", fp + "UPPER.PP"},  // found ignoring case, as the file system spells it
      {"mixed", "", fp + "Mixed.Pp"},
      {"Deep", "../P1;../P2", m_root / "P1/Deep.pas"},  // a directory's .pas before a later one's .pp
      {"Deep", "../P2;../P1", m_root / "P2/Deep.pp"},
      {"Unit1", "", ""},  // not beside the reference and not on the search path
  };
  for (const auto& c : cases) {
    m_locator.searchPath = c.searchPath;
    EXPECT_EQ(m_locator.LocateUnitSource(c.name, fp), c.expected) << c.name << " / " << c.searchPath;
  }
}

// A lone semicolon holds an empty entry, which stands for the project directory, while an empty
// search path has no entries and finds nothing.
TEST_F(UnitLocation, FindOnSearchPathTakesRelativeEntriesFromTheProjectDirectory) {
  struct Case {
    std::string fileName, searchPath, expected;
  } cases[] = {
      {"Unit2.pas", "..\\Lib", m_root / "Lib/Unit2.pas"},
      {"C:\\Elsewhere\\Unit2.pas", "..\\Lib\\", m_root / "Lib/Unit2.pas"},
      {"Unit1.pas", ";", m_proj + "Unit1.pas"},
      {"Unit1.pas", "", ""},
      {"Unit2.pas", "\\Lib", ""},  // rooted: not taken from the project directory
      {"Unit2.pas", Parent() + "\\Lib", m_root / "Lib/Unit2.pas"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m_locator.FindOnSearchPath(c.fileName, c.searchPath), c.expected) << c.fileName << " / " << c.searchPath;
}

// A directory is found by its plain name, but not with a trailing separator.
TEST_F(UnitLocation, FileFoundMatchesFilesDirectoriesAndWildcards) {
  struct Case {
    std::string name;
    bool found;
  } cases[] = {
      {m_proj + "Unit1.pas", true}, {m_proj + "UNIT1.PAS", true}, {m_proj + "*.pas", true},
      {m_proj + "Unit?.PAS", true}, {m_proj + "*.dcu", false},    {m_root / "Lib", true},
      {m_proj + "Sub\\", false},    {m_proj + "Nope.pas", false}, {"D:\\Proj\\Unit1.pas", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileFound(c.name), c.found) << c.name;
}

TEST_F(UnitLocation, AliasesResolveIgnoringCaseAndLogTheirLine) {
  // Paired by index with the targets below. The lookup ignores case and surrounding blanks, yet
  // needs the whole name: Win matches neither entry.
  m_locator.aliasNames = {"WinTypes", "WinProcs"};
  m_locator.aliasTargets = {"Windows", "WINDOWS"};
  struct Case {
    std::string unit, expected, logLine;
  } cases[] = {
      {"WINTYPES", "Windows", "   wintypes is an alias of Windows"},
      {" winprocs ", "WINDOWS", "   winprocs is an alias of WINDOWS"},
      {"SysUtils", "SysUtils", ""},
      {"Win", "Win", ""},
  };
  for (const auto& c : cases) {
    // New for each case, so the log holds at most that case's own line.
    test::TestReporter reporter;
    EXPECT_EQ(m_locator.ResolveUnitAlias(c.unit, reporter), c.expected) << c.unit;
    EXPECT_EQ(reporter.m_slLog, c.logLine.empty() ? StringList{} : StringList{c.logLine}) << c.unit;
  }
}

TEST_F(UnitLocation, ShortFileNameIsThePathItselfAndTouchesNothing) {
  // Taken before the calls and compared afterwards, since one of the paths does not exist and must
  // not be created.
  const std::string before = test::TreeSnapshot(m_root.Path());
  for (const std::string& path : {m_proj + "Unit1.pas", m_root / "Long Directory Name/Not Yet.pas", m_proj})
    EXPECT_EQ(ShortPathName(path), path);
  EXPECT_EQ(test::TreeSnapshot(m_root.Path()), before);
}

}  // namespace
}  // namespace qv
