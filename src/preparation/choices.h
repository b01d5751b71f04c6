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
  /// The build mode of a Lazarus project; empty: its default one.
  std::string m_strBuildMode;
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

/// A project, destination or support-file path as it is remembered and looked up: trimmed and
/// in full, so that the same file is the same entry from any directory. Blank text stays
/// empty; a drive path, which names no file here, stays as written.
std::string RememberedPath(const std::string& path);
/// The settings section of the project that the text names: its full path. While no section
/// has that name, one filed under a relative name is read when that name leads from the
/// current directory to the same file; which directory any other was written from is not
/// known, so it is left as it is.
std::string ProjectSection(const TEnvironment& env, const std::string& projectText);
/// The file the results are written to, in full: ".txt" added to a destination without a
/// dot. A name that ends in a separator names a directory and gets nothing added.
std::string DestinationFilePath(const std::string& text);
/// The destination as typed with ".txt" added where it has no dot, before it is expanded.
std::string WithResultsExtension(const std::string& text);

/// Why the results could not be written to a destination.
enum class TDestinationFault {
  kNone,
  kDrivePath,             ///< names no file here
  kDirectory,             ///< a directory stands at the name
  kNoDirectory,           ///< its directory does not exist, or a file stands in its place
  kDirectoryNotWritable,  ///< a new file cannot be created in its directory
  kNotWritable,           ///< the existing file cannot be opened for appending
};
struct TDestinationCheck {
  std::string File;     ///< the name the results go to, in full (DestinationFilePath)
  TDestinationFault Fault = TDestinationFault::kNone;
  std::string Blocker;  ///< kNoDirectory: the file that stands where a directory must be, if any
  int Errno = 0;        ///< the system's reason for kDirectoryNotWritable and kNotWritable
};
/// Step 2's Next: whether the results can go to the destination. An existing file is opened
/// for appending, which cuts nothing; a missing one is created empty. A file that appears
/// meanwhile is never replaced.
TDestinationCheck CheckDestinationFile(const std::string& text);
/// The wizard's words for a fault of CheckDestinationFile, and the flags of its message box.
std::string DestinationFaultMessage(const TDestinationCheck& check, int& flags);

/// Steps 1 and 2: a project or destination whose full path holds a line break could not be
/// remembered, nor named in a generated source; the message that refuses it, else empty.
std::string LineBreakInNameMessage(const std::string& name);

/// The destination offered when a project has none: QVOutput.txt in the user's home directory.
std::string DefaultOutputFile();

}  // namespace qv
