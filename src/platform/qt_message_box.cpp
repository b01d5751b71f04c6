/*
 * Shows a modal Qt box driven by Windows flag bits and answers with Windows button numbers. The
 * text has its line ends unified before Qt sees it.
 */
#include "platform/qt_message_box.h"

#include <QMessageBox>

#include "platform/qt_text.h"

namespace qv {

std::string MessageBoxDisplayText(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A pair of different line-end characters is one break, whichever comes first.
      const char other = c == '\r' ? '\n' : '\r';
      // Skipping the partner makes LF CR one break, while LF LF stays two because equal characters
      // do not pair.
      if (i + 1 < text.size() && text[i + 1] == other) ++i;
      shown += '\n';
    } else {
      shown += c;
    }
  }
  return shown;
}

int ShowPlatformMessageBox(const std::string& text, const std::string& caption, int flags) {
  // The Windows encoding of the flags: the low four bits pick the buttons, the next four the icon.
  constexpr int kButtonMask = 0x0F, kYesNo = 0x04;
  constexpr int kIconMask = 0xF0, kIconStop = 0x10, kIconQuestion = 0x20, kIconExclamation = 0x30,
                kIconInformation = 0x40;
  constexpr int kIdOk = 1, kIdYes = 6, kIdNo = 7;

  QMessageBox box;
  box.setWindowTitle(ToQString(caption));
  // Without this Qt may take a text with angle brackets for rich text and swallow them.
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(MessageBoxDisplayText(text)));
  switch (flags & kIconMask) {
    case kIconStop: box.setIcon(QMessageBox::Critical); break;
    case kIconQuestion: box.setIcon(QMessageBox::Question); break;
    case kIconExclamation: box.setIcon(QMessageBox::Warning); break;
    case kIconInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon);
  }
  // Flags 52 are 0x34: the low 4 selects Yes/No and 0x30 the warning icon.
  const bool yesNo = (flags & kButtonMask) == kYesNo;
  if (yesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int pressed = box.exec();
  if (!yesNo) return kIdOk;
  // Anything but Yes counts as No, including a box closed without a button press.
  return pressed == QMessageBox::Yes ? kIdYes : kIdNo;
}

}  // namespace qv
