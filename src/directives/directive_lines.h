#pragma once
/// Compiler directives that share a line with other text are given lines of their own: the
/// line-based directive reading sees them, and the passes that read block keywords and Halt
/// statements see the code beside them, which a line beginning with a comment would hide.

#include "platform/strings.h"

namespace qv {

/// Splits, in place, every line holding a directive (either form, outside string literals and
/// other comments) beside other non-blank text: the text before it stays, the
/// directive gets its own line, the text after it goes on the next line and is examined
/// again. A line that is one directive alone stays exactly as it is.
void SplitDirectiveLines(StringList& lines);

}  // namespace qv
