#pragma once
/// The block keyword pre-pass: puts every block keyword at a line boundary.

#include "instrument/reporter.h"
#include "instrument/line_notes.h"
#include "platform/strings.h"

namespace qv {

/// Rewrites lines in place: keywords of the fixed table split off, lines trimmed, tabs blanked.
/// With a reporter, Cancel is looked at every thousand lines written, so also within one long
/// line; a cancelled pass leaves the rest of the text as it was. With notes, every line
/// written is noted from the normalized form the pass made of it (none after a cancel), for
/// the engine.
void SplitBlockKeywords(StringList& lines, TReporter* reporter = nullptr, TLineNotes* notes = nullptr);

}  // namespace qv
