#pragma once
// How each kind of entity follows the list transforms of list_transforms.h.
// Most kinds follow their own translate and a rebuild; kinds whose angles,
// mirror flags, scales or sizes need more have a rule of their own. A kind
// without a rule is left as it is (its mirrored copy goes to the caller's
// list only): the kinds built later (texts, multi-line and trace texts,
// tolerances, dimensions) install their rules here when they come.
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class Dw_Drawable;

// One list transform as the rules see it.
struct Dw_List_Map {
  Gk_Tran map;                // points: about `base`
  Gk_Pt base;                 // the centre of a rotation or scaling, a point of the mirror line
  Gk_Uvec axis{1, 0, 0};      // mirror: the line's direction
  double mirror_angle = 0;    // mirror: the line's angle φ (mirrored angles become 2φ − α)
  double angle = 0;           // rotate: the turn in radians
  double sx = 1.0, sy = 1.0;  // scale factors
};

struct Dw_List_Transform_Rule {
  // Changes the mirrored copy; true when the copy joins the active drawing.
  bool (*mirror)(Dw_Drawable& copy, Dw_List_Map const& m) = nullptr;
  void (*rotate)(Dw_Drawable& e, Dw_List_Map const& m) = nullptr;
  void (*scale)(Dw_Drawable& e, Dw_List_Map const& m) = nullptr;
};

// The rule of an object id (ids 0..127); one rule shared by all callers.
Dw_List_Transform_Rule& dw_list_transform_rule(int object_id);

// A mirrored angle: 2φ − α, reduced once by 2π when 2π or more.
double dw_mirrored_angle(double phi, double alpha);
