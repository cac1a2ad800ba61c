/*
 * Remembers, for each dialog control, the text a number was shown with and the number itself. An
 * untouched field then gives back its exact value rather than one parsed again from rounded text.
 * Show records both. Unchanged compares the control's current text with that record. Read and
 * ReadLoose parse the text only when it differs.
 */
#include "settings/common/shown_numbers.h"

#include "settings/common/page_support.h"

namespace settings {

void ShownNumbers::Show(CWnd& dialog, int id, const std::string& text, double value) {
  dialog.SetDlgItemText(id, text);
  shown_[id] = Shown{text, value};
}

void ShownNumbers::Show(CWnd& dialog, int id, const char* format, double value) {
  Show(dialog, id, Format(format, value), value);
}

const ShownNumbers::Shown* ShownNumbers::Unchanged(CWnd& dialog, int id) const {
  const auto it = shown_.find(id);
  // A control never passed to Show, or whose text differs from the recorded text in any character,
  // counts as edited.
  if (it == shown_.end() || dialog.GetDlgItemText(id) != it->second.text) return nullptr;
  return &it->second;
}

bool ShownNumbers::Edited(CWnd& dialog, int id) const {
  return Unchanged(dialog, id) == nullptr;
}

std::optional<double> ShownNumbers::Read(CWnd& dialog, int id) const {
  if (const Shown* shown = Unchanged(dialog, id)) return shown->value;
  return ReadNumber(dialog, id);
}

double ShownNumbers::ReadLoose(CWnd& dialog, int id) const {
  if (const Shown* shown = Unchanged(dialog, id)) return shown->value;
  return settings::ReadLoose(dialog, id);
}

}  // namespace settings
