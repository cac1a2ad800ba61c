// The import's clean-up of a drawing read from a file, closing and then
// smoothing as shipped, within the allowance of the file's size: the
// process grows by what the budget counts, not by room the heap keeps
// after the passes freed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cnc/cleanup/cleanup_budget.h"
#include "cnc/cleanup/entity_passes.h"
#include "dxf_generated_drawings.h"
#include "dxf_support.h"
#include "test_support/child_run.h"

namespace {

class DxfCleanupAllowance : public DxfTest {
 protected:
  // What an entity holds, in points, as the import counts it.
  static std::size_t Held(Dw_Drawable* e) {
    const auto* lines = dynamic_cast<Dw_Lines*>(e);
    return cleanup::kEntityPoints +
           (lines != nullptr ? static_cast<std::size_t>(lines->count()) : 0);
  }
  // Reads `bytes` and cleans up what it brought as the document's import
  // does: the entities out of the drawing, counted with what the read held
  // beside them, closed (what closing replaced freed and given back) and
  // smoothed in place. Answers the entities, which the caller owns.
  std::vector<Dw_Drawable*> ReadAndCleanUp(const std::string& bytes,
                                           cleanup::CleanupBudget& budget) {
    Import(bytes);
    std::vector<Dw_Drawable*> geometry;
    op->clear_selectlist(false);
    Dw_Object_List& entities = op->drawing()->object_list();
    while (Dw_Object* o = entities.get_head()) {
      entities.remove(o);
      geometry.push_back(static_cast<Dw_Drawable*>(o));
    }
    for (Dw_Drawable* e : geometry) budget.Hold(Held(e));
    budget.Hold(module.m_report.held_beyond);
    cleanup::PassOutput out;
    cleanup::close_contours(module, geometry, false, out, budget);
    std::erase_if(geometry, [&out](Dw_Drawable* e) {
      return std::find(out.removed.begin(), out.removed.end(), e) != out.removed.end();
    });
    geometry.insert(geometry.end(), out.added.begin(), out.added.end());
    for (Dw_Drawable* e : out.removed) {
      budget.Give(Held(e));
      delete e;
    }
    cleanup::smooth_contours_in_place(module, geometry, 0.12, budget);
    return geometry;
  }
};

// 814 cubic SPLINEs of 40 control points zigzagging a million units apart,
// in 991 KB: read as 6.1 million points, joined by closing into 407
// contours (the splines then freed) and smoothed into 16.8 million points,
// about what a file of a megabyte may hold. The budget counts every point
// it made and stops at the allowance; the process, measured by its
// resident memory in a child of its own, grows by that count and at most
// a twentieth more. It grew by 458 MB for 406 MB counted: the room of the
// splines closing freed stayed the process's while the smoothed outlines
// were taken elsewhere.
TEST_F(DxfCleanupAllowance, ManyKnotSplinesStayWithinTheAllowanceOfTheirFile) {
  if (test_support::kSanitized) GTEST_SKIP() << "the sanitizers' heap keeps what is freed";
  using test_support::child_run_detail::StatusKiB;
  const std::string bytes = dxf_drawings::ZigzagSplines(814, 40);
  ASSERT_LT(bytes.size(), std::size_t{1'000'000});
  const cleanup::CleanupAllowance allowance = cleanup::CleanupAllowanceFor(bytes.size());
  const test_support::ChildRun run = test_support::RunInChild(
      [&] {
        const long before = StatusKiB("VmRSS:");
        cleanup::CleanupBudget budget(allowance);
        std::vector<Dw_Drawable*> geometry = ReadAndCleanUp(bytes, budget);
        std::size_t points = 0;
        for (Dw_Drawable* e : geometry) points += Held(e) - cleanup::kEntityPoints;
        const double grown = static_cast<double>(StatusKiB("VmHWM:") - before) * 1024.0;
        const double counted = static_cast<double>(budget.peak() * sizeof(Gk_Pt));
        std::fprintf(stderr, "%zu points in %zu entities; grown %.0f MB for %.0f MB counted\n",
                     points, geometry.size(), grown / 1e6, counted / 1e6);
        for (Dw_Drawable* e : geometry) delete e;
        // Smoothing made most of what the allowance holds.
        return points > allowance.points / 2 && budget.peak() <= allowance.points &&
               grown < counted * 1.05;
      },
      {600.0, 0});
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(run.answer);
}

}  // namespace
