#pragma once
/// What a text pass tells whoever runs it while it runs: work-log lines, the file label and
/// whether the run was cancelled. A pass shows no message and closes nothing; it hands its
/// outcome back instead (TPassOutcome).

#include <string>

#include "platform/strings.h"

namespace qv {

class TReporter {
 public:
  virtual ~TReporter() = default;

  virtual void WriteWorkLog(const std::string& line) = 0;
  /// The step-3 file-name label.
  virtual void SetFileLabel(const std::string& caption) = 0;
  /// Lets the window handle pending events (a Cancel click is handled here).
  virtual void ProcessMessages() = 0;
  virtual bool Cancelled() const = 0;
};

/// How a pass over one source ended. A failed pass carries the message that the driver
/// shows before it closes the wizard; the source's work-log lines up to the failure have
/// been written.
struct TPassOutcome {
  bool failed = false;
  std::string message;
  int flags = 0;
  /// The source's blocks do not nest: it was saved with a marker and the dump logged; the
  /// preparation goes on, but the project cannot be profiled.
  bool nestingError = false;

  static TPassOutcome Failure(std::string message, int flags) { return {true, std::move(message), flags, false}; }
};

}  // namespace qv
