#pragma once
/// The project file's uses clause: the unit list, explicit paths pointed at the workspace,
/// and the run-time unit added to a source's first uses clause.

#include <string>

#include "directives/unit_locator.h"
#include "instrument/reporter.h"
#include "platform/strings.h"

namespace qv {

/// Appends the located unit sources to units (each once) and rewrites explicit unit paths.
void ReadProjectUses(const TUnitLocator& locator, TReporter& reporter, StringList& lines, StringList& units);

/// The units that the uses clauses of a prepared source name (interface and implementation),
/// as written, each once ignoring case, in their order; an explicit path's unit by its name.
StringList ReadUsedUnitNames(const StringList& lines);

/// Puts the run-time unit first in the source's first uses clause, or adds a uses clause.
void AddRuntimeUnitToUses(const std::string& runtimeUnit, StringList& lines);

/// The switch that gives Free Pascal's default and Turbo Pascal modes try and finally, which
/// the probes use.
inline constexpr const char* kExceptionsSwitch = "{$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}";

/// Puts kExceptionsSwitch where a mode switch is still taken, on a line that is there: at the
/// end of the line before the uses clause that holds the run-time unit (or in front of the
/// keyword when text precedes it on its line), or right after the interface keyword when
/// that clause is the implementation's.
void AddExceptionsSwitch(StringList& lines);

/// As AddRuntimeUnitToUses for a project file, which has no interface keyword: a project
/// file without a uses clause gets one right after its program or library heading.
void AddRuntimeUnitToProjectUses(const std::string& runtimeUnit, StringList& lines);

}  // namespace qv
