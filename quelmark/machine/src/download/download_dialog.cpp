/*
 * A dialog gathers a download's settings: job name, count, interval, start, park and feed modes,
 * count style and re-optimising. It keeps them in the config ini under FILEDOWN and SEND, and
 * copies them into state_.m_workInfo before a job is built. ReadSettings loads the ini values and
 * clamps them, FillLists and ShowValues put them into the controls, and TakeValues or
 * TakeRecordCounts read them back. ComputeFeedValues derives the feed code and length in state_
 * from the drawing's extents and the array layout. OnDownload checks everything, prepares the
 * drawing's entities, stores the keys and record, then calls DownloadJob while the Download button
 * is disabled.
 */
#include "machine/download/download_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "machine/download/job_values.h"
#include "machine/jobfile/job_name.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/window/control_messages.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/view/quelmark_view.h"

namespace {

// Text ids for GetLangString, plus the upper bounds OnDownload allows for the count and the
// interval.
constexpr int kNoDataText = 32924;
constexpr int kInputErrorText = 32917;
constexpr int kDieCutContinuousText = 33163;
constexpr int kDownloadButtonText = 33029;
constexpr int kMaxCount = 99999;
constexpr int kMaxInterval = 999;

// The processed mark the picture processing dialog leaves in a picture's
// user data.
constexpr int kPictureProcessedSlot = 10;

// The bitmap record of the layer an entity is drawn on (its colour number),
// from the used layers; the first bitmap record when none matches.
const LayerInfo* BitmapRecordOf(const Dw_Drawable& entity, const CFileModule& module) {
  if (const LayerInfo* record = UsedLayerRecord(module, entity.GetColor(), true)) return record;
  // With no layer match and no bitmap records at all the result is nullptr, and PrepareForDownload
  // then dithers nothing.
  return module.m_vBmpLayInfo.empty() ? nullptr : &module.m_vBmpLayInfo.front();
}

// One entity of the download's walk, block groups opened: `plain` falls when
// a hatch, group or picture is met.
void PrepareForDownload(Dw_Drawable* entity, const CFileModule& module, bool& plain) {
  if (entity == nullptr) return;
  // A counted or continuous job cannot hold these.
  const Dw_Object::Dw_ID id = entity->object_id();
  // plain is only ever cleared, never set, so the caller's true survives only if no hatch, group
  // or picture is found anywhere, including inside blocks.
  if (id == Dw_Object::kHatch || id == Dw_Object::kGroup || id == Dw_Object::kImage) plain = false;
  if (id == Dw_Object::kImage) {
    auto* picture = static_cast<Dw_Image*>(entity);
    const std::int32_t* slots = picture->user_data();
    // The mark is read only when the picture has user data and slot 10 lies below m_iUserCount; in
    // any other case the picture counts as unprocessed.
    const bool processed = slots != nullptr && kPictureProcessedSlot < m_iUserCount &&
                           slots[kPictureProcessedSlot] == 1;
    const LayerInfo* record = processed ? nullptr : BitmapRecordOf(*picture, module);
    // A picture is dithered only when a bitmap record exists and its output is 1.
    if (record != nullptr && record->output == 1) CQuelmarkDoc::DitherImage(picture);
  } else if (id == Dw_Object::kBlockNew) {
    // Block members are walked recursively with the same flag, so nested blocks are covered too.
    Gk_Void_List& members = static_cast<Dw_BlockNew*>(entity)->object_list();
    for (int i = 0; i < members.count(); ++i)
      PrepareForDownload(static_cast<Dw_Drawable*>(members.get(i)), module, plain);
  }
}

std::string Lang(int id) {
  return GetLangString(id);
}

void FillDropList(CWnd& dialog, int id, std::initializer_list<int> texts, int selected) {
  // The list is reset first, so repeated fills from WM_USER + 4 or LoadSettings do not duplicate
  // items. Each item's index is its position in texts.
  dialog.SendDlgItemMessage(id, CB_RESETCONTENT);
  for (int t : texts) {
    const std::string text = Lang(t);
    dialog.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  dialog.SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(selected));
}

int DropListIndex(const CWnd& dialog, int id) {
  // CB_GETCURSEL gives -1 when nothing is selected; callers clamp it with std::max(0, …) or test
  // for >= 0.
  return static_cast<int>(dialog.SendDlgItemMessage(id, CB_GETCURSEL));
}

// A whole number typed into an edit; false for anything else.
bool ReadWholeNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Text must end exactly where the number ends: "12" gives 12, while "12a" and "12 " are refused.
  // strtol skips leading blanks, so " 12" is taken.
  if (end == nullptr || *end != '\0') return false;
  // Keeps the value within int; -2147483648 itself is refused.
  if (v < -2147483647L || v > 2147483647L) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

CDownloadDlg::CDownloadDlg(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {
  // Buttons and list changes are bound here. UpdateEnables reads the lists' current selections, so
  // a change takes effect at once.
  MapCommand(kDownload, [this] { OnDownload(); });
  MapCommand(kSaveFile, [this] { OnSaveJobFile(); });
  MapCommand(kSendFile, [this] { OnSendJobFile(); });
  MapCommand(kStartPosition, [this] { OnStartPosition(); });
  MapCommand(kParkPosition, [this] { OnParkPosition(); });
  MapCommand(kFeedSettings, [this] { OnFeedSettings(); });
  MapControl(kStartMode, CBN_SELCHANGE, [this] { UpdateEnables(); });
  MapControl(kParkMode, CBN_SELCHANGE, [this] { UpdateEnables(); });
  MapControl(kFeedMode, CBN_SELCHANGE, [this] { UpdateEnables(); });
  MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    OnClose();
    return 0;
  });
  // Translates the controls again, refills the lists in the current language and restores the
  // Download button's text.
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) -> LRESULT {
    TranslateDialog(m_hWnd, IDD);
    FillLists();
    SetDlgItemText(kDownload, Lang(kDownloadButtonText));
    return 0;
  });
  // The feed keys are read at construction, so OnFeedSettings and ComputeFeedValues have values
  // even before OnInitDialog runs.
  IniFile ini(ConfigIniPath().string().c_str());
  m_feedOrder = ini.ReadInt("SEND", "Z_MODEL1", 0);
  m_feedKind = ini.ReadInt("SEND", "Z_MODEL2", 0);
  m_feedLength = ini.ReadDouble("SEND", "Z_LEN", 0.0);
  m_pressTime = static_cast<std::int16_t>(ini.ReadInt("SEND", "ZTIME", 200));
}

BOOL CDownloadDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

CQuelmarkView* CDownloadDlg::View() const {
  return dynamic_cast<CQuelmarkView*>(state_.m_pView);
}

void CDownloadDlg::ReadSettings(bool with_name) {
  IniFile ini(ConfigIniPath().string().c_str());
  // LoadSettings passes false so the name being typed is kept.
  if (with_name) {
    std::string name;
    ini.ReadString("FILEDOWN", "FILENAME", name);
    m_name = name;
  }
  m_startMode = ini.ReadInt("FILEDOWN", "STARTMODE", 0);
  m_parkMode = ini.ReadInt("FILEDOWN", "STOPMODE", 0);
  m_feedMode = ini.ReadInt("FILEDOWN", "ZMODE", 0);
  m_count = ini.ReadInt("FILEDOWN", "CUTNUM", 1);
  // A negative stored interval becomes 0; RePath defaults to on, and ZTIME defaults to the press
  // time already held.
  m_interval = std::max(0, ini.ReadInt("FILEDOWN", "DTIME", 0));
  m_reoptimise = ini.ReadInt("FILEDOWN", "RePath", 1) != 0;
  m_countStyle = ini.ReadInt("FILEDOWN", "iCountStyle", 0);
  m_checkTime = ini.ReadInt("FILEDOWN", "CheckTime", 0);
  m_horizontalFeed = ini.ReadInt("SEND", "HENGXIANG", 0) != 0;
  m_feedOrder = ini.ReadInt("SEND", "Z_MODEL1", 0);
  m_feedKind = ini.ReadInt("SEND", "Z_MODEL2", 0);
  m_feedLength = ini.ReadDouble("SEND", "Z_LEN", 0.0);
  m_pressTime = static_cast<std::int16_t>(ini.ReadInt("SEND", "ZTIME", m_pressTime));
  // Stored selections outside the lists show the first item.
  for (int* v : {&m_startMode, &m_parkMode, &m_feedMode, &m_countStyle})
    if (*v < 0) *v = 0;
  // The upper bounds match the list sizes: 4 start modes, 3 park modes, 4 feed modes and 2 count
  // styles. For example, a stored STARTMODE of 5 shows as 0.
  if (m_startMode > 3) m_startMode = 0;
  if (m_parkMode > 2) m_parkMode = 0;
  if (m_feedMode > 3) m_feedMode = 0;
  if (m_countStyle > 1) m_countStyle = 0;
}

void CDownloadDlg::FillLists() {
  FillDropList(*this, kCountStyle, {33034, 33035}, m_countStyle);
  FillDropList(*this, kStartMode, {32867, 32868, 32869, 32870}, m_startMode);
  FillDropList(*this, kParkMode, {32871, 32872, 32870}, m_parkMode);
  FillDropList(*this, kFeedMode, {34802, 32907, 34803, 33094}, m_feedMode);
}

void CDownloadDlg::UpdateEnables() {
  // Start position is editable only for start mode 3, park position only for park mode 2, and feed
  // settings for any feed mode except 0.
  if (CWnd* w = GetDlgItem(kStartPosition)) w->EnableWindow(DropListIndex(*this, kStartMode) == 3);
  if (CWnd* w = GetDlgItem(kParkPosition)) w->EnableWindow(DropListIndex(*this, kParkMode) == 2);
  if (CWnd* w = GetDlgItem(kFeedSettings)) w->EnableWindow(DropListIndex(*this, kFeedMode) != 0);
}

void CDownloadDlg::ShowValues() {
  SetDlgItemText(kName, m_name);
  SetDlgItemText(kCount, std::to_string(m_count));
  SetDlgItemText(kInterval, std::to_string(m_interval));
  // The re-optimise box always starts unchecked, whatever RePath held; OnDownload takes
  // m_reoptimise from the box.
  CheckDlgButton(kReoptimise, 0);
}

BOOL CDownloadDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  ReadSettings(true);
  SendDlgItemMessage(kProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendDlgItemMessage(kProgress, PBM_SETPOS, 0);
  FillLists();
  UpdateEnables();
  // The feed code in state_ stays 0 until ComputeFeedValues sets it.
  state_.m_iFeedMode = 0;
  if (CWnd* w = GetDlgItem(kDownload)) w->EnableWindow(TRUE);
  SetDlgItemText(kDownload, Lang(kDownloadButtonText));
  ShowValues();
  return TRUE;
}

void CDownloadDlg::LoadSettings() {
  ReadSettings(false);
  // LoadSettings may run before the window exists; control updates happen only once it does, but
  // the work record and feed values are always set.
  if (m_hWnd != nullptr) {
    FillLists();
    UpdateEnables();
  }
  _WORK_INFO_V0& info = state_.m_workInfo;
  info.startMode = m_startMode;
  info.stopMode = m_parkMode;
  info.totalCount = m_count;
  info.intervalTime = m_interval;
  info.countStyle = m_countStyle;
  ComputeFeedValues(false);
  if (m_hWnd != nullptr) {
    SetDlgItemText(kCount, std::to_string(m_count));
    SetDlgItemText(kInterval, std::to_string(m_interval));
    // Shown again for the next job: the last one's full bar goes.
    SendDlgItemMessage(kProgress, PBM_SETPOS, 0);
  }
}

// With no view, no drawing or no rectangle, width and height keep whatever FeedInputs starts them
// at.
void CDownloadDlg::ComputeFeedValues(bool continuous) {
  FeedInputs in;
  in.mode = m_feedMode;
  in.order = m_feedOrder;
  in.kind = m_feedKind;
  in.length = m_feedLength;
  in.horizontal = m_horizontalFeed;
  in.table_width = state_.m_dWidthReal;
  in.table_height = state_.m_dHeightReal;
  if (CQuelmarkView* view = View(); view != nullptr && view->m_operation.drawing() != nullptr) {
    Gk_Rect extents;
    Gk_Rect overall;
    if (api_dw_get_entity_list_rect(view->m_operation.drawing()->object_list(), extents, overall)) {
      // The feed of a download covers everything drawn; continuous cut
      // only the entities themselves.
      const Gk_Rect& r = continuous ? extents : overall;
      in.width = r.rb().x() - r.lt().x();
      // The height takes the absolute difference of the y values, whichever of the two is larger.
      in.height = std::fabs(r.lt().y() - r.rb().y());
      const ArrayValues& a = state_.m_workArray;
      if (!continuous && (a.rows > 1 || a.cols > 1)) {
        // For an array the size spans every copy. For example, 3 rows of height 10 with rowGap 5
        // and rowShift 2 give 2 + (10 + 5) * 3 - 5 = 42. Width works the same way with columns.
        in.height = std::fabs(a.rowShift) + (in.height + a.rowGap) * a.rows - a.rowGap;
        in.width = std::fabs(a.colShift) + (in.width + a.colGap) * a.cols - a.colGap;
      }
    }
  }
  // The code and length are stored in state_, where DownloadContinuousCutJob copies them into the
  // job's settings.
  const FeedValues v = continuous ? ContinuousCutFeed(in) : ComputeFeed(in);
  state_.m_iFeedMode = v.code;
  state_.m_dFeedLength = v.length;
}

bool CDownloadDlg::TakeValues() {
  m_name = GetDlgItemText(kName);
  int count = 0;
  int interval = 0;
  // Both numbers must parse; otherwise a box shows and no member changes. An unselected list reads
  // as index 0.
  if (!ReadWholeNumber(GetDlgItemText(kCount), count) ||
      !ReadWholeNumber(GetDlgItemText(kInterval), interval)) {
    ShowMessage(kInputErrorText);
    return false;
  }
  m_count = count;
  m_interval = interval;
  m_startMode = std::max(0, DropListIndex(*this, kStartMode));
  m_parkMode = std::max(0, DropListIndex(*this, kParkMode));
  m_feedMode = std::max(0, DropListIndex(*this, kFeedMode));
  return true;
}

// Empty edits are filled with 1 and 0 before parsing. An unparsable number or an unselected list
// keeps the member's value; the feed mode and count style are not read here.
void CDownloadDlg::TakeRecordCounts() {
  if (GetDlgItemText(kCount).empty()) SetDlgItemText(kCount, "1");
  if (GetDlgItemText(kInterval).empty()) SetDlgItemText(kInterval, "0");
  // Text that is no number leaves the value the dialog holds.
  int value = 0;
  if (ReadWholeNumber(GetDlgItemText(kCount), value)) m_count = value;
  if (ReadWholeNumber(GetDlgItemText(kInterval), value)) m_interval = value;
  if (const int start = DropListIndex(*this, kStartMode); start >= 0) m_startMode = start;
  if (const int park = DropListIndex(*this, kParkMode); park >= 0) m_parkMode = park;
  _WORK_INFO_V0& info = state_.m_workInfo;
  info.startMode = m_startMode;
  info.stopMode = m_parkMode;
  info.totalCount = m_count;
  info.intervalTime = m_interval;
}

void CDownloadDlg::ShowMessage(int text_id, int focus) {
  const std::string text = Lang(text_id);
  MessageBox(m_hWnd, text.c_str(), "", MB_OK);
  if (focus != 0) {
    // The given control takes the focus after the box closes; 0 leaves the focus where it is.
    if (CWnd* w = GetDlgItem(focus)) w->SetFocus();
  }
}

void CDownloadDlg::Refuse(int text_id, int focus) {
  if (text_id != 0) ShowMessage(text_id, focus);
  // Re-enables the Download button that OnDownload disabled; text id 0 refuses silently.
  if (CWnd* w = GetDlgItem(kDownload)) w->EnableWindow(TRUE);
}

// Only FILEDOWN keys are written here; OnFeedSettings writes the SEND keys.
void CDownloadDlg::WriteDownloadKeys() {
  IniFile ini(ConfigIniPath().string().c_str());
  ini.WriteString("FILEDOWN", "FILENAME", m_name);
  ini.WriteInt("FILEDOWN", "STARTMODE", m_startMode);
  ini.WriteInt("FILEDOWN", "STOPMODE", m_parkMode);
  ini.WriteInt("FILEDOWN", "ZMODE", m_feedMode);
  ini.WriteInt("FILEDOWN", "CUTNUM", m_count);
  ini.WriteInt("FILEDOWN", "DTIME", m_interval);
  ini.WriteInt("FILEDOWN", "RePath", m_reoptimise ? 1 : 0);
  ini.WriteInt("FILEDOWN", "iCountStyle", m_countStyle);
  ini.WriteInt("FILEDOWN", "CheckTime", m_checkTime);
}

void CDownloadDlg::OnDownload() {
  // Each refusal below goes through Refuse, which enables the button again. After a successful
  // DownloadJob it stays disabled until OnInitDialog enables it.
  if (CWnd* w = GetDlgItem(kDownload)) w->EnableWindow(FALSE);
  CQuelmarkView* view = View();
  if (view == nullptr || state_.m_pFileModule == nullptr) return Refuse(kNoDataText);
  if (!TakeValues()) return Refuse(0);
  // CheckLayerSpeeds returns 0 when the layer speeds pass, or the text id to refuse with.
  if (const int text = CheckLayerSpeeds(*state_.m_pFileModule, state_)) return Refuse(text);
  view->ClearSelection();
  m_reoptimise = IsDlgButtonChecked(kReoptimise) != 0;
  Dw_Drawing* drawing = view->m_operation.drawing();
  if (drawing == nullptr || drawing->object_list().count() == 0) return Refuse(kNoDataText);
  m_countStyle = std::max(0, DropListIndex(*this, kCountStyle));
  int continuous = state_.m_iLianXu;
  // With die cutting active in m_pathSort, continuous cut is refused here before anything else is
  // changed.
  if (continuous == 1 && state_.m_pathSort.bModel) return Refuse(kDieCutContinuousText);
  // Hatches, groups and pictures are neither counted one by one nor cut
  // continuously; pictures the processing dialog has not made are dithered
  // when their bitmap layer is output.
  bool plain = true;
  const Dw_Object_List& list = drawing->object_list();
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next())
    PrepareForDownload(static_cast<Dw_Drawable*>(o), *state_.m_pFileModule, plain);
  if (!plain) {
    m_countStyle = 0;
    continuous = 0;
  }
  // The name: refused as typed, or made storable with automatic naming.
  if (IsDlgButtonChecked(kAutoName) != 0) {
    m_name = AutoJobName(m_name);
    SetDlgItemText(kName, m_name);
  } else if (const int text = CheckJobName(m_name)) {
    // Only illegal or too-long names move the focus to the name edit.
    return Refuse(text, text == kJobNameIllegalText || text == kJobNameTooLongText ? kName : 0);
  }
  // Allowed ranges are 0..99999 for the count and 0..999 for the interval.
  if (m_count < 0 || m_count > kMaxCount || m_interval < 0 || m_interval > kMaxInterval)
    return Refuse(kInputErrorText);
  // Keys are stored before the download, so they persist even when it fails.
  WriteDownloadKeys();
  // Non-continuous feed uses the overall extents and the array layout.
  ComputeFeedValues(false);
  _WORK_INFO_V0& info = state_.m_workInfo;
  info.continuousCut = continuous;
  info.countStyle = m_countStyle;
  info.startMode = m_startMode;
  info.stopMode = m_parkMode;
  info.totalCount = m_count;
  info.intervalTime = m_interval;
  SendDlgItemMessage(kCountStyle, CB_SETCURSEL, static_cast<WPARAM>(m_countStyle));
  // An interactive download asks before replacing a file of the same name; on failure the button
  // is enabled again.
  if (!DownloadJob(m_name, true)) {
    if (CWnd* w = GetDlgItem(kDownload)) w->EnableWindow(TRUE);
  }
}
