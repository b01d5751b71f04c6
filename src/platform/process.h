#pragma once
/// Starting a program the way the Windows shell's "open" does, and asking the desktop which
/// program opens a document. Programs are started from an argument vector, never a shell.

#include <optional>
#include <string>
#include <string_view>

#include "platform/strings.h"

namespace qv {

/// Start results below 33, with the Windows values.
inline constexpr int kStartFileNotFound = 2;
inline constexpr int kStartPathNotFound = 3;
inline constexpr int kStartAccessDenied = 5;
inline constexpr int kStartBadFormat = 11;
inline constexpr int kStartFailed = 31;
/// What a successful start returns (any value above 32 means success).
inline constexpr int kStartSucceeded = 42;

/// The arguments of a Windows command line: blanks and tabs separate, double quotes group
/// (a doubled quote inside quotes is one quote), 2n backslashes before a quote are n
/// backslashes, 2n + 1 are n and a literal quote; other backslashes are literal.
StringList SplitCommandLine(std::string_view parameters);
/// One argument written so that SplitCommandLine gives it back unchanged: in double quotes
/// (always, or only when it is empty or holds a blank, tab or quote), its quotes and the
/// backslashes in front of them escaped.
std::string QuoteCommandLineArgument(std::string_view arg, bool always);

/// Starts program detached in workDir (empty: the current directory), its arguments split from
/// parameters as a Windows command line. A file that begins with "MZ" is started through
/// wine when wine is on PATH. Does not wait for the program. Greater than 32 on success, else
/// one of the values above.
int StartProgram(const std::string& program, const std::string& parameters, const std::string& workDir);

/// The desktop's default program for file (a name relative to dir, or a path): the Exec
/// program of its desktop entry, resolved on PATH. Empty when there is none.
std::string FindAssociatedProgram(const std::string& file, const std::string& dir);

/// What a program that was waited for printed (standard output and error together), and its
/// exit status (128 + the signal's number when a signal ended it).
struct TProgramRun {
  int exitCode = -1;
  std::string output;
};

/// Runs argv[0] (a path) with standard input from /dev/null in workDir and waits for it;
/// nothing when it could not be started.
std::optional<TProgramRun> RunProgramAndWait(const StringList& argv, const std::string& workDir);

/// The full path of an executable name on PATH; a name with a directory is returned as the
/// file system spells it when it exists. Empty when none is found.
std::string FindProgramOnPath(const std::string& name);

/// Hands the memory this process has freed back to the system, where the C library keeps it
/// otherwise; it costs a walk over the heap, so it is for the end of a large stage.
void ReturnFreedMemory();

}  // namespace qv
