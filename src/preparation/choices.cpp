/*
 * Keeps the wizard's choices between runs in an INI file and checks the results file the user
 * names. A project's settings lie in a section named by its path, apart from the program's fixed
 * sections. Loading finds that section through ProjectSection, which also accepts a relative name,
 * while saving uses the full path of the first recent project, so the project must be at the front
 * of its recent list before SaveProjectSettings runs. Output and support files are made absolute
 * before they are stored, so that they do not depend on the current directory.
 * CheckDestinationFile returns a record that DestinationFaultMessage puts into words.
 */
#include "preparation/choices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "instrument/header.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "shell/wizard_host.h"

namespace qv {

namespace {

// Limits both reading and writing. If it is lowered, entries beyond it are no longer read and
// vanish from the file at the next AddToRecentList.
constexpr int kRecentListSize = 5;

std::string MruKey(int n) { return keys::kMruFile + IntToStr(n); }
std::string NumberedKey(const char* key, size_t n) { return key + IntToStr(static_cast<long long>(n)); }
std::string Flag(bool checked) { return checked ? "1" : "0"; }

/// The stored item index, or -1 (no entry selected) when it lies outside a list of count items.
int ItemIndex(const TEnvironment& env, const std::string& section, const char* key, int def, int count) {
  // With three items, a stored 2 is kept while 3 or -5 becomes -1, so a hand-edited file cannot
  // select beyond the list.
  const int index = env.ReadInteger(section, key, def);
  return index >= 0 && index < count ? index : -1;
}

/// The values of key0, key1, ... up to the first empty one, each in full (they are paths).
StringList ReadNumberedList(const TEnvironment& env, const std::string& section, const char* key) {
  // Numbering starts at 0, unlike the recent list, and the first blank value ends the list
  // whatever follows it.
  StringList values;
  for (size_t n = 0;; ++n) {
    std::string value = Trim(env.ReadPath(section, NumberedKey(key, n)));
    if (value.empty()) break;
    values.push_back(std::move(value));
  }
  return values;
}

void WriteNumberedList(const TEnvironment& env, const std::string& section, const char* key,
                       const StringList& values) {
  // When four values shrink to two, keys 0 and 1 are rewritten and key 2 is emptied; key 3 keeps
  // its old value out of reach. Growing to three later empties key 3 in turn, so old values do not
  // come back. A blank value inside the list would cut it short for the reader.
  for (size_t n = 0; n < values.size(); ++n) env.WritePath(section, NumberedKey(key, n), values[n]);
  // An empty key ends the list for the reader; stale keys after it are never read.
  env.WriteString(section, NumberedKey(key, values.size()), "");
}

/// A section of the program's own, never a project's.
bool IsFixedSection(const std::string& name) {
  for (const char* fixed : {keys::kExec, keys::kDefaults, keys::kInstall, keys::kProjects, keys::kOutput, keys::kCompile})
    if (SameText(name, fixed)) return true;
  return false;
}

}  // namespace

// Reads the numbered entries, newest first, and selects the first one kept. A blank entry is
// skipped and does not end the list, in contrast to ReadNumberedList. With existingFilesOnly,
// entries whose file is not found are left out of the combo, but the INI file is not changed here.
void LoadRecentList(const TEnvironment& env, const std::string& section, TComboChoice& combo,
                    bool existingFilesOnly) {
  combo.text.clear();
  combo.items.clear();
  for (int n = 1; n <= kRecentListSize; ++n) {
    const std::string value = env.ReadPath(section, MruKey(n));
    if (IsBlank(value)) continue;
    if (existingFilesOnly && FindFiles(value, faAnyFile).empty()) continue;
    if (std::find(combo.items.begin(), combo.items.end(), value) != combo.items.end()) continue;
    combo.items.push_back(value);
  }
  if (!combo.items.empty()) combo.text = combo.items.front();
}

// Moves the text to the front and rewrites the list. Older entries that equal it ignoring case, or
// that lead to the same full path, are removed first, so choosing a known file reorders the list
// and does not duplicate it.
void AddToRecentList(const TEnvironment& env, const std::string& section, TComboChoice& combo) {
  const std::string text = combo.text;
  // An entry written relative names the same file when it leads there from here.
  const std::string full = RememberedPath(text);
  std::erase_if(combo.items, [&](const std::string& item) {
    return SameText(item, text) || (!full.empty() && SameText(RememberedPath(item), full));
  });
  combo.items.insert(combo.items.begin(), text);
  combo.text = text;
  // The whole section is erased so that no higher number survives from a longer list. The section
  // must therefore hold nothing but the recent list.
  EraseIniSection(section, env.GetFileName());
  // Only the first five go to the file; a sixth item stays in the combo until the list is loaded
  // again.
  const int count = std::min(kRecentListSize, static_cast<int>(combo.items.size()));
  for (int n = 1; n <= count; ++n) env.WritePath(section, MruKey(n), combo.items[n - 1]);
}

// Fills the project's choices from its section, with a default for each missing key, so a project
// that was never saved gets usable settings. The project name must already be in m_cboProjectName.
void LoadProjectSettings(const TEnvironment& env, TWizardChoices& choices) {
  const std::string section = ProjectSection(env, choices.m_cboProjectName.text);
  choices.m_cboProjectType = ItemIndex(env, section, keys::kProjectType, 1, std::size(kProjectTypes));
  choices.m_cboSortMode = ItemIndex(env, section, keys::kSortMode, 0, std::size(kSortModes));
  choices.m_cbIncludeUncalledFuncs = env.ReadInteger(section, keys::kUncalledFuncs, 0) != 0;

  // Two radio buttons of one group: checking one clears the other, clearing one leaves the other.
  if ((choices.m_rbAppendToFile = env.ReadInteger(section, keys::kAppendToFile, 1) != 0))
    choices.m_rbOverwriteFile = false;
  if ((choices.m_rbOverwriteFile = env.ReadInteger(section, keys::kOverwriteFile, 0) != 0))
    choices.m_rbAppendToFile = false;

  choices.m_cbShowBreakdown = env.ReadInteger(section, keys::kShowBreakdown, 0) != 0;

  choices.m_cboOutputFile.text = env.ReadPath(section, keys::kOutputFile);
  // Also covers a key that is present but empty.
  if (choices.m_cboOutputFile.text.empty()) choices.m_cboOutputFile.text = DefaultOutputFile();

  choices.m_rsgSupportFiles = ReadNumberedList(env, section, keys::kSupportFile);

  choices.m_profileRules = LoadProfileRules(env, section);
  choices.m_strBuildMode = Trim(env.ReadString(section, keys::kBuildMode, ""));
}

// Rules that do not parse are missing from the result, so saving that result again removes them
// from the file and closes the gaps in the numbering.
TProfileRules LoadProfileRules(const TEnvironment& env, const std::string& project) {
  // A line edited into something that is no rule is left out, as if it were not there.
  TProfileRules rules;
  for (const std::string& text : ReadNumberedList(env, Trim(project), keys::kProfileRule))
    if (const auto rule = ParseRuleText(text)) rules.push_back(*rule);
  return rules;
}

void SaveProfileRules(const TEnvironment& env, const std::string& project, const TProfileRules& rules) {
  StringList texts;
  for (const TProfileRule& rule : rules) texts.push_back(RuleText(rule));
  WriteNumberedList(env, Trim(project), keys::kProfileRule, texts);
}

// Returns the recent entry as it was typed, trimmed, so the caller gets the spelling the project
// was remembered by. Without a match the result is projectFile itself, which may be empty when
// only programPath was given.
std::string FindProjectSection(const TEnvironment& env, const std::string& projectFile,
                               const std::string& programPath) {
  TComboChoice recent;
  LoadRecentList(env, keys::kProjects, recent, false);
  // The project file, when given, decides the name; the program's path is only used without it.
  const std::string wanted = projectFile.empty() ? UnitStem(programPath) : UnitStem(projectFile);
  // The same file by its full path first; an entry typed relative to another directory is
  // known by its name, the newest first, as the workspace holds the newest preparation.
  if (!projectFile.empty())
    for (const std::string& entry : recent.items)
      if (ExpandFileName(Trim(entry)) == projectFile) return Trim(entry);
  for (const std::string& entry : recent.items)
    if (!wanted.empty() && SameText(UnitStem(Trim(entry)), wanted)) return Trim(entry);
  return projectFile;
}

// Writes to the section of the full path even if the settings were loaded from one with a relative
// name. From then on ProjectSection finds the full name and prefers it, and the relative section
// is left as it is.
void SaveProjectSettings(const TEnvironment& env, const TWizardChoices& choices) {
  // Without a recent project there is no section name to write under.
  if (choices.m_cboProjectName.items.empty()) return;
  const std::string section = RememberedPath(choices.m_cboProjectName.items.front());
  env.WriteString(section, keys::kProjectType, IntToStr(choices.m_cboProjectType));
  env.WriteString(section, keys::kSortMode, IntToStr(choices.m_cboSortMode));
  env.WriteString(section, keys::kUncalledFuncs, Flag(choices.m_cbIncludeUncalledFuncs));
  env.WriteString(section, keys::kAppendToFile, Flag(choices.m_rbAppendToFile));
  env.WriteString(section, keys::kOverwriteFile, Flag(choices.m_rbOverwriteFile));
  env.WriteString(section, keys::kShowBreakdown, Flag(choices.m_cbShowBreakdown));
  env.WritePath(section, keys::kOutputFile, RememberedPath(choices.m_cboOutputFile.text));
  StringList supportFiles;
  for (const std::string& file : choices.m_rsgSupportFiles) supportFiles.push_back(RememberedPath(file));
  WriteNumberedList(env, section, keys::kSupportFile, supportFiles);
  // A project that never chose a build mode keeps its section as it was.
  if (!choices.m_strBuildMode.empty() || !env.ReadString(section, keys::kBuildMode, "").empty())
    env.WriteString(section, keys::kBuildMode, choices.m_strBuildMode);
  // A project that never had rules keeps its section as it was.
  if (!choices.m_profileRules.empty() || !ReadNumberedList(env, section, keys::kProfileRule).empty())
    SaveProfileRules(env, section, choices.m_profileRules);
}

// The installation directory is recorded on every call, the project's settings only once a
// preparation was started, so leaving the wizard early does not alter them.
void SaveSettings(const TEnvironment& env, const TWizardChoices& choices, const std::string& programDir,
                  bool preparationStarted) {
  env.WritePath(keys::kInstall, keys::kRootDir, IncludeTrailingSeparator(programDir));
  if (preparationStarted) SaveProjectSettings(env, choices);
}

// An unset or empty HOME falls back to the user's account entry, then to the root directory, so
// the result is always an absolute path or one below whatever HOME names.
std::string DefaultOutputFile() {
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    home = "/";
  }
  return IncludeTrailingSeparator(home) + "QVOutput.txt";
}

std::string LineBreakInNameMessage(const std::string& name) {
  // The name is expanded first so that a break in the current directory's own name is found too;
  // Trim has already dropped breaks at the ends of the typed text.
  const std::string full = ExpandFileName(Trim(name));
  if (!HasLineBreak(full)) return {};
  return "The name '" + ShowLineBreaks(full) + "' holds a line break.  Please choose a file whose name and "
         "directory have none.";
}

std::string InvalidDestinationMessage(const std::string& fileName) { return fileName + " is not a valid file name."; }

// Drive paths are kept as typed, because they have no place below a current directory here. An
// empty text stays empty, which ProjectSection relies on to recognise that there is no project.
std::string RememberedPath(const std::string& path) {
  const std::string trimmed = Trim(path);
  if (trimmed.empty() || !ExtractFileDrive(trimmed).empty()) return trimmed;
  return ExpandFileName(trimmed);
}

// Finds the section that holds a project's settings. In /home/w the text "app.dpr" means
// "/home/w/app.dpr"; a section of that name is taken at once, even after a relative match was
// noted. Otherwise the first relative section that expands to the same path is used, and with no
// match the full path is returned for a section yet to be written.
std::string ProjectSection(const TEnvironment& env, const std::string& projectText) {
  const std::string full = RememberedPath(projectText);
  if (full.empty()) return full;
  std::string legacy;
  for (const std::string& name : ReadIniSectionNames(env.GetFileName())) {
    if (SameText(name, full)) return full;
    // The program's own section names are not rooted either, so without this test a project file
    // with such a name would be given their keys.
    if (legacy.empty() && !IsRootedPath(name) && !IsFixedSection(name) && SameText(ExpandFileName(name), full))
      legacy = name;
  }
  return legacy.empty() ? full : legacy;
}

// "out" becomes "out.txt" and "out.log" stays. A name ending in a separator gets no extension, so
// CheckDestinationFile can still tell that it names a directory.
std::string WithResultsExtension(const std::string& text) {
  std::string name = Trim(text);
  if (Pos(".", name) == 0 && !EndsWithSeparator(name)) name += ".txt";
  return name;
}

std::string DestinationFilePath(const std::string& text) { return RememberedPath(WithResultsExtension(text)); }

// Finds out whether the file can be appended to by trying it. A missing file is created empty and
// left in place on success, so the check can change the disk.
TDestinationCheck CheckDestinationFile(const std::string& text) {
  TDestinationCheck check;
  check.File = DestinationFilePath(text);
  auto fault = [&check](TDestinationFault f, int error = 0) {
    check.Fault = f;
    check.Errno = error;
    return check;
  };
  if (check.File.empty()) {
    check.File = CurrentDirectory();
    return fault(TDestinationFault::kDirectory);
  }
  // A drive path would be taken as an ordinary relative name on this platform, so it is refused
  // before anything is probed or created.
  if (!ExtractFileDrive(check.File).empty()) return fault(TDestinationFault::kDrivePath);
  // Exactly the name the run-time will open; a name found only ignoring case is another file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int error = ProbeAppend(check.File);
    if (error == 0) return check;
    if (error == EISDIR) return fault(TDestinationFault::kDirectory);
    if (error != ENOENT && error != ENOTDIR) return fault(TDestinationFault::kNotWritable, error);
    if (EndsWithSeparator(check.File)) return fault(TDestinationFault::kDirectory);
    error = CreateEmptyFile(check.File);
    if (error == 0) return check;
    if (error == EEXIST) continue;  // it appeared meanwhile: append to it as to any other
    if (error == ENOENT || error == ENOTDIR) {
      // The nearest existing ancestor: a file there is what stands in the way.
      for (std::string dir = ExcludeTrailingSeparator(ExtractFilePath(check.File)); !dir.empty();
           dir = ExcludeTrailingSeparator(ExtractFilePath(dir))) {
        if (!PathExistsAt(dir)) continue;
        if (!DirectoryExistsAt(dir)) check.Blocker = dir;
        break;
      }
      return fault(TDestinationFault::kNoDirectory, error);
    }
    return fault(TDestinationFault::kDirectoryNotWritable, error);
  }
  // Reached when both rounds found the file missing and yet could not create it because the name
  // existed.
  return fault(TDestinationFault::kNotWritable, ENOENT);
}

// Chooses the text and, through flags, the icon that goes with it. The two faults that carry a
// system error get a warning with its description; the others share the plain message about an
// invalid name.
std::string DestinationFaultMessage(const TDestinationCheck& check, int& flags) {
  const std::string dir = ExcludeTrailingSeparator(ExtractFilePath(check.File));
  flags = kMbIconWarning;
  switch (check.Fault) {
    case TDestinationFault::kNotWritable:
      return "The destination file " + check.File + " cannot be written: " + std::strerror(check.Errno) +
             ".  Please make it writable or choose another destination file.";
    case TDestinationFault::kDirectoryNotWritable:
      return "The destination file " + check.File + " cannot be created in " + dir + ": " +
             std::strerror(check.Errno) + ".  Please make the directory writable or choose another destination file.";
    default:
      flags = kMbIconInformation;
      return InvalidDestinationMessage(check.File);
  }
}

}  // namespace qv
