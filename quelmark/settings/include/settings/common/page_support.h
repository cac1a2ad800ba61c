#pragma once
// What the settings dialogs share: numbers read from and shown in edits,
// the range message of a refused value, and "Config.ini".
#include <optional>
#include <string>

#include "platform/dialogs/dialog.h"
#include "platform/files/ini_file.h"

class CAppState;

namespace settings {

// The program's "Config.ini".
IniFile Config();

// printf-style formatting in the C locale.
std::string Format(const char* format, double value);
// Two bounds as the range messages show them: "%.2f~%.2f".
std::string RangeText(double low, double high);

// The number in an edit; on text that is not a number the framework's own
// message is shown, the focus goes to the edit and nothing is answered.
std::optional<double> ReadNumber(CWnd& dialog, int id);
std::optional<int> ReadInteger(CWnd& dialog, int id);
// The number in an edit, 0 when it is not one (atof's reading).
double ReadLoose(CWnd& dialog, int id);
void ShowNumber(CWnd& dialog, int id, const char* format, double value);

// The label that names a field: the nearest static text before it among the
// dialog's controls, without its closing colon; empty when there is none.
std::string FieldLabel(CWnd& dialog, int id);
// `message` after the field's label and a colon (alone without a label).
std::string NamedMessage(CWnd& dialog, int id, const std::string& message);
// Text 32917 ("输入错误") followed by `range` in a message box that names the
// field first; the focus goes to the field and its whole text is selected.
void RefuseField(CWnd& dialog, int id, const std::string& range);
// A language text (followed by `tail`) in a message box that names the field
// first, with the focus on the field and its text selected.
void RefuseFieldWith(CWnd& dialog, int id, int text_id, const std::string& tail);
// A refusal or a fault, a language text or a text made, in a message box
// over `owner` with the warning sign.
void ShowText(CWnd* owner, int text_id);
void ShowPlain(CWnd* owner, const std::string& text);
// A language text that tells of a success, with the information sign.
void ShowNotice(CWnd* owner, int text_id);

// Fills a drop list with language texts and selects `selected`.
void FillDropList(CWnd& dialog, int id, std::initializer_list<int> text_ids, int selected);

}  // namespace settings

namespace settings {
// A layout made by the layout function is in the drawing: the file module's
// layout grid has a column and a row, and an entity carries a layout copy
// number above 0.
bool LayoutPresent(const CAppState& state);
// The controller link is open.
bool LinkOpen(const CAppState& state);
// Posts a message to the drawing view, when there is one.
void PostToView(const CAppState& state, UINT message);
void RepaintView(const CAppState& state);
}  // namespace settings
