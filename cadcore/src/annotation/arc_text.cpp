/*
 * Lays a string out along a circular arc, one Dw_Text per character. build_draw rebuilds
 * everything in a fixed order: deal_string splits the text into characters, init_text_style gives
 * each its height and width scale, and set_pt_and_angle puts each on the arc and turns it along
 * it. The extents are then taken from the pieces. Drawing and picking go straight to the
 * characters. The generic keys reach the character settings first, then the arc's own fields, then
 * the base class.
 */
#include "cadcore/annotation/arc_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "annotation/style_keys.h"
#include "cadcore/annotation/text.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/text/text_style.h"
#include "cadcore/undo/undo_redo.h"
#include "kernel/active_context.h"

namespace {

constexpr double kArcPi = std::numbers::pi;
constexpr double kTurn = 2 * kArcPi;

// Wraps into [0, 2π): fmod keeps the sign, so −π/2 becomes 3π/2.
double in_turn(double a) {
  a = std::fmod(a, kTurn);
  return a < 0 ? a + kTurn : a;
}

// Half the angle a chord of length w takes on a circle of radius r; a chord
// longer than the diameter takes half the circle.
double half_angle(double w, double r) {
  // The clamp keeps asin defined: with w = 2 and r = 2 the half angle is π/6, and any w over 4
  // gives π/2.
  return std::asin(std::clamp(w / (2 * r), -1.0, 1.0));
}

}  // namespace

Dw_Arc_Text::Dw_Arc_Text() = default;

Dw_Arc_Text::Dw_Arc_Text(Gk_Pt const& centre, double start_angle, double end_angle, double radius,
                         char const* style_name, char const* string)
    : start_(start_angle), end_(end_angle), radius_(radius), centre_(centre) {
  text_name(style_name);
  str(string);
}

Dw_Arc_Text::~Dw_Arc_Text() = default;

// A null target gets a new arc text; a target of another type fails. The characters are not
// copied, because build_draw makes them anew.
bool Dw_Arc_Text::copy_to(Dw_Object*& target) {
  if (target == nullptr)
    target = new Dw_Arc_Text(centre_, start_, end_, radius_, style_name_.c_str(), str());
  auto* t = dynamic_cast<Dw_Arc_Text*>(target);
  if (t == nullptr) return false;
  t->centre_ = centre_;
  t->start_ = start_;
  t->end_ = end_;
  t->radius_ = radius_;
  t->style_name_ = style_name_;
  t->string_ = string_;
  t->arc_offset_ = arc_offset_;
  t->alignment_ = alignment_;
  t->left_offset_ = left_offset_;
  t->right_offset_ = right_offset_;
  t->rotate180_ = rotate180_;
  t->outside_ = outside_;
  t->reverse_ = reverse_;
  t->space_ = space_;
  t->height_ = height_;
  t->width_scale_ = width_scale_;
  return Dw_Drawable::copy_to(target);
}

void Dw_Arc_Text::deal_string() {
  std::vector<std::string> chars = dw_text_characters(string_.c_str());
  // Reversing the characters before they are built makes the text read backwards along the arc.
  if (reverse_) std::reverse(chars.begin(), chars.end());
  // The per-character texts belong to this entity, so they must stay out of any undo command.
  Dw_Record_Pause paused;
  for (std::string const& c : chars) {
    auto t = std::make_unique<Dw_Text>(Gk_Pt(), c.c_str());
    t->general().display_color(general().display_color());
    characters_.push_back(std::move(t));
  }
}

// The drawing and style name are not used. Each character is built after styling so its rect,
// which gives its width during placement, is known.
void Dw_Arc_Text::init_text_style(Dw_Drawing*, char const*) {
  Dw_Record_Pause paused;
  for (auto& c : characters_) {
    c->init_default_style();
    c->text_style()->height(height_);
    c->text_style()->width_scale(width_scale_);
    c->build_draw();
  }
}

void Dw_Arc_Text::set_pt_and_angle() {
  std::size_t const n = characters_.size();
  // Without characters there is nothing to place, and a zero radius would break the divisions
  // below.
  if (n == 0 || radius_ == 0) return;
  double const h = characters_.front()->text_style()->height();
  // The baseline radius: outside text sits offset beyond the arc, inside text drops by its height
  // as well. For radius 10, height 2 and offset 1, inside gives 7, and turned gives 9.
  double r = outside_ ? radius_ + arc_offset_ : radius_ - (h + arc_offset_);
  if (rotate180_) r += h;
  if (r <= 0) return;
  // The offsets are arc lengths on radius_ (not r), turned into angles and wrapped once.
  double a = start_ + right_offset_ / radius_;
  if (a >= kTurn) a -= kTurn;
  double b = end_ - left_offset_ / radius_;
  if (b <= 0) b += kTurn;
  double const gap = space_ / r;
  auto width = [&](Dw_Text& t) {
    double const w = t.rect().width();
    // A blank character, such as a space, takes the spacing as its width, except when fitting.
    return w == 0 && alignment_ != kFit ? space_ : w;
  };
  auto place = [&](Dw_Text& t, double at, double angle) {
    at = in_turn(at);
    t.base_pos(centre_ + Gk_Vec(r * std::cos(at), r * std::sin(at), 0.0));
    t.text_style()->angle(in_turn(angle));
    t.build_draw();
  };
  // Clockwise from `from` (counter-clockwise when turned), first character first.
  auto run_from = [&](double from) {
    double theta = from;
    for (auto& c : characters_) {
      double const alpha = half_angle(width(*c), r);
      if (rotate180_) {
        // Each character leans along its own chord, a quarter turn off the radius plus its half
        // angle. It advances by its full chord angle plus the gap.
        place(*c, theta, theta + alpha + kArcPi / 2);
        theta += 2 * alpha + gap;
      } else {
        place(*c, theta, theta - alpha - kArcPi / 2);
        theta -= 2 * alpha + gap;
      }
    }
  };
  switch (alignment_) {
    case kLeft:
      run_from(rotate180_ ? start_ : b);
      break;
    case kRight: {
      // From the right end backwards: the last character ends there.
      double theta = rotate180_ ? end_ : a;
      for (auto it = characters_.rbegin(); it != characters_.rend(); ++it) {
        double const alpha = half_angle(width(**it), r);
        if (rotate180_) {
          place(**it, theta - 2 * alpha, theta - alpha + kArcPi / 2);
          theta -= 2 * alpha + gap;
        } else {
          place(**it, theta + 2 * alpha, theta + alpha - kArcPi / 2);
          theta += 2 * alpha + gap;
        }
      }
      break;
    }
    case kCentre: {
      // The sweep is brought into (0, 2π]: start 350° and end 10° give 20°, with the middle at
      // 360°.
      double sweep = end_ - start_;
      while (sweep <= 0) sweep += kTurn;
      while (sweep > kTurn) sweep -= kTurn;
      double const middle = start_ + sweep / 2;
      // The whole run is n − 1 gaps plus every chord angle; it starts half of that from the
      // middle.
      double total = (static_cast<double>(n) - 1) * gap;
      for (auto& c : characters_) total += 2 * half_angle(width(*c), r);
      run_from(rotate180_ ? middle - total / 2 : middle + total / 2);
      break;
    }
    case kFit: {
      double span = b - a;
      if (span < 0) span += kTurn;
      double const last = 2 * half_angle(characters_.back()->rect().width(), r);
      // Equal steps spread the starts so that the last character ends at the far end: span 1.0,
      // last 0.2 and five characters give a step of 0.2.
      double const step = n > 1 ? (span - last) / static_cast<double>(n - 1) : 0.0;
      double theta = rotate180_ ? a : b;
      for (auto& c : characters_) {
        // Here the half angle is width over diameter rather than going through half_angle.
        double const half = c->rect().width() / (2 * r);
        if (rotate180_) {
          place(*c, theta, theta + half + kArcPi / 2);
          theta += step;
        } else {
          place(*c, theta, theta - half - kArcPi / 2);
          theta -= step;
        }
      }
      break;
    }
    default:
      break;
  }
}

void Dw_Arc_Text::build_draw() {
  // Everything is rebuilt, so no character from an earlier string or style survives.
  characters_.clear();
  deal_string();
  Dw_Drawing* d = active_drawing();
  init_text_style(d, style_name_.c_str());
  set_pt_and_angle();
  std::vector<Dw_Drawable*> pieces;
  for (auto& c : characters_) pieces.push_back(c.get());
  api_dw_get_entity_list_rect(pieces, rect(), all_rect());
}

void Dw_Arc_Text::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  for (auto& c : characters_) c->draw(dc, qdc, t);
}

bool Dw_Arc_Text::pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit,
                       int& code, int& index) {
  // An empty string never picks; otherwise the first character hit answers.
  if (string_.empty()) return false;
  for (auto& c : characters_)
    if (c->pick(cursor, points, tolerance, hit, code, index)) return true;
  return false;
}

// Only the centre is transformed; radius and angles stay as they are.
void Dw_Arc_Text::translate(Gk_Tran const& t, short) {
  centre_ = centre_ * t;
}

// ---- keys ---------------------------------------------------------------------------

Gk_Pt Dw_Arc_Text::get_point(int key) {
  return key == kKeyCentre ? centre_ : Dw_Drawable::get_point(key);
}

CharTextKeys Dw_Arc_Text::char_keys() {
  return {characters_, string_, height_, width_scale_, space_};
}

double Dw_Arc_Text::get_real(int key) {
  double value = 0.0;
  // Character keys such as height and spacing are answered first.
  if (char_keys().real(key, value)) return value;
  switch (key) {
    case kKeyRadius:
      return radius_;
    case kKeyStartAngle:
      return start_;
    case kKeyEndAngle:
      return end_;
    case kKeyLeftOffset:
      return left_offset_;
    case kKeyRightOffset:
      return right_offset_;
    case kKeyArcOffset:
      return arc_offset_;
    default:
      return Dw_Drawable::get_real(key);
  }
}

void Dw_Arc_Text::set_real(long key, double value) {
  // Radius and angles can be read here, but setting them falls through to the base class.
  if (char_keys().set_real(key, value)) return;
  switch (key) {
    case kKeyLeftOffset:
      left_offset_ = value;
      break;
    case kKeyRightOffset:
      right_offset_ = value;
      break;
    case kKeyArcOffset:
      arc_offset_ = value;
      break;
    default:
      Dw_Drawable::set_real(key, value);
  }
}

long Dw_Arc_Text::get_int(int key) {
  return key == kKeyAlignment ? static_cast<long>(alignment_) : Dw_Drawable::get_int(key);
}

void Dw_Arc_Text::set_int(long key, long value) {
  if (key == kKeyAlignment)
    alignment_ = static_cast<unsigned>(value);
  else
    Dw_Drawable::set_int(key, value);
}

char const* Dw_Arc_Text::get_string(int key) {
  char const* text = char_keys().text(key);
  return text != nullptr ? text : Dw_Drawable::get_string(key);
}

void Dw_Arc_Text::set_string(long key, char const* value) {
  // The text key replaces the string; build_draw then makes the characters from it.
  if (key == kKeyText)
    str(value);
  else
    Dw_Drawable::set_string(key, value);
}
