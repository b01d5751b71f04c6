// The window half of the platform: message boxes, open dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "platform/qt_message_box.h"
#include "platform/qt_open_dialog.h"
#include "platform/qt_text.h"
#include "support/temp_dir.h"

namespace qv::test {
namespace {

/// Runs answer on the modal window of that kind while run() is running: once per tick until the
/// window has gone (a file dialog may need a second try while it is still reading its directory).
/// The first call gets first = true.
template <typename TWindow>
void WhenModalOpens(const std::function<void(TWindow*, bool first)>& answer, const std::function<void()>& run) {
  // The modal call in run() blocks in its own nested event loop, and this timer fires inside that
  // loop to reach the window. Being local, it stops when the helper returns.
  QTimer poll;
  int calls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The cast gives null when no modal window is open or it is of another kind, so such ticks are
    // not counted.
    if (auto* window = qobject_cast<TWindow*>(QApplication::activeModalWidget())) answer(window, calls++ == 0);
  });
  poll.start(10);
  run();
  // Without this, a window that never opened would skip every expectation in answer and still
  // pass.
  EXPECT_GT(calls, 0);
}

// Each row gives the flags, the expected look, the button to press and the number to return. For
// example, 48 shows a warning with OK alone, while 52, which is 48 + 4, keeps the warning icon but
// offers Yes and No, returning 6 or 7.
TEST(MessageBox, FlagsChooseIconAndButtonsAndThePressedButtonIsReturned) {
  const struct {
    int flags;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int result;
  } cases[] = {
      {0, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, 1},
      {48, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, 1},
      {64, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, 1},
      {52, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, 6},
      {52, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 7},
  };
  for (const auto& c : cases) {
    int result = 0;
    WhenModalOpens<QMessageBox>(
        [&](QMessageBox* box, bool) {
          EXPECT_EQ(box->windowTitle(), "Quorvex for Delphi");
          EXPECT_EQ(box->text(), "First line\nsecond line");
          EXPECT_EQ(box->icon(), c.icon) << c.flags;
          EXPECT_EQ(box->standardButtons(), c.buttons) << c.flags;
          // The click closes the box, which lets the blocked ShowPlatformMessageBox call return.
          box->button(c.press)->click();
        },
        [&] { result = ShowPlatformMessageBox("First line\n\rsecond line", "Quorvex for Delphi", c.flags); });
    EXPECT_EQ(result, c.result) << c.flags;
  }
}

// A carriage return and a line feed side by side, in either order, make one break, while a
// repeated character makes two. So "a\r\n\r\nb" is read as two pairs and shows one blank line,
// just as "a\r\rb" does.
TEST(MessageBox, EachLineEndShowsAsOneLineBreak) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"a\r\nb", "a\nb"}, {"a\n\rb", "a\nb"}, {"a\rb", "a\nb"},     {"a\nb", "a\nb"},
      {"a\r\n\r\nb", "a\n\nb"}, {"a\r\rb", "a\n\nb"}, {"a\n\nb", "a\n\nb"}, {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBoxDisplayText(c.text), c.shown) << c.text;
}

// The filter string alternates description and pattern, split at "|". The pattern is added in
// parentheses unless the description already ends with it, and semicolons between patterns become
// spaces, as Qt expects. An empty string gives an empty list.
TEST(OpenDialog, WindowsFiltersBecomeQtNameFilters) {
  const struct {
    const char* filter;
    QStringList nameFilters;
  } cases[] = {
      {"Delphi Project File|*.dpr|All Files|*.*", {"Delphi Project File (*.dpr)", "All Files (*.*)"}},
      {"Help Files (*.hlp)|*.hlp|All Files (*.*)|*.*", {"Help Files (*.hlp)", "All Files (*.*)"}},
      {"Borland Delphi Compiler|DCC32.EXE", {"Borland Delphi Compiler (DCC32.EXE)"}},
      {"Sources|*.pas;*.dpr", {"Sources (*.pas *.dpr)"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TOpenDialog dialog;
    dialog.Filter = c.filter;
    EXPECT_EQ(dialog.NameFilters(), c.nameFilters) << c.filter;
  }
  // The suffix is the extension without its "*." prefix; "*.*" names no particular extension and
  // so gives none.
  const struct {
    const char* defaultExt;
    const char* suffix;
  } suffixes[] = {{"*.dpr", "dpr"}, {"*.exe", "exe"}, {"*.*", ""}, {"", ""}};
  for (const auto& s : suffixes) {
    TOpenDialog dialog;
    dialog.DefaultExt = s.defaultExt;
    EXPECT_EQ(dialog.DefaultSuffix(), s.suffix) << s.defaultExt;
  }
}

TEST(OpenDialog, RunsAQtFileDialogWithItsTitleFiltersAndDirectory) {
  TempDir dir;
  // The file has to be there, since a dialog in ExistingFile mode does not accept a missing name.
  WriteFile(dir / "Notes.txt", "notes");
  TOpenDialog dialog;
  dialog.Title = "Add Support Files";
  dialog.Filter = "Help Files (*.hlp)|*.hlp|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  // Filters count from 1, so 2 selects the text files, the second of the three.
  dialog.FilterIndex = 2;
  dialog.InitialDir = dir.Path();

  bool chosen = false;
  WhenModalOpens<QFileDialog>(
      [&](QFileDialog* qt, bool first) {
        // Checked on the first tick only, because a retry meets a dialog that has already been
        // typed into.
        if (first) {
          EXPECT_EQ(qt->windowTitle(), "Add Support Files");
          EXPECT_EQ(qt->nameFilters(), (QStringList{"Help Files (*.hlp)", "Text Files (*.txt)", "All Files (*.*)"}));
          EXPECT_EQ(qt->selectedNameFilter(), "Text Files (*.txt)");
          EXPECT_EQ(qt->fileMode(), QFileDialog::ExistingFile);
          // Qt's absolutePath has no trailing slash here, while the temporary directory's path
          // ends with one.
          EXPECT_EQ(FromQString(qt->directory().absolutePath()) + "/", dir.Path());
        }
        // As the user would: type the name into the dialog's file-name field.
        auto* nameField = qt->findChild<QLineEdit*>("fileNameEdit");
        // A failed ASSERT leaves only this lambda, not the test.
        ASSERT_NE(nameField, nullptr);
        nameField->setText(ToQString(dir / "Notes.txt"));
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // still runs the file dialog's own version.
        static_cast<QDialog*>(qt)->accept();
      },
      [&] { chosen = dialog.Execute(); });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dialog.FileName, dir / "Notes.txt");

  // A cancelled run must return false and leave the previously chosen FileName alone.
  WhenModalOpens<QFileDialog>([](QFileDialog* qt, bool) { qt->reject(); }, [&] { chosen = dialog.Execute(); });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(dialog.FileName, dir / "Notes.txt");
}

}  // namespace
}  // namespace qv::test
