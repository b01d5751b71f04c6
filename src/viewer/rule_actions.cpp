#include "viewer/rule_actions.h"

#include <QLabel>

#include "instrument/header.h"
#include "instrument/profile_rules.h"
#include "platform/paths.h"
#include "platform/qt_text.h"
#include "platform/strings.h"
#include "preparation/choices.h"
#include "viewer/results_viewer.h"

namespace qv {

namespace {

/// The program that wrote the shown run (the prepared copy in the workspace).
std::string ShownProgram(const TResultsViewer& viewer) {
  const TResultsDump* dump = viewer.Dump();
  return dump ? dump->Program : std::string();
}

std::string RulesSummary(const TProfileRules& rules) {
  std::string text;
  for (const TProfileRule& rule : rules) text += (text.empty() ? "" : ", ") + RuleText(rule);
  return text;
}

/// Changes the rules of the project that wrote the shown results; the status line says what
/// came of it.
void ChangeRules(TResultsViewer& viewer, const TEnvironment& env, const TSelectedRoutine& routine,
                 const std::string& pattern, TProfileRules (*change)(const TProfileRules&, const std::string&)) {
  auto say = [&](const std::string& text) { viewer.m_lblStatus->setText(ToQString(text)); };
  if (!IsRulePattern(pattern)) return say("\"" + pattern + "\" cannot be written as a rule.");
  const TResultsDump* dump = viewer.Dump();
  const std::string named = dump && !dump->Project.empty() ? dump->Project
                            : routine.Map                  ? routine.Map->Project
                                                           : std::string();
  const std::string project = FindProjectSection(env, named, ShownProgram(viewer));
  if (project.empty())
    return say("The project that wrote these results is not among the recent projects; its rules were not changed.");
  const TProfileRules rules = change(LoadProfileRules(env, project), pattern);
  SaveProfileRules(env, project, rules);
  say("Rules of " + project + ": " + RulesSummary(rules) + ". They apply from the next preparation.");
}

}  // namespace

std::string UnitOfRoutine(const std::string& name, const std::string& sourceFile) {
  // A routine in an include file belongs to the unit that includes it, which the map does
  // not say: an include rule for the include file's name would take nothing in.
  const std::string ext = LowerCase(ExtractFileExt(sourceFile));
  if (ext == ".pas" || ext == ".dpr") return UnitStem(sourceFile);
  for (const char* section : {".initialization", ".finalization"})
    if (EndsWith(name, section) && Length(name) > Length(section)) return Copy(name, 1, Length(name) - Length(section));
  return {};
}

void AddProfileRuleActions(TResultsViewer& viewer, const TEnvironment& env) {
  viewer.AddRowAction(kLeaveOutCaption, [&viewer, &env](const TSelectedRoutine& routine) {
    // By the name shown: a nested routine's own name may be that of others as well.
    const std::string shown = routine.Map ? routine.Map->DisplayName(routine.Name) : routine.Name;
    ChangeRules(viewer, env, routine, shown, RulesLeavingOut);
  });
  viewer.AddRowAction(kOnlyUnitCaption, [&viewer, &env](const TSelectedRoutine& routine) {
    const std::string unit = UnitOfRoutine(routine.Name, routine.Location ? routine.Location->File : std::string());
    if (unit.empty()) {
      viewer.m_lblStatus->setText(ToQString("The unit of " + routine.Name +
                                            " is not known: there is no routine map beside the program."));
      return;
    }
    ChangeRules(viewer, env, routine, unit, RulesOnlyForUnit);
  });
}

}  // namespace qv
