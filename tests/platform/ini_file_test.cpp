/*
 * Runs the INI reading, writing and erasing functions on real files, with a temporary directory
 * made for each test. Reads are judged by the value returned, writes by comparing the complete
 * file text, so a change to a neighbouring line, a comment or a line ending fails the test. The
 * tests of bare names and drive paths change process-wide state, an environment variable and the
 * working directory, and put it back at their end.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Lines end in a bare \n, while the writer ends the lines it adds with \r\n, so an expected text
// shows which lines are new.
const char* const kSample =
    "; settings\n"
    "Orphan=0\n"
    "[Directories]\n"
    "  SearchPath = ..\\Lib;D:\\Common \n"
    ";Conditionals=COMMENTED\n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Half=\"x\n"
    "Empty=\n"
    "\n"
    "[Compiler]\n"
    "Number= -42abc\n"
    "Word=abc\n"
    "UnitAliases=WinTypes=Windows\n";

TEST(IniFile, ReadsMatchingSectionsAndKeysIgnoringCase) {
  TempDir dir;
  const std::string file = dir / "p.dof";
  WriteFile(file, kSample);
  // A matching pair of quotes is removed and the blanks inside it survive, but a lone quote stays
  // part of the value. An empty value counts as found and gives "", not the default.
  struct Case {
    std::string section, key, expected;
  } cases[] = {
      {"directories", "SEARCHPATH", "..\\Lib;D:\\Common"},
      {"Directories", "Conditionals", "<def>"},  // a comment is no key
      {"Directories", "Quoted", "  spaced  "},
      {"Directories", "Single", "x"},
      {"Directories", "Half", "\"x"},
      {"Directories", "Empty", ""},
      {"Directories", "Orphan", "<def>"},  // before any section
      {"Directories", "Number", "<def>"},  // another section's key
      {"COMPILER", "unitaliases", "WinTypes=Windows"},
      {"Missing", "Key", "<def>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadPrivateProfileString(c.section, c.key, "<def>", file), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(ReadPrivateProfileString("Directories", "Key", "<def>", dir / "none.dof"), "<def>");
}

// Digits are read up to the first other character, so " -42abc" gives -42. Text without leading
// digits gives 0, whereas an absent key or an empty value gives the default, 7.
TEST(IniFile, IntegersFromLeadingSignAndDigits) {
  TempDir dir;
  const std::string file = dir / "p.ini";
  WriteFile(file, kSample);
  EXPECT_EQ(ReadPrivateProfileInt("Compiler", "Number", 7, file), -42);
  EXPECT_EQ(ReadPrivateProfileInt("Compiler", "Word", 7, file), 0);
  EXPECT_EQ(ReadPrivateProfileInt("Compiler", "Absent", 7, file), 7);
  EXPECT_EQ(ReadPrivateProfileInt("Directories", "Empty", 7, file), 7);
}

TEST(IniFile, WriteChangesOnlyItsOwnLine) {
  TempDir dir;
  const std::string file = dir / "p.dof";
  WriteFile(file, kSample);
  ASSERT_TRUE(WritePrivateProfileString("DIRECTORIES", "searchpath", "/new;", file));
  std::string expected = kSample;
  const std::string oldLine = "  SearchPath = ..\\Lib;D:\\Common ";
  // oldLine leaves out its \n, so the rewritten line must keep the ending it had. The key takes
  // the caller's spelling and the blanks around it go.
  expected.replace(expected.find(oldLine), oldLine.size(), "searchpath=/new;");
  EXPECT_EQ(ReadFile(file), expected);

  // A new key goes after the section's last line that is not blank; a new section at the end.
  ASSERT_TRUE(WritePrivateProfileString("Directories", "OutputDir", "out", file));
  ASSERT_TRUE(WritePrivateProfileString("Linker", "MapFile", "3", file));
  // 7 is the length of "Empty=\n", which puts the new key right after that line and before the
  // blank line.
  expected.replace(expected.find("Empty=\n") + 7, 0, "OutputDir=out\r\n");
  expected += "[Linker]\r\nMapFile=3\r\n";
  EXPECT_EQ(ReadFile(file), expected);
  EXPECT_EQ(ReadPrivateProfileString("directories", "outputdir", "", file), "out");
}

TEST(IniFile, WriteCreatesFileAndEndsAnUnendedLastLine) {
  TempDir dir;
  const std::string file = dir / "new.ini";
  ASSERT_TRUE(WritePrivateProfileString("Directories", "SearchPath", "/w/;", file));
  EXPECT_EQ(ReadFile(file), "[Directories]\r\nSearchPath=/w/;\r\n");

  // The last line has no ending, so one must be added before the new key, or the two would run
  // together as "x=1y=2".
  WriteFile(file, "[A]\nx=1");
  ASSERT_TRUE(WritePrivateProfileString("a", "y", "2", file));
  EXPECT_EQ(ReadFile(file), "[A]\nx=1\r\ny=2\r\n");
  WriteFile(file, "[A]");
  ASSERT_TRUE(WritePrivateProfileString("B", "z", "", file));
  EXPECT_EQ(ReadFile(file), "[A]\r\n[B]\r\nz=\r\n");
}

TEST(IniFile, EraseSectionRemovesHeaderAndKeysOnly) {
  TempDir dir;
  const std::string file = dir / "q.ini";
  // The section occurs twice in different case: its name is listed once, in the first spelling,
  // and erasing removes both parts, with the blank line that closes the first.
  WriteFile(file, "[Keep]\r\na=1\r\n[Projects]\r\nMRUFile1=x\r\nMRUFile2=y\r\n\r\n[Other]\r\nb=2\r\n[PROJECTS]\r\nMRUFile3=z\r\n");
  EXPECT_EQ(ReadIniSectionNames(file), (std::vector<std::string>{"Keep", "Projects", "Other"}));
  ASSERT_TRUE(EraseIniSection("projects", file));
  EXPECT_EQ(ReadFile(file), "[Keep]\r\na=1\r\n[Other]\r\nb=2\r\n");
  // Erasing a section that is not there succeeds, leaves the file as it was and does not create a
  // missing file.
  EXPECT_TRUE(EraseIniSection("Absent", file));
  EXPECT_EQ(ReadFile(file), "[Keep]\r\na=1\r\n[Other]\r\nb=2\r\n");
  EXPECT_TRUE(EraseIniSection("Projects", dir / "none.ini"));
  EXPECT_FALSE(PathExistsAt(dir / "none.ini"));
  EXPECT_TRUE(ReadIniSectionNames(dir / "none.ini").empty());
}

TEST(IniFile, BareNameLivesInTheWindowsDirectoryCreatedOnFirstWrite) {
  TempDir dir;
  const char* old = getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards old only
  // tells whether the variable was set.
  const std::string saved = old ? old : "";
  const std::string config = dir / "config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(WindowsDirectory(), config + "/");
  EXPECT_EQ(ProfileFilePath("Quorvex.Ini"), config + "/Quorvex.Ini");
  EXPECT_EQ(ProfileFilePath("/p/proj/P.dof"), "/p/proj/P.dof");
  EXPECT_EQ(ReadPrivateProfileString("Exec", "Window", "0", "Quorvex.Ini"), "0");
  EXPECT_FALSE(PathExistsAt(config));
  ASSERT_TRUE(WritePrivateProfileString("Exec", "Window", "123", "Quorvex.Ini"));
  EXPECT_EQ(ReadFile(config + "/Quorvex.Ini"), "[Exec]\r\nWindow=123\r\n");
  // A relative setting is not taken.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(WindowsDirectory(), std::string(getenv("HOME")) + "/.config/");
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST(IniFile, DrivePathNamesNoFile) {
  TempDir dir;
  const std::string cwd = CurrentDirectory();
  // On Linux "D:\Proj\P.dof" is a valid relative name, so a file wrongly created under it would
  // land here and show in the snapshot.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  EXPECT_EQ(ReadPrivateProfileString("Directories", "SearchPath", "def", "D:\\Proj\\P.dof"), "def");
  EXPECT_FALSE(WritePrivateProfileString("Directories", "SearchPath", "x", "D:\\Proj\\P.dof"));
  EXPECT_FALSE(WritePrivateProfileString("Directories", "SearchPath", "x", "D:P.dof"));
  EXPECT_EQ(test::TreeSnapshot(dir.Path()), "");
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST(IniFile, FileFoundIgnoringCaseIsUpdatedInPlace) {
  TempDir dir;
  WriteFile(dir / "PROJ.DOF", "[Directories]\r\nSearchPath=a\r\n");
  EXPECT_EQ(ReadPrivateProfileString("Directories", "SearchPath", "", dir / "Proj.dof"), "a");
  ASSERT_TRUE(WritePrivateProfileString("Directories", "SearchPath", "b", dir / "Proj.dof"));
  EXPECT_EQ(ReadFile(dir / "PROJ.DOF"), "[Directories]\r\nSearchPath=b\r\n");
  // A write that missed the other spelling would leave a second file beside PROJ.DOF.
  ASSERT_EQ(FindFiles(dir / "*.*", faAnyFile).size(), 1u);
}

}  // namespace
}  // namespace qv
