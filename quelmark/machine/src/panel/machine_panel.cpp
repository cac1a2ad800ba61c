#include "machine/panel/machine_panel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "geomkit/values/axis_flags.h"
#include "machine/download/download_dialog.h"
#include "machine/jobfile/job_name.h"
#include "motionlink/motion_mgr.h"
#include "pathprep/options/machine_directions.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/system_drawing.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/dialog_template.h"
#include "platform/window/control_messages.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/pathsort/path_sort_pane.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kPanelInputErrorText = 32917;
constexpr const char* kNoConnectName = "No Connect";
// Pages sit 20 pixels below the tab's top, 2 pixels in from its other sides.
constexpr int kPageTop = 20;
constexpr int kPageInset = 2;
// WM_ACTIVATE's state of a window left for another.
constexpr WORD kPanelInactive = 0;

}  // namespace

// A jog button: the panel sees the left button go down and up on it, and a
// continuous jog stops when the button loses the capture or the focus.
class CMachinePanel::JogButton : public CWnd {
 public:
  JogButton(CMachinePanel& panel, int id) : panel_(panel), id_(id) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_LBUTTONDOWN:
        if (panel_.OnJogButtonDown(id_)) return 0;
        break;
      case WM_LBUTTONUP:
        if (panel_.OnJogButtonUp(id_)) return 0;
        break;
      case WM_CAPTURECHANGED:
      case WM_KILLFOCUS:
        panel_.OnJogInterrupted();
        break;
      default:
        break;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }

 private:
  CMachinePanel& panel_;
  int id_;
};

// The jog step: typed keys pass the program's numeric filter; Enter and
// Escape do nothing here.
class CMachinePanel::StepEdit : public CWnd {
 public:
  explicit StepEdit(CMachinePanel& panel) : panel_(panel) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if ((message == WM_KEYDOWN || message == WM_CHAR) && (wparam == VK_RETURN || wparam == VK_ESCAPE))
      return 0;
    if (message == WM_CHAR) {
      if (CQuelmarkView* view = panel_.View();
          view != nullptr && view->FilterNumericChar(static_cast<int>(wparam), m_hWnd))
        return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }

 private:
  CMachinePanel& panel_;
};

CMachinePanel::CMachinePanel(CAppState& state) : CMachinePanelBase(state) {
  MapCommand(kLoad, [this] { OnLoad(); });
  MapCommand(kStart, [this] { OnStart(); });
  MapCommand(kPauseContinue, [this] { OnPauseContinue(); });
  MapCommand(kFrame, [this] { OnFrame(); });
  MapCommand(kStop, [this] { OnStop(); });
  MapCommand(kHome, [this] { OnHome(); });
  MapCommand(kLaserTest, [this] { OnLaserTest(); });
  MapCommand(kXDrive, [this] { OnToggleXDrive(); });
  MapNotify(kTab, TCN_SELCHANGE, [this](NMHDR*, LRESULT*) { OnTabChanged(); });
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) -> LRESULT {
    ApplyLanguage();
    return 0;
  });
  MapMessage(WM_LBUTTONDOWN, [this](WPARAM, LPARAM) -> LRESULT {
    SetFocus();
    return 0;
  });
}

CMachinePanel::~CMachinePanel() {
  if (m_pDownload != nullptr && m_pDownload->m_hWnd != nullptr) m_pDownload->DestroyWindow();
  if (m_pPathSort != nullptr && m_pPathSort->m_hWnd != nullptr) m_pPathSort->DestroyWindow();
  for (auto& b : jog_buttons_)
    if (b->m_hWnd != nullptr) b->UnsubclassWindow();
  if (step_edit_ != nullptr && step_edit_->m_hWnd != nullptr) {
    platform::SetCharFilter(step_edit_->m_hWnd, {});
    step_edit_->UnsubclassWindow();
  }
  if (m_hWnd != nullptr) DestroyWindow();
}

CMotionMgr* CMachinePanel::Link() const { return state_.m_pMotion; }

CQuelmarkView* CMachinePanel::View() const {
  return dynamic_cast<CQuelmarkView*>(state_.m_pView);
}

long CMachinePanel::Report(long code) { return ReportControllerResult(state_, code); }

BOOL CMachinePanel::OnInitDialog() {
  CMachinePanelBase::OnInitDialog();
  CheckConnection();
  for (int id : {kJogUp, kJogDown, kJogLeft, kJogRight, kJogZMinus, kJogZPlus}) {
    auto button = std::make_unique<JogButton>(*this, id);
    if (button->SubclassDlgItem(static_cast<UINT>(id), this)) jog_buttons_.push_back(std::move(button));
  }
  step_edit_ = std::make_unique<StepEdit>(*this);
  if (step_edit_->SubclassDlgItem(kJogStep, this)) {
    // Backends whose edits take typing themselves never send WM_CHAR: they
    // ask the edit's typing filter, which holds the same rule.
    platform::SetCharFilter(step_edit_->m_hWnd, [this](HWND edit, UINT character) {
      CQuelmarkView* view = View();
      return view != nullptr && view->FilterNumericChar(static_cast<int>(character), edit);
    });
  }
  // The path options are the panel's own page; the others are handed in.
  // Its tab is there from the start, its window is built with the hidden
  // parts. Its start corner goes into the job record now, as the page's
  // own start would put it, so that a job made before the page exists
  // starts where the options say.
  m_pPathSort = std::make_unique<CPathSortPane>(state_, this);
  state_.m_workInfo.objStartCorner =
      StartCornerFromChoice(state_.m_pathSort.iObjStartPos, g_x_dir, g_y_dir);
  if (platform::FindDialogTemplate(CPathSortPane::IDD) != nullptr) {
    MachinePanelPage page;
    page.index = 1;
    page.label_text = kPathLabel;
    page.page = m_pPathSort.get();
    CPathSortPane* pane = m_pPathSort.get();
    page.on_language = [pane] { pane->OnLanguageChanged(); };
    page.create = [this](CWnd& panel) { return MakePathPage(panel); };
    AddPage(page);
  }
  ShowXDrive();
  platform::CallAfterFirstPaint(m_hWnd, [this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) BuildHiddenParts();
  });
  return TRUE;
}

bool CMachinePanel::MakePathPage(CWnd& panel) {
  const platform::DialogTemplate* t = platform::FindDialogTemplate(CPathSortPane::IDD);
  if (t == nullptr) return false;
  // Its own template is a window of its own; in the panel it is a page.
  platform::DialogTemplate page_template = *t;
  page_template.style = WS_CHILD | DS_CONTROL;
  return m_pPathSort->Create(page_template, &panel) != FALSE;
}

void CMachinePanel::BuildHiddenParts() {
  if (hidden_built_ || m_hWnd == nullptr) return;
  hidden_built_ = true;
  // The download dialog reads many settings: one copy of the file in memory
  // serves them, as the start's copy did before the first paint.
  IniWriteBatch settings(ConfigIniPath().c_str());
  m_pDownload = std::make_unique<CDownloadDlg>(state_, this);
  m_pDownload->Create(this);
  m_pDownload->ShowWindow(SW_HIDE);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const MachinePanelPage& p = pages_[i];
    if (p.page == nullptr || p.page->m_hWnd != nullptr || !p.create || !p.create(*this)) continue;
    LayOutPage(*p.page);
    p.page->ShowWindow(static_cast<int>(i) == visible_ ? SW_SHOW : SW_HIDE);
  }
}

void CMachinePanel::CheckConnection() {
  CMotionMgr* link = Link();
  if (link == nullptr) return;
  CardInfo& card = link->m_currentCard;
  const bool named = card.name[0] != '\0';
  if (!named) {
    std::memset(card.name, 0, sizeof card.name);
    std::memcpy(card.name, kNoConnectName, std::strlen(kNoConnectName));
  }
  if (CQuelmarkView* view = View()) view->m_bConnected = named;
  if (state_.m_pView != nullptr) state_.m_pView->SetConnected(named);
}

void CMachinePanel::AddPage(const MachinePanelPage& page) {
  if (page.page == nullptr) return;
  pages_.push_back(page);
  std::stable_sort(pages_.begin(), pages_.end(),
                   [](const MachinePanelPage& a, const MachinePanelPage& b) { return a.index < b.index; });
  if (m_hWnd == nullptr) return;
  // Before the hidden parts are built, a page without its window gets its
  // tab only; they build it.
  if (page.page->m_hWnd == nullptr && hidden_built_ && page.create) page.create(*this);
  LayOutPage(*page.page);
  InsertTabs();
  ShowPage(0);
}

void CMachinePanel::LayOutPage(CWnd& page) {
  CWnd* tab = GetDlgItem(kTab);
  if (tab == nullptr || page.m_hWnd == nullptr) return;
  RECT r{};
  tab->GetWindowRect(&r);
  ScreenToClient(&r);
  page.MoveWindow(r.left + kPageInset, r.top + kPageTop, (r.right - r.left) - 2 * kPageInset,
                  (r.bottom - r.top) - kPageTop - kPageInset);
}

void CMachinePanel::InsertTabs() {
  CWnd* tab = GetDlgItem(kTab);
  if (tab == nullptr) return;
  tab->SendMessage(TCM_DELETEALLITEMS);
  int at = 0;
  for (const MachinePanelPage& p : pages_) {
    const std::string label = GetLangString(p.label_text);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(label.c_str());
    tab->SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(at++), reinterpret_cast<LPARAM>(&item));
  }
}

void CMachinePanel::ShowPage(int tab_index) {
  if (pages_.empty()) return;
  tab_index = std::clamp(tab_index, 0, static_cast<int>(pages_.size()) - 1);
  visible_ = tab_index;
  if (CWnd* tab = GetDlgItem(kTab)) tab->SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(tab_index));
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
    CWnd* page = pages_[static_cast<std::size_t>(i)].page;
    if (page != nullptr && page->m_hWnd != nullptr) page->ShowWindow(i == tab_index ? SW_SHOW : SW_HIDE);
  }
  const MachinePanelPage& shown = pages_[static_cast<std::size_t>(tab_index)];
  if (shown.on_shown) shown.on_shown();
}

void CMachinePanel::OnTabChanged() {
  BuildHiddenParts();
  CWnd* tab = GetDlgItem(kTab);
  if (tab == nullptr) return;
  ShowPage(static_cast<int>(tab->SendMessage(TCM_GETCURSEL)));
}

void CMachinePanel::ApplyLanguage() {
  const int shown = visible_;
  InsertTabs();
  for (const MachinePanelPage& p : pages_)
    if (p.page != nullptr && IsWindow(p.page->m_hWnd)) {
      if (p.on_language)
        p.on_language();
      else
        p.page->PostMessage(WM_USER + 4, 0, 0);
    }
  if (m_pDownload != nullptr && m_pDownload->m_hWnd != nullptr) m_pDownload->PostMessage(WM_USER + 4);
  TranslateDialog(m_hWnd, IDD);
  ShowXDrive();
  ShowPage(shown);
  Invalidate();
}

void CMachinePanel::ShowXDrive() {
  const bool x1 = Link() == nullptr || Link()->m_jogX1;
  SetDlgItemText(kXDrive, x1 ? "x1" : "x2");
}

LRESULT CMachinePanel::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A continuous jog must not outlive the panel being hidden or left.
  if ((message == WM_SHOWWINDOW && wparam == 0) ||
      (message == WM_ACTIVATE && LOWORD(wparam) == kPanelInactive))
    OnJogInterrupted();
  const LRESULT result = CMachinePanelBase::WindowProc(message, wparam, lparam);
  if (message == WM_PAINT && m_hWnd != nullptr) PaintFrame();
  return result;
}

void CMachinePanel::PaintFrame() {
  HDC dc = GetDC(m_hWnd);
  if (dc == nullptr) return;
  RECT r{};
  GetClientRect(&r);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  ReleaseDC(m_hWnd, dc);
}

// ---- the buttons ----

void CMachinePanel::OnLoad() {
  BuildHiddenParts();
  if (m_pPathSort != nullptr && m_pPathSort->m_hWnd != nullptr && !m_pPathSort->ApplySettings())
    return;
  if (m_pDownload == nullptr) return;
  // A drawing just opened names the first load after it.
  if (!state_.m_lastFilePath.empty()) {
    std::string title = state_.m_lastFilePath;
    const std::size_t slash = title.find_last_of("\\/");
    if (slash != std::string::npos) title = title.substr(slash + 1);
    const std::size_t dot = title.rfind('.');
    if (dot != std::string::npos) title = title.substr(0, dot);
    // A title the controller cannot store as it stands would only be refused
    // by the download: it is cleaned and cut as automatic naming does.
    title = AutoJobName(title);
    m_pDownload->m_name = title;
    m_pDownload->SetDlgItemText(CDownloadDlg::kName, title);
    state_.m_lastFilePath.clear();
  }
  m_pDownload->Reload();
  if (CWnd* w = m_pDownload->GetDlgItem(CDownloadDlg::kDownload)) w->EnableWindow(TRUE);
  m_pDownload->ShowWindow(SW_SHOW);
  // A dialog left open stays where it is: after a refused download the main
  // window, which owns the refusal's box, is in front of it.
  SetForegroundWindow(m_pDownload->m_hWnd);
}

void CMachinePanel::OnStart() {
  Report(Link() != nullptr ? Link()->SetWorkControl(0) : -1);
}

void CMachinePanel::OnPauseContinue() {
  Report(Link() != nullptr ? Link()->Pause_continue() : -1);
}

void CMachinePanel::OnFrame() { Report(Link() != nullptr ? Link()->MoveRect() : -1); }

void CMachinePanel::OnStop() { Report(Link() != nullptr ? Link()->Stop() : -1); }

void CMachinePanel::OnHome() {
  const bool axes[3] = {true, true, false};
  Report(Link() != nullptr ? Link()->Home(axes) : -1);
}

void CMachinePanel::OnLaserTest() { Report(Link() != nullptr ? Link()->TestCmd(0) : -1); }

void CMachinePanel::OnToggleXDrive() {
  if (Link() != nullptr) Link()->m_jogX1 = !Link()->m_jogX1;
  ShowXDrive();
}

// ---- the jog pad ----

bool CMachinePanel::OnJogButtonDown(int button) {
  std::string text = GetDlgItemText(kJogStep);
  if (text.empty()) {
    // Appended, not assigned: GCC 12 warns falsely (-Wrestrict) on assigning
    // a literal to a string it has seen to be empty.
    text.push_back('0');
    SetDlgItemText(kJogStep, text);
  }
  const bool plain = text.find_first_not_of("0123456789.") == std::string::npos;
  const double step = std::strtod(text.c_str(), nullptr);
  // The controller moves in whole micrometres of a 32-bit field.
  if (!plain || !(std::abs(step) * 1000.0 <= 2147483647.0)) {
    const std::string message = GetLangString(kPanelInputErrorText);
    MessageBox(m_hWnd, message.c_str(), "", MB_OK);
    if (CWnd* edit = GetDlgItem(kJogStep)) {
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
    }
    return true;
  }
  m_jogStep = step;
  CMotionMgr* link = Link();
  int axis = 2;
  if (button == kJogLeft || button == kJogRight)
    axis = link == nullptr || link->m_jogX1 ? 0 : 3;
  else if (button == kJogUp || button == kJogDown)
    axis = 1;
  const bool z_sense = state_.m_sysParam.zDirection != 0;
  long direction = 0;
  switch (button) {
    case kJogRight: direction = g_x_dir ? 0 : 1; break;
    case kJogLeft: direction = g_x_dir ? 1 : 0; break;
    case kJogDown: direction = g_y_dir ? 1 : 0; break;
    case kJogUp: direction = g_y_dir ? 0 : 1; break;
    case kJogZPlus: direction = z_sense ? 1 : 0; break;
    default: direction = z_sense ? 0 : 1; break;
  }
  if (std::abs(step) > 0.001) {
    const long distance = static_cast<long>(std::abs(step) * 1000.0);
    return Report(link != nullptr ? link->OneAxisCtrl(axis, direction, distance) : -1) != 0;
  }
  m_bContinuousJog = true;
  // The button holds the mouse until it lets go, so that the stop is sent
  // however the press ends.
  if (CWnd* w = GetDlgItem(button)) {
    jog_capture_ = w->m_hWnd;
    SetCapture(jog_capture_);
  }
  if (Report(link != nullptr ? link->OneAxisCtrl(axis, direction, 0) : -1) != 0) {
    m_bContinuousJog = false;
    stopping_ = true;
    if (jog_capture_ != nullptr && GetCapture() == jog_capture_) ReleaseCapture();
    stopping_ = false;
    jog_capture_ = nullptr;
    return true;
  }
  return false;
}

bool CMachinePanel::OnJogButtonUp(int /*button*/) {
  if (!m_bContinuousJog) return false;
  return !StopContinuousJog();
}

void CMachinePanel::OnJogInterrupted() {
  if (m_bContinuousJog && !stopping_) StopContinuousJog();
}

bool CMachinePanel::StopContinuousJog() {
  stopping_ = true;
  for (int id : {kJogUp, kJogDown, kJogLeft, kJogRight}) CheckDlgButton(id, 0);
  CMotionMgr* link = Link();
  long code = link != nullptr ? link->JogStop() : -1;
  if (code < 0 && link != nullptr) code = link->JogStop();
  if (code >= 0) m_bContinuousJog = false;
  if (jog_capture_ != nullptr && GetCapture() == jog_capture_) ReleaseCapture();
  jog_capture_ = nullptr;
  stopping_ = false;
  return Report(code) == 0;
}

void RegisterMachinePanel() {
  SetMachinePanelFactory([](CAppState& state) -> std::unique_ptr<CMachinePanelBase> {
    return std::make_unique<CMachinePanel>(state);
  });
}

bool DownloadDrawingAsJob(CAppState& state, const std::string& name, bool interactive) {
  if (state.m_pMainFrame == nullptr) return false;
  auto* panel = dynamic_cast<CMachinePanel*>(&state.m_pMainFrame->m_machinePanel);
  if (panel == nullptr || panel->DownloadDialog() == nullptr) return false;
  return panel->DownloadDialog()->DownloadJob(name, interactive);
}
