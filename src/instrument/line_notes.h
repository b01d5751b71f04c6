#pragma once
/// What the block keyword pre-pass learnt of each line it wrote, handed to the engine so that
/// a line it has not changed is not normalized again: the words the engine asks of the line,
/// or, for a line whose text the engine reads further, its normalized form itself.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// The words the engine asks of a normalized line (FindKeyword), one bit each.
enum TLineWord : uint32_t {
  kWordEnd = 1u << 0,
  kWordEndDot = 1u << 1,
  kWordBegin = 1u << 2,
  kWordTry = 1u << 3,
  kWordCase = 1u << 4,
  kWordAsm = 1u << 5,
  kWordRecord = 1u << 6,
  kWordType = 1u << 7,    ///< class, object, interface, dispinterface or type helper
  kWordHalt = 1u << 8,    ///< halt or system.halt
  kWordHeader = 1u << 9,  ///< a word a routine header or section is recognised by
};

/// The TLineWord bits of a normalized line.
uint32_t WordsOfLine(std::string_view normalizedLine);
/// True when the normalized line holds one of the words a header is recognised by, as any
/// part of a word: a line without them starts no routine and no section.
bool HoldsHeaderWord(std::string_view normalizedLine);

/// Normalized forms appended in the order of their lines, into blocks of a few thousand, and
/// freed a block at a time as the reader passes them.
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

/// Which of the lines a pass wrote begin a line it read, a bit each, and how many begin
/// before a given line: the engine's progress counts the lines of the source as read.
class TSourceLineStarts {
 public:
  /// Notes the next line written: whether it begins a line read.
  void Add(bool starts);
  /// How many of the lines noted before index begin a line read.
  size_t CountBefore(size_t index) const;
  bool empty() const { return m_count == 0; }

 private:
  std::vector<uint64_t> m_bits;
  std::vector<uint32_t> m_before;  ///< the bits set in the words before each word
  size_t m_count = 0;
};

/// One note per line: its words, or (kFormNote) the number of its form among forms. Only a
/// line that holds a header or a type word keeps its form: its text is read further.
struct TLineNotes {
  static constexpr uint32_t kNoNote = 0xFFFFFFFFu;  ///< a line set or inserted since
  static constexpr uint32_t kFormNote = 0x80000000u;

  std::vector<uint32_t> notes;
  TNormalizedForms forms;
  TSourceLineStarts sourceLineStarts;

  /// Notes the next line, of which normalizedLine is the normalized form.
  void Add(std::string_view normalizedLine);
  void clear();
};

}  // namespace qv
