#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/paths.h"

namespace qv {

namespace {

bool IsDrivePath(std::string_view path) { return !ExtractFileDrive(path).empty(); }

bool LStat(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

bool Stat(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

/// Names in a directory that keep accepts, sorted, without "." and "..". The filter comes
/// first: a name not spelt as stored is looked up this way, so only the matches are kept
/// and sorted, not the whole directory each time.
template <typename TKeep>
std::vector<std::string> ListDirectory(const std::string& dir, const TKeep& keep) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != ".." && keep(name)) names.emplace_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

/// Equal ignoring ASCII case; the lengths first, as most entries of a directory differ there.
bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && SameText(a, b); }

/// The directory listings of the TDirectoryListings that lives: per directory (its path
/// ending in '/', or empty for the current one), its names by their lower-case form, each
/// with every spelling stored, sorted.
class TListingCache {
 public:
  /// Every name in dir equal to name ignoring case, sorted.
  std::vector<std::string> Find(const std::string& dir, std::string_view name) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_dirs.find(dir);
    if (it == m_dirs.end()) {
      TListing listing;
      for (std::string& entry : ListDirectory(dir, [](std::string_view) { return true; }))
        listing[LowerCase(entry)].push_back(std::move(entry));
      it = m_dirs.emplace(dir, std::move(listing)).first;
    }
    const auto found = it->second.find(LowerCase(name));
    return found == it->second.end() ? std::vector<std::string>{} : found->second;
  }
  void SetEmpty(const std::string& dir) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_dirs[dir].clear();
  }
  /// A name was added to or removed from a directory; a directory not listed yet is left to
  /// be read when first asked.
  void Changed(const std::string& path, bool added) {
    const std::string dir = ExtractFilePath(path);
    const std::string name = ExtractFileName(path);
    if (name.empty()) return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_dirs.find(dir);
    if (it == m_dirs.end()) return;
    std::vector<std::string>& spellings = it->second[LowerCase(name)];
    const auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
    const bool present = at != spellings.end() && *at == name;
    if (added && !present) spellings.insert(at, name);
    if (!added && present) spellings.erase(at);
  }

 private:
  using TListing = std::unordered_map<std::string, std::vector<std::string>>;
  std::mutex m_mutex;
  std::unordered_map<std::string, TListing> m_dirs;
};

TListingCache* g_listings = nullptr;

/// Every name in dir (ending in '/', or empty) equal to name ignoring ASCII case, sorted.
std::vector<std::string> NamesIgnoringCase(const std::string& dir, const std::string& name) {
  if (g_listings) return g_listings->Find(dir, name);
  return ListDirectory(dir, [&name](std::string_view entry) { return SameName(entry, name); });
}

/// The first name in dir equal to name ignoring ASCII case; empty when there is none.
std::string FindNameIgnoringCase(const std::string& dir, const std::string& name) {
  const auto names = NamesIgnoringCase(dir, name);
  return names.empty() ? std::string() : names.front();
}

/// A name the module created or removed, for the listings being kept.
void NoteAdded(const std::string& path) {
  if (g_listings) g_listings->Changed(path, true);
}
void NoteRemoved(const std::string& path) {
  if (g_listings) g_listings->Changed(path, false);
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

/// Windows rules on top of the glob: "*.*" is every name, and "x.*" also takes "x" itself.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (GlobMatch(pattern, name)) return true;
  return EndsWith(pattern, ".*") && GlobMatch(pattern.substr(0, pattern.size() - 2), name);
}

/// Where a new entry named by path would go: the existing spelling when it exists, else its
/// directory as the file system spells it followed by the name as given. Empty for a drive path.
std::string TargetPath(std::string_view path) {
  if (IsDrivePath(path)) return {};
  if (std::string existing = ResolveExistingPath(path); !existing.empty()) return existing;
  const std::string native = NativePath(path);
  const std::string dir = ExtractFilePath(native);
  if (dir.empty()) return native;
  const std::string resolvedDir = ResolveExistingPath(dir);
  return (resolvedDir.empty() ? dir : IncludeTrailingSeparator(resolvedDir)) + ExtractFileName(native);
}

/// open() that never waits on a FIFO or device: opened without blocking, then kept only when
/// it is a regular file (or, with allowDevice, a character device); -1 otherwise.
int OpenWithoutWaiting(const std::string& path, int flags, mode_t mode, bool allowDevice, struct stat& st) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (allowDevice && S_ISCHR(st.st_mode)))) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

/// Opens path for reading when it is a regular file (after links); -1 otherwise.
int OpenRegularFile(const std::string& path, struct stat& st) {
  return OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC, 0, false, st);
}

/// open() for writing that fails at once on a FIFO instead of waiting for a reader.
int OpenForWriting(const std::string& path, int flags, mode_t mode) {
  struct stat st;
  return OpenWithoutWaiting(path, flags, mode, true, st);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string NativePath(std::string_view path) {
  std::string r(path);
  std::replace(r.begin(), r.end(), '\\', '/');
  return r;
}

std::string ResolveExistingPath(std::string_view path) {
  if (path.empty() || IsDrivePath(path)) return {};
  const std::string native = NativePath(path);
  struct stat st;
  if (LStat(native, st)) return native;

  std::string current = native[0] == '/' ? "/" : "";
  size_t i = 0;
  while (i < native.size()) {
    while (i < native.size() && native[i] == '/') ++i;
    if (i >= native.size()) break;
    const size_t end = std::min(native.find('/', i), native.size());
    const std::string part = native.substr(i, end - i);
    i = end;
    std::string candidate = current + part;
    if (!LStat(candidate, st)) {
      if (part == "." || part == "..") return {};
      const std::string found = FindNameIgnoringCase(current, part);
      if (found.empty()) return {};
      candidate = current + found;
    }
    current = candidate + "/";
  }
  if (!EndsWithSeparator(native) && current.size() > 1) current.pop_back();
  return current;
}

std::vector<TSearchEntry> FindFiles(std::string_view pattern, unsigned attributeMask) {
  std::vector<TSearchEntry> entries;
  const std::string native = NativePath(pattern);
  const std::string namePattern = ExtractFileName(native);
  if (namePattern.empty() || IsDrivePath(native)) return entries;
  std::string dir = ExtractFilePath(native);
  if (!dir.empty()) {
    dir = ResolveExistingPath(dir);
    if (dir.empty()) return entries;
    dir = IncludeTrailingSeparator(dir);
  }
  const bool wantFiles = (attributeMask & ~static_cast<unsigned>(faDirectory) & faAnyFile) != 0;
  const bool wantDirectories = (attributeMask & faDirectory) != 0;

  std::vector<std::string> names;
  struct stat st;
  if (!HasWildcard(namePattern) && LStat(dir + namePattern, st)) {
    names.push_back(namePattern);  // the exact spelling wins over other spellings
  } else {
    names = HasWildcard(namePattern)
                ? ListDirectory(dir, [&](std::string_view name) { return WildcardMatch(namePattern, name); })
                : NamesIgnoringCase(dir, namePattern);
  }
  for (const auto& name : names) {
    if (!LStat(dir + name, st)) continue;
    // A link is an entry of its own: never reported as a directory, so never descended into.
    const bool isDirectory = S_ISDIR(st.st_mode);
    if (isDirectory ? wantDirectories : wantFiles) entries.push_back({name, isDirectory});
  }
  return entries;
}

bool FileExistsAt(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  struct stat st;
  return !resolved.empty() && Stat(resolved, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExistsAt(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  struct stat st;
  return !resolved.empty() && Stat(resolved, st) && S_ISDIR(st.st_mode);
}

bool PathExistsAt(std::string_view path) { return !ResolveExistingPath(path).empty(); }

bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) {
  const std::string from = ResolveExistingPath(source);
  const std::string to = TargetPath(target);
  struct stat st;
  if (from.empty() || to.empty() || !Stat(from, st) || !S_ISREG(st.st_mode)) return false;
  struct stat targetSt;
  if (LStat(to, targetSt)) {
    if (failIfExists || S_ISDIR(targetSt.st_mode)) return false;
    if (targetSt.st_dev == st.st_dev && targetSt.st_ino == st.st_ino) return false;  // onto itself
    // Never write through a link: the link itself is replaced.
    if (S_ISLNK(targetSt.st_mode) && ::unlink(to.c_str()) != 0) return false;
  }
  // Checked again on the open file: the name may have been replaced by a FIFO meanwhile.
  const int in = OpenRegularFile(from, st);
  if (in < 0) return false;
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (failIfExists ? O_EXCL : O_TRUNC);
  const int out = OpenForWriting(to, flags, st.st_mode & 0777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  NoteAdded(to);
  bool ok = true;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  return ok;
}

bool DeleteFileAt(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  struct stat st;
  if (resolved.empty() || !LStat(resolved, st) || S_ISDIR(st.st_mode)) return false;
  if (::unlink(resolved.c_str()) != 0) return false;
  NoteRemoved(resolved);
  return true;
}

bool SetArchiveOnly(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  struct stat st;
  if (resolved.empty() || !LStat(resolved, st)) return false;
  if (S_ISLNK(st.st_mode)) return true;  // a link has no state of its own; its target is not ours
  return ::chmod(resolved.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool SetReadOnly(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  struct stat st;
  if (resolved.empty() || !LStat(resolved, st) || S_ISLNK(st.st_mode)) return false;
  return ::chmod(resolved.c_str(), st.st_mode & 07777 & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int ProbeAppend(std::string_view path) {
  const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int CreateEmptyFile(std::string_view path) {
  const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

bool CreateDirectoryAt(std::string_view path) {
  const std::string target = TargetPath(ExcludeTrailingSeparator(path));
  if (target.empty() || ::mkdir(target.c_str(), 0777) != 0) return false;
  NoteAdded(target);
  if (g_listings) g_listings->SetEmpty(target + "/");
  return true;
}

bool RemoveDirectoryAt(std::string_view path) {
  const std::string resolved = ResolveExistingPath(ExcludeTrailingSeparator(path));
  struct stat st;
  if (resolved.empty() || !LStat(resolved, st)) return false;
  const bool removed = S_ISLNK(st.st_mode) ? ::unlink(resolved.c_str()) == 0
                                           : S_ISDIR(st.st_mode) && ::rmdir(resolved.c_str()) == 0;
  if (removed) NoteRemoved(resolved);
  return removed;
}

bool IsSymbolicLinkAt(std::string_view path) {
  const std::string resolved = ResolveExistingPath(ExcludeTrailingSeparator(path));
  struct stat st;
  return !resolved.empty() && LStat(resolved, st) && S_ISLNK(st.st_mode);
}

TDirectoryListings::TDirectoryListings() : m_bInstalled(g_listings == nullptr) {
  if (m_bInstalled) g_listings = new TListingCache;
}

TDirectoryListings::~TDirectoryListings() {
  if (!m_bInstalled) return;
  delete g_listings;
  g_listings = nullptr;
}

void TDirectoryListings::KnownEmpty(std::string_view dir) {
  if (g_listings && !dir.empty()) g_listings->SetEmpty(IncludeTrailingSeparator(NativePath(dir)));
}

std::string ShortPathName(std::string_view path) { return std::string(path); }

bool IsRegularFileAt(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  struct stat st;
  return !resolved.empty() && Stat(resolved, st) && S_ISREG(st.st_mode);
}

bool IsReadableFileAt(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  struct stat st;
  const int fd = resolved.empty() ? -1 : OpenRegularFile(resolved, st);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

std::string ReadErrorText(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  const int fd = ::open(resolved.empty() ? NativePath(path).c_str() : resolved.c_str(),
                        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? "" : "not a regular file";
}

std::string BlockedWayText(std::string_view path) {
  const std::string native = NativePath(path);
  // Each directory is looked at through the next step below it: only that step fails when
  // the directory may not be searched.
  for (size_t end = native.find('/', 1); end != std::string::npos; end = native.find('/', end + 1)) {
    const std::string dir = native.substr(0, end);
    const size_t next = native.find('/', end + 1);
    const std::string step = native.substr(0, next);
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return errno == ENOENT ? "" : dir + " cannot be reached: " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return dir + " is not a directory";
    if (step.size() > end + 1 && ::stat(step.c_str(), &st) != 0 && errno == EACCES)
      return "the directory " + dir + " cannot be searched: " + std::strerror(EACCES);
  }
  return "";
}

bool CanListDirectory(std::string_view path) {
  const std::string resolved = ResolveExistingPath(path);
  DIR* d = resolved.empty() ? nullptr : ::opendir(resolved.c_str());
  if (d) ::closedir(d);
  return d != nullptr;
}

namespace {

/// Hands the file's bytes to onChunk piece by piece; raises as LoadFileText does.
template <typename TOnChunk>
void ReadFileChunks(std::string_view path, long long sizeLimit, const TOnChunk& onChunk) {
  const std::string resolved = ResolveExistingPath(path);
  struct stat st;
  const int fd = resolved.empty() ? -1 : OpenRegularFile(resolved, st);
  if (fd < 0) throw EFileError("Cannot open file " + std::string(path));
  struct TCloser {
    int fd;
    ~TCloser() { ::close(fd); }
  } closer{fd};
  if (st.st_size > sizeLimit) throw EFileTooLarge("File too large: " + std::string(path));
  char buffer[64 * 1024];
  long long total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EFileError("Read error on " + std::string(path));
    if (n == 0) break;
    total += n;
    if (total > sizeLimit) throw EFileTooLarge("File too large: " + std::string(path));  // it grew while read
    onChunk(std::string_view(buffer, static_cast<size_t>(n)));
  }
}

}  // namespace

std::string LoadFileText(std::string_view path, long long sizeLimit) {
  std::string text;
  ReadFileChunks(path, sizeLimit, [&](std::string_view chunk) { text.append(chunk); });
  return text;
}

void ReadLines(std::string_view path, const std::function<void(std::string& line)>& onLine, long long sizeLimit) {
  // Split as it is read, as SplitLines splits: the text of a long file is never held whole.
  std::string partial;
  bool afterCarriageReturn = false;  // a CR ended the last piece: a LF first in this one is its pair
  ReadFileChunks(path, sizeLimit, [&](std::string_view chunk) {
    size_t i = afterCarriageReturn && !chunk.empty() && chunk[0] == '\n' ? 1 : 0;
    afterCarriageReturn = false;
    size_t start = i;
    for (; i < chunk.size(); ++i) {
      if (chunk[i] != '\r' && chunk[i] != '\n') continue;
      partial.append(chunk.substr(start, i - start));
      onLine(partial);
      partial.clear();
      if (chunk[i] == '\r') {
        if (i + 1 == chunk.size()) afterCarriageReturn = true;
        else if (chunk[i + 1] == '\n') ++i;
      }
      start = i + 1;
    }
    partial.append(chunk.substr(start));
  });
  if (!partial.empty()) onLine(partial);
}

StringList LoadStringList(std::string_view path, long long sizeLimit) {
  StringList lines;
  ReadLines(path, [&](std::string& line) { lines.push_back(std::move(line)); }, sizeLimit);
  return lines;
}

void SaveFileText(std::string_view text, std::string_view path) {
  const std::string target = TargetPath(path);
  const int fd = target.empty() ? -1 : OpenForWriting(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw EFileError("Cannot create file " + std::string(path));
  NoteAdded(target);
  const bool ok = WriteAll(fd, text.data(), text.size());
  if (::close(fd) != 0 || !ok) throw EFileError("Write error on " + std::string(path));
}

void ReplaceFileText(std::string_view text, std::string_view path) {
  std::string target = TargetPath(path);
  if (target.empty()) throw EFileError("Cannot create file " + std::string(path));
  // A link stays a link: the file it names is the one replaced.
  if (struct stat lst; LStat(target, lst) && S_ISLNK(lst.st_mode))
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  struct stat st;
  const bool exists = Stat(target, st);
  if (exists && !S_ISREG(st.st_mode)) throw EFileError("Cannot create file " + std::string(path));

  static std::atomic<unsigned> counter{0};
  const std::string stem = ExtractFilePath(target) + "." + ExtractFileName(target) + "." + IntToStr(::getpid()) + ".";
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = stem + IntToStr(counter++) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw EFileError("Cannot create file " + std::string(path));
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  // On the disk before the rename, so that even a crash leaves the old text or the new.
  bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw EFileError("Write error on " + std::string(path));
  }
}

namespace {

constexpr size_t kLineWriterBuffer = 256 * 1024;

}  // namespace

TLineWriter::TLineWriter(std::string_view path) : m_strPath(path) {
  const std::string target = TargetPath(path);
  m_iFile = target.empty() ? -1 : OpenForWriting(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_iFile < 0) throw EFileError("Cannot create file " + m_strPath);
  NoteAdded(target);
  m_buffer.reserve(kLineWriterBuffer);
}

TLineWriter::~TLineWriter() {
  if (m_iFile >= 0) ::close(m_iFile);
}

void TLineWriter::Flush() {
  if (!WriteAll(m_iFile, m_buffer.data(), m_buffer.size())) throw EFileError("Write error on " + m_strPath);
  m_buffer.clear();
}

void TLineWriter::WriteLine(std::string_view line) {
  m_buffer.append(line).append("\r\n");
  if (m_buffer.size() >= kLineWriterBuffer) Flush();
}

void TLineWriter::Close() {
  Flush();
  const int file = m_iFile;
  m_iFile = -1;
  if (::close(file) != 0) throw EFileError("Write error on " + m_strPath);
}

void SaveStringList(const StringList& lines, std::string_view path) {
  TLineWriter file(path);
  for (const std::string& line : lines) file.WriteLine(line);
  file.Close();
}

std::string UserBaseDirectory(const char* variable, std::string_view fallback) {
  if (const char* dir = std::getenv(variable); dir && dir[0] == '/') return IncludeTrailingSeparator(dir);
  const char* home = std::getenv("HOME");
  return IncludeTrailingSeparator(home && home[0] ? home : "/tmp") + std::string(fallback);
}

std::string WindowsDirectory() { return UserBaseDirectory("XDG_CONFIG_HOME", ".config/"); }

std::string ProgramExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramDirectory() {
  const std::string exe = ProgramExecutablePath();
  return exe.empty() ? CurrentDirectory() : ExtractFilePath(exe);
}

}  // namespace qv
