#pragma once
/// The instrumentation engine: one pass over a source in memory that tracks block depth and
/// the routine stack, numbers routines and calls the emitters where blocks open and close.

#include <string>

#include "instrument/instrument_settings.h"
#include "instrument/profile_rules.h"
#include "instrument/reporter.h"
#include "instrument/line_notes.h"
#include "platform/strings.h"

namespace qv {

/// The line put into a source where its blocks stopped nesting.
inline constexpr const char* kNestingErrorMarker = "!!! Quorvex - Block Nesting Error !!!";

/// The routines the passes meet, in the order met.
struct TRoutineTable {
  StringList names;       ///< the numbered routines; a routine's number is its index here
  StringList unprofiled;  ///< the routines the project's rules left out, which have no number
  TRulesNamed named;      ///< the project's rules that named a routine met
};

/// Rewrites lines in place, as kind says; the routines met are appended to routines.
/// fileName is the file the lines will be saved to. Blocks that do not nest leave a marker
/// line where they were found and the dump in the log. notes, when the pre-pass made one
/// for each of lines, spare normalizing again the lines that are still as it left them.
TPassOutcome InstrumentSource(const TInstrumentSettings& settings, TReporter& reporter, TRoutineTable& routines,
                              const std::string& fileName, StringList& lines, TInstrumentKind kind,
                              TLineNotes notes = {});

}  // namespace qv
