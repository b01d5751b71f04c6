#pragma once
/// The viewer's actions on the selected routine that change what the next preparation
/// profiles: they write the rules remembered for the project that wrote the results.

#include <string>

#include "shell/environment.h"

namespace qv {

class TResultsViewer;

inline constexpr const char* kLeaveOutCaption = "&Leave this routine out next time";
inline constexpr const char* kOnlyUnitCaption = "Profile only this &unit";

/// Adds both actions to the viewer's Routine menu and its rows' context menus; env holds the
/// project's remembered choices.
void AddProfileRuleActions(TResultsViewer& viewer, const TEnvironment& env);

/// The unit a selected routine belongs to: by its source file from the routine map (a unit or
/// project file), or by its name for a unit's initialization or finalization; empty when it
/// is not known.
std::string UnitOfRoutine(const std::string& name, const std::string& sourceFile);

}  // namespace qv
