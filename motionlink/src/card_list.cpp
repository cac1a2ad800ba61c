// The list of controllers found on the network and on USB.
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "motionlink/motion_mgr.h"
#include "udp_link.h"
#include "usbport/hx_usb.h"

namespace {

constexpr std::size_t kMaxNetReplies = 255;

std::string AddressText(const std::uint8_t* a) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  return text;
}

}  // namespace

long CMotionMgr::DiscoverNetCards(std::vector<std::array<std::uint8_t, 38>>& replies) {
  if (motionlink::DiscoverControllers(replies, kMaxNetReplies)) return 1;
  // One more try; what it gathers counts even when it reports nothing.
  return motionlink::DiscoverControllers(replies, kMaxNetReplies) ? 1 : 0;
}

// Rebuilds m_cardList with the network controllers first and the USB devices after them. A network
// card whose address text matches m_ipString is marked selected and becomes m_currentCard. Each
// USB device is opened to read its name, so the link kind is saved first and the device that was
// open before is reopened at the end.
long CMotionMgr::UpdateNetAllCardInfo() {
  m_currentCard = CardInfo{};
  m_cardCount = 0;

  std::vector<motionlink::DiscoveryReply> replies;
  DiscoverNetCards(replies);
  std::vector<long> numbers(usbport::kMaxListedDevices, 0);
  long usb_count = 0;
  const bool usb_listed = GetUSBDevicesList(numbers.data(), usb_count) == 0;
  // The current card and count are already cleared, so a failed listing leaves an empty list and
  // returns 0.
  if (replies.empty() && !usb_listed) return 0;
  if (!usb_listed || usb_count < 0) usb_count = 0;
  usb_count = std::min(usb_count, usbport::kMaxListedDevices);
  numbers.resize(static_cast<std::size_t>(usb_count));

  const long open_before = Hx_USBNowID();
  m_cardList.assign(replies.size() + numbers.size(), CardInfo{});
  for (auto& card : m_cardList) card.usbNumber = 0;
  m_cardCount = static_cast<int>(replies.size());

  for (std::size_t i = 0; i < replies.size(); ++i) {
    m_cardList[i] = motionlink::CardFromDiscoveryReply(replies[i]);
    if (AddressText(m_cardList[i].ip) == m_ipString) {
      m_cardList[i].selected = 1;
      m_isOpen = true;
      m_currentCard = m_cardList[i];
    }
  }

  const LinkKind kind_before = m_kind;
  int selected_index = -1;
  ListUsbControllers(numbers, replies.size(), kind_before == LinkKind::kUsb ? open_before : 0,
                     selected_index);
  // ListUsbControllers switches m_kind to USB for each name it reads, so the previous kind is put
  // back here.
  m_kind = kind_before;
  if (m_kind == LinkKind::kUsb && open_before != 0) {
    // Put back the device that was open before the list was built.
    if (Hx_USBOpenDevices(open_before) == 0) {
      if (selected_index >= 0) {
        m_cardList[static_cast<std::size_t>(selected_index)].selected = 1;
        m_currentCard = m_cardList[static_cast<std::size_t>(selected_index)];
      }
    } else if (selected_index >= 0) {
      m_cardList[static_cast<std::size_t>(selected_index)].selected = 0;
    }
  }
  m_cardCount += static_cast<int>(numbers.size());
  return 1;
}

void CMotionMgr::ListUsbControllers(const std::vector<long>& numbers, std::size_t first_index,
                                    long now_open, int& selected_index) {
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    CardInfo& card = m_cardList[first_index + k];
    if (Hx_USBOpenDevices(numbers[k]) != 0) break;
    card.isNetwork = 0;
    card.selected = 0;
    // Only the device the caller had open before the listing is marked selected; now_open is 0
    // unless the link was USB.
    if (now_open != 0 && now_open == numbers[k]) {
      card.selected = 1;
      m_isOpen = true;
      m_currentCard = card;
      selected_index = static_cast<int>(first_index + k);
    }
    card.usbNumber = static_cast<std::int32_t>(numbers[k]);

    // Its name comes from its system record, read over USB.
    _SysParamSet record{};
    // GetSysPara runs with the link kind and open flag set here, and the caller's open flag is
    // restored right after.
    m_kind = LinkKind::kUsb;
    const bool was_open = m_isOpen;
    m_isOpen = true;
    const long result = GetSysPara(record);
    m_isOpen = was_open;
    if (result != 0) {
      std::memset(card.name, 0, sizeof card.name);
      std::memcpy(card.name, "error", 5);
      ReportStatus(Hx_USBClose(), 0);
      break;
    }
    std::memset(card.name, 0, sizeof card.name);
    std::memcpy(card.name, record.cardName, 10);
    if (card.selected) m_currentCard = card;
    // Each device is closed after its name is read, and a failing close ends the listing.
    if (ReportStatus(Hx_USBClose(), 0) != 0) break;
  }
}
