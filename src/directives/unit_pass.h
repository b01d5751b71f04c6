#pragma once
/// The unit pass and the source preparation every prepared file goes through.

#include <string>

#include "directives/directive_context.h"

namespace qv {

/// Comments removed, conditionals resolved, includes expanded, link directives rewritten,
/// starting from the project's define list. Raises an error when the preparation fails.
void PreprocessSource(TDirectiveContext& context, StringList& lines, const std::string& path);

/// Reads, prepares, instruments and saves one unit into the workspace; false when the
/// preparation must stop.
bool PrepareUnit(TDirectiveContext& context, const std::string& unitPath);

}  // namespace qv
