#pragma once
// The language of the texts the window toolkit itself shows: the file
// dialog's labels, the standard buttons of message boxes. The program sets
// it with the language of its own texts, so a dialog never mixes the two; the
// window backend follows it at once (and takes it up when installed later).
namespace platform {

// A Windows language id: 2052 Chinese (simplified), 1033 English; 0 until
// one is set (the toolkit's own English then).
void SetUiLanguage(unsigned language_id);
unsigned UiLanguage();

}  // namespace platform
