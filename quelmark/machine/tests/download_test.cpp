// The download against the simulated controller: the stored job is the
// assembled job file, the thumbnail follows the controller's panel class,
// existing names are asked about or overwritten, a lost link is a failure
// with the button back, and the dialog's checks, the controller's travel
// among them, refuse before anything is written or sent.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "cadcore/curves/circle.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cnc/module/file_module.h"
#include "jobstream/jobfile/job_file.h"
#include "machine/download/job_values.h"
#include "machine/jobfile/job_file_check.h"
#include "machine/jobfile/job_name.h"
#include "machine_test_support.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/loop/message_loop.h"
#include "platform/window/control_messages.h"
#include "shell/language/language.h"

namespace {

using ::testing::ElementsAre;

constexpr std::uint8_t kFileDownCode = 0x10;  // announces a stored file
constexpr std::uint8_t kBlockCode = 0x81;     // one block of a download

std::int32_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

class DownloadTest : public machine_test::MachineTest {
 protected:
  // A connected panel with a two-rectangle drawing on the table.
  void Ready(int card_type = 43) {
    Connect(card_type);
    OpenPanel();
    AddRect(10, 10, 40, 30);
    AddRect(50, 10, 70, 25);
    view_->RebuildUsedLayers(0);
  }
  const sim::StoredFile* Stored(const std::string& name) {
    controller_->Settle();
    files_ = Core().Files();
    for (const sim::StoredFile& f : files_)
      if (f.name == name) return &f;
    return nullptr;
  }
  int Bar() {
    return static_cast<int>(Download().SendDlgItemMessage(CDownloadDlg::kProgress, PBM_GETPOS));
  }
  bool ButtonEnabled() {
    return Download().GetDlgItem(CDownloadDlg::kDownload)->IsWindowEnabled() != 0;
  }
  void ConfirmSuccess(int button) {
    ui_.Dialog([button](platform::DialogDriver& d) { d.Click(button); });
  }
  // The width a job is checked against: the table the drawing is shown on
  // (the virtual one unless the real one is chosen), within the travel the
  // simulated controller reports.
  double JobTableWidth() const {
    const double shown = state_.m_iVirual != 0 ? state_.m_dWidthReal : state_.m_dWidth;
    return std::min(shown, kTravelWidth);
  }
  static constexpr double kTravelWidth = 600.0;
  std::vector<sim::StoredFile> files_;
};

TEST_F(DownloadTest, TheStoredJobIsTheAssembledJobFile) {
  Ready();
  ConfirmSuccess(IDOK);
  ASSERT_TRUE(Download().DownloadJob("part1", true));
  const sim::StoredFile* file = Stored("part1");
  ASSERT_NE(file, nullptr);
  // The view keeps the job: assembling it again gives the same bytes.
  ASSERT_FALSE(view_->m_jobStream.empty());
  EXPECT_EQ(file->data, MakeJobFile(view_->m_job));
  const std::vector<std::uint8_t>& b = file->data;
  EXPECT_TRUE(JobFileIsWhole(b));
  const std::int32_t stream = Word(b, 18);
  EXPECT_EQ(Word(b, static_cast<std::size_t>(Word(b, 22)) + 2), stream)
      << "the stream's own length";
  EXPECT_EQ(Bar(), 100) << "full once the controller has the job";
  EXPECT_FALSE(Download().IsWindowVisible()) << "hidden after the confirmed box";
}

TEST_F(DownloadTest, ADrawingDownloadsOverUsbAsTheAssembledJobFile) {
  ConnectUsb();
  OpenPanel();
  AddRect(10, 10, 40, 30);
  AddRect(50, 10, 70, 25);
  view_->RebuildUsedLayers(0);
  ConfirmSuccess(IDOK);
  ASSERT_TRUE(Download().DownloadJob("usbjob", true));
  const std::vector<sim::StoredFile> files = usb_device_->Core().Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "usbjob");
  EXPECT_EQ(files[0].data, MakeJobFile(view_->m_job));
  EXPECT_TRUE(JobFileIsWhole(files[0].data));
  EXPECT_GT(usb_device_->Core().BlocksAccepted(), 0u) << "it went in USB blocks";
  EXPECT_EQ(Bar(), 100);
  EXPECT_FALSE(Download().IsWindowVisible());
}

TEST_F(DownloadTest, TheThumbnailFollowsThePanelClassOfTheController) {
  struct Case {
    int card_type;
    std::int32_t block;
    std::int32_t stream_at;
  };
  const Case cases[] = {{28, 3594, 3880}, {50, 13206, 13492}, {70, 7782, 8068}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card_type);
    Ready(c.card_type);
    ConfirmSuccess(IDOK);
    ASSERT_TRUE(Download().DownloadJob("thumb", true));
    const sim::StoredFile* file = Stored("thumb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Word(file->data, 10), c.block);
    EXPECT_EQ(Word(file->data, 22), c.stream_at);
    TearDown();
    SetUp();
  }
}

TEST_F(DownloadTest, AnExistingNameIsAskedAboutOnlyWhenInteractive) {
  Ready();
  Core().PutFile({"part1", {1, 2, 3}, {}});
  boxes_.Answer(IDCANCEL);
  EXPECT_FALSE(Download().DownloadJob("part1", true));
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32892)));
  EXPECT_EQ(platform::MessageBoxSign(boxes_.Requests()[0].type), MB_ICONQUESTION);
  EXPECT_EQ(Sent(kFileDownCode), 0u) << "nothing sent after Cancel";
  EXPECT_EQ(Stored("part1")->data.size(), 3u);

  boxes_.Clear();
  EXPECT_TRUE(Download().DownloadJob("part1", false));
  EXPECT_TRUE(boxes_.Texts().empty()) << "the host road neither asks nor confirms";
  EXPECT_TRUE(JobFileIsWhole(Stored("part1")->data));
}

TEST_F(DownloadTest, ALinkLostMidTransferFailsWithTheButtonBack) {
  Ready();
  // Silent from the third block on, for longer than the link retries.
  Core().Faults().Add({kBlockCode, 2, 1000, sim::Fault::kIgnore});
  Download().ShowWindow(SW_SHOW);
  Download().SetDlgItemText(CDownloadDlg::kName, "lost");
  Download().OnDownload();
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32829)));
  EXPECT_EQ(Bar(), 0);
  EXPECT_TRUE(ButtonEnabled());
  EXPECT_TRUE(Download().IsWindowVisible());
}

// However the success box is left, the job is stored and the dialog goes as
// after OK: hidden, and ready for the next job when Load shows it again.
TEST_F(DownloadTest, HoweverTheSuccessBoxIsLeftTheDialogGoesAsAfterOk) {
  using Leave = std::function<void(platform::DialogDriver&)>;
  const std::pair<const char*, Leave> ways[] = {
      {"OK", [](platform::DialogDriver& d) { d.Click(IDOK); }},
      {"Enter", [](platform::DialogDriver& d) { d.PressEnter(); }},
      {"Esc", [](platform::DialogDriver& d) { d.PressEscape(); }},
      {"its close box", [](platform::DialogDriver& d) { d.Close(); }},
      {"返回", [](platform::DialogDriver& d) { d.Click(IDCANCEL); }},
      {"its own count",
       [](platform::DialogDriver& d) {
         platform::SteppedClock clock(GetTickCount());
         for (int tick = 0; tick < 40 && d.IsOpen(); ++tick) {
           clock.Advance(100);
           platform::PumpMessages();
         }
       }},
  };
  Ready();
  int job = 0;
  for (const auto& [how, leave] : ways) {
    SCOPED_TRACE(how);
    const std::string name = "job" + std::to_string(++job);
    Panel().OnLoad();
    ASSERT_TRUE(Download().IsWindowVisible());
    ASSERT_TRUE(ButtonEnabled());
    ASSERT_EQ(Bar(), 0);
    Download().SetDlgItemText(CDownloadDlg::kName, name);
    bool closed = false;
    ui_.Dialog([&](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(1284), GetLangString(32898));
      leave(d);
      closed = !d.IsOpen();
    });
    Download().OnDownload();
    EXPECT_EQ(ui_.Unused(), 0);
    EXPECT_TRUE(closed) << "left the way the person did";
    EXPECT_NE(Stored(name), nullptr);
    EXPECT_FALSE(Download().IsWindowVisible());
  }
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(DownloadTest, TheDialogCleansOrRefusesTheNameBeforeAnythingIsSent) {
  Ready();
  struct Case {
    const char* typed;
    bool automatic;
    const char* stored;  // null: refused
    int message;
  };
  const Case cases[] = {
      {"abcdefgh", false, "abcdefgh", 0},
      {"abcdefghi", false, nullptr, kJobNameTooLongText},
      {"abcdefghi", true, "abcdefgh", 0},
      {"abcdefg切", true, "abcdefg", 0},
      {"a.b", false, nullptr, kJobNameIllegalText},
      {"a/b", false, nullptr, kJobNameIllegalText},
      {"a\\b", false, nullptr, kJobNameIllegalText},
      {"a b", false, nullptr, kJobNameSpaceText},
      {"", false, nullptr, kJobNameEmptyText},
      {"", true, "quelmark", 0},
      {"x😀", true, "x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes_.Clear();
    Download().SetDlgItemText(CDownloadDlg::kName, c.typed);
    Download().CheckDlgButton(CDownloadDlg::kAutoName, c.automatic ? 1 : 0);
    if (c.stored != nullptr) ConfirmSuccess(IDOK);
    const std::size_t before = Sent(kFileDownCode);
    Download().OnDownload();
    if (c.stored == nullptr) {
      EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(c.message)));
      EXPECT_EQ(Sent(kFileDownCode), before);
      EXPECT_TRUE(ButtonEnabled());
    } else {
      EXPECT_NE(Stored(c.stored), nullptr);
      EXPECT_EQ(Download().GetDlgItemText(CDownloadDlg::kName), c.stored);
    }
  }
}

// The name Load fills in after an open is one the download stores as it
// stands, without automatic naming.
TEST_F(DownloadTest, TheNameLoadFillsInIsStoredWithoutARefusal) {
  Ready();
  state_.m_lastFilePath = "/home/u/drawings/mounting plate.v2.dxf";
  Panel().OnLoad();
  Download().CheckDlgButton(CDownloadDlg::kAutoName, 0);
  ConfirmSuccess(IDOK);
  Download().OnDownload();
  EXPECT_THAT(boxes_.Texts(), ElementsAre());
  EXPECT_NE(Stored("mounting"), nullptr);
}

// A download starts with nothing selected, on the screen too.
TEST_F(DownloadTest, ADownloadTakesTheSelectionOffTheScreen) {
  Ready();
  Dw_Lines* picked = AddRect(80, 10, 90, 20);
  view_->RebuildUsedLayers(0);
  view_->m_operation.add_entity_to_selection(picked, false);
  ValidateRect(view_->GetSafeHwnd(), nullptr);
  Download().SetDlgItemText(CDownloadDlg::kName, "picked");
  ConfirmSuccess(IDOK);
  Download().OnDownload();
  EXPECT_NE(Stored("picked"), nullptr);
  EXPECT_TRUE(view_->m_operation.selection().is_empty());
  EXPECT_TRUE(GetUpdateRect(view_->GetSafeHwnd(), nullptr, FALSE));
}

TEST_F(DownloadTest, CountsBeyondTheirRangeAreRefusedWithNothingWritten) {
  Ready();
  const std::filesystem::path ini = scratch_.path() / "Config.ini";
  Download().SetDlgItemText(CDownloadDlg::kName, "ok");
  for (const auto& [count, interval] : {std::pair{"100000", "0"}, std::pair{"1", "1000"}}) {
    boxes_.Clear();
    std::ifstream before_in(ini, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(before_in), {}};
    Download().SetDlgItemText(CDownloadDlg::kCount, count);
    Download().SetDlgItemText(CDownloadDlg::kInterval, interval);
    Download().OnDownload();
    EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32917)));
    std::ifstream after_in(ini, std::ios::binary);
    const std::string after{std::istreambuf_iterator<char>(after_in), {}};
    EXPECT_EQ(after, before) << count << " " << interval;
    EXPECT_TRUE(ButtonEnabled());
  }
  EXPECT_EQ(Sent(kFileDownCode), 0u);
}

// The count and the repeat interval are whole numbers: typed letters, signs
// and points never go in.
TEST_F(DownloadTest, TheCountAndTheIntervalTakeDigitsOnly) {
  Ready();
  for (int id : {CDownloadDlg::kCount, CDownloadDlg::kInterval}) {
    SCOPED_TRACE(id);
    HWND edit = Download().GetDlgItem(id)->m_hWnd;
    SetWindowText(edit, "");
    for (char c : std::string("1a-.2x")) SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_EQ(platform::WindowText(edit), "12");
  }
}

TEST_F(DownloadTest, ADrawingBeyondTheTableIsRefused) {
  Connect();
  OpenPanel();
  AddRect(10, 10, JobTableWidth() + 0.02, 30);
  view_->RebuildUsedLayers(0);
  EXPECT_FALSE(Download().DownloadJob("wide", true));
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(33063)));
  EXPECT_EQ(Sent(kFileDownCode), 0u);
}

// What the machine cuts past the drawing's own extents is checked too: the
// copies the controller repeats the drawing in, and leads a circle's
// extents leave out. Refused before anything is sent.
TEST_F(DownloadTest, WhatTheJobCutsBeyondTheTableIsRefused) {
  struct Case {
    const char* what;
    int columns;       // of the array the controller repeats the drawing in
    double lead_from;  // x where a circle's lead-in starts; 0: no circle
  };
  const Case cases[] = {
      {"three copies of a part that alone fits", 3, 0.0},
      {"a circle's lead-in from x = -5", 1, -5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.Clear();
    Connect();
    OpenPanel();
    const double width = JobTableWidth();
    // 120 mm wide, 5 mm apart: the third copy ends 70 mm past the table.
    AddRect(width - 300, 100, width - 180, 150);
    state_.m_workArray.cols = c.columns;
    state_.m_workArray.colGap = 5;
    if (c.lead_from != 0.0) {
      auto* circle = new Dw_Circle(Gk_Pt(30, 30, 0), 10);
      circle->build_draw();
      Drawing().add_object(circle);
      Gk_Pt_List lead;
      lead.add_tail(Gk_Pt(c.lead_from, 30, 0));
      lead.add_tail(Gk_Pt(20, 30, 0));
      circle->SetStartAndEndEdge(lead, Gk_Pt_List());
    }
    view_->RebuildUsedLayers(0);
    EXPECT_FALSE(Download().DownloadJob("beyond", true));
    EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(33063)));
    EXPECT_EQ(Sent(kFileDownCode), 0u);
    TearDown();
    SetUp();
  }
}

// The drawing table may be larger than the machine: the factory one is
// 1000 x 800 (VIRUAL 0) and the simulated controller reports a travel of
// 600 x 400. Whichever table the drawing is shown on, what the job cuts,
// the controller's copies included, stays within the travel or the job is
// refused as one beyond the table, before anything is sent.
TEST_F(DownloadTest, AJobPastTheControllersTravelIsRefusedWhateverTheTable) {
  struct Case {
    const char* what;
    int virtual_flag;  // VIRUAL
    double right;      // of the part, which starts at (0, 0)
    double top;
    int columns;  // 10 mm apart
    int rows;     // 5 mm apart
    bool sent;
  };
  const Case cases[] = {
      {"2 x 2 copies reaching x 670 and y 445", 0, 330, 220, 2, 2, false},
      {"2 x 2 copies reaching x 590 and y 445", 0, 290, 220, 2, 2, false},
      {"2 x 2 copies reaching x 670 and y 385", 0, 330, 190, 2, 2, false},
      {"2 x 2 copies reaching x 590 and y 385", 0, 290, 190, 2, 2, true},
      {"2 x 2 copies reaching x 670 and y 445, VIRUAL 1", 1, 330, 220, 2, 2, false},
      {"2 x 2 copies reaching x 590 and y 385, VIRUAL 1", 1, 290, 190, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.Clear();
    Connect();
    OpenPanel();
    ASSERT_EQ(state_.m_dWidth, 1000.0);
    ASSERT_EQ(state_.m_dHeight, 800.0);
    state_.m_iVirual = c.virtual_flag;
    AddRect(0, 0, c.right, c.top);
    state_.m_workArray.cols = c.columns;
    state_.m_workArray.colGap = 10;
    state_.m_workArray.rows = c.rows;
    state_.m_workArray.rowGap = 5;
    view_->RebuildUsedLayers(0);
    if (c.sent) ConfirmSuccess(IDOK);
    EXPECT_EQ(Download().DownloadJob("travel", true), c.sent);
    EXPECT_EQ(state_.m_dWidthReal, 600.0) << "the travel the controller reported";
    EXPECT_EQ(state_.m_dHeightReal, 400.0);
    if (c.sent) {
      EXPECT_TRUE(boxes_.Texts().empty());
      EXPECT_NE(Stored("travel"), nullptr);
    } else {
      EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(kBeyondTableText)));
      EXPECT_EQ(Sent(kFileDownCode), 0u);
    }
    TearDown();
    SetUp();
  }
}

// A refused download leaves its dialog open and in front: the box of the
// job's refusal belongs to the dialog, not to the main window behind it,
// which would come to the front as the box closes. Load brings the dialog
// in front of the main window again all the same.
TEST_F(DownloadTest, LoadBringsTheDialogLeftOpenToTheFront) {
  Ready();
  AddRect(10, 10, JobTableWidth() + 10, 30);
  view_->RebuildUsedLayers(0);
  Panel().OnLoad();
  EXPECT_EQ(GetForegroundWindow(), Download().m_hWnd);
  Download().SetDlgItemText(CDownloadDlg::kName, "wide");
  platform::user::Click(Download().GetDlgItem(CDownloadDlg::kDownload)->m_hWnd);
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(kBeyondTableText)));
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].owner, Download().m_hWnd);
  EXPECT_TRUE(Download().IsWindowVisible());
  EXPECT_EQ(GetForegroundWindow(), Download().m_hWnd);
  SetForegroundWindow(frame_->GetSafeHwnd());
  Panel().OnLoad();
  EXPECT_EQ(GetForegroundWindow(), Download().m_hWnd);
}

// A metafile of 100 x 50 units, scaled to `width` x `height` mm from `corner`.
Dw_Image* Metafile(int layer, Gk_Pt corner, double width, double height) {
  auto* image = new Dw_Image();
  const std::string file = std::string(QUELMARK_TEST_DATA) + "/pictures/bars.wmf";
  EXPECT_TRUE(image->LoadPictureFile(file.c_str()));
  image->width(width);
  image->height(height);
  image->center(Gk_Pt(corner.x() + width / 2, corner.y() + height / 2, 0.0));
  image->SetColor(layer, false);
  image->build_draw();
  return image;
}

// A picture too large for its step is left out, and nothing else remains
// to cut: that is no job, and the controller is sent none.
TEST_F(DownloadTest, AJobLeftWithNothingToCutIsRefusedAndNothingIsStored) {
  Ready();
  Drawing().object_list().kill_all();
  // Half a million pixels across; room within the controller's 600 x 400
  // travel to run up to speed.
  Drawing().add_object(Metafile(3, Gk_Pt(50, 50, 0), 500, 300));
  view_->RebuildUsedLayers(0);
  LayerInfo& record = state_.m_pFileModule->m_vBmpLayInfo[3];
  record.output = 1;
  record.SCANMODE = 0;
  record.STEP = 0.001;
  EXPECT_FALSE(Download().DownloadJob("nothing", true));
  ASSERT_EQ(boxes_.Texts().size(), 2u);
  EXPECT_EQ(boxes_.Texts()[0].rfind(GetLangString(35240), 0), 0u) << "the picture left out";
  EXPECT_EQ(boxes_.Texts()[1], GetLangString(32924));
  EXPECT_EQ(Sent(kFileDownCode), 0u);
  EXPECT_TRUE(Core().Files().empty());
  EXPECT_TRUE(view_->m_jobStream.empty());
}

// A grey picture of 4 x 4 pixels on layer `layer`, `processed` as the
// picture processing dialog marks it.
Dw_Image* GreyPicture(int layer, bool processed) {
  auto* picture = new CxImage();
  picture->Create(4, 4, 24);
  for (long y = 0; y < 4; ++y)
    for (long x = 0; x < 4; ++x) picture->SetPixelColor(x, y, RGBQUAD{128, 128, 128, 0});
  auto* image = new Dw_Image();
  image->image(picture);
  image->width(4);
  image->height(4);
  image->center(Gk_Pt(100, 100, 0));
  image->SetColor(layer, false);
  image->build_draw();
  if (processed) image->user_data()[10] = 1;
  return image;
}

bool StillGrey(Dw_Image& image) {
  return image.image()->GetPixelColor(1, 1, false).rgbRed == 128;
}

// With the only layer's output switched off the job would cut nothing (a
// group on it too, which the job orders by its layer as well): the download
// says so before it asks the controller about the name, stores nothing and
// leaves the button ready; saving to a file says so before a file is asked
// for.
TEST_F(DownloadTest, NothingOnAnOutputLayerIsRefusedBeforeTheControllerIsAsked) {
  constexpr std::uint8_t kFileExistCode = 0x17;
  Connect(43);
  OpenPanel();
  AddRect(10, 10, 40, 30);
  auto* line = new Dw_Lines(2);
  const Gk_Pt pts[] = {{50, 10, 0}, {70, 25, 0}};
  line->init(2, pts);
  line->build_draw();
  auto* group = new Dw_Group(line);
  group->SetColor(static_cast<Dw_Drawable*>(Drawing().object_list().get_head())->GetColor(), false);
  group->build_draw();
  Drawing().add_object(group);
  view_->RebuildUsedLayers(0);
  CFileModule& module = *state_.m_pFileModule;
  auto output = [&](int on) {
    for (const UsedLayer& used : module.m_vUsedLay) {
      ASSERT_NE(used.mode, kLayerModeBitmap);
      module.m_vLayInfo[static_cast<std::size_t>(used.layer)].output = on;
    }
  };
  output(0);
  Download().ShowWindow(SW_SHOW);
  Download().SetDlgItemText(CDownloadDlg::kName, "none");
  Download().OnDownload();
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32924)));
  EXPECT_EQ(Sent(kFileExistCode), 0u);
  EXPECT_EQ(Sent(kFileDownCode), 0u);
  EXPECT_TRUE(Core().Files().empty());
  EXPECT_TRUE(ButtonEnabled());
  EXPECT_EQ(Bar(), 0);
  EXPECT_TRUE(Download().IsWindowVisible());

  boxes_.Clear();
  Download().OnSaveJobFile();
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32924)));
  EXPECT_TRUE(ui_.Log().empty()) << "no file was asked for";

  // The layer output again: the name is asked about and the job stored.
  boxes_.Clear();
  output(1);
  ConfirmSuccess(IDOK);
  Download().OnDownload();
  EXPECT_TRUE(boxes_.Texts().empty());
  EXPECT_EQ(Sent(kFileExistCode), 1u);
  EXPECT_NE(Stored("none"), nullptr);
}

TEST_F(DownloadTest, UnprocessedPicturesOfAnOutputBitmapLayerAreDitheredEvenInsideBlocks) {
  Ready();
  Dw_Image* loose = GreyPicture(3, false);
  Dw_Image* done = GreyPicture(3, true);
  Dw_Image* inside = GreyPicture(3, false);
  auto* block = new Dw_BlockNew();
  block->object_list().add(inside);
  block->build_draw();
  for (Dw_Drawable* e : std::initializer_list<Dw_Drawable*>{loose, done, block})
    Drawing().add_object(e);
  view_->RebuildUsedLayers(0);
  CFileModule& module = *state_.m_pFileModule;
  module.m_vBmpLayInfo[3].output = 0;
  Download().SetDlgItemText(CDownloadDlg::kName, "pics0");
  Download().OnDownload();
  EXPECT_TRUE(StillGrey(*loose) && StillGrey(*inside))
      << "a layer that is not output is left alone";

  module.m_vBmpLayInfo[3].output = 1;
  Download().SetDlgItemText(CDownloadDlg::kName, "pics1");
  Download().OnDownload();
  EXPECT_FALSE(StillGrey(*loose));
  EXPECT_FALSE(StillGrey(*inside));
  EXPECT_TRUE(StillGrey(*done)) << "the processing dialog's picture stays as it was made";
}

TEST_F(DownloadTest, ALaserFileFromDiskIsSentUnchangedOnlyWhenWhole) {
  Ready();
  ConfirmSuccess(IDOK);
  ASSERT_TRUE(Download().DownloadJob("built", true));
  const std::vector<std::uint8_t> job = MakeJobFile(view_->m_job);
  const std::filesystem::path good = scratch_.path() / "disk1.cut";
  const std::filesystem::path cut = scratch_.path() / "disk2.cut";
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(job.data()), static_cast<std::streamsize>(job.size()));
  std::ofstream(cut, std::ios::binary)
      .write(reinterpret_cast<const char*>(job.data()),
             static_cast<std::streamsize>(job.size() - 1));
  auto pick = [this](const std::filesystem::path& file) {
    ui_.FileDialog([file](platform::FileDialogDriver& d) {
      d.ChangeFolder(file.parent_path());
      d.SelectFile(file.filename().string());
      EXPECT_TRUE(d.Accept());
    });
  };
  pick(cut);
  const std::size_t before = Sent(kFileDownCode);
  Download().OnSendJobFile();
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(kJobFileOpenErrorText)));
  EXPECT_EQ(Sent(kFileDownCode), before) << "a file its head does not describe is not sent";

  boxes_.Clear();
  pick(good);
  Download().ShowWindow(SW_SHOW);
  Download().OnSendJobFile();
  EXPECT_TRUE(boxes_.Texts().empty());
  const sim::StoredFile* file = Stored("disk1");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->data, job);
  EXPECT_FALSE(Download().IsWindowVisible()) << "hidden once the controller is idle";

  // A file name longer than the controller keeps is shortened by the user:
  // the rename dialog starts from what fits, Cancel sends nothing.
  const std::filesystem::path long_name = scratch_.path() / "longername1.cut";
  std::filesystem::copy_file(good, long_name);
  for (const bool accept : {false, true}) {
    boxes_.Clear();
    pick(long_name);
    ui_.Dialog([accept](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(1251), "longerna");
      d.Type(1251, "short1");
      d.Click(accept ? IDOK : IDCANCEL);
    });
    const std::size_t sent = Sent(kFileDownCode);
    Download().OnSendJobFile();
    // OK also says whether the name is still free on the controller.
    ASSERT_FALSE(boxes_.Texts().empty());
    EXPECT_EQ(boxes_.Texts().front(), GetLangString(kJobNameTooLongText));
    EXPECT_EQ(Sent(kFileDownCode), sent + (accept ? 1u : 0u));
  }
  const sim::StoredFile* renamed = Stored("short1");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->data, job);
}

// A laser file saved while no controller was connected is bounded by the
// drawing table alone (1000 x 800 by default); the simulated controller
// reports a travel of 600 x 400. A file whose cuts, the controller's copies
// included, leave the travel is refused as a download is, and nothing of it
// is stored; one within is stored as it is on disk.
TEST_F(DownloadTest, ALaserFileSavedWithoutAControllerIsSentOnlyWithinTheTravel) {
  struct Case {
    const char* what;
    const char* name;
    double left, bottom, right, top;
    int columns;  // 10 mm apart
    bool sent;
  };
  const Case cases[] = {
      {"reaching 900 x 720", "far1", 0, 0, 900, 720, 1, false},
      {"150 wide reaching x 650", "far2", 500, 100, 650, 200, 1, false},
      {"150 high reaching y 450", "far3", 100, 300, 200, 450, 1, false},
      {"3 copies of 250 reaching x 770", "far4", 0, 0, 250, 100, 3, false},
      {"inside", "near1", 10, 10, 200, 150, 1, true},
      {"2 copies of 250 reaching x 510", "near2", 0, 0, 250, 100, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPanel();
    ASSERT_EQ(state_.m_pMotion, nullptr);
    ASSERT_EQ(state_.m_dWidth, 1000.0);
    ASSERT_EQ(state_.m_dHeight, 800.0);
    AddRect(c.left, c.bottom, c.right, c.top);
    state_.m_workArray.cols = c.columns;
    state_.m_workArray.colGap = 10;
    view_->RebuildUsedLayers(0);
    const std::filesystem::path file = scratch_.path() / (std::string(c.name) + ".cut");
    ASSERT_TRUE(view_->SaveLaserFile(file));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
    Connect();
    boxes_.Clear();
    ui_.FileDialog([file](platform::FileDialogDriver& d) {
      d.ChangeFolder(file.parent_path());
      d.SelectFile(file.filename().string());
      EXPECT_TRUE(d.Accept());
    });
    Download().OnSendJobFile();
    EXPECT_EQ(state_.m_dWidthReal, 600.0) << "the travel the controller reported";
    if (c.sent) {
      EXPECT_TRUE(boxes_.Texts().empty());
      const sim::StoredFile* stored = Stored(c.name);
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(stored->data, saved);
    } else {
      EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(kBeyondTableText)));
      EXPECT_EQ(Sent(kFileDownCode), 0u);
      EXPECT_EQ(Sent(kBlockCode), 0u);
      EXPECT_TRUE(Core().Files().empty());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(DownloadTest, TheSavePathRefusesSlashesAsTheDownloadDoes) {
  Ready();
  for (const char* name : {"a/b", "a\\b"}) {
    boxes_.Clear();
    Download().SetDlgItemText(CDownloadDlg::kName, name);
    Download().OnSaveJobFile();
    EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(kJobNameIllegalText))) << name;
  }
  EXPECT_EQ(ui_.Log().size(), 0u) << "no file was asked for";

  // A saved job leaves the view without a job; a downloaded one keeps it.
  const std::filesystem::path folder = scratch_.path();
  ui_.FileDialog([folder](platform::FileDialogDriver& d) {
    d.ChangeFolder(folder);
    d.SelectFile("saved1");
    EXPECT_TRUE(d.Accept());
  });
  Download().SetDlgItemText(CDownloadDlg::kName, "saved1");
  Download().ShowWindow(SW_SHOW);
  Download().OnSaveJobFile();
  std::ifstream in(folder / "saved1.CUT", std::ios::binary);
  const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(JobFileIsWhole(saved));
  EXPECT_TRUE(view_->m_jobStream.empty());
  EXPECT_FALSE(Download().IsWindowVisible());
}

}  // namespace

namespace {

TEST_F(DownloadTest, ATwoHeadLayoutIsCheckedCloserBeforeItIsBuilt) {
  Connect();
  // The controller's record says two heads; the program follows it.
  auto record = Core().SysRecord();
  record[119] = 1;
  Core().SetSysRecord(record);
  OpenPanel();
  ASSERT_EQ(link_->GetSysPara(state_.m_sysParam), 0);
  state_.ApplyControllerParams(state_.m_sysParam, false);
  ASSERT_EQ(state_.m_iMulEnable, 1);
  state_.m_iWorkStyle = 1;
  AddRect(10, 10, JobTableWidth() + 0.0011, 30);
  view_->RebuildUsedLayers(0);
  EXPECT_FALSE(Download().DownloadJob("twohead", false));
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(kBeyondTableText)));
  EXPECT_EQ(Sent(kFileDownCode), 0u);
}

TEST_F(DownloadTest, TwoHeadCopiesNeedTheirTemplateAndNoVirtualArray) {
  OpenPanel();
  Dw_Lines* a = AddRect(10, 10, 20, 20);
  Dw_Lines* b = AddRect(30, 10, 40, 20);
  Dw_Object_List& list = Drawing().object_list();
  ArrayValues none;
  auto tag = [](Dw_Lines* e, int set, int row, int column) {
    e->user_data()[6] = set;
    e->user_data()[7] = row;
    e->user_data()[8] = column;
  };
  EXPECT_EQ(CheckTwoHeadLayout(list, 600, 400, none), 0) << "no layout at all";
  tag(b, 1, 0, 1);
  EXPECT_EQ(CheckTwoHeadLayout(list, 600, 400, none), kNoTemplateText);
  tag(a, 1, 0, 0);
  EXPECT_EQ(CheckTwoHeadLayout(list, 600, 400, none), 0);
  EXPECT_EQ(CheckTwoHeadLayout(list, 40.0009, 400, none), 0) << "within 0.001 mm";
  EXPECT_EQ(CheckTwoHeadLayout(list, 39.9989, 400, none), kBeyondTableText);
  ArrayValues array;
  array.rows = 2;
  EXPECT_EQ(CheckTwoHeadLayout(list, 600, 400, array), kVirtualArrayText);
  // A circle's lead-in is cut as well, though the circle's extents leave it out.
  auto* circle = new Dw_Circle(Gk_Pt(30, 30, 0), 5);
  circle->build_draw();
  Drawing().add_object(circle);
  Gk_Pt_List lead;
  lead.add_tail(Gk_Pt(-0.002, 30, 0));
  lead.add_tail(Gk_Pt(25, 30, 0));
  circle->SetStartAndEndEdge(lead, Gk_Pt_List());
  EXPECT_EQ(CheckTwoHeadLayout(list, 600, 400, none), kBeyondTableText);
}

}  // namespace
