// The continuous-cut road of a download and the tail every variant road
// shares: estimate, job file, transfer and the success box.
#include <cstdint>
#include <vector>

#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"
#include "jobstream/jobfile/job_file.h"
#include "machine/download/download_dialog.h"
#include "machine/download/job_values.h"
#include "machine/link/controller_idle.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

#include "download_road.h"

bool CDownloadDlg::DownloadContinuousCutJob(const std::string& name) {
  CQuelmarkView* view = View();
  CMotionMgr* link = state_.m_pMotion;
  if (view == nullptr || link == nullptr) return false;
  TakeRecordCounts();
  if (view->m_job.drawing != nullptr) ClearStrayLayoutRows(*view->m_job.drawing);
  // Continuous cut feeds only what the drawing leaves over; the job takes
  // the feed as it stands now.
  ComputeFeedValues(true);
  view->m_job.settings.feed_mode = state_.m_iFeedMode;
  view->m_job.settings.feed_length = state_.m_dFeedLength;
  if (BuildContinuousCutJob(view->m_job) != 1) return false;
  const bool stored = SendBuiltJob(name);
  // The controller takes the job in once it is idle; a failed download
  // waits as well, so the next command does not meet a busy controller.
  WaitForControllerIdle(*link, download_road::kIdlePollLimitMs, download_road::kIdlePollMs);
  return stored;
}

bool CDownloadDlg::SendBuiltJob(const std::string& name) {
  CQuelmarkView* view = View();
  if (view == nullptr) return false;
  JobContext& job = view->m_job;
  double laser_on = 0.0;
  double travel = 0.0;
  RecordJobEstimate(job, laser_on, travel);
  // An empty job is not a downloaded one.
  if (job.stream.empty()) {
    ShowMessage(download_road::kNoDataText);
    return false;
  }
  // Empty with a stream: the thumbnail failed and the job stays built.
  const std::vector<std::uint8_t> file = MakeJobFile(job);
  if (file.empty()) return false;
  if (!SendJobBytes(name, file.data(), static_cast<long>(file.size()))) return false;
  ConfirmStored();
  return true;
}
