// The dot-matrix dialog through the frame's command against the simulated
// controller: what is stored, what is refused and when it asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "jobstream/jobfile/job_file.h"
#include "link_test_options.h"
#include "machine/dotmatrix/dot_matrix_dialog.h"
#include "machine/link/transfer_box.h"
#include "machine_test_support.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_tree.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"

namespace {

class DotMatrixDialogTest : public machine_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    state_.m_dWidth = state_.m_dWidthReal = 1000.0;
    state_.m_dHeight = state_.m_dHeightReal = 800.0;
    state_.m_dStartVel = 10.0;
    MakeView(true);
    InstallDotMatrixCommand(*frame_, state_);
    Connect();
  }
};

TEST_F(DotMatrixDialogTest, DefaultsStoreTheAssembledJobAndClose) {
  state_.m_workInfo.redLaser = 1;
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1269), "Cutpoint");
    EXPECT_EQ(d.Text(1336), "5");
    EXPECT_EQ(d.Text(1469), "300");
    EXPECT_EQ(d.Items(1156).size(), 2u);
    EXPECT_EQ(d.Selected(1156), 0);
    d.Click(IDOK);
    EXPECT_FALSE(d.IsOpen());
  });
  int countdown = 0;
  ui.Dialog([&](platform::DialogDriver& d) {
    ++countdown;
    d.Click(IDOK);
  });
  Command(kCommandDotMatrix);
  EXPECT_EQ(countdown, 1);
  EXPECT_TRUE(boxes.Texts().empty());
  const std::vector<sim::StoredFile> files = Core().Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "Cutpoint");
  // The stored bytes are the assembly of what the job left in the view.
  JobContext& job = view_->m_job;
  EXPECT_EQ(files[0].data, AssembleJobFile(*job.info, job.thumbnail, job.stream));
  EXPECT_EQ(job.info->frameWidthUm, 120000);
  EXPECT_EQ(job.info->redLaser, 0);
  const _WORK_INFO_V0 stored = _WORK_INFO_V0::FromBytes(
      std::span<const std::uint8_t, 260>(files[0].data.data() + JobFileHeader::kInfoOffset, 260));
  EXPECT_EQ(stored.frameHeightUm, 120000);
}

TEST_F(DotMatrixDialogTest, RefusalsKeepTheDialogOpenAndSendNothing) {
  struct Case {
    int edit;
    const char* value;
    int text;
  };
  const Case cases[] = {
      {1269, "Cut point", 32917},
      {1269, "", 32896},
      {1466, "250.01", 32852},
      {1467, "70000", 32917},
  };
  for (const Case& c : cases) {
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    bool open = false;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Type(c.edit, c.value);
      d.Click(IDOK);
      open = d.IsOpen();
      d.Click(IDCANCEL);
    });
    Command(kCommandDotMatrix);
    EXPECT_TRUE(open) << c.value;
    ASSERT_EQ(boxes.Texts().size(), 1u) << c.value;
    EXPECT_EQ(boxes.Texts()[0], GetLangString(c.text)) << c.value;
    EXPECT_TRUE(Core().Files().empty()) << c.value;
    EXPECT_TRUE(view_->m_job.stream.empty()) << c.value;
  }
}

// The grid is checked against the travel the controller reports as OK is
// pressed, as a download is: the fixture's 1000 x 800 stands for a travel
// read when the link was opened, and the simulated controller reports
// 600 x 400. Five rows and five columns by default.
TEST_F(DotMatrixDialogTest, TheGridIsCheckedAgainstTheTravelReadAtOk) {
  struct Case {
    const char* name;
    int edit;
    const char* spacing;
    bool stored;
  };
  const Case cases[] = {
      {"dot1", 1466, "150", true},
      {"dot2", 1466, "150.01", false},
      {"dot3", 1465, "100", true},
      {"dot4", 1465, "100.01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    state_.m_dWidthReal = 1000.0;
    state_.m_dHeightReal = 800.0;
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Type(1269, c.name);
      d.Type(c.edit, c.spacing);
      d.Click(IDOK);
      if (d.IsOpen()) d.Click(IDCANCEL);
    });
    if (c.stored) ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
    Command(kCommandDotMatrix);
    EXPECT_EQ(state_.m_dWidthReal, 600.0);
    const std::vector<sim::StoredFile> files = Core().Files();
    const bool stored = std::any_of(files.begin(), files.end(),
                                    [&](const sim::StoredFile& f) { return f.name == c.name; });
    EXPECT_EQ(stored, c.stored);
    if (c.stored)
      EXPECT_TRUE(boxes.Texts().empty());
    else
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GetLangString(dot_text::kOutsideTable)});
  }
}

TEST_F(DotMatrixDialogTest, ATakenNameIsReplacedOnlyAfterOk) {
  Core().PutFile(sim::StoredFile{"Cutpoint", {1, 2, 3}, {}});
  for (int answer : {IDCANCEL, IDOK}) {
    platform::ScriptedMessageBoxes boxes({answer});
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Click(IDOK);
      if (d.IsOpen()) d.Click(IDCANCEL);
    });
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
    Command(kCommandDotMatrix);
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts()[0], GetLangString(32892));
    EXPECT_EQ(platform::MessageBoxSign(boxes.Requests()[0].type), MB_ICONQUESTION);
    const std::vector<sim::StoredFile> files = Core().Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].data.size() > 3, answer == IDOK);
  }
}

// A Chinese name is stored in the controller's code page, and found taken
// by the next job of that name.
TEST_F(DotMatrixDialogTest, AChineseNameIsStoredInTheControllersCodePage) {
  for (bool second : {false, true}) {
    platform::ScriptedMessageBoxes boxes({IDOK});
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) {
      d.Type(1269, "点阵");
      d.Click(IDOK);
    });
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
    Command(kCommandDotMatrix);
    EXPECT_EQ(boxes.Texts(),
              second ? std::vector<std::string>{GetLangString(32892)} : std::vector<std::string>{});
    const std::vector<sim::StoredFile> files = Core().Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "\xB5\xE3\xD5\xF3");
  }
}

// The dot-matrix job goes to the controller as every job does: its blocks
// on a thread of their own under the transfer's box, which names the job
// while the window takes its turns, and Stop ends it: nothing is stored, a
// box says so (the link is not taken for lost) and the dialog stays open
// for another try. Left alone, the same job is stored whole. The link is
// paced by the window: after each datagram it waits (a bounded count of
// looks) until the window has had a turn.
TEST_F(DotMatrixDialogTest, TheJobGoesUnderTheTransferBoxWhoseStopEndsIt) {
  InstallLanguages();
  SelectLanguage(1033);
  const std::string stopped = FormatText(GetLangString(35671), {"Cutpoint"});
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stopped" : "whole");
    ASSERT_EQ(link_->MyDeleteFile("*.*"), 0);
    const std::thread::id window_thread = std::this_thread::get_id();
    std::atomic<int> turns{0};
    std::atomic<int> sent_elsewhere{0};
    std::atomic<int> looks_left{20000};
    std::string shown;
    const int hook = platform::AddIdleHook([&] {
      const std::vector<HWND> modal = platform::ModalDialogs();
      if (!modal.empty() && platform::DialogTemplateId(modal.back()) == CTransferBox::IDD) {
        HWND box = modal.back();
        if (shown.empty()) {
          shown = platform::WindowText(GetDlgItem(box, CTransferBox::kText));
          if (stop) SendMessage(box, WM_COMMAND, MAKEWPARAM(CTransferBox::kStop, BN_CLICKED), 0);
        }
      }
      ++turns;
    });
    motionlink::LinkTestOptions options = motionlink::CurrentLinkTestOptions();
    options.after_network_send = [&] {
      if (std::this_thread::get_id() == window_thread) return;
      ++sent_elsewhere;
      const int before = turns.load();
      PostMessage(frame_->GetSafeHwnd(), WM_NULL, 0, 0);
      while (looks_left > 0 && turns.load() == before) {
        --looks_left;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    bool open_after_ok = false;
    {
      const motionlink::ScopedLinkTestOptions paced(options);
      platform::ScriptedMessageBoxes boxes;
      platform::ScriptedUi ui;
      ui.Dialog([&](platform::DialogDriver& d) {
        d.Click(IDOK);
        open_after_ok = d.IsOpen();
        if (open_after_ok) d.Click(IDCANCEL);
      });
      if (!stop) ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
      Command(kCommandDotMatrix);
      EXPECT_EQ(boxes.Texts(),
                stop ? std::vector<std::string>{stopped} : std::vector<std::string>{});
    }
    platform::RemoveIdleHook(hook);
    EXPECT_EQ(shown, FormatText(GetLangString(35670), {"Cutpoint"}));
    EXPECT_GT(sent_elsewhere.load(), 0) << "the job went on the window's thread";
    EXPECT_EQ(open_after_ok, stop);
    EXPECT_TRUE(link_->m_isOpen);
    ASSERT_TRUE(controller_->Settle());
    const std::vector<sim::StoredFile> files = Core().Files();
    if (stop) {
      EXPECT_TRUE(files.empty());
    } else {
      ASSERT_EQ(files.size(), 1u);
      EXPECT_GT(files[0].data.size(), 1020u) << "a job of more than one block";
      JobContext& job = view_->m_job;
      EXPECT_EQ(files[0].data, AssembleJobFile(*job.info, job.thumbnail, job.stream));
    }
  }
}

}  // namespace
