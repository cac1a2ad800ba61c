#pragma once
// Dialog windows made from templates, modal and modeless, and the
// Windows-named calls on dialog items.
#include <string>

#include "platform/resources/dialog_template.h"
#include "platform/window/window_backend.h"

// Answers TRUE when it handled the message (WM_INITDIALOG: TRUE to let the
// dialog set the focus). Unhandled messages get the dialog's default handling.
using DLGPROC = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL MapDialogRect(HWND dialog, RECT* rect);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace platform {

// Makes the dialog window and its controls (hidden unless the template says
// WS_VISIBLE), then sends WM_INITDIALOG with `param`. Child templates
// (WS_CHILD) need a parent. Null for a parent that is not a window.
HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HWND parent, DLGPROC proc,
                              LPARAM param = 0);
// The same, for classes that take the window's messages themselves: `attach`
// runs once the window and its controls exist, before WM_INITDIALOG.
HWND CreateDialogWindow(const DialogTemplate& dialog, HWND parent,
                        const std::function<void(HWND)>& attach, LPARAM param = 0);
HWND CreateDialogFromResource(int template_id, HWND parent, DLGPROC proc, LPARAM param = 0);
// Runs a dialog modally: owner disabled while it runs, the window destroyed
// after; answers what EndDialog gave, or -1 when the template is missing.
INT_PTR DialogBoxFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC proc,
                              LPARAM param = 0);
INT_PTR DialogBoxFromResource(int template_id, HWND owner, DLGPROC proc, LPARAM param = 0);
// Runs an existing dialog window modally (the class-based dialogs do this).
INT_PTR RunModalDialog(HWND dialog);
// Runs an existing dialog window modally until it ends itself (its own
// messages call EndDialog, such as the one that says work on another thread
// is done) or is destroyed, on a real loop on every backend: a test's dialog
// scripts are not used for it, and a run that stops early leaves the dialog
// open and not cancelled. Answers what EndDialog gave, -1 while still open.
INT_PTR RunSelfEndingDialog(HWND dialog);

// State of a dialog window.
bool IsDialog(HWND window);
bool DialogEnded(HWND dialog);
INT_PTR DialogResult(HWND dialog);
int DialogTemplateId(HWND dialog);
DialogUnits DialogUnitsOf(HWND dialog);
// The modal dialogs running now, the innermost last.
std::vector<HWND> ModalDialogs();
// Whether anything runs modally now: a dialog above, or a file dialog, the
// folder browser or a message box, which are no dialog windows of the model.
// What must not happen under a modal window (a drawing handed over) waits
// until this is false.
bool ModalRunning();
// Marks a modal run that is no dialog window of the model for as long as it
// lives (on any thread).
class ModalRun {
 public:
  ModalRun();
  ~ModalRun();
  ModalRun(const ModalRun&) = delete;
  ModalRun& operator=(const ModalRun&) = delete;
};

}  // namespace platform
