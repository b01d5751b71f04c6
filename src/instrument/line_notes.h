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

/// The words of a normalized line that the pre-pass cuts at or the engine asks about.
enum class TKeyword : uint8_t {
  kEnd, kEndSemicolon, kEndDot, kBegin, kTry, kCase, kVar, kAsm, kRecord, kClass, kClassOf,
  kObject, kInterface, kDispinterface, kTypeHelper, kHalt, kSystemHalt, kInitialization, kFinalization,
};

/// Where a keyword stands in a normalized line after a blank, ";", "(" or "=": found for all
/// of them in one pass over the line's words, then asked as FindKeyword is asked of the line
/// or of a part of it that begins it (a line the pre-pass cut, normalized again).
class TLineWords {
 public:
  struct TWordAt {
    uint32_t begin;  ///< 0-based in the line, as FindKeyword answers
    uint32_t end;
    TKeyword word;
    uint8_t before;  ///< the delimiter in front: 0 blank, 1 ";", 2 "(", 3 "="
  };
  /// Kept: the whole line, not a part of it.
  static constexpr size_t kWhole = std::string_view::npos;

  /// Finds the words of normalizedLine, which must outlive the questions.
  void Scan(std::string_view normalizedLine);
  /// FindKeyword of the word in the line, or in its first kept characters and a blank.
  int Find(TKeyword word, size_t kept = kWhole) const;
  /// True when w stands as a word there.
  bool Stands(const TWordAt& w, size_t kept = kWhole) const { return Rank(w, kept) >= 0; }
  /// The TLineWord bits of the same.
  uint32_t Words(size_t kept = kWhole) const;
  const std::vector<TWordAt>& All() const { return m_words; }

 private:
  /// Which of FindKeyword's delimiter forms w stands in, -1 for none.
  int Rank(const TWordAt& w, size_t kept) const;
  void Note(TKeyword word, size_t begin, size_t length, uint8_t before);

  std::string_view m_line;
  std::vector<TWordAt> m_words;
  size_t m_headerEnd = kWhole;  ///< where the first header word found ends; kWhole: none
  uint32_t m_found = 0;         ///< a bit per TKeyword among m_words: most lines hold none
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
  void Append(std::string_view form, uint32_t words);
  /// The forms appended, 0 when they could not all be kept.
  size_t size() const { return m_count; }
  /// Form index into form and its TLineWord bits into words; false once its block was released.
  bool Read(size_t index, std::string& form, uint32_t& words) const;
  /// Frees every block that holds only forms before index.
  void ReleaseBefore(size_t index);
  void clear();

 private:
  static constexpr size_t kBlockForms = 4096;
  struct TBlock {
    std::string text;
    std::vector<uint32_t> ends;  ///< where each form of the block ends in text
    std::vector<uint32_t> words;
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

  /// Notes the next line, of which normalizedLine is the normalized form and words its
  /// TLineWord bits.
  void Add(std::string_view normalizedLine, uint32_t words);
  void clear();
};

}  // namespace qv
