#pragma once
// The pattern record of a hatch, a group or a text: the pattern's name and
// definition lines, its scale and angle, the loops handed to the fill engines
// and the lines they make. The record owns every entry of its lists.
//
// The record's data, accessors and copies live here; its engine members (the
// pattern engine, the scan-line fills and the drawing of its lines) are
// defined with the hatch in annotation/ (pattern_engine.cpp, scan_fill.cpp,
// hatch_type_members.cpp), whose headers add what they exchange.
//
// A definition line is "angle, x0, y0, dx, dy[, dash...]": the family's angle
// in degrees, its origin, the step from one line to the next (dx along the
// line, dy across it) and the dash lengths of a line type (positive a dash,
// negative a gap, 0 a dot). The pattern engine reads the record's angle in
// radians; the scan-line fills read the same member in whole degrees.
#include <cstdint>

#include "cadcore/kernel/dw_string.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"
#include "platform/base/win_types.h"

class Dw_Drawable;
class Dw_Line_Type;
class Gk_Loop;
class Gk_Pt_List;
class Gk_Qdc;
class Gk_Rect;
struct MyPoint_X;
struct SIDE;

class Dw_Hatch_Type {
 public:
  // Name and description one blank each, kind 1000, scale 1, angle 0.
  Dw_Hatch_Type();
  // Every member; the definition lines, loops and line sets are copied entry
  // by entry, so that each record owns its own.
  Dw_Hatch_Type(Dw_Hatch_Type const& other);
  Dw_Hatch_Type& operator=(Dw_Hatch_Type const& other);
  virtual ~Dw_Hatch_Type();

  std::int32_t patterntype() const { return patterntype_; }
  void patterntype(std::int32_t t) { patterntype_ = t; }
  Dw_String& name() { return name_; }
  void name(Dw_String& n) { name_ = n; }
  Dw_String& desc() { return desc_; }
  // Definition lines, one owned Dw_String* each.
  Gk_Void_List& string_list() { return string_list_; }
  // The engine's option byte: the reversed flag of the last family laid out.
  std::uint8_t flag() const { return flag_; }
  void flag(std::uint8_t f) { flag_ = f; }
  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  double savedwg_angle() const { return savedwg_angle_; }
  void savedwg_angle(double a) { savedwg_angle_ = a; }
  double savedwg_scale() const { return savedwg_scale_; }
  void savedwg_scale(double s) { savedwg_scale_ = s; }
  // Degrees for the scan-line fills (their whole degrees), which show a
  // hatch; the pattern engine reads it in radians.
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }
  // Boundary loops (owned Gk_Loop*).
  Gk_Void_List& loop_list() { return loop_list_; }
  // Lines to paint (owned Gk_Pt_Sets*).
  Gk_Void_List& ptsets_list() { return ptsets_list_; }
  // What build_draw makes (owned Gk_Pt_Sets*).
  Gk_Void_List& result_list() { return result_list_; }
  Gk_Tran& placement() { return placement_; }

  // Working values the fill engine sets before each fill.
  struct Fill_Values {
    std::uint8_t turned = 0;       // the whole-degree angle is not 0
    std::int32_t fixed_one = 0;    // the fixed-point factor
    std::int32_t fixed_scale = 0;  // scale × the factor, truncated
    std::int32_t degrees = 0;      // angle truncated to whole degrees
  };
  Fill_Values& fill_values() { return fill_values_; }

  // Deletes every entry of the three generated and loop lists.
  void free_lists();
  void clear() { free_lists(); }
  // The flag that get_line_angle sets for a family turned by half a turn
  // (its dashes are then laid out in reverse).
  std::uint8_t reversed() const { return flag_; }

  // ---- pattern (annotation/hatch_type_members.cpp) ------------------------------
  // Kind, name, description, scale, the stored drawing angle and scale, the
  // angle, and copies of the definition lines, which replace the target's.
  // True, also for a null target.
  bool copy_to(Dw_Hatch_Type* target);
  // Appends a copy of the line to the definition lines.
  void add_define_string(Dw_String& line);
  // Rebuilds the results from the record's own loops by the loop scan fill.
  bool build_draw();
  // Maps the loops (their boxes rebuilt) and the results.
  bool translate(Gk_Tran const& t, short mode);
  // Paints the lines list through t: a one-pixel pen, dotted in the
  // selection colour while the owner is selected, else solid in the owner's
  // colour (its complement on a background of that colour). Nothing without
  // loops. A null dc draws on the canvas's DC.
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t, Dw_Drawable* owner);

  // ---- pattern engine (annotation/pattern_engine.cpp) ----------------------------
  // The family angle in degrees: field 1 plus the record's angle (radians)
  // turned into degrees, brought below 360; from 180 on it is taken back by
  // half a turn and the reversed flag is set. Negative values stay negative.
  double get_line_angle(Dw_String& line);
  // The family origin (x0, y0) turned by the record's angle; z 0.
  Gk_Pt get_offset_pt(Dw_String& line);
  // (dx, dy); z 0.
  Gk_Pt get_cur_offset_pt(Dw_String& line);
  // A new line type "name1" of the line's dashes (reversed with the flag) at
  // the record's scale; a line without dashes gets a dash of one unit and a
  // dot. Made without recording; the caller deletes it. The loops are not
  // read.
  Dw_Line_Type* get_line_type(Dw_String& line, Gk_Void_List& loops);
  // Union of the loops' boxes (a loop without one gets it first); the
  // rectangle stays as it is for an empty list.
  void get_loops_max_rect(Gk_Rect& rect, Gk_Void_List& loops);
  // Distance from the drawing origin to the left-top corner of that box.
  double get_max_length(Gk_Void_List& loops);
  // Lays every family of the definition lines over the loops and appends to
  // `out`, line by line, a Gk_Pt_Sets of one run holding the line's
  // crossings with the loops in order along it: points 2j and 2j + 1 bound
  // a piece inside (even-odd). `work` holds the laid-out lines meanwhile
  // and is empty again afterwards; the integer is not used. False for an
  // empty loop list. Definition lines with fewer than five fields or with a
  // field that is not a number are skipped; a family with no step across
  // its lines, a pattern length of 0 or more lines than a family may have
  // gives no lines.
  bool render_loops_to_ptsets_list(Gk_Void_List& loops, Gk_Void_List& work, Gk_Void_List& out,
                                   int unused);
  // Crossings of the segment with the loop, each added once (see
  // pattern_engine.cpp for vertices and sides on the segment).
  void GetInteractPt(Gk_Pt segment[2], Gk_Pt_List& out, Gk_Loop* loop);
  // The crossing of segments a-b and c-d; false when they do not meet.
  bool two_segments_intersection_My(Gk_Pt const& a, Gk_Pt const& b, Gk_Pt const& c, Gk_Pt const& d,
                                    Gk_Pt& out);
  // Whether p lies on segment a-b.
  bool is_on_segment_My(Gk_Pt& p, Gk_Pt& a, Gk_Pt& b);

  // ---- scan-line fills (annotation/scan_fill.cpp, annotation/scan_fill.h) --------
  // Parallel scan lines over closed outlines in a fixed-point frame of
  // 1/10000 unit, `scale` apart, at the record's angle in whole degrees.
  // Each appends to `lines` one new set per scan line that meets the
  // outlines, its crossings sorted along the line (points 2j and 2j + 1 bound
  // a piece inside, even-odd). The second list and the integer are not used.
  // False for an empty input list. The entity engine takes each curve
  // entity's contour (and rewrites its closed flag); the loop engine takes
  // the loops as they are.
  bool render_GeomObj_to_ptsets_list_My(Gk_Void_List& entities, Gk_Void_List& unused_list,
                                        Gk_Void_List& lines, int unused);
  bool render_loops_to_ptsets_list_My(Gk_Void_List& loops, Gk_Void_List& unused_list,
                                      Gk_Void_List& lines, int unused);
  // The side table of one closed outline of n fixed-point points: a new
  // array of `count` records (the caller deletes it with delete[]). Always 1.
  long GetSides(MyPoint_X* points, int n, SIDE*& sides, int& count);
  // The outline's extent: left = least x - 1, right = greatest x + 1, top =
  // greatest y, bottom = least y. Nothing is written for no points.
  void GetRect(std::int64_t& left, std::int64_t& top, std::int64_t& right, std::int64_t& bottom,
               MyPoint_X* points, int n);

 private:
  void copy_from(Dw_Hatch_Type const& other);
  void free_strings();

  std::int32_t patterntype_ = 1000;
  Dw_String name_;
  Dw_String desc_;
  Gk_Void_List string_list_;
  std::uint8_t flag_ = 0;
  double scale_ = 1.0;
  double savedwg_angle_ = 0.0;
  double savedwg_scale_ = 1.0;
  double angle_ = 0.0;
  Gk_Void_List loop_list_;
  Gk_Void_List ptsets_list_;
  Gk_Void_List result_list_;
  Gk_Tran placement_;
  Fill_Values fill_values_;
};
