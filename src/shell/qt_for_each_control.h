#pragma once
/// A walk over a window's controls.

#include <functional>

class QWidget;

namespace qv {

/// For each child control of control, in order: first the child's own children in the same
/// way, then method with the child. The starting control itself is not passed.
void ForEachControl(QWidget* control, const std::function<void(QWidget*)>& method);

}  // namespace qv
