#pragma once
/// The lines of one source while a pass rewrites it: indexed like a string list, but an
/// insert or delete costs only the distance from the previous one, so a pass that edits
/// near its current line stays linear in the size of the source.

#include <cstddef>
#include <string>

#include "platform/strings.h"

namespace qv {

class TSourceLines {
 public:
  TSourceLines() = default;
  explicit TSourceLines(StringList lines) : m_front(std::move(lines)) {}

  size_t size() const { return m_front.size() + m_back.size(); }
  int Count() const { return static_cast<int>(size()); }
  const std::string& operator[](size_t index) const;
  std::string& operator[](size_t index);

  /// The text becomes line index and the lines from index on move down by one.
  void Insert(int index, std::string line);
  /// Removes line index; the lines after it move up by one.
  void Delete(int index);

  /// All lines as one list (valid until the next insert or delete).
  const StringList& AsStringList();
  /// Moves all lines out, leaving this empty.
  StringList TakeLines();

 private:
  void MoveGapTo(size_t index);

  StringList m_front;  ///< lines 0 .. m_front.size() - 1
  StringList m_back;   ///< the lines after the gap, the last line first
};

}  // namespace qv
