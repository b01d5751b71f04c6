#pragma once
/// Conditional, define, include and link directives that share a line with other text are
/// given lines of their own, so that the line-based directive reading sees them.

#include "platform/strings.h"

namespace qv {

/// Splits, in place, every line holding one of those directives (brace form, outside string
/// literals and other comments) beside other non-blank text: the text before it stays, the
/// directive gets its own line, the text after it goes on the next line and is examined
/// again. A line that is one directive alone stays exactly as it is.
void SplitDirectiveLines(StringList& lines);

}  // namespace qv
