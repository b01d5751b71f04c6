#pragma once
/// Real temporary directories for tests, removed afterwards, and small file helpers.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  /// The directory, ending in '/'.
  const std::string& Path() const { return m_path; }
  /// Path() + relative.
  std::string operator/(const std::string& relative) const { return m_path + relative; }

 private:
  std::string m_path;
};

/// HOME and XDG_CONFIG_HOME pointed at home and home + "config" for as long as it lives, so
/// that the settings file of a test never touches the user's; restored afterwards.
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& home);
  ~ScopedHome();
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

/// Writes bytes to path, creating its parent directories.
void WriteFile(const std::string& path, const std::string& bytes);
/// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
/// Copies a directory tree (used to copy fixture projects out of tests/data).
void CopyTree(const std::string& from, const std::string& to);
/// A listing of every file under dir with its bytes, for before/after comparisons.
std::string TreeSnapshot(const std::string& dir);

}  // namespace qv::test
