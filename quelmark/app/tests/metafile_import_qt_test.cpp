// The program, put together as main() does, on Qt's offscreen platform: a
// person imports a WMF picture through the file menu. It arrives at its
// own size in millimetres, selected, and the view
// shows what the metafile draws; Undo takes it out again. A damaged
// metafile is refused with a message naming it and adds nothing.
// Screenshots are left for people to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

constexpr int kImport = 32786;
constexpr int kUndo = 57643;

// A WMF written out field by field: a 200 × 100 unit frame at 100 units
// per inch (50.8 mm × 25.4 mm) and, without an outline, a blue rectangle
// over its middle.
std::vector<unsigned char> BlueRectangleWmf() {
  std::vector<unsigned char> b;
  auto u16 = [&b](unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  // Placeable header: key, handle, frame, units per inch, reserved, checksum.
  const unsigned words[] = {0xCDD7, 0x9AC6, 0, 0, 0, 200, 100, 100, 0, 0};
  unsigned checksum = 0;
  for (unsigned w : words) {
    u16(w);
    checksum ^= w;
  }
  u16(checksum);
  // Header: memory metafile, 9 words, version 3, file size, 2 objects,
  // largest record, no parameters.
  const std::uint32_t file_words = 9 + 7 + 4 + 8 + 4 + 7 + 3;
  u16(1), u16(9), u16(0x0300), u32(file_words), u16(2), u32(8), u16(0);
  u32(7), u16(0x02FC), u16(0), u32(0x00FF0000), u16(0);      // blue solid brush
  u32(4), u16(0x012D), u16(0);                               // select it
  u32(8), u16(0x02FA), u16(5), u16(0), u16(0), u32(0);       // the null pen
  u32(4), u16(0x012D), u16(1);                               // select it
  u32(7), u16(0x041B), u16(80), u16(180), u16(20), u16(20);  // bottom, right, top, left
  u32(3), u16(0);                                            // end
  return b;
}

class MetafileImportOnQt : public app_test::ProgramOnQt {
 protected:
  MetafileImportOnQt() : ProgramOnQt("quelmark_metafile_qt") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    fs::create_directories(dir_ / "pictures");
    const std::vector<unsigned char> wmf = BlueRectangleWmf();
    std::ofstream(dir_ / "pictures" / "badge.wmf", std::ios::binary)
        .write(reinterpret_cast<const char*>(wmf.data()), static_cast<std::streamsize>(wmf.size()));
    std::vector<unsigned char> cut(wmf.begin(), wmf.end() - 10);
    std::ofstream(dir_ / "pictures" / "broken.wmf", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
  }
  static void Choose(platform::ScriptedUi& ui, const fs::path& folder, const std::string& name) {
    ui.FileDialog([folder, name](platform::FileDialogDriver& d) {
      d.ChangeFolder(folder);
      d.SelectFile(name);
      EXPECT_TRUE(d.Accept()) << d.Session().CurrentPath();
    });
  }
  static std::vector<Dw_Image*> Pictures() {
    std::vector<Dw_Image*> out;
    for (Dw_Object* o = g_pActiveView->m_operation.drawing()->object_list().get_head();
         o != nullptr; o = o->next())
      if (o->object_id() == Dw_Object::kImage) out.push_back(static_cast<Dw_Image*>(o));
    return out;
  }
  // Blue pixels of the view's screenshot within the picture's rectangle.
  int BluePixels(const fs::path& shot, const Dw_Image& picture) const {
    const Gk_Tran to_screen = g_pActiveView->m_operation.drawing_to_screen();
    const Gk_Pt a = picture.lt() * to_screen, b = picture.rb() * to_screen;
    const QImage image(QString::fromStdString(shot.string()));
    int blue = 0;
    for (int y = static_cast<int>(std::min(a.y(), b.y())); y <= std::max(a.y(), b.y()); ++y)
      for (int x = static_cast<int>(std::min(a.x(), b.x())); x <= std::max(a.x(), b.x()); ++x) {
        if (!image.valid(x, y)) continue;
        const QColor c = image.pixelColor(x, y);
        if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++blue;
      }
    return blue;
  }
};

TEST_F(MetafileImportOnQt, AWmfPictureIsImportedShownAndTakenBackByUndo) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-metafile-qt-" + std::to_string(getpid())));
  Settle();
  ASSERT_NE(g_pActiveView, nullptr);
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  platform::ScriptedMessageBoxes boxes;

  platform::ScriptedUi ui;
  Choose(ui, dir_ / "pictures", "badge.wmf");
  frame.ChooseMenuCommand(kImport);
  Settle();
  EXPECT_TRUE(boxes.Texts().empty());
  const std::vector<Dw_Image*> pictures = Pictures();
  ASSERT_EQ(pictures.size(), 1u);
  const Dw_Image& picture = *pictures[0];
  EXPECT_NEAR(picture.width(), 50.8, 1e-9);
  EXPECT_NEAR(picture.height(), 25.4, 1e-9);
  EXPECT_EQ(g_pActiveView->m_operation.selection().count(), 1);

  const fs::path shot = shots_ / "quelmark_imported_wmf.png";
  ASSERT_TRUE(platform::qt::SaveScreenshot(g_pActiveView->m_hWnd, shot));
  // The rectangle covers 60% of the frame; zoomed to fit, that is many pixels.
  const Gk_Tran to_screen = g_pActiveView->m_operation.drawing_to_screen();
  const double pixels_per_mm = (Gk_Pt(1, 0, 0) * to_screen - Gk_Pt(0, 0, 0) * to_screen).len();
  const double expected = 0.6 * 50.8 * 0.6 * 25.4 * pixels_per_mm * pixels_per_mm;
  EXPECT_GT(BluePixels(shot, picture), 0.8 * expected);
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_imported_wmf_window.png"));

  frame.ChooseMenuCommand(kUndo);
  Settle();
  EXPECT_TRUE(Pictures().empty()) << "Undo takes the picture out again";

  // A metafile cut short: named in a message, nothing added.
  Choose(ui, dir_ / "pictures", "broken.wmf");
  frame.ChooseMenuCommand(kImport);
  Settle();
  EXPECT_TRUE(Pictures().empty());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("broken.wmf"), std::string::npos) << boxes.Texts()[0];
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
