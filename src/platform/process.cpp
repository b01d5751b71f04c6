/*
 * Starts other programs and works out which one to start. StartPiped keeps the child attached, so
 * that its output can be read and its exit status collected; StartDetached lets the program run on
 * its own and reports only whether it started. Around these two, command lines are quoted and
 * split, programs are looked up on PATH, and the program for a document is found by asking
 * xdg-mime and reading the desktop entry it names.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace qv {

namespace {

/// A helper such as xdg-mime gets this long before it is given up.
constexpr auto kHelperTimeout = std::chrono::seconds(10);

// The pointers refer to the strings in argv, which must stay alive and unchanged until the exec;
// execv needs the null at the end. Both starters call this before fork, so the child does not have
// to allocate the array.
std::vector<char*> ArgPointers(const StringList& argv) {
  std::vector<char*> pointers;
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

void RedirectToDevNull(int fd, int flags) {
  const int devNull = open("/dev/null", flags);
  // If fd was closed, open may return fd itself, which is then already in place and must not be
  // closed.
  if (devNull >= 0 && devNull != fd) {
    dup2(devNull, fd);
    close(devNull);
  }
}

/// A started program whose standard output (and, when asked, standard error) comes through
/// a pipe; standard input is /dev/null.
struct TPipedChild {
  pid_t pid = -1;
  int output = -1;
};

// The caller must close output and wait for pid. The exec closes the original pipe ends, while the
// copies that dup2 puts on 1 and 2 stay open.
std::optional<TPipedChild> StartPiped(const StringList& argv, const std::string& workDir, bool withErrors) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<char*> args = ArgPointers(argv);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
    RedirectToDevNull(0, O_RDONLY);
    if (withErrors)
      dup2(fds[1], 2);
    else
      RedirectToDevNull(2, O_WRONLY);
    dup2(fds[1], 1);
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent gives up its write end, or its reads would never reach end of file after the child
  // exits.
  close(fds[1]);
  return TPipedChild{pid, fds[0]};
}

/// The standard output of a helper program, or nothing when it fails or takes too long.
std::optional<std::string> CaptureOutput(const StringList& argv) {
  const auto child = StartPiped(argv, "", false);
  if (!child) return std::nullopt;
  const pid_t pid = child->pid;
  const int fds[1] = {child->output};
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + kHelperTimeout;
  bool timedOut = false;
  for (;;) {
    // The time left is worked out each round from one fixed deadline, so a helper that keeps
    // writing small pieces cannot extend it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  // The kill comes before waitpid, which would otherwise block for as long as the helper runs. A
  // killed child must still be waited for, or it stays as a zombie.
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool BeginsWithMz(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[2] = {};
  return in.read(head, 2) && head[0] == 'M' && head[1] == 'Z';
}

int StartErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kStartFileNotFound;
    case EACCES:
    case EPERM: return kStartAccessDenied;
    case ENOEXEC: return kStartBadFormat;
    default: return kStartFailed;
  }
}

/// Starts argv[0] in dir as a process of its own session, not a child to wait for. The exec
/// error, if any, comes back through a pipe that closes on a successful exec.
int StartDetached(const StringList& argv, const std::string& dir) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return kStartFailed;
  std::vector<char*> args = ArgPointers(argv);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return kStartFailed;
  }
  if (pid == 0) {
    close(fds[0]);
    // Called in the middle process, so the grandchild belongs to the new session without leading
    // it, and Ctrl+C in the caller's terminal does not reach it.
    setsid();
    int error = 0;
    const pid_t grandchild = fork();
    if (grandchild > 0) _exit(0);  // the grandchild is adopted by init and never waited for here
    if (grandchild < 0) {
      error = errno;
    } else if (!dir.empty() && chdir(dir.c_str()) != 0) {
      // A missing directory is sent as a negated start code, because ENOENT would be read as a
      // missing program. errno values are positive, so the sign tells the two apart.
      error = errno == ENOENT ? -kStartPathNotFound : errno;
    } else {
      RedirectToDevNull(0, O_RDONLY);
      RedirectToDevNull(1, O_WRONLY);
      RedirectToDevNull(2, O_WRONLY);
      // An ignored signal stays ignored across an exec, so the default is restored for the new
      // program.
      signal(SIGINT, SIG_DFL);
      execv(args[0], args.data());
      error = errno;
    }
    [[maybe_unused]] ssize_t written = write(fds[1], &error, sizeof error);
    _exit(127);
  }
  close(fds[1]);
  // Reaps the middle process, which exits right after the second fork; the started program itself
  // is not waited for.
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  if (n == 0) return kStartSucceeded;
  if (n != static_cast<ssize_t>(sizeof error)) return kStartFailed;
  return error < 0 ? -error : StartErrorFromErrno(error);
}

// An unset or empty variable gives the fallback. Empty entries are skipped: "/a::/b" yields "/a/"
// and "/b/".
StringList SearchDirs(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string list = value && *value ? value : fallback;
  StringList dirs;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    if (end > start) dirs.push_back(IncludeTrailingSeparator(list.substr(start, end - start)));
    start = end + 1;
  }
  return dirs;
}

/// The directories desktop entries are installed in, most personal first.
StringList ApplicationDirs() {
  StringList dirs;
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
    dirs.push_back(IncludeTrailingSeparator(dataHome));
  else if (const char* home = std::getenv("HOME"); home && *home)
    dirs.push_back(IncludeTrailingSeparator(home) + ".local/share/");
  for (const std::string& d : SearchDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) dirs.push_back(d);
  for (std::string& d : dirs) d += "applications/";
  return dirs;
}

/// The first word of a desktop entry's Exec value: quoted with '"' and '\' escapes, or up to a blank.
std::string ExecProgram(std::string_view exec) {
  // The value "/opt/my app/run" %f, with its quotes, gives /opt/my app/run; the arguments are
  // dropped.
  std::string program;
  size_t i = 0;
  while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
  if (i < exec.size() && exec[i] == '"') {
    for (++i; i < exec.size() && exec[i] != '"'; ++i) {
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      program += exec[i];
    }
    return program;
  }
  while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') program += exec[i++];
  return program;
}

/// The Exec value of the [Desktop Entry] group of a desktop file; nothing when it has none.
std::optional<std::string> DesktopEntryExec(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  bool inEntry = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (StartsWith(line, "[")) {
      // Other groups can hold an Exec of their own, which must not be taken for the main one.
      inEntry = line == "[Desktop Entry]";
    } else if (inEntry && StartsWith(line, "Exec")) {
      const std::string rest = TrimLeft(CopyFrom(line, 5));
      if (StartsWith(rest, "=")) return Trim(CopyFrom(rest, 2));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TProgramRun> RunProgramAndWait(const StringList& argv, const std::string& workDir) {
  if (argv.empty()) return std::nullopt;
  const auto child = StartPiped(argv, NativePath(workDir), true);
  if (!child) return std::nullopt;
  TProgramRun run;
  char buffer[4096];
  // Output is read to its end before waitpid: waiting first could hang once the pipe is full and
  // the child blocks on a write. Unlike CaptureOutput, this loop has no time limit.
  for (;;) {
    const ssize_t n = read(child->output, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.output.append(buffer, static_cast<size_t>(n));
  }
  close(child->output);
  int status = 0;
  while (waitpid(child->pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  // A program ended by a signal gets 128 plus its number: SIGKILL, 9, gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child of StartPiped exits silently with 127 when the chdir or exec fails. A program that
  // itself ends that way looks the same and also gives nothing.
  if (run.exitCode == 127 && run.output.empty()) return std::nullopt;
  return run;
}

// SplitCommandLine undoes this quoting. An empty argument is quoted as well, since it would
// otherwise vanish from the command line.
std::string QuoteCommandLineArgument(std::string_view arg, bool always) {
  if (!always && !arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) return std::string(arg);
  std::string quoted = "\"";
  size_t slashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++slashes;
    } else {
      // Backslashes count double only in front of a quote: the arg's own quote, or the closing one.
      if (c == '"') quoted.append(slashes + 1, '\\');
      slashes = 0;
    }
    quoted += c;
  }
  quoted.append(slashes, '\\');
  return quoted + "\"";
}

StringList SplitCommandLine(std::string_view text) {
  StringList args;
  size_t i = 0;
  const size_t n = text.size();
  for (;;) {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool inQuotes = false;
    while (i < n && (inQuotes || (text[i] != ' ' && text[i] != '\t'))) {
      if (text[i] == '\\') {
        size_t slashes = 0;
        while (i < n && text[i] == '\\') ++slashes, ++i;
        // After an odd count the quote is literal; after an even one it is left for the next
        // round, where it opens or closes quoting. Three backslashes and a quote give one
        // backslash and a quote character.
        if (i < n && text[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
      } else if (text[i] == '"') {
        // A doubled quote inside quoting stands for one literal quote, and the quoting goes on.
        if (inQuotes && i + 1 < n && text[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          inQuotes = !inQuotes;
          ++i;
        }
      } else {
        arg += text[i++];
      }
    }
    // Pushed even when empty, so that a bare "" remains an argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::string FindProgramOnPath(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    const std::string resolved = ResolveExistingPath(name);
    return !resolved.empty() && IsExecutableFile(resolved) ? resolved : "";
  }
  for (const std::string& dir : SearchDirs("PATH", "/usr/local/bin:/usr/bin:/bin"))
    if (IsExecutableFile(dir + name)) return dir + name;
  return "";
}

int StartProgram(const std::string& program, const std::string& parameters, const std::string& workDir) {
  const bool hasDir = program.find('/') != std::string::npos || program.find('\\') != std::string::npos;
  // A path with a directory is not tested for execute permission here. A Windows program without
  // it can still go to wine, while for another file the failed exec is reported as
  // kStartAccessDenied.
  const std::string exe = hasDir ? ResolveExistingPath(program) : FindProgramOnPath(program);
  if (exe.empty() || DirectoryExistsAt(exe)) return exe.empty() ? kStartFileNotFound : kStartAccessDenied;

  std::string dir;
  if (!workDir.empty()) {
    dir = ResolveExistingPath(workDir);
    if (dir.empty() || !DirectoryExistsAt(dir)) return kStartPathNotFound;
  }

  StringList argv{exe};
  // Windows executables begin with these two bytes and are handed to wine as its first argument.
  if (BeginsWithMz(exe)) {
    const std::string wine = FindProgramOnPath("wine");
    if (wine.empty()) return kStartBadFormat;
    argv = {wine, exe};
  }
  for (std::string& arg : SplitCommandLine(parameters)) argv.push_back(std::move(arg));
  return StartDetached(argv, dir);
}

std::string FindAssociatedProgram(const std::string& file, const std::string& dir) {
  const std::string xdgMime = FindProgramOnPath("xdg-mime");
  if (xdgMime.empty() || file.empty()) return "";
  std::string document = ExtractFilePath(file).empty() ? IncludeTrailingSeparator(dir) + file : file;
  if (const std::string resolved = ResolveExistingPath(document); !resolved.empty()) document = resolved;
  document = NativePath(document);

  const auto mimeType = CaptureOutput({xdgMime, "query", "filetype", document});
  if (!mimeType || Trim(*mimeType).empty()) return "";
  const auto desktopFile = CaptureOutput({xdgMime, "query", "default", Trim(*mimeType)});
  if (!desktopFile) return "";
  // Of several names joined with ';' the first is used. It is appended to each applications
  // directory below, so it must be a plain file name without '/'.
  const std::string entryName = Trim(desktopFile->substr(0, desktopFile->find(';')));
  if (entryName.empty() || entryName.find('/') != std::string::npos) return "";

  for (const std::string& appDir : ApplicationDirs()) {
    // The first entry with an Exec value decides: if its program cannot be found the result is
    // empty, and later directories are not tried.
    if (auto exec = DesktopEntryExec(appDir + entryName)) return FindProgramOnPath(ExecProgram(*exec));
  }
  return "";
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  // Asks glibc to hand free heap memory back to the system; with other C libraries the function
  // does nothing.
  malloc_trim(0);
#endif
}

}  // namespace qv
