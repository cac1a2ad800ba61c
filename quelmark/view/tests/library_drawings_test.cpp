// Real drawings of a CAD symbol library, read by the program's DXF import:
// each one is put in cutting order by the view, built into a job on both
// planning roads and replayed without a structural fault; and its closed
// contours are classified and every one of them given a lead and overcut
// without a broken cutting path. Skipped where the library is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cadcore/kernel/entity_extents.h"
#include "geomkit/values/transform.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "pathprep/leads/contour_leads.h"
#include "pathprep/leads/lead_settings.h"
#include "platform/dialogs/message_box.h"
#include "test_support/sanitizers.h"
#include "view_test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNoEntitiesText = 32924;

std::vector<fs::path> LibraryDrawings() {
  std::vector<fs::path> out;
  const fs::path root = "/usr/share/librecad/library";
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return out;
  for (const auto& f : fs::recursive_directory_iterator(root, ec)) {
    std::string ext = f.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (f.is_regular_file() && ext == ".dxf") out.push_back(f.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool Finite(const Gk_Pt& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

class SymbolLibraryDrawings : public view_test::ViewTest {
 protected:
  // Each drawing on a fresh view, imported and moved onto a table that
  // holds it (a sample of the library's drawings under the sanitizers).
  void ForEachDrawing(const std::function<void(const fs::path&, CQuelmarkView&)>& check) {
    const std::vector<fs::path> files = LibraryDrawings();
    if (files.empty()) GTEST_SKIP() << "the symbol library is not installed";
    for (std::size_t i = 0; i < files.size(); i += step_) {
      const fs::path& file = files[i];
      SCOPED_TRACE(file.string());
      TearDown();
      SetUp();
      CQuelmarkView& view = MakeView();
      platform::ScriptedMessageBoxes boxes;
      document_->ImportFile(file.string());
      Gk_Rect box;
      Gk_Rect all;
      if (api_dw_get_entity_list_rect(Drawing().object_list(), box, all)) {
        const double left = std::min(box.lt().x(), box.rb().x());
        const double bottom = std::min(box.lt().y(), box.rb().y());
        view.MoveSelectionBy(translate_transf(Gk_Vec(5 - left, 5 - bottom, 0)), false);
        state_.m_dWidth = state_.m_dWidthReal = std::abs(box.width()) + 10;
        state_.m_dHeight = state_.m_dHeightReal = std::abs(box.heigh()) + 10;
      }
      view.RebuildUsedLayers(0);
      state_.m_bOrderValid = false;
      check(file, view);
      ++drawings_;
    }
  }
  int drawings_ = 0;
  const int step_ = test_support::SanitizedStride(4);
};

TEST_F(SymbolLibraryDrawings, EveryDrawingIsOrderedBuiltAndReplayedOnBothRoads) {
  int built = 0;
  ForEachDrawing([&](const fs::path&, CQuelmarkView& view) {
    for (bool s_curve : {false, true}) {
      SCOPED_TRACE(s_curve ? "S-curve" : "trapezoid");
      view.StartJob();
      JobContext& ctx = view.m_job;
      ctx.settings.new_protocol = s_curve;
      double on = 0.0;
      double off = 0.0;
      int seconds = 0;
      if (BuildAndEstimateJob(ctx, on, off, seconds) != 1) {
        // Only a drawing with nothing to cut may be refused.
        ASSERT_FALSE(ctx.messages.empty());
        EXPECT_EQ(ctx.messages[0].text_id, kNoEntitiesText) << ctx.messages[0].detail;
        return;
      }
      const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(0, 0, 0));
      EXPECT_TRUE(r.complete);
      EXPECT_TRUE(r.ends_on_0);
      EXPECT_FALSE(r.laser1 || r.laser2);
      EXPECT_GE(r.runs.size() + r.dots.size(), 1u);
      EXPECT_TRUE(std::isfinite(r.time));
      ++built;
    }
  });
  EXPECT_GT(built, drawings_);  // most drawings cut something on both roads
}

TEST_F(SymbolLibraryDrawings, EveryClosedContourIsClassifiedAndTakesALead) {
  const LeadSettings saved = g_leadSettings;
  int leaded = 0;
  ForEachDrawing([&](const fs::path&, CQuelmarkView& view) {
    // The cutting order marks the contours whose ends meet as closed; the
    // classification then gives each its nesting parity.
    view.EnsureJobOrder();
    ASSERT_NE(state_.m_pathOrder.Source(), nullptr);
    state_.m_bReclassify = true;
    ASSERT_TRUE(state_.m_pathOrder.ClassifyContours());
    std::vector<Dw_Geom*> contours;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next()) {
      auto* g = dynamic_cast<Dw_Geom*>(o);
      if (g != nullptr && g->IsClosed() && g->segment_set().count() > 3) contours.push_back(g);
    }
    g_leadSettings = saved;
    g_leadSettings.endMode = 1;  // overcut
    g_leadSettings.endLength = 1;
    g_leadSettings.inLength = g_leadSettings.outLength = 1;
    for (Dw_Geom* g : contours) {
      const int parity = g->user_value(kNestParitySlot);
      EXPECT_TRUE(parity == 0 || parity == 1) << parity;
      Gk_Pt p = g->segment_set()[0];
      int k = 0;
      if (!FindLeadPoint(g, p, k)) {
        const Gk_Pt& a = g->segment_set()[0];
        const Gk_Pt& b = g->segment_set()[1];
        p = Gk_Pt((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0);
      }
      const int outline = g->segment_set().count();
      AddContourLead(g, p, k);
      const Gk_Pt_Set& path = g->edge_New();
      EXPECT_GT(path.count(), outline) << "no lead";
      ASSERT_GT(path.count(), 1);
      bool finite = true;
      for (int i = 0; i < path.count(); ++i) finite = finite && Finite(path[i]);
      EXPECT_TRUE(finite);
      // The lead reaches the contour at the chosen point.
      double nearest = 1e300;
      for (int i = 0; i < path.count(); ++i) nearest = std::min(nearest, (path[i] - p).len());
      EXPECT_LT(nearest, 1e-6);
      ++leaded;
    }
  });
  g_leadSettings = saved;
  EXPECT_GT(leaded, 1000 / step_);
}

}  // namespace
