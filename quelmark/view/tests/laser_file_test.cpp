// "Save as Laser File" through the main frame's command: the drawing is
// built into a controller job and written where the file dialog points; a
// name the controller cannot hold asks again, and a drawing without entities
// is refused with a message and writes nothing. A connected controller's
// travel bounds the saved job. A continuous cut is saved with the feed
// direction the download uses.
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "cadcore/entities/image.h"
#include "cnc/module/file_module.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/window/window_backend.h"
#include "view_test_support.h"

namespace {

using ::testing::ElementsAre;

std::int32_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

class LaserFile : public view_test::ViewTest {
 protected:
  void Pick(const std::string& name) {
    const std::filesystem::path folder = scratch_.path();
    ui_.FileDialog([folder, name](platform::FileDialogDriver& d) {
      d.ChangeFolder(folder);
      d.SelectFile(name);
      EXPECT_TRUE(d.Accept());
    });
  }
  // The job saved to `file`: written without a message when `saved`, else
  // refused with text `refusal` and nothing written.
  void ExpectSaved(CQuelmarkView& view, const std::filesystem::path& file, bool saved,
                   int refusal) {
    EXPECT_EQ(view.SaveLaserFile(file), saved);
    EXPECT_EQ(std::filesystem::exists(file), saved);
    if (saved)
      EXPECT_TRUE(boxes_.Texts().empty());
    else
      EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(refusal)));
  }
  platform::ScriptedUi ui_;
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(LaserFile, TheDrawingIsSavedAsAControllerJob) {
  CQuelmarkView& view = MakeView(true);
  AddRect(10, 10, 40, 30);
  AddRect(50, 10, 70, 25);
  view.RebuildUsedLayers(0);
  Pick("toolongname");  // nine characters and more: asked again
  Pick("job1");
  Frame().ChooseMenuCommand(32846);

  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32891)));
  const std::filesystem::path file = scratch_.path() / "job1.CUT";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(b.size(), 300u);
  EXPECT_EQ(b[0], 0x28);
  EXPECT_EQ(b[1], 0x10);
  const std::int32_t thumbnail = Word(b, 10);
  const std::int32_t stream = Word(b, 18);
  EXPECT_EQ(Word(b, 22), 286 + thumbnail);
  ASSERT_EQ(b.size(), static_cast<std::size_t>(286 + thumbnail + stream));
  // The stream: its head carries its own size, it ends on the end mark.
  EXPECT_EQ(b[static_cast<std::size_t>(286 + thumbnail)], 16);
  EXPECT_EQ(Word(b, static_cast<std::size_t>(286 + thumbnail + 2)), stream);
  EXPECT_EQ(b.back(), 0);
  // The record carries the drawing's frame (30 + 30 mm wide from x = 10)
  // and an estimate; the thumbnail shows something.
  EXPECT_EQ(Word(b, 26 + 60), 10000);
  EXPECT_EQ(Word(b, 26 + 68), 60000);
  EXPECT_GT(view.State().m_workInfo.estimatedSeconds, 0);
  bool inked = false;
  for (std::int32_t i = 6; i < thumbnail; ++i) inked = inked || b[static_cast<std::size_t>(286 + i)] != 0;
  EXPECT_TRUE(inked);
  EXPECT_TRUE(view.m_jobStream.bytes().empty());
}

TEST_F(LaserFile, AnEmptyDrawingIsRefused) {
  MakeView(true);
  Pick("empty");
  Frame().ChooseMenuCommand(32846);
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32924)));
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "empty.CUT"));
}

// A metafile picture too large to draw at its step is left out of the job;
// when it was all the drawing held, nothing is cut and no file is written.
TEST_F(LaserFile, ADrawingLeftWithNothingToCutIsRefused) {
  CQuelmarkView& view = MakeView(true);
  const std::string file = std::string(QUELMARK_TEST_DATA) + "/pictures/shapes.wmf";
  Dw_Image* picture = view.InsertWmfPicture(file.c_str(), Gk_Pt(500, 400, 0));
  ASSERT_NE(picture, nullptr);
  // Half a million pixels a side at the step below.
  picture->width(500);
  picture->height(400);
  picture->SetColor(3, false);
  picture->build_draw();
  view.RebuildUsedLayers(0);
  LayerInfo& record = view.GetDocument()->m_fileModule.m_vBmpLayInfo[3];
  record.output = 1;
  record.SCANMODE = 0;
  record.STEP = 0.001;
  Pick("nothing");
  Frame().ChooseMenuCommand(32846);
  ASSERT_EQ(boxes_.Texts().size(), 2u);
  EXPECT_EQ(boxes_.Texts()[0].rfind(GetLangString(35240), 0), 0u) << "the picture left out";
  EXPECT_EQ(boxes_.Texts()[1], GetLangString(32924));
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "nothing.CUT"));
}

// The program holds a controller's travel of 600 x 400 beside the factory
// drawing table of 1000 x 800 (VIRUAL 0). While a controller is connected a
// job is kept within its travel, array copies included; without one the
// travel is not known and the drawing table alone bounds the saved job.
TEST_F(LaserFile, TheTravelBoundsTheJobOnlyWhileAControllerIsConnected) {
  struct Case {
    const char* what;
    bool link;      // a link to a controller is there
    bool open;      // and connected
    double travel;  // the width it reported; 0: none
    double right;   // of the part, which starts at (0, 0); 2 x 2 copies,
    double top;     // 10 mm apart across, 5 mm up
    bool saved;
  };
  const Case cases[] = {
      {"no controller, copies to x 670 and y 445", false, false, 600, 330, 220, true},
      {"a link not connected, copies to x 670 and y 445", true, false, 600, 330, 220, true},
      {"connected, copies to x 670 and y 445", true, true, 600, 330, 220, false},
      {"connected, copies to x 590 and y 445", true, true, 600, 290, 220, false},
      {"connected, copies to x 590 and y 385", true, true, 600, 290, 190, true},
      {"connected without a travel, copies to x 670 and y 445", true, true, 0, 330, 220, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.Clear();
    CQuelmarkView& view = MakeView(true);
    CAppState& state = view.State();
    ASSERT_EQ(state.m_iVirual, 0);
    ASSERT_EQ(state.m_dWidth, 1000.0);
    ASSERT_EQ(state.m_dHeight, 800.0);
    state.m_dWidthReal = c.travel;
    state.m_dHeightReal = 400.0;
    CMotionMgr link;
    link.m_isOpen = c.open;
    state.m_pMotion = c.link ? &link : nullptr;
    AddRect(0, 0, c.right, c.top);
    state.m_workArray.cols = state.m_workArray.rows = 2;
    state.m_workArray.colGap = 10;
    state.m_workArray.rowGap = 5;
    view.RebuildUsedLayers(0);
    const std::filesystem::path file = scratch_.path() / "array.cut";
    std::filesystem::remove(file);
    ExpectSaved(view, file, c.saved, 33063);
    state.m_pMotion = nullptr;
    TearDown();
    SetUp();
  }
}

// The material runs along the table's width or its height: a drawing
// longer than the table is refused only across the feed, so whether it is
// saved shows which way the job feeds.
struct FeedCase {
  int horizontal;  // SEND HENGXIANG
  double width;
  double height;
  bool saved;
};

class ContinuousLaserFile : public LaserFile, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(ContinuousLaserFile, IsSavedWithTheFeedDirectionOfTheSettings) {
  const FeedCase c = GetParam();
  IniFile((scratch_.path() / "Config.ini").string().c_str())
      .WriteInt("SEND", "HENGXIANG", c.horizontal);
  CQuelmarkView& view = MakeView(true);
  view.State().m_iVirual = 1;
  view.State().m_dWidthReal = 1000.0;
  view.State().m_dHeightReal = 800.0;
  view.State().m_iLianXu = 1;
  AddRect(10, 10, 10 + c.width, 10 + c.height);
  view.RebuildUsedLayers(0);
  ExpectSaved(view, scratch_.path() / "long.cut", c.saved, 32852);
}

INSTANTIATE_TEST_SUITE_P(Feeds, ContinuousLaserFile,
                         ::testing::Values(FeedCase{0, 300, 2500, true},
                                           FeedCase{0, 2500, 300, false},
                                           FeedCase{1, 2500, 300, true},
                                           FeedCase{1, 300, 2500, false}));

}  // namespace

