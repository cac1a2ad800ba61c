// The runs of a multi-line text placed line by line in its frame, turned by
// its direction.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "annotation/font_file_memo.h"
#include "cadcore/annotation/freetype_text.h"
#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/kernel/draw_node.h"
#include "cadcore/text/text_style.h"

namespace {

constexpr double kSpacingFactorStep = 0.867;
constexpr double kExactLineStep = 4.167;
constexpr double kFollowingHeightStep = 1.4;
constexpr double kAtLeastGapOfHeight = 0.334;
constexpr double kAtLeastGapOfBase = 0.3252;
constexpr double kWrapLeeway = 0.8;  // of a run's width that may still hang over

bool is_break(Dw_Text const& r) {
  return r.text()[0] == '\n';
}

bool is_blanks(Dw_Text const& r) {
  return r.text()[0] == ' ';
}

double run_height(Dw_Text const& r) {
  return r.text_style()->height();
}

// The cursor going down the lines.
struct Line_Cursor {
  double y = 0.0;
  double previous = 0.0;  // height of the line before
  bool first = true;
  int style = 1;
  double factor = 1.0;

  // Lowers y for a line of height h; answers the height the gap below the
  // line is taken from.
  double advance(double h) {
    double taller = h;
    if (style == 2) {
      y -= first ? h : factor * kExactLineStep;
    } else {
      taller = std::max(h, previous);
      double const k = h > previous ? h : kFollowingHeightStep * previous;
      y -= first ? taller : taller + (factor - 1) * k * kSpacingFactorStep;
      previous = h;
    }
    first = false;
    return taller;
  }
};

}  // namespace

void Dw_Mtext::set_base_point() {
  Gk_Pt const p = position_;
  bool const wrap = box_width_ != 0 && width_ != 0;
  double const wrap_width = width_;
  Line_Cursor cursor;
  cursor.style = spacing_style_;
  cursor.factor = spacing_factor_;
  cursor.y = p.y();
  if (attach_ >= 4 && attach_ <= 6) cursor.y += box_height_ / 2;
  if (attach_ >= 7 && attach_ <= 9) cursor.y += box_height_;
  // The start of a line of width l by the attachment's column.
  auto line_start = [&](double l) {
    int const column = (attach_ + 2) % 3;  // 0 left, 1 centre, 2 right
    return p.x() - (column == 1 ? l / 2 : column == 2 ? l : 0.0);
  };
  auto gap_below = [&](double taller) {
    if (spacing_style_ == 1)
      cursor.y -= taller * kAtLeastGapOfHeight + base_height_ * kAtLeastGapOfBase;
  };
  auto place = [&](Dw_Text& r, double x) {
    r.base_pos(Gk_Pt(x, cursor.y, 0.0));
    r.build_draw0();
  };

  std::size_t const n = runs_.size();
  for (std::size_t i = 0; i < n;) {
    Dw_Text& r = *runs_[i];
    if (is_break(r)) {
      cursor.advance(run_height(r));
      cursor.previous = run_height(r);
      ++i;
      continue;
    }
    if (wrap && r.space_len() >= wrap_width) {
      double const w = r.space_len();
      double const taller = cursor.advance(run_height(r));
      place(r, line_start(w));
      gap_below(taller);
      cursor.previous = run_height(r);
      ++i;
      if (i < n && is_break(*runs_[i])) ++i;
      continue;
    }
    // Gather the runs of this line.
    double length = 0.0, height = 0.0;
    std::size_t j = i;
    std::vector<std::size_t> members;
    for (; j < n; ++j) {
      Dw_Text& g = *runs_[j];
      if (is_break(g)) break;
      length += g.space_len();
      if (!wrap || length <= wrap_width) {
        height = std::max(height, run_height(g));
        members.push_back(j);
        continue;
      }
      length -= g.space_len();
      if (wrap_width - length <= kWrapLeeway * g.rect().width()) break;  // starts the next line
      members.push_back(j);  // hangs over: placed, not counted
    }
    if (j == i) {  // nothing fits: the run goes alone (cannot happen, but never stall)
      members.push_back(j);
      ++j;
    }
    if (j < n && is_blanks(*runs_[j])) {
      height = std::max(height, run_height(*runs_[j]));
      members.push_back(j);
      ++j;
    }
    double const taller = cursor.advance(height);
    double x = line_start(length);
    for (std::size_t k : members) {
      double const w = runs_[k]->space_len();
      place(*runs_[k], x);
      x += w;
    }
    gap_below(taller);
    if (j < n && is_break(*runs_[j])) ++j;
    i = j;
  }
}

void Dw_Mtext::build_draw() {
  build_draw(Run_Watch());
}

void Dw_Mtext::build_draw(Run_Watch const& watch) {
  Font_File_Memo fonts;
  Freetype_Glyph_Memo glyphs;
  plain_.clear();
  runs_.clear();
  Gk_Pt const p = position_;
  watch_ = watch ? &watch : nullptr;
  stopped_ = false;
  deal_string();
  watch_ = nullptr;
  if (!runs_.empty()) {
    if (box_height_ < 0) box_height_ = runs_.front()->text_style()->height();
    set_base_point();
  }
  double const angle = direction_angle();
  if (angle != 0) {
    Gk_Tran const turn = translate_transf(Gk_Pt() - p) * rotate_transf(angle, Gk_Vec(0, 0, 1)) *
                         translate_transf(p - Gk_Pt());
    for (auto& r : runs_) {
      r->translate(turn, 1);
      r->build_draw0();
    }
  }
  bool first = true;
  for (auto& r : runs_) {
    if (std::string_view(r->text()) == " " || is_break(*r) || r->rect().is_pt()) continue;
    if (first)
      rect() = r->rect();
    else
      rect().union_rect(r->rect());
    first = false;
  }
  for (auto& r : runs_)
    if (r->draw_node() != nullptr) r->draw_node()->drawable(this);
}
