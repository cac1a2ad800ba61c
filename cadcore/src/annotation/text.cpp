/*
 * Implements a single-line text entity that owns a private copy of its style and turns its string
 * into a node of polylines. Building starts in begin_build, which resets the extent and creates
 * the node. A converter chosen by font type then fills the node: TrueType through the system road
 * or FreeType, other fonts through the stroke road. The converter's corners become the bound box
 * when it succeeds. Drawing uses a pen of the display width under a winding fill mode, and
 * translate moves the base point, the box and, for rotations, the style angle.
 */
#include "cadcore/annotation/text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "annotation/text_placement.h"
#include "cadcore/annotation/freetype_text.h"
#include "cadcore/annotation/text_converters.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/system_setting.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "geomkit/values/axis_flags.h"
#include "kernel/active_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

constexpr int kFillTrueTypeRuns = 23;  // bool setting: 0 fills multi-line TrueType runs

// Recording is paused while the style is created, so making a text's private style does not count
// as a drawing change.
std::unique_ptr<Dw_Text_Style> new_own_style() {
  Dw_Record_Pause paused;
  return std::make_unique<Dw_Text_Style>();
}

// The fill mode of a DC for the lifetime of the guard.
class Winding_Fill {
 public:
  // SetPolyFillMode answers 0 on failure, and then the destructor restores nothing. Copying is
  // deleted so the old mode is restored exactly once.
  explicit Winding_Fill(HDC dc) : dc_(dc), old_(dc != nullptr ? SetPolyFillMode(dc, WINDING) : 0) {}
  ~Winding_Fill() {
    if (dc_ != nullptr && old_ != 0) SetPolyFillMode(dc_, old_);
  }
  Winding_Fill(Winding_Fill const&) = delete;
  Winding_Fill& operator=(Winding_Fill const&) = delete;

 private:
  HDC dc_;
  int old_;
};

}  // namespace

Dw_Text::Dw_Text() : style_(new_own_style()) {}

Dw_Text::Dw_Text(Gk_Pt const& position, Dw_String const& text) : Dw_Text(position, text.ascii()) {}

Dw_Text::Dw_Text(Gk_Pt const& position, char const* text)
    : base_(position), text_(text != nullptr ? text : ""), style_(new_own_style()) {}

Dw_Text::Dw_Text(Gk_Pt const& position, Dw_String const& text, Gk_Pt const*, unsigned short,
                 unsigned short const*, unsigned short, unsigned short const*)
    : Dw_Text(position, text) {}

Dw_Text::~Dw_Text() = default;

// A null target gets a new text, and a target of another type answers false. The style is copied
// into the target's own style object rather than shared.
bool Dw_Text::copy_to(Dw_Object*& target) {
  if (target == nullptr) target = new Dw_Text();
  auto* t = dynamic_cast<Dw_Text*>(target);
  if (t == nullptr) return false;
  t->base_ = base_;
  t->text_ = text_;
  style_->copy_to(*t->style_);
  return Dw_Drawable::copy_to(target);
}

bool Dw_Text::init_text_style(Dw_Drawing&, char const*) {
  init_default_style();
  return false;
}

void Dw_Text::init_default_style() {
  init_text_style(dw_default_text_style(g_default_fname, g_default_big_fname));
}

// A null style leaves the current style as it is.
void Dw_Text::init_text_style(Dw_Text_Style* style) {
  if (style != nullptr) style->copy_to(*style_);
}

// The extent is first collapsed to the base point, so an empty or fontless text still has an
// extent there. In that case null is answered and the builders stop.
Dw_Draw_Lines_Sets* Dw_Text::begin_build() {
  rect().set_rect(base_, base_);
  if (text_.empty() || style_->font_lib() == nullptr) return nullptr;
  auto* node = new Dw_Draw_Lines_Sets(general().display_color(), this);
  draw_node(node);
  return node;
}

// The node is already registered through draw_node when the converter fills it.
void Dw_Text::build_draw() {
  Dw_Draw_Lines_Sets* node = begin_build();
  if (node == nullptr) return;
  if (style_->font_lib()->font_type() == FONT_TTF) {
    double const base[3] = {base_.x(), base_.y(), base_.z()};
    gdi_text_to_ptsets(reinterpret_cast<unsigned char const*>(text_.c_str()), base, style_.get(),
                       node, &rect());
    // The system road hands glyphs with y pointing down: flip them about the
    // base line, and about the vertical through the base point when the
    // machine's x axis runs the other way.
    Gk_Tran flip = translate_transf(Gk_Pt() - base_) * reflect_transf(Gk_Vec(0.0, 1.0, 0.0));
    // Gk_Tran products apply left to right on points, so the steps are: move the base to the
    // origin, reflect, then move back. For example, (bx+3, by+2) becomes (bx+3, by-2).
    if (!g_x_dir) flip = flip * reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
    flip = flip * translate_transf(base_ - Gk_Pt());
    node->translate(flip);
    rect().translate(flip);
  } else {
    Gk_Pt box[4];
    // The bound box is replaced only when the stroke conversion produced points.
    if (shx_text_to_ptsets(text_.c_str(), &base_, style_.get(), node, &rect(), box, &space_len_))
      bound_pts(box[0], box[1], box[2], box[3]);
  }
  node->build_rect();
}

void Dw_Text::build_draw0() {
  Dw_Draw_Lines_Sets* node = begin_build();
  if (node == nullptr) return;
  Gk_Pt box[4];
  if (style_->font_lib()->font_type() == FONT_TTF) {
    if (freetype_text_to_ptsets(text_.c_str(), &base_, style_.get(), node, &rect(), box,
                                &space_len_))
      bound_pts(box[0], box[1], box[2], box[3]);
    // Alignment runs after conversion even when it failed; an empty node has no extent, so
    // align_text_points then moves nothing.
    align_text_points(std::span<Gk_Pt>(node->points(), node->pts_count()), nullptr,
                      style_->ali_flag(), base_);
    // The setting value 0 turns filling on.
    node->is_filled(active_settings().get_bool_val(kFillTrueTypeRuns) == 0);
  } else if (shx_text_to_ptsets(text_.c_str(), &base_, style_.get(), node, &rect(), box,
                                &space_len_)) {
    bound_pts(box[0], box[1], box[2], box[3]);
  }
  node->build_rect();
}

// The corners are bottom-left, bottom-right, top-right and top-left.
void Dw_Text::build_text_by_bound_pts() {
  if (!bound_ || same_point((*bound_)[0], (*bound_)[1], resabs) || text_.empty()) return;
  auto const& [p0, p1, p2, p3] = *bound_;
  Gk_Vec const top = p2 - p3;
  // When the top edge is shorter than resabs, the left edge's length serves as the height.
  double const height = top.len() < resabs ? (p0 - p3).len() : ((p0 - p3) * normalise(top)).len();
  if (height < resabs) return;
  Gk_Uvec const z(0.0, 0.0, 1.0);
  style_->height(height);
  // Each byte counts as one character: a bottom edge of 30 under 5 bytes at height 2 gives a width
  // factor of 30 / (5 * 2) = 3.
  style_->width_scale((p1 - p0).len() / (static_cast<double>(text_.size()) * height));
  style_->angle(angle_between(Gk_Vec(1.0, 0.0, 0.0), p1 - p0, z));
  style_->oblique_angle(angle_between(p1 - p0, p2 - p1, z));
  build_draw();
}

// A cursor within tolerance of the base point snaps to that point before the node's polylines are
// tried.
bool Dw_Text::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                   int&) {
  if (draw_node() == nullptr) return false;
  if ((cursor - base_).len() < tolerance)
    hit = base_;
  else if (!draw_node()->pick(cursor, hit, tolerance))
    return false;
  code = kPickCode;
  return true;
}

void Dw_Text::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  if (dc != nullptr) api_dw_draw_point(dc, base_ * t, 0, 3, 0);
}

void Dw_Text::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  Dw_Draw_Node* node = draw_node();
  if (node == nullptr) return;
  HDC const memory = qdc.GetDC();
  Winding_Fill memory_fill(memory);
  // A given DC that is the memory DC is not set a second time, so each DC's mode is saved and
  // restored once.
  Winding_Fill given_fill(dc != memory ? dc : nullptr);
  long const width = general().display_width();
  // A width below 1 draws with the DC's current pen and colour.
  if (width < 1) {
    if (dc != nullptr)
      node->draw(dc, t);
    else
      node->draw(qdc, t);
    return;
  }
  HDC const target = dc != nullptr ? dc : memory;
  if (target == nullptr) return;
  long colour = general().display_color();
  long const background = active_settings().get_long_val(Dw_System_Setting::kBackgroundColour);
  // A colour equal to the background is inverted in its low 24 bits, so 0xFFFFFF becomes 0x000000
  // and the text stays visible.
  if (colour == background) colour = ~colour & 0xFFFFFF;
  platform::ScopedPen pen(target, PS_SOLID, static_cast<int>(width), static_cast<COLORREF>(colour));
  node->draw(target, t);
}

// For a rotation, the angle that turns the x axis onto its image about z is added to the style
// angle, so the glyphs turn with the base point.
void Dw_Text::translate(Gk_Tran const& t, short mode) {
  if (t.rotate()) {
    Gk_Vec const x_image = Gk_Vec(1.0, 0.0, 0.0) * t;
    style_->angle(style_->angle() +
                  angle_between(Gk_Vec(1.0, 0.0, 0.0), x_image, Gk_Uvec(0.0, 0.0, 1.0)));
  }
  base_ = base_ * t;
  if (bound_)
    for (Gk_Pt& p : *bound_) p = p * t;
  // Only mode 1 passes the transform on to the drawable as well.
  if (mode == 1) Dw_Drawable::translate(t, 1);
}

// A byte of 0x80 or more that has a following byte is kept with it as one character. Otherwise the
// byte stands alone, so "a", 0xB0, 0xA1, "b" gives three pieces.
std::vector<std::string> dw_text_characters(char const* text) {
  std::vector<std::string> out;
  if (text == nullptr) return out;
  for (std::size_t i = 0; text[i] != 0;) {
    std::size_t const n = static_cast<unsigned char>(text[i]) >= 0x80 && text[i + 1] != 0 ? 2 : 1;
    out.emplace_back(text + i, n);
    i += n;
  }
  return out;
}
