#pragma once
// Property sheets: pages (child dialogs from templates) behind tabs with OK,
// Cancel and Apply, or in wizard mode with Back, Next, Finish and Cancel.
#include <string>
#include <vector>

#include "platform/dialogs/controls.h"

inline constexpr int ID_APPLY_NOW = 0x3021;
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int ID_WIZFINISH = 0x3025;
inline constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

inline constexpr DWORD PSWIZB_BACK = 0x1;
inline constexpr DWORD PSWIZB_NEXT = 0x2;
inline constexpr DWORD PSWIZB_FINISH = 0x4;
inline constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;

inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT template_id, UINT caption_id = 0);
  explicit CPropertyPage(const platform::DialogTemplate& page);

  // FALSE keeps the page from showing (the sheet goes on in the same direction).
  virtual BOOL OnSetActive();
  // FALSE keeps the page (data exchange failed); default UpdateData(TRUE).
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();  // default: OnOK(); TRUE
  virtual void OnReset();  // default: OnCancel()
  virtual BOOL OnQueryCancel();
  // 0: the next (previous) page; -1: stay; else the template id of the page to show.
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  virtual BOOL OnWizardFinish();  // FALSE keeps the wizard open
  void OnOK() override {}
  void OnCancel() override {}
  void SetModified(BOOL changed = TRUE);
  bool IsModified() const { return modified_; }
  CPropertySheet* GetSheet() const { return sheet_; }
  std::string Title() const;

 private:
  friend class CPropertySheet;
  CPropertySheet* sheet_ = nullptr;
  bool modified_ = false;
};

class CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(std::string caption, CWnd* parent = nullptr, UINT select_page = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetActiveIndex() const { return active_; }
  CPropertyPage* GetActivePage() const { return GetPage(active_); }
  int GetPageIndex(const CPropertyPage* page) const;
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

  void SetWizardMode() { wizard_ = true; }
  bool IsWizardMode() const { return wizard_; }
  void SetWizardButtons(DWORD flags);
  void SetFinishText(const std::string& text);
  BOOL PressButton(int button);
  void SetTitle(const std::string& title);
  CTabCtrl* GetTabControl() { return &tab_; }

  // IDOK, IDCANCEL, or ID_WIZFINISH in wizard mode.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  std::string m_strCaption;
  CWnd* m_pParentWnd;

 private:
  bool CreatePage(int index);
  bool ShowPage(int index, int direction);
  void Next(int direction);
  void Finish();
  void Ok(bool close);
  void Cancel();
  RECT PageArea() const;

  std::vector<CPropertyPage*> pages_;
  int start_page_;
  int active_ = -1;
  bool wizard_ = false;
  DWORD wizard_buttons_ = PSWIZB_BACK | PSWIZB_NEXT;
  CTabCtrl tab_;
};
