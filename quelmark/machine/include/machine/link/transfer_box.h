#pragma once
// A job on its way to the controller, in sight: the link's block transfer
// runs on a thread of its own under a modal box that names the job, shows
// how far the transfer got and offers Stop, while the program's windows are
// painted and its queued messages handled (a drawing handed over meanwhile
// waits, as under any dialog). The box closes itself when the transfer has
// ended. Nothing else may use the link until then.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "motionlink/motion_mgr.h"
#include "platform/dialogs/dialog.h"

class CAppState;

// Every road that stores a job on the controller: the job file `data` goes
// to the link of `state` as the job `name` under the transfer's box over
// `owner` (the main window when null), `bar` following its progress (and
// emptied when it is stopped), while the main window waits to close. The controller's result as
// ReportControllerResult tells it, 0 once the job is stored (the stored
// jobs' watches are told); kTransferStopped when the person stopped it,
// which a box says.
long StoreJobInSight(CAppState& state, CWnd* owner, const std::string& name,
                     const unsigned char* data, long length, const ProgressCallback& bar);
// Whether such a job goes now: no other transfer may start on the link
// (a command reached under the box is refused).
bool JobGoingToController();

class CTransferBox : public CDialog {
 public:
  static constexpr UINT IDD = 168;
  static constexpr int kText = 1001;
  static constexpr int kProgress = 1002;
  static constexpr int kStop = 1003;
  // The transfer: it reports its progress through `progress` and ends once
  // `stop` is set (the link's kTransferStopped); answers the link's result.
  using Transfer =
      std::function<long(const ProgressCallback& progress, const std::atomic<bool>& stop)>;

  // Runs `transfer` of the job `job` under the box over `owner`. `shown`
  // follows the progress on this thread too (the download dialog's own
  // bar). Without a box or a thread the transfer runs here, as a blocking
  // call. Answers the transfer's result.
  static long Run(CWnd* owner, const std::string& job, const Transfer& transfer,
                  const ProgressCallback& shown);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  // Esc and the close box stop the transfer as Stop does.
  void OnCancel() override { OnStop(); }

 private:
  struct Work;
  CTransferBox(CWnd* owner, std::string job, ProgressCallback shown);
  long RunHere(const Transfer& transfer);
  void OnStop();

  std::string job_;
  ProgressCallback shown_;
  std::shared_ptr<Work> work_;
};
