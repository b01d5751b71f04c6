#pragma once
/// What the instrumentation needs of the preparation that runs it. The preparation
/// implements it; the lower layers see nothing else of the preparation state.

#include <string>

#include "instrument/profile_rules.h"
#include "platform/strings.h"

namespace qv {

class TInstrumentContext {
 public:
  virtual ~TInstrumentContext() = default;

  // Work log and messages.
  virtual void WriteWorkLog(const std::string& line) = 0;
  virtual int ShowUserMessage(const std::string& text, const std::string& caption, int flags) = 0;

  // The window.
  virtual void CloseWizard() = 0;
  /// Lets the window handle pending events (a Cancel click is handled here).
  virtual void ProcessMessages() = 0;
  /// The step-3 file-name label (m_lblFileName).
  virtual void SetFileLabel(const std::string& caption) = 0;

  // Preparation state.
  virtual bool Cancelled() const = 0;        ///< m_bCancelled
  virtual void SetProfileFailed() = 0;       ///< sets m_bProfileFailed
  virtual StringList& RoutineNames() = 0;    ///< m_slRoutineNames
  /// The project's rules of what to profile; empty: every routine.
  virtual const TProfileRules& ProfileRules() const = 0;
  /// Routines the rules left out, in the order met (m_slUnprofiledRoutines).
  virtual StringList& UnprofiledRoutines() = 0;
  virtual bool Is32Bit() const = 0;          ///< m_b32Bit
  virtual std::string TargetExt() const = 0; ///< m_strTargetExt, ".EXE" or ".DLL"

  // The step-2 choices the results call is built from.
  virtual std::string OutputFileText() const = 0;  ///< m_cboOutputFile as typed
  virtual int SortModeIndex() const = 0;           ///< m_cboSortMode item index
  virtual bool IncludeUncalledFuncs() const = 0;   ///< m_cbIncludeUncalledFuncs
  virtual bool OverwriteFile() const = 0;          ///< m_rbOverwriteFile

  /// The short 8.3 form of a path (for a Delphi 1.0 project's results file).
  virtual std::string ShortFileName(const std::string& path) = 0;
};

}  // namespace qv
