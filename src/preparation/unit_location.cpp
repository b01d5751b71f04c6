/*
 * Gathers the preparation's directories, alias lists and choices into the values that the unit
 * pass and the file lookups work from. The lookup goes through Locator(), which builds a new
 * locator from the members at each call.
 */
#include "platform/file_system.h"
#include "preparation/preparation.h"

namespace qv {

TUnitLocator TPreparation::Locator() const {
  return {m_strProjectDir, m_strWorkspaceDir, m_strSearchPath, m_slAliasNames, m_slAliasTargets, m_b32Bit};
}

TUnitPassSettings TPreparation::UnitPassSettings() const {
  TUnitPassSettings settings;
  settings.locator = Locator();
  settings.conditionals = m_strConditionals;
  settings.compilerSwitches = m_strCompilerSwitches;
  settings.runtimeUnit = m_strRuntimeUnit;
  TResultsCall& call = settings.instrument.resultsCall;
  // A 32-bit target gets the output file name as entered, any other target its short form.
  call.file = m_b32Bit ? m_choices.m_cboOutputFile.text : ShortPathName(m_choices.m_cboOutputFile.text);
  call.sortMode = m_choices.m_cboSortMode;
  call.includeUncalled = m_choices.m_cbIncludeUncalledFuncs;
  call.overwrite = m_choices.m_rbOverwriteFile;
  // The comparison is exact: the extension has to carry its dot and be in upper case here.
  settings.instrument.isLibrary = m_strTargetExt == ".DLL";
  settings.instrument.profileRules = m_choices.m_profileRules;
  settings.predefinedSymbols = PredefinedSymbols();
  return settings;
}

std::string TPreparation::LocateSourceFile(const std::string& name, const std::string& reference,
                                           const std::string& defaultExt) const {
  return Locator().LocateSourceFile(name, reference, defaultExt);
}

}  // namespace qv
