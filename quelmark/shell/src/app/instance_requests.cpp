// What the senders of the requests the running program took up hear back:
// a later start of the program (its command line) or another program's
// drawing hand-over. Each waits until it is told that its request was kept,
// refused (and why), or left behind by a window that went, or until its own
// wait runs out; the drawing's exchange file stays until then. A drawing
// handed over with a download tells its sender that it is open, and the
// verdict says whether the download was done. A drawing held for a dialog
// whose sender has gone is told to the person if the program closes before
// opening it.
#include <cstdint>
#include <string>
#include <utility>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"

#include "handed_over_file.h"
#include "held_notices.h"

namespace {

using Verdict = platform::SingleInstance::Verdict;

// Drawings held for a dialog whose senders had gone, told as the program
// closes ("%1": their names).
constexpr int kUnopenedAtCloseText = 35545;

}  // namespace

void CQuelmarkApp::TakeUpHandover(HeldRequest& held) {
  platform::SingleInstance::Request& request = held.request;
  // What the load and the download tell the person is shown once the
  // sender knows what became of its drawing (the settle's timer tells it
  // while they show).
  HeldNotices notices;
  // Its settle counts from here: a download that outlasts it is told to
  // its sender as soon as it has ended, within the sender's wait.
  const DWORD arrived = GetTickCount();
  std::string file;
  std::string shown;
  std::string why;
  m_frame->m_hostDownload = CMainFrame::HostDownload::kNotAsked;
  m_frame->m_hostDrawingOpened = [&request] { request.reply.NoteOpened(); };
  HeldRequest* const outer = std::exchange(m_handling, &held);
  const bool loaded = ReceiveHandover(request.text, file, shown, why);
  m_handling = outer;
  m_frame->m_hostDrawingOpened = nullptr;
  if (held.gave_way) {
    // Its sender heard so when the drawing that took its place came; its
    // copy goes once the person is told.
    notices.Release(m_frame->GetSafeHwnd());
    return;
  }
  if (!loaded) {
    RemoveExchangeFile(file);
    // A drawing its reader refused: what the reader said is why.
    if (why.empty()) why = notices.Texts();
    request.reply.Give(Verdict::kRefused, why.empty() ? "it could not be read" : why);
    notices.Release(m_frame->GetSafeHwnd());
    return;
  }
  if (!file.empty()) {
    // Drawings handed over one right after the other: only the last stays
    // long enough to be the person's; the ones it replaced are refused.
    std::erase_if(m_takenRequests, [&shown](TakenRequest& earlier) {
      if (earlier.exchange_file.empty()) return false;
      const std::string reason = "replaced at once by " + shown;
      addins::LogHandover("not kept: " + earlier.shown + " was " + reason);
      RemoveExchangeFile(earlier.exchange_file);
      earlier.reply.Give(Verdict::kRefused, reason);
      return true;
    });
  }
  TakenRequest taken(std::move(request.reply), file, shown);
  if (m_frame->m_hostDownload == CMainFrame::HostDownload::kNotDone) {
    taken.verdict = Verdict::kNotDownloaded;
    taken.reason = m_frame->m_hostDownloadWhy;
  }
  KeepUntilSettled(std::move(taken), arrived);
  notices.Release(m_frame->GetSafeHwnd());
}

void CQuelmarkApp::KeepUntilSettled(TakenRequest taken, DWORD since) {
  taken.due = since + m_requestSettleMs;
  m_takenRequests.push_back(std::move(taken));
  AnswerSettled();
}

void CQuelmarkApp::AnswerSettled() {
  if (m_frame == nullptr) return;
  const DWORD now = GetTickCount();
  // A close asked for before the requests came decides first: while the
  // window may still go, nobody hears that it stays.
  if (!m_frame->Closing()) {
    std::erase_if(m_takenRequests, [now](TakenRequest& taken) {
      if (!platform::TicksReached(now, taken.due)) return false;
      // The copy goes first: a sender told its drawing was taken may look
      // at the exchange folder at once and finds nothing of it left.
      RemoveExchangeFile(taken.exchange_file);
      taken.reply.Give(taken.verdict, taken.reason);
      return true;
    });
  }
  HWND window = m_frame->GetSafeHwnd();
  if (m_takenRequests.empty()) {
    KillTimer(window, kSettleTimer);
    return;
  }
  const DWORD next = m_takenRequests.front().due - now;
  SetTimer(window, kSettleTimer, platform::TicksReached(now, m_takenRequests.front().due) ? 100 : next, nullptr);
}

void CQuelmarkApp::LetRequestsGo(bool tell) {
  if (m_instance == nullptr) return;
  // What came and the window has not seen yet goes as what it held does.
  for (platform::SingleInstance::Request& request : m_instance->TakePending())
    m_deferredRequests.push_back(Hold(std::move(request)));
  m_instance->StopListening();
  if (m_frame != nullptr) KillTimer(m_frame->GetSafeHwnd(), kSettleTimer);
  std::vector<TakenRequest> waiting = std::exchange(m_takenRequests, {});
  const std::size_t opened = waiting.size();  // the ones before were shown
  for (HeldRequest& held : std::exchange(m_deferredRequests, {})) {
    auto [file, shown] = HandedOverFile(held.request.text);
    if (shown.empty()) shown = StartDrawing(held.request.text);
    waiting.emplace_back(std::move(held.request.reply), std::move(file), std::move(shown));
  }
  std::string unopened;
  // The copies of drawings the person is told were not opened go once told.
  std::vector<std::string> told;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    TakenRequest& taken = waiting[i];
    const bool heard = taken.reply.Give(Verdict::kClosing);
    if (taken.shown.empty()) continue;  // no drawing
    const bool handed_over = !taken.exchange_file.empty();
    if (heard) {
      if (handed_over) addins::LogHandover("handed back to its sender, the program closes: " + taken.shown);
      continue;
    }
    // Nobody is left to hand it to the next program.
    if (handed_over) {
      addins::LogHandover("not opened, the program closed: " + taken.shown);
      told.push_back(taken.exchange_file);
    }
    if (i >= opened) unopened += (unopened.empty() ? "" : ", ") + taken.shown;
  }
  // Held drawings that gave way to another and were not named yet.
  for (Unopened& gave_way : std::exchange(m_unopened, {})) {
    unopened += (unopened.empty() ? "" : ", ") + gave_way.line;
    told.push_back(gave_way.exchange_file);
  }
  if (tell && !unopened.empty() && m_frame != nullptr) {
    const std::string text = FormatText(GetLangString(kUnopenedAtCloseText), {unopened});
    MessageBox(m_frame->GetSafeHwnd(), text.c_str(), "", MB_OK | MB_ICONWARNING);
  }
  for (const std::string& file : told) RemoveExchangeFile(file);
}
