/*
 * Builds a tolerance frame from its feature string, which is split at each '\n' into rows stacked
 * downward two heights apart. Within a row, plain runs become texts, each nine-byte symbol group
 * becomes one text in the symbol font, and "%%v" becomes a vertical divider line. The row then
 * gets a rectangle around its cells. The whole set is then turned about text_pos_ by angle_. The
 * pieces live in texts_ and frame_ and are rebuilt from scratch by build_draw, which also takes
 * its extent from the texts.
 */
#include "cadcore/annotation/tolerance.h"

#include <cmath>

#include "cadcore/annotation/text.h"
#include "cadcore/curves/line.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/text/text_style.h"
#include "cadcore/undo/undo_redo.h"

namespace {

constexpr double kMargin = 1.0;          // from the frame's left edge to the first text
constexpr double kTextGap = 0.32;        // heights from a text's end to the next divider
constexpr double kDividerGap = 0.08;     // heights from there to the divider
constexpr double kAfterDivider = 0.4;    // heights from a divider to the next text
constexpr std::size_t kSymbolGroup = 9;  // "{\Fgdt;x}"
// Offset of the symbol byte inside a group: index 7 of "{\Fgdt;x}" is the x.
constexpr std::size_t kSymbolAt = 7;
// Angles whose magnitude is at or below this leave the pieces unturned.
constexpr double kNoTurn = 0.00001;

bool starts_divider(std::string const& row, std::size_t i) {
  return row.compare(i, 3, "%%v") == 0;
}

}  // namespace

Dw_Tolerance::Dw_Tolerance() = default;

Dw_Tolerance::Dw_Tolerance(Gk_Pt const& position, char const* string) : text_pos_(position) {
  feature_string(string);
}

Dw_Tolerance::~Dw_Tolerance() = default;

void Dw_Tolerance::feature_string(char const* s) {
  if (s != nullptr)
    string_ = s;
  else
    string_.reset();
}

bool Dw_Tolerance::copy_to(Dw_Object*& target) {
  if (target == nullptr) target = new Dw_Tolerance();
  auto* t = dynamic_cast<Dw_Tolerance*>(target);
  if (t == nullptr) return false;
  t->text_pos_ = text_pos_;
  t->string_ = string_;
  t->height_ = height_;
  t->angle_ = angle_;
  return Dw_Drawable::copy_to(target);
}

// Each text is built at once, so its extent is ready for the caller to find where the next cell
// starts. The returned pointer is owned by texts_.
Dw_Text* Dw_Tolerance::create_text(std::string const& chars, Gk_Pt const& at, bool symbol) {
  auto text = std::make_unique<Dw_Text>(at, chars.c_str());
  if (symbol) {
    Dw_Text_Style gdt("xxx", "gdt.shx", nullptr, 8.0, 1.0, 0.0, 0.0, 0, 0, 1.0, 1.0);
    text->init_text_style(&gdt);
  } else {
    text->init_default_style();
  }
  text->text_style()->height(height_);
  text->text_style()->width_scale(1.0);
  text->general().display_color(general().display_color());
  text->build_draw();
  texts_.push_back(std::move(text));
  return texts_.back().get();
}

void Dw_Tolerance::lay_out_row(std::string const& row, double top) {
  double const h = height_;
  double const x0 = text_pos_.x();
  // A row spans two heights below its top, and its text sits 1.5 heights down: with h = 1 and top
  // 10, the baseline is at 8.5 and the bottom at 8.
  Gk_Pt at(x0 + kMargin, top - 1.5 * h, 0.0);
  double g = 0.0;
  bool written = false, cells = false, ends_with_divider = false;
  auto add_line = [&](Gk_Pt a, Gk_Pt b) {
    auto line = std::make_unique<Dw_Line>(a, b);
    line->general().display_color(general().display_color());
    line->build_draw();
    frame_.push_back(std::move(line));
  };
  // g becomes the right end of the last cell plus its gap, and it also marks where the frame's
  // right edge goes.
  auto after_text = [&](Dw_Text* t) {
    g = t->rect().rb().x() + kTextGap * h;
    at = Gk_Pt(g, at.y(), 0.0);
    written = cells = true;
    ends_with_divider = false;
  };
  for (std::size_t i = 0; i < row.size();) {
    if (starts_divider(row, i)) {
      i += 3;
      // A divider with no text since the previous one, including one at the row's start, is
      // dropped.
      if (!written) continue;
      double const x = g + kDividerGap * h;
      add_line(Gk_Pt(x, top, 0.0), Gk_Pt(x, top - 2 * h, 0.0));
      g = x + kAfterDivider * h;
      at = Gk_Pt(g, at.y(), 0.0);
      written = false;
      ends_with_divider = true;
    } else if (row[i] == '{') {
      // A group cut short by the end of the row yields no symbol and no text, but its bytes are
      // still consumed.
      std::string const symbol =
          i + kSymbolAt < row.size() ? row.substr(i + kSymbolAt, 1) : std::string();
      i = std::min(row.size(), i + kSymbolGroup);
      if (!symbol.empty()) after_text(create_text(symbol, at, true));
    } else {
      std::size_t end = i;
      while (end < row.size() && row[end] != '{' && !starts_divider(row, end)) ++end;
      after_text(create_text(row.substr(i, end - i), at, false));
      i = end;
    }
  }
  // A row without any cell keeps its place but has no frame.
  if (!cells) return;
  // The frame's right edge is pulled back onto the last divider. With h = 1 and a text ending at
  // 5, the divider sits at 5.40, g was 5.80, and the edge lands at 5.40.
  if (ends_with_divider) g -= kAfterDivider * h;
  double const bottom = top - 2 * h;
  add_line(Gk_Pt(x0, top, 0.0), Gk_Pt(g, top, 0.0));
  add_line(Gk_Pt(g, top, 0.0), Gk_Pt(g, bottom, 0.0));
  add_line(Gk_Pt(x0, bottom, 0.0), Gk_Pt(g, bottom, 0.0));
  add_line(Gk_Pt(x0, top, 0.0), Gk_Pt(x0, bottom, 0.0));
}

void Dw_Tolerance::deal_string() {
  texts_.clear();
  frame_.clear();
  if (!string_ || string_->empty()) return;
  double top = text_pos_.y() + height_;
  // The test uses <= so that a trailing '\n' still yields a final empty row. That row draws
  // nothing but uses up its place.
  for (std::size_t start = 0; start <= string_->size();) {
    std::size_t end = string_->find('\n', start);
    if (end == std::string::npos) end = string_->size();
    lay_out_row(string_->substr(start, end - start), top);
    top -= 2 * height_;
    start = end + 1;
  }
  if (std::fabs(angle_) <= kNoTurn) return;
  // Points are moved to the origin, turned about z, then moved back, applied left to right. Texts
  // also take angle_ as their style angle so that their glyphs turn too.
  Gk_Tran const turn = translate_transf(Gk_Pt() - text_pos_) *
                       rotate_transf(angle_, Gk_Vec(0.0, 0.0, 1.0)) *
                       translate_transf(text_pos_ - Gk_Pt());
  for (auto& t : texts_) {
    t->base_pos(t->base_pos() * turn);
    t->text_style()->angle(angle_);
    t->build_draw();
  }
  for (auto& l : frame_) {
    l->start(l->start() * turn);
    l->end(l->end() * turn);
    l->build_draw();
  }
}

void Dw_Tolerance::build_draw() {
  {
    // The pieces belong to the frame: they are no drawing changes.
    Dw_Record_Pause paused;
    deal_string();
  }
  std::vector<Dw_Drawable*> pieces;
  for (auto& t : texts_) pieces.push_back(t.get());
  // Only the texts are passed, so the extents come from them and not from the frame lines.
  api_dw_get_entity_list_rect(pieces, rect(), all_rect());
}

void Dw_Tolerance::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  if (!string_) return;
  for (auto& text : texts_) text->draw(dc, qdc, t);
  for (auto& line : frame_) line->draw(dc, qdc, t);
}

// Only the anchor moves after the backup; the pieces follow the next time they are built from
// text_pos_.
void Dw_Tolerance::translate(Gk_Tran const& t, short) {
  bakup();
  text_pos_ = text_pos_ * t;
}
