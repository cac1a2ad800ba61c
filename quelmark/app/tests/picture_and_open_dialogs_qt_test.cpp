// The program, put together as main() does, on Qt's offscreen platform: the
// open command's file dialog previews a plotter drawing, the halftone
// command processes a selected picture with a preview, the picture size
// question shows, and an editable list shows check boxes, images and
// progress bars. Screenshots are left for people to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "platform/controls/control_view.h"
#include "platform/controls/image_list.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/gdi/gdi.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/filedialog/file_dialog_ex.h"
#include "shell/filedialog/preview_worker.h"
#include "shell/frame/main_frame.h"
#include "shell/pictures/bitmap_process_dialog.h"
#include "shell/pictures/image_size_dialog.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"
#include "widgets/editlist/edit_list_ctrl.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the picture, open dialog and list cell tests, under its own scratch folder name.
class PictureAndOpenDialogsOnQt : public app_test::ProgramOnQt {
 protected:
  PictureAndOpenDialogsOnQt() : ProgramOnQt("quelmark_pictures_qt") {}
};

TEST_F(PictureAndOpenDialogsOnQt, TheOpenDialogPreviewsAPlotterDrawing) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-preview-qt-" + std::to_string(getpid())));
  Settle();
  // The drawings folder sits inside the test's scratch program folder.
  const fs::path folder = dir_ / "drawings";
  fs::create_directories(folder);
  // A star and a frame in plotter units.
  std::ofstream(folder / "star.PLT", std::ios::binary)
      << "IN;SP1;PU0,0;PD8000,0,8000,6000,0,6000,0,0;PU4000,500;"
         "PD5200,4500,1000,2000,7000,2000,2800,4500,4000,500;PU;";

  // The handler runs when the command below opens a file dialog; it drives the dialog from inside
  // and records what the dialog showed.
  platform::ScriptedUi ui;
  std::string shown;
  ui.FileDialog([&](platform::FileDialogDriver& d) {
    d.ChangeFolder(folder);
    d.SelectFile("star.PLT");
    // The panel handle maps to the C++ object behind it; the assertion stops the handler when
    // there is none.
    auto* dialog = static_cast<CFileDialogEx*>(CWnd::FromHandlePermanent(d.Session().panel));
    ASSERT_NE(dialog, nullptr);
    // The preview can arrive later, so this waits up to 10 seconds, settling every 5 ms, until a
    // path is shown. If none ever is, `shown` stays empty and the later comparison fails.
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && dialog->ShownPath().empty()) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    shown = dialog->ShownPath();
    HWND area = GetDlgItem(d.Session().panel, CFileDialogEx::kPreviewArea);
    // A non-zero answer means a bitmap has been set on the preview area.
    EXPECT_NE(SendMessage(area, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    Shot(d.Session().panel, "open_dialog_preview");
    // Cancelling opens nothing, so the log lists only the file dialog.
    d.Cancel();
  });
  app.MainFrame()->GetFrame()->Actions().Execute(32785);
  Settle();
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"file dialog"});
  EXPECT_EQ(shown, (folder / "star.PLT").string());
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(PictureAndOpenDialogsOnQt, HalftoneProcessesTheSelectedPictureWithAPreview) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-halftone-qt-" + std::to_string(getpid())));
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  // A 240×160 24-bit gradient: red follows x, green is the mean of x and y, and blue falls with y.
  // Pixel (200, 100) is RGB(200, 150, 155), and the largest green is (239 + 159) / 2 = 199, so
  // every channel stays within 0..255.
  auto* image = new Dw_Image();
  auto* picture = new CxImage();
  picture->Create(240, 160, 24);
  for (long y = 0; y < 160; ++y)
    for (long x = 0; x < 240; ++x)
      picture->SetPixelColor(x, y, RGB(x, (x + y) / 2, 255 - y));
  picture->SetXDPI(300);
  picture->SetYDPI(300);
  image->image(picture);
  view->m_operation.drawing()->add_object(image);
  // The picture is added and selected because the halftone command works on the selected picture.
  view->m_operation.add_entity_to_selection(image, false);

  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    // Contrast at 40, then convert, dither and preview before OK, so the screenshot shows the
    // processed preview.
    d.MoveSlider(CBitmapProcessDlg::kContrast, 40);
    d.Click(CBitmapProcessDlg::kConvert);
    d.Click(CBitmapProcessDlg::kDither);
    d.Click(CBitmapProcessDlg::kPreviewButton);
    Shot(d.Dialog(), "picture_processing_dialog");
    d.Click(IDOK);
  });
  app.MainFrame()->GetFrame()->Actions().Execute(32897);
  Settle();
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 301"});
  // One bit per pixel after the dialog's OK.
  EXPECT_EQ(image->image()->GetBpp(), 1);  // dithered to black and white
  Shot(app.MainFrame()->GetSafeHwnd(), "halftone_done");

  // This handler waits for the next dialog, which is the size dialog run directly below.
  ui.Dialog([&](platform::DialogDriver& d) {
    d.Click(CImageSizeDlg::kGivenSize);
    d.Type(CImageSizeDlg::kWidthEdit, "50");
    d.Type(CImageSizeDlg::kHeightEdit, "30");
    Shot(d.Dialog(), "picture_size_dialog");
    d.Click(IDOK);
  });
  CImageSizeDlg size;
  // The dialog writes its result into this document, where the width is read back.
  size.m_pDoc = app.Document();
  EXPECT_EQ(size.DoModal(), IDOK);
  EXPECT_DOUBLE_EQ(app.Document()->m_pictureWidth, 50.0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// A parent that describes the list's cells: a check box in the first
// column, an image in the second, a progress bar in the third.
class CellParent : public CWnd {
 public:
  // Creates a captioned 420×220 popup and subclasses it, so this class's WindowProc gets its
  // messages.
  explicit CellParent(HIMAGELIST images) : images_(images) {
    HWND w = CreateWindowEx(0, WC_DIALOG, "列表", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 420,
                            220, nullptr, nullptr, nullptr, nullptr);
    SubclassWindow(w);
  }
  // The handle is kept before Detach clears m_hWnd, so the window can still be destroyed
  // afterwards.
  ~CellParent() override {
    HWND w = m_hWnd;
    UnsubclassWindow();
    Detach();
    ::DestroyWindow(w);
  }
  // Answers each cell question the list sends. Row 2 gives "图层3" with a check box whose state is
  // 0x400 (even rows; odd rows get 0), image 0 from `images_`, and a bar at 50 of 100 labelled
  // "50%". Row 4, the last of five, reaches 90.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == kMsgCellInfo) {
      auto* info = reinterpret_cast<CListCellInfo*>(lparam);
      int const row = info->GetItem();
      switch (info->GetSubItem()) {
        case 0:
          info->m_text = "图层" + std::to_string(row + 1);
          info->m_hasCheckBox = 1;
          info->m_checkState = row % 2 == 0 ? 0x400 : 0;
          break;
        case 1:
          info->m_text = "颜色";
          info->m_imageList = images_;
          info->m_image = row % 2;
          break;
        default:
          info->m_progressMax = 100;
          info->m_progressValue = 20 * row + 10;
          info->m_text = std::to_string(20 * row + 10) + "%";
          break;
      }
      return 0;
    }
    // Every other message goes to the default handling.
    return CWnd::WindowProc(message, wparam, lparam);
  }

 private:
  // Not owned here; the test destroys the image list after this parent is gone.
  HIMAGELIST images_;
};

// Returns a 16×16, 32-bit bitmap of one colour, which the caller must delete. Its 256 = 16×16
// pixels are each written as 0x00RRGGBB, the order a 32-bit DIB uses, which is the reverse of
// COLORREF's byte order.
HBITMAP Swatch(COLORREF colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 16;
  info.bmiHeader.biHeight = 16;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < 256; ++i)
    p[i] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  return b;
}

TEST_F(PictureAndOpenDialogsOnQt, AnEditableListShowsCheckBoxesImagesAndProgressBars) {
  // Two swatches, red and blue, become images 0 and 1. ImageList_Add copies each bitmap, so it can
  // be deleted at once.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
  for (COLORREF c : {RGB(220, 30, 30), RGB(30, 120, 220)}) {
    HBITMAP b = Swatch(c);
    ImageList_Add(images, b, nullptr);
    DeleteObject(b);
  }
  {
    CellParent parent(images);
    CEditListCtrl list;
    // LVS_OWNERDATA keeps no items in the list; SetItemCount gives five rows whose cells are
    // described by the parent.
    HWND w = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA,
                            4, 4, 400, 180, parent.m_hWnd,
                            reinterpret_cast<HMENU>(std::intptr_t{77}), nullptr, nullptr);
    list.SubclassWindow(w);
    list.InsertColumn(0, "图层", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "颜色", LVCFMT_LEFT, 120);
    list.InsertColumn(2, "进度", LVCFMT_LEFT, 150);
    list.SetItemCount(5);
    Shot(parent.m_hWnd, "editable_list_cells");
    // The list goes before the parent's destructor destroys the window it sits in.
    list.DestroyWindow();
  }
  ImageList_Destroy(images);
}

}  // namespace
