#pragma once
// The simulated controller's behaviour, independent of the transport: its
// file store, default file, system record, machine state, axes and the block
// transfers in progress. A front end hands every datagram or USB write to
// Handle and sends back what it answers.
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "controller_sim/fault_plan.h"

namespace sim {

enum class Transport { kUdp, kUsb };

// Bytes per block on each transport: 1024 on UDP, 6143 on USB.
std::size_t BlockSize(Transport transport);

// One reply as the front end should deliver it.
struct Outgoing {
  std::vector<std::uint8_t> bytes;
  int delay_ms = 0;           // kLate
  bool wrong_sender = false;  // kWrongSender
};

// A continuous jog: a one-axis move with distance 0 runs the axis until the
// work control stops it. A repeated start of the running jog only keeps it
// going, and a stop with no jog running stops nothing, so `starts` and
// `stops` count motions, not requests.
struct JogState {
  bool running = false;
  int axis = -1;
  int direction = 0;  // as sent: 0 towards larger positions, else smaller
  std::size_t starts = 0;
  std::size_t stops = 0;
};

struct StoredFile {
  std::string name;  // raw name bytes, up to 16, without padding
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 260> info{};
};

class ControllerCore {
 public:
  ControllerCore();

  // Answers a request, applying the next fault of the plan that matches it.
  std::vector<Outgoing> Handle(std::span<const std::uint8_t> request, Transport transport);
  // The same with a fault the front end already took from the plan.
  std::vector<Outgoing> Handle(std::span<const std::uint8_t> request, Transport transport,
                               std::optional<FaultRule> fault);

  FaultPlan& Faults() { return faults_; }

  // ---- state, for tests to arrange and inspect (all thread safe) ----
  std::array<std::uint8_t, 208> SysRecord() const;
  void SetSysRecord(const std::array<std::uint8_t, 208>& record);
  std::vector<StoredFile> Files() const;
  void PutFile(const StoredFile& file);
  std::string DefaultFile() const;
  void SetDefaultFile(const std::string& name);
  std::vector<std::uint8_t> Firmware() const;
  std::array<std::uint8_t, 264> UserParams() const;
  std::array<std::uint8_t, 48> MachineParams() const;
  std::array<std::uint8_t, 36> NetParams() const;
  void SetMachineState(std::uint8_t state);
  std::uint8_t MachineState() const;
  // Where the axes stand now, a running jog's travel included.
  std::array<std::int32_t, 4> AxisPositions() const;
  void SetAxisPositions(const std::array<std::int32_t, 4>& positions);
  JogState Jog() const;
  void SetJogSpeed(std::int32_t um_per_second);
  // The clock a continuous jog runs by is the steady clock until a test
  // holds it; then only AdvanceClock moves it, and the axis travels exactly
  // the jog speed times the time advanced.
  void HoldClock();
  void AdvanceClock(std::chrono::microseconds by);
  void SetWorkValue(std::int32_t value);     // what 0x37 reports from byte 3 on
  void SetWorkReplyKind(std::uint8_t kind);  // 2 (busy query) or 7 (work information)
  std::uint8_t Outputs() const;
  int SysModel() const;

  // Announced upload lengths differ from the data by `announce_delta` bytes
  // (or are replaced by `announce_override`); each upload block carries
  // `block_delta` bytes more (or fewer) than asked.
  void SetUploadSkew(int announce_delta, int block_delta,
                     std::optional<std::int32_t> announce_override = {});
  // Upload block k of a transfer carries deltas[k] bytes more (or fewer) than
  // asked, in place of the block delta above; blocks past the list use that.
  void SetUploadBlockDeltas(std::vector<int> deltas);

  // Every request received, in order (on by default; the benchmark turns it off).
  void SetLogging(bool on);
  std::vector<std::vector<std::uint8_t>> Requests() const;
  // The requests received with this code.
  std::size_t RequestsWithCode(std::uint8_t code) const;
  std::size_t BlocksAccepted() const;

 private:
  enum class DownTarget { kNone, kFile, kSysRecord, kFileInfo, kFirmware };

  std::vector<std::uint8_t> Dispatch(std::span<const std::uint8_t> request, Transport transport);
  std::vector<std::uint8_t> Reply(std::uint8_t code, std::uint8_t kind, std::uint8_t status) const;
  std::vector<std::uint8_t> StatusOnly(std::span<const std::uint8_t> request,
                                       std::uint8_t status) const;
  std::uint8_t ReplyKind(std::span<const std::uint8_t> request) const;

  std::vector<std::uint8_t> OnDownloadBlock(std::span<const std::uint8_t> request,
                                            Transport transport);
  std::vector<std::uint8_t> OnUploadRequest(std::span<const std::uint8_t> request,
                                            Transport transport);
  std::vector<std::uint8_t> OnFileCommand(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> OnParameterCommand(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> OnMotionCommand(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> OnParameterBlock(std::span<const std::uint8_t> request);
  // Continuous jogging; the caller holds the lock.
  void StartJog(std::uint8_t axis, std::uint8_t direction);
  void StopJog();
  // Adds a running jog's travel so far to its axis and measures on from now.
  void SettleJog();
  // The steady clock, or the held one; the caller holds the lock.
  std::chrono::steady_clock::time_point Now() const;
  std::array<std::int32_t, 4> AxesNow() const;
  std::vector<Outgoing> Answer(std::span<const std::uint8_t> request, Transport transport,
                               std::optional<FaultRule> fault);
  std::vector<Outgoing> ApplyFault(const FaultRule& fault, std::span<const std::uint8_t> request,
                                   Outgoing out) const;
  std::vector<std::uint8_t> StartUpload(std::uint8_t code, std::uint8_t kind,
                                        std::vector<std::uint8_t> data,
                                        std::optional<std::int32_t> second_value = {});
  void FinishDownload();
  StoredFile* FindFile(const std::string& name);

  mutable std::mutex mutex_;
  FaultPlan faults_;

  std::array<std::uint8_t, 208> sys_record_{};
  std::array<std::uint8_t, 208> sys_backup_{};
  std::vector<StoredFile> files_;
  std::string default_file_;
  std::vector<std::uint8_t> firmware_;
  std::array<std::uint8_t, 264> user_params_{};
  std::array<std::uint8_t, 48> machine_params_{};
  std::array<std::uint8_t, 36> net_params_{};
  std::uint8_t machine_state_ = 0;
  std::array<std::int32_t, 4> axes_{};
  JogState jog_;
  std::chrono::steady_clock::time_point jog_since_;
  std::optional<std::chrono::steady_clock::time_point> held_now_;
  std::int32_t jog_speed_ = 10000;  // µm/s
  std::int32_t work_value_ = 0;
  std::uint8_t work_kind_ = 2;
  std::uint8_t inputs_ = 0x5A;
  std::uint8_t outputs_ = 0;
  int sys_model_ = -1;

  // Download in progress.
  DownTarget down_target_ = DownTarget::kNone;
  std::string down_name_;
  std::size_t down_expected_ = 0;
  std::vector<std::uint8_t> down_data_;
  std::uint8_t down_sequence_ = 0;
  std::size_t blocks_accepted_ = 0;
  std::size_t blocks_in_transfer_ = 0;

  // Upload in progress.
  std::vector<std::uint8_t> up_data_;
  std::size_t up_position_ = 0;
  std::uint8_t up_sequence_ = 0;
  std::size_t up_blocks_sent_ = 0;
  std::vector<std::uint8_t> last_up_block_;  // answered again when asked again
  int announce_delta_ = 0;
  int block_delta_ = 0;
  std::vector<int> block_deltas_;
  std::optional<std::int32_t> announce_override_;

  // Copies of earlier replies, each with the requests still to come before it.
  struct HeldCopy {
    int requests_left;
    Outgoing reply;
  };
  std::vector<HeldCopy> held_copies_;

  bool logging_ = true;
  std::vector<std::vector<std::uint8_t>> requests_;
};

// A plausible 208-byte system record: size 208, magic "VR", card type 43,
// board revision 11, firmware 5, the given name, a 600 x 400 mm table.
std::array<std::uint8_t, 208> DefaultSysRecord(const std::string& name = "SIM-CTRL");
// The same record with the speeds, accelerations, laser and homing values of
// a machine in service, each inside the range the settings accept: what the
// simulator program answers, so that a person trying the program without a
// machine can change and apply its settings.
std::array<std::uint8_t, 208> ServiceSysRecord(const std::string& name = "SIM-CTRL");

}  // namespace sim
