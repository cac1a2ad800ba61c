// SHX shapes: the byte program of one character of a compiled shape font and
// the interpreter that turns it into pen strokes.
//
// A font hands each shape's definition bytes to a Gk_Shx_Char and asks it for
// the pen-down strokes (one Gk_Pt_List each, in shape units) and the advance
// to the next character; the font scales and places them itself. Subshapes
// (code 7) are found by number, in a Gk_Shx_Char_List or through any finder.
//
// The interpreter reads bytes that come from font files: every operand is
// checked against the shape's length (a shape that ends inside a command
// stops there), subshapes nest at most kMaxDepth deep, and one decoding does
// at most kMaxSteps units of work, so that shapes calling themselves end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "geomkit/lists/point_list.h"
#include "geomkit/values/vectors.h"

class Gk_Shx_Char_List;
class Gk_Void_List;

// Length factor of a vector code by direction: 1 / max(|cos|, |sin|) of
// d · 22.5°, so that the odd and diagonal directions reach the square's edge.
inline constexpr double SHX_LENGTH_FACTOR[16] = {
    1.0, 1.082392200292394, 1.4142135623730951, 1.082392200292394,
    1.0, 1.082392200292394, 1.4142135623730951, 1.082392200292394,
    1.0, 1.082392200292394, 1.4142135623730951, 1.082392200292394,
    1.0, 1.082392200292394, 1.4142135623730951, 1.082392200292394,
};

// The definition bytes of the first shape numbered n; empty when there is none.
using Gk_Shx_Finder = std::function<std::span<const unsigned char>(unsigned long n)>;

class Gk_Shx_Char {
 public:
  // Subshapes nested deeper than this are not entered.
  static constexpr int kMaxDepth = 16;
  // Work units of one decoding (commands, pairs, triples and arc chords);
  // a decoding that uses them up ends there.
  static constexpr long kMaxSteps = 1L << 14;

  Gk_Shx_Char();
  // Copies would free the same definition bytes twice.
  Gk_Shx_Char(const Gk_Shx_Char&) = delete;
  Gk_Shx_Char& operator=(const Gk_Shx_Char&) = delete;
  ~Gk_Shx_Char();

  unsigned long index() const { return index_; }
  void index(unsigned long i) { index_ = i; }
  unsigned short size() const { return size_; }
  void size(unsigned short n) { size_ = n; }
  const char* note() const { return note_; }
  // Keeps the first character of text (an empty or null text gives "").
  void note(const char* text);
  unsigned char* buffer() const { return buffer_.get(); }
  // Takes ownership of a buffer made with new[]; size is not changed.
  void buffer(unsigned char* bytes) { buffer_.reset(bytes); }
  Gk_Shx_Char* prev() const { return prev_; }
  void prev(Gk_Shx_Char* c) { prev_ = c; }
  Gk_Shx_Char* next() const { return next_; }
  void next(Gk_Shx_Char* c) { next_ = c; }

  // Replaces the buffer by n zero bytes.
  void create_buffer(unsigned short n);

  // ---- pen state, as the codes use it ----
  // Moves to (x, y); the extents follow, and an open stroke gets the point.
  void add_pos(double x, double y);
  // Pen down; opens a stroke when none is open, starting at the position.
  void pen_down();
  // Pen up (only when down): a stroke with points goes to out, the caller
  // owning it; an empty one is dropped.
  void pen_up(Gk_Void_List& out);
  void push_pos();
  // Back to the last pushed position without drawing; nothing when none.
  void pop_pos();

  // Interprets n bytes with the current state; subshapes come from font.
  // The advance is not written.
  void analyze_buffer(unsigned char* bytes, int n, Gk_Void_List& out, Gk_Pt& advance,
                      Gk_Shx_Char_List& font);
  void analyze_buffer(std::span<const unsigned char> bytes, Gk_Void_List& out,
                      const Gk_Shx_Finder& find);
  // Decodes this shape from scratch: strokes to out, advance.x the largest x
  // reached (|smallest x| when that is exactly 0), advance.y 0. A stroke still
  // open at the end is dropped.
  void add_shx_char_to_list(Gk_Void_List& out, Gk_Pt& advance, Gk_Shx_Char_List& font);
  // The same for any definition bytes, this object lending only its state.
  void decode(std::span<const unsigned char> bytes, Gk_Void_List& out, Gk_Pt& advance,
              const Gk_Shx_Finder& find);

  // Kept for callers; they do nothing.
  void add_string(const char*) {}
  void add_ushort(unsigned short) {}

  // State as decoding leaves it (for tests and callers that drive the pen).
  double pos_x() const { return pos_[0]; }
  double pos_y() const { return pos_[1]; }
  double scale() const { return scale_; }
  bool pen() const { return pen_; }
  double max_x() const { return max_x_; }
  double min_x() const { return min_x_; }

 private:
  // Back to the start state; an open stroke is deleted.
  void reset();
  void run(std::span<const unsigned char> bytes, Gk_Void_List& out, const Gk_Shx_Finder& find);
  void subshape(unsigned long number, Gk_Void_List& out, const Gk_Shx_Finder& find);
  // Takes n work units off the budget; false (budget emptied) when fewer are left.
  bool spend(long n);
  void move_by(double dx, double dy);
  void octant_arc(unsigned radius, int octants);
  void bulge_arc(int dx, int dy, int bulge);

  unsigned long index_ = 0;
  unsigned short size_ = 0;
  char note_[2] = {' ', 0};
  std::unique_ptr<unsigned char[]> buffer_;
  Gk_Shx_Char* prev_ = nullptr;
  Gk_Shx_Char* next_ = nullptr;
  Gk_Pt origin_;
  Gk_Pt_List pos_stack_;
  bool pen_ = false;
  double scale_ = 1.0;
  Gk_Pt_List* stroke_ = nullptr;  // owned while open
  double pos_[2] = {0.0, 0.0};
  double max_x_ = 0.0;
  double min_x_ = 0.0;
  // Nesting of the interpretation under way and the work it has left.
  int depth_ = 0;
  long steps_left_ = 0;
};

// The shapes of one font, linked through their prev and next. The list owns
// nothing until kill_all.
class Gk_Shx_Char_List {
 public:
  Gk_Shx_Char_List() = default;
  // Copies would delete the same shapes twice.
  Gk_Shx_Char_List(const Gk_Shx_Char_List&) = delete;
  Gk_Shx_Char_List& operator=(const Gk_Shx_Char_List&) = delete;
  ~Gk_Shx_Char_List() = default;

  Gk_Shx_Char* head() const { return head_; }
  void head(Gk_Shx_Char* c) { head_ = c; }
  Gk_Shx_Char* tail() const { return tail_; }
  void tail(Gk_Shx_Char* c) { tail_ = c; }

  // Appends at the tail; null is ignored.
  void add_shx_char(Gk_Shx_Char* c);
  // A new shape with that number and n zero bytes; not linked.
  static Gk_Shx_Char* create_shx_char(unsigned long number, unsigned short n);
  // The first shape numbered n from the head; null when none.
  Gk_Shx_Char* find(unsigned long n) const;
  // Deletes every shape; the list is empty afterwards.
  void kill_all();
  // Writes no shapes, so it leaves the file at path alone: false.
  bool save(const char* path) const;

 private:
  Gk_Shx_Char* head_ = nullptr;
  Gk_Shx_Char* tail_ = nullptr;
};
