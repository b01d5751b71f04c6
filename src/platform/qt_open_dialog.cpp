/*
 * Translates Windows-style dialog properties into a Qt file dialog and puts the chosen path back
 * into FileName. Execute asks the replacement runner when one is set; a cancelled run leaves
 * FileName as it was.
 */
#include "platform/qt_open_dialog.h"

#include <QFileDialog>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/qt_text.h"
#include "platform/strings.h"

namespace qv {

QStringList TOpenDialog::NameFilters() const {
  QStringList filters;
  const QStringList parts = ToQString(Filter).split('|');
  // Steps over whole pairs, so a trailing text without a pattern is dropped. "Text|*.a;*.b"
  // becomes "Text (*.a *.b)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString text = parts[i].trimmed();
    const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    // "Help Files (*.hlp)" already shows its pattern; Qt reads the patterns from the last brackets.
    if (text.endsWith('(' + patterns + ')'))
      filters << text;
    else
      filters << text + " (" + patterns + ')';
  }
  return filters;
}

QString TOpenDialog::DefaultSuffix() const {
  const std::string ext = ExtractFileExt(DefaultExt);
  // A lone dot or a wildcard gives no suffix, since Qt would append it literally to a typed name.
  if (ext.size() < 2 || ext.find_first_of("*?") != std::string::npos) return {};
  return ToQString(ext.substr(1));
}

std::optional<std::string> TOpenDialog::RunQtDialog() const {
  QFileDialog dialog(m_pOwner, ToQString(Title), ToQString(NativePath(InitialDir)));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);  // path and file must exist
  const QStringList filters = NameFilters();
  dialog.setNameFilters(filters);
  // FilterIndex counts from 1 and the list from 0; an index outside the list leaves Qt's own
  // selection.
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
  dialog.setDefaultSuffix(DefaultSuffix());
  if (!FileName.empty()) dialog.selectFile(ToQString(ExtractFileName(FileName)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(dialog.selectedFiles().first());
}

bool TOpenDialog::Execute() {
  const std::optional<std::string> chosen = m_runner ? m_runner(*this) : RunQtDialog();
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}

}  // namespace qv
