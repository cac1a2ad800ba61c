#pragma once
// The texts the toolkit itself shows beside the program's own: a number
// field's refusal, the file dialog's checks. They belong to the language the
// program shows, so the program hands them over by numeric id from its
// language files; for an id it has no text for (or before it hands any),
// the toolkit's own English is shown.
#include <functional>
#include <initializer_list>
#include <string>

namespace platform {

// The ids, as the language files carry them.
enum UiTextId : int {
  kUiEnterInteger = 61712,         // "Please enter an integer."
  kUiEnterPositiveInteger = 61713,
  kUiEnterNumber = 61714,
  kUiEnterIntegerBetween = 61715,  // %1 and %2: the bounds
  kUiEnterNumberBetween = 61716,
  kUiEnterAtMostCharacters = 61717,  // %1: the count
  kUiFolderMissing = 61718,        // after the path, on a line of its own
  kUiFileMissing = 61719,
  kUiFileExists = 61720,           // %1: the path
  kUiReplaceFile = 61721,
};

// Answers the text of an id, empty when it has none.
using UiTextSource = std::function<std::string(int id)>;
// Installs `source` (empty: the toolkit's English only).
void SetUiTextSource(UiTextSource source);

// The text of `id` in the language in use, each %1, %2, ... replaced by the
// argument of that place.
std::string UiText(int id, std::initializer_list<std::string> args = {});

}  // namespace platform
