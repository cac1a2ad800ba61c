// Polygon outlines and the even-odd scan fill of the memory surface.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geomkit/surface/qdc.h"

namespace {

struct Ring {
  int start;
  int end;  // exclusive
};

struct Vertex {
  int x;
  int y;
  bool operator==(const Vertex&) const = default;
};

// A cycle edge with the rows of the vertex before its start and after its end.
struct Edge {
  Vertex a;
  Vertex b;
  int prev_y;
  int next_y;
};

bool same(const POINT& a, const POINT& b) {
  return a.x == b.x && a.y == b.y;
}

// A ring ends at the first later point equal to its first point; the last
// ring ends with the array.
std::vector<Ring> split_rings(const POINT* p, int n) {
  std::vector<Ring> rings;
  int s = 0;
  while (s < n) {
    int e = s + 1;
    while (e < n && !same(p[e], p[s])) ++e;
    const int end = e < n ? e + 1 : n;
    rings.push_back({s, end});
    s = end;
  }
  return rings;
}

// The ring as a closed cycle: repeated points skipped, the middle of three
// points on one row dropped.
std::vector<Vertex> clean_cycle(const POINT* p, const Ring& ring) {
  std::vector<Vertex> v;
  for (int i = ring.start; i < ring.end; ++i) {
    const Vertex q{p[i].x, p[i].y};
    if (!v.empty() && v.back() == q) continue;
    if (v.size() >= 2 && v[v.size() - 2].y == v.back().y && v.back().y == q.y) {
      v.pop_back();
      if (v.back() == q) continue;
    }
    v.push_back(q);
  }
  // A ring that closed itself repeats its first vertex; the cycle wraps.
  if (v.size() >= 2 && v.back() == v.front()) v.pop_back();
  return v;
}

void add_cycle_edges(const std::vector<Vertex>& v, std::vector<Edge>& edges) {
  const size_t m = v.size();
  if (m < 2) return;
  for (size_t k = 0; k < m; ++k) {
    edges.push_back({v[k], v[(k + 1) % m], v[(k + m - 1) % m].y, v[(k + 2) % m].y});
  }
}

bool strictly_opposite(int y1, int y2, int row) {
  return (static_cast<long long>(y1) - row) * (static_cast<long long>(y2) - row) < 0;
}

int round_half_away(double v) {
  return static_cast<int>(std::round(v));
}

void row_crossings(const std::vector<Edge>& edges, int y, std::vector<int>& xs) {
  xs.clear();
  for (const Edge& e : edges) {
    if (y < std::min(e.a.y, e.b.y) || y > std::max(e.a.y, e.b.y)) continue;
    if (e.a.y == e.b.y) {
      xs.push_back(e.a.x);
      if (!strictly_opposite(e.prev_y, e.next_y, y)) xs.push_back(e.b.x);
      continue;
    }
    // The previous edge has already given a pass-through start vertex.
    if (y == e.a.y && strictly_opposite(e.prev_y, e.b.y, y)) continue;
    xs.push_back(round_half_away(
        (double(y) - e.a.y) * (double(e.b.x) - e.a.x) / (double(e.b.y) - e.a.y) + e.a.x));
  }
  std::sort(xs.begin(), xs.end());
}

}  // namespace

void Gk_Qdc::fill_rings(const POINT* p, int n, COLORREF fill_color) {
  std::vector<Edge> edges;
  int y_min = m_rect.bottom;
  int y_max = -1;
  for (int i = 0; i < n; ++i) {
    y_min = std::min<int>(y_min, p[i].y);
    y_max = std::max<int>(y_max, p[i].y);
  }
  for (const Ring& ring : split_rings(p, n)) add_cycle_edges(clean_cycle(p, ring), edges);

  // The colour current before the fill is current again afterwards.
  struct ColorRestore {
    COLORREF& color;
    int& pixel;
    COLORREF saved_color;
    int saved_pixel;
    ~ColorRestore() {
      color = saved_color;
      pixel = saved_pixel;
    }
  } restore{m_color, m_pixel, m_color, m_pixel};
  if (fill_color != 0xFFFFFFFF) SetColor(fill_color, false);

  // Rows outside the draw rectangle would fill nothing.
  const int first = std::max<int>(y_min, m_rect.top);
  const int last = std::min<int>(y_max, m_rect.bottom - 1);
  std::vector<int> xs;
  for (int y = first; y <= last; ++y) {
    row_crossings(edges, y, xs);
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const long long xa = xs[k];
      const long long xb = xs[k + 1];
      if (xb < m_rect.left || xa >= m_rect.right) continue;
      const long long from = std::max<long long>(xa, m_rect.left);
      const long long to = std::min<long long>(xb + 1, m_rect.right - 1);
      (this->*m_hline)(y, static_cast<int>(from), static_cast<int>(to));
    }
  }
}

void Gk_Qdc::Polygon(const POINT* p, int n, int fill, COLORREF fill_color) {
  if (!has_bits() || p == nullptr || n <= 0) return;
  try {
    if (fill != 0) fill_rings(p, n, fill_color);
    for (const Ring& ring : split_rings(p, n)) {
      for (int i = ring.start; i + 1 < ring.end; ++i) Line(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
      Line(p[ring.start].x, p[ring.start].y, p[ring.end - 1].x, p[ring.end - 1].y);
    }
  } catch (const std::bad_alloc&) {
    // Scratch storage unavailable: nothing more is drawn.
  }
}
