/*
 * A plain-scan model of contour closing that predicts what the module's CloseAll hands back, and
 * helpers that compare the module's answer against it. run copies each input's points, colour,
 * display colour and slots 6 to 8. Closing kinds with finite points then go through rescue, which
 * extends near-closed pieces by exact joins, and sort, which drops a piece, snaps it shut or sets
 * it aside as open. The open pieces go to first_pass, which joins neighbours in input order, and
 * then to all_pairs, or to grid when 32,000 or more are pending. Pieces move between input,
 * temporary and listed kinds through make, add, discard and keep, which build the expected added
 * and removed lists.
 */
#include "closing_reference.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cadcore/curves/geom.h"
#include "geomkit/lists/rect.h"

namespace {

// A square test, strict in both axes: points 0.1 apart in x only are near for t = 0.2 but not for
// t = 0.1.
bool ref_near(const Gk_Pt& a, const Gk_Pt& b, double t) {
  return std::fabs(a.x() - b.x()) < t && std::fabs(a.y() - b.y()) < t;
}

// kInput is an entity handed in, kTemporary a piece made but not yet in the new list, kListed one
// held in added_.
enum class RefKind { kInput, kTemporary, kListed };

// pending is cleared when a chain absorbs the piece, and in grid also when the piece starts a
// chain.
struct RefPiece {
  RefEntity e;
  int input = -1;
  RefKind kind = RefKind::kInput;
  bool pending = true;
  int listed_at = -1;  // place in the new list
};

class Reference {
 public:
  Reference(double T, bool close_open) : T_(T), close_open_(close_open) {}

  RefResult run(const std::vector<Dw_Drawable*>& input);

 private:
  using Ref = RefPiece*;

  // The made piece takes colour and display colour from source, and slots only when asked; made_
  // owns it, so pointers in added_ stay valid until run returns.
  Ref make(Pts pts, Ref source, bool slots) {
    auto p = std::make_unique<RefPiece>();
    p->e.points = std::move(pts);
    p->e.colour = source->e.colour;
    p->e.display = source->e.display;
    if (slots) std::copy(source->e.slots, source->e.slots + 3, p->e.slots);
    p->kind = RefKind::kTemporary;
    made_.push_back(std::move(p));
    return made_.back().get();
  }
  void add(Ref p) {
    p->kind = RefKind::kListed;
    p->listed_at = static_cast<int>(added_.size());
    added_.push_back(p);
  }
  // Discarding an input records its removal; a listed piece has its slot in added_ nulled so run
  // skips it; a temporary piece is simply never listed.
  void discard(Ref p) {
    if (p->kind == RefKind::kInput) {
      removed_.push_back(RefRemoved{p->input, {}});
    } else if (p->kind == RefKind::kListed) {
      added_[static_cast<std::size_t>(p->listed_at)] = nullptr;
    }
  }
  // A kept input stays out of both lists; a temporary piece joins the new list.
  void keep(Ref p) {
    if (p->kind == RefKind::kTemporary) add(p);
  }
  // Answers how the piece attaches: 0 its front at the chain's back, 1 its back at the chain's
  // back, 2 its front at the chain's front, 3 its back at the chain's front, -1 not at all; the
  // chain's back is tried first. With single, ends holds one end and only 0, 1 or -1 come back.
  static int state(const Pts& ends, const Pts& piece, double t, bool single) {
    const Gk_Pt& f = piece.front();
    const Gk_Pt& l = piece.back();
    if (single) return ref_near(ends[0], f, t) ? 0 : ref_near(ends[0], l, t) ? 1 : -1;
    if (ref_near(ends[1], f, t)) return 0;
    if (ref_near(ends[1], l, t)) return 1;
    if (ref_near(ends[0], f, t)) return 2;
    if (ref_near(ends[0], l, t)) return 3;
    return -1;
  }
  // The shared vertex appears once: for 0 and 1 the chain keeps its own end, and for 2 and 3 the
  // piece's vertex replaces the chain's front. Chain [A,B] with piece [C,B] and st 1 becomes
  // [A,B,C]; with piece [A,D] and st 2 it becomes [D,A,B].
  static void join(Pts& chain, const Pts& piece, int st) {
    const int n = static_cast<int>(piece.size());
    Pts out;
    if (st == 0) {
      chain.insert(chain.end(), piece.begin() + 1, piece.end());
      return;
    }
    if (st == 1) {
      for (int i = n - 2; i >= 0; --i) chain.push_back(piece[static_cast<std::size_t>(i)]);
      return;
    }
    if (st == 2)
      out.assign(piece.rbegin(), piece.rend());
    else
      out = piece;
    out.insert(out.end(), chain.begin() + 1, chain.end());
    chain = out;
  }
  Pts closed_copy(const Pts& p) {
    Pts c = p;
    c.push_back(p.front());
    return c;
  }

  void rescue(std::vector<Ref>& curves, std::vector<Ref>& replaced);
  void sort(Ref p, std::vector<Ref>& open);
  void first_pass(const std::vector<Ref>& open, std::vector<Ref>& pending);
  void all_pairs(const std::vector<Ref>& pending);
  void grid(const std::vector<Ref>& pending);
  void unjoined(Ref s);
  void finish(Ref s, const Pts& chain, bool slots) {
    discard(s);
    add(make(chain, s, slots));
  }

  double T_;
  bool close_open_;
  std::vector<std::unique_ptr<RefPiece>> made_;
  std::vector<Ref> added_;
  std::vector<RefRemoved> removed_;
  bool grid_road_ = false;
};

// Only a piece whose ends lie within T but not within 0.001 starts a chain. It gathers
// same-coloured eligible pieces that touch its ends within 0.001, rescanning from the first piece
// after each join, until none fits or the chain closes.
void Reference::rescue(std::vector<Ref>& curves, std::vector<Ref>& replaced) {
  const std::size_t n = curves.size();
  std::vector<char> gone(n, 0);
  const auto eligible = [&](std::size_t i) {
    const Pts& p = curves[i]->e.points;
    // Pieces that are already closed, and single vertices, are neither extended nor absorbed.
    return p.size() >= 2 && !ref_near(p.front(), p.back(), 0.001);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const Pts& p = curves[i]->e.points;
    if (gone[i] != 0 || !eligible(i) || !ref_near(p.front(), p.back(), T_)) continue;
    Pts chain = p;
    int joined = 0;
    bool closed = false;
    for (;;) {
      const Pts ends{chain.front(), chain.back()};
      std::size_t found = n;
      int st = -1;
      for (std::size_t j = 0; j < n && found == n; ++j) {
        if (j == i || gone[j] != 0 || !eligible(j) || curves[j]->e.colour != curves[i]->e.colour)
          continue;
        st = state(ends, curves[j]->e.points, 0.001, false);
        if (st >= 0) found = j;
      }
      if (found == n) break;
      join(chain, curves[found]->e.points, st);
      gone[found] = 1;
      discard(curves[found]);
      ++joined;
      if (ref_near(chain.front(), chain.back(), 0.001)) {
        closed = true;
        break;
      }
    }
    // When nothing joined, the piece is left as it was for sort, which snaps or drops it.
    if (joined == 0) continue;
    if (closed) chain.push_back(chain.front());
    discard(curves[i]);
    gone[i] = 1;
    // The replacement sits at the original's index, so run sorts it in the original's place.
    replaced[i] = make(chain, curves[i], true);
  }
  // A piece that started a chain keeps its entry, because replaced holds its successor.
  for (std::size_t i = 0; i < n; ++i) {
    if (gone[i] != 0 && replaced[i] == nullptr) curves[i] = nullptr;  // absorbed
  }
}

void Reference::sort(Ref p, std::vector<Ref>& open) {
  Pts& c = p->e.points;
  const std::size_t n = c.size();
  // Fewer than two points are dropped; ends farther apart than T make an open piece.
  if (n < 2) return discard(p);
  if (!ref_near(c.front(), c.back(), T_)) return open.push_back(p);
  // Ends within T: a two-point piece is degenerate and dropped.
  if (n == 2) return discard(p);
  // A three-point piece whose ends meet is a there-and-back: its first segment replaces it, is
  // listed, and still goes to open, where a later join may discard it again.
  if (n == 3) {
    Ref seg = make({c[0], c[1]}, p, true);
    discard(p);
    add(seg);
    open.push_back(seg);
    return;
  }
  // With four or more points the last vertex snaps onto the first, which also changes what
  // inputs_after expects of an input.
  c[n - 1] = c[0];
  keep(p);
}

// Joins only runs of consecutive same-coloured pieces that meet within 0.001, and the first piece
// that does not fit starts the next run. For open [a,b,c] where b's front meets a's back but c
// fits neither end, a and b become one pending chain and c is tried next.
void Reference::first_pass(const std::vector<Ref>& open, std::vector<Ref>& pending) {
  std::size_t i = 0;
  while (i < open.size()) {
    Ref s = open[i];
    Pts chain = s->e.points;
    int joined = 0;
    bool closed = false;
    std::size_t j = i + 1;
    for (; j < open.size(); ++j) {
      Ref q = open[j];
      if (q->e.colour != s->e.colour) break;
      const int st = state({chain.front(), chain.back()}, q->e.points, 0.001, false);
      if (st < 0) break;
      join(chain, q->e.points, st);
      discard(q);
      ++joined;
      if (ref_near(chain.front(), chain.back(), 0.001)) {
        chain.push_back(chain.front());
        closed = true;
        // The piece that closed the chain was consumed, so the next run starts after it.
        ++j;
        break;
      }
    }
    // A piece that joined nothing goes on alone and unchanged.
    if (joined == 0) {
      pending.push_back(s);
      i = i + 1;
      continue;
    }
    discard(s);
    Ref c = make(chain, s, true);
    if (closed)
      add(c);
    else
      pending.push_back(c);
    i = j;
  }
}

// A lone two-point piece shorter than T in both axes is dropped, and a longer one stays. A longer
// piece also stays unless close_open is set, in which case a closed copy without slots replaces
// it.
void Reference::unjoined(Ref s) {
  const Pts& c = s->e.points;
  if (c.size() == 2) {
    if (ref_near(c[0], c[1], T_))
      discard(s);
    else
      keep(s);
    return;
  }
  if (!close_open_) return keep(s);
  add(make(closed_copy(c), s, false));
  discard(s);
}

// Each pending piece in turn grows by later pending pieces of its colour within T. Every join
// restarts the scan at d + 1 because the chain's ends moved, and closing within T stops it;
// earlier pieces are never looked at.
void Reference::all_pairs(const std::vector<Ref>& P) {
  for (std::size_t d = 0; d < P.size(); ++d) {
    Ref s = P[d];
    if (!s->pending) continue;
    Pts chain = s->e.points;
    int joined = 0;
    bool closed = false;
    for (std::size_t j = d + 1; j < P.size() && !closed;) {
      Ref q = P[j];
      const int st = q->pending && q->e.colour == s->e.colour
                         ? state({chain.front(), chain.back()}, q->e.points, T_, false)
                         : -1;
      if (st < 0) {
        ++j;
        continue;
      }
      join(chain, q->e.points, st);
      q->pending = false;
      discard(q);
      ++joined;
      if (ref_near(chain.front(), chain.back(), T_)) {
        chain.push_back(chain.front());
        closed = true;
      }
      j = d + 1;  // the ends moved: scan again
    }
    if (joined == 0) {
      unjoined(s);
      continue;
    }
    const Gk_Pt a = chain.front();
    const Gk_Pt b = chain.back();
    // With close_open, a chain whose ends are still 0.01 or more apart in straight-line distance
    // gets its first vertex appended at z 0.
    if (!closed && close_open_ && std::hypot(a.x() - b.x(), a.y() - b.y()) >= 0.01)
      chain.push_back(Gk_Pt(a.x(), a.y(), 0.0));
    // finish copies slots here; grid's chains do not get them.
    finish(s, chain, true);
  }
}

void Reference::grid(const std::vector<Ref>& P) {
  // The extents of all pieces, cut into 10 x 10 cells, row 0 on top; a
  // piece is listed where its first (else its last) vertex lies within the
  // cell widened by T + 0.1.
  Gk_Rect ext;
  bool have = false;
  for (Ref p : P) {
    const Gk_Rect r(p->e.points.data(), static_cast<int>(p->e.points.size()));
    if (have)
      ext.union_rect(r);
    else
      ext = r;
    have = true;
  }
  struct Cell {
    Gk_Rect rect;
    std::vector<Ref> pieces;
  };
  std::vector<Cell> cells(100);
  // Cell width and height are a tenth of the extents, and rows step from lt by h.
  const double w = (ext.rb().x() - ext.lt().x()) / 10;
  const double h = (ext.rb().y() - ext.lt().y()) / 10;
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c) {
      Cell& cell = cells[static_cast<std::size_t>(r * 10 + c)];
      cell.rect.set_two_points(Gk_Pt(ext.lt().x() + c * w, ext.lt().y() + r * h, 0),
                               Gk_Pt(ext.lt().x() + (c + 1) * w, ext.lt().y() + (r + 1) * h, 0));
      // A piece can be listed in several cells, so a join across a cell border can be found from
      // either side.
      for (Ref p : P) {
        if (cell.rect.pt_in_rect(p->e.points.front(), T_ + 0.1) ||
            cell.rect.pt_in_rect(p->e.points.back(), T_ + 0.1))
          cell.pieces.push_back(p);
      }
    }
  }
  // Answers the first cell, in row order, that holds the point within 0.01; none means the chain
  // cannot grow that way.
  const auto cell_of = [&cells](const Gk_Pt& pt) -> Cell* {
    for (Cell& c : cells) {
      if (c.rect.pt_in_rect(pt, 0.01)) return &c;
    }
    return nullptr;
  };
  for (Ref s : P) {
    if (!s->pending) continue;
    // Cleared first, so the chain never meets itself in its cell's list.
    s->pending = false;
    Pts chain = s->e.points;
    int joined = 0;
    bool closed = false;
    // The chain grows from its front first, then from its back. Each join rescans the cell of the
    // new end, and a chain that closes within 0.01 stops growing both ways.
    for (bool backwards : {true, false}) {
      for (bool again = true; again && !closed;) {
        again = false;
        const Gk_Pt at = backwards ? chain.front() : chain.back();
        Cell* cell = cell_of(at);
        if (cell == nullptr) break;
        for (Ref q : cell->pieces) {
          if (!q->pending || q->e.colour != s->e.colour) continue;
          const int st = state({at}, q->e.points, T_, true);
          if (st < 0) continue;
          // Adding 2 turns a match at the front into a prepend: st 0 becomes 2 and st 1 becomes 3.
          join(chain, q->e.points, backwards ? st + 2 : st);
          q->pending = false;
          discard(q);
          ++joined;
          if (ref_near(chain.front(), chain.back(), 0.01)) {
            chain.push_back(chain.front());
            closed = true;
          }
          again = true;
          break;
        }
      }
    }
    if (joined == 0) {
      unjoined(s);
      continue;
    }
    // Unlike all_pairs, an open chain is closed when its ends lie within T even without
    // close_open.
    if (!closed && (ref_near(chain.front(), chain.back(), T_) || close_open_))
      chain.push_back(chain.front());
    finish(s, chain, false);
  }
}

// Only x and y are checked; a non-finite piece never enters closing, and its points stay as read.
bool ref_finite(const Pts& p) {
  for (const Gk_Pt& q : p) {
    if (!std::isfinite(q.x()) || !std::isfinite(q.y())) return false;
  }
  return true;
}

bool ref_closing_kind(Dw_Drawable* e) {
  switch (e->object_id()) {
    case Dw_Object::kArc: case Dw_Object::kBspline: case Dw_Object::kCircle:
    case Dw_Object::kEllipse: case Dw_Object::kEllipseArc: case Dw_Object::kLine:
    case Dw_Object::kLines: case Dw_Object::kPolygon: case Dw_Object::kPolyline:
      return true;
    default:
      return false;
  }
}

RefResult Reference::run(const std::vector<Dw_Drawable*>& input) {
  std::vector<std::unique_ptr<RefPiece>> inputs;
  std::vector<Ref> curves;
  for (std::size_t i = 0; i < input.size(); ++i) {
    auto p = std::make_unique<RefPiece>();
    p->e.points = contour_points(input[i]);
    p->e.colour = input[i]->GetColor();
    p->e.display = input[i]->general().color();
    for (int s = 0; s < 3; ++s) p->e.slots[s] = input[i]->user_value(6 + s);
    p->input = static_cast<int>(i);
    // Every input keeps a piece in inputs, so inputs_after has one entry per input, but only
    // closing kinds with finite coordinates take part.
    if (ref_closing_kind(input[i]) && ref_finite(p->e.points)) curves.push_back(p.get());
    inputs.push_back(std::move(p));
  }
  std::vector<Ref> replaced(curves.size(), nullptr);
  rescue(curves, replaced);
  std::vector<Ref> open;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (replaced[i] != nullptr)
      sort(replaced[i], open);
    else if (curves[i] != nullptr)
      sort(curves[i], open);
  }
  // Fewer than 32,000 pieces left after first_pass take the all-pairs scan; at 32,000 or more the
  // grid road is taken and reported.
  if (open.size() >= 2) {
    std::vector<Ref> pending;
    first_pass(open, pending);
    grid_road_ = pending.size() >= 32000;
    if (grid_road_)
      grid(pending);
    else
      all_pairs(pending);
  } else if (open.size() == 1 && close_open_) {
    add(make(closed_copy(open[0]->e.points), open[0], false));
    discard(open[0]);
  } else if (open.size() == 1) {
    keep(open[0]);  // a made chain among them goes to the new list
  }
  RefResult out;
  out.grid_road = grid_road_;
  for (Ref p : added_) {
    if (p == nullptr) continue;
    const Gk_Rect r(p->e.points.data(), static_cast<int>(p->e.points.size()));
    // A listed result smaller than T in both axes is expected among the removed, as a made entity
    // with input -1, after every removed input.
    if (std::fabs(r.width()) < T_ && std::fabs(r.heigh()) < T_)
      removed_.push_back(RefRemoved{-1, p->e});
    else
      out.added.push_back(p->e);
  }
  out.removed = removed_;
  // The inputs' points after the run, snapped ones included.
  for (const auto& p : inputs) out.inputs_after.push_back(p->e.points);
  return out;
}

::testing::AssertionResult same_ref_entity(Dw_Drawable* got, const RefEntity& want) {
  // Points must match exactly, since same_points defaults to a tolerance of 0.
  const ::testing::AssertionResult pts = same_points(contour_points(got), want.points);
  if (!pts) return pts;
  if (got->GetColor() != want.colour || got->general().color() != want.display)
    return ::testing::AssertionFailure() << "colour " << got->GetColor() << " not " << want.colour;
  for (int s = 0; s < 3; ++s) {
    if (got->user_value(6 + s) != want.slots[s])
      return ::testing::AssertionFailure() << "slot " << 6 + s;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

RefResult reference_close_all(const std::vector<Dw_Drawable*>& input, double T, bool close_open) {
  // A fresh Reference per call, so nothing carries over between sets.
  return Reference(T, close_open).run(input);
}

::testing::AssertionResult same_as_reference(const std::vector<Dw_Drawable*>& input,
                                             const Outcome& got, const RefResult& want) {
  // Both lists are compared in order, so the module must list entities in the order the model
  // does.
  if (got.added.size() != want.added.size())
    return ::testing::AssertionFailure()
           << got.added.size() << " new entities, not " << want.added.size();
  for (std::size_t i = 0; i < got.added.size(); ++i) {
    const auto r = same_ref_entity(got.added[i], want.added[i]);
    if (!r) return ::testing::AssertionFailure() << "new entity " << i << ": " << r.message();
  }
  if (got.removed.size() != want.removed.size())
    return ::testing::AssertionFailure()
           << got.removed.size() << " removed, not " << want.removed.size();
  for (std::size_t i = 0; i < got.removed.size(); ++i) {
    const auto at = std::find(input.begin(), input.end(), got.removed[i]);
    // -1 marks an entity the module made and removed in the same call; the model's made copy is
    // then compared with it.
    const int number = at == input.end() ? -1 : static_cast<int>(at - input.begin());
    if (number != want.removed[i].input)
      return ::testing::AssertionFailure()
             << "removed " << i << " is input " << number << ", not " << want.removed[i].input;
    if (number < 0) {
      const auto r = same_ref_entity(got.removed[i], want.removed[i].made);
      if (!r) return ::testing::AssertionFailure() << "removed " << i << ": " << r.message();
    }
  }
  // Last, every input, kept or removed, must hold exactly the points the model left it with.
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto r = same_points(contour_points(input[i]), want.inputs_after[i]);
    if (!r) return ::testing::AssertionFailure() << "input " << i << ": " << r.message();
  }
  return ::testing::AssertionSuccess();
}
