#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"

namespace qv {

TDirectoryLock::~TDirectoryLock() { Release(); }

TLockResult TDirectoryLock::TryLock(std::string_view dir) {
  if (Held()) return TLockResult::kTaken;
  const std::string native = NativePath(dir.empty() ? std::string_view(".") : dir);
  const int file = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0) return TLockResult::kUnavailable;
  if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(file);
    return heldElsewhere ? TLockResult::kHeldElsewhere : TLockResult::kUnavailable;
  }
  m_iFile = file;
  return TLockResult::kTaken;
}

void TDirectoryLock::Release() {
  if (m_iFile >= 0) ::close(m_iFile);
  m_iFile = -1;
}

}  // namespace qv
