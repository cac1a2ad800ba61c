#pragma once
#include "controls/control_procs.h"
#include "platform/dialogs/dialog_calls.h"

namespace platform::detail {

struct DialogState : ControlData {
  ~DialogState() override;
  int template_id = 0;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  int def_id = IDOK;
  DialogUnits units;
  DLGPROC proc;
  HFONT font = nullptr;  // owned
};

DialogState* FindDialogState(HWND dialog);

// The headless backend's parts that live with their families.
void RunScriptedFileDialog(FileDialogSession& session);
UINT RunScriptedMenu(HMENU menu, POINT screen, HWND owner);

}  // namespace platform::detail
