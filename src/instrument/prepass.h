#pragma once
/// The block keyword pre-pass: puts every block keyword at a line boundary.

#include "instrument/reporter.h"
#include "instrument/source_lines.h"
#include "platform/strings.h"

namespace qv {

/// Rewrites lines in place: keywords of the fixed table split off, lines trimmed, tabs blanked.
/// With a reporter, Cancel is looked at every thousand lines written, so also within one long
/// line; a cancelled pass leaves the rest of the text as it was. With forms, the normalized
/// form of every line written is appended to it (none after a cancel), for the engine.
void SplitBlockKeywords(StringList& lines, TReporter* reporter = nullptr, TNormalizedForms* forms = nullptr);

}  // namespace qv
