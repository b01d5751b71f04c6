#pragma once
/// The file services the preparation uses, as Windows offers them, on POSIX.
/// Paths may use '\' or '/'. A name that does not exist with its exact spelling is
/// matched component by component ignoring ASCII case. A Windows drive path
/// ("D:\x") names no file here: every query on it finds nothing and every change fails.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings.h"

namespace qv {

/// Raised by the file operations that Delphi raises from (loading and saving text files).
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Raised when a file to be read is larger than the caller's limit.
class EFileTooLarge : public EFileError {
 public:
  using EFileError::EFileError;
};

/// The largest text file the loaders read unless told otherwise: no source, option or
/// settings file comes near it, and anything larger is no text of a project.
inline constexpr long long kTextFileSizeLimit = 64LL * 1024 * 1024;

/// Attribute bits of a directory search mask, with the Windows values.
enum TFileAttribute : unsigned {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

struct TSearchEntry {
  std::string name;  ///< the entry's name as stored, without directory
  bool isDirectory = false;
};

/// Entries matching pattern ("dir/*.*", "dir/Unit?.pas", an exact name); wildcards only in the
/// last component, "*.*" matching every name. Files are listed when the mask holds any bit but
/// faDirectory; directories only when it holds faDirectory. "." and ".." are never listed.
/// Hidden (dot) files are ordinary files. Sorted by name.
std::vector<TSearchEntry> FindFiles(std::string_view pattern, unsigned attributeMask);

/// The path as the file system spells it: exact when it exists so, else each component
/// matched ignoring case; empty when nothing matches.
std::string ResolveExistingPath(std::string_view path);
/// The path with '\' turned into '/', for handing to the operating system.
std::string NativePath(std::string_view path);

bool FileExistsAt(std::string_view path);       ///< a file (not a directory) exists
bool DirectoryExistsAt(std::string_view path);  ///< a directory exists
bool PathExistsAt(std::string_view path);       ///< a file or a directory exists
/// A regular file exists (after links): no directory, FIFO, device or socket.
bool IsRegularFileAt(std::string_view path);
/// A regular file exists and may be opened for reading.
bool IsReadableFileAt(std::string_view path);
/// A directory exists whose entries may be listed (searchable alone is not enough).
bool CanListDirectory(std::string_view path);
/// Why path cannot be opened as a regular file for reading, in the system's words ("Permission
/// denied", "not a regular file"); empty when it can.
std::string ReadErrorText(std::string_view path);
/// The first directory on the way to path that cannot be passed, and why ("/a/b is not a
/// directory", "the directory /a/b cannot be searched: Permission denied"); empty when the
/// way is open as far as it exists.
std::string BlockedWayText(std::string_view path);

/// Copies a regular file (never a FIFO or device); with failIfExists the copy fails when the
/// target exists. Returns success.
bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists);
/// Deletes a file (never a directory). Returns success.
bool DeleteFileAt(std::string_view path);
/// "Archive only": the file becomes writable by its owner. Returns success.
bool SetArchiveOnly(std::string_view path);
/// Makes the file read-only (used by tests and by nothing else).
bool SetReadOnly(std::string_view path);
bool CreateDirectoryAt(std::string_view path);
/// Opens the existing file at exactly this path for appending and closes it again: nothing is
/// cut, and a FIFO without a reader fails at once. 0 on success, else the system's error number.
int ProbeAppend(std::string_view path);
/// Creates an empty file at exactly this path, never replacing anything (EEXIST when something
/// is there). 0 on success, else the system's error number.
int CreateEmptyFile(std::string_view path);
/// Removes an empty directory, or a symbolic link as an entry. Returns success.
bool RemoveDirectoryAt(std::string_view path);
/// True for a symbolic link (which is never followed when emptying a tree).
bool IsSymbolicLinkAt(std::string_view path);

/// While one lives, a name not spelt as stored is looked up in the listing of its directory,
/// read once, instead of in a fresh read of the directory each time; the writes of this
/// module keep those listings up to date. Meant for the span of one preparation, in which
/// nothing else changes the user's tree it reads or the workspace it writes. One made while
/// another lives changes nothing.
class TDirectoryListings {
 public:
  TDirectoryListings();
  ~TDirectoryListings();
  TDirectoryListings(const TDirectoryListings&) = delete;
  TDirectoryListings& operator=(const TDirectoryListings&) = delete;

  /// dir (as the file system spells it) holds nothing now, such as a workspace just emptied.
  void KnownEmpty(std::string_view dir);

 private:
  bool m_bInstalled = false;
};

/// The short 8.3 form: POSIX has none, so the path itself.
std::string ShortPathName(std::string_view path);

/// One entry per text line (CR LF, LF or CR); raises EFileError when the file cannot be read
/// or is no regular file, EFileTooLarge when it holds more than sizeLimit bytes.
StringList LoadStringList(std::string_view path, long long sizeLimit = kTextFileSizeLimit);
/// The file's lines handed to onLine one at a time, split as LoadStringList splits them (onLine
/// may take the text); raises as LoadStringList does.
void ReadLines(std::string_view path, const std::function<void(std::string& line)>& onLine,
               long long sizeLimit = kTextFileSizeLimit);
/// Every line followed by CR LF, replacing the file; raises EFileError on any failure.
void SaveStringList(const StringList& lines, std::string_view path);
/// A text file written line by line as its lines are made, each followed by CR LF, so that a
/// long file is never held whole; the same file SaveStringList would write. Raises
/// EFileError when the file cannot be created or a write fails.
class TLineWriter {
 public:
  explicit TLineWriter(std::string_view path);
  ~TLineWriter();
  TLineWriter(const TLineWriter&) = delete;
  TLineWriter& operator=(const TLineWriter&) = delete;

  void WriteLine(std::string_view line);
  /// Writes what is buffered and closes the file; raises when that fails.
  void Close();

 private:
  void Flush();

  std::string m_strPath;
  int m_iFile = -1;
  std::string m_buffer;
};

/// The whole file as bytes; raises as LoadStringList does. A FIFO or device is never opened
/// for reading in a way that waits.
std::string LoadFileText(std::string_view path, long long sizeLimit = kTextFileSizeLimit);
/// Replaces the file by the bytes; raises EFileError on any failure.
void SaveFileText(std::string_view text, std::string_view path);

/// Replaces the file by the bytes in one step: a temporary file beside it is written, flushed
/// and renamed over it, so that the file holds the old bytes or the new ones at every moment.
/// A link keeps pointing at the file it names. On any failure the old file is left as it was
/// and EFileError is raised.
void ReplaceFileText(std::string_view text, std::string_view path);

/// A user's base directory: $variable when set and absolute, else fallback (such as
/// ".config/") in $HOME, or in /tmp when HOME is unset; ends in '/'.
std::string UserBaseDirectory(const char* variable, std::string_view fallback);
/// $XDG_CONFIG_HOME when set and absolute, else $HOME/.config; ends in '/'.
std::string WindowsDirectory();
/// Directory of the running executable, ending in '/'.
std::string ProgramDirectory();
/// Full path of the running executable.
std::string ProgramExecutablePath();

}  // namespace qv
