#pragma once
/// Delphi-style path helpers. '\' and '/' both read as separators; the system writes '/'.

#include <string>
#include <string_view>

namespace qv {

/// The separator this platform writes.
constexpr char kPathSeparator = '/';

bool IsPathSeparator(char c);
/// True when the path ends in '\' or '/'.
bool EndsWithSeparator(std::string_view path);
/// Rooted: begins with a separator, or is a Windows drive path ("D:\x", second character ':').
bool IsRootedPath(std::string_view path);
/// "X:" for a drive path, else empty.
std::string ExtractFileDrive(std::string_view path);
/// Up to and including the last separator (or the drive colon); empty when there is none.
std::string ExtractFilePath(std::string_view path);
/// The part after the directory part.
std::string ExtractFileName(std::string_view path);
/// From the last '.' of the file-name part, with the '.'; empty when it holds none.
std::string ExtractFileExt(std::string_view path);
/// The extension replaced by ext (appended when there is none).
std::string ChangeFileExt(std::string_view path, std::string_view ext);
/// The path with one separator at its end ('/' added when missing).
std::string IncludeTrailingSeparator(std::string_view path);
/// The path without one final separator.
std::string ExcludeTrailingSeparator(std::string_view path);
/// Absolute form, resolved textually against the current directory: '.' and '..' folded,
/// links not followed, separators written as '/', a final separator kept.
std::string ExpandFileName(std::string_view path);
/// The same against a given base directory instead of the current one.
std::string ExpandFileNameFrom(std::string_view path, std::string_view baseDir);
/// The current directory, ending in a separator.
std::string CurrentDirectory();

}  // namespace qv
