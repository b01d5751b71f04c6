#pragma once
/// A file or directory that nobody may write for as long as it lives, root included.

#include <string>

namespace qv::test {

/// Read-only for everyone but root; root is kept out with the immutable flag. Both are
/// cleared again on destruction, so that the temporary directory can go.
class Unwritable {
 public:
  explicit Unwritable(const std::string& path);
  ~Unwritable();
  Unwritable(const Unwritable&) = delete;
  Unwritable& operator=(const Unwritable&) = delete;
  /// False where the file system keeps no immutable flag and the tests run as root.
  bool Ok() const { return m_ok; }

 private:
  std::string m_path;
  bool m_ok = false;
  bool m_immutable = false;
};

}  // namespace qv::test
