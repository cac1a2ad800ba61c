#pragma once
// The device context a metafile's records act on while it is read: the
// mapping from logical units to the picture frame, the object table, the
// selected pen, brush and font, colours and modes, the current position,
// an open path and the saved states. Both readers drive it; it turns what
// they draw into the steps of a Metafile_Program, mapped into the frame,
// and counts them against metafile_limits().
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "metafile_program.h"
#include "platform/picture/metafile.h"

// x' = a x + c y + e, y' = b x + d y + f (the layout of an EMF XFORM).
struct Metafile_Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Metafile_Point apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  // This transform followed by `next`.
  Metafile_Affine then(const Metafile_Affine& next) const;
  bool axis_aligned() const { return b == 0 && c == 0; }
};

// Logical units to the frame: world transform, then window and viewport by
// the mapping mode, then reference-device pixels to the frame.
struct Metafile_Mapping {
  Metafile_Affine world;
  int mode = 1;  // MM_TEXT
  double win_org_x = 0, win_org_y = 0, win_ext_x = 1, win_ext_y = 1;
  double vp_org_x = 0, vp_org_y = 0, vp_ext_x = 1, vp_ext_y = 1;
  double dpmm_x = 1, dpmm_y = 1;  // reference-device pixels per millimetre
  Metafile_Affine device_to_frame;
  Metafile_Affine logical_to_frame() const;
};

struct Metafile_Pen {
  int style = 0;     // PS_* (the low bits)
  double width = 0;  // logical units; 0: one device pixel
  COLORREF colour = 0;
};
struct Metafile_Brush {
  int style = 0;  // BS_SOLID, BS_NULL or BS_HATCHED
  COLORREF colour = 0xFFFFFF;
  int hatch = 0;
};
struct Metafile_Font {
  double height = 0;  // logical units, the sign kept (cell or character height)
  double width = 0;
  int escapement = 0;
  int weight = 400;
  bool italic = false;
  int charset = 1;   // DEFAULT_CHARSET
  std::string face;  // UTF-8
};
struct Metafile_Object {
  enum class Kind : std::uint8_t { kNone, kPen, kBrush, kFont, kOther } kind = Kind::kNone;
  Metafile_Pen pen;
  Metafile_Brush brush;
  Metafile_Font font;
};

struct Metafile_Logical_Point {
  double x = 0;
  double y = 0;
};

// The code page of 8-bit text in a font of that character set.
int metafile_code_page(int charset);

class Metafile_Builder {
 public:
  Metafile_Builder(Metafile_Program& out, std::uint32_t object_slots);

  Metafile_Mapping& mapping() { return state_.mapping; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  bool fail(std::string why);
  // One more record read; false (and failed) past the ceiling.
  bool count_record();

  // ---- objects and state --------------------------------------------------------
  std::uint32_t object_slots() const { return static_cast<std::uint32_t>(objects_.size()); }
  // Puts an object at `index`; false when the index is outside the table.
  bool put_object(std::uint32_t index, const Metafile_Object& object);
  // The lowest free index (WMF's rule); object_slots() when the table is full.
  std::uint32_t free_slot() const;
  void select_object(std::uint32_t index);
  void delete_object(std::uint32_t index);
  // EMF stock objects (the index without its high bit).
  void select_stock(std::uint32_t which);
  void set_text_color(COLORREF c) { state_.text_color = c & 0xFFFFFF; }
  void set_bk_color(COLORREF c) { state_.bk_color = c & 0xFFFFFF; }
  void set_bk_mode(int mode);
  void set_text_align(int align) { state_.text_align = align; }
  void set_fill_mode(int mode);
  void set_rop2(int rop);
  void set_arc_direction(int direction);
  void save();
  // A negative `which` counts back from the newest saved state, a positive
  // one names a state by its depth.
  void restore(int which);

  // ---- drawing (logical coordinates) ----------------------------------------------
  void move_to(Metafile_Logical_Point p);
  void line_to(Metafile_Logical_Point p);
  // Open figures (polyline) or closed ones filled together (polygon).
  void polylines(std::span<const Metafile_Logical_Point> points,
                 std::span<const std::uint32_t> counts);
  void polygons(std::span<const Metafile_Logical_Point> points,
                std::span<const std::uint32_t> counts);
  // From the current position through the points, which it ends on.
  void polyline_to(std::span<const Metafile_Logical_Point> points);
  // 1 + 3n control points; with `from_current` the current position is the
  // first and the points are the 3n others.
  void beziers(std::span<const Metafile_Logical_Point> points, bool from_current);
  void rectangle(Metafile_Logical_Point a, Metafile_Logical_Point b);
  void round_rect(Metafile_Logical_Point a, Metafile_Logical_Point b, double corner_w,
                  double corner_h);
  void ellipse(Metafile_Logical_Point a, Metafile_Logical_Point b);
  enum class Arc_Kind { kArc, kChord, kPie };
  void arc(Arc_Kind kind, Metafile_Logical_Point a, Metafile_Logical_Point b,
           Metafile_Logical_Point start, Metafile_Logical_Point end);
  // UTF-8 text at `at` (the current position under TA_UPDATECP).
  void text(Metafile_Logical_Point at, std::string utf8);
  void pixel(Metafile_Logical_Point at, COLORREF colour);

  // ---- paths -------------------------------------------------------------------
  void begin_path();
  void end_path() { path_open_ = false; }
  void close_figure();
  void abort_path();
  enum class Path_Use { kFill, kStroke, kStrokeAndFill };
  void draw_path(Path_Use use);

  // The code page of the selected font's character set, for 8-bit text.
  int text_code_page() const;

 private:
  struct Path_Figure {
    std::vector<Metafile_Point> points;
    bool closed = false;
  };
  struct State {
    Metafile_Mapping mapping;
    Metafile_Pen pen;
    Metafile_Brush brush;
    Metafile_Font font;
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = 2;  // OPAQUE
    int text_align = 0;
    int fill_mode = 1;  // ALTERNATE
    int rop2 = 13;      // R2_COPYPEN
    int arc_direction = 1;
    Metafile_Logical_Point position;
  };

  Metafile_Point map(Metafile_Logical_Point p) const;
  bool take_points(std::uint64_t n);
  // Keeps a step, within the ceiling.
  void push(Metafile_Op op);
  // Text kept in the program for a step.
  void keep_text(Metafile_Op& op, std::string_view text);
  // The style steps a drawing needs, emitted where they changed.
  void sync_figure_style();
  void sync_text_style();
  void emit_state(Metafile_Step step, std::int32_t value, std::int32_t& last);
  // A step whose points and figures follow.
  void emit_figures(Metafile_Step step, const std::vector<std::vector<Metafile_Point>>& figures,
                    const std::vector<bool>& closed);
  // A shape drawn as figures in the frame (paths, turned mappings).
  void shape(std::vector<std::vector<Metafile_Point>> figures, bool closed, bool filled);
  std::vector<Metafile_Point> arc_points(Metafile_Logical_Point a, Metafile_Logical_Point b,
                                         Metafile_Logical_Point start, Metafile_Logical_Point end,
                                         bool full) const;
  void add_to_path(std::vector<Metafile_Point> points, bool closed, bool continues);
  void box_step(Metafile_Step step, std::initializer_list<Metafile_Logical_Point> points);

  Metafile_Program& out_;
  std::vector<Metafile_Object> objects_;
  State state_;
  std::vector<State> saved_;
  // The path is not part of a saved state: it may be large.
  bool path_open_ = false;
  bool new_figure_ = true;
  std::vector<Path_Figure> path_;
  std::uint64_t points_left_ = 0;
  std::uint64_t text_left_ = 0;
  std::uint32_t records_left_ = 0;
  std::uint32_t steps_left_ = 0;
  std::string error_;

  // What the steps emitted so far left selected on the player's DC.
  bool pen_emitted_ = false, brush_emitted_ = false, font_emitted_ = false;
  Metafile_Op last_pen_, last_brush_, last_font_;
  std::string last_face_;
  std::int32_t last_text_color_ = -1, last_bk_color_ = -1, last_bk_mode_ = -1;
  std::int32_t last_align_ = -1, last_fill_ = -1, last_rop2_ = -1, last_arc_dir_ = -1;
};
