#pragma once
/// A reporter for testing the text passes on their own: it keeps the log lines and labels
/// it is given, counts the chances to cancel and lets a test press Cancel at one of them.

#include <functional>
#include <string>

#include "instrument/instrument_settings.h"
#include "instrument/reporter.h"
#include "platform/strings.h"

namespace qv::test {

class TestReporter : public TReporter {
 public:
  void WriteWorkLog(const std::string& line) override { m_slLog.push_back(line); }
  void SetFileLabel(const std::string& caption) override { m_slLabels.push_back(caption); }
  void ProcessMessages() override {
    ++m_iProcessMessagesCount;
    if (m_onProcessMessages) m_onProcessMessages();
  }
  bool Cancelled() const override { return m_bCancelled; }

  StringList m_slLog;
  StringList m_slLabels;
  int m_iProcessMessagesCount = 0;
  std::function<void()> m_onProcessMessages;  ///< e.g. sets m_bCancelled, as a Cancel click
  bool m_bCancelled = false;
};

/// The settings the golden files of the text passes were made with.
inline TInstrumentSettings TestInstrumentSettings(bool isLibrary = false) {
  return {{"C:\\Out.txt", 0, true, false}, isLibrary, {}};
}

}  // namespace qv::test
