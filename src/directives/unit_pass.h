#pragma once
/// The unit pass and the source preparation every prepared file goes through.

#include <optional>
#include <string>

#include "directives/unit_locator.h"
#include "instrument/engine.h"
#include "instrument/instrument_settings.h"
#include "instrument/reporter.h"
#include "platform/strings.h"

namespace qv {

/// What the unit pass of one preparation is given, fixed by the driver before the first unit.
struct TUnitPassSettings {
  TUnitLocator locator;
  std::string conditionals;  ///< the option file's symbol list, ";"-separated
  std::string compilerSwitches;  ///< the option file's switches as a list such as "A+,B-"
  std::string runtimeUnit;   ///< the profiler run-time unit's name
  /// The symbols the compiler defines by itself, before the option file's; none: those of
  /// the chosen Delphi version.
  std::optional<StringList> predefinedSymbols;
  TInstrumentSettings instrument;
};

/// The symbols the compiler of Delphi 2.0 (is32Bit) or Delphi 1.0 defines by itself.
StringList DelphiPredefinedSymbols(bool is32Bit);

/// The define list a file's conditionals start from: the predefined symbols, then the option
/// file's, as ";" + lower-case symbols + ";".
std::string InitialDefines(const TUnitPassSettings& settings);

/// Comments removed, conditionals resolved, includes expanded, link directives rewritten,
/// starting from the project's define list. Raises EIncludeError when an include fails.
void PreprocessSource(const TUnitPassSettings& settings, TReporter& reporter, StringList& lines,
                      const std::string& path);

/// One unit prepared in memory and not saved yet.
struct TPreparedUnit {
  TPassOutcome outcome;
  TRoutineTable routines;  ///< numbered from 0
  /// The prepared text, a byte-order mark in front when the source had one; its routine
  /// numbers are marked, to be shifted by the unit's first number.
  StringList lines;
  std::string formFile;  ///< the unit's form file in the user's tree; empty when it has none
  StringList usedUnits;  ///< the unit names its uses clauses name, as ReadUsedUnitNames reads them
};

/// Reads, prepares and instruments one unit, writing nothing: units may be prepared so side
/// by side, and saved afterwards in their order.
TPreparedUnit PrepareUnitText(const TUnitPassSettings& settings, TReporter& reporter, const std::string& unitPath);

/// Brings the unit's form file into the workspace and, unless the unit failed, saves its
/// text there with its routines numbered from firstNumber on (a failed save fails it). The
/// lines are left to the caller to free: freeing them on the thread that made them is
/// cheaper.
void SaveUnit(const TUnitLocator& locator, const std::string& unitPath, TPreparedUnit& unit, int firstNumber);

/// unitRoutines put after the routines numbered so far.
void AppendRoutines(TRoutineTable& routines, TRoutineTable&& unitRoutines);

/// PrepareUnitText and SaveUnit in one, the unit numbered after routines; its routines are
/// appended to routines. A failure means the preparation must stop.
TPassOutcome PrepareUnit(const TUnitPassSettings& settings, TReporter& reporter, TRoutineTable& routines,
                         const std::string& unitPath);

}  // namespace qv
