#pragma once
// The information of a job stored in the controller (dialog 181): start
// and stop points, speed ratio, powers and counts, written back by Apply.
#include <string>

#include "machine/files/controller_files.h"
#include "motionlink/controller_records.h"
#include "platform/dialogs/dialog.h"

class CAppState;

class CFileInfoDlg : public CDialog {
 public:
  static constexpr UINT IDD = 181;
  explicit CFileInfoDlg(CAppState& state, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Sends the record with the dialog's values; the dialog stays open.
  void OnApply();

  _WORK_INFO_V0 m_record{};  // filled by the caller before the dialog opens
  std::string m_name;        // the stored job's name, as the list shows it
  FileInfoValues m_values;

 private:
  void EnablePoints();
  CAppState& state_;
};

// The name check before a job is stored (dialog 178): the caller sets the
// name, the person may change it and ask whether it is free.
class CRenameDlg : public CDialog {
 public:
  static constexpr UINT IDD = 178;
  explicit CRenameDlg(CAppState& state, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  // Asks the controller; "free" is said only for a name it does not hold.
  long OnCheckName();

  std::string m_name;

 private:
  CAppState& state_;
};
