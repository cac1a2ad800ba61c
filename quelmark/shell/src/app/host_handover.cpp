// The receiving side of the drawing hand-over: a request of a sender (taken
// from the program's single-instance socket, so only of this user) names a
// file in the private exchange folder; its bytes become WM_USER+100/101 to
// the frame, which replaces the drawing with them. Also the two install
// commands, which only leave the installation record behind.
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"
#include "addins/install_record.h"
#include "cadcore/operation/operation.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

#include "held_notices.h"

namespace {

// Why a drawing handed over with a download was not downloaded.
constexpr int kNotConnectedText = 32979;

// The whole file behind `fd` (already checked against the size cap).
bool ReadWhole(int fd, std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) return false;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > addins::kMaxExchangeFileSize) return false;
  }
}

}  // namespace

bool CQuelmarkDoc::LoadHostDrawing(std::string_view bytes, bool dxf, const std::string& name) {
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  ClearDrawing();
  PrepareModule();
  bool abort = false;
  if (dxf)
    m_fileModule.ReadDxfBytes(bytes, abort, false, true);
  else
    m_fileModule.ReadAIData(bytes, abort, false);
  ShowFileReport(name);
  CViewInterface* view = state_.m_pView;
  // Named as it was handed over, as an open names its file. It has no file
  // here to be saved over: Save asks where it goes, and never writes it over
  // the file that was open before.
  const bool brought = view != nullptr && !view->Operation().drawing()->object_list().is_empty();
  SetTitle(brought ? name : std::string());
  m_pathName.clear();
  m_openedInPart = false;
  if (view == nullptr) {
    if (state_.m_hMachinePanel != nullptr) PostMessage(state_.m_hMachinePanel, WM_USER + 1, 0, 0);
    return DrawingReadTook(brought);
  }
  view->RebuildUsedLayers(0);
  view->CenterOnTable(true);
  view->ZoomToDrawing();
  view->Invalidate();
  SetModifiedFlag(FALSE);
  return DrawingReadTook(brought);
}

bool CQuelmarkDoc::LoadHostDxf(std::string_view bytes, const std::string& name) {
  return LoadHostDrawing(bytes, true, name);
}
bool CQuelmarkDoc::LoadHostAi(std::string_view bytes, const std::string& name) {
  return LoadHostDrawing(bytes, false, name);
}

bool CMainFrame::LoadHandedOverDrawing(bool dxf) {
  m_hostDownload = HostDownload::kNotAsked;
  m_hostDownloadWhy.clear();
  if (m_document == nullptr) {
    MessageBox(nullptr, "pDoc==NULL", nullptr, MB_OK);
    return false;
  }
  const std::string bytes = std::move(m_hostDrawing);
  m_hostDrawing.clear();
  {
    // The drawing it replaces is saved or let go first; kept, nothing loads.
    const ArrivingDrawing arriving(*m_document, m_hostDrawingName);
    if (!m_document->SaveModified()) return false;
    m_hostDrawingRefused = dxf ? !m_document->LoadHostDxf(bytes, m_hostDrawingName)
                               : !m_document->LoadHostAi(bytes, m_hostDrawingName);
  }
  // Bytes its reader refused are no drawing to download or select.
  m_hostDrawingLoaded = !m_hostDrawingRefused;
  return m_hostDrawingLoaded;
}

LRESULT CMainFrame::OnHostDxfReady(WPARAM wparam, LPARAM) {
  if (!LoadHandedOverDrawing(true)) return 0;
  if (wparam != 0 && !DownloadHostDrawing()) return 0;
  m_document->SelectAllEntities();
  return 1;
}

bool CMainFrame::DownloadHostDrawing() {
  m_hostDownload = HostDownload::kNotDone;
  const CMotionMgr* link = state_.m_pMotion;
  if (link == nullptr || !link->m_isOpen) {
    m_hostDownloadWhy = GetLangString(kNotConnectedText);
    return false;
  }
  if (!state_.m_downloadJob) return true;
  if (m_hostDrawingOpened) m_hostDrawingOpened();
  // What the download tells the person is also why it was not done.
  HeldNotices notices;
  if (state_.m_downloadJob("CAD", false)) m_hostDownload = HostDownload::kDone;
  m_hostDownloadWhy = notices.Texts();
  notices.Release(GetSafeHwnd());
  return true;
}

LRESULT CMainFrame::OnHostAiReady(WPARAM, LPARAM) {
  if (!LoadHandedOverDrawing(false)) return 0;
  m_document->SelectAllEntities();
  return 1;
}

void CMainFrame::OnEmbedCad() {
  const std::string record = m_installRecordPath.empty() ? addins::InstallRecordPath() : m_installRecordPath;
  addins::WriteInstallRecord(record, platform::ProgramFolder().string());
  MessageBox(GetSafeHwnd(), "AUTOCAD is not installed", nullptr, MB_OK);
}

void CMainFrame::OnEmbedCorelDraw() {
  const std::string record = m_installRecordPath.empty() ? addins::InstallRecordPath() : m_installRecordPath;
  if (!addins::WriteInstallRecord(record, platform::ProgramFolder().string())) {
    MessageBox(GetSafeHwnd(), "regopenkey error", nullptr, MB_OK);
    return;
  }
  MessageBox(GetSafeHwnd(), "Cannot Find CorelDraw!", nullptr, MB_OK);
}

bool CQuelmarkApp::ReceiveHandover(const std::string& text, std::string& file, std::string& shown,
                                   std::string& why) {
  // Said on stderr and to the sender.
  const auto refuse = [&why](const std::string& reason) {
    addins::LogHandover(reason);
    why = reason;
    return false;
  };
  const std::optional<addins::HandoverRequest> request = addins::ParseHandoverRequest(text, &why);
  if (!request) return refuse("request refused: " + why);
  if (request->kind == addins::HandoverKind::kShow) return true;
  const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(false);
  const int fd = folder.OpenForReading(request->file, request->kind, &why);
  if (fd < 0) return refuse("nothing loaded: " + (folder.Valid() ? why : folder.Why()));
  // Read once; the file stays until its sender is answered.
  file = request->file;
  // Shown by the sender's name for it, when it gave one.
  shown = request->shown.empty() ? request->file : request->shown;
  std::string bytes;
  const bool read_whole = ReadWhole(fd, bytes);
  close(fd);
  if (!read_whole) return refuse("nothing loaded: " + request->file + " could not be read whole");
  m_frame->m_hostDrawing = std::move(bytes);
  m_frame->m_hostDrawingName = shown;
  m_frame->m_hostDrawingLoaded = false;
  m_frame->m_hostDrawingRefused = false;
  const bool dxf = request->kind == addins::HandoverKind::kDxf;
  SendMessage(m_frame->GetSafeHwnd(), dxf ? kHostDxfMessage : kHostAiMessage, request->download ? 1 : 0, 0);
  if (m_frame->m_hostDrawingLoaded) return true;
  // Its reader refused it, and said why in a box (which the caller holds).
  if (m_frame->m_hostDrawingRefused) {
    addins::LogHandover("not opened: " + shown + ": its reader refused it");
    return false;
  }
  // It gave way to a drawing handed over while its question showed: said
  // when that one came.
  if (m_handling != nullptr && m_handling->gave_way) return false;
  // Else the person kept the drawing the program had open.
  why = "the drawing open in the program was kept";
  addins::LogHandover("not opened: " + shown + ": " + why);
  return false;
}
