#pragma once
// The material size dialog (210): the sheet an auto fill is to cover and
// the options of the pitch compaction (minimum gap, compaction on or off,
// single mirroring allowed). The options live in "Config.ini" [AUTONEST];
// the sheet size never does: each caller presets it and reads it back.
#include <cstdint>

#include "platform/dialogs/dialog.h"

class CMaterialSizeDlg : public CDialog {
 public:
  static constexpr UINT IDD = 210;
  explicit CMaterialSizeDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // "确 定": stores the options and ends with IDOK; "取 消" ends with 0.
  void OnConfirm();
  void OnDiscard();
  void OnToggleAutoNest();

  double sheetHeight = 0.0;
  double sheetWidth = 0.0;
  double minGap = 0.0;
  int singleMirror = 0;
  std::uint8_t autoNest = 1;

 private:
  void EnableCompactionOptions();
};
