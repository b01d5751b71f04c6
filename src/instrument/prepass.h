#pragma once
/// The block keyword pre-pass: puts every block keyword at a line boundary.

#include "platform/strings.h"

namespace qv {

/// Rewrites lines in place: keywords of the fixed table split off, lines trimmed, tabs blanked.
void SplitBlockKeywords(StringList& lines);

}  // namespace qv
