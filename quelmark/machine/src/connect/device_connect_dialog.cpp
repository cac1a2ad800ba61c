/*
 * Lists the controllers the link can find over the network and USB, and lets the operator connect
 * to one, disconnect, rename it and set its network address, mask and gateway. OnRefresh asks the
 * link to search and then rebuilds the list from the link's card list. OnConnect and OnDisconnect
 * change the link and then refresh the list. Both end in SetConnected, which keeps the link's open
 * flag, the view and the stored-jobs watches in step. Names move between UTF-8 in the dialog and a
 * 16-byte code-page field on the controller. InstallDeviceConnectCommands opens the dialog modally
 * from two frame commands.
 */
#include "machine/connect/device_connect_dialog.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "machine/firmware/upgrade_dialog.h"
#include "machine/link/stored_jobs_watch.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/text/text_codec.h"
#include "platform/window/control_messages.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

constexpr int kNoDeviceText = 34805;
constexpr int kNoNameText = 34806;
constexpr std::uint16_t kConnectPort = 34952;
// Switching the network link to this address drops the connection.
constexpr const char* kNowhere = "192.168.1.0";
constexpr unsigned kDeviceConnectCommand = 32818;

std::string DottedAddress(const std::uint8_t (&ip)[4]) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
  return text;
}

// The first byte goes into the top eight bits, the form the IP-address controls exchange:
// {192,168,1,10} gives 0xC0A8010A. OnSetNetParams unpacks it in the same order.
DWORD AddressWord(const std::uint8_t (&ip)[4]) {
  return (static_cast<DWORD>(ip[0]) << 24) | (static_cast<DWORD>(ip[1]) << 16) |
         (static_cast<DWORD>(ip[2]) << 8) | ip[3];
}

// A controller's name is a 16-byte field of its own code page.
std::string CardName(const char (&name)[16]) {
  // strnlen stops at the first NUL or after 16 bytes, so a name filling the whole field with no
  // terminator is still read within it.
  return platform::Utf8FromCodePage(std::string_view(name, strnlen(name, sizeof name)), 936);
}

}  // namespace

// Converts the UTF-8 name one character at a time, so each character's size in code page 936 is
// known before it is copied. The field is zeroed first, so a shorter name ends in NULs; a name of
// exactly 16 bytes has none, which CardName allows for.
void StoreControllerName(const std::string& name, char (&field)[16]) {
  std::memset(field, 0, sizeof field);
  std::size_t used = 0;
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    // The lead byte decides the length: 0xF0 and up takes 4 bytes, 0xE0 and up 3, 0xC0 and up 2,
    // anything else 1.
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut short at the end of the string takes only the bytes that are left, so substr
    // stays inside the name.
    if (i + n > name.size()) n = name.size() - i;
    const std::string bytes = platform::CodePageFromUtf8(name.substr(i, n), 936);
    // A character that would not fit whole ends the name.
    if (used + bytes.size() > sizeof field) break;
    std::memcpy(field + used, bytes.data(), bytes.size());
    used += bytes.size();
    i += n;
  }
}

CDeviceConnectDlg::CDeviceConnectDlg(CAppState& state, CWnd* parent)
    : CDialog(IDD, parent), state_(state) {
  MapCommand(kRefresh, [this] { OnRefresh(); });
  MapCommand(kConnect, [this] { OnConnect(); });
  MapCommand(kDisconnect, [this] { OnDisconnect(); });
  MapCommand(kRename, [this] { OnRename(); });
  MapCommand(kSetNetwork, [this] { OnSetNetParams(); });
  // A double-click on a row connects, just as the Connect button does.
  MapNotify(kList, NM_DBLCLK, [this](NMHDR*, LRESULT*) { OnConnect(); });
}

CMotionMgr* CDeviceConnectDlg::Link() const { return state_.m_pMotion; }

BOOL CDeviceConnectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(33136));
  const std::pair<int, int> texts[] = {{1299, 33137}, {kConnect, 33144}, {kRefresh, 33138},
                                       {kDisconnect, 33139}, {kRename, 33140}, {1300, 33141},
                                       {1168, 33142}, {1160, 33143}};
  for (const auto& [id, text] : texts) SetDlgItemText(id, GetLangString(text));
  SendDlgItemMessage(kList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  CListCtrl list;
  list.Attach(GetDlgItem(kList)->m_hWnd);
  RECT r{};
  list.GetClientRect(&r);
  // The five columns take 2+2+4+5+2 = 15 units, one fifteenth of the list's width each, so
  // together they fill the list.
  const int unit = (r.right - r.left) / 15;
  const std::pair<int, int> columns[] = {{34807, 2}, {32862, 2}, {32863, 4}, {32864, 5}, {34808, 2}};
  int at = 0;
  for (const auto& [text, width] : columns) list.InsertColumn(at++, GetLangString(text), LVCFMT_LEFT, width * unit);
  list.Detach();
  OnRefresh();
  // With a link already open, the travel is read from its record without passing the record to
  // ApplyControllerParams.
  if (Link() != nullptr && Link()->m_isOpen) ReadControllerRecord(false);
  UpdateData(FALSE);
  return TRUE;
}

void CDeviceConnectDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kName, m_name);
  DDX_IPAddress(dx, kAddress, m_address);
  DDX_IPAddress(dx, kMask, m_mask);
  DDX_IPAddress(dx, kGateway, m_gateway);
}

int CDeviceConnectDlg::SelectedRow() const {
  // Searching from -1 finds the first selected row; the result is -1 when none is selected.
  return static_cast<int>(SendDlgItemMessage(kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CDeviceConnectDlg::SetConnected(bool connected) {
  if (Link() != nullptr) Link()->m_isOpen = connected;
  if (state_.m_pView != nullptr) state_.m_pView->SetConnected(connected);
  // Another controller, the same one started afresh, or none: what the
  // file page listed may be gone.
  NoteStoredJobsChanged(StoredJobsChange::kOtherController);
}

// Refresh and Connect are greyed for the search and enabled again on both ways out.
void CDeviceConnectDlg::OnRefresh() {
  CWnd* refresh = GetDlgItem(kRefresh);
  CWnd* connect = GetDlgItem(kConnect);
  refresh->EnableWindow(FALSE);
  connect->EnableWindow(FALSE);
  CListCtrl list;
  list.Attach(GetDlgItem(kList)->m_hWnd);
  list.DeleteAllItems();
  CMotionMgr* link = Link();
  // A result of 0 from UpdateNetAllCardInfo is treated as no controller found: the list stays
  // empty and a message is shown.
  if (link == nullptr || link->UpdateNetAllCardInfo() == 0) {
    list.Detach();
    refresh->EnableWindow(TRUE);
    connect->EnableWindow(TRUE);
    const std::string text = GetLangString(kNoDeviceText);
    MessageBox(m_hWnd, text.c_str(), "", MB_OK);
    return;
  }
  int connected_row = 0;
  int row = 0;
  for (const CardInfo& card : link->m_cardList) {
    // Cards whose isNetwork is neither 0 (USB) nor 1 (network) are skipped and take no row number.
    if (card.isNetwork != 0 && card.isNetwork != 1) continue;
    list.InsertItem(row, std::to_string(row + 1));
    list.SetItemText(row, 1, card.isNetwork == 1 ? "Net" : "USB");
    list.SetItemText(row, 2, CardName(card.name));
    // For a USB card this column holds the device number, which OnConnect reads back to open it.
    list.SetItemText(row, 3, card.isNetwork == 1 ? DottedAddress(card.ip) : std::to_string(card.usbNumber));
    list.SetItemText(row, 4, GetLangString(card.selected ? 32934 : 32935));
    // If several cards are marked selected, the last one wins; if none is, row 0 is used.
    if (card.selected) connected_row = row;
    ++row;
  }
  if (state_.m_pView != nullptr) state_.m_pView->SetConnected(link->m_isOpen);
  // With no row selected and at least one row listed, the connected card's row is selected and
  // focused, so Connect and Disconnect have a row to act on.
  if (SelectedRow() < 0 && row > 0) {
    list.SetItemState(connected_row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(connected_row);
  }
  list.Detach();
  refresh->EnableWindow(TRUE);
  connect->EnableWindow(TRUE);
}

// Returns -1 with no link, GetSysPara's own non-zero result when the read fails, and 0 otherwise.
long CDeviceConnectDlg::ReadControllerRecord(bool offer_upgrade) {
  CMotionMgr* link = Link();
  if (link == nullptr) return -1;
  const long result = link->GetSysPara(state_.m_sysParam);
  if (result != 0) return result;
  if (offer_upgrade) state_.ApplyControllerParams(state_.m_sysParam, true);
  // The travel is divided as unsigned integers, so it becomes whole millimetres: 1300500 µm gives
  // 1300.0, not 1300.5.
  state_.m_dWidthReal = static_cast<double>(state_.m_sysParam.tableWidthUm / 1000u);
  state_.m_dHeightReal = static_cast<double>(state_.m_sysParam.tableHeightUm / 1000u);
  state_.m_dZLenReal = static_cast<double>(state_.m_sysParam.zTravelUm / 1000u);
  // The message is posted only when the view has a window.
  if (state_.m_pView != nullptr && state_.m_pView->GetSafeHwnd() != nullptr)
    ::PostMessage(state_.m_pView->GetSafeHwnd(), WM_USER + 3, 0, 0);
  return 0;
}

bool CDeviceConnectDlg::OnConnect() {
  CMotionMgr* link = Link();
  const int row = SelectedRow();
  if (link == nullptr || row < 0) return false;
  CListCtrl list;
  list.Attach(GetDlgItem(kList)->m_hWnd);
  // Column 1 holds "Net" or "USB", as OnRefresh wrote it.
  const std::string row_kind = list.GetItemText(row, 1).substr(0, 4);
  const std::string usb_number = list.GetItemText(row, 3).substr(0, 64);
  list.Detach();
  if (row_kind != "USB") {
    // The row number is used as an index into m_cardList; a row past its end does no switch.
    const std::size_t index = static_cast<std::size_t>(row);
    if (index < link->m_cardList.size()) {
      const std::string address = DottedAddress(link->m_cardList[index].ip);
      link->CommSwitch(0, address, kConnectPort);
      OnRefresh();
      // After the switch and the re-listing, the card now marked selected supplies the link's name
      // and address texts and the dialog's fields.
      for (const CardInfo& card : link->m_cardList) {
        if (card.isNetwork != 1 || !card.selected) continue;
        link->m_cardNameText = CardName(card.name);
        link->m_ipString = DottedAddress(card.ip);
        m_name = CardName(card.name);
        m_address = AddressWord(card.ip);
        m_mask = AddressWord(card.subnetMask);
        m_gateway = AddressWord(card.gateway);
      }
      UpdateData(FALSE);
    }
  } else {
    // OnRefresh runs only when OpenUSBDevices returns 0.
    if (link->OpenUSBDevices(std::strtol(usb_number.c_str(), nullptr, 10)) == 0) OnRefresh();
  }
  // Connected only when the controller answers for its records.
  long result = link->GetOpenState() ? link->SetSysModel(0) : -1;
  // The upgrade offer comes only on this path, once SetSysModel has succeeded.
  if (result == 0) result = ReadControllerRecord(true);
  if (result != 0) {
    SetConnected(false);
    // Negative results are reported as -1, so -5 is reported as -1, while 3 is reported as 3.
    ReportControllerResult(state_, result < 0 ? -1 : result);
    return false;
  }
  SetConnected(true);
  return true;
}

// The connection is marked dropped whatever CloseUSBDevices or CommSwitch returned.
void CDeviceConnectDlg::OnDisconnect() {
  CMotionMgr* link = Link();
  const int row = SelectedRow();
  if (link == nullptr || row < 0) return;
  CListCtrl list;
  list.Attach(GetDlgItem(kList)->m_hWnd);
  const std::string row_kind = list.GetItemText(row, 1).substr(0, 4);
  list.Detach();
  if (row_kind == "USB")
    link->CloseUSBDevices();
  else
    link->CommSwitch(0, kNowhere, kConnectPort);
  OnRefresh();
  SetConnected(false);
}

// Acts only while the link's current card is selected. The name is written into the shared state's
// record and the whole record is sent back with SetSysPara. The 200 ms pause blocks the dialog's
// thread before the list is rebuilt.
void CDeviceConnectDlg::OnRename() {
  CMotionMgr* link = Link();
  if (link == nullptr || !link->m_currentCard.selected) return;
  if (!UpdateData(TRUE)) return;
  if (m_name.empty()) {
    const std::string text = GetLangString(kNoNameText);
    MessageBox(m_hWnd, text.c_str(), "", MB_OK);
    return;
  }
  StoreControllerName(m_name, state_.m_sysParam.cardName);
  ReportControllerResult(state_, link->SetSysPara(state_.m_sysParam));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  OnRefresh();
}

void CDeviceConnectDlg::OnSetNetParams() {
  CMotionMgr* link = Link();
  if (link == nullptr || !UpdateData(TRUE)) return;
  // Starting from the link's own record keeps every field this dialog does not edit.
  _NetParamSet record = link->m_netParam;
  const DWORD words[3] = {m_address, m_mask, m_gateway};
  std::uint8_t* fields[3] = {record.ip, record.subnetMask, record.gateway};
  for (int k = 0; k < 3; ++k)
    for (int b = 0; b < 4; ++b) fields[k][b] = static_cast<std::uint8_t>(words[k] >> (24 - 8 * b));
  // Unlike rename, a name too long for the field is not cut: nothing is sent and no message is
  // shown.
  if (platform::CodePageFromUtf8(m_name, 936).size() > sizeof record.cardName) return;
  StoreControllerName(m_name, record.cardName);
  ReportControllerResult(state_, link->SetNetParameter(record));
  UpdateData(FALSE);
}

// With no frame window, nothing is installed. `state` is captured by reference, so it must outlive
// the frame's actions. Both commands open the same dialog, and the frame's connection display is
// refreshed once it closes.
void InstallDeviceConnectCommands(CMainFrame& frame, CAppState& state) {
  platform::Frame* window = frame.GetFrame();
  if (window == nullptr) return;
  CMainFrame* owner = &frame;
  auto open = [owner, &state] {
    CDeviceConnectDlg dialog(state, CWnd::FromHandle(owner->GetSafeHwnd()));
    dialog.DoModal();
    owner->ShowConnection();
  };
  window->Actions().OnCommand(kDeviceConnectCommand, open);
  window->Actions().OnCommand(kConnectionPane, open);
}
