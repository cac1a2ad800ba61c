/*
 * Looks up the layer dialogs' texts and shows a refused field. A text comes from the active
 * language file under the dialog's section first, then from the two built-in texts of section 163,
 * then from the shared language list. A refusal shows the text and the range in a message box,
 * then puts the focus into the field's edit with all its text selected.
 */
#include "layers/dialog/layer_dialog_text.h"

#include "platform/dialogs/message_box.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_tree.h"
#include "shell/language/language.h"

namespace {

// The dialog's own texts under numbers the shared list gives other texts,
// for when no language file is active.
struct OwnText {
  unsigned section;
  int id;
  const char* text;
};
constexpr OwnText kOwnTexts[] = {
    {163, 32887, "参数有改变，保存吗？"},
    {163, 33165, "补偿长度1(mm):"},
};

}  // namespace

std::string LayerDialogText(unsigned section, int id) {
  std::string text;
  const std::string key = std::to_string(id), name = std::to_string(section);
  ReadLangValue(text, key.c_str(), name.c_str());
  // An empty value counts as missing, so the built-in texts and then the shared list are tried.
  if (!text.empty()) return text;
  for (const OwnText& own : kOwnTexts)
    if (own.section == section && own.id == id) return own.text;
  return GetLangString(id);
}

// Always false, so a caller can return the result as "not applied".
bool RefuseLayerField(HWND dialog, int id, const std::string& text, const std::string& range) {
  const std::string message = text + range;
  ::MessageBox(dialog, message.c_str(), "", MB_OK);
  HWND edit = ::GetDlgItem(dialog, id);
  if (edit != nullptr) {
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
  }
  return false;
}
