/*
 * A lock here is an open descriptor carrying a flock: taking it stores the descriptor, and closing
 * that descriptor gives the lock up.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"

namespace qv {

TLockResult LockExclusively(const std::string& path, int openFlags, int mode, int& file) {
  const int opened = ::open(path.c_str(), openFlags, mode);
  if (opened < 0) return TLockResult::kUnavailable;
  if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may overwrite errno.
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(opened);
    return heldElsewhere ? TLockResult::kHeldElsewhere : TLockResult::kUnavailable;
  }
  file = opened;
  return TLockResult::kTaken;
}

TDirectoryLock::~TDirectoryLock() { Release(); }

TLockResult TDirectoryLock::TryLock(std::string_view dir) {
  // A second open of the same directory would conflict with this object's own flock and yield
  // kHeldElsewhere.
  if (Held()) return TLockResult::kTaken;
  const std::string native = NativePath(dir.empty() ? std::string_view(".") : dir);
  return LockExclusively(native, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, m_iFile);
}

void TDirectoryLock::Release() {
  if (m_iFile >= 0) ::close(m_iFile);
  // Makes a repeated Release, such as the destructor's, close nothing.
  m_iFile = -1;
}

}  // namespace qv
