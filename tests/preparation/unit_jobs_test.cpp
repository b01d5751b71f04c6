// Units prepared side by side write what one thread writes, and stop at Cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "generate_project.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

/// Every file below dir, by relative path, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = test::ReadFile(e.path().string());
  return files;
}

/// What one preparation wrote and said.
struct TRun {
  std::map<std::string, std::string> workspace;
  StringList log;
  std::vector<int> progress;
  size_t messages = 0;
  bool closed = false;
};

/// A generated project and a program directory as an installation leaves it; every run uses
/// the same directories, so that the paths written into the copies are the same.
class UnitJobs : public ::testing::Test {
 protected:
  void Generate(const bench::TProjectShape& shape) {
    fs::remove_all(m_root / "user");
    fs::create_directories(m_root / "user");
    m_project = bench::GenerateProject(m_root / "user/", shape).projectFile;
    test::WriteFile(m_root / "program/QVCPU32.dcu", "compiled run-time unit\r\n");
    test::WriteFile(m_root / "program/delphi/BIN/DELPHI32.EXE", "");
  }

  TRun Prepare(int jobs, const std::function<void()>& onProcessMessages = {}) {
    const std::string program = m_root / "program/";
    TEnvironment environment(program + "Quorvex.Ini");
    environment.WriteString("Compile", "Delphi20BINDir", program + "delphi/BIN/");
    test::ScriptedWizardHost host;
    TWizardChoices choices;
    choices.m_cboProjectName.text = m_project;
    choices.m_cboProjectType = 1;
    choices.m_cboOutputFile.text = m_root / "out/results.txt";
    choices.m_cbShowBreakdown = true;
    TPreparation preparation(host, choices, environment, program);
    preparation.SetJobs(jobs);
    preparation.MarkPreparationStarted();
    host.m_onProcessMessages = onProcessMessages ? [&] { onProcessMessages(); } : std::function<void()>();
    m_preparation = &preparation;
    preparation.PrepareProject();
    m_preparation = nullptr;
    return {FilesBelow(program + "QVTemp"), preparation.WorkLog().Lines(), host.m_progress, host.m_messages.size(),
            preparation.WizardClosed()};
  }

  test::TempDir m_root;
  std::string m_project;
  TPreparation* m_preparation = nullptr;  ///< the one running, for a Cancel
};

TEST_F(UnitJobs, SideBySideTheFilesAndTheLogAreThoseOfOneThread) {
  for (const bench::TProjectShape shape : {bench::TProjectShape{16, 200, 1996}, bench::TProjectShape{3, 3000, 7}}) {
    SCOPED_TRACE(std::to_string(shape.unitCount) + "x" + std::to_string(shape.unitLines));
    Generate(shape);
    const TRun serial = Prepare(1);
    ASSERT_EQ(serial.messages, 0u);
    ASSERT_FALSE(serial.closed);
    ASSERT_TRUE(serial.workspace.count("QVFNLST.pas"));
    for (int jobs : {2, 5, 16}) {
      const TRun parallel = Prepare(jobs);
      EXPECT_EQ(parallel.workspace, serial.workspace) << jobs << " jobs";
      EXPECT_EQ(parallel.log, serial.log) << jobs << " jobs";
      EXPECT_EQ(parallel.progress, serial.progress) << jobs << " jobs";
      EXPECT_EQ(parallel.messages, 0u);
    }
  }
}

TEST_F(UnitJobs, UnitsReachedThroughOtherUnitsArePreparedOnceInOneOrder) {
  // Main names A only; A reaches B and the search path's C, B reaches the .pp unit D and A again.
  const std::string user = m_root / "user/";
  fs::remove_all(user);
  const auto unit = [](const std::string& name, const std::string& interfaceUses, const std::string& implUses) {
    return "unit " + name + ";\r\ninterface\r\n" + interfaceUses + "procedure " + name +
           "Proc;\r\nimplementation\r\n" + implUses + "procedure " + name + "Proc;\r\nbegin\r\nend;\r\nend.\r\n";
  };
  test::WriteFile(user + "Main.dpr", "program Main;\r\nuses A in 'A.pas';\r\nbegin\r\n  AProc;\r\nend.\r\n");
  test::WriteFile(user + "Main.dof", "[Directories]\r\nSearchPath=lib\r\n");
  test::WriteFile(user + "A.pas", unit("A", "uses B, SysUtils;\r\n", "uses\r\n  {$IFDEF NEVER} E, {$ENDIF}\r\n  C;\r\n"));
  test::WriteFile(user + "B.pas", unit("B", "", "uses d, A;\r\n"));
  test::WriteFile(user + "lib/C.pas", unit("C", "", ""));
  test::WriteFile(user + "D.pp", unit("D", "uses lib;\r\n", ""));  // a directory's name is no unit source
  test::WriteFile(user + "E.pas", unit("E", "", ""));
  test::WriteFile(m_root / "program/QVCPU32.dcu", "compiled run-time unit\r\n");
  test::WriteFile(m_root / "program/delphi/BIN/DELPHI32.EXE", "");
  m_project = user + "Main.dpr";

  const TRun serial = Prepare(1);
  ASSERT_EQ(serial.messages, 0u);
  StringList prepared;
  for (const std::string& line : serial.log)
    if (EndsWith(line, " lines...")) prepared.push_back(ExtractFileName(Copy(line, 1, Pos(",", line) - 1)));
  EXPECT_EQ(prepared, (StringList{"A.pas", "B.pas", "C.pas", "D.pp"}));  // as spelt on disk, not "d"
  for (const char* name : {"A.pas", "B.pas", "C.pas", "D.pp"})
    EXPECT_NE(serial.workspace.at(name).find("EnterProc"), std::string::npos) << name;
  EXPECT_EQ(serial.workspace.at("E.pas").find("EnterProc"), std::string::npos);  // copied, not reached
  EXPECT_NE(serial.workspace.at("QVFNLST.pas").find("'DProc'"), std::string::npos);
  for (int jobs : {2, 8}) {
    const TRun parallel = Prepare(jobs);
    EXPECT_EQ(parallel.workspace, serial.workspace) << jobs << " jobs";
    EXPECT_EQ(parallel.log, serial.log) << jobs << " jobs";
  }
}

TEST_F(UnitJobs, CancelStopsARunSideBySide) {
  Generate({8, 4000, 1996});
  bool unitsBegun = false;
  const TRun run = Prepare(4, [&] {
    // The first chance to cancel once the units are being prepared.
    const StringList& log = m_preparation->WorkLog().Lines();
    unitsBegun = unitsBegun || std::find(log.begin(), log.end(), "Examining source files...") != log.end();
    if (unitsBegun) m_preparation->Cancel();
  });
  EXPECT_TRUE(unitsBegun);
  EXPECT_EQ(run.messages, 0u);
  // Nothing after the Cancel: no unit, no registration unit, no routine map.
  EXPECT_EQ(run.workspace.count("QVFNLST.pas"), 0u);
  for (const auto& [name, bytes] : run.workspace)
    EXPECT_FALSE(StartsWith(name, "Unit") && EndsWith(name, ".pas") && bytes.find("EnterProc") != std::string::npos)
        << name;
}

TEST_F(UnitJobs, AStopAfterSomeUnitsLeavesNoListOfTheirRoutines) {
  // The routines of the units taken wait in a list in the workspace until the registration
  // unit is written; a preparation that stops on the way removes it.
  const std::string listFile = "QVFNLST.tmp";
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "a unit fails");
    Generate({8, 300, 1996});
    if (!cancel)
      test::WriteFile(ExtractFilePath(m_project) + "Unit005.pas",
                      "unit Unit005;\r\ninterface\r\n{$I Missing.inc}\r\nimplementation\r\nend.\r\n");
    for (int jobs : {1, 4}) {
      const TRun run = Prepare(jobs, [&] {
        if (cancel && m_preparation->UnitCount() >= 2) m_preparation->Cancel();
      });
      EXPECT_EQ(run.messages, cancel ? 0u : 1u) << jobs << " jobs";
      EXPECT_TRUE(run.workspace.count("Unit003.pas")) << jobs << " jobs";
      EXPECT_EQ(run.workspace.count("QVFNLST.pas"), 0u) << jobs << " jobs";
      EXPECT_EQ(run.workspace.count(listFile), 0u) << jobs << " jobs";
    }
  }
}

}  // namespace
}  // namespace qv
