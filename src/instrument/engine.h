#pragma once
/// The instrumentation engine: one pass over a source in memory that tracks block depth and
/// the routine stack, numbers routines and calls the emitters where blocks open and close.

#include <string>

#include "instrument/instrument_context.h"
#include "instrument/procedure_descriptor.h"

namespace qv {

/// Rewrites lines in place. startLine is the line before the first one examined.
void InstrumentSource(TInstrumentContext& context, const std::string& fileName, StringList& lines, int startLine,
                      const TBlockEmitter& onOpenBlock, const TBlockEmitter& onCloseBlock,
                      bool instrumentRoutines, bool instrumentMainBlock);

}  // namespace qv
