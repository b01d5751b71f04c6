/*
 * Checks the functions that take paths apart and put them together as text, with both the slash
 * and the backslash as separators. The tables need no files on disk, and drive letters are
 * understood although the expanded form is written with slashes. The last test also compares
 * expansion with the real working directory.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Paths, PartsOfAPathReadBothSeparators) {
  // In every row dir and name together give back the whole path. The dir part keeps its last
  // separator or the drive's colon, so D:x.dpr splits into D: and x.dpr. The extension starts at
  // the last dot of the name, hence none for a.b/c.
  struct Case {
    std::string path, dir, name, ext, drive;
  } cases[] = {
      {"/p/proj/Unit1.pas", "/p/proj/", "Unit1.pas", ".pas", ""},
      {"C:\\Proj\\Unit1.pas", "C:\\Proj\\", "Unit1.pas", ".pas", "C:"},
      {"..\\Lib/Unit2.pas", "..\\Lib/", "Unit2.pas", ".pas", ""},
      {"D:x.dpr", "D:", "x.dpr", ".dpr", "D:"},
      {"a.b/c", "a.b/", "c", "", ""},
      {"/p/proj/", "/p/proj/", "", "", ""},
      {"My.Unit.pas", "", "My.Unit.pas", ".pas", ""},
      {"noext", "", "noext", "", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    EXPECT_EQ(ExtractFileDrive(c.path), c.drive) << c.path;
  }
}

TEST(Paths, ChangeFileExtTouchesOnlyTheNamePart) {
  // A dot in a directory does not count: /p.d/Proj has no extension, so .opt is appended. An empty
  // ext takes off the last extension alone, and Proj.x.dpr becomes Proj.x.
  struct Case {
    std::string path, ext, expected;
  } cases[] = {
      {"/p/Proj.dpr", ".dof", "/p/Proj.dof"},
      {"/p.d/Proj", ".opt", "/p.d/Proj.opt"},
      {"C:\\a.b\\Proj", ".EXE", "C:\\a.b\\Proj.EXE"},
      {"Proj.x.dpr", "", "Proj.x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.expected) << c.path;
}

TEST(Paths, RootedSeparatorsAndTrailingSeparators) {
  // A drive makes a path rooted even with nothing after it, as D: and x: show.
  struct Case {
    std::string path;
    bool rooted, trailing;
  } cases[] = {
      {"/p", true, false},   {"\\Shared", true, false}, {"D:\\Common", true, false}, {"D:", true, false},
      {"..\\Lib\\", false, true}, {"Lib/", false, true},   {"", false, false},          {"x:", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsRootedPath(c.path), c.rooted) << c.path;
    EXPECT_EQ(EndsWithSeparator(c.path), c.trailing) << c.path;
  }
  EXPECT_EQ(IncludeTrailingSeparator("/p"), "/p/");
  EXPECT_EQ(IncludeTrailingSeparator("C:\\p\\"), "C:\\p\\");
  EXPECT_EQ(ExcludeTrailingSeparator("/p/"), "/p");
  EXPECT_EQ(ExcludeTrailingSeparator("/p"), "/p");
}

TEST(Paths, ExpandFoldsDotsTextuallyAndWritesSlashes) {
  struct Case {
    std::string path, expected;
  } cases[] = {
      {"Unit1.pas", "/p/proj/Unit1.pas"},
      {"..\\Lib\\Unit2.pas", "/p/Lib/Unit2.pas"},
      {".\\", "/p/proj/"},
      {"", "/p/proj/"},
      {".", "/p/proj"},
      {"/p/proj/.\\", "/p/proj/"},
      {"/a/b/../../../c", "/c"},
      {"/a//b/./c/", "/a/b/c/"},
      {"\\Shared", "/Shared"},
      {"D:\\Common\\..\\x", "D:/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFileNameFrom(c.path, "/p/proj/"), c.expected) << c.path;
  // This base has no final separator, so one has to be put in between.
  EXPECT_EQ(ExpandFileNameFrom("x", "/p/proj"), "/p/proj/x");
  EXPECT_EQ(ExpandFileName("x"), CurrentDirectory() + "x");
  EXPECT_TRUE(EndsWithSeparator(CurrentDirectory()));
}

}  // namespace
}  // namespace qv
