/*
 * Reads and edits INI files in the manner of the Windows profile calls, keeping the lines an edit
 * does not touch byte for byte. Each call loads the file afresh, splits it into lines that carry
 * their own line ends, and finds its place by section and key ignoring case. Writers change that
 * list, join it and replace the file in one step. No state is kept between calls. Failures come
 * back as a default, an empty list or false, since the file errors are caught here.
 */
#include "platform/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace qv {

namespace {

/// One line of the file with its own line end, so that untouched lines are written back as read.
struct TIniLine {
  std::string text;
  std::string end;
};

// Only the last line can have an empty end: "a\r\nb" gives {"a", CR LF} and {"b", ""}. Joining the
// result restores the input exactly.
std::vector<TIniLine> SplitKeepingEnds(const std::string& bytes) {
  std::vector<TIniLine> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    const size_t endLength = (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    lines.push_back({bytes.substr(start, i - start), bytes.substr(i, endLength)});
    // Steps over the LF of a CR LF pair, which would otherwise count as a blank line of its own.
    i += endLength - 1;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back({bytes.substr(start), ""});
  return lines;
}

std::string JoinKeepingEnds(const std::vector<TIniLine>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line.text + line.end;
  return bytes;
}

/// The section name of a header line ("[name]"), or nothing for any other line.
std::optional<std::string> SectionOf(const std::string& text) {
  const std::string t = TrimLeft(text);
  if (t.empty() || t[0] != '[') return std::nullopt;
  // The last bracket closes the name, so "[a]b]" names "a]b"; without one the rest of the line is
  // the name.
  const auto close = t.rfind(']');
  return Trim(close == 0 || close == std::string::npos ? t.substr(1) : t.substr(1, close - 1));
}

/// True when the line is key=value for the key (comments and headers never are).
bool IsKeyLine(const std::string& text, std::string_view key) {
  const std::string t = TrimLeft(text);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  const auto eq = t.find('=');
  return eq != std::string::npos && SameText(Trim(t.substr(0, eq)), Trim(key));
}

struct TIniPlace {
  int header = -1;  ///< first header of the section
  int key = -1;     ///< the key's line, in whichever block of the section it stands
};

// A section may occur in several blocks: the search goes on through later ones until the key turns
// up, and the first match wins. Both fields stay -1 when nothing is found.
TIniPlace FindPlace(const std::vector<TIniLine>& lines, std::string_view section, std::string_view key) {
  TIniPlace place;
  bool inSection = false;
  for (int i = 0; i < static_cast<int>(lines.size()) && place.key < 0; ++i) {
    const std::string& text = lines[static_cast<size_t>(i)].text;
    if (auto name = SectionOf(text)) {
      inSection = SameText(*name, Trim(section));
      if (inSection && place.header < 0) place.header = i;
    } else if (inSection && IsKeyLine(text, key)) {
      place.key = i;
    }
  }
  return place;
}

// An absent file gives an empty list with exists false; one that cannot be read gives nothing.
// Writers rely on the difference, so as not to replace a file whose content they never saw.
std::optional<std::vector<TIniLine>> LoadLines(const std::string& path, bool& exists) {
  exists = PathExistsAt(path);
  if (!exists) return std::vector<TIniLine>{};
  try {
    return SplitKeepingEnds(LoadFileText(path));
  } catch (const EFileError&) {
    return std::nullopt;
  }
}

std::optional<std::string> ReadValue(std::string_view section, std::string_view key, std::string_view fileName) {
  bool exists = false;
  const auto lines = LoadLines(ProfileFilePath(fileName), exists);
  if (!lines || !exists) return std::nullopt;
  const TIniPlace place = FindPlace(*lines, section, key);
  if (place.key < 0) return std::nullopt;
  const std::string& text = (*lines)[static_cast<size_t>(place.key)].text;
  std::string value = Trim(text.substr(text.find('=') + 1));
  // One matching pair of quotes is dropped after trimming, so blanks inside them survive. The size
  // check leaves a lone quote as it is.
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  return value;
}

bool SaveLines(const std::vector<TIniLine>& lines, std::string_view fileName) {
  const std::string path = ProfileFilePath(fileName);
  // The Windows directory may not exist yet on a fresh machine.
  if (ExtractFilePath(fileName).empty()) ::mkdir(ExcludeTrailingSeparator(WindowsDirectory()).c_str(), 0777);
  try {
    ReplaceFileText(JoinKeepingEnds(lines), path);
    return true;
  } catch (const EFileError&) {
    return false;
  }
}

}  // namespace

std::string ProfileFilePath(std::string_view fileName) {
  return ExtractFilePath(fileName).empty() ? WindowsDirectory() + std::string(fileName) : std::string(fileName);
}

std::string ReadPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                     std::string_view fileName) {
  auto value = ReadValue(section, key, fileName);
  return value ? *value : std::string(def);
}

long long ReadPrivateProfileInt(std::string_view section, std::string_view key, long long def,
                                std::string_view fileName) {
  auto value = ReadValue(section, key, fileName);
  // The default serves a missing key or an empty value; any other text goes to StrToIntLeading.
  return value && !value->empty() ? StrToIntLeading(*value) : def;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName) {
  // A line break would split the entry into further lines, which could then be read as other keys
  // or headers.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  bool exists = false;
  auto lines = LoadLines(ProfileFilePath(fileName), exists);
  if (!lines) return false;
  const std::string keyLine = Trim(key) + "=" + std::string(value);
  const TIniPlace place = FindPlace(*lines, section, key);
  if (place.key >= 0) {
    (*lines)[static_cast<size_t>(place.key)].text = keyLine;
  } else {
    int at = place.header;
    if (at < 0) {
      // An unended last line would otherwise run together with the new header.
      if (!lines->empty() && lines->back().end.empty()) lines->back().end = "\r\n";
      lines->push_back({"[" + Trim(section) + "]", "\r\n"});
      at = static_cast<int>(lines->size()) - 1;
    } else {
      // After the last line of the section that is not blank.
      for (int i = at + 1; i < static_cast<int>(lines->size()) && !SectionOf((*lines)[static_cast<size_t>(i)].text); ++i)
        if (!IsBlank((*lines)[static_cast<size_t>(i)].text)) at = i;
    }
    // With "[a]", "x=1", "", "[b]" the loop stops at index 1, so the new key goes in at index 2,
    // ahead of the blank line. The reference must not be used after the insert, which may move the
    // elements.
    auto& before = (*lines)[static_cast<size_t>(at)];
    if (before.end.empty()) before.end = "\r\n";
    lines->insert(lines->begin() + at + 1, TIniLine{keyLine, "\r\n"});
  }
  return SaveLines(*lines, fileName);
}

std::vector<std::string> ReadIniSectionNames(std::string_view fileName) {
  bool exists = false;
  const auto lines = LoadLines(ProfileFilePath(fileName), exists);
  std::vector<std::string> names;
  if (!lines) return names;
  for (const TIniLine& line : *lines) {
    const auto name = SectionOf(line.text);
    if (!name) continue;
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, *name); }))
      names.push_back(*name);
  }
  return names;
}

// Removes every block of the section, with its comments and blank lines up to the next header. A
// missing file or section counts as success, and nothing is written then.
bool EraseIniSection(std::string_view section, std::string_view fileName) {
  bool exists = false;
  auto lines = LoadLines(ProfileFilePath(fileName), exists);
  if (!lines) return false;
  if (!exists) return true;
  std::vector<TIniLine> kept;
  bool inSection = false, erased = false;
  for (auto& line : *lines) {
    if (auto name = SectionOf(line.text)) inSection = SameText(*name, Trim(section));
    if (inSection)
      erased = true;
    else
      kept.push_back(std::move(line));
  }
  return !erased || SaveLines(kept, fileName);
}

}  // namespace qv
