#pragma once
/// One running copy at a time: a named mutex (an exclusive lock on a file named after it) and
/// the hand-over of a second copy to the first through a local socket named after it.

#include <string>

namespace qv {

/// The name of the mutex that marks a running copy.
inline constexpr const char* kMutexName = "Quorvex for Delphi";

/// The file that stands for a named object: name + suffix in $XDG_RUNTIME_DIR (when set and
/// absolute), else in /tmp.
std::string NamedObjectPath(const std::string& name, const std::string& suffix);
/// The local socket on which the first copy listens for activation requests.
std::string ActivationSocketPath(const std::string& mutexName);

/// A named mutex held by this process from Create until it is destroyed.
class TNamedMutex {
 public:
  TNamedMutex() = default;
  ~TNamedMutex();
  TNamedMutex(const TNamedMutex&) = delete;
  TNamedMutex& operator=(const TNamedMutex&) = delete;

  /// Creates the mutex and takes it; false when another process holds it. A lock file that
  /// cannot be made counts as no other copy running (true, and nothing is held).
  bool Create(const std::string& name);
  /// True while this object holds the lock.
  bool Held() const { return m_iFile >= 0; }

 private:
  int m_iFile = -1;
};

/// Asks the copy listening on socketPath to bring the window with this handle to the front.
/// False when nobody listens there.
bool SendWindowActivation(const std::string& socketPath, long long windowHandle);

}  // namespace qv
