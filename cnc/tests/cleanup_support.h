#pragma once
// Shared helpers of the clean-up suites: polylines the test owns, the lists
// an operation hands back (whose made entities the test adopts), contour
// read-outs and pictures of entities for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "geomkit/lists/void_list.h"
#include "module_support.h"

using Pts = std::vector<Gk_Pt>;

inline Gk_Pt P(double x, double y) {
  return Gk_Pt(x, y, 0.0);
}

// The contour of a curve as a vector.
Pts contour_points(Dw_Drawable* e);
// The entities of a list, in order.
std::vector<Dw_Drawable*> list_entities(const Gk_Void_List& list);
// Equal point runs (x, y and z within tol); both are printed when not.
::testing::AssertionResult same_points(const Pts& got, const Pts& want, double tol = 0.0);
std::string describe(const Pts& pts);

// Owns what a test gives an operation and what the operation makes.
class EntityPool {
 public:
  // A detached polyline of the points on colour index `colour`, built.
  Dw_Lines* polyline(const Pts& points, int colour = 0, long display_colour = 0);
  // Takes over an entity the test made.
  template <typename T>
  T* adopt(T* e) {
    owned_.emplace_back(e);
    inputs_.insert(e);
    return e;
  }
  bool is_input(Dw_Drawable* e) const { return inputs_.count(e) != 0; }
  // Takes over every entity of the lists that this pool does not own yet
  // (the entities an operation made).
  void adopt_made(const Gk_Void_List& added, const Gk_Void_List& removed);

 private:
  std::vector<std::unique_ptr<Dw_Drawable>> owned_;
  std::set<Dw_Drawable*> inputs_;
};

// What one operation handed back.
struct Outcome {
  std::vector<Dw_Drawable*> added;
  std::vector<Dw_Drawable*> removed;
  long count = 0;  // Clearselect's answer
};

class CleanupTest : public ModuleTest {
 protected:
  Outcome close(const std::vector<Dw_Drawable*>& input, bool close_open = false);
  Outcome clear(const std::vector<Dw_Drawable*>& input);
  Outcome smooth(const std::vector<Dw_Drawable*>& input, double coefficient = 0.12);

  EntityPool pool;
};

// A picture of the entities' contours (and of `extra` in a second colour)
// fitted into a width x height PNG in the program folder's screenshots.
bool render_contours(const std::filesystem::path& name, const std::vector<Dw_Drawable*>& entities,
                     const std::vector<Dw_Drawable*>& extra = {}, int width = 640,
                     int height = 480);
