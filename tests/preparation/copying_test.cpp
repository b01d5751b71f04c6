/*
 * Checks the steps that fill the workspace directory: copying the project files, the support files
 * and the compiled run-time unit; a separate table covers telling a library project from a
 * program. The fixture sets the preparation's state directly instead of running the steps that
 * come before. A test then calls one copying step and compares three results: the files in the
 * workspace, the messages recorded by the scripted host and the lines of the work log. Where the
 * user's own files must stay untouched, their directory is captured before and after.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "support/preparation_access.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"
#include "support/unwritable.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::TreeSnapshot;
using test::Unwritable;
using test::WriteFile;
namespace fs = std::filesystem;

// These texts are compared letter for letter with what the host recorded, so they must follow the
// program's wording, spelling included.
const char* const kReadOnlyMessage =
    "The specified file is marked as read-only or there is insufficent disk space to copy files.";
const char* const kSupportReadOnlyMessage =
    "One or more support files are marked as read-only in the QVTemp directory or there is insufficent disk "
    "space to copy files.";
const char* const kRequiredMessage = "Required files are missing.  Please re-run the Quorvex setup program.";

// Looks at the owner's write bit itself, because access() would say yes to root whatever the mode
// is. A path that cannot be examined counts as not writable.
bool OwnerWritable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

// Keeps the program's directory, which holds the INI file and the workspace, apart from the user's
// directory with the project, so that each can be captured on its own.
class Copying : public ::testing::Test {
 protected:
  Copying() : m_env(m_program / "Quorvex.Ini"), m_prep(m_host, m_choices, m_env, m_program.Path()) {
    test::StateOf(m_prep).m_strProjectDir = m_user / "proj/";
    test::StateOf(m_prep).m_strWorkspaceDir = m_program / "QVTemp";  // as just created: no final separator
    test::StateOf(m_prep).m_strRuntimeUnit = "QVCPU32";
    fs::create_directories(m_program / "QVTemp");
    fs::create_directories(m_user / "proj");
  }
  /// The workspace as relative names and bytes.
  std::string Workspace() const { return TreeSnapshot(m_program / "QVTemp"); }
  // Comparing the list of texts checks the number and order of the messages as well as their
  // wording.
  StringList Messages() const {
    StringList texts;
    for (const auto& m : m_host.m_messages) texts.push_back(m.text);
    return texts;
  }

  // The order of declaration matters: members are constructed from top to bottom, and m_prep is
  // handed the host, the choices, the environment and the program directory, so it comes last.
  TempDir m_program, m_user;
  test::ScriptedWizardHost m_host;
  TWizardChoices m_choices;
  TEnvironment m_env;
  TPreparation m_prep;
};

TEST_F(Copying, ProjectFilesOfTheEightKindsOnly) {
  // Kinds are matched ignoring case: .pas, .dfm, .res, .dof, .opt, .ini, .ico and .bmp. The .dpr
  // is not among them. Each file holds its own name, so the snapshot also proves that the contents
  // arrived under the right name.
  for (const char* name : {"Unit1.pas", "Unit1.dfm", "Project1.res", "Project1.dof", "Project1.opt", "UNIT2.PAS",
                           "Unit3.Pas", ".hidden.ini", "Main.ico", "Logo.BMP", "Notes.txt", "Unit1.dcu",
                           "Project1.dpr", "Unit1.~pas", "noext"})
    WriteFile(m_user / "proj/" + name, name);
  // The directory has a unit's extension but must not be copied or entered, and it gets no line in
  // the log either.
  WriteFile(m_user / "proj/Dir.pas/inside.pas", "a directory named like a unit");
  // Makes the source read-only so that the check further down can show that its copy is writable.
  SetReadOnly(m_user / "proj/Unit1.pas");
  // No regular files: skipped without waiting on them or reading them for ever.
  ASSERT_EQ(mkfifo((m_user / "proj/Pipe.pas").c_str(), 0644), 0);
  // Links are judged by what they lead to. This one reaches a device that never ends, the next one
  // leads nowhere, and neither counts as a regular file.
  fs::create_symlink("/dev/zero", m_user / "proj/Zero.res");
  fs::create_symlink(m_user / "proj/nowhere", m_user / "proj/Dangling.dfm");
  const std::string before = TreeSnapshot(m_user.Path());

  ASSERT_TRUE(m_prep.CopyProjectFiles(test::StateOf(m_prep).m_strProjectDir, "*.*"));
  // The skipped files are logged in order of name, not in the order they were created above.
  EXPECT_EQ(m_prep.WorkLog().Lines(), (StringList{"Skipped " + m_user / "proj/Dangling.dfm: not a regular file",
                                                    "Skipped " + m_user / "proj/Pipe.pas: not a regular file",
                                                    "Skipped " + m_user / "proj/Zero.res: not a regular file"}));
  // The snapshot gives name, size and contents, each on its own line: Main.ico appears as
  // "Main.ico", "8", "Main.ico". The names are in byte order, so UNIT2.PAS comes before Unit1.dfm.
  std::string expected;
  for (const char* name : {".hidden.ini", "Logo.BMP", "Main.ico", "Project1.dof", "Project1.opt", "Project1.res",
                           "UNIT2.PAS", "Unit1.dfm", "Unit1.pas", "Unit3.Pas"})
    expected += std::string(name) + "\n" + std::to_string(std::string(name).size()) + "\n" + name + "\n";
  EXPECT_EQ(Workspace(), expected);
  EXPECT_TRUE(OwnerWritable(m_program / "QVTemp/Unit1.pas"));  // archive only
  EXPECT_TRUE(m_host.m_messages.empty());
  EXPECT_EQ(TreeSnapshot(m_user.Path()), before);
}

TEST_F(Copying, ProjectFileThatIsAlreadyThereIsNotOverwritten) {
  // Two names that differ only in case name one file to a Delphi project; the sources left
  // for after the units fail on the second name all the same.
  WriteFile(m_user / "proj/UNIT1.PAS", "upper");
  // In byte order UNIT1.PAS comes first and is copied; Unit1.pas then collides with it, and the
  // copying stops before Zed.pas.
  WriteFile(m_user / "proj/Unit1.pas", "mixed");
  WriteFile(m_user / "proj/Zed.pas", "never reached");
  for (const bool deferSources : {false, true}) {
    SCOPED_TRACE(deferSources ? "sources deferred" : "copied at once");
    // The workspace is emptied for each round, as a UNIT1.PAS left from the first would make the
    // second fail one file too early.
    fs::remove_all(m_program / "QVTemp");
    fs::create_directories(m_program / "QVTemp");
    m_host.m_messages.clear();
    EXPECT_FALSE(m_prep.CopyProjectFiles(test::StateOf(m_prep).m_strProjectDir, "*.*", deferSources));
    EXPECT_EQ(Messages(), StringList{kReadOnlyMessage});
    EXPECT_EQ(m_host.m_messages[0].flags, kMbIconWarning);
    EXPECT_TRUE(m_prep.WizardClosed());
    EXPECT_EQ(Workspace(), "UNIT1.PAS\n5\nupper\n");
  }
}

TEST_F(Copying, SupportFilesKeepTheirPlaceBelowTheProject) {
  const std::string proj = m_user / "proj/";
  WriteFile(proj + "data/img/a.bmp", "a");
  WriteFile(proj + "b.txt", "b");
  WriteFile(m_user / "other/c.bmp", "c");
  WriteFile(m_user / "escape.txt", "escape");
  SetReadOnly(proj + "b.txt");
  // The two entries with a . or .. component are logged as skipped, although ./b.txt leads back
  // into the project. The doubled slash is accepted, and the empty entry is passed over without a
  // log line.
  m_choices.m_rsgSupportFiles = {proj + "data/img/a.bmp",
                                 proj + "b.txt",
                                 "",
                                 m_user / "other/c.bmp",
                                 proj + "data/../../escape.txt",
                                 proj + "./b.txt",
                                 proj + "data//img/a.bmp"};
  const std::string before = TreeSnapshot(m_user.Path());

  ASSERT_TRUE(m_prep.CopySupportFiles());
  // Directories are listed with a final slash, size 0 and no contents, so data/ and data/img/ show
  // that the path below the project was rebuilt. Only a.bmp and b.txt arrive, once each.
  EXPECT_EQ(Workspace(), "b.txt\n1\nb\ndata/\n0\n\ndata/img/\n0\n\ndata/img/a.bmp\n1\na\n");
  EXPECT_TRUE(OwnerWritable(m_program / "QVTemp/b.txt"));
  EXPECT_EQ(m_prep.WorkLog().Lines(),
            (StringList{"Skipped support file " + m_user / "other/c.bmp" + ": it lies outside the project directory",
                        "Skipped support file " + proj + "data/../../escape.txt",
                        "Skipped support file " + proj + "./b.txt"}));
  EXPECT_TRUE(m_host.m_messages.empty());
  EXPECT_EQ(TreeSnapshot(m_user.Path()), before);
}

TEST_F(Copying, SupportFileFailures) {
  const std::string proj = m_user / "proj/";
  WriteFile(proj + "data/a.bmp", "new");
  WriteFile(proj + "img/b.bmp", "b");
  WriteFile(proj + "c.bmp", "c");

  {  // A file stands where a directory must be created.
    WriteFile(m_program / "QVTemp/img", "in the way");
    // c.bmp could be copied without trouble; it is listed second to show that the first failure
    // ends the whole step.
    m_choices.m_rsgSupportFiles = {proj + "img/b.bmp", proj + "c.bmp"};
    EXPECT_FALSE(m_prep.CopySupportFiles());
    EXPECT_EQ(Messages(), StringList{"Quorvex could not create the directory '" + m_program / "QVTemp/img'."});
    EXPECT_FALSE(FileExistsAt(m_program / "QVTemp/c.bmp"));
  }
  {  // The copy cannot replace what is there.
    // The host keeps collecting messages, so they are cleared before each further case that
    // compares the full list.
    m_host.m_messages.clear();
    WriteFile(m_program / "QVTemp/data/a.bmp", "old");
    Unwritable unwritable(m_program / "QVTemp/data/a.bmp");
    // Skipping leaves the whole test, so the unreadable files further down are then not tried
    // either.
    if (!unwritable.Ok()) GTEST_SKIP() << "cannot make a file unwritable here";
    m_choices.m_rsgSupportFiles = {proj + "data/a.bmp"};
    EXPECT_FALSE(m_prep.CopySupportFiles());
    EXPECT_EQ(Messages(), StringList{kSupportReadOnlyMessage});
    EXPECT_EQ(ReadFile(m_program / "QVTemp/data/a.bmp"), "old");
  }
  // A support file that cannot be read says so, naming it.
  fs::create_directories(proj + "dir.bmp");
  fs::create_symlink(proj + "nowhere", proj + "dangling.bmp");
  // A dangling link is there as a name, so it is reported as not being a regular file; only a name
  // that is not there at all is said not to exist.
  const struct {
    std::string file;
    std::string message;
  } unreadable[] = {
      {proj + "gone.bmp", "The support file '" + proj + "gone.bmp' does not exist."},
      {proj + "dangling.bmp", "The support file '" + proj + "dangling.bmp' is not a regular file."},
      {proj + "dir.bmp", "The support file '" + proj + "dir.bmp' is not a regular file."},
  };
  for (const auto& c : unreadable) {
    m_host.m_messages.clear();
    m_choices.m_rsgSupportFiles = {c.file};
    EXPECT_FALSE(m_prep.CopySupportFiles());
    EXPECT_EQ(Messages(), StringList{c.message});
  }
  EXPECT_TRUE(m_prep.WizardClosed());
}

TEST_F(Copying, RuntimeUnitInEitherCompiledForm) {
  // A .dcu is enough by itself and keeps the .ppu and .o from being copied. Without it both of
  // those are needed: with the .ppu alone, that file is still copied before the missing .o ends
  // the step. A unit of another name or the .pas source does not count.
  struct Case {
    StringList besideProgram;
    StringList workspace;  ///< the files copied, by name
    const char* message;
  } cases[] = {
      {{"QVCPU32.dcu", "QVCPU32.ppu", "QVCPU32.o"}, {"QVCPU32.dcu"}, nullptr},
      {{"QVCPU32.ppu", "QVCPU32.o", "QVCPU16.dcu"}, {"QVCPU32.o", "QVCPU32.ppu"}, nullptr},
      {{"QVCPU32.ppu"}, {"QVCPU32.ppu"}, kRequiredMessage},
      {{"QVCPU16.dcu", "QVCPU32.pas"}, {}, kRequiredMessage},
  };
  for (const auto& c : cases) {
    // The program directory, host and preparation are new for each case, so files, messages and
    // the closed state cannot carry over.
    TempDir program;
    for (const auto& f : c.besideProgram) WriteFile(program / f, f);
    test::ScriptedWizardHost host;
    TWizardChoices choices;
    TPreparation prep(host, choices, m_env, program.Path());
    test::StateOf(prep).m_strRuntimeUnit = "QVCPU32";
    test::StateOf(prep).m_strProjectDir = m_user / "proj/";
    test::StateOf(prep).m_strWorkspaceDir = program / "QVTemp/";
    fs::create_directories(program / "QVTemp");
    StringList units;
    // The project file is missing: a successful run-time copy ends at that message instead.
    EXPECT_FALSE(prep.CopyProject(m_user / "proj/Missing.dpr", units)) << c.besideProgram[0];
    StringList copied;
    for (const auto& e : fs::directory_iterator(program / "QVTemp")) copied.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no particular order, so they are sorted before the
    // comparison.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, c.workspace) << c.besideProgram[0];
    ASSERT_EQ(host.m_messages.size(), 1u);
    EXPECT_EQ(host.m_messages[0].text, c.message ? c.message : "Unable to open the specified Delphi project.");
    EXPECT_EQ(prep.WizardClosed(), c.message != nullptr);  // the driver closes it for the load failure
  }
}

TEST(LibraryProject, OnlyTheHeadingMakesALibrary) {
  // Directives and blank lines may come before the heading, and the word counts in any case. An
  // underscore continues the name, so librarY_Shapes is one identifier. An unclosed directive and
  // an empty source both give false.
  const struct {
    StringList lines;
    bool library;
  } cases[] = {
      {{"library Shapes;", "begin", "end."}, true},
      {{"program Shapes;", "begin", "end."}, false},
      {{"{$E dll}", "library Shapes;", "begin", "end."}, true},   // a directive first
      {{"library", "  Shapes;", "begin", "end."}, true},           // the name on the next line
      {{"program Lib;", "const S = ' library ';", "begin", "end."}, false},
      {{"{$E dll} {$R+}", "", "LIBRARY Shapes;", "begin", "end."}, true},
      {{"library Shapes; begin end."}, true},
      // The word as a hint directive, or a name that begins with it, is no heading.
      {{"program Old;", "var Legacy: Integer library;", "begin", "end."}, false},
      {{"var Legacy: Integer library;", "begin", "end."}, false},
      {{"program P;", "procedure Q; library;", "begin", "end."}, false},
      {{"librarY_Shapes;"}, false},
      {{"{$E dll"}, false},
      {{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLibraryProject(c.lines), c.library) << testing::PrintToString(c.lines);
}

}  // namespace
}  // namespace qv
