#pragma once
// The centre-circle dialog (302): a small circle, as a polyline, at the
// centre of every closed polyline of the drawing or of the selection, on
// each polyline's own layer or on a new cutting layer of their own, all in
// one undo step. Nothing of it is kept in the settings.
#include <vector>

#include "platform/dialogs/dialog.h"

class CQuelmarkDoc;
class Dw_Lines;
class Dw_Operation;

class CCenterCircleDlg : public CDialog {
 public:
  static constexpr UINT IDD = 302;
  // The smallest and largest radius the dialog takes, in mm.
  static constexpr double kMinRadius = 0.099;
  static constexpr double kMaxRadius = 5.0;

  CCenterCircleDlg(CQuelmarkDoc& document, Dw_Operation& operation, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  // For a polyline with at least three vertices whose ends meet (it is
  // marked closed): a circle polyline of m_radius at the centre of its
  // extents on `layer`, appended to `out`; true then. Any other polyline is
  // marked open and gets none.
  bool AddCentreCircle(Dw_Lines* polyline, std::vector<Dw_Lines*>& out, int layer);
  // The lowest layer 0..45 no entry of the used-layer table refers to; -1
  // when every layer is in use.
  static int FreeLayer(const CQuelmarkDoc& document);

  int m_scope = -1;  // 0 every polyline of the drawing, 1 the selected ones
  double m_radius = 0.0;
  int m_newLayer = 0;

 private:
  std::vector<Dw_Lines*> Targets();

  CQuelmarkDoc& document_;
  Dw_Operation& operation_;
};
