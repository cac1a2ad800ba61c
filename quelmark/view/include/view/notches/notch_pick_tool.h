#pragma once
// The pick tool of the size notches: each click on a polyline cuts the
// dialog's teeth into it at the clicked point; a right click ends it.
#include "cadcore/tools/mouse_tool.h"

class CQuelmarkDoc;
class CSizeNotchDlg;

inline constexpr long kNotchPickToolTag = -317;

class CNotchPickTool : public Dw_Mouse_Tool {
 public:
  CNotchPickTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document,
                 CSizeNotchDlg* dialog);
  ~CNotchPickTool() override;

  void lbuttondown(int flags) override;
  void rbuttondown(int flags) override;

 protected:
  void create_relation() override;

 private:
  CSizeNotchDlg* dialog_;
  CQuelmarkDoc* document_;
};
