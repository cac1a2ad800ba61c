// Creators of dimensions and dimension styles.
#include "cadcore/api/create_dimensions.h"

#include <memory>
#include <string>

#include "api/creation.h"
#include "api/pseudo_block.h"
#include "cadcore/annotation/dim_style.h"
#include "cadcore/annotation/dimension.h"
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/solid.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/system_setting.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"

namespace {

// Recording paused for the object's life, but for what lies between resume()
// and pause(). This is std::optional<Dw_Record_Pause> spelled out: GCC 12
// warns, falsely, that the optional's saved state may be used uninitialised.
class Resumable_Pause {
 public:
  // With on false the object starts unpaused; pause() can be called later.
  explicit Resumable_Pause(bool on) {
    if (on) pause();
  }
  // Leaving scope resumes, so an early return never leaves recording paused.
  ~Resumable_Pause() { resume(); }
  Resumable_Pause(Resumable_Pause const&) = delete;
  Resumable_Pause& operator=(Resumable_Pause const&) = delete;
  void pause() {
    // The state api_rec_cmd_pause returns is handed back to api_rec_cmd_continue on resume.
    saved_ = api_rec_cmd_pause();
    paused_ = true;
  }
  void resume() {
    // Resuming when not paused does nothing, so resume() may run twice.
    if (paused_) api_rec_cmd_continue(saved_);
    paused_ = false;
  }

 private:
  short saved_ = 0;
  bool paused_ = false;
};

// The parts of a dimension as plain entities in its colour, built.
void entities_of(Dw_Dimension& dim, Gk_Void_List& out) {
  // Only a dimension drawn as a node list yields parts; any other yields none.
  auto* nodes = dynamic_cast<Dw_Draw_Nodes*>(dim.draw_node());
  if (nodes == nullptr) return;
  // Parts take the dimension's color(), not its display colour, and each is built before it is
  // listed.
  long const colour = dim.general().color();
  auto keep = [&](Dw_Drawable* e) {
    e->general().color(colour);
    e->build_draw();
    out.add(e);
  };
  for (Dw_Draw_Node* n = nodes->node_list().head(); n != nullptr; n = n->next()) {
    switch (n->draw_node_id()) {
      // A solid node becomes one solid made from its corner points.
      case Dw_Draw_Node::kSolid: {
        auto const& corners = static_cast<Dw_Draw_Solid&>(*n);
        Gk_Pt_List points;
        points.add_ptset0(corners);
        Dw_Solid* solid = nullptr;
        if (api_dw_make_solid(solid, points)) keep(solid);
        break;
      }
      case Dw_Draw_Node::kLinesSets: {
        auto const& runs = static_cast<Dw_Draw_Lines_Sets&>(*n);
        Gk_Pt* run = runs.points();
        // A lines-sets node gives one lines entity per run, with vals() holding each run's point
        // count. Parts are listed only when the make call succeeds.
        for (unsigned long r = 0; r < runs.ptset_count(); run += runs.vals()[r++]) {
          Dw_Lines* lines = nullptr;
          if (api_dw_make_lines(lines, run, static_cast<int>(runs.vals()[r]))) keep(lines);
        }
        break;
      }
      case Dw_Draw_Node::kLinesSet: {
        auto& run = static_cast<Dw_Draw_Lines_Set&>(*n);
        Dw_Lines* lines = nullptr;
        if (api_dw_make_lines(lines, run.points(), run.count())) keep(lines);
        break;
      }
      default:
        break;
    }
  }
}

// A block of the dimension's parts and a reference to it in the drawing;
// null when the dimension drew nothing. The scratch entities and the block
// are not drawing changes: recording stays paused for them (the caller has
// paused it) and resumes for the reference only.
Dw_Insert* dimension_as_block(Dw_Dimension& dim, Dw_Drawing& d, Resumable_Pause& paused) {
  Gk_Void_List scratch;
  entities_of(dim, scratch);
  if (scratch.is_empty()) return nullptr;
  std::string const name = dw_pseudo_block_name(&d);
  Gk_Pt const origin;
  // copy is true, so the block holds copies and the scratch entities are deleted just after.
  auto* block =
      reinterpret_cast<Dw_Block*>(api_dw_create_block(name.c_str(), "DDD", origin, scratch, true));
  for (Gk_Void_Node* n = scratch.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Drawable*>(n->entity());
  scratch.clear();
  // A zero value from the block creator means no block was made.
  if (block == nullptr) return nullptr;
  // The block is added to the drawing's list while recording is still paused.
  d.block_list().add_tail(block);
  // Recording resumes only for the reference, which is created with add set and so enters the
  // drawing; it then pauses again for the caller.
  paused.resume();
  auto* insert =
      reinterpret_cast<Dw_Insert*>(api_dw_create_insert(name.c_str(), origin, 1, 1, 1, 0, true));
  paused.pause();
  return insert;
}

}  // namespace

// Unnamed arguments are ignored, and a null point leaves that point of the dimension at its
// default. Only the low byte of flag is kept.
long api_dw_create_dimension(char* text, char* block, char*, double const* p1, double const* p2,
                             double const* p3, double const*, double const* p5,
                             double const* p6, double const* p7, double, double, double, double,
                             double r5, double, int flag) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  auto* dim = new Dw_Dimension();
  dim->dim_text(text);
  dim->block_name(block, *d);
  if (p1 != nullptr) dim->definition_pt(Gk_Pt(p1));
  if (p2 != nullptr) dim->text_mid(Gk_Pt(p2));
  if (p3 != nullptr) dim->insert_pt(Gk_Pt(p3));
  if (p5 != nullptr) dim->dim_pt2(Gk_Pt(p5));
  if (p6 != nullptr) dim->dim_pt3(Gk_Pt(p6));
  if (p7 != nullptr) dim->dim_pt4(Gk_Pt(p7));
  dim->text_angle(r5);
  dim->flag_byte(static_cast<unsigned char>(flag & 0xFF));
  return dw_as_value(dw_add_entity(*d, dim, false));
}

long api_dw_create_dimension(Gk_Pt const& p1, Gk_Pt const& p2, Gk_Pt const& p3, short kind) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  bool const as_block =
      active_settings().get_bool_val(Dw_System_Setting::kDimensionsAsBlocks) != 0;
  // A dimension that only lends its parts to a block never enters the
  // history: nothing there may point at it once it is deleted.
  Resumable_Pause paused(as_block);
  // Held by unique_ptr: as a block, the dimension is destroyed on return after its parts are
  // copied; otherwise ownership passes to the drawing.
  auto dim = std::make_unique<Dw_Dimension>();
  dim->dim_pt2(p1);
  dim->dim_pt3(p2);
  dim->flag_byte(static_cast<unsigned char>(kind));
  if (kind == Dw_Dimension::kLinear || kind == Dw_Dimension::kAligned) {
    Gk_Pt f1, f2;
    if (kind == Dw_Dimension::kAligned) {
      // Aligned: both points are projected onto the line through p3 along p1-p2, so the dimension
      // runs parallel to the measured points.
      Gk_Uvec const along = normalise(p1 - p2);
      f1 = proj_pt_to_line(p1, p3, along);
      f2 = proj_pt_to_line(p2, p3, along);
    } else if (p3.x() < std::min(p1.x(), p2.x()) || p3.x() > std::max(p1.x(), p2.x())) {
      f1 = Gk_Pt(p3.x(), p1.y(), 0);
      f2 = Gk_Pt(p3.x(), p2.y(), 0);
    } else {
      // Otherwise the dimension is horizontal at p3's height: p1 (0,0), p2 (10,0) and p3 (5,4)
      // give feet (0,4) and (10,4).
      f1 = Gk_Pt(p1.x(), p3.y(), 0);
      f2 = Gk_Pt(p2.x(), p3.y(), 0);
    }
    dim->definition_pt(f2);
    // The text sits midway between the feet, at (5,4) in the horizontal example.
    dim->text_mid(f1 + (f2 - f1) / 2.0);
    // Only linear and aligned dimensions are built here.
    dim->build_draw();
  }
  if (!as_block) return dw_as_value(dw_add_entity(*d, dim.release(), false));
  // Returns 0 when the dimension drew nothing.
  return dw_as_value(dimension_as_block(*dim, *d, paused));
}

long api_dw_create_dimension(Gk_Pt const& p1, Gk_Pt const& p2, Gk_Pt const& p3, Gk_Pt const& p4,
                             Gk_Pt const& p5, short kind) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  // p1 to p3 become dimension points 2 to 4, p4 the definition point and p5 the arc definition
  // point.
  auto* dim = new Dw_Dimension();
  dim->dim_pt2(p1);
  dim->dim_pt3(p2);
  dim->dim_pt4(p3);
  dim->definition_pt(p4);
  dim->arcdef_pt(p5);
  dim->flag_byte(static_cast<unsigned char>(kind));
  return dw_as_value(dw_add_entity(*d, dim));
}

long api_dw_create_radius_demension(Gk_Pt const& p1, Gk_Pt const& p2, Gk_Pt const& p3,
                                    short kind) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  auto* dim = new Dw_Dimension();
  // Radius form: p1 is dimension point 4, p2 the definition point and p3 the text middle.
  dim->dim_pt4(p1);
  dim->definition_pt(p2);
  dim->text_mid(p3);
  dim->flag_byte(static_cast<unsigned char>(kind));
  return dw_as_value(dw_add_entity(*d, dim));
}

long api_dw_create_len_dimension(Dw_Drawable* entity, Gk_Pt const& a, Gk_Pt const& b,
                                 Gk_Pt const& c, char*, char*) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  auto* dim = new Dw_Dimension();
  // The points are set only when no entity is given; the text arguments are ignored.
  if (entity == nullptr) {
    dim->definition_pt(a);
    dim->dim_pt2(a);
    dim->dim_pt3(b);
    dim->dim_pt4(c);
    dim->text_mid(c);
  }
  return dw_as_value(dw_add_entity(*d, dim));
}

long api_dw_create_dim_style(Dw_Dim_Style*& s, char* name) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  // A null style is created. In both cases the style is named and appended to the drawing's list.
  if (s == nullptr) s = new Dw_Dim_Style();
  s->name(name);
  d->dim_style_list().add_tail(s);
  return dw_as_value(s);
}

long api_dw_create_dim_style(char*, char*, long*, unsigned short*, double*) {
  // Always 0; its arguments are unused.
  return 0;
}
