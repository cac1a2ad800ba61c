// The shape codes of SHP source text, compiled into the current glyph with
// the pen. Codes whose arguments are missing, and unknown tokens, are
// skipped; a list (codes 9 and 13) ends at its end mark or at the end of the
// text.
#include <string>
#include <vector>

#include "cadcore/text/font_char.h"
#include "cadcore/text/shp_library.h"
#include "geomkit/shx/shape_moves.h"
#include "shp_tokens.h"

namespace {

// The tokens of one code text, read in order.
class Shp_Tokens {
 public:
  explicit Shp_Tokens(std::string_view text) : tokens_(split_shp_fields(text)) {}
  bool done() const { return at_ >= tokens_.size(); }
  // Callers check done() first; there is no bounds check here.
  std::string const& next() { return tokens_[at_++]; }
  // Takes n tokens when that many are left.
  bool take(std::size_t n, std::vector<std::string>& out) {
    // When too few tokens are left, the rest are used up, so a list loop stops at the end of the
    // text.
    if (tokens_.size() - at_ < n) {
      at_ = tokens_.size();
      return false;
    }
    out.assign(tokens_.begin() + static_cast<long>(at_),
               tokens_.begin() + static_cast<long>(at_ + n));
    at_ += n;
    return true;
  }
  // Skipping past the end stops at the end.
  void skip(std::size_t n) { at_ = tokens_.size() - at_ < n ? tokens_.size() : at_ + n; }

 private:
  std::vector<std::string> tokens_;
  std::size_t at_ = 0;
};

// Blanks and parentheses are dropped first, so "(0" and "0)" both count. This finds the zero pair
// that ends a code 9 list.
bool starts_with_zero(std::string const& token) {
  std::string const v = shp_number_text(token);
  return !v.empty() && v[0] == '0';
}

// Length and direction of a vector token ("0LD", or "0LLDD" where allowed);
// false for any other token.
bool vector_code(std::string const& t, bool long_form, int& length, int& direction) {
  // Three characters give one hex digit each for length and direction, so "08C" is length 8,
  // direction 12. Five characters give two digits each, so "00A1F" is length 10, direction 31. A
  // bad digit reads as -1 and fails the final test.
  if (t.empty() || t[0] != '0') return false;
  if (t.size() == 3) {
    length = shp_hex_digit(t[1]);
    direction = shp_hex_digit(t[2]);
  } else if (t.size() == 5 && long_form) {
    int const digits[4] = {shp_hex_digit(t[1]), shp_hex_digit(t[2]), shp_hex_digit(t[3]),
                           shp_hex_digit(t[4])};
    for (int d : digits)
      if (d < 0) return false;
    length = digits[0] * 16 + digits[1];
    direction = digits[2] * 16 + digits[3];
  } else {
    return false;
  }
  return length >= 0 && direction >= 0;
}

}  // namespace

// Applies each token to the pen; the pen records points in the current glyph only while it is
// down. in_sub_shape is set for the nested compile of code 7. That compile ignores further code 7
// tokens, so sub-shapes nest one level deep, and it rejects the five-character vector form.
void Dw_Shp_Library::compile(std::string_view codes, bool in_sub_shape) {
  Dw_Shp_Status& pen = status_;
  // Moves are relative to the pen's current position.
  auto move_by = [&pen](double dx, double dy) { pen.add_pos(pen.x() + dx, pen.y() + dy); };
  auto move_through = [&pen](Shape_Arc_Points const& p, int n) {
    for (int k = 0; k < n; ++k) pen.add_pos(p[k].x(), p[k].y());
  };
  // a holds dx, dy and the bulge. The pen passes through each point that shape_bulge_arc returns
  // and ends on the last one.
  auto bulge_arc = [&](std::vector<std::string> const& a) {
    Gk_Pt const from(pen.x(), pen.y(), 0.0);
    Gk_Pt const to = from + Gk_Vec(shp_number(a[0]), shp_number(a[1]), 0.0);
    Shape_Arc_Points p;
    move_through(p, shape_bulge_arc(from, to, static_cast<int>(shp_number(a[2])), p));
  };
  Shp_Tokens in(codes);
  std::vector<std::string> a;
  while (!in.done()) {
    std::string const& t = in.next();
    int length = 0, direction = 0;
    if (t == "0") {
      pen.set_end_pos();
    } else if (t == "1" || t == "2") {
      pen.pen_down(t == "1");
    } else if (t == "3" || t == "4") {
      in.skip(1);  // the compiled strokes keep their size
    } else if (t == "5") {
      pen.push_pos();
    } else if (t == "6") {
      pen.pop_pos();
    } else if (t == "7") {
      // Takes one argument. Inside a sub-shape the argument is used up but not followed, and an
      // unknown sub-shape number draws nothing.
      if (!in.take(1, a) || in_sub_shape) continue;
      Dw_Sub_Shp* sub = find_sub_shp(shp_number(a[0]));
      if (sub == nullptr) continue;
      pen.sub_shp(sub);
      compile(sub->definition(), true);
      pen.sub_shp(nullptr);
    } else if (t == "8") {
      if (in.take(2, a)) move_by(shp_number(a[0]), shp_number(a[1]));
    } else if (t == "9") {
      // Pairs are read until both numbers begin with 0, as in "(0,0)"; a pair such as "(0,5)"
      // still moves.
      while (in.take(2, a) && !(starts_with_zero(a[0]) && starts_with_zero(a[1])))
        move_by(shp_number(a[0]), shp_number(a[1]));
    } else if (t == "10") {
      if (!in.take(2, a)) continue;
      // A leading '-' means clockwise. Then come '0', a start octant digit and a count digit, so
      // "-043" runs clockwise from octant 4 through 3 octants. Shorter tokens, or ones not led by
      // '0', draw nothing.
      std::string octant = shp_number_text(a[1]);
      bool const clockwise = !octant.empty() && octant[0] == '-';
      if (clockwise) octant.erase(0, 1);
      if (octant.size() < 3 || octant[0] != '0') continue;
      int const start = shp_hex_digit(octant[1]), count = shp_hex_digit(octant[2]);
      if (start < 0 || count < 0) continue;
      Shape_Arc_Points p;
      Gk_Pt const at(pen.x(), pen.y(), 0.0);
      move_through(p, shape_octant_arc(at, shp_number(a[0]), start, count, !clockwise, p));
    } else if (t == "11") {
      // Its five arguments are used up and nothing is drawn.
      in.skip(5);
    } else if (t == "12") {
      if (in.take(3, a)) bulge_arc(a);
    } else if (t == "13") {
      // The list ends when the second token of a pair is exactly "0)", as in "(0,0)"; that ending
      // pair reads no bulge. a is refilled with dx and dy for each arc, and then its bulge is
      // appended.
      while (in.take(2, a) && a[1] != "0)") {
        std::vector<std::string> b;
        if (!in.take(1, b)) break;
        a.push_back(b[0]);
        bulge_arc(a);
      }
    } else if (t == "14") {
      if (in.done()) continue;
      std::string const& skipped = in.next();
      // The code after 14 is skipped along with its arguments: two for 8, one for 3 or 4, none for
      // any other code.
      in.skip(skipped == "8" ? 2 : (skipped == "3" || skipped == "4") ? 1 : 0);
    } else if (vector_code(t, !in_sub_shape, length, direction)) {
      if (direction > 15) continue;  // no such direction: no move
      Gk_Vec const v = shape_vector_move(length, direction);
      move_by(v.x(), v.y());
    }
  }
}
