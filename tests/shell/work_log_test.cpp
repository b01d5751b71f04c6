/*
 * Tests a log that keeps its lines in memory and, between Start and Stop, mirrors them to a file,
 * and the message box helper that writes to it. The file is read again after single writes, so a
 * line held back in a buffer would fail the test. In the message tests a scripted host gives the
 * user's answers and records what was shown.
 */
#include "shell/work_log.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "shell/user_message.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;

TEST(WorkLog, FileHoldsExactlyTheLinesOfThisRunAtEveryMoment) {
  TempDir dir;
  const std::string file = dir / "WorkLog.txt";
  test::WriteFile(file, "*** Quorvex Starting at an earlier run ***\r\nold line\r\n");
  TWorkLog log;
  log.WriteWorkLog("before start");
  // A line logged before Start must still reach the file, while the text of the earlier run must
  // be gone.
  log.Start(file);
  EXPECT_EQ(ReadFile(file), "before start\r\n");
  std::string expected = "before start\r\n";
  for (const std::string line : {"Processing 32-bit project...", "", "DelphiBIN=/d/bin/"}) {
    log.WriteWorkLog(line);
    expected += line + "\r\n";
    EXPECT_EQ(ReadFile(file), expected);
  }
  EXPECT_EQ(log.Lines(), (StringList{"before start", "Processing 32-bit project...", "", "DelphiBIN=/d/bin/"}));
  log.Stop();
  log.WriteWorkLog("after stop");
  EXPECT_EQ(ReadFile(file), expected);
  EXPECT_EQ(log.Lines().back(), "after stop");

  // The next run replaces the file.
  TWorkLog next;
  next.Start(file);
  next.WriteWorkLog("second run");
  EXPECT_EQ(ReadFile(file), "second run\r\n");
}

TEST(WorkLog, UnwritableFileKeepsTheLinesInMemory) {
  TempDir dir;
  test::WriteFile(dir / "NotADirectory", "");
  // None of these can be opened as a file: the first has a regular file as its parent, the second
  // is a directory, the third is empty.
  for (const std::string& file : {dir / "NotADirectory/WorkLog.txt", dir.Path(), std::string()}) {
    TWorkLog log;
    log.Start(file);
    log.WriteWorkLog("a");
    log.WriteWorkLog("");
    EXPECT_EQ(log.Lines(), (StringList{"a", ""})) << file;
  }
  EXPECT_EQ(ReadFile(dir / "NotADirectory"), "");
}

/// Notes how many log lines existed when the box was shown.
class RecordingHost : public test::ScriptedWizardHost {
 public:
  explicit RecordingHost(const TWorkLog& log) : m_log(log) {}
  int MessageBox(const std::string& text, const std::string& caption, int flags) override {
    // Counted before the base class answers, so the number tells whether the box came before its
    // own log lines.
    m_linesAtBox = m_log.Lines().size();
    return ScriptedWizardHost::MessageBox(text, caption, flags);
  }
  const TWorkLog& m_log;
  // Starts at a count the test does not reach, so a box that never appeared cannot pass for 1.
  size_t m_linesAtBox = 99;
};

TEST(UserMessage, BoxFirstThenThreeLogLinesAndThePressedButton) {
  TWorkLog log;
  RecordingHost host(log);
  log.WriteWorkLog("earlier");
  host.m_answers = {kIdYes};
  // The single queued answer serves this box; the next one finds the queue empty and gets the
  // host's default for Yes/No, kIdNo.
  EXPECT_EQ(ShowUserMessage(host, log, "Start Delphi?", kMessageCaption, kMbYesNoWarning), kIdYes);
  // Only "earlier" was logged when the box appeared; logging first would have made this 4.
  EXPECT_EQ(host.m_linesAtBox, 1u);
  EXPECT_EQ(ShowUserMessage(host, log, "Start Delphi?", kMessageCaption, kMbYesNoWarning), kIdNo);
  EXPECT_EQ(ShowUserMessage(host, log, "Bad name.", kMessageCaption, kMbIconInformation), kIdOk);
  ASSERT_EQ(host.m_messages.size(), 3u);
  EXPECT_EQ(host.m_messages[2].text, "Bad name.");
  EXPECT_EQ(host.m_messages[2].caption, "Quorvex for Delphi");
  EXPECT_EQ(host.m_messages[2].flags, 64);
  // Each box adds an empty line, a heading and its text but no caption or answer: 1 + 3 * 3 = 10
  // lines.
  EXPECT_EQ(log.Lines(), (StringList{"earlier", "", "*** User Message ***", "Start Delphi?", "",
                                     "*** User Message ***", "Start Delphi?", "", "*** User Message ***",
                                     "Bad name."}));
}

TEST(UserMessage, ProgramFilePathKeepsOnlyTheFileNameBesideTheProgram) {
  struct Case {
    std::string dir, name;
  } cases[] = {
      {"/opt/qv/", "WorkLog.txt"},     {"/opt/qv", "WorkLog.txt"},          {"/opt/qv//", "WorkLog.txt"},
      {"/opt/qv/", "/tmp/WorkLog.txt"}, {"/opt/qv/", "C:\\QV\\WorkLog.txt"}, {"/opt/qv/", "..\\WorkLog.txt"},
  };
  // The directory ends in exactly one slash, and everything up to the last slash or backslash of
  // the name is dropped.
  for (const auto& c : cases) EXPECT_EQ(ProgramFilePath(c.dir, c.name), "/opt/qv/WorkLog.txt") << c.dir << c.name;
  EXPECT_EQ(ProgramFilePath("/", "x.txt"), "/x.txt");
  EXPECT_EQ(ProgramFilePath("D:\\sub\\QVOutput.txt"), ProgramDirectory() + "QVOutput.txt");
}

}  // namespace
}  // namespace qv
