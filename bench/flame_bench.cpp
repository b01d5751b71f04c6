// Paint time of the Flame view on trees of call paths of about 100,000 nodes, drawn offscreen:
// a bushy tree (most paths narrower than a pixel), long chains (every path wide enough to
// draw), the bushy tree zoomed into one path, and the chains' top 900 pixels as a window
// scrolled to the top paints them. The median of the rounds is what to quote.
// Usage: flame_bench [nodes] [rounds]   (default 100000 15)

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "viewer/flame_view.h"

namespace {

using namespace qv;

int AddNode(TCallTree& t, const std::string& name, int parent, double own) {
  TPathNode n;
  n.Name = name;
  n.Parent = parent;
  n.Hits = 1;
  n.Own = own;
  return t.Add(n);
}

/// Every node's inclusive time from the own times: children come after their parents.
void AddUpTotals(TCallTree& t) {
  for (auto& n : t.Nodes) n.Total = n.Own;
  for (size_t k = t.Nodes.size(); k-- > 0;)
    if (t.Nodes[k].Parent >= 0) t.Nodes[static_cast<size_t>(t.Nodes[k].Parent)].Total += t.Nodes[k].Total;
}

/// Fan-out ten, own times varying so that the widths differ, level by level.
TCallTree Bushy(int nodes) {
  TCallTree t;
  std::vector<int> level{AddNode(t, "(main program)", -1, 0)};
  for (int depth = 1; static_cast<int>(t.Nodes.size()) < nodes; ++depth) {
    std::vector<int> next;
    for (int parent : level)
      for (int k = 0; k < 10 && static_cast<int>(t.Nodes.size()) < nodes; ++k)
        next.push_back(AddNode(t, "Unit" + std::to_string(k % 7) + ".R" + std::to_string(depth * 10 + k), parent,
                               1.0 + (t.Nodes.size() * 7919 % 100)));
    level = next;
  }
  AddUpTotals(t);
  return t;
}

/// Chains of 250 calls side by side, each 4 pixels wide at 100,000 nodes: every node is drawn.
TCallTree Chains(int nodes) {
  TCallTree t;
  const int root = AddNode(t, "(main program)", -1, 0);
  while (static_cast<int>(t.Nodes.size()) < nodes) {
    int parent = root;
    // The time is spent at the end of each chain, so that the chain keeps its width all the way down.
    for (int depth = 0; depth < 250 && static_cast<int>(t.Nodes.size()) < nodes; ++depth)
      parent = AddNode(t, "Unit" + std::to_string(depth % 5) + ".Chain" + std::to_string(depth), parent,
                       depth == 249 || static_cast<int>(t.Nodes.size()) + 1 == nodes ? 250.0 : 0.0);
  }
  AddUpTotals(t);
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

/// The median paint time of the whole view (exposed 0: all of it) or of its top `exposed` pixels, as a window shows it.
void Measure(const char* shape, const TCallTree& tree, int rounds, const std::function<void(TFlameView&)>& zoom,
             int exposed = 0) {
  TFlameView view;
  view.SetTree(&tree, [](const std::string& n) { return QString::fromStdString(n); },
               [](const std::string& n) { return QString::fromStdString(n.substr(0, n.find('.'))); });
  view.SetSelected("Unit1.R11");
  view.resize(1600, 900);
  zoom(view);
  view.resize(1600, std::max(900, view.minimumHeight()));
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  std::vector<double> ms;
  for (int r = 0; r < rounds + 1; ++r) {
    const auto start = std::chrono::steady_clock::now();
    if (exposed > 0)
      view.render(&image, {}, QRegion(0, 0, view.width(), exposed));
    else
      view.render(&image);
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (r > 0) ms.push_back(took);  // the first round warms the caches and the font
  }
  std::printf("%-14s %9zu nodes %8d drawn %5d highlighted  paint %8.2f ms (median of %d, fastest %.2f, slowest %.2f)\n",
              shape, tree.Nodes.size(), view.DrawnNodes(), view.HighlightedNodes(), Median(ms), rounds,
              *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int nodes = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  if (nodes < 2 || rounds < 1) {
    std::fprintf(stderr, "usage: flame_bench [nodes >= 2] [rounds >= 1]\n");
    return 2;
  }
  const TCallTree bushy = Bushy(nodes), chains = Chains(nodes);
  Measure("bushy", bushy, rounds, [](TFlameView&) {});
  Measure("bushy, zoomed", bushy, rounds, [](TFlameView& v) { v.ZoomTo(1); });
  Measure("chains", chains, rounds, [](TFlameView&) {});
  Measure("chains, 900 px", chains, rounds, [](TFlameView&) {}, 900);
  return 0;
}
