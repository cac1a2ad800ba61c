#include "cleanup/closing_engine.h"

#include <algorithm>
#include <cmath>

#include "cadcore/curves/geom.h"
#include "cleanup/near_point_index.h"

namespace cleanup {

int end_state(const Gk_Pt* ends, const Gk_Pt_Set& piece, double tol, bool single) {
  const int n = piece.count();
  if (n < 1 || ends == nullptr) return -1;
  const Gk_Pt first = piece[0];
  const Gk_Pt last = piece[n - 1];
  if (single) {
    if (near_square(ends[0], first, tol)) return 0;
    if (near_square(ends[0], last, tol)) return 1;
    return -1;
  }
  if (near_square(ends[1], first, tol)) return 0;
  if (near_square(ends[1], last, tol)) return 1;
  if (near_square(ends[0], first, tol)) return 2;
  if (near_square(ends[0], last, tol)) return 3;
  return -1;
}

Chain chain_of(const Gk_Pt_Set& piece) {
  return Chain(piece.points(), piece.points() + piece.count());
}

void join_piece(Chain& chain, const Gk_Pt_Set& piece, int state) {
  const int n = piece.count();
  const Gk_Pt* p = piece.points();
  switch (state) {
    case 0:  // its first vertex meets the chain's end
      for (int i = 1; i < n; ++i) chain.push_back(p[i]);
      break;
    case 1:  // its last vertex meets the chain's end
      for (int i = n - 2; i >= 0; --i) chain.push_back(p[i]);
      break;
    case 2:  // its first vertex meets the chain's start: it comes reversed
      if (!chain.empty()) chain.pop_front();
      for (int i = 0; i < n; ++i) chain.push_front(p[i]);
      break;
    case 3:  // its last vertex meets the chain's start
      if (!chain.empty()) chain.pop_front();
      for (int i = n - 1; i >= 0; --i) chain.push_front(p[i]);
      break;
    default:
      break;
  }
}

bool chain_meets_itself(const Chain& chain, double tol) {
  return !chain.empty() && near_square(chain.front(), chain.back(), tol);
}

Gk_Pt StartedChain::front() const {
  return chain_ != nullptr ? chain_->front() : start_[0];
}

Gk_Pt StartedChain::back() const {
  return chain_ != nullptr ? chain_->back() : start_[start_.count() - 1];
}

bool StartedChain::meets_itself(double tol) const {
  return chain_ != nullptr ? chain_meets_itself(*chain_, tol)
                           : start_.count() > 0 && near_square(front(), back(), tol);
}

bool StartedChain::join(const Gk_Pt_Set& piece, int state) {
  const auto add =
      static_cast<std::size_t>(piece.count() + (chain_ != nullptr ? 0 : start_.count()));
  // The finished chain, closed, and its polyline's object.
  const std::size_t copy = counted_ + add + 1 + kEntityPoints;
  if (!budget_.Work(add) || !budget_.Take(add + copy)) return false;
  budget_.Give(copy);
  counted_ += add;
  if (chain_ == nullptr) chain_ = std::make_unique<Chain>(chain_of(start_));
  join_piece(*chain_, piece, state);
  return true;
}

void StartedChain::push_back(const Gk_Pt& p) {
  budget_.Hold(1);
  ++counted_;
  chain_->push_back(p);
}

std::vector<Gk_Pt> StartedChain::points() {
  // The room was made sure of with the last join.
  budget_.Hold(chain_->size() + kEntityPoints);
  return std::vector<Gk_Pt>(chain_->begin(), chain_->end());
}

void ContourCloser::charge_searches(NearPointIndex& index) {
  budget_.Work(index.take_looked());
}

void ContourCloser::discard(Dw_Drawable* e) {
  const std::uint8_t m = mark(e);
  if ((m & (kTemporary | kListed)) == 0) {
    out_.remove(e);
    return;
  }
  // Only a listed piece is in the new list: a temporary one never was, and
  // looking it up there would index the whole list for nothing.
  if ((m & kListed) != 0) out_.take_back(e);
  out_.free_later(e);
}

void ContourCloser::keep(Dw_Drawable* e) {
  if ((mark(e) & kTemporary) == 0) return;
  marks_.set(e, static_cast<std::uint8_t>((mark(e) & ~kTemporary) | kListed));
  out_.add(e);
}

void ContourCloser::unjoined(Dw_Drawable* start) {
  if (stopped()) {
    keep(start);
    return;
  }
  const Gk_Pt_Set& c = piece_contour(start);
  const int n = c.count();
  if (n == 2) {
    // A segment is never closed on itself; one shorter than the tolerance
    // both ways is dropped.
    if (near_square(c[0], c[1], tol_))
      drop_as_noise(start);
    else
      keep(start);
    return;
  }
  if (!close_open_) {
    keep(start);
    return;
  }
  close_single(start);
}

void ContourCloser::finish_chain(Dw_Drawable* start, StartedChain& chain, Slots slots) {
  discard(start);
  out_.add(make_lines(chain.points(), start, slots));
}

void ContourCloser::close_single(Dw_Drawable* piece) {
  const Gk_Pt_Set& c = piece_contour(piece);
  const auto n = static_cast<std::size_t>(c.count());
  // A copy the budget has no room for leaves the piece as it is.
  if (!budget_.Work(n) || !budget_.Take(n + 1 + kEntityPoints)) {
    keep(piece);
    return;
  }
  std::vector<Gk_Pt> closed(c.points(), c.points() + n);
  closed.push_back(c[0]);
  out_.add(make_lines(std::move(closed), piece, Slots::kLeave));
  discard(piece);
}

void ContourCloser::size_filter() {
  out_.move_to_removed([this](Dw_Drawable* e) {
    Gk_Rect& r = e->rect();
    if (!(std::fabs(r.width()) < tol_ && std::fabs(r.heigh()) < tol_)) return false;
    count_left_out(e);
    return true;
  });
}

void ContourCloser::drop_as_noise(Dw_Drawable* e) {
  count_left_out(e);
  discard(e);
}

void ContourCloser::count_left_out(Dw_Drawable* e) {
  const Gk_Pt_Set* c = curve_contour(e);
  if (c == nullptr || c->count() < 2) return;
  const Gk_Pt* p = c->points();
  double lo_x = p[0].x(), hi_x = lo_x, lo_y = p[0].y(), hi_y = lo_y;
  for (int i = 1; i < c->count(); ++i) {
    lo_x = std::min(lo_x, p[i].x());
    hi_x = std::max(hi_x, p[i].x());
    lo_y = std::min(lo_y, p[i].y());
    hi_y = std::max(hi_y, p[i].y());
  }
  ++left_out_.count;
  left_out_.largest = std::max({left_out_.largest, hi_x - lo_x, hi_y - lo_y});
}

}  // namespace cleanup
