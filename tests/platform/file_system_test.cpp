/*
 * Runs the file functions against a real temporary tree: searching by wildcard, finding names
 * whatever their case, copying, deleting, creating, and loading and saving text. The fixture
 * builds the tree anew before each test, along with a second directory outside it that holds the
 * target of a link, so a test can check that work on a link leaves the target alone. Most inputs
 * are names joined to the tree's path, and the results are compared with literal text. One test
 * changes the working directory of the process and has to put it back before it ends.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/paths.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

// Flattens a search result into one string, so that names, order and directory flags are compared
// together. Lib and Sub as directories give "Lib/ Sub/ ", with a blank after the last name too; no
// match gives an empty string.
std::string Names(const std::vector<TSearchEntry>& entries) {
  std::string s;
  for (const auto& e : entries) s += e.name + (e.isDirectory ? "/ " : " ");
  return s;
}

class FileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each file holds its own name as text, so reading a copy tells which source it came from. Sub
    // gets no create_directory call of its own: WriteFile has to make the parent of Sub/Inner.pas.
    for (const char* f : {"Unit1.PAS", "Unit2.pas", "unit10.pas", "README", ".hidden", "P.dpr", "Sub/Inner.pas"})
      WriteFile(m_dir / f, f);
    fs::create_directory(m_dir / "Lib");
    fs::create_directory(m_outside / "target");
    WriteFile(m_outside / "target/keep.txt", "keep");
    // LinkDir leads to a directory with a file in it, while the target of Dangling is not created,
    // so the tree has one link that resolves and one that does not.
    fs::create_directory_symlink(m_outside / "target", m_dir / "LinkDir");
    fs::create_symlink(m_dir / "gone", m_dir / "Dangling");
  }
  TempDir m_dir, m_outside;
};

TEST_F(FileSystem, FindFilesHonoursWildcardsMasksAndCase) {
  struct Case {
    // Joined to the tree's path, so the empty pattern is the tree itself, which yields no entry.
    std::string pattern;
    unsigned mask;
    std::string names;
  } cases[] = {
      {"*.*", faAnyFile, ".hidden Dangling Lib/ LinkDir P.dpr README Sub/ Unit1.PAS Unit2.pas unit10.pas "},
      {"*.*", faReadOnly | faHidden | faSysFile | faVolumeID | faArchive,
       ".hidden Dangling LinkDir P.dpr README Unit1.PAS Unit2.pas unit10.pas "},
      {"*.*", faDirectory, "Lib/ Sub/ "},
      {"*.pas", faAnyFile, "Unit1.PAS Unit2.pas unit10.pas "},
      {"UNIT?.pas", faAnyFile, "Unit1.PAS Unit2.pas "},
      {"p.*", faAnyFile, "P.dpr "},
      {"README.*", faAnyFile, "README "},
      {"unit1.pas", faAnyFile, "Unit1.PAS "},
      {"Unit2.pas", faAnyFile, "Unit2.pas "},
      {"sub/INNER.PAS", faAnyFile, "Inner.pas "},
      {"SUB\\*.*", faAnyFile, "Inner.pas "},
      {"Lib", faAnyFile, "Lib/ "},
      {"Lib", faArchive, ""},
      {"Nothing*", faAnyFile, ""},
      {"Missing/*.*", faAnyFile, ""},
      {"", faAnyFile, ""},
      {"LinkDir/*.*", faAnyFile, "keep.txt "},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(FindFiles(m_dir / c.pattern, c.mask)), c.names) << c.pattern;
}

TEST_F(FileSystem, ExistenceAndResolutionFallBackToCasePerComponent) {
  struct Case {
    std::string path;
    // Three flags, because they are not complements: Dangling is neither file nor directory, but
    // its path still exists as a link.
    bool file, directory, any;
    std::string resolved;  // relative to the directory; "-" for none
  } cases[] = {
      {"Unit1.PAS", true, false, true, "Unit1.PAS"},
      {"unit1.pas", true, false, true, "Unit1.PAS"},
      {"SUB\\inner.PAS", true, false, true, "Sub/Inner.pas"},
      {"sub/", false, true, true, "Sub/"},
      {"Lib", false, true, true, "Lib"},
      {"LinkDir", false, true, true, "LinkDir"},
      {"Dangling", false, false, true, "Dangling"},
      {"Unit3.pas", false, false, false, "-"},
      {"Missing/Unit1.PAS", false, false, false, "-"},
  };
  for (const auto& c : cases) {
    const std::string path = m_dir / c.path;
    EXPECT_EQ(FileExistsAt(path), c.file) << c.path;
    EXPECT_EQ(DirectoryExistsAt(path), c.directory) << c.path;
    EXPECT_EQ(PathExistsAt(path), c.any) << c.path;
    // A path that is found comes back in its spelling on disk with forward slashes, as
    // SUB\inner.PAS becomes Sub/Inner.pas, and a trailing slash is kept. One that is not found
    // gives an empty string.
    EXPECT_EQ(ResolveExistingPath(path), c.resolved == "-" ? "" : m_dir / c.resolved) << c.path;
  }
  // On POSIX systems lstat follows a link when the path ends in a slash, so the slash has to come
  // off before the check.
  EXPECT_TRUE(IsSymbolicLinkAt(m_dir / "linkdir/"));
  EXPECT_FALSE(IsSymbolicLinkAt(m_dir / "Lib"));
  EXPECT_EQ(NativePath("a\\b/c"), "a/b/c");
}

// To POSIX calls a drive path is a plain relative name, so creating it would leave an entry called
// D:\x in the working directory. The test therefore works from an empty directory and checks that
// it is still empty afterwards.
TEST_F(FileSystem, DrivePathNamesNoFileAndNothingIsCreatedForIt) {
  // Kept for the last line to go back to. The checks in between are EXPECT, which carries on after
  // a failure, so a failed one does not skip the return.
  const std::string cwd = CurrentDirectory();
  TempDir empty;
  ASSERT_EQ(chdir(empty.Path().c_str()), 0);
  const std::string drivePath = "D:\\x";
  EXPECT_FALSE(PathExistsAt(drivePath));
  EXPECT_TRUE(FindFiles("D:\\*.*", faAnyFile).empty());
  EXPECT_FALSE(CreateDirectoryAt(drivePath));
  EXPECT_FALSE(CopyFileTo(m_dir / "P.dpr", drivePath, false));
  // No separator follows the colon here; the drive letter alone is enough for refusal.
  EXPECT_FALSE(CopyFileTo(m_dir / "P.dpr", "D:x", false));
  EXPECT_THROW(SaveStringList({"a"}, "D:\\x.txt"), EFileError);
  EXPECT_THROW(LoadStringList(drivePath), EFileError);
  EXPECT_FALSE(DeleteFileAt(drivePath));
  EXPECT_FALSE(RemoveDirectoryAt(drivePath));
  EXPECT_EQ(test::TreeSnapshot(empty.Path()), "");
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(FileSystem, CopyWithAndWithoutOverwriting) {
  const std::string target = m_dir / "Lib/Copy.pas";
  // The last argument, when true, refuses an existing target. This copy succeeds because Copy.pas
  // is not there yet; the next one, with the same flag, fails and leaves the old bytes.
  EXPECT_TRUE(CopyFileTo(m_dir / "unit2.PAS", target, true));
  EXPECT_EQ(ReadFile(target), "Unit2.pas");
  EXPECT_FALSE(CopyFileTo(m_dir / "Unit1.PAS", target, true));
  EXPECT_EQ(ReadFile(target), "Unit2.pas");
  EXPECT_TRUE(CopyFileTo(m_dir / "Unit1.PAS", m_dir / "LIB/copy.pas", false));  // the existing spelling
  // Read under the first spelling, so the new bytes show that the copy went into Copy.pas and not
  // into a second file beside it.
  EXPECT_EQ(ReadFile(target), "Unit1.PAS");
  EXPECT_FALSE(CopyFileTo(m_dir / "Missing.pas", target, false));
  // A directory is no source for a copy, and a missing parent directory of the target is not
  // created.
  EXPECT_FALSE(CopyFileTo(m_dir / "Lib", m_dir / "LibCopy", false));
  EXPECT_FALSE(CopyFileTo(m_dir / "Unit1.PAS", m_dir / "NoDir/x.pas", false));
  // Onto itself: refused, and the file keeps its bytes.
  EXPECT_FALSE(CopyFileTo(m_dir / "P.dpr", m_dir / "p.DPR", false));
  // Opening the target with truncation before reading the source would have emptied the file.
  EXPECT_EQ(ReadFile(m_dir / "P.dpr"), "P.dpr");
}

TEST_F(FileSystem, CopyOntoALinkReplacesTheLinkNotItsTarget) {
  fs::create_symlink(m_outside / "target/keep.txt", m_dir / "Lib/keep.txt");
  // Opening Lib/keep.txt for writing would follow the link and change the outside file. The link
  // has to be replaced by a new file under the same name, which the next three checks confirm.
  EXPECT_TRUE(CopyFileTo(m_dir / "P.dpr", m_dir / "Lib/keep.txt", false));
  EXPECT_EQ(ReadFile(m_outside / "target/keep.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(m_dir / "Lib/keep.txt"));
  EXPECT_EQ(ReadFile(m_dir / "Lib/keep.txt"), "P.dpr");
}

// The steps build on one another: Unit2.pas becomes read-only, then writable, then is deleted, and
// Lib has to survive DeleteFileAt so that RemoveDirectoryAt can take it later.
TEST_F(FileSystem, DeleteAttributesAndDirectories) {
  ASSERT_TRUE(SetReadOnly(m_dir / "Unit2.pas"));
  EXPECT_EQ(fs::status(m_dir / "Unit2.pas").permissions() & fs::perms::owner_write, fs::perms::none);
  ASSERT_TRUE(SetArchiveOnly(m_dir / "UNIT2.PAS"));
  EXPECT_NE(fs::status(m_dir / "Unit2.pas").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_FALSE(SetArchiveOnly(m_dir / "Missing"));

  // Archive-only on a link leaves the link's target alone.
  fs::permissions(m_outside / "target/keep.txt", fs::perms::owner_read);
  fs::create_symlink(m_outside / "target/keep.txt", m_dir / "FileLink");
  EXPECT_TRUE(SetArchiveOnly(m_dir / "FileLink"));
  // The target started with owner_read alone, so a permission change that followed the link would
  // show here as an added write bit.
  EXPECT_EQ(fs::status(m_outside / "target/keep.txt").permissions(), fs::perms::owner_read);

  EXPECT_TRUE(DeleteFileAt(m_dir / "unit2.pas"));
  EXPECT_FALSE(PathExistsAt(m_dir / "Unit2.pas"));
  EXPECT_FALSE(DeleteFileAt(m_dir / "Lib"));
  // The link's own entry is deleted, so it does not matter that its target is gone.
  EXPECT_TRUE(DeleteFileAt(m_dir / "Dangling"));
  EXPECT_FALSE(RemoveDirectoryAt(m_dir / "Sub"));  // not empty
  EXPECT_TRUE(RemoveDirectoryAt(m_dir / "LIB/"));
  EXPECT_FALSE(DirectoryExistsAt(m_dir / "Lib"));
  // For a link to a directory the link alone goes. The directory behind it is not empty, and
  // keep.txt is read below to show that it is still there.
  EXPECT_TRUE(RemoveDirectoryAt(m_dir / "LinkDir"));
  EXPECT_FALSE(PathExistsAt(m_dir / "LinkDir"));
  EXPECT_EQ(ReadFile(m_outside / "target/keep.txt"), "keep");

  // The existing part is matched whatever its case, so New is made inside Sub. One level is made
  // at a time: No/Such fails for want of No, and a directory that is already there is a failure
  // too.
  EXPECT_TRUE(CreateDirectoryAt(m_dir / "sub/New/"));
  EXPECT_TRUE(DirectoryExistsAt(m_dir / "Sub/New"));
  EXPECT_FALSE(CreateDirectoryAt(m_dir / "Sub/New"));
  EXPECT_FALSE(CreateDirectoryAt(m_dir / "No/Such"));
}

TEST_F(FileSystem, TextFilesLoadAnyLineEndAndSaveCrLf) {
  WriteFile(m_dir / "mixed.txt", "a\r\nb\nc\rd");
  EXPECT_EQ(LoadStringList(m_dir / "MIXED.TXT"), (StringList{"a", "b", "c", "d"}));
  SaveStringList({"x", "", "y"}, m_dir / "out.txt");
  // The last line gets its CR LF as well, and the empty item in the middle leaves two of them in a
  // row.
  EXPECT_EQ(ReadFile(m_dir / "out.txt"), "x\r\n\r\ny\r\n");
  SaveStringList({"z"}, m_dir / "OUT.TXT");  // replaces the existing spelling
  EXPECT_EQ(ReadFile(m_dir / "out.txt"), "z\r\n");
  // The first half holds through the lookup that ignores case, so the second half decides: OUT.TXT
  // must resolve to out.txt and not to a second file.
  EXPECT_FALSE(PathExistsAt(m_dir / "OUT.TXT") && ResolveExistingPath(m_dir / "OUT.TXT") != m_dir / "out.txt");
  EXPECT_THROW(LoadStringList(m_dir / "missing.txt"), EFileError);
  EXPECT_THROW(LoadFileText(m_dir / "Lib"), EFileError);
  EXPECT_THROW(SaveStringList({"a"}, m_dir / "NoDir/out.txt"), EFileError);
  EXPECT_THROW(SaveStringList({"a"}, m_dir / "Lib"), EFileError);
}

TEST_F(FileSystem, OnlyRegularFilesAreReadOrCopied) {
  // Each of these would wait for a writer, or never end, if it were opened and read.
  ASSERT_EQ(mkfifo((m_dir / "Pipe.pas").c_str(), 0644), 0);
  // A link to a device, so the type that counts is that of the link's target, not of the link.
  fs::create_symlink("/dev/zero", m_dir / "Zero.res");
  // A refused copy must leave nothing behind, which is also why all four rounds can use the same
  // destination name.
  for (const char* name : {"Pipe.pas", "Zero.res", "Dangling", "Lib"}) {
    EXPECT_THROW(LoadFileText(m_dir / name), EFileError) << name;
    EXPECT_FALSE(IsRegularFileAt(m_dir / name)) << name;
    EXPECT_FALSE(IsReadableFileAt(m_dir / name)) << name;
    EXPECT_FALSE(CopyFileTo(m_dir / name, m_outside / "copy", false)) << name;
    EXPECT_FALSE(fs::exists(m_outside / "copy")) << name;
  }
  // Nor is a FIFO written through.
  EXPECT_FALSE(CopyFileTo(m_dir / "README", m_dir / "Pipe.pas", false));
  EXPECT_THROW(SaveFileText("x", m_dir / "Pipe.pas"), EFileError);
  EXPECT_TRUE(IsReadableFileAt(m_dir / "README"));

  // The size limit, and a file of exactly that size.
  WriteFile(m_dir / "big.pas", std::string(100, 'x'));
  EXPECT_THROW(LoadFileText(m_dir / "big.pas", 99), EFileTooLarge);
  EXPECT_EQ(LoadFileText(m_dir / "big.pas", 100).size(), 100u);
}

TEST(ProgramLocation, IsTheRunningExecutable) {
  const std::string exe = ProgramExecutablePath();
  EXPECT_TRUE(FileExistsAt(exe));
  EXPECT_EQ(ProgramDirectory(), ExtractFilePath(exe));
  EXPECT_TRUE(EndsWithSeparator(ProgramDirectory()));
  // A long name with a blank comes back unchanged; no short form is made up for it.
  EXPECT_EQ(ShortPathName("/a/Long Name/x.pas"), "/a/Long Name/x.pas");
}

}  // namespace
}  // namespace qv
