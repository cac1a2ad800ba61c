#pragma once
// The checks an upgrade file passes before any byte of it goes to the
// controller, shared by the upgrade dialog and the automatic offer: a
// regular, non-empty file of at most 16 MiB, named for the connected
// controller ("VR2810V2.upd": the record's two tag letters, card type,
// board revision). Its size and BLAKE2b digest go to the log.
#include <cstdint>
#include <string>

#include "platform/base/win_types.h"

class CAppState;

inline constexpr std::uintmax_t kFirmwareFileLimit = 16u * 1024u * 1024u;

enum class FirmwareFileVerdict {
  kFine,
  kUnusable,         // not a regular file, empty, too large or unreadable
  kOtherController,  // a name of another form, card type or revision
};

struct FirmwareFileCheck {
  FirmwareFileVerdict verdict = FirmwareFileVerdict::kUnusable;
  std::uintmax_t size = 0;
  std::string digest;  // BLAKE2b-256 in lower-case hex, empty when unread
};

// The upgrade file name for a controller: tag letters, card type, board
// revision and "V2.upd"; empty when the tag is not two ASCII letters or digits.
std::string FirmwareFileName(const char magic[2], int card_type, int board_revision);

// Looks at the file without asking anything; `expected_name` is the name the
// connected controller's file has.
FirmwareFileCheck CheckFirmwareFile(const std::string& path, const std::string& expected_name);

// The log entry of a checked file: its path, size and digest.
void LogFirmwareFile(const std::string& path, const FirmwareFileCheck& check);

// The check with the state's controller, the log entry and the person's say:
// an unusable file is refused with a message, a file for another controller
// is sent only after OK (Cancel is the question's default). True when the
// upgrade may start.
bool ConfirmFirmwareFile(CAppState& state, const std::string& path, HWND owner);

// The language texts of the checks and of the upgrade's end: not finished,
// or every block taken by the controller.
namespace firmware_text {
inline constexpr int kUnusableFile = 33420;
inline constexpr int kOtherController = 33421;
inline constexpr int kNotFinished = 33422;
inline constexpr int kTaken = 35565;
}  // namespace firmware_text
