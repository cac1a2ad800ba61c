/*
 * Carries 64-byte frames and larger blocks over one transport at a time, a UDP link or the USB
 * port, chosen by m_kind. OpenLink closes what was open and sets m_kind only when the new
 * transport opens. SendFrame, RecvFrame, RecvBlock and DropStaleReplies then branch on m_kind, and
 * with no transport they fail or do nothing. USB driver codes and controller statuses pass through
 * ReportStatus, which shows message boxes for a non-zero code while m_showMessages is set and
 * returns the code either way.
 */
#include <algorithm>
#include <cstring>

#include "link_test_options.h"
#include "link_timing.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "status_names.h"
#include "udp_link.h"
#include "usbport/hx_usb.h"

namespace {
constexpr int kUsbWriteTimeoutMs = 1000;
constexpr int kSendAttempts = 3;
constexpr std::size_t kFrameHeaderBytes = 3;

// A USB time-out of 0 would mean no time-out at all: a window that has run
// out still gets one short read.
int UsbTimeoutMs(int ms) {
  return ms > 0 ? ms : 1;
}
}  // namespace

LinkKind LinkKindFromNumber(int kind) {
  switch (kind) {
    case 0:
      return LinkKind::kNetwork;
    case 1:
      return LinkKind::kUsb;
    default:
      return LinkKind::kNone;
  }
}

CCommLink::CCommLink() : m_link(std::make_unique<motionlink::UdpLink>()) {}

CCommLink::~CCommLink() = default;

std::size_t CCommLink::BlockSize() const {
  // The block transfers take four header bytes from this, which leaves payloads of 6139 bytes over
  // USB and 1020 over the network.
  return m_kind == LinkKind::kUsb ? 6143 : 1024;
}

int CCommLink::OpenLink(LinkKind kind) {
  CloseLink();
  switch (kind) {
    case LinkKind::kUsb:
      if (Hx_USBInit() != 0) return 0;
      m_kind = LinkKind::kUsb;
      return 1;
    case LinkKind::kNetwork:
      if (!m_link->Connect(m_port, m_ipText)) return 0;
      m_kind = LinkKind::kNetwork;
      return 1;
    case LinkKind::kNone:
      break;
  }
  return 0;  // no transport of that kind: nothing was opened
}

int CCommLink::CloseLink() {
  if (m_kind == LinkKind::kNetwork) m_link->Close();
  if (m_kind == LinkKind::kUsb) Hx_USBClose();
  return 1;
}

// Both transports get three tries. Over USB, success is judged by the byte count written, and the
// driver code is only reported. The USB write also uses its own one-second base through ScaledMs
// rather than timeout_ms.
long CCommLink::SendFrame(const std::uint8_t* buffer, std::size_t length, int timeout_ms) {
  if (m_kind == LinkKind::kNetwork) {
    for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
      if (m_link->Send(buffer, length, motionlink::ScaledMs(timeout_ms)) ==
          static_cast<long>(length)) {
        motionlink::AfterNetworkSend();
        return 0;
      }
    }
    return -1;
  }
  if (m_kind == LinkKind::kUsb) {
    for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
      unsigned long written = 0;
      ReportStatus(Hx_USBWrite(const_cast<std::uint8_t*>(buffer), length, &written,
                               UsbTimeoutMs(motionlink::ScaledMs(kUsbWriteTimeoutMs))),
                   0);
      if (written == length) return 0;
    }
    return -1;
  }
  return -1;  // no transport: nothing went out
}

long CCommLink::RecvFrame(std::uint8_t* buffer, std::size_t length,
                          const motionlink::Deadline& deadline, std::size_t& received) {
  // The buffer is zeroed first, so bytes past a short reply read as 0.
  std::memset(buffer, 0, length);
  received = 0;
  if (m_kind == LinkKind::kUsb) {
    unsigned long count = 0;
    long code =
        ReportStatus(Hx_USBRead(buffer, length, &count, UsbTimeoutMs(deadline.RemainingMs())), 0);
    if (code != 0) return code;
    received = std::min<std::size_t>(count, length);
  } else if (m_kind == LinkKind::kNetwork) {
    long n = m_link->Recv(buffer, length, deadline.RemainingMs());
    if (n < 0) return -1;
    received = static_cast<std::size_t>(n);
  } else {
    return -1;
  }
  // Code, kind and status at least; a reply without them answers nothing.
  return received >= kFrameHeaderBytes ? 0 : -1;
}

// Unlike RecvFrame, this leaves the buffer uncleared, returns a USB driver code without reporting
// it and needs no header length, so the caller checks what arrived.
long CCommLink::RecvBlock(std::uint8_t* buffer, std::size_t length,
                          const motionlink::Deadline& deadline, std::size_t& received) {
  received = 0;
  if (m_kind == LinkKind::kUsb) {
    unsigned long count = 0;
    long code = Hx_USBRead_Block(buffer, length, &count, UsbTimeoutMs(deadline.RemainingMs()));
    received = std::min<std::size_t>(count, length);
    return code;
  }
  if (m_kind != LinkKind::kNetwork) return -1;
  long n = m_link->Recv(buffer, length, deadline.RemainingMs());
  if (n < 0) return -1;
  received = static_cast<std::size_t>(n);
  return 0;
}

void CCommLink::DropStaleReplies() {
  if (m_kind == LinkKind::kNetwork) m_link->DropPending();
}

long CCommLink::ReportStatus(long code, int table) {
  // Zero is no error and never shows a message. With messages off the code comes back silently.
  // Table 0 names USB driver codes and table 1 controller statuses, and a code with no name shows
  // nothing.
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
