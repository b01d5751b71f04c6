#pragma once
/// Skipping record, class and object type declarations, whose end closes no block and
/// whose method headings are no routines.

#include <string_view>

#include "instrument/source_lines.h"

namespace qv {

/// What the engine does after the class skip.
enum class TClassSkip {
  kContinue,  ///< go on with this line's remaining steps (i may have moved to the closing line)
  kNextLine,  ///< go straight on to the next line
  kEndPass,   ///< no closing line: the pass fails with kTypeEndNotFound
};

/// The failure of a type declaration that never closes.
inline constexpr const char* kTypeEndNotFound = "End statement not found in type definition";

/// Line i holds "record": moves i to the line that closes the record. False when there is
/// none; the pass then fails with kTypeEndNotFound.
bool SkipRecordType(const TSourceLines& lines, int& i);

/// Line i holds "class", "object", "interface", "dispinterface" or "type helper";
/// normalizedLine is its NormalizeLine form. Moves i to the
/// line that closes a class or object type declared there.
TClassSkip SkipClassType(const TSourceLines& lines, std::string_view normalizedLine, int& i);

}  // namespace qv
