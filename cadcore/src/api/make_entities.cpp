// Entities built detached from any drawing, and the small list helpers
// beside them.
#include <memory>
#include <numbers>
#include <vector>

#include "cadcore/annotation/text.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/curves/bspline.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/solid.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/text/text_style.h"
#include "geomkit/library/library_utils.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/planar/edge.h"
#include "geomkit/planar/planar_algorithms.h"

namespace {

// Copies the points in list order into contiguous storage, so that the array overloads can take
// them.
std::vector<Gk_Pt> list_points(Gk_Pt_List const& list) {
  std::vector<Gk_Pt> out;
  for (Gk_Pt_Node const* n = list.head(); n != nullptr; n = n->next()) out.push_back(n->point());
  return out;
}

// Normal about which arc angles are signed, so that they are measured counterclockwise in the xy
// plane.
Gk_Uvec const kMakeUp(0.0, 0.0, 1.0);

}  // namespace

// A null line gets a new allocation. A non-null line is reused and only its ends are overwritten.
// The circle and arc makers follow the same pattern.
void api_dw_make_line(Dw_Line*& line, Gk_Pt start, Gk_Pt end) {
  if (line == nullptr) {
    line = new Dw_Line(start, end);
    return;
  }
  line->start(start);
  line->end(end);
}

bool api_dw_make_lines(Dw_Lines*& lines, Gk_Pt_List& points) {
  // Rejects a list only when it has neither head nor tail.
  if (points.head() == nullptr && points.tail() == nullptr) return false;
  std::vector<Gk_Pt> const pts = list_points(points);
  return api_dw_make_lines(lines, const_cast<Gk_Pt*>(pts.data()), static_cast<int>(pts.size()));
}

bool api_dw_make_lines(Dw_Lines*& lines, Gk_Pt* points, int n) {
  // A count below one or a null array is rejected. An existing polyline is reinitialised with the
  // new points.
  if (n < 1 || points == nullptr) return false;
  // init sets the points: a polyline made with room for n would have
  // allocated them only to free them again.
  if (lines == nullptr) lines = new Dw_Lines();
  lines->init(n, points);
  return true;
}

bool api_dw_make_solid(Dw_Solid*& solid, Gk_Pt_List& points) {
  if (points.is_empty()) return false;
  std::vector<Gk_Pt> const pts = list_points(points);
  if (solid == nullptr) solid = new Dw_Solid();
  solid->init(static_cast<int>(pts.size()), pts.data());
  return true;
}

bool api_dw_make_spline(Dw_Bspline*& spline, Gk_Pt_List& fit) {
  if (fit.is_empty()) return false;
  // A spline that already exists is left untouched but still reported as made. Fit points are set
  // only on a new spline.
  if (spline != nullptr) return true;
  std::vector<Gk_Pt> const pts = list_points(fit);
  spline = new Dw_Bspline();
  spline->fitpts().init(static_cast<int>(pts.size()), pts.data());
  return true;
}

bool api_dw_make_circle(Dw_Circle*& circle, Gk_Pt centre, double r) {
  // A radius within resabs of zero is rejected. A negative radius beyond that band is accepted.
  if (r > -resabs && r < resabs) return false;
  if (circle == nullptr) {
    circle = new Dw_Circle(centre, r);
    return true;
  }
  circle->center(centre);
  circle->radius(r);
  return true;
}

bool api_dw_make_circle_3pt(Dw_Circle*& circle, Gk_Pt p1, Gk_Pt p2, Gk_Pt p3) {
  Gk_Pt centre;
  double r = 0.0;
  // Fails when api_dw_get_3ptcircle finds no circle through the three points.
  if (!api_dw_get_3ptcircle(p1, p2, p3, centre, r)) return false;
  return api_dw_make_circle(circle, centre, r);
}

void api_dw_make_arc(Dw_Arc*& arc, Gk_Pt centre, double r, double start, double end) {
  if (arc == nullptr) {
    arc = new Dw_Arc(centre, r, start, end);
    return;
  }
  arc->center(centre);
  arc->radius(r);
  arc->start_angle(start);
  arc->end_angle(end);
}

// Angles are taken counterclockwise from the x axis to each point. The radius is given separately
// rather than taken from the points. A zero radius leaves the arc unchanged.
void api_dw_make_arc_cse(Dw_Arc*& arc, Gk_Pt centre, Gk_Pt start, Gk_Pt end, double r) {
  if (r == 0.0) return;
  Gk_Vec const x_axis(1.0, 0.0, 0.0);
  api_dw_make_arc(arc, centre, r, angle_between(x_axis, start - centre, kMakeUp),
                  angle_between(x_axis, end - centre, kMakeUp));
}

void api_dw_make_arc_sme(Dw_Arc*& arc, Gk_Pt start, Gk_Pt mid, Gk_Pt end) {
  // Only a new arc is built. An existing arc is left as it is.
  if (arc != nullptr) return;
  Gk_Pt c;
  double r = 0.0;
  if (!api_dw_get_3ptcircle(start, mid, end, c, r)) return;
  // A path that bends clockwise is run the other way round.
  if (angle_between(start - mid, mid - end, kMakeUp) > std::numbers::pi)
    api_dw_make_arc_cse(arc, c, end, start, (c - end).len());
  else
    api_dw_make_arc_cse(arc, c, start, end, (c - start).len());
}

void api_dw_make_arc_sem(Dw_Arc*& arc, Gk_Pt start, Gk_Pt end, Gk_Pt mid) {
  api_dw_make_arc_sme(arc, start, mid, end);
}

// Always returns true. A null file leaves format 0 and loads nothing, so only the centre is set. A
// negative image type is treated as 0.
bool api_dw_make_image(Dw_Image*& image, char* file, Gk_Pt centre) {
  if (image == nullptr) image = new Dw_Image();
  image->set_filename(file);
  int const type = file != nullptr ? FindImageType(file) : 0;
  image->image_format(static_cast<unsigned short>(type < 0 ? 0 : type));
  if (file != nullptr && (is_file_ext(file, "emf") || is_file_ext(file, "wmf"))) {
    if (image->LoadPictureFile(file)) {
      // Pictures loaded this way get their width and height scaled by 0.01. A failed load leaves
      // the old size.
      image->width(image->width() * 0.01);
      image->height(image->height() * 0.01);
    }
  } else if (file != nullptr) {
    auto picture = std::make_unique<CxImage>(static_cast<DWORD>(type < 0 ? 0 : type));
    if (picture->Load(file, static_cast<DWORD>(type < 0 ? 0 : type))) {
      image->width(static_cast<double>(picture->GetWidth()));
      image->height(static_cast<double>(picture->GetHeight()));
      // On success the image takes the loaded picture out of the unique_ptr. On failure the
      // unique_ptr deletes it.
      image->image(picture.release());
    }
  }
  image->center(centre);
  return true;
}

// Returns false only for an empty list. Non-drawable and null entries are skipped.
bool api_dw_translate_list(Gk_Void_List& entities, Gk_Tran tran) {
  if (entities.is_empty()) return false;
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o != nullptr && o->is_drawable()) static_cast<Dw_Drawable*>(o)->translate(tran, 1);
  }
  return true;
}

bool api_dw_kill_object(Dw_Object*) {
  return true;
}

bool api_dw_kill_object_list(Gk_Void_List&) {
  return true;
}

namespace {

// Groups are walked recursively. Nesting deeper than kMostContainerDepth is ignored. Kinds not
// listed add nothing.
void segments_of(Gk_Void_List& entities, Gk_Void_List& out, int depth) {
  if (depth > kMostContainerDepth) return;
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o == nullptr) continue;
    switch (o->object_id()) {
      case Dw_Object::kArc:
      case Dw_Object::kBspline:
      case Dw_Object::kCircle:
      case Dw_Object::kEllipse:
      case Dw_Object::kEllipseArc:
      case Dw_Object::kLine:
      case Dw_Object::kLines:
      case Dw_Object::kPolygon:
      case Dw_Object::kPolyline: {
        Gk_Pt_Set const* contour = dw_entity_readers().contour(*static_cast<Dw_Drawable*>(o));
        if (contour == nullptr) break;
        // A contour of n points gives n − 1 new segments, each tagged with its owning object.
        // Fewer than two points give none.
        for (int i = 0; i + 1 < contour->count(); ++i)
          out.add(new Gk_Segment((*contour)[i], (*contour)[i + 1], o));
        break;
      }
      case Dw_Object::kGroup:
        segments_of(*dw_container_members(o), out, depth + 1);
        break;
      default:
        break;
    }
  }
}

}  // namespace

void api_dw_geom_2_segments(Gk_Void_List& entities, Gk_Void_List& out) {
  segments_of(entities, out, 0);
}

bool api_dw_make_text(Dw_Text*& text, char const* s, Gk_Pt position, char const* style_name,
                      double height, Dw_Drawing& drawing) {
  // An existing text is left untouched and reported as made.
  if (text != nullptr) return true;
  text = new Dw_Text(position, s);
  text->init_text_style(
      drawing.find_text_style(style_name != nullptr ? style_name : "DEFAULT_STYLE"));
  text->text_style()->height(height);
  return true;
}
