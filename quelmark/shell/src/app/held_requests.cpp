// The requests of later starts and senders as the window takes them: at
// once, or, while a dialog, a file dialog or a message box is open, held
// until the last is gone. The program keeps one drawing: a drawing held, or
// one whose question before it replaces a changed drawing shows, gives way
// to one handed over after it, or to one the person opens in the dialog
// meanwhile; its sender, when still waiting, hears so at once, and the
// person is told which drawings were not opened once the dialog is gone.
// Their copies stay until then. The same file handed over again gives way
// to nothing: it is the drawing waiting, told to its latest sender.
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
#include "held_notices.h"

namespace {

using Verdict = platform::SingleInstance::Verdict;

// The box once the dialog is gone ("%1": the drawings, each with why).
constexpr int kHeldUnopenedText = 35620;
// Why, for one drawing: "%1" gave way to "%2", handed over after it, or
// opened by the person in the dialog.
constexpr int kGaveWayToLaterText = 35621;
constexpr int kGaveWayToPersonsText = 35622;

// What the earlier sender of a drawing handed over again hears.
constexpr char kHandedOverAgain[] = "handed over again while a dialog was open in the program";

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
  for (HeldRequest& request : held) HandleRequest(request);
  for (platform::SingleInstance::Request& request : pending) {
    HeldRequest arrived = Hold(std::move(request));
    HandleRequest(arrived);
  }
  TellUnopened();
  return true;
}

void CQuelmarkApp::HandleRequest(HeldRequest& request) {
  if (addins::LooksLikeHandover(request.request.text)) {
    TakeUpHandover(request);
    return;
  }
  if (const std::string drawing = StartDrawing(request.request.text); !drawing.empty()) {
    OpenStartDrawing(request, drawing);
    return;
  }
  KeepUntilSettled(TakenRequest(std::move(request.request.reply)));
}

void CQuelmarkApp::OpenStartDrawing(HeldRequest& held, const std::string& drawing) {
  // What the open tells the person (a refusal among them) shows once its
  // start knows what became of its drawing.
  HeldNotices notices;
  bool opened = false;
  CQuelmarkDoc::Arrival arrival = CQuelmarkDoc::Arrival::kAwaited;
  {
    HeldRequest* const outer = std::exchange(m_handling, &held);
    // Named in the question about a changed drawing, as a hand-over is.
    const ArrivingDrawing arriving(*m_document, std::filesystem::path(drawing).filename().string());
    opened = OpenDocumentFile(drawing);
    arrival = m_document->m_arrival;
    m_handling = outer;
  }
  // One that gave way: its start heard so when the drawing that took its
  // place came. One not opened: what the open told the person is why.
  if (!held.gave_way && opened) KeepUntilSettled(TakenRequest(std::move(held.request.reply)));
  if (!held.gave_way && !opened) {
    const std::string why = arrival == CQuelmarkDoc::Arrival::kKept
                                ? "the drawing open in the program was kept"
                                : notices.Texts();
    held.request.reply.Give(Verdict::kRefused, why.empty() ? "it could not be opened" : why);
  }
  notices.Release(m_frame->GetSafeHwnd());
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
    if (HeldRequest* waiting = WaitingWithSameFile(held); waiting != nullptr) {
      // The same file handed over again (the launcher hands over every
      // copy still in the exchange folder each time it runs; a person
      // starts the program twice on one drawing): no drawing gives way,
      // the one waiting keeps its place as if it had come now, and what
      // becomes of it is told to the sender that came last.
      const bool heard = waiting->request.reply.Give(Verdict::kRefused, kHandedOverAgain);
      addins::LogHandover(held.drawing + " was " + kHandedOverAgain +
                          (heard ? "" : " (its earlier sender had stopped waiting)"));
      waiting->request.reply = std::move(held.request.reply);
      waiting->persons_drawings = held.persons_drawings;
      continue;
    }
    if (!held.drawing.empty()) {
      std::erase_if(m_deferredRequests, [this, &held](HeldRequest& earlier) {
        if (earlier.drawing.empty()) return false;
        GiveWay(earlier, held.drawing);
        return true;
      });
      // So does the drawing whose question before it replaces a changed
      // one shows: it does not open whatever the answer (SaveModified says
      // no), and the person is then asked about the one that came.
      if (HeldRequest* asked = AskedAbout(); asked != nullptr) {
        GiveWay(*asked, held.drawing);
        asked->gave_way = true;
        m_document->m_arrival = CQuelmarkDoc::Arrival::kGaveWay;
      }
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

CQuelmarkApp::HeldRequest* CQuelmarkApp::AskedAbout() {
  const bool asked = m_handling != nullptr && !m_handling->drawing.empty() &&
                     !m_handling->gave_way && !m_document->m_arrivingName.empty() &&
                     m_document->m_arrival == CQuelmarkDoc::Arrival::kAwaited;
  return asked ? m_handling : nullptr;
}

CQuelmarkApp::HeldRequest* CQuelmarkApp::WaitingWithSameFile(const HeldRequest& held) {
  // A hand-over's copy in the exchange folder, a later start's drawing.
  const auto file = [](const HeldRequest& request) {
    if (request.drawing.empty()) return std::string();
    return request.exchange_file.empty() ? StartDrawing(request.request.text)
                                         : request.exchange_file;
  };
  const std::string opens = file(held);
  if (opens.empty()) return nullptr;
  for (HeldRequest& earlier : m_deferredRequests)
    if (file(earlier) == opens) return &earlier;
  HeldRequest* asked = AskedAbout();
  return asked != nullptr && file(*asked) == opens ? asked : nullptr;
}

void CQuelmarkApp::GiveWay(HeldRequest& earlier, const std::string& later) {
  ReplaceHeld(
      earlier,
      "replaced by " + later + ", handed over after it while a dialog was open in the program",
      FormatText(GetLangString(kGaveWayToLaterText), {earlier.drawing, later}));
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
