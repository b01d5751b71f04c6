// The text passes over a few thousand random and mutated sources, with fixed seeds: none may
// crash, hang or read out of bounds (this test is built with the address and undefined
// behaviour sanitizers). A case that takes too long is reported by its seed and number.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "directives/comments.h"
#include "directives/conditionals.h"
#include "directives/project_reader.h"
#include "instrument/emitters.h"
#include "instrument/engine.h"
#include "instrument/prepass.h"
#include "support/temp_dir.h"
#include "support/test_reporter.h"

namespace qv {
namespace {

const std::vector<std::string> kFragments = {
    "begin", "end", "end;", "end.", ";", " ", "  ", "\r\n", "\n", "\r", "\t", "\v", "\f", "x := 1;", "y := x + 2;",
    "procedure Foo;", "function Bar(A: Integer): Integer;", "procedure TFoo.Baz(const S: string);",
    "constructor TFoo.Create;", "destructor TFoo.Destroy; override;", "forward;", "external 'k.dll';",
    "unit U;", "program P;", "library L;", "interface", "implementation", "initialization", "finalization",
    "uses SysUtils, Classes;", "uses U1 in 'sub\\u1.pas', U2;", "uses", "in '", "var", "const", "type",
    "TRec = record a: Integer; end;", "TRec=record", "TC = class(TObject)", "TO = object(TParent)", "class",
    "object", "record", "case", "of", "try", "finally", "except", "asm", "repeat", "until", "if x then",
    "else", "Halt;", "Halt(1);", "if (a > b) then Halt(2);", "2..9: Halt(1);", "exit;", "'str'", "'it''s'",
    "'", "''", "'{'", "'//'", "{", "}", "(*", "*)", "//", "{ comment }", "(* comment *)", "// comment",
    "{ It's }", "{$", "$", "{$R *.RES}", "{$IFDEF A}", "{$IFDEF}", "{$IFNDEF B}", "{$ELSE}", "{$ENDIF}",
    "{$DEFINE A}", "{$UNDEF A}", "{ $DEFINE B}", "{$I inc1}", "{$I self.inc}", "{$I a.inc}",
    "{$INCLUDE 'x y.inc'}", "{$I missing}", "{$I empty.inc}", "{$I}", "{$I+}", "{$I-}", "{$L a.obj}",
    "{$LINK 'b.obj'}", "{$L+}", "{$L}", "{$IFOPT R+}", "{$IF Defined(A)}", "{$ELSEIF B}", "{$IFEND}",
    "(*$IFDEF A*)", "{$IFDEF\r\nA}", "QVCPU32", "Profiler.Enter(1);", "=", "(", ")", ",", ":", ".", "\xEF\xBB\xBF",
    // Files that are no regular files: a FIFO, an endless device, a directory.
    "{$I pipe.inc}", "{$I zero.inc}", "{$I dir.inc}", "{$L pipe.inc}", "{$INCLUDE zero.inc}",
    // A blank after the brace, a version keyword, code before a block's end, first-line
    // interface, directives in front of a uses clause.
    "{ $DEFINE A}", "{ $IFDEF A}", "{ $ENDIF}", "{ $Id: P.dpr 1.2 $ } end;", "if N <> 0 then",
    "Writeln('x'); end.", "unit U; interface", "interface type", "{$APPTYPE CONSOLE} uses SysUtils;",
    "{$APPTYPE CONSOLE} {$R *.RES} uses A in 'a.pas';",
};

const std::vector<std::string> kBaseSources = {
    "unit U;\r\n\r\ninterface\r\n\r\nuses SysUtils; { the usual }\r\n\r\ntype\r\n  TPoint = record X, Y: "
    "Integer; end;\r\n  TFoo = class(TObject)\r\n    procedure Bar;\r\n  end;\r\n\r\nfunction Twice(N: Integer): "
    "Integer;\r\n\r\nimplementation\r\n\r\n{$IFDEF DEBUG} const Mode = 'debug'; {$ELSE} const Mode = 'x'; "
    "{$ENDIF}\r\n\r\nprocedure TFoo.Bar;\r\nbegin\r\n  try\r\n    Writeln('it''s { not } a comment');\r\n  "
    "finally\r\n    (* done *)\r\n  end;\r\nend;\r\n\r\nfunction Twice(N: Integer): Integer;\r\nbegin\r\n  case N "
    "of\r\n    0: Result := 0;\r\n  else\r\n    Result := 2 * N; // doubled\r\n  end;\r\n  if N < 0 then "
    "Halt(1);\r\nend;\r\n\r\ninitialization\r\n  {$I inc1}\r\nend.\r\n",
    "program P;\r\n\r\n{$APPTYPE CONSOLE}\r\n\r\nuses\r\n  SysUtils,\r\n  U in 'U.pas',\r\n  Other;\r\n\r\n{$R "
    "*.RES}\r\n\r\nprocedure Run;\r\n  procedure Inner;\r\n  begin\r\n    asm\r\n      nop\r\n    end;\r\n  "
    "end;\r\nbegin\r\n  Inner;\r\n  {$IFOPT R+} Writeln('range'); {$ENDIF}\r\n  if ParamCount > 3 then Halt;\r\n"
    "end;\r\n\r\nbegin\r\n  Run;\r\n  repeat\r\n  until True;\r\nend.\r\n",
    "library L;\r\n\r\nuses U;\r\n\r\nexports Twice;\r\n\r\n{$L helper.obj}\r\n\r\nbegin\r\n{ set-up\r\n  over "
    "lines $x }\r\nend.\r\n",
};

class TGenerator {
 public:
  explicit TGenerator(unsigned seed) : m_rng(seed) {}

  int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

  std::string Fragments(int count) {
    std::string s;
    for (int k = 0; k < count; ++k) {
      s += kFragments[static_cast<size_t>(Below(static_cast<int>(kFragments.size())))];
      s += Below(3) == 0 ? "\r\n" : " ";
    }
    return s;
  }

  std::string Bytes(int count) {
    std::string s;
    for (int k = 0; k < count; ++k) s += static_cast<char>(Below(4) == 0 ? Below(256) : " {}()*/'$;\r\n\tabz"[Below(17)]);
    return s;
  }

  /// Deletes, repeats, inserts and swaps pieces of text.
  std::string Mutate(std::string text, int mutations) {
    for (int m = 0; m < mutations; ++m) {
      const int size = static_cast<int>(text.size());
      const int at = Below(size + 1);
      const int length = Below(std::min(size - at, 40) + 1);
      switch (Below(5)) {
        case 0: text.erase(static_cast<size_t>(at), static_cast<size_t>(length)); break;
        case 1: text.insert(static_cast<size_t>(at), text.substr(static_cast<size_t>(at), static_cast<size_t>(length))); break;
        case 2: text.insert(static_cast<size_t>(at), Fragments(1 + Below(3))); break;
        case 3: text.insert(static_cast<size_t>(at), Bytes(1 + Below(8))); break;
        default:
          if (size > 1) std::swap(text[static_cast<size_t>(Below(size))], text[static_cast<size_t>(Below(size))]);
      }
    }
    return text;
  }

  /// One input: random fragments, a mutated base source, or bytes; now and then very long.
  std::string Input() {
    switch (Below(4)) {
      case 0: return Fragments(1 + Below(120));
      case 1: return Bytes(Below(600));
      case 2: return Mutate(kBaseSources[static_cast<size_t>(Below(static_cast<int>(kBaseSources.size())))], 1 + Below(12));
      default: {
        std::string s = Mutate(kBaseSources[static_cast<size_t>(Below(static_cast<int>(kBaseSources.size())))], Below(4));
        if (Below(8) == 0) s += std::string(static_cast<size_t>(2000 + Below(6000)), "{'(*x"[Below(5)]);
        return s + Fragments(Below(40));
      }
    }
  }

 private:
  std::mt19937 m_rng;
};

/// Aborts the run, naming the case, when one case takes far longer than any should.
class TWatchdog {
 public:
  TWatchdog() : m_thread([this] { Watch(); }) {}
  ~TWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  void Starting(unsigned seed, int caseNumber) {
    m_seed = seed;
    m_case = caseNumber;
    ++m_progress;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(m_mutex);
    long long seen = -1;
    while (!m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_bStop; })) {
      if (m_progress == seen) {
        std::fprintf(stderr, "case %d of seed %u did not finish within 30 s\n", m_case.load(), m_seed.load());
        std::abort();
      }
      seen = m_progress;
    }
  }
  std::atomic<long long> m_progress{0};
  std::atomic<unsigned> m_seed{0};
  std::atomic<int> m_case{0};
  bool m_bStop = false;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::thread m_thread;
};

class RobustnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(m_dir / "self.inc", "s;\r\n{$I self.inc}\r\n");
    test::WriteFile(m_dir / "a.inc", "{$IFDEF A}\r\n{$I b.inc}\r\n{$ELSE}\r\n{$I b.inc}\r\n{$ENDIF}\r\n");
    test::WriteFile(m_dir / "b.inc", "b; {$I a.inc} b;\r\n");
    test::WriteFile(m_dir / "empty.inc", "");
    TGenerator generator(7);
    // Include files of random text that may open comments, literals and levels they never close.
    test::WriteFile(m_dir / "inc1.pas", generator.Fragments(60) + "{$DEFINE FROMINC}\r\n" + generator.Bytes(80));
    test::WriteFile(m_dir / "x y.inc", generator.Mutate(kBaseSources[0], 20));
    test::WriteFile(m_dir / "a.obj", "");
    // Opened by a pass that does not look first, each of these blocks or never ends.
    ASSERT_EQ(mkfifo((m_dir / "pipe.inc").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", m_dir / "zero.inc");
    std::filesystem::create_directory(m_dir / "dir.inc");
  }

  /// Every text pass in the order a preparation runs them, on one input.
  void RunPasses(const std::string& text, TGenerator& generator) {
    TUnitLocator locator;
    locator.projectDir = m_dir.Path();
    locator.workspaceDir = m_dir.Path();
    locator.is32Bit = generator.Below(2) == 0;
    test::TestReporter reporter;
    if (generator.Below(8) == 0) {
      const int cancelAt = 1 + generator.Below(3);
      reporter.m_onProcessMessages = [&reporter, cancelAt] {
        reporter.m_bCancelled = reporter.m_iProcessMessagesCount >= cancelAt;
      };
    }
    const StringList original = SplitLines(text);

    StringList lines = original;
    StripComments(reporter, lines);

    lines = original;
    static const char* const kDefines[] = {";;", ";a;", ";a;b;debug;", ""};
    try {
      PreprocessLines(locator, reporter, lines, m_dir / "Unit1.pas", kDefines[generator.Below(4)],
                      generator.Below(6) == 0);
    } catch (const EIncludeError& e) {
      // The preparation of the file ends here; the later passes still get what is left.
      const std::string message = e.what();
      m_bSawCircularInclude |= message.find("within itself") != std::string::npos;
      m_bSawFailedInclude |= message.find("could not be opened") != std::string::npos;
    }

    StringList units;
    StringList project = lines;
    ReadProjectUses(locator, reporter, project, units);
    AddRuntimeUnitToProjectUses("QVCPU32", project);
    AddExceptionsSwitch(project);
    ReadUsedUnitNames(lines);
    AddRuntimeUnitToUses("QVCPU32", lines);
    AddExceptionsSwitch(lines);

    TLineNotes notes;
    SplitBlockKeywords(lines, nullptr, &notes);
    StringList library = lines;
    const std::string fileName = m_dir / "Out.pas";
    TRoutineTable names;
    TInstrumentSettings settings = test::TestInstrumentSettings();
    // As a unit: reading the lines from the pre-pass's notes prepares what normalizing them does.
    StringList noted = lines;
    StringList plain = lines;
    TRoutineTable notedNames;
    TRoutineTable plainNames;
    InstrumentSource(settings, reporter, notedNames, fileName, noted, TInstrumentKind::kUnit, std::move(notes));
    InstrumentSource(settings, reporter, plainNames, fileName, plain, TInstrumentKind::kUnit);
    EXPECT_EQ(noted, plain);
    EXPECT_EQ(notedNames.names, plainNames.names);
    InstrumentSource(settings, reporter, names, fileName, lines, TInstrumentKind::kRoutines);
    InstrumentSource(settings, reporter, names, fileName, lines, TInstrumentKind::kMainBlock);
    settings.isLibrary = true;
    InstrumentSource(settings, reporter, names, fileName, library, TInstrumentKind::kMainBlock);

    for (const auto& line : reporter.m_slLog) {
      m_bSawInclude |= StartsWith(line, "   Included ");
      m_bSawNestingError |= StartsWith(line, "Block nesting error");
    }
  }

  /// The inputs reached the failure paths, not only the easy ones.
  void ExpectFailurePathsReached() const {
    EXPECT_TRUE(m_bSawInclude);
    EXPECT_TRUE(m_bSawCircularInclude);
    EXPECT_TRUE(m_bSawFailedInclude);
    EXPECT_TRUE(m_bSawNestingError);
  }

  test::TempDir m_dir;
  bool m_bSawInclude = false;
  bool m_bSawCircularInclude = false;
  bool m_bSawFailedInclude = false;
  bool m_bSawNestingError = false;
};

TEST_F(RobustnessTest, RandomAndMutatedSourcesThroughEveryTextPass) {
  TWatchdog watchdog;
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    TGenerator generator(seed);
    for (int k = 0; k < 1500; ++k) {
      watchdog.Starting(seed, k);
      const std::string input = generator.Input();
      ASSERT_NO_THROW(RunPasses(input, generator)) << "case " << k << " of seed " << seed;
    }
  }
  ExpectFailurePathsReached();
}

TEST_F(RobustnessTest, LinesOfOneCharacterAndLongLines) {
  TWatchdog watchdog;
  TGenerator generator(11);
  const std::string singles = "{}()*/'$;.= \t";
  for (char a : singles) {
    for (char b : singles) {
      watchdog.Starting(11, a * 256 + b);
      ASSERT_NO_THROW(RunPasses(std::string(1, a) + "\r\n" + std::string(1, b) + std::string(1, a), generator));
      ASSERT_NO_THROW(RunPasses(std::string(20000, a) + b, generator));
    }
  }
}

TEST_F(RobustnessTest, LongLinesOfBlockKeywordsAndCommentOpeners) {
  TWatchdog watchdog;
  TGenerator generator(13);
  // Each at two lengths: the passes keep every piece, and none may take long or fail.
  for (const std::string piece : {"end; ", "begin ", "(*", "x := 'it''s'; ", "{ $x } "}) {
    for (int count : {1000, 4000}) {
      watchdog.Starting(13, count);
      std::string line;
      for (int k = 0; k < count; ++k) line += piece;
      ASSERT_NO_THROW(RunPasses("unit U;\r\ninterface\r\nimplementation\r\nprocedure P;\r\nbegin\r\n" + line +
                                    "\r\nend;\r\nend.\r\n",
                                generator))
          << piece << count;
      if (piece == "end; " || piece == "begin ") {
        // Every keyword on a line of its own ("end" and its ";" apart), in their order.
        StringList lines{line};
        SplitBlockKeywords(lines);
        StringList expected;
        for (int k = 0; k < count; ++k) {
          expected.push_back(piece == "begin " ? "begin" : "end");
          if (piece == "end; ") expected.push_back(";");
        }
        EXPECT_EQ(lines, expected) << piece << count;
      }
    }
  }
  // Cancel is honoured within one long line of block keywords, the text kept whole.
  {
    std::string keywords;
    for (int k = 0; k < 20000; ++k) keywords += "begin ";
    test::TestReporter reporter;
    reporter.m_onProcessMessages = [&reporter] { reporter.m_bCancelled = true; };
    StringList lines{keywords, "x;"};
    SplitBlockKeywords(lines, &reporter);
    EXPECT_EQ(reporter.m_iProcessMessagesCount, 1);
    EXPECT_EQ(lines.front(), "begin");
    EXPECT_EQ(lines.back(), "x;");
    std::string joined;
    for (const std::string& l : lines) joined += Trim(l) + " ";
    EXPECT_EQ(joined, keywords + "x; ");
  }
  // Cancel is honoured within one long line of comments.
  std::string comments;
  for (int k = 0; k < 20000; ++k) comments += "{ c } ";
  test::TestReporter reporter;
  reporter.m_onProcessMessages = [&reporter] { reporter.m_bCancelled = true; };
  StringList lines{comments};
  StripComments(reporter, lines);
  EXPECT_TRUE(reporter.m_bCancelled);
  EXPECT_LE(reporter.m_iProcessMessagesCount, 2);
}

}  // namespace
}  // namespace qv
