// The Flame view headless, on a small tree of call paths: what it draws at each zoom, the
// selection, the filter, the path bar and the tooltips.

#include "viewer/flame_view.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "platform/qt_text.h"

namespace qv::test {
namespace {

/// (main program) 100 > Main 100 > {Hot 70 > Leaf 30, Cold 20 > Leaf 5, Tiny 0.01}; a second
/// thread's root 50 > Worker 50 > Leaf 50.
TCallTree SmallTree() {
  TCallTree t;
  t.Version = 1;
  const auto add = [&](const std::string& name, int parent, double own, double total) {
    TPathNode n;
    n.Name = name;
    n.Parent = parent;
    n.Hits = parent < 0 ? 0 : 1;
    n.Own = own;
    n.Total = total;
    return t.Add(n);
  };
  const int root = add("(main program)", -1, 0, 100);
  const int main = add("Main", root, 9.99, 100);
  const int cold = add("Cold", main, 15, 20);
  add("Leaf", cold, 5, 5);
  const int hot = add("Hot", main, 40, 70);
  add("Leaf", hot, 30, 30);
  add("Tiny", main, 0.01, 0.01);
  const int thread = add("(thread 2)", -1, 0, 50);
  const int worker = add("Worker", thread, 0, 50);
  add("Leaf", worker, 50, 50);
  return t;
}

class FlameViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_page.resize(600, 300);
    m_page.m_vwFlame->SetTree(&m_tree, [](const std::string& n) { return ToQString(n); },
                              [](const std::string& n) { return QString(n == "Leaf" ? "Lib" : "Main"); });
    m_page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
  }
  /// Paints the view now and returns it.
  TFlameView* Painted() {
    TFlameView* v = m_page.m_vwFlame;
    v->repaint();
    return v;
  }
  /// The centre of the box of the node at this depth and horizontal fraction of the width.
  QPoint At(double fraction, int depth) const {
    const int row = m_page.m_vwFlame->fontMetrics().height() + 4;
    return {static_cast<int>(fraction * m_page.m_vwFlame->width()), depth * row + row / 2};
  }
  std::vector<QString> PathBar() const {
    std::vector<QString> texts;
    for (auto* b : m_page.m_barPath->findChildren<QToolButton*>())
      if (b->isVisible()) texts.push_back(b->text());
    return texts;
  }

  TCallTree m_tree = SmallTree();
  TFlamePage m_page;
};

TEST_F(FlameViewTest, DrawsEveryWideEnoughPathAndZoomsByClickAndPathBar) {
  // All ten nodes but Tiny, a 0.04 pixel sliver that is left out with nothing below it.
  EXPECT_EQ(Painted()->DrawnNodes(), 9);
  // The roots side by side by their totals: the main program's two thirds, the thread's third.
  TFlameView* v = m_page.m_vwFlame;
  EXPECT_EQ(m_tree.Nodes[static_cast<size_t>(v->NodeAt(At(0.3, 0)))].Name, "(main program)");
  EXPECT_EQ(m_tree.Nodes[static_cast<size_t>(v->NodeAt(At(0.8, 0)))].Name, "(thread 2)");
  // Under Main the widest callee comes first: Hot (70 of 150) then Cold.
  EXPECT_EQ(m_tree.Nodes[static_cast<size_t>(v->NodeAt(At(0.2, 2)))].Name, "Hot");
  EXPECT_EQ(m_tree.Nodes[static_cast<size_t>(v->NodeAt(At(0.5, 2)))].Name, "Cold");
  EXPECT_EQ(v->NodeAt(At(0.5, 5)), -1);

  std::string clicked;
  v->OnRoutineClicked = [&](const std::string& name) { clicked = name; };
  QTest::mouseClick(v, Qt::LeftButton, {}, At(0.5, 2));
  EXPECT_EQ(clicked, "Cold");
  EXPECT_EQ(m_tree.Nodes[static_cast<size_t>(v->Zoomed())].Name, "Cold");
  // Cold now spans the width, its Leaf a quarter of it.
  EXPECT_EQ(Painted()->DrawnNodes(), 2);
  EXPECT_EQ(m_tree.Nodes[static_cast<size_t>(v->NodeAt(At(0.2, 1)))].Name, "Leaf");
  EXPECT_EQ(v->NodeAt(At(0.5, 1)), -1);
  EXPECT_EQ(PathBar(), (std::vector<QString>{"All", "(main program)", "Main", "Cold"}));

  // The path bar zooms back out, one step or all the way.
  for (auto* b : m_page.m_barPath->findChildren<QToolButton*>())
    if (b->text() == "Main") QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(m_tree.Nodes[static_cast<size_t>(v->Zoomed())].Name, "Main");
  // At this zoom Tiny is a sliver of 0.06 pixels: still not drawn.
  EXPECT_EQ(Painted()->DrawnNodes(), 5);
  for (auto* b : m_page.m_barPath->findChildren<QToolButton*>())
    if (b->text() == "All") QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(v->Zoomed(), -1);
  EXPECT_EQ(Painted()->DrawnNodes(), 9);

  // And from the keyboard: Backspace one step out, Home all the way.
  QTest::mouseClick(v, Qt::LeftButton, {}, At(0.48, 3));  // Cold's Leaf
  ASSERT_GE(v->Zoomed(), 0);
  ASSERT_EQ(m_tree.Nodes[static_cast<size_t>(v->Zoomed())].Name, "Leaf");
  QTest::keyClick(v, Qt::Key_Backspace);
  EXPECT_EQ(m_tree.Nodes[static_cast<size_t>(v->Zoomed())].Name, "Cold");
  QTest::keyClick(v, Qt::Key_Home);
  EXPECT_EQ(v->Zoomed(), -1);
}

TEST_F(FlameViewTest, HighlightsTheSelectedRoutineEverywhereAndGreysWhatTheFilterLeavesOut) {
  TFlameView* v = m_page.m_vwFlame;
  v->SetSelected("Leaf");
  EXPECT_EQ(Painted()->HighlightedNodes(), 3);
  v->ZoomTo(v->NodeAt(At(0.2, 2)));  // Hot
  EXPECT_EQ(Painted()->HighlightedNodes(), 1);
  v->ZoomTo(-1);
  v->SetSelected({});
  EXPECT_EQ(Painted()->HighlightedNodes(), 0);

  // The filter greys the nodes that do not match; they stay in place, so the widths still add up.
  const QImage before = v->grab().toImage();
  v->SetFilter([](const std::string& name) { return name == "Hot"; });
  EXPECT_EQ(Painted()->DrawnNodes(), 9);
  const QImage after = v->grab().toImage();
  // Points right of the names, in the fill.
  const QPoint cold = At(0.59, 2), hot = At(0.4, 2);
  EXPECT_NE(before.pixel(cold), after.pixel(cold));
  EXPECT_EQ(before.pixel(hot), after.pixel(hot));
  const QColor grey(after.pixel(cold));
  EXPECT_EQ(grey.saturation(), 0);

  // The tooltip: hits, own and inclusive time, share of the whole.
  const QString tip = v->ToolTipOf(v->NodeAt(hot));
  EXPECT_TRUE(tip.contains("Hot")) << FromQString(tip);
  EXPECT_TRUE(tip.contains("Hits: 1"));
  EXPECT_TRUE(tip.contains("Own: 40.000 us"));
  EXPECT_TRUE(tip.contains("Own+callees: 70.000 us"));
  EXPECT_TRUE(tip.contains("Share: 46.67 %"));
}

TEST(FlameView, WithoutCallPathsSaysSo) {
  TFlamePage page;
  TCallTree empty;
  page.m_vwFlame->SetTree(&empty, {}, {});
  page.resize(400, 200);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.m_vwFlame->repaint();
  EXPECT_EQ(page.m_vwFlame->DrawnNodes(), 0);
  EXPECT_EQ(page.m_vwFlame->NodeAt({10, 10}), -1);
  page.m_vwFlame->ZoomTo(5);  // no such node
  EXPECT_EQ(page.m_vwFlame->Zoomed(), -1);
}

}  // namespace
}  // namespace qv::test
