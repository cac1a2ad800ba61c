// The program, put together as main() does, on the headless backend and on
// Qt's offscreen platform: files that cannot be read, given to the file
// road every way a person gives them. A damaged JPEG or TIFF picture is
// named in a message, on import and on open, and neither adds anything nor
// lets the drawing go; a job file's array values that no job can use are
// told of and open as no array; a file that did not open stays out of the
// recent files, and the position edits show what is selected after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/picture/picture.h"
#include "platform/window/window_backend.h"
#include "program_on_qt.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/recent_files.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/pictures/image_size_dialog.h"
#include "shell/state/app_state.h"
#include "test_support/damaged_pictures.h"
#include "test_support/file_bytes.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kOpenCommand = 32785;  // the document's open
constexpr UINT kImportCommand = 32786;
constexpr int kUnreadablePictureText = 35485;
constexpr int kNotOpenedTypeText = 35486;
constexpr int kNoBmpFileText = 35307;
// A job file opened without its array values.
constexpr int kArrayDroppedText = 35480;

// A 200 x 100 plate with a square hole, as one closed polyline each.
constexpr char kPlateWithHole[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n200\n20\n0\n10\n200\n20\n100\n"
    "10\n0\n20\n100\n"
    "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n80\n20\n30\n10\n120\n20\n30\n10\n120\n20\n70\n"
    "10\n80\n20\n70\n"
    "0\nENDSEC\n0\nEOF\n";

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

// A photograph-like 320 x 240 JPEG of some 62 KB.
std::vector<std::uint8_t> TestJpeg() {
  CxImage picture;
  picture.Create(320, 240, 24);
  for (unsigned y = 0; y < 240; ++y)
    for (unsigned x = 0; x < 320; ++x)
      picture.SetPixelColor(
          x, y,
          RGB(test_support::PhotoSample(x, y, 0), test_support::PhotoSample(x, y, 1),
              test_support::PhotoSample(x, y, 2)));
  std::vector<BYTE> out;
  EXPECT_TRUE(picture.Encode(kPictureJpg, out));
  return out;
}

// Bytes that are no picture of any kind.
std::vector<std::uint8_t> NoPictureBytes() {
  std::vector<std::uint8_t> b(4096);
  std::uint32_t x = 0x9E3779B9u;
  for (std::uint8_t& v : b) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<std::uint8_t>(x >> 24);
  }
  b[0] = 0xA5;
  return b;
}

class DamagedFiles : public app_test::ProgramOnQt, public ::testing::WithParamInterface<bool> {
 protected:
  DamagedFiles() : ProgramOnQt("quelmark_damaged_files", GetParam()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    fs::create_directories(folder_);
    for (const char* name : {"plate.dxf", "plate2.dxf", "plate3.dxf", "plate4.dxf"})
      std::ofstream(folder_ / name, std::ios::binary) << kPlateWithHole;
    // A job file that ends inside its first layer record.
    std::vector<std::uint8_t> cut(20, 0);
    std::memcpy(cut.data(), "Brevolta9.0", 11);
    cut.resize(120, 0x11);
    WriteFileBytes(folder_ / "cut.qmk", cut);
    const std::vector<std::uint8_t> jpeg = TestJpeg();
    WriteFileBytes(folder_ / "photo.jpg", jpeg);
    WriteFileBytes(folder_ / "half.jpg",
                   {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)});
    WriteFileBytes(folder_ / "noise.jpg", NoPictureBytes());
    WriteFileBytes(folder_ / "huge.jpg", test_support::JpegClaimingSize(jpeg, 16384, 16384));
    for (const auto& [name, damage] : kJpegDamages)
      WriteFileBytes(folder_ / name, test_support::DamagedJpeg(jpeg, damage));
    // A grey scan of 64 rows in 8 strips, its directory before its pixels:
    // cut short, its directory still promises every strip.
    const std::vector<std::uint8_t> tiff = test_support::UncompressedTiff({64, 64, 64, 1, 8, 8});
    WriteFileBytes(folder_ / "whole.tiff", tiff);
    WriteFileBytes(folder_ / "whole.tif", tiff);
    WriteFileBytes(folder_ / "half.tiff",
                   {tiff.begin(), tiff.begin() + static_cast<long>(tiff.size() / 2)});
    WriteFileBytes(folder_ / "noise.tiff", NoPictureBytes());
    // 300 x 200 pixels, its height field saying 16384.
    WriteFileBytes(folder_ / "tall.tif",
                   test_support::UncompressedTiff({300, 200, 16384, 3, 8, 200}));
  }

  static constexpr std::pair<const char*, test_support::JpegDamage> kJpegDamages[] = {
      {"cut_end.jpg", test_support::JpegDamage::kCutWithEnd},
      {"marker.jpg", test_support::JpegDamage::kMarkerInScan},
      {"stray.jpg", test_support::JpegDamage::kStrayMidScan},
      {"stray_end.jpg", test_support::JpegDamage::kStrayAtEnd},
      {"bad_code.jpg", test_support::JpegDamage::kBadCode},
  };

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  int Entities() const { return view_->m_operation.drawing()->object_list().count(); }
  std::vector<std::string> Recent(CQuelmarkApp& app) const {
    std::vector<std::string> out;
    for (int i = 0; i < app.MainFrame()->RecentFiles().Size(); ++i)
      out.push_back(app.MainFrame()->RecentFiles().Path(i));
    return out;
  }
  // The message a damaged picture gives.
  static std::string Unreadable(const std::string& name) {
    return FormatText(GetLangString(kUnreadablePictureText), {name});
  }
  // The position edits: X, Y, width, height.
  static std::vector<std::string> Edits(CAppState& state) {
    return {state.m_pEditX->GetWindowText(), state.m_pEditY->GetWindowText(),
            state.m_pEditWidth->GetWindowText(), state.m_pEditHeight->GetWindowText()};
  }
  // The next picture size question is answered OK at the natural size.
  static void AcceptSize(platform::ScriptedUi& ui) {
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
  }

  const fs::path folder_ = dir_ / "files";
};

TEST_P(DamagedFiles, ADamagedPictureIsToldOnImportAndAddsNothing) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  AddRectangle(0, 0, 50, 50);
  std::vector<std::string> damaged = {"half.jpg",   "noise.jpg", "half.tiff",
                                      "noise.tiff", "huge.jpg",  "tall.tif"};
  for (const auto& jpeg : kJpegDamages) damaged.push_back(jpeg.first);
  for (const std::string& name : damaged) {
    SCOPED_TRACE(name);
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    ChooseFile(ui, folder_, name);
    frame.ChooseMenuCommand(kImportCommand);
    Settle();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Unreadable(name)});
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"file dialog"}) << "no size question";
    EXPECT_EQ(Entities(), 1);
  }
  // Whole pictures come in at the size asked.
  for (const char* name : {"photo.jpg", "whole.tiff", "whole.tif"}) {
    SCOPED_TRACE(name);
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    ChooseFile(ui, folder_, name);
    AcceptSize(ui);
    const int before = Entities();
    frame.ChooseMenuCommand(kImportCommand);
    Settle();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(Entities(), before + 1);
  }
  EndProgram(app);
}

// A TIFF picture named .tif is offered by the import dialog's picture type
// and comes in as one named .tiff does, at the size asked.
TEST_P(DamagedFiles, ATiffNamedTifImportsThroughThePictureType) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  std::vector<std::string> offered;
  ui.FileDialog([&](platform::FileDialogDriver& d) {
    d.ChangeFolder(folder_);
    const std::vector<platform::FileFilter>& types = d.Session().filters;
    int pictures = -1;
    for (std::size_t i = 0; i < types.size(); ++i)
      if (platform::MatchesPatterns("a.jpeg", types[i].patterns) &&
          platform::MatchesPatterns("a.tiff", types[i].patterns))
        pictures = static_cast<int>(i);
    if (pictures < 0) {
      ADD_FAILURE() << "no picture type";
      d.Cancel();
      return;
    }
    d.ChangeType(pictures);
    for (const char* name : {"whole.tif", "good.TIF", "whole.tiff", "plate.dxf"})
      if (platform::MatchesPatterns(name, types[static_cast<std::size_t>(pictures)].patterns))
        offered.push_back(name);
    d.SelectFile("whole.tif");
    EXPECT_TRUE(d.Accept());
  });
  AcceptSize(ui);
  frame.ChooseMenuCommand(kImportCommand);
  Settle();
  EXPECT_EQ(offered, (std::vector<std::string>{"whole.tif", "good.TIF", "whole.tiff"}));
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(ui.Log(), (std::vector<std::string>{"file dialog",
                                                "dialog " + std::to_string(CImageSizeDlg::IDD)}))
      << "the size question";
  ASSERT_EQ(Entities(), 1);
  EXPECT_EQ(view_->m_operation.drawing()->object_list().get_tail()->object_id(), Dw_Object::kImage);
  EndProgram(app);
}

// Opened, a picture is read before the drawing goes: one that cannot be
// read leaves the drawing, its name and the save question alone.
TEST_P(DamagedFiles, OpeningADamagedPictureKeepsTheDrawing) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  ASSERT_TRUE(app.OpenDocumentFile(Path("plate.dxf")));
  const std::string title = app.Document()->GetTitle();
  DrawRectangle(*app.MainFrame()->GetFrame(), Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  ASSERT_EQ(Entities(), 3);
  ASSERT_TRUE(app.Document()->IsModified());
  struct Case {
    const char* name;
    std::string told;
  };
  const Case cases[] = {
      {"half.jpg", Unreadable("half.jpg")},
      {"noise.jpg", Unreadable("noise.jpg")},
      // Open takes no TIFF picture: it says so, and reads nothing.
      {"whole.tiff", FormatText(GetLangString(kNotOpenedTypeText), {"whole.tiff"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    EXPECT_FALSE(app.OpenDocumentFile(Path(c.name)));
    Settle();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.told});
    EXPECT_TRUE(ui.Log().empty()) << "no save question for a file that cannot be read";
    EXPECT_EQ(Entities(), 3);
    EXPECT_EQ(app.Document()->GetTitle(), title);
    EXPECT_TRUE(app.Document()->IsModified());
  }
  // The document's own open command takes a BMP file only: a JPEG is
  // refused before the drawing goes, too.
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ChooseFile(ui, folder_, "half.jpg");
  app.MainFrame()->GetFrame()->Actions().Execute(kOpenCommand);
  Settle();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GetLangString(kNoBmpFileText)});
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"file dialog"});
  EXPECT_EQ(Entities(), 3);
  EndProgram(app);
}

TEST_P(DamagedFiles, AFileThatDidNotOpenStaysOutOfTheRecentFiles) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  for (const char* name : {"plate4.dxf", "plate3.dxf", "plate2.dxf", "plate.dxf"})
    ASSERT_TRUE(app.OpenDocumentFile(Path(name)));
  const std::vector<std::string> good = {Path("plate.dxf"), Path("plate2.dxf"), Path("plate3.dxf"),
                                         Path("plate4.dxf")};
  ASSERT_EQ(Recent(app), good);
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  struct Attempt {
    const char* how;
    std::function<void()> run;
  };
  const Attempt attempts[] = {
      {"a damaged job file, opened", [&] { EXPECT_FALSE(app.OpenDocumentFile(Path("cut.qmk"))); }},
      {"a damaged picture, opened", [&] { EXPECT_FALSE(app.OpenDocumentFile(Path("noise.jpg"))); }},
      {"a damaged job file, by the open command",
       [&] {
         ChooseFile(ui, folder_, "cut.qmk");
         frame.Actions().Execute(kOpenCommand);
       }},
      {"a damaged job file, imported",
       [&] {
         ChooseFile(ui, folder_, "cut.qmk");
         frame.ChooseMenuCommand(kImportCommand);
       }},
      {"a damaged picture, imported",
       [&] {
         ChooseFile(ui, folder_, "half.tiff");
         frame.ChooseMenuCommand(kImportCommand);
       }},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.how);
    const std::size_t told = boxes.Texts().size();
    a.run();
    Settle();
    EXPECT_EQ(boxes.Texts().size(), told + 1) << "the person is told";
    EXPECT_EQ(Recent(app), good);
  }
  // A file that opens comes first again.
  ASSERT_TRUE(app.OpenDocumentFile(Path("plate3.dxf")));
  EXPECT_EQ(Recent(app).front(), Path("plate3.dxf"));
  EndProgram(app);
}

// The X, Y, width and height edits show the box of what was last selected
// or drawn. An open that let the drawing go and read nothing leaves nothing
// to show: the edits show what they show for a new drawing, not the box of
// a shape that is gone.
TEST_P(DamagedFiles, ThePositionEditsLetTheDroppedDrawingGo) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  Settle();
  const std::vector<std::string> none = Edits(state);
  ASSERT_EQ(none[2], "0.000");
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  auto let_go = [&ui] { ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); }); };
  struct Attempt {
    const char* how;
    std::function<void()> run;
  };
  const Attempt attempts[] = {
      {"a damaged job file, opened",
       [&] {
         let_go();
         app.OpenDocumentFile(Path("cut.qmk"));
       }},
      {"a damaged job file, by the open command",
       [&] {
         ChooseFile(ui, folder_, "cut.qmk");
         let_go();
         frame.Actions().Execute(kOpenCommand);
       }},
      {"a new drawing",
       [&] {
         let_go();
         frame.ChooseMenuCommand(57600);
       }},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.how);
    ASSERT_TRUE(app.OpenDocumentFile(Path("plate.dxf")));
    DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
    Settle();
    ASSERT_NE(Edits(state)[2], none[2]) << "the rectangle's width";
    a.run();
    Settle();
    EXPECT_EQ(Entities(), 0);
    EXPECT_EQ(Edits(state), none);
  }
  EXPECT_EQ(ui.Unused(), 0);
  EndProgram(app);
}

// Array values no job can use would refuse every job as beyond the table:
// the job file opens without an array, and the person hears why.
TEST_P(DamagedFiles, ArrayValuesNoJobCanUseOpenAsNoArray) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  ASSERT_TRUE(app.OpenDocumentFile(Path("plate.dxf")));
  state.m_workArray.rows = 2;
  state.m_workArray.cols = 3;
  state.m_workArray.rowGap = 5.0f;
  const std::string job = Path("array.qmk");
  ASSERT_TRUE(app.Document()->OnSaveDocument(job.c_str()));
  std::vector<std::uint8_t> bytes = ReadFileBytes(job);
  std::int32_t records = 0;
  std::memcpy(&records, bytes.data() + 80, 4);
  // The row gap of the array-preview head, in the block after the records.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(bytes.data() + 87 + 264 * records + 8, &nan, 8);
  WriteFileBytes(job, bytes);

  app.OnFileNew();
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(app.OpenDocumentFile(job));
  EXPECT_EQ(Entities(), 2);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0].rfind(GetLangString(kArrayDroppedText), 0), 0u) << boxes.Texts()[0];
  EXPECT_EQ(state.m_workArray.rows, 1);
  EXPECT_EQ(state.m_workArray.cols, 1);
  EXPECT_EQ(state.m_workArray.rowGap, 0.0f);
  const Dw_Draw_Render* render = view_->m_operation.cur_draw_render();
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->array_cols, 1);
  EXPECT_EQ(render->array_row_gap, 0.0);
  EXPECT_EQ(Recent(app).front(), job) << "the file opened";
  EndProgram(app);
}

INSTANTIATE_TEST_SUITE_P(Backends, DamagedFiles, ::testing::Bool(), app_test::BackendName);

}  // namespace
