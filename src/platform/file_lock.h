#pragma once
/// An exclusive advisory lock on a directory, so that two processes never work in it at once.

#include <string>
#include <string_view>

namespace qv {

/// The result of one attempt to take a directory lock.
enum class TLockResult { kTaken, kHeldElsewhere, kUnavailable };

/// Opens path (native) with openFlags and mode and takes an exclusive advisory lock on it
/// without waiting; on kTaken the open file is left in file, else file is untouched.
TLockResult LockExclusively(const std::string& path, int openFlags, int mode, int& file);

/// Locks the directory itself (no file is made in or beside it); held until Release or
/// destruction, and never inherited by a program started meanwhile.
class TDirectoryLock {
 public:
  TDirectoryLock() = default;
  ~TDirectoryLock();
  TDirectoryLock(const TDirectoryLock&) = delete;
  TDirectoryLock& operator=(const TDirectoryLock&) = delete;

  /// One attempt, without waiting. Taking a lock this object already holds succeeds.
  TLockResult TryLock(std::string_view dir);
  void Release();
  bool Held() const { return m_iFile >= 0; }

 private:
  int m_iFile = -1;
};

}  // namespace qv
