#pragma once
/// The work log: the diagnostic lines of the current run, kept in memory and in a file that
/// holds exactly those lines at every moment (appended and flushed, never rewritten per line).

#include <cstdio>
#include <string>

#include "platform/strings.h"

namespace qv {

class TWorkLog {
 public:
  TWorkLog() = default;
  ~TWorkLog();
  TWorkLog(const TWorkLog&) = delete;
  TWorkLog& operator=(const TWorkLog&) = delete;

  /// Starts a run that logs into filePath; its first line replaces the previous run's file.
  /// An empty path, or one that names anything but a regular file of its own (a link, a
  /// second name of another file, a FIFO, a device, a directory), keeps the lines in memory
  /// only; the caller holds the directory's lock, so no other run writes the file meanwhile.
  void Start(const std::string& filePath);
  /// Appends one line (an empty string gives an empty line). When the file cannot be written
  /// the line is still kept in memory, and nothing is reported.
  void WriteWorkLog(const std::string& line);
  /// Closes the file; later lines stay in memory only.
  void Stop();

  const StringList& Lines() const { return m_slLines; }

 private:
  StringList m_slLines;
  std::string m_strFilePath;
  std::FILE* m_pFile = nullptr;
  bool m_bFileFailed = false;
};

}  // namespace qv
