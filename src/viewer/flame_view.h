#pragma once
/// TFlameView: a dump's call paths drawn as an icicle graph (the outermost calls on top, each
/// path below its caller, as wide as its inclusive time), with a path bar to zoom back out.

#include <QWidget>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "results/results_file.h"

class QHBoxLayout;
class QScrollArea;

namespace qv {

class TFlameView : public QWidget {
 public:
  explicit TFlameView(QWidget* parent = nullptr);

  /// The tree to draw (null: nothing), with how a routine's name is shown and which unit it
  /// belongs to (each unit has a colour family of its own). Zooms out to everything.
  void SetTree(const TCallTree* tree, std::function<QString(const std::string&)> displayName,
               std::function<QString(const std::string&)> unitOf);
  /// Every node of this routine is highlighted; empty for none.
  void SetSelected(const std::string& name);
  /// Nodes of routines that do not match are drawn in grey; an empty function matches all.
  void SetFilter(std::function<bool(const std::string&)> matches);
  /// The node drawn across the whole width; -1 for every root.
  void ZoomTo(int node);
  int Zoomed() const { return m_iZoomed; }

  /// Called with the routine of a node clicked (which is also zoomed into).
  std::function<void(const std::string&)> OnRoutineClicked;
  /// Called after every change of the zoom.
  std::function<void()> OnZoomed;

  /// The node drawn at a point of the widget; -1 for none.
  int NodeAt(const QPoint& at) const;
  QString ToolTipOf(int node) const;
  /// What the last paint drew (the rows in sight): the nodes, and of those the selected routine's.
  int DrawnNodes() const { return m_iDrawn; }
  int HighlightedNodes() const { return m_iHighlighted; }
  /// The display name of a node, as drawn and in the path bar.
  QString LabelOf(int node) const;
  int ParentOf(int node) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  /// Backspace or Escape zooms out one step, Home all the way.
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct TBox {
    int Node;
    double X, Width;
    int Depth;
  };
  /// The boxes wide enough to see at the current zoom and width, top down, to row lastRow.
  std::vector<TBox> Layout(int lastRow = std::numeric_limits<int>::max()) const;
  double TotalOf(int node) const;
  int DepthBelow(int node) const;
  QColor ColourOf(int node) const;
  void UpdateHeight();
  /// Notes which nodes are the selected routine's and which the filter leaves out.
  void MarkNodes();

  const TCallTree* m_tree = nullptr;
  std::function<QString(const std::string&)> m_displayName, m_unitOf;
  std::function<bool(const std::string&)> m_matches;
  std::vector<std::vector<int>> m_children;  ///< by node, widest first
  std::vector<QString> m_labels;
  std::vector<QColor> m_colours;
  std::vector<int> m_depthBelow;  ///< levels under each node
  std::vector<int> m_roots;       ///< widest first
  std::vector<char> m_selectedNodes, m_dimmedNodes;  ///< by node; no dimmed ones without a filter
  std::string m_strSelected;
  int m_iZoomed = -1;
  int m_iDrawn = 0, m_iHighlighted = 0;
};

/// The Flame view's page: the path bar (every root, then the zoomed node's callers down to
/// it, each a button that zooms there) over the scrolling graph.
class TFlamePage : public QWidget {
 public:
  explicit TFlamePage(QWidget* parent = nullptr);
  TFlameView* m_vwFlame;
  QWidget* m_barPath;

  /// Makes the path bar's buttons again after the zoom changed.
  void UpdatePathBar();

 private:
  QHBoxLayout* m_pathLayout;
  QScrollArea* m_scroll;
};

}  // namespace qv
