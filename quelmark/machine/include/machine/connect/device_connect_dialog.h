#pragma once
// The device connection dialog: the controllers the link finds on the
// network and on USB, and the connection to one of them made, dropped or
// renamed. Modal, from the frame's command and the connection pane.
#include <string>

#include "platform/dialogs/dialog.h"

class CAppState;
class CMainFrame;
class CMotionMgr;

class CDeviceConnectDlg : public CDialog {
 public:
  static constexpr UINT IDD = 111;
  static constexpr int kList = 1105;
  static constexpr int kConnect = 1123;
  static constexpr int kRefresh = 1021;
  static constexpr int kDisconnect = 1227;
  static constexpr int kRename = 1022;
  static constexpr int kName = 1024;
  static constexpr int kAddress = 1219;
  static constexpr int kMask = 1215;
  static constexpr int kGateway = 1211;
  static constexpr int kSetNetwork = 1130;

  CDeviceConnectDlg(CAppState& state, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  void OnRefresh();
  // Connects the controller of the selected row: true when the link is
  // open and the controller's records were read.
  bool OnConnect();
  void OnDisconnect();
  void OnRename();
  void OnSetNetParams();

  std::string m_name;
  DWORD m_address = 0;
  DWORD m_mask = 0;
  DWORD m_gateway = 0;

 private:
  CMotionMgr* Link() const;
  int SelectedRow() const;
  void SetConnected(bool connected);
  // Reads the controller's record and makes the program's settings follow.
  long ReadControllerRecord(bool offer_upgrade);

  CAppState& state_;
};

// The controller's name as a 16-byte field: the UTF-8 `name` in the
// controller's code page, cut at a character within 16 bytes, zero padded.
void StoreControllerName(const std::string& name, char (&field)[16]);

// Command 32818 and the connection pane (218) open the dialog.
void InstallDeviceConnectCommands(CMainFrame& frame, CAppState& state);
