/*
 * Draws a call tree as a flame graph, where a box's width is its node's share of the total shown,
 * under a bar of buttons for the path to the zoomed node. SetTree derives tables indexed like the
 * tree's Nodes; the tree itself is kept by pointer, so it must stay alive and unchanged while it
 * is set. Layout is the common geometry: paintEvent draws its boxes and NodeAt searches them.
 * Changes of zoom are announced through OnZoomed, on which the page rebuilds its bar. Node -1
 * stands for all roots together.
 */
#include "viewer/flame_view.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "platform/qt_text.h"

namespace qv {

namespace {

/// A box narrower than this many pixels is not drawn, nor anything below it.
constexpr double kNarrowest = 1.0;
/// Names are drawn only in boxes at least this wide.
constexpr double kLabelWidth = 24.0;

// Painting, hit testing and the minimum height all take the row height from here, so that a click
// lands on the box seen.
int RowHeight(const QWidget* w) { return w->fontMetrics().height() + 4; }

}  // namespace

TFlameView::TFlameView(QWidget* parent) : QWidget(parent) {
  setObjectName("m_vwFlame");
  setMouseTracking(true);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  // Lets a click or Tab give the view the focus; without it keyPressEvent would get no keys.
  setFocusPolicy(Qt::StrongFocus);
}

QSize TFlameView::sizeHint() const { return {600, 300}; }

void TFlameView::SetTree(const TCallTree* tree, std::function<QString(const std::string&)> displayName,
                         std::function<QString(const std::string&)> unitOf) {
  // An empty tree counts as none, so the other methods need to test only the pointer.
  m_tree = tree && !tree->Empty() ? tree : nullptr;
  m_displayName = std::move(displayName);
  m_unitOf = std::move(unitOf);
  m_children.clear();
  m_labels.clear();
  m_colours.clear();
  m_depthBelow.clear();
  m_roots.clear();
  // A node number of the old tree means nothing in the new one. The selected name and the filter
  // are kept and applied again by MarkNodes.
  m_iZoomed = -1;
  if (m_tree) {
    const auto& nodes = m_tree->Nodes;
    // Widest first; the stable sort leaves nodes of equal total in the tree's own order.
    const auto wider = [&](int a, int b) { return nodes[static_cast<size_t>(a)].Total > nodes[static_cast<size_t>(b)].Total; };
    m_children.resize(nodes.size());
    m_labels.resize(nodes.size());
    m_colours.resize(nodes.size());
    m_depthBelow.assign(nodes.size(), 0);
    for (size_t k = 0; k < nodes.size(); ++k) {
      m_children[k] = nodes[k].Children;
      std::stable_sort(m_children[k].begin(), m_children[k].end(), wider);
      m_labels[k] = m_displayName ? m_displayName(nodes[k].Name) : ToQString(nodes[k].Name);
      // One hue per unit, the routines of a unit in shades of it; the roots in grey.
      const QString unit = m_unitOf ? m_unitOf(nodes[k].Name) : QString();
      const size_t unitHash = qHash(unit);
      const size_t nameHash = qHash(ToQString(nodes[k].Name));
      // The unit's hash picks the hue, the routine's hash a saturation of 90 to 149 and a
      // brightness of 200 to 249. A unit hash of 725 gives hue 5; a name hash of 130 gives
      // saturation 90 + 10 = 100 and brightness 200 + 2 = 202.
      m_colours[k] = nodes[k].Parent < 0 ? QColor(200, 200, 200)
                                         : QColor::fromHsv(static_cast<int>(unitHash % 360), 90 + static_cast<int>(nameHash % 60),
                                                           200 + static_cast<int>((nameHash / 60) % 50));
    }
    // Children come after their parents, so one pass from the end gives every depth.
    for (size_t k = nodes.size(); k-- > 0;)
      if (nodes[k].Parent >= 0) {
        int& d = m_depthBelow[static_cast<size_t>(nodes[k].Parent)];
        // A leaf keeps 0. In a chain of root, child and grandchild, the grandchild raises the
        // child to 1, and the child then raises the root to 2.
        d = std::max(d, m_depthBelow[k] + 1);
      }
    m_roots = m_tree->Roots;
    std::stable_sort(m_roots.begin(), m_roots.end(), wider);
  }
  // The marks must fit the new node count before the next paint, and the height needs the depths
  // computed above.
  MarkNodes();
  UpdateHeight();
  update();
  if (OnZoomed) OnZoomed();
}

void TFlameView::SetSelected(const std::string& name) {
  m_strSelected = name;
  MarkNodes();
  update();
}

void TFlameView::SetFilter(std::function<bool(const std::string&)> matches) {
  m_matches = std::move(matches);
  MarkNodes();
  update();
}

// Turns the selected name and the filter into one flag per node, so that painting compares no
// names. A routine reached by several paths is marked at each of them. Without a filter
// m_dimmedNodes stays empty, which paintEvent takes as nothing dimmed; roots are not dimmed by a
// filter.
void TFlameView::MarkNodes() {
  const size_t count = m_tree ? m_tree->Nodes.size() : 0;
  m_selectedNodes.assign(count, 0);
  m_dimmedNodes.clear();
  if (m_matches) m_dimmedNodes.assign(count, 0);
  for (size_t k = 0; k < count; ++k) {
    const TPathNode& n = m_tree->Nodes[k];
    m_selectedNodes[k] = !m_strSelected.empty() && n.Name == m_strSelected;
    if (m_matches) m_dimmedNodes[k] = n.Parent >= 0 && !m_matches(n.Name);
  }
}

void TFlameView::ZoomTo(int node) {
  // A number outside the tree shows everything instead of failing.
  if (!m_tree || node < -1 || node >= static_cast<int>(m_tree->Nodes.size())) node = -1;
  m_iZoomed = node;
  UpdateHeight();
  update();
  if (OnZoomed) OnZoomed();
}

// For -1 the sum over the roots, which is 0 without a tree; any other number must be a valid node.
double TFlameView::TotalOf(int node) const {
  if (node >= 0) return m_tree->Nodes[static_cast<size_t>(node)].Total;
  double total = 0;
  for (int r : m_roots) total += m_tree->Nodes[static_cast<size_t>(r)].Total;
  return total;
}

int TFlameView::DepthBelow(int node) const {
  if (node >= 0) return m_depthBelow[static_cast<size_t>(node)];
  int depth = 0;
  for (int r : m_roots) depth = std::max(depth, m_depthBelow[static_cast<size_t>(r)]);
  return depth;
}

void TFlameView::UpdateHeight() {
  // One row for the zoomed node and one per level below it. With 2 levels below and rows of 18
  // pixels, the minimum height is 3 * 18 + 2 = 56, and the scroll area scrolls when it has less.
  const int rows = m_tree ? DepthBelow(m_iZoomed) + 1 : 1;
  setMinimumHeight(rows * RowHeight(this) + 2);
}

QString TFlameView::LabelOf(int node) const {
  if (!m_tree || node < 0) return "All";
  return m_labels[static_cast<size_t>(node)];
}

// Gives -1 for a root as well, so climbing from any node ends at the view of everything.
int TFlameView::ParentOf(int node) const {
  return m_tree && node >= 0 ? m_tree->Nodes[static_cast<size_t>(node)].Parent : -1;
}

QColor TFlameView::ColourOf(int node) const { return m_colours[static_cast<size_t>(node)]; }

// Walks the tree depth first with a stack of its own, from the zoomed node or the roots down to
// lastRow, and returns each parent before its children. A node too narrow to draw is not pushed,
// so its whole subtree costs nothing.
std::vector<TFlameView::TBox> TFlameView::Layout(int lastRow) const {
  std::vector<TBox> boxes;
  if (!m_tree) return boxes;
  const double total = TotalOf(m_iZoomed);
  if (total <= 0) return boxes;
  // At 600 pixels for a total of 300 the scale is 2: a node of 50 is 100 pixels wide, and one of
  // 0.4 gets 0.8 and is left out.
  const double scale = width() / total;
  std::vector<TBox> pending;
  const auto place = [&](const std::vector<int>& nodes, double x, int depth) {
    // Reversed once pushed, so that the widest is taken first.
    const size_t first = pending.size();
    for (int n : nodes) {
      const double w = m_tree->Nodes[static_cast<size_t>(n)].Total * scale;
      if (w >= kNarrowest) pending.push_back({n, x, w, depth});
      // Advances past nodes left out too, so that the later ones keep their true positions.
      x += w;
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
  };
  if (m_iZoomed >= 0)
    place({m_iZoomed}, 0, 0);
  else
    place(m_roots, 0, 0);
  while (!pending.empty()) {
    const TBox b = pending.back();
    pending.pop_back();
    boxes.push_back(b);
    // Children start at the parent's left edge; the part of the parent they do not cover stays
    // blank on the right.
    if (b.Depth < lastRow) place(m_children[static_cast<size_t>(b.Node)], b.X, b.Depth + 1);
  }
  return boxes;
}

void TFlameView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  m_iDrawn = 0;
  m_iHighlighted = 0;
  if (!m_tree) {
    p.drawText(rect(), Qt::AlignCenter, "This run was written without call paths.");
    return;
  }
  const int row = RowHeight(this);
  // Only the rows in sight: in a scrolled view most of a deep tree is not.
  const int firstRow = event->rect().top() / row, lastRow = event->rect().bottom() / row;
  const QFontMetrics metrics = fontMetrics();
  const QColor highlight = palette().color(QPalette::Highlight);
  const QColor grey(225, 225, 225);
  for (const TBox& b : Layout(lastRow)) {
    // Rows above the visible part still had to be laid out, since a child's position comes from
    // its parent.
    if (b.Depth < firstRow) continue;
    const QRectF box(b.X, b.Depth * row, b.Width, row - 1);
    const bool selected = m_selectedNodes[static_cast<size_t>(b.Node)] != 0;
    // Selection wins over dimming in both the fill and the text colour.
    const bool dimmed = !m_dimmedNodes.empty() && m_dimmedNodes[static_cast<size_t>(b.Node)] != 0;
    // A box wide enough leaves a pixel's gap to the next one.
    p.fillRect(b.Width >= 3 ? box.adjusted(0, 0, -1, 0) : box, selected ? highlight : dimmed ? grey : ColourOf(b.Node));
    if (b.Width >= kLabelWidth) {
      p.setPen(selected ? palette().color(QPalette::HighlightedText) : dimmed ? QColor(140, 140, 140) : QColor(0, 0, 0));
      const QRectF text = box.adjusted(3, 0, -3, 0);
      p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                 metrics.elidedText(m_labels[static_cast<size_t>(b.Node)], Qt::ElideRight, static_cast<int>(text.width())));
    }
    // Both counters cover this paint alone, so boxes in rows outside the repainted area are not
    // counted.
    ++m_iDrawn;
    if (selected) ++m_iHighlighted;
  }
}

// Left and top edges belong to a box, right and bottom ones to its neighbour, so a point on a
// border finds one node. Blank space and boxes too narrow to draw give -1.
int TFlameView::NodeAt(const QPoint& at) const {
  const int row = RowHeight(this);
  for (const TBox& b : Layout())
    if (at.y() >= b.Depth * row && at.y() < (b.Depth + 1) * row && at.x() >= b.X && at.x() < b.X + b.Width) return b.Node;
  return -1;
}

QString TFlameView::ToolTipOf(int node) const {
  if (!m_tree || node < 0) return {};
  const TPathNode& n = m_tree->Nodes[static_cast<size_t>(node)];
  // The share refers to the whole run even while zoomed: 25 of 200 shows as 12.50 %.
  const double all = TotalOf(-1);
  // The tip is rich text, so a name containing "<" has to be escaped to appear as written.
  QString tip = "<b>" + m_labels[static_cast<size_t>(node)].toHtmlEscaped() + "</b><br>";
  if (n.Parent >= 0) tip += QString("Hits: %1<br>").arg(n.Hits);
  tip += QString("Own: %1 us<br>Own+callees: %2 us<br>Share: %3 %")
             .arg(QString::number(n.Own, 'f', 3), QString::number(n.Total, 'f', 3),
                  QString::number(all > 0 ? n.Total * 100.0 / all : 0, 'f', 2));
  if (n.Folded > 0) tip += QString("<br>%1 deeper calls folded into it").arg(n.Folded);
  return tip;
}

void TFlameView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int node = NodeAt(event->position().toPoint());
  if (node < 0) return;
  // Roots can be zoomed too, but only nodes below them are reported as routines. The handler runs
  // after the zoom has changed.
  ZoomTo(node);
  if (OnRoutineClicked && m_tree->Nodes[static_cast<size_t>(node)].Parent >= 0)
    OnRoutineClicked(m_tree->Nodes[static_cast<size_t>(node)].Name);
}

void TFlameView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
      // Goes up one level, from a root to everything. With nothing zoomed the key is passed on, so
      // that an enclosing window can still use it.
      if (m_iZoomed >= 0) {
        ZoomTo(ParentOf(m_iZoomed));
        return;
      }
      break;
    case Qt::Key_Home:
      ZoomTo(-1);
      return;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

bool TFlameView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = ToolTipOf(NodeAt(help->pos()));
    // Blank space gives an empty tip, which removes the one left from the last box.
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return QWidget::event(event);
}

TFlamePage::TFlamePage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_barPath = new QWidget(this);
  m_barPath->setObjectName("m_barFlamePath");
  m_pathLayout = new QHBoxLayout(m_barPath);
  m_pathLayout->setContentsMargins(2, 2, 2, 2);
  m_pathLayout->setSpacing(2);
  m_scroll = new QScrollArea(this);
  // The view takes the width of the scroll area, so boxes always fill it and only vertical
  // scrolling is needed.
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_vwFlame = new TFlameView(m_scroll);
  m_scroll->setWidget(m_vwFlame);
  layout->addWidget(m_barPath);
  layout->addWidget(m_scroll, 1);
  m_vwFlame->OnZoomed = [this] { UpdatePathBar(); };
  // Nothing is zoomed yet, so this first call puts up a single disabled "All" button.
  UpdatePathBar();
}

void TFlamePage::UpdatePathBar() {
  // The button clicked may be among them: it goes once its click has been handled.
  while (QLayoutItem* item = m_pathLayout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->setParent(nullptr);
      w->deleteLater();
    }
    // takeAt hands over the layout item, but deleting that does not delete its widget, which is
    // dealt with separately above.
    delete item;
  }
  const auto button = [this](const QString& text, int node, bool current) {
    auto* b = new QToolButton(m_barPath);
    b->setText(text);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button for the present view is disabled, as it would lead nowhere.
    b->setEnabled(!current);
    connect(b, &QToolButton::clicked, m_vwFlame, [this, node] { m_vwFlame->ZoomTo(node); });
    m_pathLayout->addWidget(b);
    b->show();
  };
  const int zoomed = m_vwFlame->Zoomed();
  button("All", -1, zoomed < 0);
  std::vector<int> path;
  // Collected from the zoomed node upwards, then shown in reverse. For node 7 under 3 under root 0
  // the path is 7, 3, 0 and the bar reads All, 0, 3, 7, each by its label.
  for (int n = zoomed; n >= 0; n = m_vwFlame->ParentOf(n)) path.push_back(n);
  for (auto it = path.rbegin(); it != path.rend(); ++it) button(m_vwFlame->LabelOf(*it), *it, *it == zoomed);
  m_pathLayout->addStretch(1);
  // Places the new buttons at once instead of at the next layout event.
  m_pathLayout->activate();
}

}  // namespace qv
