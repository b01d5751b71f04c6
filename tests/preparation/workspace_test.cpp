/*
 * Runs the preparation's directory handling against real temporary trees: creating and emptying
 * the workspace QVTemp, removing trees, guarding deletions and turning source names into paths.
 * The fixture pairs a program directory, which the preparation may change, with an outside one
 * whose files have to survive; several tests compare the outside before and after. Failures are
 * observed through the scripted host, which records messages and wizard closings, and through the
 * work log. A refused deletion ends the process, so those cases run in a child process and are
 * judged by its exit code and by the log it leaves on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "support/preparation_access.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::TreeSnapshot;
using test::WriteFile;
namespace fs = std::filesystem;

class Workspace : public ::testing::Test {
 protected:
  // The two outside files serve as link targets and as forbidden deletions. The text "keep" is
  // read back later to show that nothing reached through a link.
  Workspace() : m_env(m_program / "Quorvex.Ini"), m_prep(m_host, m_choices, m_env, m_program.Path()) {
    WriteFile(m_outside / "target/keep.pas", "keep");
    WriteFile(m_outside / "Unit1.pas", "user");
  }
  // Has no trailing separator, so tests append "/" themselves; CreateWorkspace returns the same
  // path with one.
  std::string Workspace_() const { return m_program / "QVTemp"; }

  // Members are initialised in the order declared here, not in that of the constructor's list.
  // m_prep is built from the four others besides m_outside, so it has to stay last, and m_program
  // has to precede m_env.
  TempDir m_program, m_outside;
  test::ScriptedWizardHost m_host;
  TWizardChoices m_choices;
  TEnvironment m_env;
  TPreparation m_prep;
};

TEST_F(Workspace, CreatedWithItsTrailingSeparator) {
  // Starts false so that a pass proves CreateWorkspace set it; the failure test below starts from
  // true for the same reason.
  bool ok = false;
  EXPECT_EQ(m_prep.CreateWorkspace(ok), m_program / "QVTemp/");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(m_prep.DirectoryExists(m_program / "QVTemp"));
  EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(Workspace, EmptiedCompletelyWithoutReachingThroughLinks) {
  const std::string ws = Workspace_();
  for (const char* f : {"Project1.dpr", ".hidden", "Sub/Unit1.pas", "Sub/.dot/deep/x.dcu"})
    WriteFile(ws + "/" + f, "stale");
  // An empty directory, hidden names and nested files each need their own handling: a removal that
  // lists only plain visible files would leave some of them behind.
  fs::create_directory(ws + "/Empty");
  SetReadOnly(ws + "/Project1.dpr");
  SetReadOnly(ws + "/Sub/Unit1.pas");
  // Links to a directory stand at the top and one level down, because a recursive removal that
  // follows either would empty the outside target.
  fs::create_directory_symlink(m_outside / "target", ws + "/LinkToDir");
  fs::create_directory_symlink(m_outside / "target", ws + "/Sub/NestedLink");
  fs::create_symlink(m_outside / "target/keep.pas", ws + "/LinkToFile.pas");
  // The target of this link does not exist, so an existence test that follows links would report
  // nothing here and leave the link behind.
  fs::create_symlink(ws + "/gone", ws + "/Dangling");
  // Changing permissions through a link acts on its target. Clearing the read-only state by way of
  // LinkToFile.pas would therefore show below as a changed mode on keep.pas.
  fs::permissions(m_outside / "target/keep.pas", fs::perms::owner_read);
  const std::string outsideBefore = TreeSnapshot(m_outside.Path());

  bool ok = false;
  EXPECT_EQ(m_prep.CreateWorkspace(ok), ws + "/");
  EXPECT_TRUE(ok);
  EXPECT_EQ(TreeSnapshot(ws), "");
  EXPECT_TRUE(m_prep.DirectoryExists(ws));
  EXPECT_EQ(TreeSnapshot(m_outside.Path()), outsideBefore);
  EXPECT_EQ(fs::status(m_outside / "target/keep.pas").permissions(), fs::perms::owner_read);
  EXPECT_TRUE(m_host.m_messages.empty());
  EXPECT_EQ(m_host.m_iCloseCount, 0);

  // An empty workspace is returned with its separator too.
  EXPECT_EQ(m_prep.CreateWorkspace(ok), ws + "/");
}

// Here the workspace itself is the link. Emptying it in place would delete the user's files, and
// keeping it would send later copies into the target, so the link gives way to a real directory.
TEST_F(Workspace, WorkspaceThatIsALinkIsReplacedByADirectory) {
  fs::create_directory_symlink(m_outside / "target", Workspace_());
  const std::string outsideBefore = TreeSnapshot(m_outside.Path());
  bool ok = false;
  EXPECT_EQ(m_prep.CreateWorkspace(ok), Workspace_() + "/");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(fs::is_symlink(Workspace_()));
  EXPECT_TRUE(fs::is_directory(Workspace_()));
  EXPECT_EQ(TreeSnapshot(m_outside.Path()), outsideBefore);
}

TEST_F(Workspace, TheWorkLogWaitsForTheProgramDirectoryToBeHeld) {
  const std::string log = m_program / "WorkLog.txt";
  // A second lock object stands for another running program. While it holds the directory,
  // StartWorkLog still succeeds, but the lines written stay off the disk and the other log keeps
  // its bytes.
  TDirectoryLock other;
  ASSERT_EQ(other.TryLock(m_program.Path()), TLockResult::kTaken);
  WriteFile(log, "the other run's log\r\n");
  EXPECT_TRUE(m_prep.StartWorkLog(false));
  m_prep.WriteWorkLog("*** Quorvex Starting ***");
  EXPECT_EQ(ReadFile(log), "the other run's log\r\n");
  // Once the other run has ended, the preparation takes the directory and the log with it.
  other.Release();
  bool ok = false;
  m_prep.CreateWorkspace(ok);
  EXPECT_TRUE(ok);
  // Position 0 means the waiting line now opens the file, so the other run's text was replaced and
  // not appended to.
  EXPECT_EQ(ReadFile(log).find("*** Quorvex Starting ***\r\n"), 0u) << ReadFile(log);
}

TEST_F(Workspace, FailuresShowTheirMessageAndCloseTheWizard) {
  struct Case {
    std::string entry;    // created inside the workspace ("" for a workspace that is a file)
    std::string message;  // after the workspace path
  } cases[] = {
      {"", "Quorvex could not create the directory '<ws>'."},
      // A '\' in a stored name reads as a separator, so no name here can reach the file.
      {"/odd\\name.pas", "Could not delete '<ws>/odd\\name.pas'."},
      {"/Sub/deeper/odd\\name.pas", "Could not delete '<ws>/Sub'."},
  };
  // A fresh host and preparation for each case keep the message and close counts at one failure
  // apiece.
  for (const auto& c : cases) {
    TempDir program;
    test::ScriptedWizardHost host;
    TPreparation prep(host, m_choices, m_env, program.Path());
    const std::string ws = program / "QVTemp";
    // With an empty entry this writes a plain file at the workspace path itself, which blocks
    // creating the directory. In the deep case the message names '<ws>/Sub', the entry directly
    // below the workspace, and not the file that was stuck.
    WriteFile(ws + c.entry, "x");
    bool ok = true;
    prep.CreateWorkspace(ok);
    EXPECT_FALSE(ok) << c.entry;
    ASSERT_EQ(host.m_messages.size(), 1u) << c.entry;
    std::string expected = c.message;
    expected.replace(expected.find("<ws>"), 4, ws);
    EXPECT_EQ(host.m_messages[0].text, expected);
    EXPECT_EQ(host.m_messages[0].caption, "Quorvex for Delphi");
    EXPECT_EQ(host.m_messages[0].flags, kMbIconWarning);
    EXPECT_EQ(host.m_iCloseCount, 1);
    EXPECT_TRUE(prep.WizardClosed());
    EXPECT_EQ(prep.WorkLog().Lines(), (StringList{"", "*** User Message ***", expected}));
  }
}

TEST_F(Workspace, RemoveDirectoryTreeReportsWhatItCouldNotRemove) {
  const std::string ws = Workspace_();
  WriteFile(ws + "/Tree/a/b.pas", "x");
  WriteFile(ws + "/Tree/.c", "x");
  EXPECT_TRUE(m_prep.RemoveDirectoryTree(ws + "/Tree/"));
  EXPECT_FALSE(PathExistsAt(ws + "/Tree"));

  WriteFile(ws + "/Stuck/ok.pas", "x");
  WriteFile(ws + "/Stuck/in\\side", "x");
  // One stuck entry makes the result false without ending the removal. No message is shown either,
  // so telling the user is left to the caller.
  EXPECT_FALSE(m_prep.RemoveDirectoryTree(ws + "/Stuck"));
  EXPECT_FALSE(PathExistsAt(ws + "/Stuck/ok.pas"));  // the rest still goes
  EXPECT_TRUE(m_host.m_messages.empty());

  fs::create_directory_symlink(m_outside / "target", ws + "/Link");
  EXPECT_TRUE(m_prep.RemoveDirectoryTree(ws + "/Link"));
  // symlink_status looks at the link itself, so this proves the link is gone whatever became of
  // its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(ws + "/Link")));
  EXPECT_EQ(ReadFile(m_outside / "target/keep.pas"), "keep");
}

// Accepted paths come back unchanged, with '\' and ".." as given. The last three lie outside the
// program tree yet are returned as well: nothing but blanks follows their final separator.
TEST_F(Workspace, GuardedDeleteReturnsPathsInsideTheProgramTree) {
  const std::string ws = Workspace_();
  for (const std::string& path : {ws + "/Unit1.pas", m_program / "WorkLog.txt", ws + "\\Sub\\x.dcu",
                                 ws + "/Sub/../Unit1.pas", std::string("/etc/"), std::string("/etc/  "),
                                 m_outside / "Sub\\"})
    EXPECT_EQ(m_prep.GuardedDeletePath(path), path);
  EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(Workspace, GuardedDeleteRefusesOutsidePathsAndEndsTheProgram) {
  std::string upper = m_program.Path();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The second path begins with the program directory but climbs through ".." into the
  // neighbouring one, so comparing prefixes alone would accept it. The third differs from a
  // permitted path in letter case alone and is still refused.
  const std::string cases[] = {
      m_outside / "Unit1.pas",
      m_program / "../" + ExtractFileName(ExcludeTrailingSeparator(m_outside.Path())) + "/Unit1.pas",
      upper + "QVTemp/Unit1.pas",
      "D:\\Proj\\Unit1.pas",
  };
  const std::string logFile = m_outside / "WorkLog.txt";
  for (const auto& path : cases) {
    // EXPECT_EXIT runs the block in a child process, so exit code 20 ends the child and the loop
    // goes on. Memory is not shared back, which is why the log goes to a file the parent can read.
    EXPECT_EXIT(
        {
          m_prep.WorkLog().Start(logFile);
          m_prep.GuardedDeletePath(path);
        },
        ::testing::ExitedWithCode(20), "")
        << path;
    EXPECT_EQ(LoadStringList(logFile),
              (StringList{"", "*** User Message ***",
                          "Internal error - Quorvex attempted to delete the following file:", "", path, "",
                          "This file does not belong to Quorvex and will not be deleted."}));
    // The message separates its parts with bare carriage returns. Reading by lines turns each pair
    // into an empty line, so the raw bytes are checked separately.
    EXPECT_NE(LoadFileText(logFile).find("file:\r\r" + path + "\r\rThis"), std::string::npos);
  }
  // Emptying a tree outside the program directory stops before anything is deleted.
  EXPECT_EXIT(m_prep.RemoveDirectoryTree(m_outside / "target"), ::testing::ExitedWithCode(20), "");
  EXPECT_EQ(ReadFile(m_outside / "target/keep.pas"), "keep");
}

TEST_F(Workspace, FilePathsInTheWorkspaceAndTheProjectDirectory) {
  struct Case {
    std::string name, expected;
  } workspaceCases[] = {
      {"C:\\Proj\\Unit1.pas", "Unit1.pas"},
      {"/p/proj/Unit1.pas", "Unit1.pas"},
      {"..\\Lib/Unit2.pas", "Unit2.pas"},
      {"Project1.dpr", "Project1.dpr"},
  };
  // The workspace path is accepted with or without its final separator, and both give the same
  // result. What follows the last '/' or '\' of the name is kept, so "..\Lib/Unit2.pas" becomes
  // "Unit2.pas".
  for (const std::string& ws : {std::string("/q/QVTemp"), std::string("/q/QVTemp/")}) {
    test::StateOf(m_prep).m_strWorkspaceDir = ws;
    for (const auto& c : workspaceCases) EXPECT_EQ(m_prep.WorkspaceFilePath(c.name), "/q/QVTemp/" + c.expected);
  }
  // A bare file name is joined to the project directory. A name with any directory part is
  // returned as it stands, even a relative one such as "Sub\Unit3.pas".
  test::StateOf(m_prep).m_strProjectDir = "/p/proj/";
  struct Case2 {
    std::string name, expected;
  } sourceCases[] = {
      {"Unit1.pas", "/p/proj/Unit1.pas"},
      {"C:\\Lib\\Unit1.pas", "C:\\Lib\\Unit1.pas"},
      {"/lib/Unit1.pas", "/lib/Unit1.pas"},
      {"Sub\\Unit3.pas", "Sub\\Unit3.pas"},
  };
  for (const auto& c : sourceCases) EXPECT_EQ(m_prep.SourceFilePath(c.name), c.expected) << c.name;
}

TEST_F(Workspace, DirectoryExists) {
  WriteFile(m_program / "Dir/file", "");
  fs::create_directory_symlink(m_program / "Dir", m_program / "Link");
  EXPECT_TRUE(m_prep.DirectoryExists(m_program / "Dir"));
  // Unlike the guarded delete, this lookup ignores letter case and takes '\' as a separator, so
  // "DIR\" finds "Dir".
  EXPECT_TRUE(m_prep.DirectoryExists(m_program / "DIR\\"));
  EXPECT_TRUE(m_prep.DirectoryExists(m_program / "Link"));
  EXPECT_FALSE(m_prep.DirectoryExists(m_program / "Dir/file"));
  EXPECT_FALSE(m_prep.DirectoryExists(m_program / "Missing"));
  EXPECT_FALSE(m_prep.DirectoryExists("C:\\"));
}

}  // namespace
}  // namespace qv
