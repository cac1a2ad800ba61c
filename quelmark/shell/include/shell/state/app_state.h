#pragma once
// The program's one process-wide state: the controller link and the
// program's copy of the controller's parameter record, every setting that
// the document loads from "Config.ini" and the whole program reads, the
// language list, a few long-lived windows and bar edits, the path-order
// builder and the job records, the job information and thumbnail of the next
// download.
//
// Names that other parts of the program spell as globals of their own
// (g_bOrderValid, g_nMulEnable, g_selectionBox, ...) are references to the
// members here, so there is one home for each value.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geomkit/lists/rect.h"
#include "geomkit/lists/void_list.h"
#include "motionlink/controller_records.h"
#include "pathprep/options/path_sort_param.h"
#include "pathprep/pathorder/contour_nest.h"
#include "pathprep/pathorder/path_order.h"
#include "platform/base/win_types.h"

class CFileModule;
class CMainFrame;
class CMotionMgr;
class CAppState;
class CViewInterface;
class Dw_Drawable;
class Dw_Group;

namespace platform {
class Frame;
}

struct LanguageEntry {
  int id = 0;
  std::string description;
};

// One entry of the "BmpParameter" and "CircleParameter" tables.
struct NumberPair {
  double first = 0.0;
  double second = 0.0;
  bool operator==(const NumberPair&) const = default;
};

// The path-sort options, as section PATHSORTPARA stores them.
// The array-machining values of the processing-array command and the
// array-copy values (rows, columns, then spacings and staggers).
struct ArrayValues {
  int rows = 1;
  int cols = 1;
  float rowGap = 0.0f;
  float colGap = 0.0f;
  float rowShift = 0.0f;
  float colShift = 0.0f;
  float more[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const ArrayValues&) const = default;
};

// A tool-bar edit of the main frame (position, size, angle), which the view
// fills and reads by its text.
class CBarEdit {
 public:
  CBarEdit(platform::Frame* frame, UINT id) : frame_(frame), id_(id) {}
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  UINT GetDlgCtrlID() const { return id_; }

 private:
  platform::Frame* frame_;
  UINT id_;
};

// What an open controller link answers when it is attached: its parameter
// record. Asked on any thread (the link's calls are synchronous and the
// answer is plain data), taken on the user-interface thread.
struct LinkAnswer {
  CMotionMgr* link = nullptr;
  bool open = false;
  bool read = false;  // the record came whole and valid
  _SysParamSet record{};
};

class CAppState {
 public:
  // Members at their initial values; the link is attached later
  // (AttachLink), so that nothing here talks to a controller while the
  // program's static objects are made.
  CAppState();
  virtual ~CAppState();
  CAppState(const CAppState&) = delete;
  CAppState& operator=(const CAppState&) = delete;

  // Takes the controller link; when it is already open, reads the
  // controller's parameters into the record copy, refreshes the list of
  // controllers and sends the model byte (a record that does not come whole
  // and valid leaves the copy as it was). The same in two steps: AskLink
  // talks to the controller (on any thread), TakeLink keeps the link and its
  // record.
  void AttachLink(CMotionMgr* link);
  static LinkAnswer AskLink(CMotionMgr* link);
  void TakeLink(const LinkAnswer& answer);

  // Copies the controller's values into the settings and, with `offer`,
  // offers a firmware upgrade and, with `store` too, stores three settings
  // keys (a sheet that shows the record stores them only when it is
  // applied). Defined beside the upgrade prompt it shows
  // (app/apply_controller.cpp).
  void ApplyControllerParams(_SysParamSet& record, bool offer, bool store = true);

  // Deletes every job record (its members stay) and empties the list.
  void ClearJobRecords();

  // Points the path-order builder at this state: the layer tables of the
  // file module, the work table, the path-sort options, the job records and
  // the language texts of its messages. Defined with the document, whose
  // layer tables it reads (document/path_order_source.cpp).
  void ConnectPathOrder();

  // The upgrade file for the controller's record: "updatefile" in the
  // program folder, named by the record's two tag letters, card type and
  // board revision. Empty when the tag letters are not two ASCII letters or
  // digits.
  static std::string UpgradeFilePath(const _SysParamSet& record);

  // Access passwords (stored forms are salted hashes). A typed password
  // opens a mode when it matches that mode's password or the master
  // password while the master password is on. A password never set is its
  // default, hashed into its stored form by its first check.
  bool AccessPasswordMatches(bool vendor, std::string_view typed);
  // Stores the new password of the mode, in memory and in "Config.ini";
  // false when the file could not be written (memory keeps it).
  bool ChangeAccessPassword(bool vendor, std::string_view password);

  // ---- job records and lists ----
  std::vector<Dw_Group*> m_jobRecords;          // owned; members are not
  std::vector<std::string> m_controllerFiles;   // the controller's stored jobs
  std::vector<Dw_Drawable*> m_orderedEntities;  // the cutting order
  // What the path-order builder reads of the program; made before the
  // builder and gone after it.
  std::unique_ptr<PathOrderSource> m_orderSource;
  CPathOrder m_pathOrder;
  // The nests the path-order code builds per layer (owned), and the one
  // nesting engine of the whole drawing.
  std::vector<std::unique_ptr<CContourNest>> m_layerNests;
  CContourNest m_nest;
  CMotionMgr* m_pMotion = nullptr;  // deleted at exit
  // The machine panel's download of the current job under a job name,
  // interactive or not (the download road registers it; the shell never
  // links it). A drawing handed over with the download flag goes through
  // it. False when nothing was downloaded.
  std::function<bool(const std::string& job_name, bool interactive)> m_downloadJob;
  // Told when the link to the controller is made or lost, however that came
  // about (the start's search, a result that finds the link gone): what
  // lists the controller's stored jobs lists them afresh. The machine
  // panel registers it; the shell never links it.
  std::function<void()> m_linkChanged;

  // ---- import and preview (PREVIEW, CUSTOMER) ----
  std::string m_lastFilePath;
  int m_iPLT = 0;
  int m_iDXF = 0;
  bool m_bRotate = false;
  int m_iClose = 0;
  int m_iCenter = 0;
  bool m_bDstGuanghua = false;
  double m_dCloseLen = 0.2;
  int m_iView = 1;
  bool m_bFilterLine = true;
  double m_dFilterLen = 0.2;
  int m_iSelectPos = 0;
  bool m_bRDxfFont = false;

  // ---- document link and display (JIEMIAN, PATH, SEND) ----
  CFileModule* m_pFileModule = nullptr;
  int m_iHatchSolid = 0;
  int m_iNet = 0;
  int m_iPos = 0;
  int m_iNetJiange = 0;
  double m_dMoveStepMin = 0.0;
  double m_dCopyStepMin = 0.0;
  int m_iResolution = 0;
  int m_iVirual = 0;
  double m_dWidth = 0.0;
  double m_dHeight = 0.0;
  double m_dWidthReal = 0.0;
  double m_dHeightReal = 0.0;
  double m_dZLenReal = 0.0;
  int m_iPathMode = 0;
  double m_dBlockHeight = 0.0;
  double m_dSendLen = 0.0;
  int m_iSendMode = 0;
  int m_iControllerOption = 0;  // record byte 151
  bool m_bBxzd = false;

  // ---- bitmap and circle tables ----
  std::vector<NumberPair> m_bmpParams;
  std::vector<NumberPair> m_circleParams;
  bool m_bBmpParamSelect = false;
  bool m_bCircleParamSelect = true;

  // ---- windows and controls of the main frame ----
  CBarEdit* m_pEditX = nullptr;
  CBarEdit* m_pEditY = nullptr;
  CBarEdit* m_pEditWidth = nullptr;
  CBarEdit* m_pEditHeight = nullptr;
  CBarEdit* m_pEditAngle = nullptr;
  Gk_Rect m_selectionBox;
  HWND m_hMachinePanel = nullptr;

  // ---- array values ----
  ArrayValues m_workArray;
  // What the open array-machining dialog shows; back to 1 × 1 by its OK
  // and Cancel.
  ArrayValues m_workArrayPreview;
  ArrayValues m_arrayCopy{0, 0};

  // ---- language ----
  int m_language = 2052;
  std::vector<LanguageEntry> m_languageList;

  // ---- job information and thumbnail of the next download ----
  _WORK_INFO_V0 m_workInfo{};
  std::uint16_t m_thumbTag = 0;
  std::uint16_t m_thumbWidth = 0;
  std::uint16_t m_thumbHeight = 0;
  std::vector<std::uint8_t> m_thumbBits;
  int m_thumbBlockSize = 6;

  // ---- the program's copy of the controller record ----
  _SysParamSet m_sysParam{};

  // ---- motion, engraving and velocity (VEL_PARA, SEND, SYS_PARA, SCANPARA) ----
  int m_iPulse[3] = {0, 0, 0};
  double m_dHomeVel = 0.0;
  double m_dRectVelN = 0.0;
  double m_dRectVelW = 0.0;
  int m_iRectPower = 0;
  int m_iLaserPower = 0;
  int m_iLaserKhz = 0;
  int m_iMaxPower = 0;
  double m_dMoveVel = 0.0;
  double m_dStartVel = 0.0;
  double m_dStartAcc = 0.0;
  double m_dNoneVel = 0.0;
  double m_dNoneJerk = 0.0;
  double m_dNoneAcc = 0.0;
  double m_dCure = 0.0;
  double m_dXData = 0.0;
  double m_dYData = 0.0;
  double m_dMinLen = 0.0;
  int m_iTestTime = 0;
  bool m_bHomeXY = false;
  bool m_bHomeZ = false;
  unsigned m_uYuji1 = 0;  // ten times the setting, at most 100
  unsigned m_uYuji2 = 0;
  double m_dZLen = 0.0;
  int m_iZSpeed = 0;
  int m_iZAcc = 0;
  std::string m_userPassword;    // stored form, empty for the default
  std::string m_vendorPassword;  // stored form, empty for the default
  std::string m_masterPassword;  // stored form, empty for the default
  bool m_bMasterPassword = true;
  double m_dDkStartVel = 0.0;
  double m_dSkipVel = 0.0;
  double m_dSkipAcc = 0.0;
  double m_dErrorLen = 0.0;

  // ---- vendor limits (VENDOR) ----
  double m_dMaxStartVel = 0.0;
  double m_dMaxVel = 0.0;
  double m_dMaxJerk = 0.0;
  double m_dMaxAcc = 0.0;
  double m_dMaxBmpStartVel = 0.0;
  double m_dMaxBmpVel = 0.0;
  double m_dMaxBmpJerk = 0.0;
  double m_dMaxBmpAcc = 0.0;

  // ---- multi-head and pen (MULHEAD) ----
  int m_iMulEnable = 0;
  double m_dMinDis = 0.0;
  double m_dMinDisY = 0.0;
  double m_dWorkDis = 0.0;
  double m_dMirDis = 0.0;
  int m_iWorkStyle = 0;
  int m_iNumEnable = 0;
  int m_iWorkNum = 0;
  int m_iLianXu = 0;
  double m_dErrRadius = 0.0;
  int m_iAutoBreak = 1;
  int m_iAddObjYh = 0;
  int m_iPen = 0;
  bool m_bRedLaser2 = false;
  bool m_bPenHight = false;
  double m_dPenOffx = 0.0;
  double m_dPenOffy = 0.0;
  int m_iUpPenTime = 0;
  int m_iDownPenTime = 0;
  bool m_bJobFlag = false;  // job-stream working values
  // Set by the download dialog before a build: 0 no feed, 1 or 2 by the Z
  // axis before or after the job, 241 or 242 push plate, 255 by the head;
  // the feed length in mm.
  int m_iFeedMode = 0;
  double m_dFeedLength = 0.0;
  std::int32_t m_jobValues[5] = {0, 0, 0, 0, 0};

  // ---- path sort and order ----
  PathSortParam m_pathSort;
  bool m_bOrderValid = false;
  bool m_bReclassify = true;
  // The gap optimisation the contour ordering reads as a global.
  std::uint8_t& m_bJianxi = Bjianxi;

  // ---- slope engraving (PoduParameter) ----
  static constexpr int kEnergyCount = 10;
  bool m_bHavePo = true;
  double m_dPoLen = 3.0;
  int m_iPoCount = 5;
  std::array<double, kEnergyCount> m_energy{20.0, 36.0, 52.0, 68.0, 84.0, 100.0};

  // ---- remaining ----
  bool m_bSpare = false;
  CMainFrame* m_pMainFrame = nullptr;
  CViewInterface* m_pView = nullptr;  // the drawing view while its window exists
  bool m_bBsVel = false;
  bool m_bScanMode = false;
  int m_iBmpMode = 0;
  int m_iLaserDelay = 0;
  int m_iLaserTime = 0;
  int m_iMinVersion43 = 4;  // lowest firmware of card type 43 that needs no upgrade
  int m_iMinVersion28 = 2;
  int m_iCardType = 0;
  int m_iCardSubType = 0;
  bool m_bUpgradeAvailable = false;
  int m_iCustomYDir = 0;
};

// The one instance.
extern CAppState g_appState;

// Other spellings of the same values.
inline bool& g_bOrderValid = g_appState.m_bOrderValid;
inline int& g_nMulEnable = g_appState.m_iMulEnable;
inline int& g_nWorkStyle = g_appState.m_iWorkStyle;
inline double& g_dFilterLen = g_appState.m_dFilterLen;
inline int& g_nSelectPos = g_appState.m_iSelectPos;
inline HWND& g_machinePanelWnd = g_appState.m_hMachinePanel;
inline Gk_Rect& g_selectionBox = g_appState.m_selectionBox;
inline CBarEdit*& g_pEditX = g_appState.m_pEditX;
inline CBarEdit*& g_pEditY = g_appState.m_pEditY;
inline CBarEdit*& g_pEditWidth = g_appState.m_pEditWidth;
inline CBarEdit*& g_pEditHeight = g_appState.m_pEditHeight;
