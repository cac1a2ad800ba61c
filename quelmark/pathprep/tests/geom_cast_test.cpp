// The remembered classes of the ordering's cast must answer as dynamic_cast
// does, whichever classes follow each other.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "pathorder/geom_cast.h"

namespace {

TEST(GeomCast, AnswersAsDynamicCast) {
  std::vector<std::unique_ptr<Dw_Drawable>> owned;
  owned.push_back(std::make_unique<Dw_Lines>());
  owned.push_back(std::make_unique<Dw_Group>(nullptr, nullptr));
  owned.push_back(std::make_unique<Dw_Circle>());
  owned.push_back(std::make_unique<Dw_Arc>());
  // Runs of one class, changes between curves, and between curves and
  // others, in both directions.
  std::vector<Dw_Drawable*> const walk = {
      owned[0].get(), owned[0].get(), owned[1].get(), owned[1].get(), owned[0].get(),
      owned[2].get(), owned[3].get(), owned[1].get(), owned[3].get(), nullptr,
      owned[2].get(), owned[0].get(), owned[1].get()};
  pathorder::GeomCast as_geom;
  for (size_t i = 0; i < walk.size(); ++i)
    EXPECT_EQ(as_geom(walk[i]), walk[i] == nullptr ? nullptr : dynamic_cast<Dw_Geom*>(walk[i]))
        << "entity " << i;
}

}  // namespace
