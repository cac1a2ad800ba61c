#include "shell/app/quelmark_app.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform/system/url_opener.h"
#include "shell/app/rect_array_dialog.h"
#include "platform/window/dropped_files.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "shell/state/view_interface.h"

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// "-RegServer" or "/UnregServer" anywhere on the command line.
bool HasRegistrationSwitch(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) continue;
    const std::string_view word = std::string_view(a).substr(1);
    if (SameNoCase(word, "RegServer") || SameNoCase(word, "UnregServer")) return true;
  }
  return false;
}

// A switch starts with "-", or with "/" and names no file ("/RegServer").
bool IsSwitch(const std::string& a) {
  if (a.empty() || a[0] == '-') return true;
  if (a[0] != '/' || a.find('/', 1) != std::string::npos) return false;
  std::error_code ec;
  return !std::filesystem::exists(a, ec);
}

// The drawing named on a command line: its first argument that is not a
// switch, made absolute (a later start hands it to a program that runs in
// another folder); empty when there is none.
std::string DrawingArgument(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (IsSwitch(a)) continue;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(a, ec);
    return ec ? a : absolute.lexically_normal().string();
  }
  return {};
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// A start that found the program running on its display, but got no answer
// from it, or one begun and not ended.
constexpr int kNotAnsweredText = 35487;
constexpr int kAnsweredInPartText = 35661;

// A recent file that is no longer there ("%1" is its path).
constexpr int kRecentFileGoneText = 34912;
// A drawing to open that is not there.
constexpr int kFileDoesNotExistText = 32849;

// The file types of the framework's open-file dialog, named in the
// program's language.
constexpr int kDrawingsAndPicturesText = 35181;
constexpr int kAllFilesText = 33107;
constexpr char kOpenPatterns[] = "*.dxf;*.plt;*.ai;*.dst;*.cut;*.qmk;*.bmp;*.jpg;*.jpeg";

// The framework's open-file dialog for every type the open takes; empty
// when the person cancels.
std::string ChooseFileToOpen(HWND owner) {
  // One text at a time: the look-up answers in a buffer of its own.
  const std::string drawings = GetLangString(kDrawingsAndPicturesText);
  const std::string all = GetLangString(kAllFilesText);
  const std::string filter =
      drawings + " (" + kOpenPatterns + ")|" + kOpenPatterns + "|" + all + " (*.*)|*.*||";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str());
  dialog.m_ofn.hwndOwner = owner;
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

}  // namespace

// The search for the controller link: the thread that asks the link
// source, and its answer until the window takes it.
struct CQuelmarkApp::LinkSearch {
  std::thread thread;
  std::mutex mutex;
  HWND window = nullptr;  // where the answer is posted, once there is a window
  bool answered = false;
  bool taken = false;
  LinkAnswer answer;
  // An open controller's record as the document reads it, whole and valid.
  bool params_read = false;
  _SysParamSet params{};
};

bool LoadProgramResources(std::string* error) {
  return platform::LoadResourceFile(platform::ResourceFolder() / "quelmark.res", error);
}

CQuelmarkApp::CQuelmarkApp() : CQuelmarkApp(g_appState) {}

CQuelmarkApp::CQuelmarkApp(CAppState& state) : state_(state) {
  m_iUserCount = 13;
}

CQuelmarkApp::~CQuelmarkApp() {
  if (m_deferHook != 0) platform::RemoveIdleHook(m_deferHook);
  EndLinkSearch();
  // The view's drawing goes before the window it paints into.
  m_view.reset();
  m_frame.reset();
  m_document.reset();
}

BOOL CQuelmarkApp::InitInstance(const std::vector<std::string>& args, const std::string& name) {
  ChooseLanguageFile();

  // A later start's request: its drawing, the only argument the running
  // program takes up (a command line of many files may be longer than a
  // request may be). Without one it still asks for the running window: an
  // empty request would only check that the program is there.
  const std::string drawing = DrawingArgument(args);
  const std::string request = drawing.empty() ? std::string("\n") : drawing;
  platform::SingleInstance::StartOutcome start = platform::SingleInstance::ClaimOrHandOver(
      name, request, m_startAttempts, m_startVerdictWaitMs, m_startReplyRestWaitMs);
  if (start.instance == nullptr) {
    // Handed over, the running program comes to the front. Held there by
    // its open question or dialog, the request is taken up when that is
    // answered, or told as the program closes. Refused (a drawing handed
    // over after it replaced it, the person kept the drawing open there, or
    // it could not be opened), the program has told the person or does
    // once its dialog is gone. Else the person would see nothing at all:
    // said so.
    using Delivery = platform::SingleInstance::Delivery;
    if (start.delivery == Delivery::kRefused) {
      // Named by its own path: the reason may name another drawing.
      std::fprintf(stderr, "quelmark: the running program did not open %s%s%s\n",
                   drawing.empty() ? "the drawing" : drawing.c_str(),
                   start.reason.empty() ? "" : ": ", start.reason.c_str());
      m_exitCode = 1;
    } else if (start.delivery != Delivery::kTaken && start.delivery != Delivery::kHeld) {
      TellNotAnswered(start.delivery == Delivery::kAnsweredInPart ? kAnsweredInPartText
                                                                  : kNotAnsweredText);
      m_exitCode = 1;
    }
    return FALSE;
  }
  m_instance = std::move(start.instance);
  // Registering the program with the system (the switches of the Windows
  // program) has no counterpart here: such a start ends without a window.
  if (HasRegistrationSwitch(args)) return FALSE;
  if (m_linkSource) StartLinkSearch();

  m_language = g_chosen_language < 10 ? 2052 : g_chosen_language;
  state_.m_language = m_language;
  m_language = EnumLanguages(state_);
  SelectLanguage(m_language);
  m_threadLocale = (m_language == 2052 || m_language == 1028) ? m_language : 1033;

  m_document = std::make_unique<CQuelmarkDoc>(state_);
  m_frame = std::make_unique<CMainFrame>(state_);
  if (!m_frame->Create()) return FALSE;
  m_frame->m_document = m_document.get();
  m_frame->m_quitOnDestroy = true;
  if (m_viewFactory) {
    m_view = m_viewFactory(*m_document, state_);
    if (m_view == nullptr || !m_view->Create(m_frame->GetFrame()->Client())) return FALSE;
  }
  if (!m_document->OnNewDocument()) return FALSE;
  MapCommands();
  HWND window = m_frame->GetSafeHwnd();
  // The drawing named on the command line, as the shell's open gives it,
  // once the window is whole (see kOpenStartDrawingMessage).
  m_startDrawing = drawing;
  if (!m_startDrawing.empty()) PostMessage(window, kOpenStartDrawingMessage, 0, 0);
  m_frame->m_messageHook = [this](UINT message, WPARAM wparam, LPARAM) {
    return OnFrameMessage(message, wparam);
  };
  // Told once the close is decided, while the window still stands.
  m_frame->m_beforeWindowGoes = [this] { LetRequestsGo(true); };
  if (m_instance != nullptr) m_instance->Listen(window, kInstanceRequestMessage, true);
  if (m_linkSearch != nullptr) {
    std::lock_guard lock(m_linkSearch->mutex);
    m_linkSearch->window = window;
    if (m_linkSearch->answered) PostMessage(window, kLinkFoundMessage, 0, 0);
  }

  SendMessage(window, WM_USER + 4, 0, 0);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return TRUE;
}

bool CQuelmarkApp::OnFrameMessage(UINT message, WPARAM wparam) {
  // The window goes: a start from now on shows a window of its own
  // instead of handing its drawing to a program that ends, and what was
  // handed over and not yet taken up goes back to its sender.
  if (message == WM_DESTROY) LetRequestsGo(false);
  if (message == WM_TIMER && wparam == kSettleTimer) {
    AnswerSettled();
    return true;
  }
  if (message == kOpenStartDrawingMessage) {
    if (const std::string drawing = std::exchange(m_startDrawing, {}); !drawing.empty())
      OpenDocumentFile(drawing);
    return true;
  }
  if (message == WM_DROPFILES) {
    OnDropFiles(reinterpret_cast<HDROP>(wparam));
    return true;
  }
  if (message != kLinkFoundMessage) return HandleRequests(message);
  OnLinkFound();
  return true;
}

void CQuelmarkApp::TellNotAnswered(int text_id) {
  const std::string text = GetLangString(text_id);
  std::fprintf(stderr, "%s\n", text.c_str());
  MessageBox(nullptr, text.c_str(), "", MB_OK | MB_ICONWARNING);
}

void CQuelmarkApp::MapCommands() {
  platform::ActionRegistry& actions = m_frame->GetFrame()->Actions();
  actions.OnCommand(57664, [this] { OnAppAbout(); });
  actions.OnCommand(32944, [this] { OnSoftwareUpdate(); });
  actions.OnCommand(32945, [] {});
  actions.OnCommand(57670, [] {});
  actions.OnCommand(57600, [this] { OnFileNew(); });
  actions.OnCommand(57601, [this] { OnFileOpen(); });
  actions.OnCommandRange(kFirstRecentFile, kFirstRecentFile + kRecentFileCount - 1,
                         [this](UINT id) { OnOpenRecentFile(static_cast<int>(id - kFirstRecentFile)); });
  actions.OnCommand(57665, [this] { PostMessage(m_frame->GetSafeHwnd(), WM_CLOSE, 0, 0); });
  actions.OnCommand(32927, [this] { m_frame->OnEmbedCad(); });
  actions.OnCommand(32901, [this] { m_frame->OnEmbedCorelDraw(); });
  MapDocumentCommands();
}

// The document's tool and editing commands; without a view they stay grey.
void CQuelmarkApp::MapDocumentCommands() {
  platform::ActionRegistry& actions = m_frame->GetFrame()->Actions();
  CQuelmarkDoc* doc = m_document.get();
  actions.OnCommand(32785, [doc] { doc->OnFileOpen(); });
  actions.OnUpdate(32785, [this](platform::CommandUi& ui) { ui.Enable(m_view != nullptr); });
  actions.OnCommand(32786, [doc] { doc->OnFileImport(); });
  actions.OnUpdate(32786, [this](platform::CommandUi& ui) { ui.Enable(m_view != nullptr); });
  actions.OnCommand(32787, [doc] { doc->OnFileExport(); });
  actions.OnUpdate(32787, [doc](platform::CommandUi& ui) { ui.Enable(doc->CanExport()); });
  actions.OnCommand(57603, [doc] { doc->OnFileSave(); });
  actions.OnCommand(57604, [doc] { doc->OnFileSaveAs(); });
  for (UINT id : {57603u, 57604u})
    actions.OnUpdate(id, [this](platform::CommandUi& ui) { ui.Enable(m_view != nullptr); });
  actions.OnCommand(32780, [doc] { doc->OnEditUndo(); });
  actions.OnCommand(32781, [doc] { doc->OnEditRedo(); });
  actions.OnUpdate(32780, [this](platform::CommandUi& ui) {
    ui.Enable(m_view != nullptr && m_view->Operation().is_can_undo());
  });
  actions.OnUpdate(32781, [this](platform::CommandUi& ui) {
    ui.Enable(m_view != nullptr && m_view->Operation().is_can_redo());
  });
  MapDocumentEditCommands(actions, *doc, state_);
  actions.OnCommand(32897, [doc] { doc->OnHalftone(); });
  actions.OnUpdate(32897, [this](platform::CommandUi& ui) { ui.Enable(m_view != nullptr); });
  actions.OnCommand(32783, [doc] { doc->OnEditMode(); });
  actions.OnUpdate(32783, [this](platform::CommandUi& ui) {
    ui.Enable(m_view != nullptr);
    ui.SetCheck(m_view != nullptr && m_view->Operation().edit_mode() ? 1 : 0);
  });
  struct Tool {
    UINT command;
    long tag;
    const char* title;
  };
  static constexpr Tool kTools[] = {
      {32773, -300, "选择"}, {32771, -100, "Pan view"}, {32777, -101, "Zoom window"},
      {32784, -230, "Create text"}};
  for (const Tool& t : kTools) {
    actions.OnCommand(t.command, [this, t] {
      if (m_view != nullptr) m_view->StartTool(t.tag, t.title);
    });
    actions.OnUpdate(t.command, [this, t](platform::CommandUi& ui) {
      ui.Enable(m_view != nullptr);
      ui.SetCheck(m_view != nullptr && m_view->Operation().get_active_tool_id() == t.tag ? 1 : 0);
    });
  }
}

void CQuelmarkApp::OnDropFiles(HDROP drop) {
  // One drawing at a time: the first of the dropped files opens.
  std::string path;
  if (DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0) > 0) {
    path.resize(DragQueryFile(drop, 0, nullptr, 0) + 1);
    path.resize(DragQueryFile(drop, 0, path.data(), static_cast<UINT>(path.size())));
  }
  DragFinish(drop);
  if (m_frame != nullptr) SetForegroundWindow(m_frame->GetSafeHwnd());
  if (!path.empty()) OpenDocumentFile(path);
}

std::string CQuelmarkApp::StartDrawing(const std::string& request) {
  return DrawingArgument(SplitLines(request));
}

bool CQuelmarkApp::OpenDocumentFile(const std::string& path) {
  if (m_document == nullptr) return false;
  // A name that is no file (a mistyped command line, a drawing moved away
  // since) leaves the drawing, and the person hears which (a later start
  // that named it, too: the box is why it was not opened).
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    const std::string text = std::string(GetLangString(kFileDoesNotExistText)) + "\n" + path;
    MessageBox(m_frame != nullptr ? m_frame->GetSafeHwnd() : nullptr, text.c_str(), "",
               MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!m_document->OnOpenDocument(path.c_str())) return false;
  if (m_frame != nullptr) m_frame->AddRecentFile(path);
  return true;
}

void CQuelmarkApp::OnFileOpen() {
  if (m_frame == nullptr) return;
  const std::string path = ChooseFileToOpen(m_frame->GetSafeHwnd());
  if (!path.empty()) OpenDocumentFile(path);
}

void CQuelmarkApp::OnFileNew() {
  if (m_document == nullptr) return;
  // During a simulation New is refused before anything is asked.
  const bool simulating = m_view != nullptr && m_view->IsSimulating();
  if (!simulating && !m_document->SaveModified()) return;
  m_document->OnNewDocument();
}

void CQuelmarkApp::OnOpenRecentFile(int index) {
  if (m_frame == nullptr) return;
  const std::string path = m_frame->RecentFiles().Path(index);
  if (path.empty()) return;
  std::error_code ec;
  // A drawing that is gone leaves the list, and the person hears why.
  if (!std::filesystem::is_regular_file(path, ec)) {
    m_frame->RemoveRecentFile(index);
    const std::string text = FormatText(GetLangString(kRecentFileGoneText), {path});
    MessageBox(m_frame->GetSafeHwnd(), text.c_str(), "", MB_OK | MB_ICONWARNING);
    return;
  }
  OpenDocumentFile(path);
}

int CQuelmarkApp::Run() {
  return platform::RunMessageLoop();
}

void CQuelmarkApp::StartLinkSearch() {
  m_linkSearch = std::make_unique<LinkSearch>();
  LinkSearch* search = m_linkSearch.get();
  // Without a thread (the system has none to give) the program starts
  // unconnected; the device connection dialog still finds a controller.
  try {
    search->thread = std::thread([search, source = m_linkSource] {
      const LinkAnswer answer = CAppState::AskLink(source());
      _SysParamSet params{};
      const bool params_read = answer.open && answer.link->GetSysPara(params) == 0;
      std::lock_guard lock(search->mutex);
      search->answer = answer;
      search->params_read = params_read;
      search->params = params;
      search->answered = true;
      if (search->window != nullptr) PostMessage(search->window, kLinkFoundMessage, 0, 0);
    });
  } catch (const std::system_error&) {
    m_linkSearch.reset();
  }
}

void CQuelmarkApp::OnLinkFound() {
  if (m_linkSearch == nullptr || m_linkSearch->taken) return;
  m_linkSearch->thread.join();  // it has answered: it ends at once
  m_linkSearch->taken = true;
  state_.TakeLink(m_linkSearch->answer);
  if (m_linkSearch->params_read && m_document != nullptr)
    m_document->OnControllerFound(m_linkSearch->params);
  if (m_frame != nullptr) m_frame->ShowConnection();
  if (state_.m_linkChanged) state_.m_linkChanged();
}

void CQuelmarkApp::EndLinkSearch() {
  if (m_linkSearch == nullptr) return;
  {
    std::lock_guard lock(m_linkSearch->mutex);
    m_linkSearch->window = nullptr;
  }
  if (m_linkSearch->thread.joinable()) m_linkSearch->thread.join();
  if (!m_linkSearch->taken) state_.m_pMotion = m_linkSearch->answer.link;
  m_linkSearch->taken = true;
}

int CQuelmarkApp::ExitInstance() {
  EndLinkSearch();
  if (state_.m_pMotion != nullptr) {
    state_.m_pMotion->Close();
    ReleaseMotorMgr();
    state_.m_pMotion = nullptr;
  }
  return m_exitCode;
}

void CQuelmarkApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

void CQuelmarkApp::OnSoftwareUpdate() {
  IniFile config(ConfigIniPath().c_str());
  std::string url = kDefaultServiceUrl;
  config.ReadString("CUSTOMER", "ServiceUrl", url);
  platform::OpenUrl(url);  // anything but an http(s) address is refused
}
