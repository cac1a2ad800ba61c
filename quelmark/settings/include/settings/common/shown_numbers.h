#pragma once
// The numbers a settings page shows in its edits, each kept with the text it
// was shown as. An edit that still holds that text gives back the number
// itself, so a value the person left alone is stored exactly as it was read,
// whatever decimals the display dropped.
#include <map>
#include <optional>
#include <string>

#include "platform/dialogs/dialog.h"

namespace settings {

class ShownNumbers {
 public:
  // Shows `value` in edit `id` as `text` and remembers both.
  void Show(CWnd& dialog, int id, const std::string& text, double value);
  // The same with the text printf-formatted (C locale).
  void Show(CWnd& dialog, int id, const char* format, double value);
  // Whether the edit holds another text than the one shown last (true for
  // an edit never shown).
  bool Edited(CWnd& dialog, int id) const;
  // ReadNumber of the edit, or the shown number while its text is unchanged.
  std::optional<double> Read(CWnd& dialog, int id) const;
  // ReadLoose of the edit, or the shown number while its text is unchanged.
  double ReadLoose(CWnd& dialog, int id) const;

 private:
  struct Shown {
    std::string text;
    double value = 0.0;
  };
  const Shown* Unchanged(CWnd& dialog, int id) const;
  std::map<int, Shown> shown_;
};

}  // namespace settings
