/*
 * Reads a Lazarus .lpi through pugixml into a plain TLazarusProject and later writes a prepared
 * copy for the workspace. Reading settles the main source, the units and one build mode; writing
 * loads the .lpi afresh and uses just the path and the build mode name from that result, so
 * elements it doesn't touch are carried over. Both directions find values by slash-separated
 * element paths whose last element holds a Value attribute. Failures to load or save come back as
 * error text, not as exceptions.
 */
#include "preparation/lazarus_project.h"

#include <pugixml.hpp>

#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace qv {

namespace {

// A missing element or attribute reads as an empty string, because pugixml answers lookups on null
// nodes with null handles; callers can't tell absent from empty.
std::string ValueOf(const pugi::xml_node& node, const char* path) {
  return node.first_element_by_path(path).attribute("Value").as_string();
}

/// The element at path below node, made (with its parents) when it is missing.
pugi::xml_node Element(pugi::xml_node node, std::string_view path) {
  // Each round takes one name off the path: "SearchPaths/IncludeFiles" first enters SearchPaths,
  // then IncludeFiles, and the emptied path ends the loop.
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string name(path.substr(0, slash));
    pugi::xml_node child = node.child(name.c_str());
    node = child ? child : node.append_child(name.c_str());
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

void SetValue(pugi::xml_node node, const char* path, const std::string& value) {
  pugi::xml_node element = Element(node, path);
  pugi::xml_attribute attribute = element.attribute("Value");
  if (!attribute) attribute = element.append_attribute("Value");
  attribute.set_value(value.c_str());
}

/// The build modes: <Item Name=...> in the current format, <Item1>, <Item2>... in older ones.
std::vector<pugi::xml_node> BuildModes(const pugi::xml_node& options) {
  // The handles point into the loaded document, so a change made through one of them changes the
  // document itself. The modes keep document order.
  std::vector<pugi::xml_node> modes;
  for (pugi::xml_node item : options.child("BuildModes").children())
    if (StartsWith(item.name(), "Item")) modes.push_back(item);
  return modes;
}

/// The workspace first, then each entry as an absolute path from the project's directory.
std::string PreparedSearchPath(const std::string& written, const std::string& projectDir,
                               const std::string& workspaceDir) {
  std::string result = ExcludeTrailingSeparator(workspaceDir);
  std::string rest = written;
  while (!Trim(rest).empty()) {
    const std::string entry = TakeListItem(rest);
    if (entry.empty()) continue;
    // An entry with a macro can't be resolved here and must not get the project directory put in
    // front. With workspace /w and project /p, "units;$(Dir)/x" becomes "/w;/p/units;$(Dir)/x;/p".
    result += ";" + (HasMacro(entry) || IsRootedPath(entry) ? entry : ExpandFileNameFrom(entry, projectDir));
  }
  // Since the workspace leads and the project directory ends the list, a prepared copy wins over
  // its original, while a file without a copy is still found.
  return result + ";" + ExcludeTrailingSeparator(projectDir);
}

void PrepareCompilerOptions(pugi::xml_node options, const std::string& projectDir, const std::string& workspaceDir) {
  // A build mode without options of its own arrives as a null node and gets none created.
  if (!options) return;
  SetValue(options, "SearchPaths/OtherUnitFiles",
           PreparedSearchPath(ValueOf(options, "SearchPaths/OtherUnitFiles"), projectDir, workspaceDir));
  SetValue(options, "SearchPaths/IncludeFiles",
           PreparedSearchPath(ValueOf(options, "SearchPaths/IncludeFiles"), projectDir, workspaceDir));
  // Relative to the prepared .lpi, so inside the workspace; an absolute one would write into
  // the user's directories.
  const std::string output = ValueOf(options, "SearchPaths/UnitOutputDirectory");
  // A relative directory such as "units" is kept; an empty one, "/out" or "../lib" gets the
  // default. Macros in the value are left for Lazarus to expand.
  if (output.empty() || IsRootedPath(output) || StartsWith(output, ".."))
    SetValue(options, "SearchPaths/UnitOutputDirectory", "lib/$(TargetCPU)-$(TargetOS)");
  const std::string target = ValueOf(options, "Target/Filename");
  // An empty target name stays empty. "../bin/app" is cut down to "app", which lands beside the
  // prepared .lpi.
  if (!target.empty() && (IsRootedPath(target) || Pos("..", target) > 0))
    SetValue(options, "Target/Filename", ExtractFileName(target));
}

}  // namespace

bool HasMacro(const std::string& entry) { return Pos("$(", entry) > 0; }

bool IsLazarusProjectFile(const std::string& path) { return LowerCase(ExtractFileExt(path)) == ".lpi"; }

std::string LazarusProjectFileOf(const std::string& projectPath) {
  if (IsLazarusProjectFile(projectPath)) return projectPath;
  // A .dpr counts as a Delphi project even with a .lpi of the same name beside it; to use that
  // .lpi, it must be named itself.
  if (LowerCase(ExtractFileExt(projectPath)) == ".dpr") return {};
  std::string lpi = ResolveExistingPath(ChangeFileExt(projectPath, ".lpi"));
  return lpi;
}

TLazarusProject ReadLazarusProject(const std::string& lpiPath, const std::string& buildMode) {
  TLazarusProject project;
  project.lpiPath = lpiPath;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(NativePath(lpiPath).c_str());
  if (!parsed) {
    project.error = "The Lazarus project file " + lpiPath + " cannot be read: " + parsed.description() + ".";
    return project;
  }
  const pugi::xml_node config = doc.child("CONFIG");
  const pugi::xml_node projectOptions = config.child("ProjectOptions");
  if (!projectOptions) {
    project.error = "The file " + lpiPath + " is no Lazarus project file: it has no ProjectOptions.";
    return project;
  }
  const std::string dir = ExtractFilePath(ExpandFileName(lpiPath));
  // The format of Lazarus 2.2 on lists <Unit> elements; older ones <Unit0>, <Unit1>, ...
  for (pugi::xml_node unit : projectOptions.child("Units").children()) {
    if (!StartsWith(unit.name(), "Unit")) continue;
    const std::string file = ValueOf(unit, "Filename");
    if (file.empty() || !unit.child("IsPartOfProject").attribute("Value").as_bool()) continue;
    const std::string path = ExpandFileNameFrom(file, dir);
    const std::string ext = LowerCase(ExtractFileExt(file));
    // Later program files are not collected once the main source is set, but later .pas and .pp
    // units are. A .p file can be a unit, not the main source.
    if (project.mainSource.empty() && (ext == ".lpr" || ext == ".dpr" || ext == ".pp" || ext == ".pas"))
      project.mainSource = path;  // the first unit is the project's main source
    else if (ext == ".pas" || ext == ".pp" || ext == ".p")
      project.projectUnits.push_back(path);
  }
  if (project.mainSource.empty()) {
    project.error = "The Lazarus project file " + lpiPath + " names no main source.";
    return project;
  }

  pugi::xml_node options = config.child("CompilerOptions");
  // This name stands when no mode matches, so asking for "Default" succeeds even in a project that
  // lists no modes.
  project.buildMode = "Default";
  for (const pugi::xml_node& mode : BuildModes(projectOptions)) {
    const std::string name = mode.attribute("Name").as_string();
    if (buildMode.empty() ? mode.attribute("Default").as_bool() : SameText(name, buildMode)) {
      project.buildMode = name;
      // A mode without its own options falls back on the project's.
      if (mode.child("CompilerOptions")) options = mode.child("CompilerOptions");
      break;
    }
  }
  if (!buildMode.empty() && !SameText(project.buildMode, buildMode)) {
    std::string names;
    for (const pugi::xml_node& mode : BuildModes(projectOptions))
      names += (names.empty() ? "" : ", ") + std::string(mode.attribute("Name").as_string());
    project.error = "The Lazarus project " + lpiPath + " has no build mode " + buildMode + " (it has: " + names + ").";
    return project;
  }
  project.otherUnitFiles = ValueOf(options, "SearchPaths/OtherUnitFiles");
  project.includeFiles = ValueOf(options, "SearchPaths/IncludeFiles");
  project.syntaxMode = ValueOf(options, "Parsing/SyntaxOptions/SyntaxMode");
  project.customOptions = ValueOf(options, "Other/CustomOptions");
  // Options are separated by blanks or line breaks; -dNAME defines NAME.
  std::string word;
  // The added blank ends the last word, which would otherwise never be examined. "-dDEBUG
  // -dLEVEL:=3" yields DEBUG and LEVEL: Pos counts from 1 and finds ":=" at 6, so five characters
  // are copied.
  for (const char c : project.customOptions + " ") {
    if (static_cast<unsigned char>(c) > ' ') {
      word += c;
      continue;
    }
    if (StartsWith(word, "-d") && word.size() > 2) {
      std::string symbol = word.substr(2);
      if (const int eq = Pos(":=", symbol)) symbol = Copy(symbol, 1, eq - 1);
      project.defines.push_back(symbol);
    }
    word.clear();
  }
  return project;
}

std::string WriteLazarusProject(const TLazarusProject& project, const std::string& target,
                                const std::string& workspaceDir,
                                const std::function<std::string(const std::string&)>& preparedFile) {
  pugi::xml_document doc;
  // pugixml's default parsing drops the XML declaration and comments; the extra flags keep them in
  // the copy.
  if (!doc.load_file(NativePath(project.lpiPath).c_str(), pugi::parse_default | pugi::parse_declaration |
                                                                  pugi::parse_comments))
    return "The Lazarus project file " + project.lpiPath + " cannot be read.";
  const std::string dir = ExtractFilePath(ExpandFileName(project.lpiPath));
  pugi::xml_node config = doc.child("CONFIG");
  pugi::xml_node projectOptions = config.child("ProjectOptions");
  for (pugi::xml_node unit : projectOptions.child("Units").children()) {
    if (!StartsWith(unit.name(), "Unit")) continue;
    const std::string file = ValueOf(unit, "Filename");
    if (file.empty()) continue;
    const std::string original = ExpandFileNameFrom(file, dir);
    const std::string copy = preparedFile(original);
    // The prepared .lpi lies elsewhere, so a unit without a copy needs its absolute path, while a
    // copied one is named relative to the new file.
    SetValue(unit, "Filename", copy.empty() ? original : ExtractFileName(copy));
  }
  // The mode chosen is built by default: its options become the project's own.
  pugi::xml_node options = config.child("CompilerOptions");
  for (pugi::xml_node mode : BuildModes(projectOptions)) {
    if (!SameText(mode.attribute("Name").as_string(), project.buildMode)) continue;
    if (pugi::xml_node chosen = mode.child("CompilerOptions"); chosen && options) {
      // The chosen options sit under ProjectOptions, so removing the project's own leaves them
      // valid to copy. Copying must come before the paths are prepared: afterwards, the copy would
      // get the workspace and project directories added twice.
      config.remove_child(options);
      options = config.append_copy(chosen);
    }
  }
  PrepareCompilerOptions(options, dir, workspaceDir);
  // The other modes are prepared too, so switching modes in the IDE still builds from the
  // workspace.
  for (pugi::xml_node mode : BuildModes(projectOptions))
    PrepareCompilerOptions(mode.child("CompilerOptions"), dir, workspaceDir);
  if (!doc.save_file(NativePath(target).c_str(), "  ", pugi::format_default, pugi::encoding_utf8))
    return "Unable to write the prepared Lazarus project file " + target + ".";
  return {};
}

}  // namespace qv
