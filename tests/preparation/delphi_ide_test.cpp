#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "preparation/preparation.h"
#include "support/preparation_access.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

/// An IDE that records its working directory and arguments beside itself, then a done mark.
void WriteRecordingIde(const std::string& path) {
  // The script finds its own directory through $0, since its working directory is one of the
  // things under test. Brackets around each argument show that "My Project.dpr" arrived as one and
  // not as two. The done mark is made last, so a reader that waits for it never sees half a
  // record.
  WriteFile(path,
            "#!/bin/sh\n"
            "out=\"$(dirname \"$0\")/started.txt\"\n"
            "pwd > \"$out\"\n"
            "for a in \"$@\"; do echo \"[$a]\" >> \"$out\"; done\n"
            "touch \"$out.done\"\n");
  chmod(path.c_str(), 0755);
}

// Looks up to 500 times, 20 ms apart, so it gives up after about 10 seconds with a text that
// matches no record, and the comparison fails instead of hanging. The directory must end in a
// separator, as the file names are simply appended.
std::string WaitForRecord(const std::string& binDir) {
  for (int i = 0; i < 500; ++i) {
    if (access((binDir + "started.txt.done").c_str(), F_OK) == 0) return ReadFile(binDir + "started.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "(not started)";
}

// Sends the lookups of settings and file associations to temporary directories, so that a
// Delphi.ini or a default program of the machine running the tests has no influence.
class DelphiIde : public ::testing::Test {
 protected:
  DelphiIde() : m_env(m_program / "Quorvex.Ini"), m_prep(m_host, m_choices, m_env, m_program.Path()) {
    SetVersion(true);
    test::StateOf(m_prep).m_strProjectDir = m_project.Path();
    m_choices.m_cboProjectName.text = m_project / "Project1.dpr";
    WriteFile(m_choices.m_cboProjectName.text, "program Project1;\r\nbegin\r\nend.\r\n");
  }
  void SetUp() override {
    // An empty optional keeps a variable that was not set apart from one set to an empty text.
    // PATH is saved here although only single tests change it.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CURRENT_DESKTOP", "PATH"}) {
      const char* value = std::getenv(name);
      m_savedEnv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_CONFIG_HOME", (m_windows / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_windows / "data").c_str(), 1);
    // With this variable set, xdg-mime would go by the desktop in use on the machine instead of
    // the files laid out by the test.
    unsetenv("XDG_CURRENT_DESKTOP");
  }
  // This also runs after a skipped test or a failed assertion, so a changed PATH does not reach
  // the next test.
  void TearDown() override {
    for (const auto& [name, value] : m_savedEnv) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  // These four values belong together and are changed only as a set. The key is the start of the
  // INI entry: Delphi20 leads to Delphi20BINDir.
  void SetVersion(bool is32Bit) {
    test::StateOf(m_prep).m_b32Bit = is32Bit;
    test::StateOf(m_prep).m_strDelphiExe = is32Bit ? "DELPHI32.EXE" : "DELPHI.EXE";
    test::StateOf(m_prep).m_strDelphiName = is32Bit ? "Delphi 2.0" : "Delphi 1.0";
    test::StateOf(m_prep).m_strDelphiKey = is32Bit ? "Delphi20" : "Delphi10";
  }
  std::string Remembered(const char* key = "Delphi20BINDir") const {
    return ReadPrivateProfileString("Compile", key, "<none>", m_program / "Quorvex.Ini");
  }

  TempDir m_program, m_project, m_delphi, m_windows;
  test::ScriptedWizardHost m_host;
  TWizardChoices m_choices;
  TEnvironment m_env;
  TPreparation m_prep;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
};

TEST_F(DelphiIde, RememberedDirectoryIsUsedWithoutAQuestion) {
  WriteFile(m_delphi / "BIN/DELPHI32.EXE", "");
  // The directory may be stored with or without its final separator; in both cases it is held, and
  // written back, with one.
  for (const std::string& stored : {m_delphi / "BIN/", m_delphi / "BIN"}) {
    m_env.WriteString("Compile", "Delphi20BINDir", stored);
    EXPECT_TRUE(m_prep.FindDelphiBinDir()) << stored;
    EXPECT_EQ(test::StateOf(m_prep).m_strDelphiBinDir, m_delphi / "BIN/");
    EXPECT_EQ(Remembered(), m_delphi / "BIN/");
  }
  EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(DelphiIde, SixteenBitDirectoryFromTheExpertOfDelphiIni) {
  SetVersion(false);
  WriteFile(m_delphi / "DELPHI/BIN/DELPHI.EXE", "");
  // Only the directory part of the expert's path is used: .../BIN/EXPTDEMO.DLL gives .../BIN/. The
  // DLL does not exist here, but DELPHI.EXE does stand in that directory.
  WriteFile(m_windows / "config/Delphi.ini", "[Experts]\r\nExptDemo=" + m_delphi / "DELPHI/BIN/EXPTDEMO.DLL\r\n");
  EXPECT_TRUE(m_prep.FindDelphiBinDir());
  EXPECT_EQ(test::StateOf(m_prep).m_strDelphiBinDir, m_delphi / "DELPHI/BIN/");
  EXPECT_EQ(Remembered("Delphi10BINDir"), m_delphi / "DELPHI/BIN/");
}

TEST_F(DelphiIde, ThirtyTwoBitDirectoryFromTheProgramThatOpensTheProject) {
  if (FindProgramOnPath("xdg-mime").empty()) GTEST_SKIP() << "xdg-mime is not installed";
  const std::string bin = m_delphi / "Delphi 2.0/BIN/";
  WriteRecordingIde(bin + "DELPHI32.EXE");
  // The project source is plain text, so the default program for text/plain is the one that opens
  // it.
  WriteFile(m_windows / "config/mimeapps.list", "[Default Applications]\ntext/plain=delphi32.desktop\n");
  WriteFile(m_windows / "data/applications/delphi32.desktop",
            "[Desktop Entry]\nType=Application\nName=Delphi 2.0\nExec=DELPHI32.EXE %f\n");
  // The desktop entry names DELPHI32.EXE without a directory, so the search path has to lead to
  // it. The former path stays behind it, because xdg-mime and the tools it calls are found there.
  setenv("PATH", (bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")).c_str(), 1);

  EXPECT_TRUE(m_prep.FindDelphiBinDir());
  EXPECT_EQ(test::StateOf(m_prep).m_strDelphiBinDir, bin);
  EXPECT_EQ(Remembered(), bin);
  EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(DelphiIde, NotFoundAsksAndTheDialogMayPointToIt) {
  SetVersion(false);  // nothing remembered, no Delphi.ini
  WriteFile(m_delphi / "Other/DELPHI.EXE", "");
  const std::string question =
      "Quorvex is unable to find your Delphi 1.0 BIN directory.  This directory contains the program DELPHI.EXE "
      "that is required to compile your project.\r\n\r\nDo you wish to search for it manually?";
  // The successful case must stay last: its directory is remembered, and a round after it would
  // find the IDE without asking.
  struct Case {
    const char* what;
    int answer;
    std::optional<std::string> chosen;
    bool found;
  } cases[] = {
      {"No", kIdNo, std::nullopt, false},
      {"Yes, dialog cancelled", kIdYes, std::nullopt, false},
      {"Yes, a directory without the IDE", kIdYes, m_delphi / "DELPHI.EXE", false},
      {"Yes, the right directory", kIdYes, m_delphi / "Other/DELPHI.EXE", true},
  };
  for (const auto& c : cases) {
    m_host.m_messages.clear();
    m_host.m_answers = {c.answer};
    m_host.m_dialogAnswers = {c.chosen};
    EXPECT_EQ(m_prep.FindDelphiBinDir(), c.found) << c.what;
    ASSERT_EQ(m_host.m_messages.size(), 1u) << c.what;
    EXPECT_EQ(m_host.m_messages[0].text, question);
    EXPECT_EQ(m_host.m_messages[0].flags, kMbYesNoWarning);
    // Refusing, cancelling or choosing a directory without the IDE must leave nothing remembered.
    EXPECT_EQ(Remembered("Delphi10BINDir"), c.found ? m_delphi / "Other/" : "<none>") << c.what;
  }
  // With nothing found the dialog opens at the root; at a remembered directory that lost
  // its IDE it opens there, without the final separator.
  m_env.WriteString("Compile", "Delphi10BINDir", m_delphi / "Stale/");
  m_host.m_answers = {kIdYes};
  EXPECT_FALSE(m_prep.FindDelphiBinDir());
  // The round answered No opened no dialog, so the loop accounts for the three entries "/" and the
  // stale directory for the fourth.
  EXPECT_EQ(m_host.m_dialogInitialDirs, (std::vector<std::string>{"/", "/", "/", m_delphi / "Stale"}));
}

TEST_F(DelphiIde, TheStandInInstalledWithTheProgramIsTakenBeforeTheQuestion) {
  m_prep.SetLibraryDir(m_delphi / "lib/quorvex");
  WriteFile(m_delphi / "lib/quorvex/ide/DELPHI32.EXE", "");
  for (const std::string& remembered : {std::string(), m_delphi / "Stale/"}) {
    m_env.WriteString("Compile", "Delphi20BINDir", remembered);
    EXPECT_TRUE(m_prep.FindDelphiBinDir()) << remembered;
    EXPECT_EQ(test::StateOf(m_prep).m_strDelphiBinDir, m_delphi / "lib/quorvex/ide/");
    EXPECT_EQ(Remembered(), m_delphi / "lib/quorvex/ide/");
    EXPECT_EQ(m_prep.WorkLog().Lines().back(),
              "Using the IDE stand-in installed with Quorvex: " + m_delphi / "lib/quorvex/ide/DELPHI32.EXE");
  }
  EXPECT_TRUE(m_host.m_messages.empty());
  // The stand-in of the other version does not stand in for this one.
  SetVersion(false);
  // The ide directory holds only DELPHI32.EXE, while this version needs DELPHI.EXE, so the search
  // ends at the question, the single message counted below.
  EXPECT_FALSE(m_prep.FindDelphiBinDir());
  EXPECT_EQ(m_host.m_messages.size(), 1u);
}

TEST_F(DelphiIde, ADirectoryTheUserChoseWinsOverEveryOtherAndIsRemembered) {
  // A remembered directory and the stand-in both hold the IDE; the chosen one comes first.
  WriteFile(m_delphi / "Remembered/DELPHI32.EXE", "");
  m_env.WriteString("Compile", "Delphi20BINDir", m_delphi / "Remembered/");
  m_prep.SetLibraryDir(m_delphi / "lib/quorvex");
  WriteFile(m_delphi / "lib/quorvex/ide/DELPHI32.EXE", "");
  WriteFile(m_delphi / "Chosen/DELPHI32.EXE", "");
  // Given without a final separator, but held and remembered with one.
  m_prep.ChooseDelphiBinDir(m_delphi / "Chosen");
  EXPECT_TRUE(m_prep.FindDelphiBinDir());
  EXPECT_EQ(test::StateOf(m_prep).m_strDelphiBinDir, m_delphi / "Chosen/");
  EXPECT_EQ(Remembered(), m_delphi / "Chosen/");
  EXPECT_TRUE(m_host.m_messages.empty());

  // A chosen directory without the IDE is not replaced by another one behind the user's back.
  m_prep.ChooseDelphiBinDir(m_delphi / "Empty/");
  EXPECT_FALSE(m_prep.FindDelphiBinDir());
  EXPECT_TRUE(m_host.m_messages.empty()) << "asked although the user named the directory";
  // The failed search leaves the entry from the successful one before it in place.
  EXPECT_EQ(Remembered(), m_delphi / "Chosen/");
  EXPECT_EQ(m_prep.WorkLog().Lines().back(),
            "The BIN directory given, " + m_delphi / "Empty/" + ", does not hold DELPHI32.EXE.");
}

TEST_F(DelphiIde, StartsTheIdeOnTheWorkspaceCopy) {
  struct Case {
    bool is32Bit;
    std::string projectName;
    std::string arguments;
  } cases[] = {
      {true, "My Project.dpr", "[My Project.dpr]\n"},
      {false, "PROJECT1.DPR", "[PROJECT1.DPR]\n"},
  };
  for (const auto& c : cases) {
    // A new IDE directory for each round keeps the done mark of the first from ending the wait of
    // the second.
    TempDir delphi;
    SetVersion(c.is32Bit);
    WriteRecordingIde(delphi / "BIN/" + test::StateOf(m_prep).m_strDelphiExe);
    test::StateOf(m_prep).m_strDelphiBinDir = delphi / "BIN/";
    test::StateOf(m_prep).m_strWorkspaceDir = m_program / "QVTemp/";
    WriteFile(m_program / "QVTemp/" + c.projectName, "");
    m_choices.m_cboProjectName.text = m_project / c.projectName;

    m_prep.StartDelphi();
    // The IDE gets the bare file name and starts in the workspace, so it opens the copy there and
    // not the user's project. pwd prints that directory without the final separator it was set
    // with.
    EXPECT_EQ(WaitForRecord(delphi / "BIN/"), m_program / "QVTemp\n" + c.arguments);
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_FALSE(m_prep.WizardClosed());
  }
  const StringList& log = m_prep.WorkLog().Lines();
  // Both rounds write to the same log, so only the first two lines are compared.
  EXPECT_EQ(StringList(log.begin(), log.begin() + 2), (StringList{"", "Starting Delphi Environment..."}));
}

TEST_F(DelphiIde, ALazarusProjectStartsTheLazarusIdeOnItsPreparedLpiWhenInstalled) {
  // The tools must be looked up before PATH is replaced. The script's shell has an absolute path
  // and pwd and echo are built into it, so dirname and touch are all it needs from the search
  // path.
  TempDir delphi, tools, utilities;
  // The recorders' own tools, on a path that holds no Lazarus IDE of this machine.
  for (const char* tool : {"dirname", "touch"}) fs::create_symlink(FindProgramOnPath(tool), utilities / tool);
  WriteRecordingIde(delphi / "BIN/DELPHI32.EXE");
  test::StateOf(m_prep).m_strDelphiBinDir = delphi / "BIN/";
  test::StateOf(m_prep).m_strWorkspaceDir = m_program / "QVTemp/";
  WriteFile(m_program / "QVTemp/Tally Main.lpi", "");
  test::StateOf(m_prep).m_lazarus.lpiPath = m_project / "Tally.lpi";
  // The prepared file takes its name from the main source: Tally Main.lpr gives Tally Main.lpi,
  // although the project itself is Tally.lpi.
  test::StateOf(m_prep).m_lazarus.mainSource = m_project / "Tally Main.lpr";
  m_choices.m_cboProjectName.text = m_project / "Tally.lpi";
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "Lazarus IDE installed" : "not installed");
    const std::string recordDir = installed ? tools.Path() : delphi / "BIN/";
    if (installed) WriteRecordingIde(tools / kLazarusIdeProgram);
    // In the second round the script still exists in tools, but the path no longer leads there,
    // which is what counts as not installed. The Delphi IDE is then started on the same .lpi.
    setenv("PATH", ((installed ? tools.Path() + ":" : std::string()) + utilities.Path()).c_str(), 1);
    m_prep.StartDelphi();
    EXPECT_EQ(WaitForRecord(recordDir), m_program / "QVTemp\n[Tally Main.lpi]\n");
    const StringList& log = m_prep.WorkLog().Lines();
    EXPECT_EQ(log.back(), installed ? "Starting the Lazarus IDE " + tools / kLazarusIdeProgram + " on Tally Main.lpi"
                                    : "The Lazarus IDE (lazarus-ide) is not installed; starting " + delphi /
                                          "BIN/DELPHI32.EXE");
    fs::remove(recordDir + "started.txt.done");
  }
  EXPECT_TRUE(m_host.m_messages.empty());
}

// The checks follow the call at once, so StartDelphi must notice a program that cannot be started
// before it returns.
TEST_F(DelphiIde, FailedStartIsLoggedShownAndClosesTheWizard) {
  test::StateOf(m_prep).m_strDelphiBinDir = m_delphi / "BIN/";  // holds no IDE
  test::StateOf(m_prep).m_strWorkspaceDir = m_program.Path();
  m_prep.StartDelphi();
  // The log first gives the reason by itself, then repeats the message shown to the user under its
  // own heading, with the line break inside that text kept as it is.
  EXPECT_EQ(m_prep.WorkLog().Lines(),
            (StringList{"", "Starting Delphi Environment...", "Unable to start the Delphi 2.0 IDE.", "",
                        "*** User Message ***",
                        "Unable to start the Delphi 2.0 environment.\n\rPlease check your Delphi installation and "
                        "try again"}));
  ASSERT_EQ(m_host.m_messages.size(), 1u);
  EXPECT_EQ(m_host.m_messages[0].flags, kMbIconWarning);
  EXPECT_TRUE(m_prep.WizardClosed());
}

}  // namespace
}  // namespace qv
