#pragma once
/// Skipping record, class and object type declarations, whose end closes no block and
/// whose method headings are no routines.

#include <string_view>

#include "instrument/instrument_context.h"
#include "instrument/source_lines.h"

namespace qv {

/// What the engine does after the class skip.
enum class TClassSkip {
  kContinue,  ///< go on with this line's remaining steps (i may have moved to the closing line)
  kNextLine,  ///< go straight on to the next line
  kEndPass,   ///< no closing line: the message is shown, the wizard closed, the pass ends
};

/// Line i holds "record": moves i to the line that closes the record. False when there is
/// none; then the message is shown and the wizard closed, and the pass ends.
bool SkipRecordType(TInstrumentContext& context, const TSourceLines& lines, int& i);

/// Line i holds "class", "object", "interface" or "dispinterface"; normalizedLine is its NormalizeLine form. Moves i to the
/// line that closes a class or object type declared there.
TClassSkip SkipClassType(TInstrumentContext& context, const TSourceLines& lines, std::string_view normalizedLine,
                         int& i);

}  // namespace qv
