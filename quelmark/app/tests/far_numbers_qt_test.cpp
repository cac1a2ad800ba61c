// The program, put together as main() does, on the headless backend and on
// Qt's offscreen platform, with the factory settings: drawings whose numbers
// lie far past 1.34e154 import and open as their curves, and curves that a
// file's numbers carry past the largest double are left out and told of,
// never put into the drawing as points that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/window/window_backend.h"
#include "program_on_qt.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

// A namespace of its own: the suite shares a translation unit with others.
namespace far_numbers_qt {
namespace {

namespace fs = std::filesystem;

constexpr UINT kImportCommand = 32786;
// How many objects a read left out for numbers past the largest double.
constexpr int kObjectsOutOfRangeText = 35500;

constexpr char kFarSpline[] =
    "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n74\n2\n11\n0\n21\n0\n11\n1e160\n21\n0\n"
    "0\nENDSEC\n0\nEOF\n";
constexpr char kFarEllipse[] =
    "0\nSECTION\n2\nENTITIES\n0\nELLIPSE\n8\n0\n11\n1e160\n40\n0.5\n0\nENDSEC\n0\nEOF\n";
// A square beside an ellipse whose points pass the largest double.
constexpr char kPastTheLargest[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n50\n20\n0\n10\n50\n20\n50\n"
    "10\n0\n20\n50\n"
    "0\nELLIPSE\n8\n0\n10\n1e308\n20\n0\n11\n1e308\n21\n0\n40\n0.5\n"
    "0\nENDSEC\n0\nEOF\n";

class FarNumbers : public app_test::ProgramOnQt, public ::testing::WithParamInterface<bool> {
 protected:
  FarNumbers() : ProgramOnQt("quelmark_far_numbers", GetParam()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    fs::create_directories(folder_);
    std::ofstream(folder_ / "spline.dxf", std::ios::binary) << kFarSpline;
    std::ofstream(folder_ / "ellipse.dxf", std::ios::binary) << kFarEllipse;
    std::ofstream(folder_ / "past.dxf", std::ios::binary) << kPastTheLargest;
  }

  // Every point of every curve in the drawing is a number; how many
  // points there are.
  ::testing::AssertionResult AllPointsFinite(std::size_t& points) const {
    points = 0;
    for (Dw_Lines* l : Polylines())
      for (int i = 0; i < l->count(); ++i, ++points) {
        const Gk_Pt& p = l->points()[i];
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
          return ::testing::AssertionFailure() << "point " << i << " " << p.x() << " " << p.y();
      }
    return ::testing::AssertionSuccess();
  }
  int Entities() const { return view_->m_operation.drawing()->object_list().count(); }
  static std::string LeftOut(int count) {
    return FormatText(GetLangString(kObjectsOutOfRangeText), {std::to_string(count)});
  }

  const fs::path folder_ = dir_ / "files";
};

TEST_P(FarNumbers, FarCurvesImportWholeAndWhatPassesTheLargestNumberIsTold) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  struct Case {
    const char* name;
    std::vector<std::string> told;
    int added;
    std::size_t least_points;
  };
  const Case cases[] = {
      {"spline.dxf", {}, 1, 2},
      {"ellipse.dxf", {}, 1, 40},
      {"past.dxf", {LeftOut(1)}, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.Document()->SetModifiedFlag(FALSE);  // no save question
    app.OnFileNew();
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    ChooseFile(ui, folder_, c.name);
    frame.ChooseMenuCommand(kImportCommand);
    Settle();
    EXPECT_EQ(boxes.Texts(), c.told);
    EXPECT_EQ(Entities(), c.added);
    std::size_t points = 0;
    EXPECT_TRUE(AllPointsFinite(points));
    EXPECT_GE(points, c.least_points);
  }
  Shot(app.MainFrame()->GetSafeHwnd(), "far_numbers_import");
  // Opened, the same file says the same and opens the square.
  platform::ScriptedMessageBoxes boxes;
  app.Document()->SetModifiedFlag(FALSE);
  ASSERT_TRUE(app.OpenDocumentFile((folder_ / "past.dxf").string()));
  Settle();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{LeftOut(1)});
  EXPECT_EQ(Entities(), 1);
  std::size_t points = 0;
  EXPECT_TRUE(AllPointsFinite(points));
  EndProgram(app);
}

INSTANTIATE_TEST_SUITE_P(Backends, FarNumbers, ::testing::Bool(), app_test::BackendName);

}  // namespace
}  // namespace far_numbers_qt
