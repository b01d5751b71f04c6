#pragma once
/// The lines of one source while a pass rewrites it: indexed like a string list, but an
/// insert or delete costs only the distance from the previous one, so a pass that edits
/// near its current line stays linear in the size of the source.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings.h"

namespace qv {

/// The normalized forms (NormalizeLine) of a source's lines, as the pass that made them hands
/// them to the next one: appended in the order of the lines, into blocks of a few thousand,
/// and freed a block at a time as the reader passes them.
class TNormalizedForms {
 public:
  void Append(std::string_view form);
  /// The forms appended, 0 when they could not all be kept.
  size_t size() const { return m_count; }
  /// Form index into form; false once its block was released.
  bool Read(size_t index, std::string& form) const;
  /// Frees every block that holds only forms before index.
  void ReleaseBefore(size_t index);
  void clear();

 private:
  static constexpr size_t kBlockForms = 4096;
  struct TBlock {
    std::string text;
    std::vector<uint32_t> ends;  ///< where each form of the block ends in text
  };
  std::deque<TBlock> m_blocks;
  size_t m_released = 0;  ///< blocks already freed from the front
  size_t m_count = 0;
  bool m_unusable = false;  ///< a block overflowed: the forms are dropped, and stay so
};

class TSourceLines {
 public:
  TSourceLines() = default;
  explicit TSourceLines(StringList lines) : m_front(std::move(lines)) {}
  /// With the forms of the lines as given (one per line, else they are not used).
  TSourceLines(StringList lines, TNormalizedForms forms);

  size_t size() const { return m_front.size() + m_back.size(); }
  int Count() const { return static_cast<int>(size()); }
  const std::string& operator[](size_t index) const;

  /// Line index becomes text.
  void Set(int index, std::string text);
  /// The text becomes line index and the lines from index on move down by one.
  void Insert(int index, std::string line);
  /// Removes line index; the lines after it move up by one.
  void Delete(int index);

  /// The normalized form of line index into form, when the line is one of those given with
  /// their forms and was not set since; the forms of the lines before it are freed. Lines are
  /// to be asked in order.
  bool TakeNormalizedForm(int index, std::string& form);

  /// All lines as one list (valid until the next insert or delete).
  const StringList& AsStringList();
  /// Moves all lines out, leaving this empty.
  StringList TakeLines();

 private:
  void MoveGapTo(size_t index);

  StringList m_front;  ///< lines 0 .. m_front.size() - 1
  StringList m_back;   ///< the lines after the gap, the last line first
  /// With forms: each line's number among the forms, -1 for a line set or inserted; kept
  /// beside m_front and m_back.
  TNormalizedForms m_forms;
  std::vector<int32_t> m_frontForm;
  std::vector<int32_t> m_backForm;
};

}  // namespace qv
