/*
 * Lets the user type an X and Y in millimetres, or fill them from a source chosen in a list. The
 * source is either the head position the controller reports or a corner of the drawing's extents.
 * OK and Cancel both end only once both edits hold numbers. FitsMicrometres tells whether a value
 * survives conversion to signed 32-bit micrometres.
 */
#include "machine/coords/coord_dialog.h"

#include <cmath>
#include <cstdio>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "motionlink/motion_mgr.h"
#include "platform/window/control_messages.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// Three decimals show the value to the micrometre.
std::string Millimetres(double mm) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", mm);
  return text;
}

}  // namespace

bool FitsMicrometres(double mm) {
  // For example, 2147483.647 mm fits and 2147483.648 mm does not; NaN and infinity never fit.
  return std::isfinite(mm) && std::fabs(mm * 1000.0) <= 2147483647.0;
}

CCoordDlg::CCoordDlg(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {
  MapCommand(kGet, [this] { OnGetCoordinates(); });
  // Cancel still takes the edits (they must be numbers) but changes nothing
  // for the caller.
  MapCommand(kCancel, [this] {
    if (UpdateData(TRUE)) EndDialog(IDCANCEL);
  });
}

BOOL CCoordDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, IDD);
  CDialog::OnInitDialog();
  SendDlgItemMessage(kSource, CB_RESETCONTENT);
  // Five texts fill the list: entry 0 is the machine position, and entries 1 to 4 are the corners
  // used by OnGetCoordinates.
  for (int id = 33069; id <= 33073; ++id) {
    const std::string text = GetLangString(id);
    SendDlgItemMessage(kSource, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendDlgItemMessage(kSource, CB_SETCURSEL, 0);
  return TRUE;
}

void CCoordDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kX, m_x);
  DDX_Text(dx, kY, m_y);
}

void CCoordDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CCoordDlg::OnGetCoordinates() {
  const int source = static_cast<int>(SendDlgItemMessage(kSource, CB_GETCURSEL));
  double x = 0.0;
  double y = 0.0;
  // No selection (-1) also reads the machine. Only X and Y are asked for, and micrometres become
  // millimetres: 125500 gives 125.500.
  if (source <= 0) {
    const bool axes[3] = {true, true, false};
    long position[3] = {0, 0, 0};
    const long code = state_.m_pMotion != nullptr ? state_.m_pMotion->GetMuchAxisPos(axes, position)
                                                   : -1;
    // On any non-zero result, which has already been reported, the edits keep their values.
    if (ReportControllerResult(state_, code) != 0) return;
    x = position[0] * 0.001;
    y = position[1] * 0.001;
  } else {
    // With no view, no drawing or no extents, the edits are left as they were.
    if (state_.m_pView == nullptr || state_.m_pView->Operation().drawing() == nullptr) return;
    Gk_Rect extents;
    Gk_Rect overall;
    if (!api_dw_get_entity_list_rect(state_.m_pView->Operation().drawing()->object_list(), extents,
                                     overall))
      return;
    // The machine's Y grows downwards: the upper corners have the smaller Y.
    const double min_x = std::min(extents.lt().x(), extents.rb().x());
    const double max_x = std::max(extents.lt().x(), extents.rb().x());
    const double min_y = std::min(extents.lt().y(), extents.rb().y());
    const double max_y = std::max(extents.lt().y(), extents.rb().y());
    // Source 1 gives (min x, min y), 2 gives (max x, min y), 3 gives (min x, max y) and 4 gives
    // (max x, max y).
    x = source == 1 || source == 3 ? min_x : max_x;
    y = source <= 2 ? min_y : max_y;
  }
  SetDlgItemText(kX, Millimetres(x));
  SetDlgItemText(kY, Millimetres(y));
}
