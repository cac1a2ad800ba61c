#pragma once
// Text along a path: one single-line text per character, spaced by cutting
// the path with a generated dash pattern (a dash of a quarter step, a gap
// of half a step, a dash of a quarter step) and standing one character at
// the end of every other dash, turned along the path there. The path is the
// text's own, or that of the curve that owns it (the owner), refreshed at
// every rebuild while that curve is in the drawing. The characters may be
// filled with the text's own pattern, whose lines are then drawn instead of
// the glyphs.
#include <memory>
#include <string>
#include <vector>

#include "cadcore/kernel/drawable.h"
#include "geomkit/lists/point_set.h"

struct CharTextKeys;
class Dw_Hatch_Type;
class Dw_Text;
class Dw_Text_Style;
class Gk_Loop;

class Dw_Trace_Text : public Dw_Drawable {
 public:
  // Alignments (att): 4 fits the string to the path, others use the space.
  static constexpr unsigned kFit = 4;

  // The own pattern is made with recording paused; the style is the
  // default text style.
  Dw_Trace_Text();
  Dw_Trace_Text(Dw_Trace_Text const&) = delete;
  Dw_Trace_Text& operator=(Dw_Trace_Text const&) = delete;
  ~Dw_Trace_Text() override;

  Dw_ID object_id() const override { return kTraceText; }
  Dw_Type object_type() const override { return kTextFamily; }
  // Everything but the characters and the fill; the style is looked up by
  // name again. The source keeps its owner, and so does the copy.
  bool copy_to(Dw_Object*& target) override;
  Gk_Pt get_point(int key) override;
  double get_real(int key) override;
  long get_int(int key) override;
  char const* get_string(int key) override;
  // Every setter records the entity first.
  void set_real(long key, double value) override;
  void set_int(long key, long value) override;
  // Does nothing while the text has no characters.
  void set_string(long key, char const* value) override;
  // The first character hit decides.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  // The path from the owner, then the characters along it. A path of fewer
  // than two points keeps the characters and extents it had.
  void build_draw() override;
  // The characters, or with a pattern its lines and the glyph outlines.
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  // Moves the path (recorded first); mode 1 moves the characters, the fill
  // and the extents along.
  void translate(Gk_Tran const& t, short mode) override;

  char const* str() const { return string_.c_str(); }
  void str(char const* s) { string_ = s != nullptr ? s : ""; }
  char const* style_name() const { return style_name_.c_str(); }
  // Stores the name and takes the drawing's style of that name ("DEFAULT_STYLE":
  // the default text style); none when the drawing has no such style.
  void style_name(char const* name);
  Dw_Text_Style* text_style() const { return style_; }
  Dw_Hatch_Type& htype() { return *htype_; }
  // The pattern has a name that does not start with a blank.
  bool is_have_htype() const;

  Gk_Pt_Set const& pt_set() const { return path_; }
  void pt_set(Gk_Pt_Set const& path) { path_ = path; }
  double space() const { return space_; }
  void space(double s) { space_ = s; }
  bool rotate180() const { return rotate180_; }
  void rotate180(bool r) { rotate180_ = r; }
  bool backword() const { return backwards_; }
  void backword(bool b) { backwards_ = b; }
  unsigned att() const { return alignment_; }
  void att(unsigned a) { alignment_ = a; }
  double offset() const { return offset_; }
  void offset(double o) { offset_ = o; }
  bool is_loop() const { return loop_; }
  void is_loop(bool l) { loop_ = l; }
  double height() const { return height_; }
  void height(double h) { height_ = h; }
  double width_scale() const { return width_scale_; }
  void width_scale(double w) { width_scale_ = w; }
  double start_offset() const { return start_offset_; }
  void start_offset(double o) { start_offset_ = o; }
  double end_offset() const { return end_offset_; }
  void end_offset(double o) { end_offset_ = o; }
  double first_param() const { return first_param_; }
  void first_param(double p) { first_param_ = p; }
  double second_param() const { return second_param_; }
  void second_param(double p) { second_param_ = p; }

  std::vector<std::unique_ptr<Dw_Text>> const& characters() const { return characters_; }
  // The characters' base positions.
  std::vector<Gk_Pt> char_positions() const;
  // The characters' outlines and the pattern's lines over them, when the
  // text has a pattern.
  std::vector<std::unique_ptr<Gk_Loop>> const& hatch_loops() const { return hatch_loops_; }
  std::vector<std::unique_ptr<Gk_Pt_Sets>> const& hatch_lines() const { return hatch_lines_; }

 private:
  // The keys it shares with the other texts of one text per character.
  CharTextKeys char_keys();
  void path_from_owner();
  void place_characters(std::vector<Gk_Pt> const& along);
  Dw_Text* add_character(std::string const& c, Gk_Pt const& at, Gk_Vec const& direction);
  // The characters' outlines as loops, and the pattern's lines over them.
  void fill_characters();

  std::vector<std::unique_ptr<Dw_Text>> characters_;
  std::string string_;
  std::string style_name_;
  std::unique_ptr<Dw_Hatch_Type> htype_;
  Dw_Text_Style* style_ = nullptr;  // the drawing's; not owned
  double space_ = 0.0;
  bool rotate180_ = false;
  bool backwards_ = false;
  unsigned alignment_ = kFit;
  double offset_ = 0.0;
  bool loop_ = false;
  double height_ = 0.425;
  double width_scale_ = 1.0;
  double start_offset_ = 0.0;
  double end_offset_ = 0.0;
  Gk_Pt_Set path_;
  double first_param_ = 0.0;
  double second_param_ = 0.0;
  std::vector<std::unique_ptr<Gk_Loop>> hatch_loops_;
  std::vector<std::unique_ptr<Gk_Pt_Sets>> hatch_lines_;
  std::string key_copy_;
};

// The kernel's trace-text reader (dw_trace_text_char_positions): the base
// positions of the characters, none for other drawables.
std::vector<Gk_Pt> dw_read_trace_text_char_positions(Dw_Drawable& e);
