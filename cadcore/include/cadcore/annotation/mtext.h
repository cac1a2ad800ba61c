#pragma once
// The multi-line text: a paragraph string in the notation of drawing
// exchange files ("\f" and "\F" fonts, "\H" heights, "\W" widths, "\C"
// colours, "\P" line breaks, "{" and "}" groups) turned into runs, single-
// line texts each with its own font, height, width factor and colour, placed
// line by line in a frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cadcore/kernel/drawable.h"

class Dw_Hatch_Type;
class Dw_Text;
class Dw_Text_Style;

class Dw_Mtext : public Dw_Drawable {
 public:
  // The own style and pattern are made with recording paused.
  Dw_Mtext();
  // A null string is none.
  Dw_Mtext(Gk_Pt const& position, char const* string);
  Dw_Mtext(Dw_Mtext const&) = delete;
  Dw_Mtext& operator=(Dw_Mtext const&) = delete;
  ~Dw_Mtext() override;

  Dw_ID object_id() const override { return kMtext; }
  Dw_Type object_type() const override { return kTextFamily; }
  // Everything but the runs (the target rebuilds them).
  bool copy_to(Dw_Object*& target) override;
  Gk_Pt get_point(int key) override;
  double get_real(int key) override;
  long get_int(int key) override;
  char const* get_string(int key) override;
  // Every setter records the entity first; none rebuilds it.
  void set_real(long key, double value) override;
  void set_int(long key, long value) override;
  void set_point(long key, Gk_Pt const& value) override;
  void set_string(long key, char const* value) override;
  // The first run whose own pick hits decides (code 64).
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  virtual bool pick(Gk_Pt const&, Gk_Pt&) { return false; }
  // Parses the string into runs, places them line by line and turns them
  // by the direction; the extents are the union of the drawn runs'.
  void build_draw() override;
  // The same, asking `watch` of every run as it is made: once it answers
  // false no further run is made, and the text is the runs made so far. A
  // reader counts what a file's texts hold with it before a text of many
  // thousand glyphs is whole.
  using Run_Watch = std::function<bool(Dw_Text const&)>;
  void build_draw(Run_Watch const& watch);
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  // Moves the position; mode 1 moves the runs and extents along.
  void translate(Gk_Tran const& t, short mode) override;

  // The formatted string; null when there is none.
  char const* contents() const { return string_ ? string_->c_str() : nullptr; }
  void contents(char const* s);
  // Every "\P" of the string becomes a carriage return and a line feed.
  void convert_mtext_string();
  // The runs' text without format codes (a line break as "\n"), as of the
  // last rebuild; never null.
  char const* gettext() const { return plain_.c_str(); }

  // A copy of the style; null changes nothing.
  void init_text_style(Dw_Text_Style* style);
  // The default style of multi-line texts ("txt.SHX" with the big font the
  // text tool chose last). False.
  bool init_text_style(Dw_Drawing& drawing, char const* name);

  Gk_Pt text_pos() const { return position_; }
  void set_text_pos(Gk_Pt const& p) { position_ = p; }
  double width() const { return width_; }
  void set_width(double w) { width_ = w; }
  double base_ht() const { return base_height_; }
  void set_base_ht(double h) { base_height_ = h; }
  int linespacing_style() const { return spacing_style_; }
  void set_linespacing_style(int s) { spacing_style_ = s; }
  double linespacing_factor() const { return spacing_factor_; }
  void set_linespacing_factor(double f) { spacing_factor_ = f; }
  // 1..9: rows top, middle, bottom by columns left, centre, right.
  unsigned char attachpt() const { return attach_; }
  void set_attachpt(unsigned char a) { attach_ = a; }
  unsigned char drawdir() const { return draw_dir_; }
  void set_drawdir(unsigned char d) { draw_dir_ = d; }
  double boxht() const { return box_height_; }
  void set_boxht(double h) { box_height_ = h; }
  double boxwid() const { return box_width_; }
  void set_boxwid(double w) { box_width_ = w; }
  bool backword() const { return backwards_; }
  void backword(bool b) { backwards_ = b; }
  // The x axis of the text; its angle turns the runs (none: no turn).
  Gk_Vec direction() const { return direction_; }
  void direction(Gk_Vec const& d) { direction_ = d; }
  // The turn of the direction in [0, 2π); 0 for no direction.
  double direction_angle() const;

  Dw_Text_Style* text_style() const { return style_.get(); }
  Dw_Hatch_Type& htype() { return *htype_; }
  std::vector<std::unique_ptr<Dw_Text>> const& runs() const { return runs_; }

 private:
  struct Format;
  void deal_string();
  void end_segment(std::string& segment, Format& state);
  void create_text(std::string const& text, Format const& state);
  void set_base_point();

  std::vector<std::unique_ptr<Dw_Text>> runs_;
  Gk_Pt position_;
  std::unique_ptr<Dw_Text_Style> style_;
  std::unique_ptr<Dw_Hatch_Type> htype_;
  double width_ = 0.0;
  double base_height_ = 2.5;
  int spacing_style_ = 1;
  double spacing_factor_ = 1.0;
  unsigned char attach_ = 1;
  unsigned char draw_dir_ = 5;
  double box_height_ = 0.0;
  double box_width_ = 0.0;
  std::optional<std::string> string_;
  std::string plain_;
  bool backwards_ = false;
  std::string string_copy_;
  Gk_Vec direction_{0.0, 0.0, 0.0};
  // While a build is watched: the watch, and whether it stopped the build.
  Run_Watch const* watch_ = nullptr;
  bool stopped_ = false;
};

// The colour of the index of "\C" (0x00BBGGRR); -1 outside 0..255.
long dw_mtext_index_colour(long index);
// The font file of a TrueType face name of "\f" by the table of the faces
// drawings name (compared in upper case); null when the table has none.
char const* dw_mtext_face_file(char const* face);
