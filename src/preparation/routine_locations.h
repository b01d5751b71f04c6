#pragma once
/// Where the routines of one prepared file stand in the user's original sources, found while
/// the prepared text is still in memory, and kept in a few numbers per routine until the
/// routine map is written.

#include <string>
#include <string_view>
#include <vector>

#include "directives/unit_locator.h"
#include "platform/strings.h"
#include "preparation/line_map.h"

namespace qv {

/// One routine's place: indexes into the file list it belongs with; -1 when unknown or at the
/// top.
struct TRoutinePlace {
  int File = -1;
  int Line = 0;  ///< 1-based line of the heading in File; 0 when File is unknown
  int Enclosing = -1;  ///< the number of the routine it is nested in
};

/// The places of the routines of one prepared file, by the numbers the file's probes carry.
struct TRoutinePlaces {
  StringList Files;
  std::vector<TRoutinePlace> ByNumber;
};

/// One numbered routine as the registration unit and the routine map read it back: its unit,
/// name and place (its file an index into the preparation's files), and the name of the
/// routine it is nested in (empty at the top).
struct TNumberedRoutine {
  int Number = 0;
  std::string_view Unit;
  std::string_view Name;
  int File = -1;
  int Line = 0;
  std::string_view Enclosing;
};

/// Include files found as the preparation finds them.
TIncludeResolver IncludeResolverOf(const TUnitLocator& locator);

/// The places of the routines numbered 0 to names.size() - 1 in prepared (the prepared text of
/// originalPath, its probes numbered with or without the mark). Of the first byHeading
/// routines, those without a probe are found by their heading (a library's routines in the
/// project file).
TRoutinePlaces LocateRoutines(const std::string& originalPath, const StringList& prepared, const StringList& names,
                              size_t byHeading, const TIncludeResolver& resolveInclude, const std::string& defines);

}  // namespace qv
