#pragma once
/// Conditional compilation, include files and link directives: a file's lines reduced to the
/// text the compiler will see for the project's symbols.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "directives/unit_locator.h"
#include "instrument/reporter.h"
#include "platform/strings.h"

namespace qv {

/// Raised when an include file cannot be expanded (it cannot be opened, or it includes
/// itself); what() is the message for the user, flags its message box's.
class EIncludeError : public std::runtime_error {
 public:
  EIncludeError(const std::string& message, int flags) : std::runtime_error(message), m_iFlags(flags) {}
  int Flags() const { return m_iFlags; }

 private:
  int m_iFlags;
};

/// The single-letter compiler switches as the compiler sees them at one point of a file:
/// each on, off or unknown (no switch of the version, or nothing said about it).
class TSwitchState {
 public:
  /// The defaults of a new project of the chosen Delphi version.
  static TSwitchState Defaults(bool is32Bit);
  /// Applies a switch list such as "R+,Q-" or "RANGECHECKS ON" (a switch directive's text
  /// after the "$"), case ignored. Text that is no such list changes nothing; returns whether
  /// it was one.
  bool Apply(std::string_view text);
  /// Applies the brace-form directive line when it is a switch directive ({$R-,Q+}).
  bool ApplyDirective(std::string_view line);
  /// Whether $IFOPT's argument ("R+", "q-") holds; nothing when the switch is unknown.
  std::optional<bool> Holds(std::string_view argument) const;

 private:
  enum class TSwitch : char { kUnknown, kOff, kOn };
  std::array<TSwitch, 26> m_switches{};
};

/// Comments removed, lines re-split, then (unless isInclude) conditionals resolved, include
/// files expanded and link directives rewritten. defines is ";" + lower-case symbols + ";";
/// switches the state the file starts with. Raises EIncludeError when an include file cannot
/// be expanded.
void PreprocessLines(const TUnitLocator& locator, TReporter& reporter, StringList& lines, const std::string& path, std::string defines,
                     bool isInclude, TSwitchState switches = {});

/// One block level from line index on, nested levels recursively; index ends on the line
/// after the level's $ENDIF (or past the last line). The switch directives met on the way
/// change switches.
void ResolveConditionals(const TUnitLocator& locator, TReporter& reporter, const std::string& path, StringList& lines, int& index,
                         std::string& defines, TSwitchState& switches, bool active, bool enclosingActive);

/// True when line is the brace-form directive (name followed by a blank or "}"); argument is
/// its lower-case first word, or its quoted text.
bool MatchDirective(std::string_view directive, std::string_view line, std::string& argument);
/// The lower-case name (without "$") of the brace-form directive that line is, by the same
/// reading as MatchDirective; empty when it is none.
std::string BraceDirectiveName(std::string_view line);

/// True for the argument of an include that the compiler fills in itself ({$I %DATE%},
/// {$I %FPCTARGETCPU%}, an environment variable): it names no file.
bool IsCompileTimeInformation(std::string_view includeArgument);

bool IsSymbolDefined(std::string_view symbol, std::string_view defines);
void DefineSymbol(std::string_view symbol, std::string& defines);
void UndefineSymbol(std::string_view symbol, std::string& defines);
/// What Free Pascal does to its symbols at {$MODE mode}: the symbol of every other mode goes,
/// the new mode's comes (FPC_OBJFPC, FPC_DELPHI, ...; FPC's own mode has none). An unknown
/// mode changes nothing, as the compiler refuses it.
void ApplyModeSymbols(std::string_view mode, std::string& defines);

/// Every link directive of the given names made to name its object file by its full path.
void RewriteLinkDirectives(const TUnitLocator& locator, StringList& lines, const std::string& path,
                           const StringList& directives);

}  // namespace qv
