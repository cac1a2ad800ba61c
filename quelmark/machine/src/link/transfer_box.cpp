#include "machine/link/transfer_box.h"

#include <system_error>
#include <thread>
#include <utility>

#include "machine/link/stored_jobs_watch.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/control_messages.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"

namespace {

// From the transfer's thread: a position reached, and the end.
constexpr UINT kProgressMessage = WM_APP + 40;
constexpr UINT kEndedMessage = WM_APP + 41;

constexpr int kSendingText = 35670;  // "%1": the job's name
constexpr int kStoppedText = 35671;  // "%1": the job's name

bool g_going = false;

// While a job goes: no other transfer starts, and the main window waits to
// close.
class Going {
 public:
  explicit Going(CMainFrame* frame) : frame_(frame) {
    g_going = true;
    if (frame_ != nullptr) frame_->HoldClose(true);
  }
  ~Going() {
    g_going = false;
    if (frame_ != nullptr) frame_->HoldClose(false);
  }
  Going(const Going&) = delete;
  Going& operator=(const Going&) = delete;

 private:
  CMainFrame* frame_;
};

}  // namespace

bool JobGoingToController() {
  return g_going;
}

long StoreJobInSight(CAppState& state, CWnd* owner, const std::string& name,
                     const unsigned char* data, long length, const ProgressCallback& bar) {
  CMotionMgr* link = state.m_pMotion;
  if (link == nullptr) return ReportControllerResult(state, -1);
  long sent = -1;
  {
    const Going going(state.m_pMainFrame);
    sent = CTransferBox::Run(
        owner, name,
        [link, &name, length, data](const ProgressCallback& shown, const std::atomic<bool>& stop) {
          return link->DownFile(name, length, data, shown, &stop);
        },
        bar);
  }
  if (sent == kTransferStopped) {
    if (bar) bar(0);
    // Told, and so heard by a sender that asked for the download.
    const std::string text = FormatText(GetLangString(kStoppedText), {name});
    MessageBox(owner != nullptr ? owner->m_hWnd : nullptr, text.c_str(), "",
               MB_OK | MB_ICONINFORMATION);
    return sent;
  }
  const long code = ReportControllerResult(state, sent);
  if (code == 0) NoteStoredJobsChanged();
  return code;
}

// What the box and the transfer's thread share; it outlives the box, since
// the call that starts the thread may come after the box went.
struct CTransferBox::Work {
  std::atomic<bool> stop{false};
  long result = -1;
  bool started = false;
  bool abandoned = false;  // the box went first: the transfer runs without it
  std::thread thread;
};

CTransferBox::CTransferBox(CWnd* owner, std::string job, ProgressCallback shown)
    : CDialog(IDD, owner), job_(std::move(job)), shown_(std::move(shown)) {
  MapCommand(kStop, [this] { OnStop(); });
  MapMessage(kProgressMessage, [this](WPARAM position, LPARAM) -> LRESULT {
    SendDlgItemMessage(kProgress, PBM_SETPOS, position);
    if (shown_) shown_(static_cast<int>(position));
    return 0;
  });
  MapMessage(kEndedMessage, [this](WPARAM, LPARAM) -> LRESULT {
    EndDialog(IDOK);
    return 0;
  });
}

long CTransferBox::Run(CWnd* owner, const std::string& job, const Transfer& transfer,
                       const ProgressCallback& shown) {
  CTransferBox box(owner, job, shown);
  const platform::DialogTemplate* t = box.Template();
  if (t == nullptr ||
      !box.CreateFromTemplate(*t, owner != nullptr ? owner->m_hWnd : nullptr, true)) {
    const std::atomic<bool> never{false};
    return transfer(shown, never);
  }
  return box.RunHere(transfer);
}

BOOL CTransferBox::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  SetDlgItemText(kText, FormatText(GetLangString(kSendingText), {job_}));
  SendDlgItemMessage(kProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendDlgItemMessage(kProgress, PBM_SETPOS, 0);
  return TRUE;
}

long CTransferBox::RunHere(const Transfer& transfer) {
  auto work = std::make_shared<Work>();
  work_ = work;
  HWND window = m_hWnd;
  // The transfer starts once the box is on screen, over the window painted
  // as it stands (a drawing just handed over shows first).
  platform::CallAfterFirstPaint(window, [work, window, transfer] {
    if (work->abandoned || work->started) return;
    work->started = true;
    const ProgressCallback post = [window](int position) {
      ::PostMessage(window, kProgressMessage, static_cast<WPARAM>(position), 0);
    };
    try {
      work->thread = std::thread([work, window, transfer, post] {
        work->result = transfer(post, work->stop);
        ::PostMessage(window, kEndedMessage, 0, 0);
      });
    } catch (const std::system_error&) {
      // No thread to be had: it runs here, the window held meanwhile.
      work->result = transfer(post, work->stop);
      ::PostMessage(window, kEndedMessage, 0, 0);
    }
  });
  platform::RunSelfEndingDialog(window);
  if (!work->started) {
    // The box went before the transfer could start (its window was
    // destroyed): the job still goes, as a blocking call.
    work->abandoned = true;
    work->result = transfer(shown_, work->stop);
  }
  if (work->thread.joinable()) work->thread.join();
  // What the thread still said to the box goes with it.
  MSG left{};
  while (PeekMessage(&left, window, kProgressMessage, kEndedMessage, PM_REMOVE)) {
  }
  work_.reset();
  return work->result;
}

void CTransferBox::OnStop() {
  if (work_ == nullptr) return;
  work_->stop = true;
  if (CWnd* stop = GetDlgItem(kStop)) stop->EnableWindow(FALSE);
}
