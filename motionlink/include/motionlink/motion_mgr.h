#pragma once
// The controller link: one object per process through which the program finds
// controllers on the network (UDP) or USB, connects to one and sends it
// commands, files and records. Every call is synchronous on the caller's
// thread. Results are long codes: 0 success (a few commands answer 1 or a
// value), 1..255 the controller's status byte, -1 link closed or no valid reply.
// A transfer its caller stopped answers kTransferStopped.
//
// Names and texts are UTF-8 here; they travel as code-page 936 bytes, cut to
// their fields without splitting a double-byte character.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "motionlink/controller_records.h"

namespace motionlink {
class UdpLink;
class Deadline;
}  // namespace motionlink

// Receives progress positions 0..100 of a download.
using ProgressCallback = std::function<void(int position)>;
// A block transfer given a stop flag that was set (from any thread): it
// ended before the next block went out, and the controller did not get the
// whole file.
inline constexpr long kTransferStopped = -2;

inline constexpr std::uint16_t kControllerPort = 34952;

// The transport a link talks through. The numbers are the link kinds of the
// program's calls and of the settings file; any other number names no
// transport, and nothing can be sent or received through it.
enum class LinkKind : int { kNone = -1, kNetwork = 0, kUsb = 1 };
LinkKind LinkKindFromNumber(int kind);

// The transport: a UDP socket or the current USB device.
class CCommLink {
 public:
  CCommLink();
  virtual ~CCommLink();
  CCommLink(const CCommLink&) = delete;
  CCommLink& operator=(const CCommLink&) = delete;

  LinkKind m_kind = LinkKind::kNetwork;
  bool m_showMessages = false;                  // status codes shown in message boxes
  std::unique_ptr<motionlink::UdpLink> m_link;  // the working socket
  char m_ipText[16] = {};
  std::uint16_t m_port = kControllerPort;

 protected:
  // 1 when the link of that kind is open; 0 when it could not be opened or
  // the kind names no transport.
  int OpenLink(LinkKind kind);
  int CloseLink();
  // 0 when the whole frame went out.
  long SendFrame(const std::uint8_t* buffer, std::size_t length, int timeout_ms);
  // 0 when a reply of at least the 3 bytes code, kind and status arrived before
  // the deadline; `received` is its length (the buffer is zeroed first, and
  // at most `length` bytes are kept).
  long RecvFrame(std::uint8_t* buffer, std::size_t length, const motionlink::Deadline& deadline,
                 std::size_t& received);
  // 0 when a block arrived before the deadline; `received` is its length,
  // which may exceed `length` on the network (the rest is not kept).
  long RecvBlock(std::uint8_t* buffer, std::size_t length, const motionlink::Deadline& deadline,
                 std::size_t& received);
  // Replies that arrived after their command gave up would otherwise be read
  // as the answer to the next request.
  void DropStaleReplies();
  // Passes `code` through; with messages on, also shows its name (table 0 USB
  // statuses, table 1 controller statuses).
  long ReportStatus(long code, int table);
  std::size_t BlockSize() const;
};

// Settings of the selected profile's LaserConfig.ini; the library keeps them
// for the program and uses none of them itself.
struct LaserProfile {
  struct Axis {
    double limitN = -1000.0, limitP = 1000.0, workVel = 200.0, workAcc = 1000.0, homeVel = 100.0,
           homeAcc = 100.0;
  };
  int selectFlag = 1;
  Axis axis1, axis2, axis3;
  int axis1Home = 1;
  struct Scan {
    double maxAcc = 0.5, workAcc = 0.1, t = 0.03, maxVel = 500.0, noneVel = 400.0, startVel = 20.0,
           workVel = 200.0, accKong = 5000.0, close = 0.2, jianxi = 0.0, xAxisMaxVel = 20.0,
           yAxisMaxVel = 10.0, curvature = 30.0, minLineLength = 0.2;
  } scan;
  struct Laser {
    std::int16_t powerMode = 0, maxDutyRatio = 99, maxFrqRatio = 100, minDutyRatio = 0,
                 minFrqRatio = 0, outFrq = 50, maxLaserEnergy = 100;
    double followRatio = 60.0;
    bool stopStyle = true;
  } laser;
  struct VelLayout {
    double startVelNew = 30.0, xAxisMaxVel = 20.0, yAxisMaxVel = 15.0, curvature = 31.0,
           minLineLength = 0.2;
  } velLayout;
  struct WorkSet {
    double unitPrice = 10.0, delayTime = 1.0, sendLength = 100.0, lhStopX = 0.0, lhStopY = 0.0;
    bool autoSend = false, transeSend = false, autoAppLen = false, nested = false,
         workModel = false, rcModel = false;
    int workPathSel = 0;
  } workSet;
};

class CMotionMgr : public CCommLink {
 public:
  CMotionMgr();
  ~CMotionMgr() override;

  // ---- members the program reads or writes ----
  int m_writeUnitFlag = 0;
  double m_writeUnit = 1016.0;
  _NetParamSet m_netParam{};
  int m_workingType = 0;
  double m_whorlWidth1 = 100.0;
  int m_cardCount = 0;
  bool m_isOpen = false;
  bool m_jogX1 = true;  // the program's jog drive choice; the library never reads it
  std::string m_cardNameText;
  std::string m_ipString;
  std::string m_linkText;  // "NET:<address>" or "USB:COM--<number>"
  LaserProfile m_profile;
  std::vector<CardInfo> m_cardList;  // network controllers first, then USB ones
  CardInfo m_currentCard{};

  // ---- link ----
  // Reads the settings, then opens USB or else the network with discovery.
  void GetConfiInfor();
  long IniMotion(int working_type, int kind, const std::string& ip, int port);
  // Kind 1 switches to USB; kind 0 connects to `ip`. The address "192.168.1.0"
  // (or "0.0.0.0") disconnects: the socket is closed and commands fail.
  long CommSwitch(int kind, const std::string& ip, int port);
  long OpenUSBDevices(long number);
  long CloseUSBDevices();
  long GetUSBDevicesList(long* numbers, long& count);
  bool GetOpenState();
  // Closes the working socket: 1 when it was open and is closed, 0 when none
  // was open, -1 when closing it reported an error. Commands then fail until
  // CommSwitch opens a link again; a USB device stays open (CloseUSBDevices).
  long Close();
  long UpdateNetAllCardInfo();
  long GetNetCardNum() const { return m_cardCount; }
  static int GetCharIP(const std::string& text, unsigned char* out);
  void SetMessage(bool on) { m_showMessages = on; }
  // Takes one queued window message and dispatches it; a quit message is put
  // back (with exit code -1) for the loop that owns it.
  void DoEvents();

  // ---- block transfers ----
  // With `stop`, the transfer ends with kTransferStopped once the flag is
  // set, before the next block (or the next try of one) goes out.
  long SendDownData(const void* data, long length, const ProgressCallback& bar, bool show_progress,
                    const std::atomic<bool>* stop = nullptr);
  // 0 only when every block brought exactly the bytes asked of it (the last
  // may bring more, which are dropped); on a failure `destination` holds the
  // blocks received before it.
  long GetUpData(void* destination, long length);

  // ---- work control and motion ----
  // A reply shorter than what a command reads is no reply, and a command that
  // fails leaves its outputs as they were. Commands whose repetition changes
  // the machine (start, pause or continue, relative moves, jog steps, the
  // laser test and the frame trace) are sent once: when no valid reply comes,
  // a start is answered from the machine state and an absolute move from the
  // positions read back, every other one with -1.
  long SetWorkControl(int value);
  long Stop();
  long Pause_continue();
  long JogStop();
  long MoveRect();
  long TestCmd(long value);
  long Home(const bool axes[3]);
  long OneAxisCtrl(int axis, long direction, long distance);
  long StopSelAxis(int axis, int value);
  long MulAxisRlvMove(const bool axes[3], const double distance_mm[3], long a, long b);
  long MulAxisAbsMove(const bool axes[3], const double target_mm[3], long a, long b);
  long GetMuchAxisPos(const bool axes[3], long position[3]);
  long GetMuchAxisInfo(const bool axes[3], long values[3]);
  long SetMuchAxisPos(const bool axes[3], const long position[3]);
  long GetIOState(long& inputs, long& outputs);
  long SetOutIOState(long state);
  long GetNowStatus(long& state);
  long IsBusying(bool& busy);
  long GetWorkInfo(long& value, long& low16);

  // ---- stored files ----
  // The blocks may go on another thread than the program's windows (the
  // link is then used by that thread alone until it returns); `stop` as for
  // SendDownData.
  long DownFile(const std::string& name, long length, const unsigned char* data,
                const ProgressCallback& bar, const std::atomic<bool>* stop = nullptr);
  long FileExist(const std::string& name);
  long MyDeleteFile(const std::string& name);  // "*.*" clears every stored file
  // Fills at most `capacity` raw 16-byte names (not always terminated).
  long GetFileNameList(unsigned char (*names)[16], long capacity, long& count, long& default_index);
  long GetFileInfo(const std::string& name, _WORK_INFO_V0* info);
  long SetFileinfo(const std::string& name, const _WORK_INFO_V0& info);
  long MyGetDefaultFile(std::string& name);
  long SetDefaultFile(const std::string& name);
  long MySetDefaultFile(const std::string& name);

  // ---- parameters and information ----
  long GetSysPara(_SysParamSet& record);
  long SetSysPara(const _SysParamSet& record);
  long SysParaBackup();
  long SysParaRestore();
  long SetSysModel(long model);
  long GetSysInfo(long values[6]);
  long GetVelInfo(std::string& version);
  long SetNetParameter(const _NetParamSet& record);
  long ReadUserPara(_UserParamSet& record);
  long WriteUserPara(const _UserParamSet& record);
  long ReadMachinePara(_MaunParamSet& record);
  long WriteMachinePara(const _MaunParamSet& record);

  // ---- firmware and device ----
  long UpdateContronlSys(const std::string& path, const ProgressCallback& bar, bool show_progress);
  long SysFormat();
  long MotionCardReset() { return SysFormat(); }

 private:
  struct Exchange;
  enum class Heard;
  long CloseCurrIP() { return Close(); }
  long DiscoverNetCards(std::vector<std::array<std::uint8_t, 38>>& replies);
  void ReadSettings();
  long Run(const Exchange& exchange, std::uint8_t* reply);
  Heard Listen(const Exchange& exchange, std::uint8_t* reply, int& skipped, long& receive_error);
  long StatusOr(const std::uint8_t* reply, long success);
  long RelativeMove(const bool axes[3], const double distance_mm[3], long a, long b,
                    const long* expected_um);
  long MachineRunsAfterStart();
  long SendBlock(std::vector<std::uint8_t>& block, std::uint8_t sequence, bool first, bool last,
                 const std::atomic<bool>* stop);
  bool AwaitAck(std::uint8_t* ack, std::uint8_t sequence, bool first, bool last);
  long ExchangeParameterBlock(std::span<const std::uint8_t> frame, std::size_t reply_capacity,
                              bool check_open, bool stop_on_send_failure,
                              std::vector<std::uint8_t>& reply);
  // Sends a write: -1 when no answer came, 0 when the answer starts with the
  // block's header, 1 for any other answer.
  long SendParameterBlock(std::span<const std::uint8_t> frame, std::size_t reply_capacity,
                          bool stop_on_send_failure);
  // Reads a block: -1 when no answer came, 0 when it was exactly the header
  // and a record (whose bytes fill `bytes`), 1 for any other answer.
  template <class Record>
  long FetchParameterBlock(std::uint8_t type, bool check_open, bool stop_on_send_failure,
                           std::array<std::uint8_t, Record::kSize>& bytes);
  template <class Record>
  long ReadParameterBlock(std::uint8_t type, Record& record, bool check_open,
                          bool stop_on_send_failure);
  // Writes the record and reads it back: 0 only when the controller holds
  // exactly the bytes written.
  template <class Record>
  long WriteParameterBlock(std::uint8_t type, const Record& record, std::size_t reply_capacity,
                           bool stop_on_send_failure);
  template <class Record>
  long UploadRecord(long announced, Record& record);
  long DefaultFileBytes(std::string& raw_name);
  void ListUsbControllers(const std::vector<long>& numbers, std::size_t first_index, long now_open,
                          int& selected_index);
};

// From now on the network search also asks at `address`, a loopback address
// 127.a.b.c with c from 2 to 254, sending from 127.a.b.1: a controller
// simulated on this machine is found like one on the network. Asked for by a
// person at start; the search covers the network interfaces only otherwise.
// False, and nothing added, for any other text.
bool AddLoopbackSearchAddress(const std::string& address);

// The process's controller link, created (and opened) on first use.
CMotionMgr* CreateMotionMgr();
CMotionMgr* GetMotionMgr();
void ReleaseMotorMgr();
