#pragma once
/// The block keyword pre-pass: puts every block keyword at a line boundary.

#include "instrument/reporter.h"
#include "platform/strings.h"

namespace qv {

/// Rewrites lines in place: keywords of the fixed table split off, lines trimmed, tabs blanked.
/// With a reporter, Cancel is looked at every thousand lines written, so also within one long
/// line; a cancelled pass leaves the rest of the text as it was.
void SplitBlockKeywords(StringList& lines, TReporter* reporter = nullptr);

}  // namespace qv
