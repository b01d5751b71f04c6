#include "shell/qt_for_each_control.h"

#include <QWidget>

namespace qv {

void ForEachControl(QWidget* control, const std::function<void(QWidget*)>& method) {
  // A copy, so that the method may add children while the walk runs.
  const QObjectList children = control->children();
  for (QObject* object : children) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child) continue;
    ForEachControl(child, method);
    method(child);
  }
}

}  // namespace qv
