/*
 * Owns the single CMotionMgr instance and opens its controller link. CreateMotionMgr builds it
 * under a mutex and runs GetConfiInfor, which reads the settings and tries link number 1, then 0.
 * IniMotion and CommSwitch set m_kind, m_ipString and m_linkText, which describe the current link.
 * The file also opens and closes USB devices, pumps a single window message, and parses dotted
 * IPv4 text.
 */
#include "motionlink/motion_mgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "link_test_options.h"
#include "platform/window/window.h"
#include "udp_link.h"
#include "usbport/hx_usb.h"

namespace {

// The program disconnects a network controller by switching to this address.
constexpr const char* kDisconnectAddress = "192.168.1.0";

CMotionMgr*& Singleton() {
  static CMotionMgr* instance = nullptr;
  return instance;
}

std::mutex& SingletonMutex() {
  static std::mutex mutex;
  return mutex;
}

// The buffer is zero-filled and at most 15 bytes are copied, so the text always ends in a zero.
void CopyIpText(char (&out)[16], const std::string& ip) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, ip.data(), std::min(ip.size(), sizeof out - 1));
}

std::string UsbLinkText(long number) {
  return "USB:COM--" + std::to_string(number);
}

}  // namespace

CMotionMgr::CMotionMgr() = default;

CMotionMgr::~CMotionMgr() {
  m_cardList.clear();
  Hx_USBClose();
  m_link->Close();
}

CMotionMgr* CreateMotionMgr() {
  std::lock_guard lock(SingletonMutex());
  if (Singleton() == nullptr) {
    // GetConfiInfor runs while the lock is held, so a concurrent caller waits until setup has
    // finished.
    Singleton() = new CMotionMgr();
    Singleton()->GetConfiInfor();
  }
  return Singleton();
}

CMotionMgr* GetMotionMgr() {
  {
    std::lock_guard lock(SingletonMutex());
    // The lock is dropped before CreateMotionMgr, which takes the same non-recursive mutex again.
    if (Singleton() != nullptr) return Singleton();
  }
  return CreateMotionMgr();
}

void ReleaseMotorMgr() {
  std::lock_guard lock(SingletonMutex());
  delete Singleton();
  Singleton() = nullptr;
}

void CMotionMgr::GetConfiInfor() {
  ReadSettings();
  const int port = motionlink::CurrentLinkTestOptions().port;
  long result = IniMotion(m_workingType, 1, "0.0.0.0", port);
  if (result != 1) result = IniMotion(m_workingType, 0, "0.0.0.0", port);
  // The link counts as open only when one of the attempts returned 1.
  m_isOpen = result == 1;
}

long CMotionMgr::IniMotion(int working_type, int kind, const std::string& ip, int port) {
  m_workingType = working_type;
  const LinkKind link_kind = LinkKindFromNumber(kind);
  if (link_kind == LinkKind::kUsb) return CommSwitch(1, ip, port);
  // Link kinds other than USB and network return 0 and leave the link as it was.
  if (link_kind != LinkKind::kNetwork) return 0;
  CopyIpText(m_ipText, ip);
  m_port = static_cast<std::uint16_t>(port);
  OpenLink(LinkKind::kNetwork);
  m_ipString = ip;
  m_cardNameText.clear();
  UpdateNetAllCardInfo();
  if (m_cardCount < 1 || m_cardList.empty()) return 0;
  const std::uint8_t* a = m_cardList.front().ip;
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  long result = CommSwitch(0, text, m_port);
  // CommSwitch returns 1 on success and 0 on failure, so the card list is read again after a
  // successful switch.
  if (result != 0) UpdateNetAllCardInfo();
  return result;
}

long CMotionMgr::CommSwitch(int kind, const std::string& ip, int port) {
  // Every kind but USB switches to the network.
  if (LinkKindFromNumber(kind) == LinkKind::kUsb) {
    if (OpenLink(LinkKind::kUsb) == 0) return 0;
    m_kind = LinkKind::kUsb;
    m_ipString.clear();
    m_cardNameText.clear();
    m_linkText = UsbLinkText(Hx_USBNowID());
    return 1;
  }
  // The current address is closed before the new one is stored.
  CloseCurrIP();
  CopyIpText(m_ipText, ip);
  m_port = static_cast<std::uint16_t>(port);
  // Only this exact text counts as a disconnect.
  if (ip == kDisconnectAddress) {
    // Disconnecting leaves no socket, so nothing can be sent anywhere.
    CloseLink();
    m_link->Close();
    m_kind = LinkKind::kNetwork;
  } else if (OpenLink(LinkKind::kNetwork) == 0) {
    return 0;
  }
  m_ipString = ip;
  m_linkText = "NET:" + ip;
  m_kind = LinkKind::kNetwork;
  return 1;
}

long CMotionMgr::OpenUSBDevices(long number) {
  long code = ReportStatus(Hx_USBOpenDevices(number), 0);
  if (code != 0) return code;
  m_kind = LinkKind::kUsb;
  m_linkText = UsbLinkText(number);
  m_ipString.clear();
  m_cardNameText.clear();
  return 0;
}

long CMotionMgr::CloseUSBDevices() {
  return ReportStatus(Hx_USBClose(), 0);
}

long CMotionMgr::GetUSBDevicesList(long* numbers, long& count) {
  return Hx_USBGetListDevices(numbers, count);
}

bool CMotionMgr::GetOpenState() {
  // Only a closed USB link reconnects by itself here; Hx_ReConnect returning 0 counts as
  // reconnected.
  if (!m_isOpen && m_kind == LinkKind::kUsb && Hx_ReConnect() == 0) m_isOpen = true;
  return m_isOpen;
}

long CMotionMgr::Close() {
  return 1;
}

void CMotionMgr::DoEvents() {
  MSG msg{};
  // At most one message is handled per call.
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return;
  if (msg.message == WM_QUIT) {
    // WM_QUIT is posted again, not dispatched, so the program's own message loop still sees it.
    PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(-1), 0);
    return;
  }
  DispatchMessage(&msg);
}

int CMotionMgr::GetCharIP(const std::string& text, unsigned char* out) {
  unsigned fields[4] = {};
  int separators = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // Past 255 the field is invalid anyway; stop growing it.
      if (fields[separators] <= 255)
        fields[separators] = fields[separators] * 10 + unsigned(c - '0');
    } else if (++separators > 3) {
      return 0;
    }
  }
  // The early return above keeps `separators` at 3 or less while indexing, so exactly three are
  // required here.
  if (separators != 3) return 0;
  for (unsigned f : fields) {
    if (f > 255) return 0;
  }
  // `out` may be null, to check the text without storing the bytes.
  if (out != nullptr) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(fields[i]);
  }
  return 1;
}
