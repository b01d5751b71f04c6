#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/file_lock.h"
#include "platform/strings.h"

namespace qv {

std::string NamedObjectPath(const std::string& name, const std::string& suffix) {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = runtimeDir && runtimeDir[0] == '/' ? runtimeDir : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir + name + suffix;
}

std::string ActivationSocketPath(const std::string& mutexName) { return NamedObjectPath(mutexName, ".socket"); }

TNamedMutex::~TNamedMutex() {
  if (m_iFile >= 0) close(m_iFile);
}

bool TNamedMutex::Create(const std::string& name) {
  // Close-on-exec: the IDE started by Finish must not keep the mutex after the program ends.
  return LockExclusively(NamedObjectPath(name, ".lock"), O_RDWR | O_CREAT | O_CLOEXEC, 0600, m_iFile) !=
         TLockResult::kHeldElsewhere;
}

bool SendWindowActivation(const std::string& socketPath, long long windowHandle) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

  const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) return false;
  const timeval timeout{2, 0};  // a first copy that does not answer must not hold this one
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  bool sent = connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  if (sent) {
    const std::string message = IntToStr(windowHandle) + "\n";
    sent = send(sock, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
    // Wait until the first copy has read the request, so that it is not lost when we end.
    char reply;
    if (sent) (void)recv(sock, &reply, 1, 0);
  }
  close(sock);
  return sent;
}

}  // namespace qv
