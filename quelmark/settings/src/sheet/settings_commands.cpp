#include "settings/sheet/settings_commands.h"

#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "settings/access/vendor_dialog.h"
#include "settings/sheet/sys_param_sheet.h"
#include "shell/frame/main_frame.h"
#include "shell/state/view_interface.h"
#include "shell/state/app_state.h"

void ShowGroupsFilled(Dw_Operation& operation, bool filled) {
  Dw_Drawing* drawing = operation.drawing();
  if (drawing == nullptr) return;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
    if (o->object_id() == Dw_Object::kGroup) static_cast<Dw_Group*>(o)->FillDisplay(filled);
  operation.redraw_all();
}

void InstallSettingsCommands(CMainFrame& frame, CAppState& state) {
  platform::Frame* window = frame.GetFrame();
  if (window == nullptr) return;
  platform::ActionRegistry& actions = window->Actions();
  CMainFrame* owner = &frame;
  actions.OnCommand(kCommandSysParams, [owner, &state] {
    const int hatch = state.m_iHatchSolid;
    CWnd* parent = CWnd::FromHandle(owner->GetSafeHwnd());
    owner->m_sysParamPage = RunSysParamSheet(state, owner->m_sysParamPage, parent);
    if (state.m_pView == nullptr) return;
    // A changed fill display reaches every group of the drawing at once.
    if (state.m_iHatchSolid != hatch)
      ShowGroupsFilled(state.m_pView->Operation(), state.m_iHatchSolid != 0);
    // Whatever the sheet applied (the grid, say) shows now, also when it
    // was closed by Cancel after an Apply.
    state.m_pView->Operation().redraw_all();
    state.m_pView->Invalidate();
  });
  actions.OnCommand(kCommandVendorLimits, [owner, &state] {
    RunVendorLimits(state, CWnd::FromHandle(owner->GetSafeHwnd()));
  });
}
