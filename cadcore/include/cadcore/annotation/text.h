#pragma once
// The single-line text entity: a position, a string of program code-page
// bytes and its own copy of a text style, turned into the glyph polylines
// of a stroke font or a TrueType face in its display node. Multi-line, arc
// and trace texts and tolerance frames are made of these.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/dw_string.h"

class Dw_Draw_Lines_Sets;
class Dw_Text_Style;

class Dw_Text : public Dw_Drawable {
 public:
  static constexpr int kPickCode = 64;

  // An own style with the style defaults, made with recording paused.
  Dw_Text();
  Dw_Text(Gk_Pt const& position, Dw_String const& text);
  Dw_Text(Gk_Pt const& position, char const* text);
  // The trailing arguments are not used.
  Dw_Text(Gk_Pt const& position, Dw_String const& text, Gk_Pt const*, unsigned short,
          unsigned short const*, unsigned short, unsigned short const*);
  Dw_Text(Dw_Text const&) = delete;
  Dw_Text& operator=(Dw_Text const&) = delete;
  ~Dw_Text() override;

  Dw_ID object_id() const override { return kText; }
  Dw_Type object_type() const override { return kTextFamily; }
  // Position, string and style; not the bound points, space length or flag.
  bool copy_to(Dw_Object*& target) override;
  Gk_Pt get_point(int key) override;
  double get_real(int key) override;
  char const* get_string(int key) override;
  void set_real(long key, double value) override;
  void set_point(long key, Gk_Pt const& value) override;
  void set_string(long key, char const* value) override;
  // The base position within the tolerance, else the glyphs; code 64.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  // The glyphs anew: a TrueType face through the system road, flipped about
  // the base line (and about the vertical through the base point when the
  // machine x axis runs the other way); any other font through the stroke
  // road, whose box becomes the bound points. An empty string or a style
  // without font leaves the old node and puts the extents on the position.
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Filled glyphs use the WINDING fill mode, so overlapping contours of one
  // glyph stay filled.
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  // A turn in the transform turns the style too; the size stays (a rebuild
  // restores it). Mode 1 moves the node and extents along.
  void translate(Gk_Tran const& t, short mode) override;

  // The rebuild of a multi-line text's run: TrueType through FreeType,
  // aligned and (unless bool setting 23) filled; other fonts as build_draw.
  void build_draw0();

  std::uint8_t text_flag() const { return flag_; }
  void text_flag(std::uint8_t f) { flag_ = f; }
  Gk_Pt const& base_pos() const { return base_; }
  void base_pos(Gk_Pt const& p) { base_ = p; }
  // Never null; empty for no text.
  char const* text() const { return text_.c_str(); }
  void set_text(char const* text) { text_ = text != nullptr ? text : ""; }
  Dw_Text_Style* text_style() const { return style_.get(); }

  // Gives the text the default style new texts start from (the fonts the
  // text tool chose last; see dw_default_text_style). The arguments are not
  // consulted. False.
  bool init_text_style(Dw_Drawing& drawing, char const* name);
  // The same without a drawing at hand.
  void init_default_style();
  // A copy of the style; null changes nothing.
  void init_text_style(Dw_Text_Style* style);

  // Corners left-bottom, right-bottom, right-top, left-top of the box the
  // text fills; null when it has none.
  Gk_Pt const* bound_pts() const { return bound_ ? bound_->data() : nullptr; }
  void bound_pts(Gk_Pt lb, Gk_Pt rb, Gk_Pt rt, Gk_Pt lt) { bound_ = {lb, rb, rt, lt}; }
  void delete_bound_pts() { bound_.reset(); }
  // Height, width factor, angle and slant from the bound points, then a
  // rebuild. Nothing without bound points, when the first two corners meet,
  // or when the box has no height or the text no characters.
  void build_text_by_bound_pts();
  // The pen's travel through the text at the last stroke-road build.
  double space_len() const { return space_len_; }

 private:
  // Steps shared by both rebuilds: the extents on the position, and a new
  // empty node; null (nothing more to do) without text or font.
  Dw_Draw_Lines_Sets* begin_build();

  std::uint8_t flag_ = 0;
  Gk_Pt base_;
  std::string text_;
  std::unique_ptr<Dw_Text_Style> style_;
  std::optional<std::array<Gk_Pt, 4>> bound_;
  double space_len_ = 0.0;
};

// The characters of a code-page text: one byte each, or a byte of 0x80 or
// above with the byte after it; a lead byte at the end stands alone.
std::vector<std::string> dw_text_characters(char const* text);
