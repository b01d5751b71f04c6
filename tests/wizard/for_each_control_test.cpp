/*
 * Builds a small tree of named widgets and records the order in which ForEachControl visits it,
 * once from the top and once from an inner node.
 */
#include "shell/qt_for_each_control.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

namespace qv::test {
namespace {

// Returns the widget it was given, so that a control can be created, named and used as a parent in
// one expression.
QWidget* Named(QWidget* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

TEST(ForEachControl, ChildrenBeforeTheirParentDepthFirstWithoutTheStart) {
  QWidget form;
  form.setObjectName("form");
  QWidget* panel = Named(new QFrame(&form), "panel");
  Named(new QPushButton(panel), "button1");
  Named(new QPushButton(panel), "button2");
  QWidget* outer = Named(new QFrame(&form), "outer");
  QWidget* inner = Named(new QFrame(outer), "inner");
  Named(new QLabel(inner), "label");
  Named(new QLabel(outer), "caption");
  new QObject(&form);  // not a control

  std::vector<std::string> order;
  // The order follows creation among siblings. The frame outer shows the nesting: label comes
  // before inner, then caption, and outer itself last.
  ForEachControl(&form, [&](QWidget* control) { order.push_back(control->objectName().toStdString()); });
  EXPECT_EQ(order, (std::vector<std::string>{"button1", "button2", "panel", "label", "inner", "caption", "outer"}));

  order.clear();
  // Starting from inner leaves its siblings and parents out as well as inner itself.
  ForEachControl(inner, [&](QWidget* control) { order.push_back(control->objectName().toStdString()); });
  EXPECT_EQ(order, std::vector<std::string>{"label"});
}

}  // namespace
}  // namespace qv::test
