// The halftone command through the main frame on a bare view, the picture
// processing dialog it opens (resolution changes, conversion choices,
// preview and cancel) and the picture size question of the bitmap import.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <set>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/pictures/bitmap_process_dialog.h"
#include "shell/pictures/image_size_dialog.h"
#include "bare_view.h"
#include "shell_test_support.h"

namespace {

using Dlg = CBitmapProcessDlg;

// Copies the picture's DIB bytes so a later comparison can detect any change in them; an empty
// vector when the picture has no DIB.
std::vector<BYTE> DibOf(const CxImage& p) {
  auto const* d = static_cast<const BYTE*>(p.GetDIB());
  return d == nullptr ? std::vector<BYTE>{} : std::vector<BYTE>(d, d + p.GetSize());
}

class PictureDialogsTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    config_home_ =
        std::make_unique<shell_test::ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "home").c_str());
    app_ = std::make_unique<CQuelmarkApp>(state_);
    // The app creates the view through this factory and keeps it, so view_ is only a pointer to
    // it. It is set only once InitInstance has made the document's view.
    app_->m_viewFactory = [this](CQuelmarkDoc&, CAppState& state) {
      auto v = std::make_unique<shell_test::BareView>(state);
      view_ = v.get();
      return v;
    };
    // getpid makes the instance name differ between processes.
    ASSERT_TRUE(app_->InitInstance({}, "quelmark-pictures-" + std::to_string(getpid())));
    // Calls made during start-up are dropped, so later checks see only what the test itself
    // caused.
    view_->calls.clear();
  }
  void TearDown() override {
    // Messages posted while the app is being destroyed are cleared before the next test starts.
    app_.reset();
    platform::ClearMessageQueue();
    config_home_.reset();
    ProgramFolderTest::TearDown();
  }
  Dw_Operation& Op() { return view_->m_operation; }
  // A selected picture entity of w × h grey pixels at (xdpi, ydpi).
  Dw_Image* AddPicture(int w, int h, long xdpi, long ydpi, bool select = true) {
    auto* image = new Dw_Image();
    auto* picture = new CxImage();
    picture->Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 8);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) picture->SetPixelIndex(x, y, static_cast<BYTE>((x * 7 + y * 3) % 256));
    picture->SetXDPI(xdpi);
    picture->SetYDPI(ydpi);
    image->image(picture);
    Op().drawing()->add_object(image);
    if (select) Op().add_entity_to_selection(image, false);
    return image;
  }
  // Runs the command through the frame's action table, as a menu item or button would.
  void Halftone() { app_->MainFrame()->GetFrame()->Actions().Execute(32897); }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  std::unique_ptr<shell_test::ScopedEnv> config_home_;
  CAppState state_;
  std::unique_ptr<CQuelmarkApp> app_;
  shell_test::BareView* view_ = nullptr;
};

TEST_F(PictureDialogsTest, HalftoneStandsOnTheDrawingBarAndOpensOnlyForOnePicture) {
  bool on_bar = false;
  for (const platform::ToolBar& bar : app_->MainFrame()->GetFrame()->Bars())
    for (const platform::BarControl& c : bar.controls)
      if (c.id == 32897 && bar.id == kBarCreate) on_bar = true;
  EXPECT_TRUE(on_bar);

  platform::ScriptedUi ui;
  auto* line = new Dw_Lines(2);
  Op().drawing()->add_object(line);
  Op().add_entity_to_selection(line, false);
  // Three selections open no dialog: a line alone, a line with a picture, and an empty selection.
  // The empty log afterwards shows that none of them did.
  Halftone();  // a line
  Dw_Image* a = AddPicture(4, 4, 300, 300);
  Halftone();  // a line and a picture
  Op().clear_selectlist(false);
  Halftone();  // nothing
  EXPECT_TRUE(ui.Log().empty());

  Op().add_entity_to_selection(a, false);
  // The flag is cleared so the later IsModified check can only pass if the halftone command set
  // it.
  app_->Document()->SetModifiedFlag(FALSE);  // as saved
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
  Halftone();
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 301"});
  EXPECT_THAT(view_->calls, ::testing::Contains("invalidate"));
  EXPECT_EQ(a->user_data()[10], 1);
  // Changed in place with no undo step: still a change the drawing must
  // not lose without the question whether to save it.
  EXPECT_TRUE(app_->Document()->IsModified());
}

TEST_F(PictureDialogsTest, ResolutionChangesAreLimitedAndResizeThePicture) {
  struct Case {
    const char* name;
    long xdpi, ydpi;
    const char* asked;
    long dpi, width, height;
  } const cases[] = {
      {"ten times at most, then 1000", 300, 300, "3000", 1000, 200, 100},
      {"ten times a low resolution", 72, 72, "5000", 720, 600, 300},
      {"half by the quick shrink", 300, 300, "150", 150, 30, 15},
      {"no vertical resolution: taken as square", 300, 0, "600", 600, 120, 60},
      {"the same resolution: nothing", 300, 300, "300", 300, 60, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Op().clear_selectlist(false);
    Dw_Image* image = AddPicture(60, 30, c.xdpi, c.ydpi);
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      // The edit opens showing the picture's current horizontal resolution.
      EXPECT_EQ(d.Text(Dlg::kDpiEdit), std::to_string(c.xdpi));
      d.Click(Dlg::kChangeDpi);
      d.Type(Dlg::kDpiEdit, c.asked);
      d.Click(IDOK);
    });
    Halftone();
    ASSERT_EQ(ui.Log(), std::vector<std::string>{"dialog 301"});
    EXPECT_EQ(image->image()->GetXDPI(), c.dpi);
    // The vertical resolution is checked only where it changes. Where the resolution stays at 300
    // it keeps its old value, and otherwise it takes the new one, which covers the case that began
    // at 0.
    EXPECT_EQ(image->image()->GetYDPI(), c.dpi == 300 ? c.ydpi : c.dpi);
    EXPECT_EQ(static_cast<long>(image->image()->GetWidth()), c.width);
    EXPECT_EQ(static_cast<long>(image->image()->GetHeight()), c.height);
  }
}

TEST_F(PictureDialogsTest, ConversionChoicesCountOnlyWhileProcessingIsOn) {
  Dw_Image* image = AddPicture(20, 10, 300, 300);
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    // Threshold and dither mode stay disabled until conversion is on. Choosing threshold disables
    // dither mode, and turning conversion off disables threshold again.
    EXPECT_FALSE(d.Enabled(Dlg::kThreshold));
    EXPECT_FALSE(d.Enabled(Dlg::kDitherMode));
    EXPECT_THAT(d.Items(Dlg::kDitherMode), ::testing::ElementsAre("MODE1", "MODE2", "MODE3", "MODE4",
                                                                 "MODE5", "MODE6", "MODE7", "MODE8"));
    d.Click(Dlg::kConvert);
    EXPECT_TRUE(d.Enabled(Dlg::kThreshold));
    EXPECT_TRUE(d.Enabled(Dlg::kDitherMode));
    d.Click(Dlg::kThreshold);
    EXPECT_FALSE(d.Enabled(Dlg::kDitherMode));
    d.Click(Dlg::kConvert);  // off again: the threshold choice stays unused
    EXPECT_FALSE(d.Enabled(Dlg::kThreshold));
    d.Click(IDOK);
  });
  const std::vector<BYTE> before = DibOf(*image->image());
  Halftone();
  // Conversion was off at OK, so the picture's bytes are exactly as before.
  EXPECT_EQ(DibOf(*image->image()), before);

  // With processing on, the threshold leaves only black and white.
  ui.Dialog([](platform::DialogDriver& d) {
    d.Click(Dlg::kConvert);
    d.Click(Dlg::kThreshold);
    d.Click(IDOK);
  });
  Halftone();
  std::set<int> levels;
  for (long y = 0; y < 10; ++y)
    for (long x = 0; x < 20; ++x) levels.insert(image->image()->GetPixelColor(x, y, false).rgbRed);
  EXPECT_EQ(levels, (std::set<int>{0, 255}));
}

TEST_F(PictureDialogsTest, PreviewAndCancelNeverChangeThePicture) {
  Dw_Image* image = AddPicture(40, 20, 300, 300);
  const std::vector<BYTE> before = DibOf(*image->image());
  // The picture's user_data()[10] value before the dialog opens, compared after the cancel.
  const std::int32_t mark = image->user_data()[10];
  app_->Document()->SetModifiedFlag(FALSE);
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    d.MoveSlider(Dlg::kBrightness, 40);
    EXPECT_EQ(d.Text(Dlg::kBrightnessValue), "40");
    d.Click(Dlg::kNegative);
    d.Click(Dlg::kSharpen);
    d.Click(Dlg::kPreviewButton);
    HWND preview = d.Control(Dlg::kPreview);
    auto const bitmap =
        reinterpret_cast<HBITMAP>(SendMessage(preview, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
    RECT area{};
    GetClientRect(preview, &area);
    // Fitted: the width fills the control, the height keeps the ratio.
    EXPECT_EQ(info.bmWidth, area.right - area.left);
    // The picture is 40 × 20, so a preview whose width fills the control has half that width as
    // its height.
    EXPECT_EQ(info.bmHeight, (area.right - area.left) / 2);
    d.Click(IDCANCEL);
  });
  Halftone();
  EXPECT_EQ(DibOf(*image->image()), before);
  // Cancel leaves the bytes, the user_data mark and the modified flag as they were; the mark also
  // differs from the 1 that an accepted run sets.
  EXPECT_EQ(image->user_data()[10], mark);
  EXPECT_NE(mark, 1);
  EXPECT_FALSE(app_->Document()->IsModified());
}

// A given size of no width or height (the edits open at 0) is refused and
// the dialog stays, its field focused, until the size is one.
TEST_F(PictureDialogsTest, SizeQuestionRefusesAGivenSizeOfNothing) {
  CQuelmarkDoc* doc = app_->Document();
  doc->m_pictureNaturalWidth = 25.4;
  doc->m_pictureNaturalHeight = 12.7;
  struct Case {
    const char* width;
    const char* height;
    int focused;
  } const cases[] = {
      {"0", "30", CImageSizeDlg::kWidthEdit},
      {"50", "-2", CImageSizeDlg::kHeightEdit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    platform::ScriptedUi ui;
    platform::ScriptedMessageBoxes boxes;
    CImageSizeDlg dialog;
    dialog.m_pDoc = doc;
    // Both sizes are set to -1, so positive values after the dialog show that it wrote them.
    doc->m_pictureWidth = doc->m_pictureHeight = -1;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Click(CImageSizeDlg::kGivenSize);
      d.Type(CImageSizeDlg::kWidthEdit, c.width);
      d.Type(CImageSizeDlg::kHeightEdit, c.height);
      d.Click(IDOK);
      // The first OK is refused with exactly one message box, and focus goes to the field at
      // fault. Typing 5 there makes the second OK succeed with no further box.
      ASSERT_EQ(boxes.Texts().size(), 1u);
      EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(c.focused));
      d.Type(c.focused, "5");
      d.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    // Size mode 2 follows an accepted typed size.
    EXPECT_EQ(doc->m_pictureSizeMode, 2);
    EXPECT_GT(doc->m_pictureWidth, 0.0);
    EXPECT_GT(doc->m_pictureHeight, 0.0);
  }
  // The natural size does not look at the edits.
  platform::ScriptedUi ui;
  // OK with no other click keeps the natural size chosen, and mode 1 results whatever the edits
  // hold.
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
  CImageSizeDlg natural;
  natural.m_pDoc = doc;
  EXPECT_EQ(natural.DoModal(), IDOK);
  EXPECT_EQ(doc->m_pictureSizeMode, 1);
}

TEST_F(PictureDialogsTest, SizeQuestionGivesTheNaturalOrTheTypedSize) {
  CQuelmarkDoc* doc = app_->Document();
  doc->m_pictureNaturalWidth = 25.4;
  doc->m_pictureNaturalHeight = 12.7;
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    EXPECT_EQ(d.CheckState(CImageSizeDlg::kNaturalSize), BST_CHECKED);
    // The natural width is shown with three decimals, and the edits stay hidden until a given size
    // is chosen; that choice then hides the natural fields and clears the natural option.
    EXPECT_EQ(d.Text(CImageSizeDlg::kNaturalWidth), "25.400");
    EXPECT_FALSE(d.Visible(CImageSizeDlg::kWidthEdit));
    d.Click(CImageSizeDlg::kGivenSize);
    EXPECT_TRUE(d.Visible(CImageSizeDlg::kWidthEdit));
    EXPECT_FALSE(d.Visible(CImageSizeDlg::kNaturalWidth));
    EXPECT_EQ(d.CheckState(CImageSizeDlg::kNaturalSize), BST_UNCHECKED);
    d.Type(CImageSizeDlg::kWidthEdit, "50");
    d.Type(CImageSizeDlg::kHeightEdit, "30");
    d.Click(IDOK);
  });
  CImageSizeDlg given;
  given.m_pDoc = doc;
  EXPECT_EQ(given.DoModal(), IDOK);
  EXPECT_EQ(doc->m_pictureSizeMode, 2);
  EXPECT_DOUBLE_EQ(doc->m_pictureWidth, 50.0);
  EXPECT_DOUBLE_EQ(doc->m_pictureHeight, 30.0);

  ui.Dialog([](platform::DialogDriver& d) {
    d.Click(CImageSizeDlg::kGivenSize);
    // Switching back to the natural size before OK gives mode 1, even after the typed size from
    // the first run.
    d.Click(CImageSizeDlg::kNaturalSize);
    d.Click(IDOK);
  });
  CImageSizeDlg natural;
  natural.m_pDoc = doc;
  EXPECT_EQ(natural.DoModal(), IDOK);
  EXPECT_EQ(doc->m_pictureSizeMode, 1);
}

}  // namespace
