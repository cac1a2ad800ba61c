#pragma once
// Window and dialog classes in the framework's shape: CWnd wraps a window and
// routes its messages to virtual handlers and to handlers mapped by command,
// notification or message; CDialog runs a dialog template modally or
// modeless with init, OK, cancel and close handling and data exchange.
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dialogs/dialog_calls.h"

class CDataExchange;

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // Binds the object to a window without taking its messages.
  BOOL Attach(HWND window);
  HWND Detach();
  // Binds the object and routes the window's messages through WindowProc;
  // what it does not handle goes to the window's previous handler.
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  // The object bound to `window`, or a temporary one the layer keeps until
  // the window is destroyed.
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);

  BOOL DestroyWindow();
  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const;
  int GetDlgCtrlID() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);

  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  void GetWindowText(std::string& text) const { text = GetWindowText(); }
  int GetWindowTextLength() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags);
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void UpdateWindow();
  void SetFont(HFONT font, BOOL redraw = TRUE);
  HFONT GetFont() const;
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;

  void SetDlgItemText(int id, const std::string& text);
  std::string GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, UINT value, BOOL is_signed = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL is_signed = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  int GetCheckedRadioButton(int first, int last) const;  // 0 when none
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;

  // Handlers by command id (menu commands and BN_CLICKED), by control and
  // notification code, by WM_NOTIFY code, and by message. Mapped handlers run
  // before the virtual ones below.
  void MapCommand(UINT id, std::function<void()> handler);
  void MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
  void MapControl(UINT id, WORD code, std::function<void()> handler);
  void MapNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler);
  void MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);

  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  // A notification of this window, offered to it before its parent handles
  // it (the framework's reflection); TRUE with `result` set takes it.
  virtual BOOL OnChildNotify(UINT /*message*/, WPARAM /*wparam*/, LPARAM /*lparam*/,
                             LRESULT* /*result*/) {
    return FALSE;
  }
  virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Runs when the window is gone (after WM_NCDESTROY); the object is unbound.
  virtual void PostNcDestroy() {}

 protected:
  platform::WindowHandler previous_;  // the handler before SubclassWindow

 private:
  void Bind(HWND window);
  void Unbind();
  std::map<UINT, std::function<void()>> commands_;
  std::vector<std::tuple<UINT, UINT, std::function<void(UINT)>>> ranges_;
  std::map<std::pair<UINT, WORD>, std::function<void()>> controls_;
  std::map<std::pair<UINT, UINT>, std::function<void(NMHDR*, LRESULT*)>> notifies_;
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> messages_;
};

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id = 0, CWnd* parent = nullptr);
  // A dialog from a template held by the caller rather than the resources.
  CDialog(const platform::DialogTemplate& dialog, CWnd* parent);
  ~CDialog() override;

  // Runs modally; answers the EndDialog code, -1 when the template is missing.
  virtual INT_PTR DoModal();
  // Makes a modeless dialog (shown when the template says WS_VISIBLE).
  BOOL Create(UINT template_id, CWnd* parent = nullptr);
  BOOL Create(const platform::DialogTemplate& dialog, CWnd* parent = nullptr);
  void EndDialog(INT_PTR result);

  // FALSE when a value failed to validate: the message was shown and the
  // focus is on the control that holds it.
  BOOL UpdateData(BOOL save_and_validate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);
  virtual BOOL OnInitDialog();  // UpdateData(FALSE); TRUE to focus the first control
  virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();      // EndDialog(IDCANCEL)

  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  BOOL MapDialogRect(RECT* rect) const;

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 protected:
  const platform::DialogTemplate* Template() const;
  // Makes the window from the template and binds it; WM_INITDIALOG follows.
  BOOL CreateFromTemplate(const platform::DialogTemplate& dialog, HWND parent, bool modal);

 private:
  std::unique_ptr<platform::DialogTemplate> inline_template_;
};

// Data exchange between controls and member values. A failed conversion or
// validation shows the message, puts the focus on the control and marks the
// exchange failed; later exchange calls of the same pass then do nothing.
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate);
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  void Fail();
  bool Failed() const { return failed_; }
  HWND m_hWndLastControl = nullptr;
  bool m_bEditLastControl = false;

 private:
  bool failed_ = false;
};

void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// `id` is the first radio button of its group (the one with WS_GROUP);
// -1 when none is checked.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_CBStringExact(CDataExchange* dx, int id, std::string& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, std::string& value);
void DDX_Slider(CDataExchange* dx, int id, int& pos);
void DDX_IPAddress(CDataExchange* dx, int id, DWORD& address);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
void DDV_MinMaxLong(CDataExchange* dx, long value, long min, long max);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min, double max);
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float min, float max);
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count);

// The wait cursor while an operation runs; nests.
void BeginWaitCursor();
void EndWaitCursor();
class CWaitCursor {
 public:
  CWaitCursor() { BeginWaitCursor(); }
  ~CWaitCursor() { EndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore() {}
};

namespace platform {
int WaitCursorDepth();
// Numbers as dialogs show and read them, in the C locale: integers plainly,
// reals rounded to 15 significant digits (the binary error of a decimal
// does not show: 0.1 + 0.2 is 0.3) and written without an exponent, as a
// person types them (0.0000005, not 5e-07).
std::string FormatDouble(double value, int significant = 15);
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInteger(std::string_view text);
// A value kept as a float, as a double field shows it: the decimal the
// float stands for (0.1f is 0.1, where widening it gives 0.100000001490116).
double WidenAsTyped(float value);
}  // namespace platform
