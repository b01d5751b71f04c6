/*
 * Keeps writers off a path through SetReadOnly and, when running as root, the inode's immutable
 * flag, which the destructor clears.
 */
#include "support/unwritable.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace qv::test {

namespace {

bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that the file's other attributes survive the change.
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

}  // namespace

Unwritable::Unwritable(const std::string& path) : m_path(path) {
  SetReadOnly(path);
  if (geteuid() != 0) {
    m_ok = true;
    return;
  }
  m_ok = m_immutable = SetImmutable(path, true);
}

Unwritable::~Unwritable() {
  if (m_immutable) SetImmutable(m_path, false);
}

}  // namespace qv::test
