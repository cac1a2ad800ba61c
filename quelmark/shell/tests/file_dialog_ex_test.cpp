// The open-file dialog with its preview: one worker at most whatever the
// selections, the last one shown, the same file previewed once, the preview
// switch, extensions by case, the options kept on confirmation, a file too
// large to open told by name when chosen, and the renderers' fitting,
// centring and array copies.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/jobfile/job_file.h"
#include "cnc/module/file_module.h"
#include "geomkit/values/axis_flags.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "shell/document/document.h"
#include "shell/filedialog/file_dialog_ex.h"
#include "shell/filedialog/preview_render.h"
#include "shell/filedialog/preview_worker.h"
#include "shell/state/program_folder.h"
#include "shell_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A reader that, while `held`, waits until it is asked to stop (or let go)
// and draws a polyline through `points`; it counts its calls and how many
// ran at once.
struct TestReader {
  // While true, each read waits in its loop until the caller sets `abort`, so a test can keep
  // reads in flight and see whether a later selection stops them. It is atomic because the worker
  // thread reads it while the test thread clears it.
  std::atomic<bool> held{false};
  std::vector<Gk_Pt> points{Gk_Pt(0, 0, 0), Gk_Pt(100, 0, 0), Gk_Pt(100, 50, 0)};
  // Zero leaves the job header alone; above zero each read writes one row of this many columns,
  // `col_gap` apart, as a job file's array would.
  int array_cols = 0;
  double col_gap = 0.0;
  // Guards `calls` and `kinds`, which the worker thread appends to while the test thread reads
  // them through `Calls()` or after the dialog closes.
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<PreviewKind> kinds;
  // `running` counts the reads in progress and `most` keeps the highest count seen. A peak of 1
  // means no two reads ever overlapped.
  std::atomic<int> running{0};
  std::atomic<int> most{0};

  PreviewReader Make() {
    // The lambda captures `this`, so this reader must outlive every function made from it. Each
    // fixture keeps it as a member, and `FileDialogExTest` restores the static reader in
    // `TearDown`.
    return [this](CFileModule& module, PreviewKind kind, const fs::path& path, bool& abort,
                  const PreviewSettings&, JobFileState& job) -> long {
      // The pre-increment counts this call itself: a second read starting while one is still held
      // sees 2 and raises `most` to 2.
      int const now = ++running;
      if (now > most) most = now;
      {
        std::lock_guard lock(mutex);
        calls.push_back(path.filename().string());
        kinds.push_back(kind);
      }
      // `abort` is a plain bool that another thread sets. `atomic_ref` reads it atomically so the
      // loop notices a stop request. The loop ends when `held` is cleared or a stop is asked.
      while (held && !std::atomic_ref<bool>(abort).load(std::memory_order_relaxed))
        std::this_thread::sleep_for(1ms);
      g_active_operation = module.m_pOperation;
      Dw_Lines* lines = nullptr;
      std::vector<Gk_Pt> pts = points;
      // The polyline is drawn even after a stop. Whether anything is shown is left to the caller;
      // the reader itself always answers 1.
      if (api_dw_make_lines(lines, pts.data(), static_cast<int>(pts.size()))) {
        lines->build_draw();
        module.m_pOperation->drawing()->add_object(lines);
      }
      // Only a job file's array case sets this. `JobFileArrayCopiesFillTheWidth` uses 3 columns 10
      // apart.
      if (array_cols > 0) {
        job.m_iFileHead.iRows = 1;
        job.m_iFileHead.iCols = array_cols;
        job.m_iFileHead.dColGap = col_gap;
      }
      --running;
      return 1;
    };
  }
  // Takes the lock because a worker may still be appending while the test thread counts.
  int Calls() {
    std::lock_guard lock(mutex);
    return static_cast<int>(calls.size());
  }
};

// Black pixels of a frame, as (x, y) pairs.
std::vector<std::pair<int, int>> Inked(const PreviewFrame& f) {
  // The scan runs row by row, so the pairs come out ordered by y and then by x; the array test
  // relies on this to find its first row. Any pixel other than white counts as ink.
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (f.At(x, y) != 0xFFFFFFu) out.emplace_back(x, y);
  return out;
}

class RenderTest : public ::testing::Test {
 protected:
  // Whatever `init` does to the global active operation is undone here. The global is the same
  // after the fixture is built as it was before.
  RenderTest() {
    Dw_Operation* const before = g_active_operation;
    op_.init(nullptr, "preview");
    g_active_operation = before;
  }
  // The default frame is 52 × 52. `abort` starts false, so the run reads to the end unless the
  // reader fails.
  bool Render(const std::string& name, PreviewFrame& frame, int w = 52, int h = 52) {
    bool abort = false;
    // A fresh reader function is made on each call, but it reads the same `reader_`. Points or
    // array settings changed just before the call apply to this run.
    return RenderPreview(module_, op_, reader_.Make(), name, PreviewSettings{}, w, h, abort, frame);
  }
  CFileModule module_;
  Dw_Operation op_;
  TestReader reader_;
};

TEST_F(RenderTest, FitsAndCentresTheDrawing) {
  struct Case {
    const char* name;
    std::vector<Gk_Pt> points;
    int left, right, top, bottom;  // the inked box
  } const cases[] = {
      // 100 × 50 in 52 × 52: the width decides (0.5), centred vertically.
      {"wide", {Gk_Pt(0, 0, 0), Gk_Pt(100, 0, 0), Gk_Pt(100, 50, 0)}, 1, 51, 14, 39},
      // No height: the width alone scales.
      {"flat", {Gk_Pt(10, 5, 0), Gk_Pt(110, 5, 0)}, 1, 51, 26, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader draws this case's points on the next render.
    reader_.points = c.points;
    PreviewFrame frame;
    ASSERT_TRUE(Render("a.plt", frame));
    ASSERT_EQ(frame.width, 52);
    std::vector<std::pair<int, int>> const ink = Inked(frame);
    ASSERT_FALSE(ink.empty());
    // The starting values lie beyond any 52-pixel frame, so the first inked pixel sets all four
    // bounds.
    int l = 99, r = -1, t = 99, b = -1;
    for (auto [x, y] : ink) {
      l = std::min(l, x);
      r = std::max(r, x);
      t = std::min(t, y);
      b = std::max(b, y);
    }
    // A tolerance of one pixel allows for rounding. For "wide", 100 × 50 at scale 0.5 is 50 × 25
    // pixels: x runs 1..51, and (52 − 25) / 2 ≈ 13.5 gives y 14..39. For "flat", zero height puts
    // the single line on row 26.
    EXPECT_NEAR(l, c.left, 1);
    EXPECT_NEAR(r, c.right, 1);
    EXPECT_NEAR(t, c.top, 1);
    EXPECT_NEAR(b, c.bottom, 1);
    // The run leaves the context's drawing empty.
    EXPECT_TRUE(op_.drawing()->object_list().is_empty());
  }
}

TEST_F(RenderTest, JobFileArrayCopiesFillTheWidth) {
  // A 20 × 10 drawing, three columns 10 apart: 80 wide, so scale 1 in 82
  // pixels. The first copy is centred and the others run to the right, so
  // the second still shows (x 61..81) and the third lies outside.
  reader_.points = {Gk_Pt(0, 0, 0), Gk_Pt(20, 0, 0), Gk_Pt(20, 10, 0), Gk_Pt(0, 10, 0),
                    Gk_Pt(0, 0, 0)};
  // Three columns of 20 with two gaps of 10 make 80, which fits the 82-pixel frame at scale 1.
  reader_.array_cols = 3;
  reader_.col_gap = 10.0;
  PreviewFrame frame;
  // Two spare pixels of width. The first copy, centred alone, spans x 31..51. The second is 30 to
  // the right at 61..81, and the third would start at 91, off the frame.
  ASSERT_TRUE(Render("job.Qmk", frame, 82, 82));
  // Along the middle row of the first copy: the copies' vertical sides.
  std::vector<std::pair<int, int>> const ink = Inked(frame);
  ASSERT_FALSE(ink.empty());
  // `top` is the top edge of the copies. `row` is the first inked row more than two pixels below
  // it, which crosses only the vertical sides.
  int top = 99;
  for (auto [x, y] : ink) top = std::min(top, y);
  int row = -1;
  for (auto [x, y] : ink)
    if (y > top + 2) {
      row = y;
      break;
    }
  ASSERT_GE(row, 0);
  // Counts runs of dark pixels: each change from white to dark starts one. With sides near x 31,
  // 51, 61 and 81 that gives 4.
  int runs = 0;
  bool inside = false;
  for (int x = 0; x < frame.width; ++x) {
    bool const dark = frame.At(x, row) != 0xFFFFFFu;
    if (dark && !inside) ++runs;
    inside = dark;
  }
  EXPECT_EQ(runs, 4);  // two sides of each of the two copies in the area
}

TEST_F(RenderTest, AStoppedRunDrawsNothingAndOtherTypesReadNothing) {
  PreviewFrame frame;
  // The stop is already set before the call, so the render must fail and leave the frame without
  // pixels.
  bool abort = true;
  EXPECT_FALSE(RenderPreview(module_, op_, reader_.Make(), "a.dxf", PreviewSettings{}, 40, 40,
                             abort, frame));
  EXPECT_TRUE(frame.pixels.empty());
  // Pictures and a name without an extension are not preview readers' files. These calls fail
  // without reaching the reader.
  for (const char* name : {"a.png", "a.gif", "a.tiff", "a"}) EXPECT_FALSE(Render(name, frame));
  // The one call is the stopped DXF run above: the reader is entered, sees the stop and returns,
  // and nothing is drawn.
  EXPECT_EQ(reader_.Calls(), 1);
  // Extensions are matched without regard to case.
  EXPECT_EQ(PreviewKindOf("A.PLT"), PreviewKind::kPlt);
  EXPECT_EQ(PreviewKindOf("b.Cut"), PreviewKind::kCut);
  EXPECT_EQ(PreviewKindOf("c.qmk"), PreviewKind::kJobFile);
  // A drawing of no width or height gets scale 1 instead of a division by zero.
  EXPECT_DOUBLE_EQ(PreviewScale(0.0, 0.0, 50, 50), 1.0);
}

TEST(PreviewBmp, HeadersMustFitTheFile) {
  // A 2 × 2 24-bit file: 14 + 40 header bytes, rows of 8 bytes.
  auto make = [](std::int32_t w, std::int32_t h, unsigned bits, std::uint32_t offset,
                 std::size_t size) {
    // `make` writes a file of exactly `size` bytes. `put32` writes little-endian and drops bytes
    // past the end, so truncated files can be built from the same fields.
    std::vector<unsigned char> f(size, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4 && at + i < f.size(); ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    // Guards the two signature bytes for files shorter than two bytes.
    if (size > 1) {
      f[0] = 'B';
      f[1] = 'M';
    }
    put32(2, static_cast<std::uint32_t>(size));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    // The planes and bit-depth bytes are written only when the file reaches that far, as in the
    // "truncated header" case of 30 bytes.
    if (size > 29) {
      f[26] = 1;
      f[28] = static_cast<unsigned char>(bits);
    }
    return f;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> file;
    bool fits;
  } const cases[] = {
      {"sound", make(2, 2, 24, 54, 54 + 16), true},
      {"top-down rows", make(2, -2, 24, 54, 54 + 16), true},
      {"offset past the end", make(2, 2, 24, 4000, 54 + 16), false},
      {"offset inside the header", make(2, 2, 24, 20, 54 + 16), false},
      {"no width", make(0, 2, 24, 54, 54 + 16), false},
      {"rows cut short", make(2, 2, 24, 54, 54 + 15), false},
      {"huge", make(0x7FFFFFFF, 0x7FFFFFFF, 24, 54, 54 + 16), false},
      {"unknown depth", make(2, 2, 7, 54, 54 + 16), false},
      {"palette past the offset", make(2, 2, 8, 54, 54 + 16), false},
      {"truncated header", make(2, 2, 24, 54, 30), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewBmpFits(c.file.data(), c.file.size()), c.fits) << c.name;
}

class FileDialogExTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // `s_reader` is static and shared by every dialog. The test's reader is swapped in here and
    // the saved one is put back in `TearDown`, so other tests get the program's own reader.
    saved_reader_ = CFileDialogEx::s_reader;
    CFileDialogEx::s_reader = reader_.Make();
    // Mode 1 gives the layout with seven file types and the import options (see
    // `OpenModeShowsOnlyThePreviewRotateAndArea`). `TearDown` puts mode 0 back.
    CFileDialogEx::s_filterMode = 1;
    // The preview switch starts on, so a selection starts a read.
    state_.m_iView = 1;
    fs::create_directories(files_);
  }
  void TearDown() override {
    CFileDialogEx::s_reader = saved_reader_;
    CFileDialogEx::s_filterMode = 0;
    // Drops anything still queued after the dialog closed, so none of it reaches the next test.
    platform::ClearMessageQueue();
    ProgramFolderTest::TearDown();
  }
  // One byte is enough: the test reader never looks at a file's contents.
  void Touch(const std::string& name) { shell_test::WriteFile(files_ / name, "x"); }
  // Runs the dialog with `script` on the session; answers what DoModal said.
  INT_PTR Run(const std::function<void(platform::FileDialogDriver&, CFileDialogEx&)>& script) {
    CFileDialogEx dialog(TRUE);
    dialog.m_pFileModule = &module_;
    dialog.UseState(state_);
    platform::ScriptedUi ui;
    // The script runs once the dialog is showing, after the folder has been changed to `files_`.
    // It drives selections and clicks and must close the dialog itself.
    ui.FileDialog([&](platform::FileDialogDriver& d) {
      d.ChangeFolder(files_);
      script(d, dialog);
    });
    INT_PTR const answer = dialog.DoModal();
    // Read after `DoModal` returns, so a test can check what the preview area held last.
    shown_ = dialog.ShownPath();
    return answer;
  }
  // Pumps messages until the worker is idle or has not been created, giving up after five seconds.
  // One more pump after the loop delivers anything queued as the worker finished.
  static void Settle(CFileDialogEx& dialog) {
    auto const end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
      platform::PumpMessages();
      if (dialog.Worker() == nullptr || !dialog.Worker()->Busy()) break;
      std::this_thread::sleep_for(1ms);
    }
    platform::PumpMessages();
  }

  CAppState state_;
  CFileModule module_;
  TestReader reader_;
  PreviewReader saved_reader_;
  fs::path files_ = dir_ / "drawings";
  std::string shown_;
};

TEST_F(FileDialogExTest, QuickSelectionsLeaveOneWorkerAndShowTheLastFile) {
  // No read ends of itself while the selection moves on, however slowly.
  reader_.held = true;
  for (int i = 0; i < 20; ++i) Touch("part" + std::to_string(i) + ".plt");
  int finished = -1;
  Run([&](platform::FileDialogDriver& d, CFileDialogEx& dialog) {
    for (int i = 0; i < 20; ++i) d.SelectFile("part" + std::to_string(i) + ".plt");
    // Releases only the run still in flight. `Settle` then waits for it to finish.
    reader_.held = false;
    Settle(dialog);
    finished = dialog.Worker()->Finished();
    // The worker's own peak and the reader's peak below must both be 1: a new read never starts
    // before the stopped one has ended.
    EXPECT_EQ(dialog.Worker()->MostAtOnce(), 1);
    d.Cancel();
  });
  EXPECT_EQ(reader_.most.load(), 1);
  EXPECT_EQ(finished, 1);  // every earlier run was stopped unseen
  EXPECT_EQ(shown_, (files_ / "part19.plt").string());
}

TEST_F(FileDialogExTest, TheSameFileTwicePreviewsOnceAndTheSwitchHolds) {
  for (const char* name : {"a.plt", "b.PLT", "c.Cut", "d.png", "e.gif", "f.tiff"}) Touch(name);
  Run([&](platform::FileDialogDriver& d, CFileDialogEx& dialog) {
    d.SelectFile("a.plt");
    Settle(dialog);
    // Selecting the file already previewed starts no new read.
    d.SelectFile("a.plt");
    Settle(dialog);
    EXPECT_EQ(reader_.Calls(), 1);
    // With the switch off, a new selection is not read.
    d.Panel().Click(CFileDialogEx::kView);  // off
    d.SelectFile("b.PLT");
    Settle(dialog);
    EXPECT_EQ(reader_.Calls(), 1);
    // Turning the switch back on does not read the file already selected. Only the change to
    // "c.Cut" after it starts a read.
    d.Panel().Click(CFileDialogEx::kView);  // on: from the next changed selection
    d.SelectFile("b.PLT");
    Settle(dialog);
    EXPECT_EQ(reader_.Calls(), 1);
    d.SelectFile("c.Cut");
    Settle(dialog);
    EXPECT_EQ(dialog.ShownPath(), (files_ / "c.Cut").string());
    // Pictures start no read, and the area keeps the last drawing shown.
    for (const char* name : {"d.png", "e.gif", "f.tiff"}) {
      d.SelectFile(name);
      Settle(dialog);
    }
    EXPECT_EQ(dialog.ShownPath(), (files_ / "c.Cut").string());  // the area keeps it
    // "a.plt" is read again because the last preview was "c.Cut": the repeat rule compares with
    // the latest preview only.
    d.SelectFile("a.plt");
    Settle(dialog);
    d.Cancel();
  });
  // "b.PLT" never appears because both of its selections fell while the preview was off or
  // unchanged. The switch was clicked twice, so the state ends at 1 again.
  EXPECT_THAT(reader_.calls, ::testing::ElementsAre("a.plt", "c.Cut", "a.plt"));
  EXPECT_THAT(reader_.kinds,
              ::testing::ElementsAre(PreviewKind::kPlt, PreviewKind::kCut, PreviewKind::kPlt));
  // The switch changed the program's state at once, cancel or not.
  EXPECT_EQ(state_.m_iView, 1);
}

TEST_F(FileDialogExTest, ConfirmationKeepsTheOptionsWithinTheirRanges) {
  Touch("a.plt");
  struct Case {
    const char* name;
    bool close;
    const char* close_len;
    const char* filter_len;
    double want_close, want_filter;
  } const cases[] = {
      {"empty reads 0", true, "", "abc", 0.0, 0.0},
      {"above the top", true, "7", "3", 5.0, 1.0},
      {"a small real kept", true, "0.05", "0.05", 0.05, 0.05},
      {"unticked: the stored distance", false, "4", "0.5", 0.2, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case because every accepted run writes the options back.
    state_.m_dCloseLen = 0.2;
    // The click in the script flips this, so the box ends ticked exactly when `c.close` is true,
    // and the distance field is enabled only then.
    state_.m_iClose = c.close ? 0 : 1;
    EXPECT_EQ(Run([&](platform::FileDialogDriver& d, CFileDialogEx&) {
                d.Panel().Click(CFileDialogEx::kClose);
                EXPECT_EQ(d.Panel().Enabled(CFileDialogEx::kCloseLen), c.close);
                d.Panel().Type(CFileDialogEx::kCloseLen, c.close_len);
                d.Panel().Type(CFileDialogEx::kFilterLen, c.filter_len);
                d.SelectFile("a.plt");
                EXPECT_TRUE(d.Accept());
              }),
              IDOK);
    // The options are checked in the settings file written on confirmation. Empty or non-numeric
    // text reads 0. Values above the top are cut to 5 for the close distance and 1 for the filter
    // length. An unticked box keeps the stored 0.2 whatever was typed.
    IniFile ini(ConfigIniPath().c_str());
    EXPECT_DOUBLE_EQ(ini.ReadDouble("PREVIEW", "CLOSE_LEN", -1.0), c.want_close);
    EXPECT_DOUBLE_EQ(ini.ReadDouble("PREVIEW", "FilterLen", -1.0), c.want_filter);
    EXPECT_EQ(ini.ReadInt("PREVIEW", "CLOSE", -1), c.close ? 1 : 0);
    EXPECT_EQ(state_.m_lastFilePath, (files_ / "a.plt").string());
  }
}

TEST_F(FileDialogExTest, OpenModeShowsOnlyThePreviewRotateAndArea) {
  // Mode 0 is the plain open layout with a single file type.
  CFileDialogEx::s_filterMode = 0;
  Run([&](platform::FileDialogDriver& d, CFileDialogEx&) {
    EXPECT_EQ(d.ShownTypes().size(), 1u);
    for (int id : {CFileDialogEx::kView, CFileDialogEx::kRotate, CFileDialogEx::kPreviewArea})
      EXPECT_TRUE(d.Panel().Visible(id)) << id;
    for (int id : {CFileDialogEx::kDxfUnit, CFileDialogEx::kPltUnit, CFileDialogEx::kClose,
                   CFileDialogEx::kCenter, CFileDialogEx::kFilterLine, CFileDialogEx::kDxfTexts})
      EXPECT_FALSE(d.Panel().Visible(id)) << id;
    // Options change the state even when the dialog is cancelled.
    d.Panel().Click(CFileDialogEx::kRotate);
    d.Cancel();
  });
  EXPECT_TRUE(state_.m_bRotate);
  CFileDialogEx::s_filterMode = 1;
  Run([&](platform::FileDialogDriver& d, CFileDialogEx&) {
    // Mode 1 shows seven types, the DXF unit choice, and the two PLT unit choices in this order.
    EXPECT_EQ(d.ShownTypes().size(), 7u);
    EXPECT_TRUE(d.Panel().Visible(CFileDialogEx::kDxfUnit));
    EXPECT_EQ(d.Panel().Items(CFileDialogEx::kPltUnit), (std::vector<std::string>{"1016", "1000"}));
    d.Cancel();
  });
}

TEST_F(FileDialogExTest, AFileTooLargeToOpenIsToldByNameWhenChosen) {
  // The shipped language files and a language are set up so the message text matches the English
  // wording expected below.
  CopyShippedLanguages();
  SelectLanguage(1033);
  // The program's own reader is used here, so the file's real size check runs.
  CFileDialogEx::s_reader = ReadForPreview;
  // 2000 × 2001 cells of a block of one circle.
  shell_test::WriteFile(files_ / "grid.dxf",
                        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nCIRCLE\n40\n3\n0\nENDBLK\n"
                        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n70\n2000\n71\n2001\n"
                        "44\n10\n45\n10\n0\nENDSEC\n0\nEOF\n");
  // Catches message boxes so their texts can be checked instead of shown.
  platform::ScriptedMessageBoxes boxes;
  Run([&](platform::FileDialogDriver& d, CFileDialogEx& dialog) {
    d.SelectFile("grid.dxf");
    Settle(dialog);
    d.Cancel();
  });
  EXPECT_THAT(boxes.Texts(),
              ::testing::ElementsAre(::testing::StartsWith(
                  "The file \"grid.dxf\" cannot be opened: it would make more than 500,000 "
                  "drawing objects")));
  EXPECT_EQ(shown_, (files_ / "grid.dxf").string()) << "the area shows it, empty";
}

}  // namespace

namespace {

class JobFilePreviewTest : public shell_test::ProgramFolderTest {};

TEST_F(JobFilePreviewTest, AHundredPreviewsLeaveTheTablesAndSettingsAlone) {
  CAppState state;
  // Building the document loads the layer tables as the program does. The preview worker below
  // shares them.
  CQuelmarkDoc loaded(state);  // the layer tables as the program loads them
  CFileModule& document = loaded.m_fileModule;
  const fs::path job = dir_ / "plate.qmk";
  {
    Dw_Operation op;
    op.init(nullptr, "job");
    Gk_Pt pts[3] = {Gk_Pt(0, 0, 0), Gk_Pt(40, 0, 0), Gk_Pt(40, 20, 0)};
    Dw_Lines* lines = nullptr;
    ASSERT_TRUE(api_dw_make_lines(lines, pts, 3));
    lines->build_draw();
    op.drawing()->add_object(lines);
    long layer = -1;
    // The layer found is marked in use, and the line is coloured with it, so the saved job file
    // names that layer.
    document.FindSameModeLay(2, layer);  // a cutting layer taken into use
    ASSERT_GE(layer, 0);
    document.SetColor_one(static_cast<int>(layer), lines);
    document.SetOperation(&op);
    ASSERT_EQ(document.SaveQmk(job, false), 1);
    // The document is detached before `op` is destroyed at the end of the block.
    document.SetOperation(nullptr);
  }
  // A snapshot of the colour index of the first 46 layers, taken before and after the previews.
  auto colours = [&] {
    std::vector<long> c;
    for (int i = 0; i < 46; ++i) c.push_back(document.GetColor_Index(i));
    return c;
  };
  const std::vector<long> colours_before = colours();
  const std::size_t used_before = document.m_vUsedLay.size();
  const std::string settings_before = shell_test::ReadFile(ConfigIniPath());

  std::atomic<int> read{0};
  // Wraps the program's reader and records how many objects the last run left in the preview
  // drawing. The count is atomic because the worker thread writes it.
  auto counting = [&read](CFileModule& module, PreviewKind kind, const fs::path& path, bool& abort,
                          const PreviewSettings& settings, JobFileState& state) {
    long const r = ReadForPreview(module, kind, path, abort, settings, state);
    int n = 0;
    for (Dw_Object* o = module.m_pOperation->drawing()->object_list().get_head(); o != nullptr;
         o = o->next())
      ++n;
    read = n;
    return r;
  };
  CPreviewWorker worker(document, counting, nullptr);
  for (int i = 0; i < 100; ++i) {
    // Each request is waited on, for up to ten seconds, before the next one. The hundred runs are
    // therefore sequential and none is stopped, so all 100 should finish.
    worker.Request(job, PreviewSettings{}, 80, 60);
    auto const end = std::chrono::steady_clock::now() + 10s;
    while (worker.Busy() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(worker.Finished(), 100);
  EXPECT_GT(read.load(), 0);
  // The last run's frame has ink, so the job file was really drawn. The checks after it show that
  // a hundred previews changed no layer colour, no used-layer list and no byte of the settings
  // file.
  std::optional<PreviewFrame> frame = worker.TakeFrame();
  ASSERT_TRUE(frame.has_value());
  bool inked = false;
  for (std::uint32_t p : frame->pixels) inked = inked || p != 0xFFFFFFu;
  EXPECT_TRUE(inked);
  EXPECT_EQ(colours(), colours_before);
  EXPECT_EQ(document.m_vUsedLay.size(), used_before);
  EXPECT_EQ(shell_test::ReadFile(ConfigIniPath()), settings_before);
}

}  // namespace

namespace {

// Files whose colours are in no slot of the program's table yet: a read
// gives each colour the first free slot.
struct NewColourFile {
  const char* name;
  std::string bytes;
};

// Both files give their line a colour the program's table does not hold yet. The DXF line carries
// a true colour (group 420) besides its index colour, and the AI file sets stroke and fill colours
// before its path. Lines end in CR LF.
std::vector<NewColourFile> NewColourFiles() {
  std::string dxf;
  for (const char* pair : {"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "62", "1",
                           "420", "1193046", "10", "0", "20", "0", "11", "40", "21", "20", "0",
                           "ENDSEC", "0", "EOF"})
    dxf += std::string(pair) + "\r\n";
  std::string ai = "%!PS-Adobe-3.0\r\n%%Creator: test\r\n%%EndSetup\r\n";
  for (const char* line : {"0.5 0.25 0 0.1 K", "0.5 0.25 0 0.1 k", "0 0 m", "100 0 L",
                           "100 50 L", "S"})
    ai += std::string(line) + "\r\n";
  return {{"new-colour.dxf", dxf}, {"new-colour.ai", ai}};
}

class PreviewColourTest : public shell_test::ProgramFolderTest {
 protected:
  // The program's table, read on this thread as the window paints from it.
  static std::vector<long> SharedTable() {
    // Copies all `kColorTableSize` entries of the program's shared colour table.
    return std::vector<long>(m_lIcolor_List, m_lIcolor_List + kColorTableSize);
  }
};

TEST_F(PreviewColourTest, APreviewTakesNoSlotAndTheNextImportLandsWhereItWouldHave) {
  CAppState state;
  CQuelmarkDoc loaded(state);
  CFileModule& document = loaded.m_fileModule;
  ASSERT_NE(m_lIcolor_List, nullptr);
  for (const NewColourFile& file : NewColourFiles()) {
    SCOPED_TRACE(file.name);
    const fs::path path = dir_ / file.name;
    shell_test::WriteFile(path, file.bytes);
    const std::vector<long> before = SharedTable();
    {
      // The worker is scoped so that it is destroyed before the table is compared again after the
      // block.
      CPreviewWorker worker(document, ReadForPreview, nullptr);
      // Twice: the second preview must start from the program's table, not
      // from what the first one took.
      for (int i = 0; i < 2; ++i) {
        // The table is compared over and over while the worker reads. A write to it at any point
        // of the read fails the test.
        worker.Request(path, PreviewSettings{}, 80, 60);
        auto const end = std::chrono::steady_clock::now() + 10s;
        // Reading the table while the worker reads the file: the worker
        // must write none of it, at no moment.
        while (worker.Busy() && std::chrono::steady_clock::now() < end)
          ASSERT_EQ(SharedTable(), before);
        // Fails here if the ten-second wait ran out rather than the run ending.
        ASSERT_FALSE(worker.Busy());
        std::optional<PreviewFrame> frame = worker.TakeFrame();
        ASSERT_TRUE(frame.has_value());
        bool inked = false;
        for (std::uint32_t p : frame->pixels) inked = inked || p != 0xFFFFFFu;
        EXPECT_TRUE(inked) << "the preview still draws the file";
      }
      EXPECT_EQ(worker.Finished(), 2);
    }
    EXPECT_EQ(SharedTable(), before);

    // The real import then takes the first free slot, as it would have had
    // nothing been previewed.
    auto const first_free = std::find(before.begin() + 16, before.end(), kFreeColourSlot);
    ASSERT_NE(first_free, before.end());
    const auto slot = static_cast<int>(first_free - before.begin());
    Dw_Operation op;
    op.init(nullptr, "import");
    document.SetOperation(&op);
    bool abort = false;
    // `.dxf` goes to the DXF reader and the other file to the AI reader. Both read into `op`
    // through the document.
    if (PreviewKindOf(path) == PreviewKind::kDxf)
      document.ReadDxf(path, abort, false, false);
    else
      document.ReadAI(path, abort, false);
    document.SetOperation(nullptr);
    Dw_Object* read = op.drawing()->object_list().get_head();
    ASSERT_NE(read, nullptr);
    // The object read takes the expected slot as its colour, and the table entry is filled only
    // now, by the import.
    EXPECT_EQ(read->GetColor(), slot);
    EXPECT_NE(SharedTable()[static_cast<std::size_t>(slot)], kFreeColourSlot);
  }
}

}  // namespace
