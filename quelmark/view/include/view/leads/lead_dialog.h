#pragma once
// The lead settings dialog (227): the lead lengths, angles, types, cut side
// and end treatment, and the buttons that add leads to all objects or the
// selection, delete them, and check them for interference. Modeless: made
// once by its command, shown and refreshed on every later use, hidden by
// "退出". The settings reach the process-wide lead settings only when leads
// are added (or OK applies them).
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;
class Dw_Object_List;
class Dw_Operation;
class Gk_Void_List;

class CLeadDlg : public CDialog {
 public:
  static constexpr UINT IDD = 227;
  CLeadDlg(CAppState& state, CWnd* parent);

  // Made by the command: the template, translated, its combos filled from
  // the settings, placed inside the main window's top right corner.
  BOOL CreateModeless(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

  // Every show: texts again, the type, side and end-treatment combos
  // refilled in the language in use (type and side set from the settings,
  // the end treatment kept at the choice left in it), lengths and angles
  // (degrees) loaded.
  void Refresh();
  // The ranges of the lengths (0..10000) and, without the automatic angle,
  // of the angles (0..360); false with a message and the focus on the edit.
  bool ValidateLeadInput();
  // The dialog into the process-wide lead settings.
  void ApplyLeadSettings();
  void OnAddLeads();
  void OnDeleteLeads();
  void OnAutoAngle();
  void OnCheckLeads();

  double m_inLength = 5.0;   // edit 1217, mm
  double m_inAngle = 45.0;   // edit 1218, degrees
  double m_outLength = 5.0;  // edit 1221
  double m_outAngle = 45.0;  // edit 1216
  int m_autoAngle = 0;       // check box 1477
  double m_endLength = 0.0;  // edit 1219
  int m_allObjects = 1;      // radios 1570 (1) and 1571 (0)

 private:
  Dw_Operation* Operation() const;
  // In the status bar, after a lead operation: language text `text` with
  // `arguments` and, last, how many contours of what it worked on have leads
  // now (the selection, else the whole drawing).
  void ShowLeadCount(int text, std::vector<std::string> arguments, Gk_Void_List* selection,
                     Dw_Object_List& entities);
  void FillCombo(int id, std::initializer_list<std::string> texts, int selected);
  void PlaceInFrame();
  // Message 32917 with the range, the edit focused and its text selected.
  bool RefuseInput(int id, const char* range);

  CAppState& state_;
  NumericKeyFilter keys_;
};
