#pragma once
/// What every instrumentation pass of one preparation is given, fixed once by the driver
/// from the choices and the project.

#include <string>

#include "instrument/profile_rules.h"

namespace qv {

/// The parts of the call that writes the results: "Profiler.DumpResults('file', s, u, o)".
struct TResultsCall {
  std::string file;  ///< the destination as the prepared program names it (its short form for Delphi 1.0)
  int sortMode = 0;
  bool includeUncalled = false;
  bool overwrite = false;
};

struct TInstrumentSettings {
  TResultsCall resultsCall;
  bool isLibrary = false;      ///< the project is a library (".DLL")
  TProfileRules profileRules;  ///< what to profile; empty: every routine
  /// The probes' routine numbers carry kRoutineNumberMark: the source is numbered from 0
  /// before its place among the others is known, and ShiftRoutineNumbers makes them final.
  bool markRoutineNumbers = false;
};

/// What one pass instruments.
enum class TInstrumentKind {
  kUnit,       ///< every routine body and the unit's initialization block
  kRoutines,   ///< the routine bodies only (a program's own routines)
  kMainBlock,  ///< the main block only (begin ... end. of a program or a library)
};

}  // namespace qv
