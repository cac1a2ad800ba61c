#pragma once
// A plain transcription of the contour-closing rules, for the tests to hold
// the module's indexed passes against: every search is a scan over the
// pieces in their order, restarted after every join, on copies of the
// input's contours with marks in tables of its own. Slow (quadratic) and
// obvious on purpose.
#include <cstdint>
#include <vector>

#include "cleanup_support.h"

struct RefEntity {
  Pts points;
  int colour = 0;
  long display = 0;
  std::int32_t slots[3] = {-1, -1, -1};  // user-data slots 6, 7, 8
};

struct RefRemoved {
  int input = -1;  // the input's number, or -1 for an entity the call made
  RefEntity made;
};

struct RefResult {
  std::vector<RefEntity> added;
  std::vector<RefRemoved> removed;
  std::vector<Pts> inputs_after;  // every input's contour after the call
  bool grid_road = false;         // 32,000 pieces or more were pending
};

// CloseAll by the scans, with the close tolerance T; reads the entities and
// changes none of them.
RefResult reference_close_all(const std::vector<Dw_Drawable*>& input, double T, bool close_open);

// Whether the module's answer (its lists, and the inputs as it left them)
// is the reference's, entity by entity, vertex by vertex.
::testing::AssertionResult same_as_reference(const std::vector<Dw_Drawable*>& input,
                                             const Outcome& got, const RefResult& want);
