// Continuous cut downloaded to the simulated controller: the job goes out on
// its own road with the feed taken again for it, the stored file is the
// assembled job with feeds between its sections, and the controller is
// waited for afterwards even when the download failed.
#include <gmock/gmock.h>

#include <cstring>

#include "jobstream/jobfile/job_file.h"
#include "job_decoder.h"
#include "machine/jobfile/job_file_check.h"
#include "machine_test_support.h"
#include "platform/window/control_messages.h"
#include "shell/language/language.h"

namespace {

constexpr std::uint8_t kContFileDown = 0x10;  // announces a stored file
constexpr std::uint8_t kContStatus = 0x35;    // asks for the machine state
constexpr std::uint8_t kZMoveOpcode = 33;     // a feed of the material by the Z axis
constexpr int kContDownloadedText = 32898;

std::int32_t ContWord(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

class ContinuousDownloadTest : public machine_test::MachineTest {
 protected:
  // A connected panel, continuous cut on, and a drawing far longer than
  // any table, so that it is cut in several sections.
  void Ready() {
    Connect();
    // Feeds run the Z axis: the controller's record gives its speed and
    // acceleration (bytes 88 and 92).
    auto record = Core().SysRecord();
    const std::uint32_t z_acc = 500;
    const std::uint32_t z_speed = 50;
    std::memcpy(record.data() + 88, &z_acc, 4);
    std::memcpy(record.data() + 92, &z_speed, 4);
    Core().SetSysRecord(record);
    OpenPanel();
    state_.m_iLianXu = 1;
    AddRect(10, 10, 100, 2500, 1);
    AddRect(150, 100, 200, 300, 1);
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
  void ConfirmSuccess() {
    ui_.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
  }
  std::vector<sim::StoredFile> files_;
};

TEST_F(ContinuousDownloadTest, TheStoredJobIsTheAssembledContinuousJobWithItsFeeds) {
  Ready();
  CDownloadDlg& dialog = Download();
  dialog.ShowWindow(SW_SHOW);
  dialog.SetDlgItemText(CDownloadDlg::kName, "cont1");
  dialog.SetDlgItemText(CDownloadDlg::kCount, "3");
  dialog.SetDlgItemText(CDownloadDlg::kInterval, "7");
  // Feed mode 1 with a fixed length of 5000 mm: continuous cut feeds only
  // what the drawing (2490 mm high) leaves of it.
  dialog.SendDlgItemMessage(CDownloadDlg::kFeedMode, CB_SETCURSEL, 1);
  dialog.m_feedOrder = 0;
  dialog.m_feedKind = 0;
  dialog.m_feedLength = 5000.0;
  dialog.m_horizontalFeed = false;
  ConfirmSuccess();
  dialog.OnDownload();
  EXPECT_THAT(boxes_.Texts(), ::testing::IsEmpty());
  EXPECT_EQ(state_.m_iFeedMode, 1);
  EXPECT_DOUBLE_EQ(state_.m_dFeedLength, 2510.0);

  const sim::StoredFile* file = Stored("cont1");
  ASSERT_NE(file, nullptr);
  ASSERT_FALSE(view_->m_jobStream.empty()) << "the view keeps the job";
  EXPECT_EQ(file->data, MakeJobFile(view_->m_job));
  EXPECT_TRUE(JobFileIsWhole(file->data));
  const _WORK_INFO_V0& info = state_.m_workInfo;
  EXPECT_EQ(info.continuousCut, 1);
  EXPECT_EQ(info.totalCount, 3);
  EXPECT_EQ(info.intervalTime, 7);

  // The stream decodes whole, with the material fed between the sections
  // and at the end: feeds adding up to more than the table holds.
  const auto at = static_cast<std::size_t>(ContWord(file->data, 22));
  const auto size = static_cast<std::size_t>(ContWord(file->data, 18));
  ASSERT_EQ(at + size, file->data.size());
  const jobtest::Decoded decoded =
      jobtest::Decode(std::span<const std::uint8_t>(file->data).subspan(at, size));
  EXPECT_TRUE(decoded.complete) << decoded.problem;
  std::vector<std::int64_t> feeds;
  for (const jobtest::Instruction& i : decoded.instructions)
    if (i.op == kZMoveOpcode) feeds.push_back(i.operands[0]);
  EXPECT_GE(feeds.size(), 2u);
  std::int64_t fed = 0;
  for (std::int64_t f : feeds) fed += std::llabs(f);
  EXPECT_GT(fed, 1000000) << "µm";

  EXPECT_EQ(Bar(), 100);
  EXPECT_FALSE(dialog.IsWindowVisible()) << "hidden after the confirmed box";
  EXPECT_FALSE(ButtonEnabled()) << "until the panel's load button shows the dialog again";
  EXPECT_GE(Sent(kContStatus), 1u) << "the controller was asked whether it is idle";
}

TEST_F(ContinuousDownloadTest, TheRecordNotTheSettingDecidesWhetherTheJobIsContinuous) {
  // The dialog clears the record's flag for a drawing with hatches, groups
  // or pictures while continuous cut stays switched on: such a job is an
  // ordinary one.
  Connect();
  OpenPanel();
  state_.m_iLianXu = 1;
  state_.m_workInfo.continuousCut = 0;
  AddRect(10, 10, 40, 30);
  view_->RebuildUsedLayers(0);
  ConfirmSuccess();
  ASSERT_TRUE(Download().DownloadJob("plain1", true));
  const sim::StoredFile* file = Stored("plain1");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(state_.m_workInfo.continuousCut, 0);
  EXPECT_EQ(ContWord(file->data, 26 + 136), 0) << "the stored record says so too";
  EXPECT_EQ(Sent(kContStatus), 0u) << "no continuous-cut wait";
}

TEST_F(ContinuousDownloadTest, TheControllerIsWaitedForEvenAfterAFailedDownload) {
  Ready();
  state_.m_workInfo.continuousCut = 1;
  Core().SetMachineState(1);
  // The controller refuses the file, and turns idle 400 ms into the wait.
  Core().Faults().Add({kContFileDown, 0, 1, sim::Fault::kStatus, 6});
  wait_clock_.on_pause = [this] {
    if (wait_clock_.now >= 400) Core().SetMachineState(0);
  };
  const bool stored = Download().DownloadJob("refused", true);
  EXPECT_FALSE(stored);
  EXPECT_EQ(Stored("refused"), nullptr);
  EXPECT_EQ(Bar(), 0);
  EXPECT_EQ(wait_clock_.now, 400) << "the poll ran until the machine was idle, and stopped there";
  EXPECT_THAT(wait_clock_.pauses, ::testing::Each(100));
  EXPECT_GE(Sent(kContStatus), 2u) << "busy, then idle";
  ASSERT_FALSE(boxes_.Texts().empty()) << "the refusal was reported";
  EXPECT_NE(boxes_.Texts().back(), GetLangString(kContDownloadedText));
}

TEST_F(ContinuousDownloadTest, OneHeadOrTwoOnABeamTakeTheContinuousRoadWhenTheRecordSaysSo) {
  Connect();
  // The controller's record says two heads; the program follows it.
  auto record = Core().SysRecord();
  record[119] = 1;
  Core().SetSysRecord(record);
  OpenPanel();
  Dw_Lines* stray = AddRect(10, 10, 100, 60, 1);
  view_->RebuildUsedLayers(0);
  struct Case {
    const char* what;
    int work_style;  // 1 two heads on one beam, 0 one head
    int continuous;  // the record's flag
    bool continuous_road;
  };
  const Case cases[] = {
      {"one head, continuous", 0, 1, true},
      {"two heads, continuous", 1, 1, true},
      {"two heads, not continuous", 1, 0, false},
      {"one head, not continuous", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.m_iWorkStyle = c.work_style;
    state_.m_workInfo.continuousCut = c.continuous;
    state_.m_workInfo.totalCount = 9;
    // An entity of no layout set with a row left on it.
    stray->user_data()[6] = 0;
    stray->user_data()[7] = 2;
    // The host road calls the download with whatever the edits hold.
    Download().SetDlgItemText(CDownloadDlg::kCount, "");
    Download().SetDlgItemText(CDownloadDlg::kInterval, "");
    Download().DownloadJob("road", false);
    // DownloadJob applies the controller's record first: two heads stay on.
    ASSERT_EQ(state_.m_iMulEnable, 1);
    if (c.continuous_road) {
      EXPECT_EQ(Download().GetDlgItemText(CDownloadDlg::kCount), "1");
      EXPECT_EQ(Download().GetDlgItemText(CDownloadDlg::kInterval), "0");
      EXPECT_EQ(state_.m_workInfo.totalCount, 1);
      EXPECT_EQ(state_.m_workInfo.intervalTime, 0);
      EXPECT_EQ(stray->user_value(7), -1);
    } else {
      EXPECT_EQ(Download().GetDlgItemText(CDownloadDlg::kCount), "");
      EXPECT_EQ(state_.m_workInfo.totalCount, 9);
    }
  }
}

}  // namespace
