// The simulations of a mirror-head job and of a continuous cut on Qt's
// offscreen platform, each started from the path-sort pane of the real
// frame's menu: in mirror mode head 1 burns the left plate red while head 2
// burns the right plate magenta as its mirror image; a continuous cut of a
// strip longer than the table is drawn over the strip where the user placed
// it. Both leave the drawing as it was, and screenshots in mid-animation are
// left in bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/values/transform.h"
#include "platform/files/files.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/pathsort/path_sort_command.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStartButton = 1380;
constexpr int kStopButton = 195;

struct Plate {
  double x0, y0, x1, y1;
};

using Colour = std::function<bool(const QColor&)>;

bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool IsMagenta(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() > 200; }

class MirrorAndContinuousSimulationOnQt : public app_test::ProgramOnQt {
 protected:
  MirrorAndContinuousSimulationOnQt() : ProgramOnQt("mirror_continuous_simulation_qt") {}
  static void AddPlate(Dw_Drawing& d, const Plate& p) {
    const Gk_Pt pts[] = {
        {p.x0, p.y0, 0}, {p.x1, p.y0, 0}, {p.x1, p.y1, 0}, {p.x0, p.y1, 0}, {p.x0, p.y0, 0}};
    auto* l = new Dw_Lines(5);
    l->init(5, pts);
    l->closed(true);
    l->SetColor(1, false);
    l->build_draw();
    d.add_object(l);
  }
  // The objects of the drawing in order with their boxes.
  static std::vector<std::array<double, 5>> Shoot(Dw_Drawing& d) {
    std::vector<std::array<double, 5>> v;
    for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) {
      const Gk_Rect& r = static_cast<Dw_Drawable*>(o)->rect();
      v.push_back({static_cast<double>(reinterpret_cast<std::uintptr_t>(o)), r.lt().x(),
                   r.lt().y(), r.rb().x(), r.rb().y()});
    }
    return v;
  }
  // Pixels of one colour over a plate of the view's screenshot, a few pixels
  // around it included (the rulers are red too, so only the plate counts).
  static int Pixels(CQuelmarkView& view, const fs::path& file, const Plate& p,
                    const Colour& colour) {
    const Gk_Tran to_screen = view.m_operation.drawing_to_screen();
    const Gk_Pt a = Gk_Pt(p.x0, p.y0, 0) * to_screen;
    const Gk_Pt b = Gk_Pt(p.x1, p.y1, 0) * to_screen;
    QImage image(QString::fromStdString(file.string()));
    int n = 0;
    for (int y = static_cast<int>(std::min(a.y(), b.y())) - 4; y <= std::max(a.y(), b.y()) + 4; ++y)
      for (int x = static_cast<int>(std::min(a.x(), b.x())) - 4; x <= std::max(a.x(), b.x()) + 4;
           ++x)
        if (image.valid(x, y) && colour(image.pixelColor(x, y))) ++n;
    return n;
  }
  // Ticks the 30 ms timer until `enough` holds of a fresh screenshot, at most
  // `limit` times; false when the animation ended first. The clock is held
  // meanwhile: one tick a step, however long the machine takes to draw it.
  static bool TickUntil(CQuelmarkView& view, const fs::path& shot,
                        const std::function<bool()>& enough, int limit) {
    platform::SteppedClock clock(GetTickCount());
    for (int tick = 0; tick < limit && view.IsSimulating(); ++tick) {
      clock.Advance(30);
      Settle();
      if (!view.IsSimulating()) return false;
      if (!platform::qt::SaveScreenshot(view.m_hWnd, shot)) return false;
      if (enough()) return true;
    }
    return false;
  }
  // The program with its main window; the view comes back.
  CQuelmarkView* Start(CQuelmarkApp& app, const char* name) {
    SetUpApplication(app);
    EXPECT_TRUE(app.InitInstance({}, std::string(name) + std::to_string(getpid())));
    Settle();
    return g_pActiveView;
  }
  static void Finish(CQuelmarkApp& app) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) w->close();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.ExitInstance(), 0);
  }
};

TEST_F(MirrorAndContinuousSimulationOnQt, HeadTwoMirrorsHeadOneAboutTheDrawingsCentre) {
  CAppState state;
  CQuelmarkApp app(state);
  CQuelmarkView* view = Start(app, "quelmark-mirror-sim-qt-");
  ASSERT_NE(view, nullptr);
  state.m_iVirual = 1;
  state.m_dWidthReal = 1000.0;
  state.m_dHeightReal = 800.0;
  state.m_iMulEnable = 1;
  state.m_iWorkStyle = 3;
  state.m_dMinDis = 55.0;
  // The centre is x = 400: head 1 cuts the left plate, head 2 the right one
  // as its mirror image.
  const Plate left{100, 100, 250, 250};
  const Plate right{550, 100, 700, 250};
  Dw_Drawing& d = *view->m_operation.drawing();
  AddPlate(d, left);
  AddPlate(d, right);
  view->RebuildUsedLayers(0);
  Settle();
  const auto before = Shoot(d);

  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& p) {
    ASSERT_TRUE(p.Enabled(kStartButton));
    view->m_simulationStep = 20;
    p.Click(kStartButton);
    ASSERT_TRUE(view->IsSimulating()) << "a mirror job is animated";
    EXPECT_TRUE(p.Enabled(kStopButton));
    const fs::path shot = shots_ / "mirror_simulation_view.png";
    ASSERT_TRUE(TickUntil(*view, shot, [&] { return Pixels(*view, shot, right, IsMagenta) > 150; },
                          200))
        << "the animation ended before head 2 burnt much of the right plate";
    EXPECT_GT(Pixels(*view, shot, left, IsRed), 150) << "head 1 burns the left plate";
    EXPECT_EQ(Pixels(*view, shot, left, IsMagenta), 0) << "head 2 stays on the right";
    EXPECT_EQ(Pixels(*view, shot, right, IsRed), 0) << "head 1 stays on the left";
    EXPECT_TRUE(Shoot(d) == before);

    p.Click(kStopButton);
    Settle();
    EXPECT_FALSE(view->IsSimulating());
    EXPECT_TRUE(p.Enabled(kStartButton));
    const fs::path after = shots_ / "mirror_simulation_stopped.png";
    ASSERT_TRUE(platform::qt::SaveScreenshot(view->m_hWnd, after));
    EXPECT_EQ(Pixels(*view, after, right, IsMagenta), 0);
    p.Close();
  });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(kPathOptimizeCommand);
  Settle();
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 208"});
  EXPECT_FALSE(view->IsSimulating());
  EXPECT_TRUE(Shoot(d) == before);
  Finish(app);
}

TEST_F(MirrorAndContinuousSimulationOnQt, AContinuousCutIsDrawnOverTheStripAsTheUserPlacedIt) {
  CAppState state;
  CQuelmarkApp app(state);
  CQuelmarkView* view = Start(app, "quelmark-continuous-sim-qt-");
  ASSERT_NE(view, nullptr);
  state.m_iVirual = 1;
  state.m_dWidthReal = 1000.0;
  state.m_dHeightReal = 800.0;
  state.m_iLianXu = 1;
  // A strip 1,400 mm long on an 800 mm table: a long part across every
  // section line and plates beside it.
  const Plate strip{100, 50, 300, 1450};
  const std::vector<Plate> plates = {{400, 100, 600, 300}, {400, 500, 600, 700},
                                     {400, 900, 600, 1100}, {400, 1200, 600, 1400}};
  Dw_Drawing& d = *view->m_operation.drawing();
  AddPlate(d, strip);
  for (const Plate& p : plates) AddPlate(d, p);
  view->RebuildUsedLayers(0);
  Settle();
  const auto before = Shoot(d);

  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& p) {
    view->m_simulationStep = 40;
    p.Click(kStartButton);
    ASSERT_TRUE(view->IsSimulating()) << "a continuous cut is animated";
    EXPECT_FALSE(p.Enabled(kStartButton));
    EXPECT_TRUE(Shoot(d) == before) << "the drawing is the user's own while the pen walks";
    // Red over both plates on the table: the burns are drawn where the
    // plates lie, not where the work area held them.
    const fs::path shot = shots_ / "continuous_cut_simulation_view.png";
    const auto burnt_plates = [&] {
      int n = 0;
      for (const Plate& q : {plates[0], plates[1]}) n += Pixels(*view, shot, q, IsRed) > 100;
      return n;
    };
    ASSERT_TRUE(TickUntil(*view, shot, [&] { return burnt_plates() == 2; }, 400))
        << "the animation ended before both plates on the table were burnt";
    EXPECT_GT(Pixels(*view, shot, strip, IsRed), 100);

    p.Click(kStopButton);
    Settle();
    EXPECT_FALSE(view->IsSimulating());
    EXPECT_TRUE(p.Enabled(kStartButton));
    const fs::path after = shots_ / "continuous_cut_simulation_stopped.png";
    ASSERT_TRUE(platform::qt::SaveScreenshot(view->m_hWnd, after));
    EXPECT_EQ(Pixels(*view, after, plates[0], IsRed), 0);
    p.Close();
  });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(kPathOptimizeCommand);
  Settle();
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 208"});
  EXPECT_FALSE(view->IsSimulating());
  EXPECT_TRUE(Shoot(d) == before);
  Finish(app);
}

}  // namespace
