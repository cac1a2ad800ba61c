#include <algorithm>
#include <cstring>

#include "link_timing.h"
#include "motionlink/motion_mgr.h"
#include "platform/message_box.h"
#include "status_names.h"
#include "udp_link.h"
#include "usbport/hx_usb.h"

namespace {
constexpr int kUsbWriteTimeoutMs = 1000;
constexpr int kSendAttempts = 3;
}  // namespace

CCommLink::CCommLink() : m_link(std::make_unique<motionlink::UdpLink>()) {}

CCommLink::~CCommLink() = default;

std::size_t CCommLink::BlockSize() const {
  return m_kind == 1 ? 6143 : 1024;
}

int CCommLink::OpenLink(int kind) {
  CloseLink();
  if (kind == 1) {
    if (Hx_USBInit() != 0) return 0;
    m_kind = 1;
    return 1;
  }
  if (kind == 0) {
    if (!m_link->Connect(m_port, m_ipText)) return 0;
    m_kind = 0;
    return 1;
  }
  return 1;
}

int CCommLink::CloseLink() {
  if (m_kind == 0) m_link->Close();
  if (m_kind == 1) Hx_USBClose();
  return 1;
}

long CCommLink::SendFrame(const std::uint8_t* buffer, std::size_t length, int timeout_ms) {
  if (m_kind == 0) {
    for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
      if (m_link->Send(buffer, length, motionlink::ScaledMs(timeout_ms)) ==
          static_cast<long>(length))
        return 0;
    }
    return -1;
  }
  if (m_kind == 1) {
    for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
      unsigned long written = 0;
      ReportStatus(Hx_USBWrite(const_cast<std::uint8_t*>(buffer), length, &written,
                               motionlink::ScaledMs(kUsbWriteTimeoutMs)),
                   0);
      if (written == length) return 0;
    }
    return -1;
  }
  return 0;
}

long CCommLink::RecvFrame(std::uint8_t* buffer, std::size_t length, int timeout_ms,
                          std::size_t min_bytes) {
  std::memset(buffer, 0, length);
  if (m_kind == 0) {
    long received = m_link->Recv(buffer, length, motionlink::ScaledMs(timeout_ms));
    return received >= static_cast<long>(min_bytes) ? 0 : -1;
  }
  if (m_kind == 1) {
    unsigned long received = 0;
    long code =
        ReportStatus(Hx_USBRead(buffer, length, &received, motionlink::ScaledMs(timeout_ms)), 0);
    if (code != 0) return code;
    return received >= min_bytes ? 0 : -1;
  }
  return -1;
}

long CCommLink::RecvBlock(std::uint8_t* buffer, std::size_t length, int timeout_ms,
                          std::size_t& received) {
  received = 0;
  if (m_kind == 1) {
    unsigned long count = 0;
    long code = Hx_USBRead_Block(buffer, length, &count, motionlink::ScaledMs(timeout_ms));
    received = std::min<std::size_t>(count, length);
    return code;
  }
  long n = m_link->Recv(buffer, length, motionlink::ScaledMs(timeout_ms));
  if (n < 0) return -1;
  received = std::min(static_cast<std::size_t>(n), length);
  return 0;
}

void CCommLink::DropStaleReplies() {
  if (m_kind == 0) m_link->DropPending();
}

long CCommLink::ReportStatus(long code, int table) {
  if (code == 0) return 0;
  if (!m_showMessages) return code;
  if (table > 1) return -1;
  std::string name =
      table == 0
          ? std::string(motionlink::UsbStatusName(code) ? motionlink::UsbStatusName(code) : "")
          : motionlink::ControllerStatusName(code);
  if (name.empty()) return code;
  MessageBox(nullptr, "neicunzhuzu", "", MB_OK);
  MessageBox(nullptr, name.c_str(), "", MB_OK);
  return code;
}
