/*
 * Tests how a preparation reads a project's option file and writes the changed copy into the
 * workspace. ReadOptionFile fills the search path, conditionals, switches and unit aliases in the
 * preparation's state; WriteOptionFile takes the search path from that state, extends it and
 * stores it under the option file's name in the workspace. Most tests set the state directly
 * through StateOf, so either half can run without a full PrepareProject.
 */
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "preparation/preparation.h"
#include "support/preparation_access.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Members are built in declaration order: the paths and m_env need m_root, and m_prep is given the
// host, choices and environment, so it has to stay last.
class OptionFile : public ::testing::Test {
 protected:
  OptionFile() : m_env(m_root / "Quorvex.Ini"), m_prep(m_host, m_choices, m_env, m_root / "bin/") {
    test::StateOf(m_prep).m_strProjectDir = m_proj;
    test::StateOf(m_prep).m_strWorkspaceDir = m_ws;
    CreateDirectoryAt(m_root / "bin");
    CreateDirectoryAt(m_ws);
  }

  TempDir m_root;
  const std::string m_proj = m_root / "Proj/";
  const std::string m_ws = m_root / "bin/QVTemp/";
  test::ScriptedWizardHost m_host;
  TWizardChoices m_choices;
  TEnvironment m_env;
  TPreparation m_prep;
};

TEST_F(OptionFile, ReadsTheKeysOfTheVersionsOptionFile) {
  // The file name is in capitals to show that it is found whatever its letter case. Blanks, tabs
  // and other white space around list items are dropped, so " DEBUG ;\t\v\fTRACE " gives
  // "DEBUG;TRACE". Junk has no equals sign: it stays in the alias string but enters neither list.
  WriteFile(m_proj + "PROJECT1.DOF",
            "[Compiler]\r\nA=1\r\nq=0\r\nR= 1 \r\nZ=4\r\nB=x\r\nUnitAliases= WinTypes = Windows ; WinProcs=Windows;Junk \r\n"
            "[Directories]\r\nSearchPath= ..\\Lib;D:\\Common \r\nConditionals= DEBUG ;\t\v\fTRACE \r\n");
  WriteFile(m_proj + "Project1.opt", "[Directories]\r\nSearchPath=..\\Lib16\r\n");
  test::StateOf(m_prep).m_strSearchPath = "stale";
  m_prep.ReadOptionFile(m_proj + "Project1.dpr");
  EXPECT_EQ(test::StateOf(m_prep).m_strOptionFile, m_proj + "Project1.dof");
  EXPECT_EQ(test::StateOf(m_prep).m_strSearchPath, "..\\Lib;D:\\Common");
  EXPECT_EQ(test::StateOf(m_prep).m_strConditionals, "DEBUG;TRACE");
  EXPECT_EQ(test::StateOf(m_prep).m_strCompilerSwitches, "A+,Q-,R+");  // only the letters that say 0 or 1
  EXPECT_EQ(test::StateOf(m_prep).m_strUnitAliases, "WinTypes=Windows;WinProcs=Windows;Junk");
  EXPECT_EQ(test::StateOf(m_prep).m_slAliasNames, (StringList{"WinTypes", "WinProcs"}));
  EXPECT_EQ(test::StateOf(m_prep).m_slAliasTargets, (StringList{"Windows", "Windows"}));
  EXPECT_EQ(m_prep.WorkLog().Lines(),
            (StringList{"SearchPath=..\\Lib;D:\\Common", "UnitAliases=WinTypes=Windows;WinProcs=Windows;Junk",
                        "Conditionals=DEBUG;TRACE"}));

  TPreparation prep16(m_host, m_choices, m_env, m_root / "bin/");
  // This flag picks the extension, .opt instead of .dof, so it has to be set before the read.
  // Conditionals and switches stay empty because the .opt file has none; nothing is taken from the
  // .dof beside it.
  test::StateOf(prep16).m_b32Bit = false;
  prep16.ReadOptionFile(m_proj + "Project1.dpr");
  EXPECT_EQ(test::StateOf(prep16).m_strOptionFile, m_proj + "Project1.opt");
  EXPECT_EQ(test::StateOf(prep16).m_strSearchPath, "..\\Lib16");
  EXPECT_EQ(test::StateOf(prep16).m_strConditionals, "");
  EXPECT_EQ(test::StateOf(prep16).m_strCompilerSwitches, "");
}

TEST_F(OptionFile, MissingOptionFileLeavesEverythingEmpty) {
  test::StateOf(m_prep).m_strSearchPath = "stale";
  m_prep.ReadOptionFile(m_proj + "Project1.dpr");
  // The name is recorded even though no such file exists, while values left from before are
  // cleared.
  EXPECT_EQ(test::StateOf(m_prep).m_strOptionFile, m_proj + "Project1.dof");
  EXPECT_EQ(test::StateOf(m_prep).m_strSearchPath, "");
  EXPECT_EQ(test::StateOf(m_prep).m_strConditionals, "");
  EXPECT_TRUE(test::StateOf(m_prep).m_slAliasNames.empty());
  EXPECT_EQ(m_prep.WorkLog().Lines(), StringList{"No option file was processed."});
}

TEST_F(OptionFile, AliasItemsAppendToBothListsInStep) {
  // An item is split at its first equals sign, so "a=b=c" gives a and "b=c". Empty items and items
  // without the sign are skipped, but "=x" counts and has an empty name. New pairs go after those
  // already in the lists, and equal indexes belong together.
  struct Case {
    std::string text;
    StringList names, targets;
  } cases[] = {
      {"WinTypes = Windows ; WinProcs=Windows;Junk", {"WinTypes", "WinProcs"}, {"Windows", "Windows"}},
      {" a=b=c ;;=x; ", {"a", ""}, {"b=c", "x"}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    StringList names{"Old"}, targets{"Kept"};
    TPreparation::ParseUnitAliases(c.text, names, targets);
    StringList expectedNames{"Old"}, expectedTargets{"Kept"};
    expectedNames.insert(expectedNames.end(), c.names.begin(), c.names.end());
    expectedTargets.insert(expectedTargets.end(), c.targets.begin(), c.targets.end());
    EXPECT_EQ(names, expectedNames) << c.text;
    EXPECT_EQ(targets, expectedTargets) << c.text;
  }
}

TEST_F(OptionFile, SearchPathIsRewrittenWithWorkspaceAndProjectDirectory) {
  // Relative items get the project directory in front; rooted ones and those with a drive stay as
  // they are. The workspace follows, then the project directory unless an item already gave it:
  // ".\" does, and so does the empty item in "..\Lib;;\Shared". The comparison is by exact text,
  // so "/p/proj" without the slash and "/P/proj/" don't count and the directory is still added.
  struct Case {
    std::string searchPath, projectDir, expected;
  } cases[] = {
      {"", m_proj, m_ws + ";" + m_proj + ";"},
      {"..\\Lib;D:\\Common;\\Shared", "/p/proj/", "/p/proj/..\\Lib;D:\\Common;\\Shared;" + m_ws + ";/p/proj/;"},
      {" .\\ ;/opt/lib", "/p/proj/", "/p/proj/.\\;/opt/lib;" + m_ws + ";"},
      {"..\\Lib;;\\Shared", "/p/proj/", "/p/proj/..\\Lib;/p/proj/;\\Shared;" + m_ws + ";"},
      {"/p/proj", "/p/proj/", "/p/proj;" + m_ws + ";/p/proj/;"},
      {"/P/proj/", "/p/proj/", "/P/proj/;" + m_ws + ";/p/proj/;"},
  };
  for (const auto& c : cases) {
    test::StateOf(m_prep).m_strProjectDir = c.projectDir;
    test::StateOf(m_prep).m_strSearchPath = c.searchPath;
    test::StateOf(m_prep).m_strOptionFile = c.projectDir + "Project1.dof";
    m_prep.WriteOptionFile();
    EXPECT_EQ(ReadFile(m_ws + "Project1.dof"), "[Directories]\r\nSearchPath=" + c.expected + "\r\n") << c.searchPath;
    // The cases share one file name, so removing it makes the next case start without a copy
    // again.
    DeleteFileAt(m_ws + "Project1.dof");
  }
  EXPECT_EQ(m_prep.WorkLog().Lines().back(), "Writing modified option file.");
}

TEST_F(OptionFile, OnlyTheSearchPathLineOfTheCopyChanges) {
  // Mixed line ends, lower-case names and a missing final line break show that the rest of the
  // file is kept byte for byte.
  const std::string copy =
      "[Compiler]\r\nA=1\r\n\r\n[directories]\nOutputDir=out\nsearchpath=old\nConditionals=DEBUG\n[Linker]\r\nMapFile=0";
  WriteFile(m_ws + "Project1.opt", copy);
  test::StateOf(m_prep).m_b32Bit = false;
  test::StateOf(m_prep).m_strOptionFile = m_proj + "Project1.opt";
  test::StateOf(m_prep).m_strSearchPath = "..\\Lib";
  m_prep.WriteOptionFile();
  std::string expected = copy;
  // 14 is the length of "searchpath=old"; the line feed after it stays.
  expected.replace(expected.find("searchpath=old"), 14, "SearchPath=" + m_proj + "..\\Lib;" + m_ws + ";" + m_proj + ";");
  EXPECT_EQ(ReadFile(m_ws + "Project1.opt"), expected);
}

TEST_F(OptionFile, UnwritableCopyRaisesUnableToWrite) {
  WriteFile(m_root / "bin/NotADirectory", "a file where the workspace should be");
  test::StateOf(m_prep).m_strWorkspaceDir = m_root / "bin/NotADirectory";
  test::StateOf(m_prep).m_strOptionFile = m_proj + "Project1.dof";
  try {
    m_prep.WriteOptionFile();
    ADD_FAILURE() << "no error raised";
  } catch (const EIniFileError& e) {
    EXPECT_STREQ(e.what(), ("Unable to write to " + m_root / "bin/NotADirectory/Project1.dof").c_str());
  }
}

}  // namespace
}  // namespace qv
