/*
 * Gives interface texts by number. A source that can be swapped at run time is asked first, and
 * the program's own English text is used when it gives nothing. Places %1 to %9 are then filled
 * with the caller's arguments.
 */
#include "platform/system/ui_texts.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct SourceSlot {
  std::mutex mutex;
  UiTextSource source;
};

SourceSlot& Slot() {
  static SourceSlot slot;
  return slot;
}

// An unknown id gives an empty string, so such an id with no source yields an empty text.
const char* OwnEnglish(int id) {
  switch (id) {
    case kUiEnterInteger:
      return "Please enter an integer.";
    case kUiEnterPositiveInteger:
      return "Please enter a positive integer.";
    case kUiEnterNumber:
      return "Please enter a number.";
    case kUiEnterIntegerBetween:
      return "Please enter an integer between %1 and %2.";
    case kUiEnterNumberBetween:
      return "Please enter a number between %1 and %2.";
    case kUiEnterAtMostCharacters:
      return "Please enter no more than %1 characters.";
    case kUiFolderMissing:
      return "The folder does not exist.";
    case kUiFileMissing:
      return "File not found. Check the file name.";
    case kUiFileExists:
      return "%1 already exists.";
    case kUiReplaceFile:
      return "Replace it?";
    default:
      return "";
  }
}

// %1 .. %9 by the arguments; a place without an argument stays as it is.
std::string Filled(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // Used only once next is known to be a digit from 1 to 9; with arguments {a, b}, "%2" gives
    // place 1, so b, while "%3" stays as it is.
    const std::size_t place = static_cast<std::size_t>(next - '1');
    if (text[i] == '%' && next >= '1' && next <= '9' && place < args.size()) {
      out += args[place];
      // Skips the digit just replaced.
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

void SetUiTextSource(UiTextSource source) {
  std::lock_guard lock(Slot().mutex);
  Slot().source = std::move(source);
}

std::string UiText(int id, std::initializer_list<std::string> args) {
  // Taken under the lock and called outside it, so a source that calls SetUiTextSource does not
  // deadlock.
  UiTextSource source;
  {
    std::lock_guard lock(Slot().mutex);
    source = Slot().source;
  }
  std::string text = source ? source(id) : std::string();
  // An empty text from the source also falls back to the English one.
  if (text.empty()) text = OwnEnglish(id);
  return Filled(text, std::vector<std::string>(args));
}

}  // namespace platform
