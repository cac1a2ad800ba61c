#pragma once
// The machine parameters page (dialog 218): the controller's system record
// in engineering units, kept in "Config.ini", the application state and,
// when connected, the controller; read back from the controller, saved and
// loaded as ".sys" files, backed up and restored on the controller.
#include <optional>

#include "motionlink/controller_records.h"
#include "platform/dialogs/dialog.h"
#include "settings/common/shown_numbers.h"
#include "settings/pages/machine_values.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;
class CProcessParamPage;

class CMachineParamPage : public CDialog {
 public:
  static constexpr UINT IDD = 218;
  explicit CMachineParamPage(CAppState& state);

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Reads the controls and checks their ranges, showing the message of the
  // first bad field; stores nothing. Without a controller record on the page
  // and no link, only the fields the person changed are checked.
  bool CheckValues();
  // Validates, asks the user password when told, stores the values in
  // "Config.ini", the application state and its record, and sends the
  // record when told and connected. True when everything went.
  bool OnApply(bool ask_password, bool send);
  // Shows a record read from the controller or a file.
  void FillFromRecord(const _SysParamSet& record);
  // The record as the page would send it (for export).
  _SysParamSet BuildRecord();
  // Showing a record puts its work table into the program at once, for the
  // view to frame, and its Z travel and Z jog sense with it; a sheet closed
  // without applying takes back what was not applied. True when the work
  // table went back.
  bool TakeBackUnapplied();

  void OnReadDevice();  // 1023
  void OnExport();      // 1063
  void OnImport();      // 1066
  void OnBackup();      // 1361
  void OnRestore();     // 1362
  void OnCalculator(int drive);

  MachineValues m_values;
  _SysParamSet m_workRecord{};
  _SysParamSet m_exportRecord{};
  CProcessParamPage* m_processPage = nullptr;

 private:
  bool ReadControls();
  bool Validate();
  void ShowValues();
  // The note that says why unchanged fields go unchecked, shown while no
  // controller record filled the page and no controller is connected.
  void ShowUncheckedNote();
  void FillLists();
  void StoreIntoState();
  void WriteConfig();
  void UpdateProcessPage(bool dual);

  // What showing a record changes in the program's settings before any
  // apply: the work table the view frames (travel and origin corner), the Z
  // travel, jog sense, speed and acceleration, and the second head.
  struct WorkTable {
    double width = 0.0;
    double height = 0.0;
    int originCorner = 0;
    bool operator==(const WorkTable&) const = default;
  };
  struct Shown {
    WorkTable table;
    double zTravel = 0.0;
    int zDirection = 0;
    int zSpeed = 0;
    int zAcc = 0;
    int dualHead = 0;
    double minDistance = 0.0;
    bool redLaser2 = false;
  };
  Shown ShownInState() const;

  CAppState& state_;
  // As the page found it or last applied it.
  std::optional<Shown> applied_;
  NumericKeyFilter keys_;
  settings::ShownNumbers numbers_;
  bool from_record_ = false;  // the values came from a controller's record
  bool shown_dual_head_ = false;
};
