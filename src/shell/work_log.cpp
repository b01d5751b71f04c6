#include "shell/work_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

/// The log file emptied for this run; nullptr unless path names a regular file of its own
/// (or nothing). A link is not followed and a FIFO or device never waited for: whatever the
/// program directory holds under the name, nothing but the log itself is ever written.
std::FILE* OpenLogFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  // A second hard link would be overwritten as a symbolic one would.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}

/// The line and CR LF, flushed at once so that the file holds every line written so far.
bool AppendLine(std::FILE* file, const std::string& line) {
  return std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fwrite("\r\n", 1, 2, file) == 2 &&
         std::fflush(file) == 0;
}

}  // namespace

TWorkLog::~TWorkLog() { Stop(); }

void TWorkLog::Start(const std::string& filePath) {
  Stop();
  m_strFilePath = filePath;
  m_bFileFailed = false;
  if (filePath.empty()) return;
  m_pFile = OpenLogFile(filePath);
  m_bFileFailed = m_pFile == nullptr;
  // Lines written before the start belong to this run too.
  for (const auto& line : m_slLines)
    if (!m_bFileFailed) m_bFileFailed = !AppendLine(m_pFile, line);
}

void TWorkLog::WriteWorkLog(const std::string& line) {
  m_slLines.push_back(line);
  // A full disk or a read-only directory must not stop the wizard: the line stays in memory.
  if (m_pFile && !m_bFileFailed) m_bFileFailed = !AppendLine(m_pFile, line);
}

void TWorkLog::Stop() {
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
}

}  // namespace qv
