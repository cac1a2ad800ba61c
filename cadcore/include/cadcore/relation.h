#pragma once
// One snap result: how the cursor relates to the drawing (a relation code,
// lower codes being the stronger snaps), the entities involved and the hit.
#include <cstdint>

#include "geomkit/lists/void_list.h"
#include "geomkit/values/vectors.h"

class Dw_Drawing;
class Dw_Rubber;

class Dw_Relation {
 public:
  // Codes the kernel's entities report.
  enum : unsigned short {
    kPointEntity = 12,
    kStart = 13,
    kEnd = 14,
    kMiddle = 15,
    kCentre = 16,
    kVertex = 22,
    kOnLine = 51,
    kOnArc = 52,
    kOnCircle = 53,
    kOnEllipse = 54,
    kOnSpline = 55,
    kOnPolyline = 57,
    kOnLines = 60,
    kText = 64,
    kInsideArea = 80,
    kPicture = 83,
  };

  Dw_Relation() = default;
  Dw_Relation(unsigned short type, Dw_Drawing* drawing) : type_(type), drawing_(drawing) {}
  // Member-wise; the copy has its own list of the same entities.
  Dw_Relation(Dw_Relation const&) = default;
  Dw_Relation& operator=(Dw_Relation const&) = default;
  virtual ~Dw_Relation() = default;

  unsigned short type() const { return type_; }
  Gk_Void_List& ent_list() { return ent_list_; }
  Dw_Drawing* drawing() const { return drawing_; }
  void drawing(Dw_Drawing* d) { drawing_ = d; }
  Gk_Pt ret_pos() const { return ret_pos_; }
  void ret_pos(Gk_Pt p) { ret_pos_ = p; }

  // Same type, same number of entities and the same first entity; two
  // relations without entities are never the same.
  bool is_same(Dw_Relation& other);
  // Queues a green polyline of the first entity (a line's end points or a
  // polyline's vertices) in the rubber; other entities add nothing.
  void add_draw_note_to_rubber(Dw_Rubber& rubber);

 private:
  std::uint16_t type_ = 0;
  [[maybe_unused]] Gk_Pt first_;
  [[maybe_unused]] Gk_Pt second_;
  Gk_Void_List ent_list_;  // not owned
  Dw_Drawing* drawing_ = nullptr;
  Gk_Pt ret_pos_;
};

class Dw_Draw_Render;

// The snap tolerance in drawing units: the aperture (long setting 24) of
// the context that last recorded, times the drawing length of one pixel of
// its current view; 0 without such a context or view.
double api_dw_get_snap_tol();
// One snap pass at pt with a temporary tool of the render's context (whose
// current render it must be). True when it found a relation with an entity,
// which is appended to `ents`; `out` and `type` are set whenever it found a
// relation.
bool api_get_snap_pos(Dw_Draw_Render& render, Gk_Pt pt, Gk_Pt& out, int& type, Gk_Void_List& ents);
