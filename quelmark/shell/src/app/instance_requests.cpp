// What the senders of the requests the running program took up hear back:
// a later start of the program (its command line) or another program's
// drawing hand-over. Each waits until it is told that its request was kept,
// refused, or left behind by a window that went; the drawing's exchange
// file stays until then.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"
#include "platform/loop/message_loop.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"

namespace {

using Verdict = platform::SingleInstance::Verdict;

void RemoveExchangeFile(const std::string& name) {
  if (name.empty()) return;
  const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(false);
  folder.Remove(name);
}

// The exchange file and the shown name a hand-over request names (empty
// for a start's request or one that does not parse).
std::pair<std::string, std::string> HandedOverFile(const std::string& text) {
  if (!addins::LooksLikeHandover(text)) return {};
  std::string why;
  const std::optional<addins::HandoverRequest> request = addins::ParseHandoverRequest(text, &why);
  if (!request || request->kind == addins::HandoverKind::kShow) return {};
  return {request->file, request->shown.empty() ? request->file : request->shown};
}

}  // namespace

void CQuelmarkApp::TakeUpHandover(platform::SingleInstance::Request request) {
  std::string file;
  std::string shown;
  if (!ReceiveHandover(request.text, file, shown)) {
    RemoveExchangeFile(file);
    request.reply.Give(Verdict::kRefused);
    return;
  }
  if (!file.empty()) {
    // Drawings handed over one right after the other: only the last stays
    // long enough to be the person's; the ones it replaced are refused.
    std::erase_if(m_takenRequests, [&shown](TakenRequest& earlier) {
      if (earlier.exchange_file.empty()) return false;
      addins::LogHandover("not kept: " + earlier.shown + " was replaced at once by " + shown);
      RemoveExchangeFile(earlier.exchange_file);
      earlier.reply.Give(Verdict::kRefused);
      return true;
    });
  }
  KeepUntilSettled({std::move(request.reply), file, shown, 0});
}

void CQuelmarkApp::KeepUntilSettled(TakenRequest taken) {
  taken.due = GetTickCount() + m_requestSettleMs;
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
      taken.reply.Give(Verdict::kTaken);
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

void CQuelmarkApp::LetRequestsGo() {
  if (m_frame != nullptr) KillTimer(m_frame->GetSafeHwnd(), kSettleTimer);
  std::vector<TakenRequest> waiting = std::exchange(m_takenRequests, {});
  for (platform::SingleInstance::Request& request : std::exchange(m_deferredRequests, {})) {
    auto [file, shown] = HandedOverFile(request.text);
    waiting.push_back({std::move(request.reply), std::move(file), std::move(shown), 0});
  }
  for (TakenRequest& taken : waiting) {
    const bool heard = taken.reply.Give(Verdict::kClosing);
    if (taken.exchange_file.empty()) continue;
    if (heard) {
      addins::LogHandover("handed back to its sender, the program closes: " + taken.shown);
      continue;
    }
    // Nobody is left to hand it to the next program.
    addins::LogHandover("not opened, the program closed: " + taken.shown);
    RemoveExchangeFile(taken.exchange_file);
  }
}
