#pragma once
/// The reporter the text-pass benchmarks hand the passes: no window, no log, never cancelled.

#include <string>

#include "instrument/reporter.h"

namespace qv::bench {

class TBenchReporter : public TReporter {
 public:
  void WriteWorkLog(const std::string&) override {}
  void SetFileLabel(const std::string&) override {}
  void ProcessMessages() override {}
  bool Cancelled() const override { return false; }
};

}  // namespace qv::bench
