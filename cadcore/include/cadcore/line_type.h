#pragma once
// Line types: a repeating dash pattern kept as a ring of elements.
#include <cstdint>

#include "cadcore/kernel/object.h"

class Dw_Text_Style;
class Gk_Pt_Sets;
class Gk_Shx_Char;
class Gk_Pt;

// One element of a dash pattern: dash (positive length), gap (negative) or
// dot (0); bracketed text or shape elements are dots with placement values.
class Dw_Linetype_Node {
 public:
  static constexpr int kStringSize = 32;

  Dw_Linetype_Node() = default;
  Dw_Linetype_Node(double length, double scale, double rotang, double xoffset, double yoffset,
                   short shape_flag, short complexshapecode);
  Dw_Linetype_Node(Dw_Linetype_Node const&) = delete;
  Dw_Linetype_Node& operator=(Dw_Linetype_Node const&) = delete;
  virtual ~Dw_Linetype_Node() = default;

  Dw_Linetype_Node* prev() const { return prev_; }
  Dw_Linetype_Node* next() const { return next_; }
  void prev(Dw_Linetype_Node* n) { prev_ = n; }
  void next(Dw_Linetype_Node* n) { next_ = n; }

  double val() const { return val_; }
  double scale() const { return scale_; }
  double rotang() const { return rotang_; }
  double xoffset() const { return xoffset_; }
  double yoffset() const { return yoffset_; }
  double complexshapecode() const { return complexshapecode_; }
  short shape_flag() const { return shape_flag_; }
  unsigned short stroffset() const { return stroffset_; }
  Dw_Text_Style* text_style() const { return text_style_; }
  Gk_Shx_Char* shape_char() const { return shape_char_; }
  char const* string() const { return string_; }
  void scale(double v) { scale_ = v; }
  void rotang(double v) { rotang_ = v; }
  void xoffset(double v) { xoffset_ = v; }
  void yoffset(double v) { yoffset_ = v; }
  void shape_flag(short v) { shape_flag_ = v; }
  void shape_char(Gk_Shx_Char* c) { shape_char_ = c; }
  void text_style(Dw_Text_Style* s) { text_style_ = s; }
  // Copies at most 31 characters.
  void string(char const* text);
  // A new element with every value of this one and no ring links.
  Dw_Linetype_Node* clone() const;
  void init_font_char(char const*) {}

 private:
  Dw_Linetype_Node* prev_ = nullptr;
  Dw_Linetype_Node* next_ = nullptr;
  double val_ = 0.0;
  std::int16_t complexshapecode_ = 0;
  double scale_ = 1.0;
  double rotang_ = 0.0;
  double xoffset_ = 0.0;
  double yoffset_ = 0.0;
  std::int16_t shape_flag_ = 0;
  std::uint16_t stroffset_ = 0;
  Dw_Text_Style* text_style_ = nullptr;  // not owned
  char string_[kStringSize] = {};
  Gk_Shx_Char* shape_char_ = nullptr;  // not owned
};

// Circular ring of pattern elements (owned). A one-element ring has no links;
// from two elements on, the last element's next is the head.
class Dw_Linetype_Loop {
 public:
  Dw_Linetype_Loop() = default;
  Dw_Linetype_Loop(Dw_Linetype_Loop const&) = delete;
  Dw_Linetype_Loop& operator=(Dw_Linetype_Loop const&) = delete;
  virtual ~Dw_Linetype_Loop() { remove_all(); }

  Dw_Linetype_Node* head() const { return head_; }
  // Inserts the element before the head, i.e. at the end of the ring.
  void add(Dw_Linetype_Node* node);
  int count() const;
  bool remove_all();

 private:
  Dw_Linetype_Node* head_ = nullptr;
};

class Dw_Line_Type : public Dw_Attribute {
 public:
  static constexpr int kTextSize = 256;

  Dw_Line_Type();
  // Takes over the other's name, description, definition text and settings,
  // and copies its dash pattern element by element.
  Dw_Line_Type& operator=(Dw_Line_Type const& other);

  Dw_ID object_id() const override { return kLineType; }

  // Appends one element per field of the definition ("A,0.5,-0.25,...").
  bool init_data(char const* definition);
  // name and description from "name,description".
  bool init_dec(char const* text);
  // Cuts the open polyline into the dashes and dots of the pattern at `scale`: one run
  // per dash, a one-point run per dot, gaps left out; true. False, with the
  // polyline as the only run, when it is not dashed: no pattern length, a
  // pattern not longer than 0 at that scale, a polyline shorter than one
  // pattern, or more than max_persize repeats.
  bool render_line_type(Gk_Pt const* points, int n, double scale, Gk_Pt_Sets& out) const;

  char const* name() const { return name_; }
  void name(char const* text);
  char const* desc() const { return desc_; }
  void desc(char const* text);
  char const* definition() const { return definition_; }
  unsigned short index() const { return index_; }
  void index(unsigned short i) { index_ = i; }
  double pattern_length() const { return pattern_length_; }
  void pattern_length(double l) { pattern_length_ = l; }
  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  double max_persize() const { return max_persize_; }
  void max_persize(double m) { max_persize_ = m; }
  Dw_Linetype_Loop& linetype_loop() { return linetype_loop_; }

 private:
  char name_[kTextSize] = {};
  char desc_[kTextSize] = {};
  char definition_[kTextSize] = {};
  std::uint16_t index_ = 0;
  double pattern_length_ = 1.0;
  Dw_Linetype_Loop linetype_loop_;
  double scale_ = 1.0;
  double max_persize_;
};
