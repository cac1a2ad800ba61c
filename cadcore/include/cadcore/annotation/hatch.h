#pragma once
// The hatch: an area bounded by closed loops (outer boundaries and holes
// alike; the even-odd rule decides what is inside) with a pattern record of
// its own. It shows as scan lines over the loops at the pattern's scale and
// whole-degree angle (the default), as a solid fill, or as a two-colour
// gradient. The pattern's definition lines stay with the hatch and are
// copied with it, but the display comes from the scan-line fill.
#include <cstdint>
#include <memory>

#include "cadcore/curves/geom.h"
#include "cadcore/entities/hatch_type.h"
#include "geomkit/lists/void_list.h"

class Gk_Loop;

// Property keys of the hatch (kernel/property_keys.h names the rest):
// -123 pattern scale, -102 pattern angle (degrees), -100 and -101 length and
// area of the first loop, -218 the pattern's kind (every integer key reads
// it), -308 pattern name, -312 pattern text, -313 null.
class Dw_Hatch : public Dw_Geom {
 public:
  Dw_Hatch();
  // The same as the default one.
  explicit Dw_Hatch(int);
  // Every member; loops, line lists and pattern copied entry by entry.
  Dw_Hatch(Dw_Hatch const& other);
  Dw_Hatch& operator=(Dw_Hatch const& other);
  ~Dw_Hatch() override;

  Dw_ID object_id() const override { return kHatch; }
  // Loops (vertex by vertex, with their closed flags), the pattern record,
  // kind, scale, angle, solid fill, gradient and base point into an existing
  // hatch, or a new one for a null target; then the curve part. The lines
  // are not copied: build_draw makes them.
  bool copy_to(Dw_Object*& target) override;
  double get_real(int key) override;
  long get_int(int key) override;
  char const* get_string(int key) override;
  // -123 and -102 only; other keys change nothing.
  void set_real(long key, double value) override;
  void set_int(long key, long value) override;
  void set_point(long, Gk_Pt const&) override {}
  // -308 takes "SOLID", "_SOLID", "TARNIVEX_OFFSET" and "TARNIVEX_LOOP"
  // (any case) as the pattern name; -312 sets the pattern text: one of those
  // names as the name, or any other text as the definition lines of a
  // "user_define" pattern, split at ';'. Both then go on to the drawable;
  // a null text changes nothing.
  void set_string(long key, char const* value) override;
  // Inside or on a loop: code 80 with the point itself.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  // Drops loops of fewer than two vertices, makes the lines by the loop scan
  // fill and takes the loops' box as the extents.
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Gradient (clipped to the loops, holes empty; only the outlines in
  // NOT-XOR while a rubber band is drawn), solid fill, or the lines. A null
  // dc draws on the canvas's DC.
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  // Maps the loops; mode 1 also the lines and the extents.
  void translate(Gk_Tran const& t, short mode) override;

  // The loops filled as one path in the entity colour (its complement on a
  // background of that colour), outlined with the current pen.
  void draw_solid(HDC dc, Gk_Qdc& qdc, Gk_Tran& t);
  // Every loop as "PU x,y,z," for its first vertex and "PD x,y,z," for the
  // others, three decimals, a dot whatever the locale. A new text the caller
  // frees with delete[].
  char* GetLoopData();
  void preview_hatch(HDC, RECT const&) {}

  Gk_Void_List& loop_list() { return loop_list_; }
  // The hatch takes the Gk_Loop over.
  void loop_add(void* loop) { loop_list_.add(loop); }
  // Vertices over all loops; of the last loop.
  long GetLoopCount() const;
  long GetSLoopCount() const;
  // The node of the first loop that holds every other loop, or null.
  Gk_Void_Node* get_max_loop();
  // Deletes the loops of fewer than two vertices.
  void deal_loop_list();

  std::int32_t type() const { return type_; }
  void type(std::int32_t t) { type_ = t; }
  void set_type(std::int32_t t) { type_ = t; }
  bool solidfill() const { return solidfill_ != 0; }
  void set_solidfill(bool on) { solidfill_ = on ? 1 : 0; }
  // The hatch's own scale and angle, kept and copied; the display uses the
  // pattern's (GetHtScale, GetHtAngle).
  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }
  Gk_Pt base_pos() const { return base_pos_; }
  void base_pos(Gk_Pt p) { base_pos_ = p; }
  Dw_Hatch_Type* get_hatchtype() const { return pattern_.get(); }
  double GetHtScale() const { return pattern_->scale(); }
  double GetHtAngle() const { return pattern_->angle(); }
  // Handed to the scan fill as its unused list: it stays empty.
  Gk_Void_List& ptsets_list() { return ptsets_list_; }
  Gk_Void_List& GetPtSets_List() { return ptsets_list_; }
  // The scan lines build_draw makes (owned Gk_Pt_Sets*).
  Gk_Void_List& GetPtSets_List_My() { return lines_; }

  bool is_gradient() const { return is_gradient_ != 0; }
  void is_gradient(bool on) { is_gradient_ = on ? 1 : 0; }
  COLORREF gradient_color0() const { return gradient_color0_; }
  void gradient_color0(COLORREF c) { gradient_color0_ = c; }
  COLORREF gradient_color1() const { return gradient_color1_; }
  void gradient_color1(COLORREF c) { gradient_color1_ = c; }
  double gradient_angle() const { return gradient_angle_; }
  void gradient_angle(double a) { gradient_angle_ = a; }
  // The gradient's kind, null without one; the setter keeps a copy and
  // ignores null.
  char const* gradient_name() const { return gradient_name_.get(); }
  void gradient_name(char const* name);
  double gradient_shift() const { return gradient_shift_; }
  void gradient_shift(double s) { gradient_shift_ = s; }

 private:
  void copy_members(Dw_Hatch const& other);
  void free_lines();
  void draw_gradient(HDC dc, Gk_Tran& t);
  void draw_lines(HDC dc, Gk_Tran& t);
  // The pattern text of key -312.
  void set_pattern_text(char const* text);

  Gk_Void_List loop_list_;  // owned Gk_Loop*
  std::int32_t type_ = 0;
  std::uint8_t solidfill_ = 0;
  double scale_ = 1.0;
  double angle_ = 0.0;
  Gk_Pt base_pos_;
  std::unique_ptr<Dw_Hatch_Type> pattern_;
  Gk_Void_List ptsets_list_;  // owned Gk_Pt_Sets*
  Gk_Void_List lines_;        // owned Gk_Pt_Sets*
  std::uint8_t is_gradient_ = 0;
  COLORREF gradient_color0_ = 0;
  COLORREF gradient_color1_ = 0;
  double gradient_angle_ = 0.0;
  std::unique_ptr<char[]> gradient_name_;
  double gradient_shift_ = 0.0;
  Gk_Void_List further_list_;  // owned Gk_Pt_Sets*; nothing fills it
};
