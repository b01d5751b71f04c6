/*
 * Makes or empties the directory a preparation works in, and keeps two preparations from using it
 * at once. CreateWorkspace takes the lock on the program directory before it touches anything;
 * StartWorkLog can take the same lock earlier, when the log is wanted first. Both routes end in
 * StartAwaitedWorkLog, so the log file is started once no other preparation is known to hold the
 * lock. Paths to be deleted pass through GuardedDeletePath, which ends the program when their
 * directory does not begin with the program directory.
 */
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

constexpr const char* kWorkspaceName = "QVTemp";
constexpr const char* kScratchWorkspaceName = "QVList";
// Without faDirectory, so that directories are left to the separate searches that remove them as
// trees.
constexpr unsigned kEveryFileMask = faReadOnly | faHidden | faSysFile | faVolumeID | faArchive;
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(50);

}  // namespace

// The name is joined to m_strProgramDir without a separator, so that member has to end with one.
// On success the result ends with a separator and the directory is empty; when succeeded is false
// the returned path is not ready for use.
std::string TPreparation::CreateWorkspace(bool& succeeded) {
  std::string path = m_strProgramDir + (m_bScratchWorkspace ? kScratchWorkspaceName : kWorkspaceName);
  auto fail = [&](const std::string& message) {
    ShowUserMessage(message, kMessageCaption, kMbIconWarning);
    CloseWizard();
    succeeded = false;
    return path;
  };

  // LockWorkspace has already told the user about a timeout, and a cancelled wait needs no
  // message, so this does not go through fail.
  if (!LockWorkspace(ExtractFilePath(path))) {
    succeeded = false;
    return path;
  }

  // A workspace that is a link would be emptied through it: the link goes, a directory takes its place.
  if (IsSymbolicLinkAt(path) && !RemoveDirectoryAt(GuardedDeletePath(path)))
    return fail("Could not delete '" + path + "'.");
  if (!DirectoryExists(path)) {
    if (!CreateDirectoryAt(path)) return fail("Quorvex could not create the directory '" + path + "'.");
    succeeded = true;
    // With its separator, as an emptied one: what is written from it is the same either way.
    return IncludeTrailingSeparator(path);
  }

  for (const auto& entry : FindFiles(path + "/*.*", kEveryFileMask)) {
    const std::string fullName = path + kPathSeparator + entry.name;
    // A read-only file cannot be deleted on Windows, so its attributes are reset first.
    SetArchiveOnly(fullName);
    if (!DeleteFileAt(GuardedDeletePath(fullName))) return fail("Could not delete '" + fullName + "'.");
  }
  // From here on names are joined to path directly, which needs the separator at its end.
  path = IncludeTrailingSeparator(path);
  for (const auto& entry : FindFiles(path + "*.*", faDirectory))
    if (!RemoveDirectoryTree(path + entry.name)) return fail("Could not delete '" + path + entry.name + "'.");
  succeeded = true;
  return path;
}

void TPreparation::RemoveScratchWorkspace() {
  if (!m_bScratchWorkspace) return;
  ForgetRoutineList();
  const std::string path = m_strProgramDir + kScratchWorkspaceName;
  if (DirectoryExists(path)) RemoveDirectoryTree(path);
}

// Polls for the lock every 50 ms for about 3 seconds and tries at least once. Events are let in
// between the tries, so Cancel ends the wait with false and no message; running out of time shows
// a message and closes the wizard.
bool TPreparation::LockWorkspace(const std::string& dir) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  bool waiting = false;
  for (;;) {
    switch (m_workspaceLock.TryLock(dir)) {
      case TLockResult::kTaken:
        StartAwaitedWorkLog();
        return true;
      case TLockResult::kUnavailable:  // a file system without locks: work as before
        WriteWorkLog("The workspace cannot be locked in " + dir);
        StartAwaitedWorkLog();
        return true;
      case TLockResult::kHeldElsewhere:
        break;
    }
    if (!waiting) WriteWorkLog("Waiting for another preparation in " + dir + "...");
    waiting = true;
    ProcessMessages();
    if (m_bCancelled) return false;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kLockPoll);
  }
  ShowUserMessage("Another preparation is using the workspace in '" + dir +
                      "'.  Please wait until it has finished and try again.",
                  kMessageCaption, kMbIconWarning);
  CloseWizard();
  return false;
}

// Without waitForLock, a lock held elsewhere leaves m_bLogAwaitsLock set, and the log is then
// started by the later LockWorkspace call that succeeds.
bool TPreparation::StartWorkLog(bool waitForLock) {
  m_bLogAwaitsLock = true;
  if (waitForLock) return LockWorkspace(m_strProgramDir);
  if (m_workspaceLock.TryLock(m_strProgramDir) != TLockResult::kHeldElsewhere) StartAwaitedWorkLog();
  return true;
}

// The flag makes repeated calls harmless: StartWorkLog and CreateWorkspace may both lock, yet the
// log is started once per request.
void TPreparation::StartAwaitedWorkLog() {
  if (!m_bLogAwaitsLock) return;
  m_bLogAwaitsLock = false;
  m_slWorkLog.Start(ProgramFilePath("WorkLog.txt"));
}

bool TPreparation::RemoveDirectoryTree(const std::string& dir) {
  // Never descend into a link: it is removed as an entry and its target stays as it is.
  if (IsSymbolicLinkAt(dir)) return RemoveDirectoryAt(GuardedDeletePath(ExcludeTrailingSeparator(dir)));
  const std::string d = IncludeTrailingSeparator(dir);
  for (const auto& entry : FindFiles(d + "*.*", kEveryFileMask)) {
    SetArchiveOnly(d + entry.name);
    DeleteFileAt(GuardedDeletePath(d + entry.name));  // what remains makes the removal below fail
  }
  bool ok = true;
  for (const auto& entry : FindFiles(d + "*.*", faDirectory)) {
    ok = RemoveDirectoryTree(d + entry.name);
    // One subdirectory that stays makes the removal of its parent impossible, so the rest are not
    // tried.
    if (!ok) break;
  }
  return ok && RemoveDirectoryAt(GuardedDeletePath(ExcludeTrailingSeparator(dir)));
}

// Returns the path unchanged so that it can wrap the argument of a delete call. Both sides are
// expanded before they are compared, so a relative path or one with ".." is judged by where it
// leads. On a mismatch the call does not return.
std::string TPreparation::GuardedDeletePath(const std::string& path) {
  if (Trim(ExtractFileName(path)).empty()) return path;
  const std::string fileDir = ExtractFilePath(ExpandFileName(path));
  const std::string programDir = ExpandFileName(m_strProgramDir);
  if (StartsWith(fileDir, programDir)) return path;
  ShowUserMessage("Internal error - Quorvex attempted to delete the following file:\r\r" + path +
                      "\r\rThis file does not belong to Quorvex and will not be deleted.",
                  kMessageCaption, kMbIconWarning);
  std::exit(20);
}

std::string TPreparation::WorkspaceFilePath(const std::string& name) const {
  return Locator().WorkspaceFilePath(name);
}

std::string TPreparation::SourceFilePath(const std::string& name) const { return Locator().SourceFilePath(name); }

bool TPreparation::DirectoryExists(const std::string& path) const { return DirectoryExistsAt(path); }

}  // namespace qv
