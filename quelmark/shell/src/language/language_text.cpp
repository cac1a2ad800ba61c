// Text lookups in the active language file and the translation of dialogs.
#include <string>

#include "platform/resources/dialog_template.h"
#include "shell/language/language.h"

namespace {

// The shared buffer GetLangString and ReadLangText answer into.
std::string& SharedText() {
  // Every caller shares this one buffer, so a returned pointer stays valid only until the next
  // GetLangString or ReadLangText call that writes to it.
  static std::string text;
  return text;
}

const language::LanguageFile* ActiveFile() {
  if (g_language_file.empty()) return nullptr;
  return language::LoadLanguageFile(g_language_file);
}

const std::string* ActiveValue(std::string_view section, std::string_view key) {
  const language::LanguageFile* file = ActiveFile();
  if (file == nullptr) return nullptr;
  const std::string* value = file->Value(section, key);
  // An empty value counts as missing, so callers fall back to their own default text instead of
  // blanking a control.
  return value != nullptr && !value->empty() ? value : nullptr;
}

// The key is the control id in decimal, so control 1001 reads key "1001" of the section; the
// dialog font is applied even when no text is found.
void TranslateOne(HWND window, const std::string& section) {
  const unsigned id = static_cast<unsigned>(GetDlgCtrlID(window));
  if (const std::string* text = ActiveValue(section, std::to_string(id)))
    SetWindowText(window, text->c_str());
  if (g_dialog_font != nullptr)
    SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(g_dialog_font), FALSE);
}

}  // namespace

const char* GetLangString(int identifier) {
  // Built the same way as the control keys in TranslateOne, as an unsigned decimal number.
  const std::string key = std::to_string(static_cast<unsigned>(identifier));
  if (const std::string* text = ActiveValue("String", key)) {
    SharedText() = *text;
  } else if (auto resource = platform::FindResourceString(identifier);
             resource && !resource->empty()) {
    SharedText() = *resource;
  } else {
    // With neither source giving text, the answer is the literal "0" rather than an empty string.
    SharedText() = "0";
  }
  return SharedText().c_str();
}

const char* ReadLangText(const char* key, const char* fallback) {
  const std::string* text = key != nullptr ? ActiveValue("Text", key) : nullptr;
  // A null key or a missing entry returns the caller's fallback pointer itself and leaves the
  // shared buffer as it was.
  if (text == nullptr) return fallback;
  SharedText() = *text;
  return SharedText().c_str();
}

std::string ProgramTitle() {
  const std::string* text = ActiveValue("Text", "title");
  return text != nullptr ? *text : "激光脱机切割雕刻控制软件";
}

std::string language::ToolkitText(int id) {
  if (const std::string* text = ActiveValue("String", std::to_string(static_cast<unsigned>(id))))
    return *text;
  // Unlike GetLangString, a missing text yields an empty string, and the shared buffer is not
  // touched.
  return platform::FindResourceString(id).value_or("");
}

int ReadLangValue(std::string& text, const char* key, const char* section) {
  if (key == nullptr || section == nullptr) return 1;
  // text keeps its old value when nothing is found; the result is 1 in every case.
  if (const std::string* value = ActiveValue(section, key)) text = *value;
  return 1;
}

BOOL TranslateDialog(HWND window, int section) {
  return TranslateDialog(window, std::to_string(static_cast<unsigned>(section)).c_str());
}

BOOL TranslateBox(HWND window, int section) {
  const BOOL translated = TranslateDialog(window, section);
  // Set after the controls, so the program title replaces any caption the section gave the box.
  if (IsWindow(window)) SetWindowText(window, ProgramTitle().c_str());
  return translated;
}

BOOL TranslateDialog(HWND window, const char* section) {
  const language::LookupBatch batch;  // one check of the file for all the controls
  // The window itself is translated first, then each descendant that EnumChildWindows visits; name
  // lives until the enumeration ends, so its address serves as the LPARAM.
  if (ActiveFile() == nullptr || section == nullptr || !IsWindow(window)) return FALSE;
  const std::string name(section);
  TranslateOne(window, name);
  return EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        TranslateOne(child, *reinterpret_cast<const std::string*>(param));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&name));
}
