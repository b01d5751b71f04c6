#include "shell/work_log.h"

namespace qv {

namespace {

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
  m_pFile = std::fopen(filePath.c_str(), "wb");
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
