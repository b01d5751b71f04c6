/*
 * Handles paths as plain text; only CurrentDirectory asks the system. NamePartStart finds where
 * the file name begins, and the functions that split a path or change its extension all use it, so
 * they agree on that border. ExpandFileNameFrom cuts a path at its separators, folds the pieces
 * and joins them again.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <vector>

#include "platform/strings.h"

namespace qv {

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool EndsWithSeparator(std::string_view path) { return !path.empty() && IsPathSeparator(path.back()); }

static bool HasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

bool IsRootedPath(std::string_view path) {
  return (!path.empty() && IsPathSeparator(path[0])) || HasDrive(path);
}

std::string ExtractFileDrive(std::string_view path) {
  return HasDrive(path) ? std::string(path.substr(0, 2)) : std::string();
}

// Scans back from the end; a colon counts only at index 1. "C:/a/b" gives 5, "C:b" gives 2 and "b"
// gives 0.
static size_t NamePartStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1]) || (i == 2 && path[1] == ':')) return i;
  return 0;
}

std::string ExtractFilePath(std::string_view path) { return std::string(path.substr(0, NamePartStart(path))); }

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(NamePartStart(path))); }

std::string ExtractFileExt(std::string_view path) {
  const std::string name = ExtractFileName(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  const size_t nameStart = NamePartStart(path);
  const auto dot = path.rfind('.');
  // A dot before the name belongs to a directory: "a.b/c" with ".txt" becomes "a.b/c.txt".
  const size_t stemEnd = (dot == std::string_view::npos || dot < nameStart) ? path.size() : dot;
  return std::string(path.substr(0, stemEnd)) + std::string(ext);
}

std::string IncludeTrailingSeparator(std::string_view path) {
  return EndsWithSeparator(path) ? std::string(path) : std::string(path) + kPathSeparator;
}

std::string ExcludeTrailingSeparator(std::string_view path) {
  return EndsWithSeparator(path) ? std::string(path.substr(0, path.size() - 1)) : std::string(path);
}

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  // The buffer doubles after each failure, whatever its cause, and the result falls back to "/"
  // once a buffer larger than 1 MiB has failed.
  while (!getcwd(buf.data(), buf.size())) {
    if (buf.size() > (1u << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  return IncludeTrailingSeparator(buf.data());
}

std::string ExpandFileNameFrom(std::string_view path, std::string_view baseDir) {
  std::string drive = ExtractFileDrive(path);
  std::string rest(drive.empty() ? path : path.substr(2));
  std::string full;
  // A drive path counts as absolute even without a separator after the colon: "C:x" becomes "C:/x"
  // and baseDir is not used.
  if (!drive.empty() || (!rest.empty() && IsPathSeparator(rest[0])))
    full = rest;
  else
    full = IncludeTrailingSeparator(baseDir) + rest;
  const bool trailing = EndsWithSeparator(full) || full.empty();

  std::vector<std::string> parts;
  std::string piece;
  // Empty pieces and "." vanish, and ".." at the root removes nothing. "a//./b/../c/" under "/x"
  // ends as "/x/a/c/".
  auto flush = [&] {
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    piece.clear();
  };
  for (char c : full) {
    if (IsPathSeparator(c))
      flush();
    else
      piece += c;
  }
  flush();

  std::string result = drive + "/";
  for (size_t i = 0; i < parts.size(); ++i) {
    result += parts[i];
    if (i + 1 < parts.size() || trailing) result += '/';
  }
  return result;
}

std::string ExpandFileName(std::string_view path) { return ExpandFileNameFrom(path, CurrentDirectory()); }

}  // namespace qv
