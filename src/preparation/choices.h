#pragma once
/// The choices of steps 1 and 2, as one plain model that both front ends bind to, and the
/// recent lists and per-project choices kept in the settings file.

#include <string>

#include "instrument/profile_rules.h"
#include "platform/strings.h"
#include "shell/environment.h"

namespace qv {

/// An editable combo box: its text and its drop-down list.
struct TComboChoice {
  std::string text;
  StringList items;
};

/// Item texts of the two fixed lists.
inline constexpr const char* kProjectTypes[] = {"Delphi 1.0 (16 bit)", "Delphi 2.0 (32 bit)"};
inline constexpr const char* kSortModes[] = {
    "Function Time Only (Minus Called Functions)", "Function + Child Time", "Function Hit Count",
    "Function Name", "Average Time Per Function Call"};

/// Named after the controls they stand for.
struct TWizardChoices {
  TComboChoice m_cboProjectName;
  int m_cboProjectType = 1;  ///< item index, -1 for none
  TComboChoice m_cboOutputFile;
  int m_cboSortMode = 0;  ///< item index, -1 for none
  bool m_cbIncludeUncalledFuncs = false;
  bool m_cbShowBreakdown = false;
  bool m_rbAppendToFile = true;
  bool m_rbOverwriteFile = false;
  StringList m_rsgSupportFiles;  ///< one full path per row
  /// The project's rules of what to profile; no control shows them, they are kept with the
  /// project's other choices.
  TProfileRules m_profileRules;
};

/// Fills the combo box's list and text from "MRUFile1".."MRUFile5" of the section.
void LoadRecentList(const TEnvironment& env, const std::string& section, TComboChoice& combo,
                    bool existingFilesOnly);
/// Puts the combo box's text at the top of its list and rewrites the section.
void AddToRecentList(const TEnvironment& env, const std::string& section, TComboChoice& combo);
/// Loads the choices stored for the project now in the project field.
void LoadProjectSettings(const TEnvironment& env, TWizardChoices& choices);
/// Stores the choices under the project at the top of the project recent list.
void SaveProjectSettings(const TEnvironment& env, const TWizardChoices& choices);
/// The rules remembered for the project of this settings section.
TProfileRules LoadProfileRules(const TEnvironment& env, const std::string& project);
/// Replaces the rules remembered for the project of this settings section.
void SaveProfileRules(const TEnvironment& env, const std::string& project, const TProfileRules& rules);
/// The settings section of the project a prepared program was built from, as the recent
/// project list names it: the entry naming projectFile (absolute) when it is known, else the
/// newest entry whose project has the program's name; else projectFile itself (empty when
/// that is not known either).
std::string FindProjectSection(const TEnvironment& env, const std::string& projectFile,
                               const std::string& programPath);
/// [Install] RootDir, then the per-project choices when a preparation was started.
void SaveSettings(const TEnvironment& env, const TWizardChoices& choices, const std::string& programDir,
                  bool preparationStarted);
/// Step 1's Next: the project file does not exist.
inline constexpr const char* kProjectMissingMessage =
    "The project that you specified does not exist.\n\rPlease correct the project name or location to continue.";
/// After a preparation in which a source could not be instrumented.
inline constexpr const char* kProfileFailedMessage =
    "Quorvex is unable to profile your project, possibly due to syntax errors in the source.\r"
    "Please try compiling from the Delphi IDE before attempting to profile the project again.  "
    "Refer to the Technical Support section of the help file for more information.  ";
/// Step 2's Next: the destination cannot be created (flags 64).
std::string InvalidDestinationMessage(const std::string& fileName);
/// Step 2's Next: true when the destination exists or has just been created empty. Never
/// replaces a file that appears meanwhile; a drive path names no file here.
bool CreateDestinationFile(const std::string& fileName);

/// Steps 1 and 2: a project or destination whose full path holds a line break could not be
/// remembered, nor named in a generated source; the message that refuses it, else empty.
std::string LineBreakInNameMessage(const std::string& name);

/// The destination offered when a project has none: QVOutput.txt in the user's home directory.
std::string DefaultOutputFile();

}  // namespace qv
