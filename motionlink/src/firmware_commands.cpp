// Firmware upgrade and the USB reset exchange.
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "command_exchange.h"
#include "platform/dialogs/message_box.h"
#include "usbport/hx_usb.h"

long CMotionMgr::UpdateContronlSys(const std::string& path, const ProgressCallback& bar,
                                   bool show_progress) {
  // For USB, GetOpenState may reconnect first; a link that stays closed fails before the file is
  // opened.
  if (!GetOpenState()) return -1;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    MessageBox(nullptr, "Can not open the file", "", MB_OK);
    return -1;
  }
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
  // The length travels as a 32-bit field, so an empty file or one past INT32_MAX bytes is refused.
  if (data.empty() ||
      data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    MessageBox(nullptr, "Can not read the right data!", "", MB_OK);
    return -1;
  }
  const long length = static_cast<long>(data.size());
  // Announce frame: code 0x04 with 5 data bytes. Byte 3 is zero and bytes 4 to 7 hold the image
  // length.
  Exchange e(0x04, 5);
  e.Put8(3, 0);
  e.Put32(4, length);
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  // Any nonzero controller status is returned as it is; only status 0 lets SendDownData send the
  // image.
  if (long status = StatusOr(reply, 0); status != 0) return status;
  return SendDownData(data.data(), length, bar, show_progress);
}

long CMotionMgr::SysFormat() {
  // A raw exchange on the USB device, whatever the link kind.
  std::uint8_t request[2] = {0, 0};
  unsigned long written = 0;
  if (Hx_USBWrite(request, sizeof request, &written, 1000) != 0) return -1;
  // `answer` starts zeroed, so bytes the read leaves unfilled count as 0. Only answer[4] equal to
  // 1 gives 1.
  std::uint8_t answer[5] = {};
  unsigned long read = 0;
  Hx_USBRead(answer, sizeof answer, &read, 1000);
  if (answer[0] != 'C') MessageBox(nullptr, "error 0", "", MB_OK);
  if (answer[1] != 0) MessageBox(nullptr, "error 1", "", MB_OK);
  return answer[4] == 1 ? 1 : -1;
}
