/*
 * Turns numeric status codes into symbolic names for messages. USB transfer statuses are looked up
 * by index in a fixed table, and controller statuses through a switch that falls back to the
 * number's own text.
 */
#include "status_names.h"

namespace motionlink {

const char* UsbStatusName(long code) {
  // Entry i is the name of code i. The table holds exactly kUsbStatusCount names, so the range
  // check below covers every index.
  static const char* const kNames[kUsbStatusCount] = {"FT_OK",
                                                      "FT_INVALID_HANDLE",
                                                      "FT_DEVICE_NOT_FOUND",
                                                      "FT_DEVICE_NOT_OPENED",
                                                      "FT_IO_ERROR",
                                                      "FT_INSUFFICIENT_RESOURCES",
                                                      "FT_INVALID_PARAMETER",
                                                      "FT_INVALID_BAUD_RATE",
                                                      "FT_DEVICE_NOT_OPENED_FOR_ERASE",
                                                      "FT_DEVICE_NOT_OPENED_FOR_WRITE",
                                                      "FT_FAILED_TO_WRITE_DEVICE",
                                                      "FT_EEPROM_READ_FAILED",
                                                      "FT_EEPROM_WRITE_FAILED",
                                                      "FT_EEPROM_ERASE_FAILED",
                                                      "FT_EEPROM_NOT_PRESENT",
                                                      "FT_EEPROM_NOT_PROGRAMMED",
                                                      "FT_INVALID_ARGS",
                                                      "FT_NOT_SUPPORTED",
                                                      "FT_OTHER_ERROR",
                                                      "FT_DEVICE_LIST_NOT_READY"};
  // Outside 0..19 the result is a null pointer, which callers must check before printing it.
  return code >= 0 && code < kUsbStatusCount ? kNames[code] : nullptr;
}

std::string ControllerStatusName(long code) {
  // A code outside 0..kControllerStatusCount-1 gives an empty string and never reaches the switch,
  // so 74 or -1 yields "".
  if (code < 0 || code >= kControllerStatusCount) return {};
  switch (code) {
    case 0:
      return "GOOD_STATUS";
    case 1:
      return "DEVICE_BUSY";
    case 2:
      return "GET_PARAMETER_VALID";
    case 3:
      return "FILENAME_SAME";
    case 4:
      return "MEMORY_LESS";
    case 5:
      return "MODEL_ERROR";
    case 6:
      return "DATA_ERROR";
    case 7:
      return "CAPACITY_LESS";
    case 32:
      return "UPGRADING";
    case 33:
      return "SETTING_SYS_PARAMETER";
    case 34:
      return "FORMATING";
    case 35:
      return "WRITING_FILE";
    case 36:
      return "DELETING_FILE";
    case 37:
      return "SETTING_AXIS_PARAMETER";
    case 65:
      return "UPGRADE_FAIL";
    case 67:
      return "SET_PARAMETER_FAIL";
    case 68:
      return "PARAMETER_ERROR";
    case 69:
      return "FORMAT_FAIL";
    case 70:
      return "FILE_NO_EXIST";
    case 71:
      return "WRITE_FILE_FAIL";
    case 72:
      return "DELETE_FILE_FAIL";
    case 73:
      return "BEYOND_AXIS_RANGE";
    // An in-range code with no name comes back as its decimal text; for example, 8 gives "8" and
    // 66 gives "66".
    default:
      return std::to_string(code);
  }
}

}  // namespace motionlink
