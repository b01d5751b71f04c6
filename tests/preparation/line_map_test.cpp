/*
 * Checks that lines of a prepared Pascal copy can be traced back to the source file and line they
 * came from, across conditional branches, includes and inserted profiler calls. One test runs a
 * whole preparation on a fixture and walks the map beside the copy; the others pass short line
 * lists straight to BuildLineMap. LineOrigins, which answers for chosen lines, has to agree with
 * the full map.
 */
#include "preparation/line_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::WriteFile;

/// The fixture's lines say where they stand: Mark(N) is on line N of Shapes.pas, or of
/// parts.inc for N <= 3 (the first lines of Shapes.pas are a comment).
TEST(LineMap, EveryPreparedLineNamesTheOriginalFileAndLine) {
  TempDir program, user;
  test::CopyTree(std::string(QUORVEX_TEST_DATA_DIR) + "/line_map", user.Path());
  WriteFile(program / "QVCPU32.dcu", "compiled run-time unit\r\n");
  WriteFile(program / "delphi/BIN/DELPHI32.EXE", "");
  test::ScriptedWizardHost host;
  TWizardChoices choices;
  TEnvironment env(program / "Quorvex.Ini");
  env.WriteString("Compile", "Delphi20BINDir", program / "delphi/BIN/");
  TPreparation prep(host, choices, env, program.Path());
  choices.m_cboProjectName.text = user / "proj/Mapped.dpr";
  choices.m_cboOutputFile.text = user / "results.txt";
  prep.PrepareProject();
  ASSERT_TRUE(host.m_messages.empty()) << host.m_messages[0].text;

  const std::string original = user / "proj/Shapes.pas";
  const std::string include = user / "proj/parts.inc";
  const StringList prepared = LoadStringList(program / "QVTemp/Shapes.pas");
  const TLineMap map = prep.PreparedLineMap(original, program / "QVTemp/Shapes.pas");
  // The loop below indexes both lists with one i, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(map.Lines.size(), prepared.size());

  const std::map<std::string, int> kHeadings{
      {"procedure Kept;", 20}, {"procedure Mark(N: Integer);", 10}, {"else", 30}, {"var I: Integer;", 24},
      // The same text in the branch left out and in the one kept: the kept one's line.
      {"Writeln('twin');", 40}, {"procedure Twins;", 35}};
  int marks = 0;
  for (size_t i = 0; i < prepared.size(); ++i) {
    const std::string& line = prepared[i];
    const TLineOrigin& origin = map.Lines[i];
    const std::string where = "prepared line " + std::to_string(i + 1) + ": " + line;
    // Pos counts from 1 and gives 0 for no match. In "  Mark(12);" p is 3, so p + 5 = 8 is the
    // first digit and stoi stops at the bracket. The declaration has N there, on which stoi would
    // throw, hence the test for "procedure".
    if (const int p = Pos("Mark(", line); p > 0 && Pos("procedure", line) == 0) {
      const int n = std::stoi(CopyFrom(line, p + 5));
      EXPECT_EQ(origin.Line, n) << where;
      EXPECT_EQ(origin.File, n <= 3 ? include : original) << where;
      EXPECT_FALSE(origin.Generated) << where;
      ++marks;
    }
    EXPECT_TRUE(Pos("Profiler", line) == 0 || origin.Generated) << where;
    if (const auto it = kHeadings.find(Trim(line)); it != kHeadings.end()) {
      EXPECT_EQ(origin.Line, it->second) << where;
    }
  }
  EXPECT_EQ(marks, 7) << JoinLines(prepared);  // the left-out Mark(18) is not in the copy
  EXPECT_EQ(map.At(0).Line, 0);
  EXPECT_EQ(map.At(static_cast<int>(prepared.size()) + 1).Line, 0);
}

TEST(LineMap, AFileThatCannotBeReadMapsNothing) {
  TempDir dir;
  // With no source text there is no include to resolve, so a null resolver does. The result still
  // has one entry per prepared line.
  const TLineMap map = BuildLineMap(dir / "missing.pas", {"begin", "end."}, nullptr);
  ASSERT_EQ(map.Lines.size(), 2u);
  EXPECT_TRUE(map.Lines[0].File.empty());
  EXPECT_EQ(map.Lines[1].Line, 0);
}

TEST(LineMap, AFewLinesAskedHaveTheOriginsOfTheWholeMap) {
  TempDir dir;
  WriteFile(dir / "parts.inc", "procedure Included;\r\nbegin\r\nend;\r\n");
  WriteFile(dir / "Unit1.pas",
            "unit Unit1;\r\ninterface\r\nimplementation\r\n{$IFDEF GONE}\r\nprocedure Gone;\r\n{$ENDIF}\r\n"
            "{$I parts.inc}\r\n{ a comment }\r\nprocedure Kept;\r\nbegin\r\n  Writeln('kept');\r\nend;\r\nend.\r\n");
  const StringList prepared{"unit Unit1;", "interface", "implementation", "procedure Included;", "begin",
                            "try; Profiler.EnterProc(\r0);", "end;", "", "procedure Kept;", "begin",
                            "  Writeln('kept');", "end;", "end."};
  const TIncludeResolver resolve = [&](const std::string& name, const std::string&) {
    return dir / name;
  };
  const TLineMap map = BuildLineMap(dir / "Unit1.pas", prepared, resolve, ";win32;");
  // Out of order, twice, and outside the file.
  const std::vector<int> asked{9, 4, 0, 9, 14, 6, 1, 13};
  // Answers come back in the order asked, one per number, so a repeated 9 is answered twice.
  const std::vector<TLineOrigin> origins = LineOrigins(dir / "Unit1.pas", prepared, asked, resolve, ";win32;");
  ASSERT_EQ(origins.size(), asked.size());
  for (size_t i = 0; i < asked.size(); ++i) {
    const TLineOrigin expected = map.At(asked[i]);
    EXPECT_EQ(origins[i].File, expected.File) << "line " << asked[i];
    EXPECT_EQ(origins[i].Line, expected.Line) << "line " << asked[i];
    EXPECT_EQ(origins[i].Generated, expected.Generated) << "line " << asked[i];
  }
  // Fixed answers, so that the comparison above can't pass with both sides wrong alike.
  EXPECT_EQ(origins[1].File, dir / "parts.inc");
  EXPECT_EQ(origins[0].Line, 9);
  EXPECT_TRUE(origins[5].Generated);
  EXPECT_TRUE(origins[2].File.empty());
}

}  // namespace
}  // namespace qv
