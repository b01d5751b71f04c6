#include "instrument/engine.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "instrument/emitters.h"
#include "instrument/header.h"
#include "instrument/lexical.h"
#include "instrument/source_lines.h"
#include "instrument/type_skip.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "shell/user_message.h"

namespace qv {

namespace {

constexpr int kProgressInterval = 50;
// The nesting-error dump shows the lines since the last routine that began with an empty
// stack, and never more than the first and the last 250 of them.
constexpr size_t kHistoryAtTopLevel = 20;
constexpr size_t kHistoryLimit = 500;
constexpr size_t kHistoryKeptEachSide = 250;

/// The state of one pass over one source.
class TInstrumentPass {
 public:
  TInstrumentPass(const TInstrumentSettings& settings, TReporter& reporter, TRoutineTable& routines,
                  const std::string& fileName, TSourceLines& lines, TInstrumentKind kind,
                  TSourceLineStarts sourceLineStarts)
      : m_settings(settings),
        m_reporter(reporter),
        m_routines(routines),
        m_fileName(fileName),
        m_lines(lines),
        m_bInstrumentRoutines(kind != TInstrumentKind::kMainBlock),
        m_bInstrumentMainBlock(kind != TInstrumentKind::kRoutines),
        m_strUnitName(UnitStem(fileName)),
        m_sourceLineStarts(std::move(sourceLineStarts)),
        m_iLinesAtStart(lines.Count()) {
    const bool probes = kind != TInstrumentKind::kMainBlock;
    m_onOpenBlock = probes ? EmitEnterProbe : settings.isLibrary ? EmitLibraryCleanupProc : EmitMainTry;
    m_onCloseBlock = probes ? EmitExitProbe : settings.isLibrary ? EmitLibraryExitHook : EmitMainEpilogue;
  }

  TPassOutcome Run();

 private:
  TProcedureDescriptor* Top() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
  bool EmitConditionHolds(const TProcedureDescriptor* t) const {
    return (m_bInstrumentRoutines && t != nullptr && t->Instrument) || (m_bInstrumentMainBlock && t == nullptr);
  }
  /// A program's project file has a second pass for its main block alone; its routines were
  /// numbered by the first. A library's project file has one pass, which numbers them.
  bool NumbersRoutines() const { return m_bInstrumentRoutines || m_settings.isLibrary; }
  bool Number(TProcedureDescriptor& d);
  /// The top routine's name as the viewer shows it: under the routines it is nested in.
  std::string ShownNameOfTop() const;
  void AddHistoryEntry(int i);
  void PushHeader(TDescriptorPtr d);
  void OpenBlock(int& i, bool holdsBegin);
  void CloseBlock(int& i);
  TPassOutcome ReportNestingError(int i);
  int SourceLinesBefore(int i) const;

  const TInstrumentSettings& m_settings;
  TReporter& m_reporter;
  TRoutineTable& m_routines;
  const std::string& m_fileName;
  TSourceLines& m_lines;
  TEmitter m_onOpenBlock;
  TEmitter m_onCloseBlock;
  const bool m_bInstrumentRoutines;
  const bool m_bInstrumentMainBlock;
  const std::string m_strUnitName;  ///< what the project's rules call this source's unit
  /// Which of the lines the pass starts from begin a line of the source as read; empty
  /// when not known.
  const TSourceLineStarts m_sourceLineStarts;
  const int m_iLinesAtStart;

  std::vector<TDescriptorPtr> m_stack;  ///< the routine stack, top last
  /// The lines the nesting-error dump shows, as they were when examined; formatted only
  /// when the dump is written. Once more than kHistoryLimit have gathered, the first
  /// kHistoryKeptEachSide stay in m_historyHead, the omission lines follow, and m_history
  /// keeps the last kHistoryKeptEachSide of the rest.
  struct THistoryEntry {
    size_t routines = 0;  ///< the routine stack's depth
    int depth = 0;        ///< the block depth
    std::string text;
    std::string Format() const {
      return "{ P: " + IntToStr(static_cast<long long>(routines)) + "  N: " + IntToStr(depth) + " } " + text;
    }
  };
  std::vector<THistoryEntry> m_historyHead;
  std::deque<THistoryEntry> m_history;
  int m_iDepth = 0;
  bool m_bBlockProbed = false;  ///< the open depth-0 block got an entry probe
  const TProcedureDescriptor* m_pProbed = nullptr;  ///< whose number that probe carries
};

/// What stands for the lines left out of a long history.
const StringList kOmittedHistory{"", "   ...", "   ...", "   (source omitted)", "   ...", "   ...", ""};

/// A header line that ends in "forward" or "external" declares a routine whose body is not
/// here (or comes later under its own header). Left on the routine stack, it would be taken
/// for the owner of the next block that belongs to no routine, such as a program's main block.
bool DeclaresNoBody(const std::string& normalizedLine) {
  const int semicolon = Pos(";", normalizedLine);
  if (semicolon == 0) return false;
  const std::string directives = CopyFrom(normalizedLine, semicolon);
  return FindKeyword("forward", directives) > 0 || FindKeyword("external", directives) > 0;
}

/// Numbers the routine whose body begins; false when the project's rules leave it out, which
/// then stays as written: no number and no probes, its time its caller's.
/// True when the code before line i ends in a word that a statement must follow (while Busy
/// do end): an empty statement stands there, and what is inserted before the end would take
/// its place, as the loop's body or the branch. A ";" in front keeps the meaning.
bool EndsAwaitingStatement(const TSourceLines& lines, int i) {
  for (int k = i - 1; k >= 0; --k) {
    const std::string n = NormalizeLine(lines[static_cast<size_t>(k)]);
    if (n.empty()) continue;  // a blank line or a directive
    for (std::string_view word : {" do ", " then ", " else "})
      if (EndsWith(n, word)) return true;
    return false;
  }
  return false;
}

/// Code in front of the closing "end." on its line (the block keyword pre-pass splits "end"
/// and "end;" but not "end.") goes on a line of its own, so that what is emitted before the
/// end comes after it: else "if X then" on the line before would take the epilogue as its
/// branch, and the statement as unconditional.
void SplitCodeBeforeEnd(TSourceLines& lines, int& i) {
  const std::string l = Trim(lines[static_cast<size_t>(i)]);
  const int p = FindKeyword("end.", NormalizeLine(l));
  if (p <= 1 || IsBlank(Copy(l, 1, p - 1))) return;
  lines.Set(i, CopyFrom(l, p));
  lines.Insert(i++, TrimRight(Copy(l, 1, p - 1)));
}

/// True when the line opens a unit's implementation section.
bool OpensImplementation(std::string_view line) {
  constexpr std::string_view kWord = "implementation";
  size_t p = 0;
  while (p < line.size() && static_cast<unsigned char>(line[p]) <= ' ') ++p;
  if (line.size() - p < kWord.size() || (line[p] | 0x20) != 'i') return false;
  for (size_t k = 0; k < kWord.size(); ++k)
    if ((line[p + k] | 0x20) != kWord[k]) return false;
  const size_t end = p + kWord.size();
  if (end == line.size()) return true;
  const char c = static_cast<char>(line[end] | 0x20);
  return !((c >= 'a' && c <= 'z') || (line[end] >= '0' && line[end] <= '9') || line[end] == '_');
}

std::string TInstrumentPass::ShownNameOfTop() const {
  if (m_stack.empty()) return {};
  // The routines still before their bodies below the top are the ones it is nested in.
  std::string shown = m_stack.back()->Name;
  for (size_t k = m_stack.size() - 1; k-- > 0;)
    if (m_stack[k]->AwaitingBegin && !m_stack[k]->Declaration) shown = m_stack[k]->Name + "." + shown;
  return shown;
}

bool TInstrumentPass::Number(TProcedureDescriptor& d) {
  d.AwaitingBegin = false;
  const std::string shown = Top() == &d ? ShownNameOfTop() : d.Name;
  if (!ProfilesRoutine(m_settings.profileRules, m_strUnitName, d.Name, shown, &m_routines.named)) {
    d.Instrument = false;
    m_routines.unprofiled.push_back(d.Name);
    return false;
  }
  StringList& names = m_routines.names;
  names.push_back(d.Name);
  d.Number = static_cast<int32_t>(names.size()) - 1;
  return true;
}

void TInstrumentPass::AddHistoryEntry(int i) {
  m_history.push_back({m_stack.size(), m_iDepth, m_lines[static_cast<size_t>(i)]});
}

void TInstrumentPass::PushHeader(TDescriptorPtr d) {
  // At top level only the last few lines stay; a longer history keeps its first and its
  // last lines around the omission.
  if (m_stack.empty() && m_historyHead.size() + m_history.size() > kHistoryAtTopLevel) {
    m_historyHead.clear();
    while (m_history.size() > kHistoryAtTopLevel) m_history.pop_front();
  }
  if (m_historyHead.empty() && m_history.size() > kHistoryLimit)
    for (size_t k = 0; k < kHistoryKeptEachSide; ++k) {
      m_historyHead.push_back(std::move(m_history.front()));
      m_history.pop_front();
    }
  if (!m_historyHead.empty())
    while (m_history.size() > kHistoryKeptEachSide) m_history.pop_front();
  // A declaration met again (forward, interface) becomes the oldest descriptor of its name.
  for (size_t k = m_stack.size(); k-- > 0;) {
    if (m_stack[k]->Name == d->Name) {
      d = std::move(m_stack[k]);
      d->Declaration = false;
      m_stack.erase(m_stack.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  m_stack.push_back(std::move(d));
}

void TInstrumentPass::OpenBlock(int& i, bool holdsBegin) {
  TProcedureDescriptor* t = Top();
  // Only a begin block is wrapped: probes around a try or case statement at the top of an
  // initialization section would not compile (and such a block is no routine body).
  if (m_iDepth == 0) {
    m_bBlockProbed = false;
    m_pProbed = nullptr;
  }
  // A routine that was never numbered has no number to put in a probe.
  if (m_iDepth == 0 && holdsBegin && EmitConditionHolds(t) && (t == nullptr || t->Number >= 0)) {
    m_bBlockProbed = true;
    m_pProbed = t;
    int count = m_lines.Count();
    TDescriptorPtr r = m_onOpenBlock(m_settings, t, m_fileName, m_lines, i);
    int k = m_lines.Count() - count;
    if (r && r.get() != t) {
      // A block that belongs to no routine: the emitter made its descriptor, which is
      // numbered now, and its lines are made again with that number.
      TProcedureDescriptor* adopted = r.get();
      m_stack.push_back(std::move(r));
      const bool numbered = Number(*adopted);
      m_pProbed = adopted;
      for (int j = 0; j < k; ++j) m_lines.Delete(i + 1);
      k = 0;
      if (numbered) {
        count = m_lines.Count();
        m_onOpenBlock(m_settings, adopted, m_fileName, m_lines, i);
        k = m_lines.Count() - count;
      } else {
        m_bBlockProbed = false;
      }
    } else if (r) {
      (void)r.release();  // the emitter handed back the descriptor it was given; the stack owns it
    }
    i += k;
  }
  ++m_iDepth;
}

void TInstrumentPass::CloseBlock(int& i) {
  TProcedureDescriptor* t = Top();
  if (m_iDepth == 1) {
    // The exit probe goes only where an entry probe was put, so the pair always matches.
    if (m_bBlockProbed && t == m_pProbed && EmitConditionHolds(t)) {
      SplitCodeBeforeEnd(m_lines, i);
      if (EndsAwaitingStatement(m_lines, i)) m_lines.Insert(i++, ";");
      const int count = m_lines.Count();
      m_onCloseBlock(m_settings, t, m_fileName, m_lines, i);
      i += m_lines.Count() - count;
    }
    if (t != nullptr) m_stack.pop_back();
  }
  --m_iDepth;
}

/// How many lines of the source as read stand before line i. The lines this pass inserted
/// all stand before i, which has stepped over them.
int TInstrumentPass::SourceLinesBefore(int i) const {
  if (m_sourceLineStarts.empty()) return i;
  const int written = std::max(0, i - (m_lines.Count() - m_iLinesAtStart));
  return static_cast<int>(m_sourceLineStarts.CountBefore(static_cast<size_t>(written)));
}

TPassOutcome TInstrumentPass::ReportNestingError(int i) {
  m_reporter.WriteWorkLog("Block nesting error discovered in " + ExtractFileName(m_fileName) + " around line " +
                         IntToStr(i));
  m_reporter.WriteWorkLog("");
  m_reporter.WriteWorkLog("*** Offending source follows ***");
  for (const THistoryEntry& entry : m_historyHead) m_reporter.WriteWorkLog(entry.Format());
  if (!m_historyHead.empty())
    for (const std::string& line : kOmittedHistory) m_reporter.WriteWorkLog(line);
  for (const THistoryEntry& entry : m_history) m_reporter.WriteWorkLog(entry.Format());
  m_reporter.WriteWorkLog("*** End source dump ***");
  // The caller saves the source with the marker, as it saves every source once.
  m_lines.Insert(i, kNestingErrorMarker);
  TPassOutcome outcome;
  outcome.nestingError = true;
  return outcome;
}

TPassOutcome TInstrumentPass::Run() {
  const std::string shortName = ExtractFileName(m_fileName);
  int i = 0;
  std::string n;  // line i normalized; one buffer for the whole pass
  while (i < m_lines.Count() - 1) {
    if (i % kProgressInterval == 0) {
      m_reporter.SetFileLabel(shortName + ", " + IntToStr(SourceLinesBefore(i)) + " lines");
      m_reporter.ProcessMessages();
      if (m_reporter.Cancelled()) return {};
    }
    if (m_iDepth < 0) return ReportNestingError(i);
    ++i;
    AddHistoryEntry(i);

    // A line as the pre-pass left it is known from its note: its words, and the normalized
    // form of a line whose text is read further (a header, a type).
    uint32_t words = 0;
    if (!m_lines.TakeNote(i, n, words)) {
      n = NormalizeLine(m_lines[static_cast<size_t>(i)]);
      words = WordsOfLine(n);
    }
    // Inside a block no header begins: a routine declared there is an anonymous routine's,
    // part of the body that holds it; a section there follows an inner block left open.
    if (m_iDepth > 0 && (words & kWordHeader) &&
        (FindKeyword("initialization", n) > 0 || FindKeyword("finalization", n) > 0))
      return ReportNestingError(i);
    const int headerStart = i;
    TDescriptorPtr d =
        (words & kWordHeader) && m_iDepth == 0 ? RecogniseRoutineHeader(m_fileName, &m_lines, i, &n) : nullptr;
    if (i != headerStart) {
      n = NormalizeLine(m_lines[static_cast<size_t>(i)]);
      words = WordsOfLine(n);
    }
    const bool holdsHeader = d != nullptr;
    if (d && !DeclaresNoBody(n)) PushHeader(std::move(d));
    if (!holdsHeader && m_iDepth == 0 && OpensImplementation(m_lines[static_cast<size_t>(i)]))
      for (const TDescriptorPtr& declared : m_stack) declared->Declaration = true;

    if (IsBlank(m_lines[static_cast<size_t>(i)])) {
      m_lines.Set(i, {});
      continue;
    }

    const auto holds = [words](uint32_t word) { return (words & word) != 0; };
    const bool ends = holds(kWordEnd) || (m_bInstrumentMainBlock && holds(kWordEndDot));
    const bool holdsBegin = holds(kWordBegin);
    const bool holdsTry = holds(kWordTry);
    const bool holdsCase = holds(kWordCase);
    const bool holdsAsm = holds(kWordAsm);
    const bool holdsRecord = holds(kWordRecord);
    const bool holdsClass = holds(kWordType);
    const bool holdsHalt = holds(kWordHalt);

    if (TProcedureDescriptor* t = Top(); t != nullptr && t->AwaitingBegin) {
      if (holdsBegin) {
        if (NumbersRoutines()) Number(*t);
        t->AwaitingBegin = false;
      } else if (holdsAsm) {
        t->Instrument = false;  // an assembler routine is never numbered nor probed
        t->AwaitingBegin = false;
      }
    }
    if (holdsBegin || holdsTry || holdsCase || holdsAsm) OpenBlock(i, holdsBegin);
    if (ends) {
      CloseBlock(i);
      if (holds(kWordEndDot)) return {};
    }
    if (holdsRecord && !SkipRecordType(m_lines, i)) return TPassOutcome::Failure(kTypeEndNotFound, kMbIconWarning);
    if (holdsClass) {
      const TClassSkip next = SkipClassType(m_lines, n, i);
      if (next == TClassSkip::kEndPass) return TPassOutcome::Failure(kTypeEndNotFound, kMbIconWarning);
      if (next == TClassSkip::kNextLine) continue;
    }
    if (holdsHalt) i = RewriteHaltStatement(m_settings, m_lines, i);
  }
  return {};
}

}  // namespace

TPassOutcome InstrumentSource(const TInstrumentSettings& settings, TReporter& reporter, TRoutineTable& routines,
                              const std::string& fileName, StringList& lines, TInstrumentKind kind,
                              TLineNotes notes) {
  TSourceLineStarts sourceLineStarts = std::move(notes.sourceLineStarts);
  TSourceLines source(std::move(lines), std::move(notes));
  // The caller's list gets the lines back on every way out.
  struct TGiveBack {
    StringList& to;
    TSourceLines& from;
    ~TGiveBack() { to = from.TakeLines(); }
  } giveBack{lines, source};
  TInstrumentPass pass(settings, reporter, routines, fileName, source, kind, std::move(sourceLineStarts));
  return pass.Run();
}

}  // namespace qv
