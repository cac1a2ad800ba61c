// The requests of later starts and senders as the window takes them: at
// once, or, while a dialog, a file dialog or a message box is open, held
// until the last is gone. The program keeps one drawing: a drawing held
// gives way to one handed over after it, or to one the person opens in the
// dialog meanwhile; its sender, when still waiting, hears so at once, and
// the person is told which drawings were not opened once the dialog is
// gone. Their copies stay until then.
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"

#include "handed_over_file.h"

namespace {

using Verdict = platform::SingleInstance::Verdict;

// The box once the dialog is gone ("%1": the drawings, each with why).
constexpr int kHeldUnopenedText = 35620;
// Why, for one drawing: "%1" gave way to "%2", handed over after it, or
// opened by the person in the dialog.
constexpr int kGaveWayToLaterText = 35621;
constexpr int kGaveWayToPersonsText = 35622;

}  // namespace

// A later start asked for the program: the window comes to the front,
// restored when it was minimised, with the dialog it runs on top.
bool CQuelmarkApp::HandleRequests(UINT message) {
  if (message != kInstanceRequestMessage || m_instance == nullptr) return false;
  std::vector<platform::SingleInstance::Request> pending = m_instance->TakePending();
  HWND window = m_frame->GetSafeHwnd();
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  if (platform::ModalRunning()) {
    // The dialog the person works in comes first (a file dialog or a box,
    // which are no dialog windows, comes up with the window); a drawing
    // handed over meanwhile is not opened under it, but once it is closed.
    const std::vector<HWND> modal = platform::ModalDialogs();
    if (!modal.empty()) SetForegroundWindow(modal.back());
    DeferRequests(std::move(pending));
    return true;
  }
  std::vector<HeldRequest> held = std::exchange(m_deferredRequests, {});
  // A drawing the person opened in the dialog is theirs: the one held for
  // the dialog is not opened over it. Looked at before any request is
  // handled, since a request's own drawing replaces the one shown too.
  const std::uint64_t persons = m_document->PersonsDrawings();
  std::erase_if(held, [this, persons](HeldRequest& request) {
    if (request.drawing.empty() || request.persons_drawings == persons) return false;
    const std::string title = m_document->GetTitle();
    ReplaceHeld(request,
                "replaced by " + title + ", opened in the program while a dialog held this drawing",
                FormatText(GetLangString(kGaveWayToPersonsText), {request.drawing, title}));
    return true;
  });
  for (HeldRequest& request : held) HandleRequest(std::move(request.request));
  for (platform::SingleInstance::Request& request : pending) HandleRequest(std::move(request));
  TellUnopened();
  return true;
}

void CQuelmarkApp::HandleRequest(platform::SingleInstance::Request request) {
  if (addins::LooksLikeHandover(request.text)) {
    TakeUpHandover(std::move(request));
    return;
  }
  if (const std::string drawing = StartDrawing(request.text); !drawing.empty()) {
    // Named in the question about a changed drawing, as a hand-over is.
    const ArrivingDrawing arriving(*m_document, std::filesystem::path(drawing).filename().string());
    OpenDocumentFile(drawing);
  }
  KeepUntilSettled(TakenRequest(std::move(request.reply)));
}

CQuelmarkApp::HeldRequest CQuelmarkApp::Hold(platform::SingleInstance::Request request) const {
  HeldRequest held{
      std::move(request), {}, {}, m_document != nullptr ? m_document->PersonsDrawings() : 0};
  const std::string& text = held.request.text;
  if (addins::LooksLikeHandover(text)) {
    // Only a drawing that can be read makes another give way.
    if (HandedOverFileReadable(text))
      std::tie(held.exchange_file, held.drawing) = HandedOverFile(text);
    return held;
  }
  std::error_code ec;
  if (const std::string drawing = StartDrawing(text); std::filesystem::is_regular_file(drawing, ec))
    held.drawing = std::filesystem::path(drawing).filename().string();
  return held;
}

void CQuelmarkApp::DeferRequests(std::vector<platform::SingleInstance::Request> requests) {
  for (platform::SingleInstance::Request& request : requests) {
    HeldRequest held = Hold(std::move(request));
    if (addins::LooksLikeHandover(held.request.text))
      addins::LogHandover("waits for the open dialog to close: " +
                          held.request.text.substr(0, held.request.text.find('\n')));
    if (!held.drawing.empty()) {
      std::erase_if(m_deferredRequests, [this, &held](HeldRequest& earlier) {
        if (earlier.drawing.empty()) return false;
        ReplaceHeld(
            earlier,
            "replaced by " + held.drawing +
                ", handed over after it while a dialog was open in the program",
            FormatText(GetLangString(kGaveWayToLaterText), {earlier.drawing, held.drawing}));
        return true;
      });
    }
    m_deferredRequests.push_back(std::move(held));
  }
  if (m_deferredRequests.empty() || m_deferHook != 0) return;
  // Handled through the request message again, not inside the idle call:
  // loading may ask whether to save the drawing, and that runs a dialog.
  m_deferHook = platform::AddIdleHook([this] {
    if (platform::ModalRunning()) return;
    platform::RemoveIdleHook(m_deferHook);
    m_deferHook = 0;
    PostMessage(m_frame->GetSafeHwnd(), kInstanceRequestMessage, 0, 0);
  });
}

void CQuelmarkApp::ReplaceHeld(HeldRequest& held, const std::string& reason,
                               const std::string& line) {
  const bool heard = held.request.reply.Give(Verdict::kRefused, reason);
  addins::LogHandover("not opened: " + held.drawing + " was " + reason +
                      (heard ? "" : " (its sender had stopped waiting)"));
  m_unopened.push_back({held.exchange_file, line});
}

void CQuelmarkApp::TellUnopened() {
  if (m_unopened.empty() || m_frame == nullptr || platform::ModalRunning()) return;
  const std::vector<Unopened> unopened = std::exchange(m_unopened, {});
  std::string lines;
  for (const Unopened& drawing : unopened) lines += (lines.empty() ? "" : ", ") + drawing.line;
  const std::string text = FormatText(GetLangString(kHeldUnopenedText), {lines});
  MessageBox(m_frame->GetSafeHwnd(), text.c_str(), "", MB_OK | MB_ICONWARNING);
  // Named to the person: nobody needs the copies any more.
  for (const Unopened& drawing : unopened) RemoveExchangeFile(drawing.exchange_file);
}
