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

/// Comments removed, conditionals resolved, includes expanded, link directives rewritten,
/// starting from the project's define list. Raises EIncludeError when an include fails.
void PreprocessSource(const TUnitPassSettings& settings, TReporter& reporter, StringList& lines,
                      const std::string& path);

/// Reads, prepares, instruments and saves one unit into the workspace; its routines are
/// appended to routines. A failure means the preparation must stop.
TPassOutcome PrepareUnit(const TUnitPassSettings& settings, TReporter& reporter, TRoutineTable& routines,
                         const std::string& unitPath);

}  // namespace qv
