/*
 * Builds a containment tree of contours whose root is the first contour inserted, marked by parent
 * -2. Each later contour descends through the child that contains it and takes under itself the
 * children it contains. index_ keeps each node's box, its current holder and an attach stamp, so
 * long child lists can be queried through a ChildGrid. Walk then sets depths and writes each
 * contour's even-odd parity. The list queries serve the path ordering with nodes not yet visited
 * or taken.
 */
#include "pathprep/pathorder/contour_nest.h"

#include <algorithm>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object.h"
#include "pathorder/contour_facts.h"
#include "pathorder/nest_index.h"

using pathorder::Box;

CContourNest::CContourNest() : index_(std::make_unique<Index>()) {}

CContourNest::~CContourNest() = default;

void CContourNest::Clear() {
  nodes_.clear();
  contained_.clear();
  containing_.clear();
  overlapping_.clear();
  result_.clear();
  // A fresh index drops the grids and edge indexes of the old nodes.
  index_ = std::make_unique<Index>();
  kept_facts_.reset();
}

// The capacity set here also sizes the facts cache KeepFacts makes.
void CContourNest::Reserve(size_t nodes) {
  nodes_.reserve(nodes);
  index_->boxes.reserve(nodes);
  index_->holder.reserve(nodes);
  index_->stamp.reserve(nodes);
}

// The reference points into nodes_ and may move at the next emplace_back, so callers read its
// index at once. A holder of -1 means no node holds it yet.
ContourNode& CContourNest::add_node(Dw_Geom* contour, int parent) {
  ContourNode& node = nodes_.emplace_back();
  node.contour = contour;
  node.parent = parent;
  node.index = node_count() - 1;
  index_->boxes.push_back(pathorder::box_of(contour->rect()));
  index_->holder.push_back(-1);
  index_->stamp.push_back(0);
  return node;
}

// holder records the parent that now holds the child, so grid hits for children moved elsewhere
// can be filtered out. The stamp counts attaches in order. A grid already made for the parent is
// rebuilt when wants_build says so for the new count; otherwise it is told of the one child.
void CContourNest::attach(int parent, int child) {
  nodes_[static_cast<size_t>(parent)].children.push_back(child);
  auto const c = static_cast<size_t>(child);
  index_->holder[c] = parent;
  index_->stamp[c] = index_->next_stamp++;
  if (pathorder::ChildGrid* const grid = index_->grid(parent)) {
    std::vector<int> const& kids = nodes_[static_cast<size_t>(parent)].children;
    if (grid->wants_build(kids.size())) {
      grid->build(kids, index_->boxes);
    } else {
      grid->add(child, index_->boxes,
                [this, parent](int k) { return index_->holder[static_cast<size_t>(k)] == parent; });
    }
  }
}

// Only positive-area overlap counts, so boxes that merely touch are skipped. Short lists are
// scanned in child order. Longer ones make a grid on first need, keep hits still held by level,
// and sort them by stamp into attach order.
void CContourNest::overlapping_children(int level, int newcomer, std::vector<int>& out) {
  out.clear();
  Box const nb = index_->boxes[static_cast<size_t>(newcomer)];
  auto const overlaps = [&nb](Box const& k) {
    return k.maxx > nb.minx && k.minx < nb.maxx && k.miny < nb.maxy && k.maxy > nb.miny;
  };
  std::vector<int> const& kids = nodes_[static_cast<size_t>(level)].children;
  if (kids.size() < pathorder::ChildGrid::kMinChildren) {
    for (int k : kids)
      if (overlaps(index_->boxes[static_cast<size_t>(k)])) out.push_back(k);
    return;
  }
  pathorder::ChildGrid* grid = index_->grid(level);
  if (grid == nullptr) {
    grid = &index_->make_grid(level);
    grid->build(kids, index_->boxes);
  }
  grid->query(nb, index_->boxes, [&](int k) {
    auto const kk = static_cast<size_t>(k);
    if (index_->holder[kk] == level && overlaps(index_->boxes[kk])) out.push_back(k);
  });
  std::sort(out.begin(), out.end(), [this](int l, int r) {
    return index_->stamp[static_cast<size_t>(l)] < index_->stamp[static_cast<size_t>(r)];
  });
}

// Null gives -1, and the first contour becomes the root. With contain false, a node goes straight
// into the root's children at depth 0 while its parent stays -1. Otherwise the search starts at
// the root and tests the overlapping children of each level in order.
int CContourNest::Insert(Dw_Geom* contour, bool contain) {
  contained_.clear();
  containing_.clear();
  if (contour == nullptr) return -1;
  if (nodes_.empty()) return add_node(contour, -2).index;
  if (!contain) {
    ContourNode& n = add_node(contour, -1);
    n.depth = 0;
    attach(0, n.index);
    return n.index;
  }

  int const idx = add_node(contour, -1).index;  // its parent is found below
  int level = 0;
  for (;;) {
    contained_.clear();
    containing_.clear();
    overlapping_children(level, idx, overlapping_);
    for (int k : overlapping_) {
      int const r = contains_nodes(idx, k);
      if (r == 1) contained_.push_back(k);
      // The first child that holds the new contour ends the scan of this level.
      if (r == 2) {
        containing_.push_back(k);
        break;
      }
    }
    // A child that contains the new contour: go down into it. Children the
    // new contour contains as well cross that child; they stay where they
    // are rather than drop out of the tree.
    if (!containing_.empty()) {
      level = containing_.front();
      continue;
    }
    nodes_[static_cast<size_t>(idx)].parent = level;
    // Contained children get idx as holder first, so erase_if removes exactly them, and queries on
    // level's grid skip them from now on.
    if (!contained_.empty()) {
      for (int k : contained_) index_->holder[static_cast<size_t>(k)] = idx;
      std::erase_if(nodes_[static_cast<size_t>(level)].children,
                    [this, idx](int k) { return index_->holder[static_cast<size_t>(k)] == idx; });
    }
    attach(level, idx);
    // attach gives each moved child a fresh stamp, in the order they were found.
    for (int k : contained_) {
      nodes_[static_cast<size_t>(k)].parent = idx;
      attach(idx, k);
    }
    return idx;
  }
}

// Out-of-range nodes are ignored.
void CContourNest::KeepFacts(int node) {
  if (node < 0 || node >= node_count()) return;
  if (!kept_facts_) {
    kept_facts_ = std::make_unique<pathorder::ContourFactsCache>();
    kept_facts_->reserve(nodes_.capacity());  // as many as the caller said would come
  }
  kept_facts_->keep(node, *nodes_[static_cast<size_t>(node)].contour);
}

void CContourNest::ForgetKeptFacts() {
  kept_facts_.reset();
}

// Null when no contour was inserted.
ContourNode* CContourNest::FindRoot() {
  for (ContourNode& n : nodes_)
    if (n.parent == -2) return &n;
  return nullptr;
}

namespace {

void write_parity(Dw_Geom* g, int depth) {
  // Slot 9 exists when the application gave objects enough slots.
  if (g == nullptr || m_iUserCount <= 9 || g->user_data() == nullptr) return;
  // The root, at depth -1, gets -1. Other contours get 0 at even depths and 1 at odd ones.
  g->user_data()[9] = depth < 0 ? -1 : depth % 2;
}

}  // namespace

// Child lists are rebuilt from the parent fields, so nodes with parent -1 join no list and are not
// reached from the root. The start node's depth comes from its parent. An explicit stack then
// gives each descendant its parent's depth plus one.
void CContourNest::Walk(ContourNode* node) {
  if (node == nullptr) return;
  // The nodes below each node by their parent index, in node order.
  size_t const n = nodes_.size();
  std::vector<int> first(n, -1);
  std::vector<int> next(n, -1);
  // Filling from the last node down leaves each list in rising node order.
  for (size_t i = n; i-- > 0;) {
    int const p = nodes_[i].parent;
    if (p < 0 || static_cast<size_t>(p) >= n) continue;
    next[i] = first[static_cast<size_t>(p)];
    first[static_cast<size_t>(p)] = static_cast<int>(i);
  }
  if (node->parent == -2) {
    node->depth = -1;
  } else if (node->parent >= 0) {
    node->depth = nodes_[static_cast<size_t>(node->parent)].depth + 1;
  } else {
    node->depth = 0;  // inserted without containment: under the root
  }
  write_parity(node->contour, node->depth);
  std::vector<int> stack{node->index};
  while (!stack.empty()) {
    ContourNode const& at = nodes_[static_cast<size_t>(stack.back())];
    stack.pop_back();
    for (int c = first[static_cast<size_t>(at.index)]; c >= 0; c = next[static_cast<size_t>(c)]) {
      ContourNode& child = nodes_[static_cast<size_t>(c)];
      child.depth = at.depth + 1;
      write_parity(child.contour, child.depth);
      stack.push_back(c);
    }
  }
}

// True for a node without children.
bool CContourNest::all_children_visited(ContourNode const& n) const {
  return std::all_of(n.children.begin(), n.children.end(),
                     [this](int c) { return nodes_[static_cast<size_t>(c)].visited; });
}

std::vector<int> CContourNest::OpenNodes() const {
  std::vector<int> out;
  out.reserve(nodes_.size());  // not copied as it grows
  for (ContourNode const& n : nodes_)
    if (n.parent != -2 && !n.visited && !n.taken) out.push_back(n.index);
  return out;
}

// As OpenNodes, but a node is listed only once every child of it is visited.
std::vector<int> CContourNest::ReadyNodes() const {
  std::vector<int> out;
  out.reserve(nodes_.size());  // not copied as it grows
  for (ContourNode const& n : nodes_)
    if (n.parent != -2 && !n.visited && !n.taken && all_children_visited(n))
      out.push_back(n.index);
  return out;
}

// Only nodes whose parent field is 0, so nodes inserted without containment are not listed.
std::vector<int> CContourNest::TopLevelNodes() const {
  std::vector<int> out;
  out.reserve(nodes_.size());  // not copied as it grows
  for (ContourNode const& n : nodes_)
    if (!n.visited && n.parent == 0) out.push_back(n.index);
  return out;
}

// The union of the overall rectangles. An empty list gives a default Gk_Rect.
Gk_Rect CContourNest::CandidateExtents(std::vector<int> const& nodes) {
  Gk_Rect out;
  bool first = true;
  for (int i : nodes) {
    Gk_Rect const& r = nodes_[static_cast<size_t>(i)].contour->all_rect();
    if (first)
      out = r;
    else
      out.union_rect(r);
    first = false;
  }
  return out;
}
