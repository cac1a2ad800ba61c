/*
 * Implements the simulated controller's protocol: Handle takes one request and, unless a fault was
 * passed in, one matching fault from the plan; it records the request, releases any held copies
 * that are now due, and passes the request to Answer. Answer either ends early for status, refusal
 * and ignore faults, or calls Dispatch, which routes on byte 0 to the handlers for download
 * blocks, upload requests, parameter blocks, file commands, parameter commands and motion.
 * Downloads take two steps: an announcing command sets the target, the expected length and
 * sequence 0, then 0x81 blocks fill down_data_ until FinishDownload stores it. Uploads mirror
 * this: StartUpload stages the data and later 0x82 requests hand it out block by block. The
 * accessors at the end lock mutex_ and return copies.
 */
#include "controller_sim/controller_core.h"

#include <algorithm>
#include <iterator>

#include "wire.h"

namespace sim {
namespace {

// Ordinary replies are 64-byte frames; the other constants are status bytes placed at reply byte
// 2.
constexpr std::size_t kFrame = 64;
constexpr std::uint8_t kFileNoExist = 70;
constexpr std::uint8_t kDataError = 6;
constexpr std::uint8_t kBeyondAxisRange = 73;
constexpr std::uint8_t kSetParameterFail = 67;

}  // namespace

// A download block must be exactly this long, and both directions carry at most this size less the
// 4-byte header as payload: 1020 bytes over UDP, 6139 otherwise.
std::size_t BlockSize(Transport transport) {
  return transport == Transport::kUdp ? 1024 : 6143;
}

// r{} zeroes every byte first, so a name shorter than 16 bytes is zero-padded and a longer one is
// cut to 16; the three values at 48, 52 and 56 are 200000, 200001 and 200002.
std::array<std::uint8_t, 208> DefaultSysRecord(const std::string& name) {
  std::array<std::uint8_t, 208> r{};
  PutU16(r, 0, 208);
  r[2] = 'V';
  r[3] = 'R';
  r[4] = 43;
  r[5] = 11;
  r[6] = 5;
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 16), r.begin() + 7);
  for (std::size_t i = 0; i < 3; ++i) PutU32(r, 48 + 4 * i, 200000 + static_cast<std::uint32_t>(i));
  PutU32(r, 64, 600000);
  PutU32(r, 68, 400000);
  PutU32(r, 72, 50000);
  r[160] = 0xA5;  // a reserved byte that must survive a round trip
  return r;
}

// Keeps every byte of the default record and fills in further fields, so the identifying bytes,
// the name and the reserved byte at 160 stay as DefaultSysRecord set them.
std::array<std::uint8_t, 208> ServiceSysRecord(const std::string& name) {
  std::array<std::uint8_t, 208> r = DefaultSysRecord(name);
  PutU32(r, 76, 200);      // move speed, mm/s
  PutU32(r, 80, 100);      // frame speed
  PutU32(r, 84, 1000);     // move acceleration, mm/s²
  PutU32(r, 88, 100);      // Z acceleration
  PutU32(r, 92, 50);       // Z speed
  for (std::size_t i = 0; i < 3; ++i) PutU32(r, 104 + 4 * i, 30);  // home speeds
  r[116] = r[117] = 1;     // X and Y home
  PutU32(r, 124, 5000);    // PWM, Hz
  PutU16(r, 128, 900);     // the most power, tenths of a percent
  PutU16(r, 130, 100);     // spot power
  PutU16(r, 132, 5);       // pre-excitations
  PutU16(r, 134, 5);
  PutU16(r, 136, 100);     // spot time, ms
  PutU16(r, 156, 1500);    // power-off time, ms
  PutU32(r, 188, 50000);   // step length, µm
  PutU32(r, 192, 8000);    // back-off distances
  PutU32(r, 196, 8000);
  return r;
}

namespace {

// A stored parameter block as the controller holds it before anything was
// written: every byte a pattern of its offset and the type, then the check word.
template <std::size_t N>
void FillParameterBlock(std::array<std::uint8_t, N>& record, std::uint8_t type) {
  // The loop covers bytes 0..N-5 and the sum goes into the last four, the same rule
  // OnParameterBlock applies to writes, so a block read back unchanged is accepted. For the
  // 48-byte machine block (type 2), byte i is i+2 and the check word sits at 44.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 4 < N; ++i) {
    record[i] = static_cast<std::uint8_t>(i + type);
    sum += record[i];
  }
  PutU32(record, N - 4, sum);
}

}  // namespace

// sys_backup_ starts equal to sys_record_, so a restore (0x19) sent before any backup (0x1A)
// leaves the record unchanged.
ControllerCore::ControllerCore() : sys_record_(DefaultSysRecord()), sys_backup_(sys_record_) {
  FillParameterBlock(user_params_, 1);
  FillParameterBlock(machine_params_, 2);
}

std::vector<Outgoing> ControllerCore::Handle(std::span<const std::uint8_t> request,
                                             Transport transport) {
  // An empty request gets no reply and uses no fault; a one-byte request matches with second byte
  // -1.
  if (request.empty()) return {};
  return Handle(request, transport,
                faults_.Take(request[0], request.size() > 1 ? request[1] : -1));
}

std::vector<Outgoing> ControllerCore::Handle(std::span<const std::uint8_t> request,
                                             Transport transport, std::optional<FaultRule> fault) {
  if (request.empty()) return {};
  std::lock_guard lock(mutex_);
  // Requests are logged only while logging is on, and only through this path; RequestsWithCode
  // counts this log.
  if (logging_) requests_.emplace_back(request.begin(), request.end());
  // Held copies whose turn this request is go out ahead of its reply.
  std::vector<Outgoing> out;
  // Every request, even one that gets no reply, counts down each held copy, and a copy whose count
  // reaches zero goes out before this request's reply. With value 2 the copy is kept at 2, the
  // next request brings it to 1, and the one after brings it to 0 and releases it.
  for (auto it = held_copies_.begin(); it != held_copies_.end();) {
    if (--it->requests_left > 0) {
      ++it;
      continue;
    }
    out.push_back(std::move(it->reply));
    it = held_copies_.erase(it);
  }
  std::vector<Outgoing> answer = Answer(request, transport, fault);
  // Only the last outgoing reply is held, and at least for one request; when the fault or the
  // handler produced nothing, nothing is held.
  if (fault && fault->fault == Fault::kRepeatLater && !answer.empty())
    held_copies_.push_back({std::max(1, fault->value), answer.back()});
  out.insert(out.end(), std::make_move_iterator(answer.begin()),
             std::make_move_iterator(answer.end()));
  return out;
}

std::vector<Outgoing> ControllerCore::Answer(std::span<const std::uint8_t> request,
                                             Transport transport, std::optional<FaultRule> fault) {
  // These three faults are settled before Dispatch, so the request changes no state at all: no
  // file is stored, no block is counted and no axis moves.
  if (fault && fault->fault == Fault::kStatus) {
    return {Outgoing{StatusOnly(request, static_cast<std::uint8_t>(fault->value))}};
  }
  // For a parameter block, the reply echoes up to four header bytes with the status appended; any
  // other code gets a plain 64-byte status reply.
  if (fault && fault->fault == Fault::kRefuseBlock) {
    if (request[0] != 0x1E)
      return {Outgoing{StatusOnly(request, static_cast<std::uint8_t>(fault->value))}};
    std::vector<std::uint8_t> refused(request.begin(),
                                      request.begin() + std::min<std::size_t>(4, request.size()));
    refused.push_back(static_cast<std::uint8_t>(fault->value));
    return {Outgoing{std::move(refused)}};
  }
  if (fault && fault->fault == Fault::kIgnore) return {};
  // The front end handles a short write; here the request is answered normally.
  if (fault && fault->fault == Fault::kShortWrite) fault.reset();  // a USB front-end matter
  std::vector<std::uint8_t> reply = Dispatch(request, transport);
  // A request Dispatch does not answer also gets no faulted reply, although its rule use is
  // already spent.
  if (reply.empty()) return {};
  Outgoing out{std::move(reply)};
  if (!fault) return {out};
  return ApplyFault(*fault, request, std::move(out));
}

// Changes a reply that was already produced. XOR 0x40 on byte 0 turns an echo of 0x22 into 0x62.
// Adding 1 to byte 1 wraps 255 to 0. kShort can also lengthen the reply, padding it with zeros
// when value is over 64.
std::vector<Outgoing> ControllerCore::ApplyFault(const FaultRule& fault,
                                                 std::span<const std::uint8_t> request,
                                                 Outgoing out) const {
  switch (fault.fault) {
    case Fault::kDrop:
      return {};
    case Fault::kDuplicate:
      return {out, out};
    case Fault::kLate:
      out.delay_ms = std::max(1, fault.value);
      return {out};
    case Fault::kWrongEcho:
      out.bytes[0] = static_cast<std::uint8_t>(out.bytes[0] ^ 0x40);
      return {out};
    case Fault::kStrayFirst: {
      Outgoing stray = out;
      stray.bytes[0] = static_cast<std::uint8_t>(stray.bytes[0] ^ 0x40);
      return {stray, out};
    }
    case Fault::kWrongKind:
      out.bytes[1] = static_cast<std::uint8_t>(out.bytes[1] + 1);
      return {out};
    case Fault::kShort:
      out.bytes.resize(static_cast<std::size_t>(std::max(0, fault.value)));
      return {out};
    case Fault::kWrongSender:
      out.wrong_sender = true;
      return {out};
    // The block was already stored by Dispatch, and only its acknowledgement is replaced. For
    // block 5 with value 50 and count 3, three acknowledgements naming block 4 leave after 50, 100
    // and 150 ms. For block 0 the named block wraps to 255. Any other code gets no reply.
    case Fault::kStaleAck: {
      if (request[0] != 0x81) return {};
      std::vector<Outgoing> stale;
      for (int i = 1; i <= fault.count; ++i) {
        Outgoing ack = out;
        ack.bytes[2] = 0;
        ack.bytes[3] = static_cast<std::uint8_t>(At(request, 1) - 1);
        ack.delay_ms = std::max(1, fault.value) * i;
        stale.push_back(std::move(ack));
      }
      return stale;
    }
    default:
      return {out};
  }
}

std::vector<std::uint8_t> ControllerCore::Reply(std::uint8_t code, std::uint8_t kind,
                                                std::uint8_t status) const {
  std::vector<std::uint8_t> reply(kFrame, 0);
  reply[0] = code;
  reply[1] = kind;
  reply[2] = status;
  return reply;
}

// The kind byte a reply carries at byte 1. For 0x38 it is derived from request byte 2: 3 gives 13.
// For 0x37 it is whatever SetWorkReplyKind last set. Codes not listed get 1.
std::uint8_t ControllerCore::ReplyKind(std::span<const std::uint8_t> request) const {
  switch (request[0]) {
    case 0x22:
    case 0x15:
    case 0x81:
      return 2;
    case 0x33:
      return 3;
    case 0x38:
      return static_cast<std::uint8_t>(4 * At(request, 2) + 1);
    case 0x31:
    case 0x32:
    case 0x13:
    case 0x05:
      return 5;
    case 0x01:
      return 7;
    case 0x37:
      return work_kind_;
    case 0x16:
    case 0x07:
      return 9;
    case 0x14:
      return 17;
    default:
      return 1;
  }
}

std::vector<std::uint8_t> ControllerCore::StatusOnly(std::span<const std::uint8_t> request,
                                                     std::uint8_t status) const {
  // Used by the status faults, so a faulted reply has the same code and kind as the real one, with
  // only the status and the zeroed body differing.
  auto reply = Reply(request[0], ReplyKind(request), status);
  if (request[0] == 0x81) reply[3] = At(request, 1);  // acknowledgements name their block
  return reply;
}

std::vector<std::uint8_t> ControllerCore::Dispatch(std::span<const std::uint8_t> request,
                                                   Transport transport) {
  // Codes not listed fall through to OnMotionCommand, whose default case leaves them unanswered.
  switch (request[0]) {
    case 0x81:
      return OnDownloadBlock(request, transport);
    case 0x82:
      return OnUploadRequest(request, transport);
    case 0x1E:
      return OnParameterBlock(request);
    case 0x10:
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x0A:
      return OnFileCommand(request);
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x0B:
    case 0x19:
    case 0x1A:
      return OnParameterCommand(request);
    default:
      return OnMotionCommand(request);
  }
}

// Request layout: byte 1 is the sequence number, bytes 2..3 the payload length, and the payload
// follows from byte 4. The acknowledgement names the block in byte 3 and puts the status in byte
// 2.
std::vector<std::uint8_t> ControllerCore::OnDownloadBlock(std::span<const std::uint8_t> request,
                                                          Transport transport) {
  const std::size_t block = BlockSize(transport);
  auto ack = Reply(0x81, 2, 0);
  ack[3] = At(request, 1);
  std::size_t payload = GetU16(request, 2);
  // A block sent again after its acknowledgement was lost is acknowledged again.
  if (blocks_in_transfer_ > 0 && At(request, 1) == static_cast<std::uint8_t>(down_sequence_ - 1)) {
    return ack;
  }
  // Rejected: no announced transfer, a short or long frame, the wrong sequence, or a payload too
  // large for the block or the bytes still expected. Over UDP an announced 2500 bytes arrive as
  // 1020, 1020 and 460, and the third block completes the transfer.
  if (down_target_ == DownTarget::kNone || request.size() != block ||
      At(request, 1) != down_sequence_ || payload > block - 4 ||
      payload > down_expected_ - down_data_.size()) {
    ack[2] = kDataError;
    return ack;
  }
  down_data_.insert(down_data_.end(), request.begin() + 4,
                    request.begin() + 4 + static_cast<std::ptrdiff_t>(payload));
  ++down_sequence_;
  ++blocks_accepted_;
  ++blocks_in_transfer_;
  if (down_data_.size() == down_expected_) FinishDownload();
  return ack;
}

// Called once the expected length is reached. The system record and file-info targets were
// announced with exactly 208 and 260 bytes, so these copies read only received data.
void ControllerCore::FinishDownload() {
  switch (down_target_) {
    case DownTarget::kFile: {
      StoredFile* file = FindFile(down_name_);
      if (file == nullptr) {
        // A new file starts with empty data and a zeroed info record; a file that already exists
        // is overwritten in place.
        files_.push_back(StoredFile{down_name_, {}, {}});
        file = &files_.back();
      }
      file->data = std::move(down_data_);
      // A job file carries its information record at bytes 26..285.
      if (file->data.size() >= 286) std::copy_n(file->data.begin() + 26, 260, file->info.begin());
      break;
    }
    case DownTarget::kSysRecord:
      std::copy_n(down_data_.begin(), 208, sys_record_.begin());
      break;
    case DownTarget::kFileInfo:
      // If the file was deleted during the transfer, the received info is discarded.
      if (StoredFile* file = FindFile(down_name_))
        std::copy_n(down_data_.begin(), 260, file->info.begin());
      break;
    case DownTarget::kFirmware:
      firmware_ = std::move(down_data_);
      break;
    case DownTarget::kNone:
      break;
  }
  // The target is reset after every completed download, so further blocks are refused with a data
  // error until the next announcement.
  down_target_ = DownTarget::kNone;
  down_data_.clear();
}

// Request byte 1 is the sequence number and bytes 3..4 the count wanted. The reply carries the
// count at bytes 1..2, the sequence at byte 3, and data from byte 4.
std::vector<std::uint8_t> ControllerCore::OnUploadRequest(std::span<const std::uint8_t> request,
                                                          Transport transport) {
  const std::size_t block = BlockSize(transport);
  std::vector<std::uint8_t> reply(block, 0);
  reply[0] = 0x82;
  reply[3] = At(request, 1);
  // A request sent again after its block was lost gets the same block again.
  if (!last_up_block_.empty() && At(request, 1) == static_cast<std::uint8_t>(up_sequence_ - 1))
    return last_up_block_;
  // A request out of order gets an empty block naming the expected sequence and does not advance
  // the transfer.
  if (At(request, 1) != up_sequence_) {
    reply[3] = up_sequence_;  // answers for the block it expected
    return reply;
  }
  ++up_sequence_;
  // The skew for this block comes from the per-block list while it lasts and from block_delta_
  // after that.
  const int delta =
      up_blocks_sent_ < block_deltas_.size() ? block_deltas_[up_blocks_sent_] : block_delta_;
  ++up_blocks_sent_;
  long wanted = static_cast<long>(GetU16(request, 3)) + delta;
  std::size_t left = up_data_.size() - up_position_;
  // The count reported is the skewed request clamped to the block payload, not limited to the data
  // left. With 100 bytes left over UDP and 1020 asked, 1020 is reported, 100 data bytes are copied
  // and 920 zeros follow.
  std::size_t n =
      static_cast<std::size_t>(std::clamp<long>(wanted, 0, static_cast<long>(block - 4)));
  std::size_t from_data = std::min(n, left);
  std::copy_n(up_data_.begin() + static_cast<std::ptrdiff_t>(up_position_), from_data,
              reply.begin() + 4);
  up_position_ += from_data;
  PutU16(reply, 1, static_cast<std::uint16_t>(n));
  last_up_block_ = reply;
  return reply;
}

// The announced length goes at bytes 3..6 (data size plus announce_delta_, or the override), and
// an optional second value at 7..10. The upload state is reset, so a new upload starts again at
// sequence 0 and at offset 0.
std::vector<std::uint8_t> ControllerCore::StartUpload(std::uint8_t code, std::uint8_t kind,
                                                      std::vector<std::uint8_t> data,
                                                      std::optional<std::int32_t> second_value) {
  auto reply = Reply(code, kind, 0);
  std::int32_t announced = announce_override_
                               ? *announce_override_
                               : static_cast<std::int32_t>(data.size()) + announce_delta_;
  PutU32(reply, 3, static_cast<std::uint32_t>(announced));
  if (second_value) PutU32(reply, 7, static_cast<std::uint32_t>(*second_value));
  up_data_ = std::move(data);
  up_position_ = 0;
  up_sequence_ = 0;
  up_blocks_sent_ = 0;
  last_up_block_.clear();
  return reply;
}

// Returns the first file with this name, or null. The pointer is into files_ and is invalidated by
// any later push_back or erase.
StoredFile* ControllerCore::FindFile(const std::string& name) {
  for (auto& file : files_) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

std::vector<std::uint8_t> ControllerCore::OnFileCommand(std::span<const std::uint8_t> request) {
  const std::uint8_t code = request[0];
  // The name is a 16-byte field at offset 3, or at offset 8 for 0x0A.
  const std::string name = NameField(request, code == 0x0A ? 8 : 3, 16);
  switch (code) {
    case 0x10: {  // announce a job file
      std::int32_t length = GetI32(request, 19);
      // Announcing a file replaces any download in progress, whatever its target was.
      if (length <= 0) return Reply(code, 1, kDataError);
      down_target_ = DownTarget::kFile;
      down_name_ = name;
      down_expected_ = static_cast<std::size_t>(length);
      down_data_.clear();
      down_sequence_ = 0;
      blocks_in_transfer_ = 0;
      return Reply(code, 1, 0);
    }
    case 0x17:
      return Reply(code, 1, FindFile(name) ? 3 : kFileNoExist);
    case 0x12: {
      // "*.*" deletes every file and the default name. Deleting a single file by name leaves
      // default_file_ unchanged.
      if (name == "*.*") {
        files_.clear();
        default_file_.clear();
        return Reply(code, 1, 0);
      }
      auto it = std::find_if(files_.begin(), files_.end(),
                             [&](const StoredFile& f) { return f.name == name; });
      if (it == files_.end()) return Reply(code, 1, kFileNoExist);
      files_.erase(it);
      return Reply(code, 1, 0);
    }
    case 0x16: {
      // Each name is sent as a zero-padded 16-byte field, and the file count goes in as the second
      // value.
      std::vector<std::uint8_t> names;
      for (const auto& file : files_) {
        std::uint8_t field[16] = {};
        std::copy_n(file.name.begin(), std::min<std::size_t>(file.name.size(), 16), field);
        names.insert(names.end(), field, field + 16);
      }
      return StartUpload(code, 9, std::move(names), static_cast<std::int32_t>(files_.size()));
    }
    case 0x13: {
      StoredFile* file = FindFile(name);
      if (file == nullptr) return Reply(code, 5, kFileNoExist);
      return StartUpload(code, 5, std::vector<std::uint8_t>(file->info.begin(), file->info.end()));
    }
    case 0x0A: {
      if (FindFile(name) == nullptr) return Reply(code, 1, kFileNoExist);
      // Only exactly 260 bytes of info, to a file that already exists, can be announced.
      if (GetI32(request, 4) != 260) return Reply(code, 1, kDataError);
      down_target_ = DownTarget::kFileInfo;
      down_name_ = name;
      down_expected_ = 260;
      down_data_.clear();
      down_sequence_ = 0;
      blocks_in_transfer_ = 0;
      return Reply(code, 1, 0);
    }
    case 0x14: {
      auto reply = Reply(code, 17, 0);
      // Only the first 12 bytes of the default name fit into the reply.
      std::copy_n(default_file_.begin(), std::min<std::size_t>(default_file_.size(), 12),
                  reply.begin() + 3);
      return reply;
    }
    case 0x15:
      if (FindFile(name) == nullptr) return Reply(code, 2, kFileNoExist);
      default_file_ = name;
      return Reply(code, 2, 0);
    default:
      return {};
  }
}

std::vector<std::uint8_t> ControllerCore::OnParameterCommand(
    std::span<const std::uint8_t> request) {
  const std::uint8_t code = request[0];
  switch (code) {
    case 0x05:
      return StartUpload(code, 5,
                         std::vector<std::uint8_t>(sys_record_.begin(), sys_record_.end()));
    case 0x06:
    case 0x04: {
      std::int32_t length = GetI32(request, 4);
      // A system record must be exactly 208 bytes; firmware may be any positive length.
      if (length <= 0 || (code == 0x06 && length != 208)) return Reply(code, 1, kDataError);
      down_target_ = code == 0x06 ? DownTarget::kSysRecord : DownTarget::kFirmware;
      down_expected_ = static_cast<std::size_t>(length);
      down_data_.clear();
      down_sequence_ = 0;
      blocks_in_transfer_ = 0;
      return Reply(code, 1, 0);
    }
    case 0x1A:
      sys_backup_ = sys_record_;
      return Reply(code, 1, 0);
    case 0x19:
      sys_record_ = sys_backup_;
      return Reply(code, 1, 0);
    case 0x0B:
      // Only byte 3 is kept; SysModel reports it.
      sys_model_ = At(request, 3);
      return Reply(code, 1, 0);
    case 0x07: {
      auto reply = Reply(code, 9, 0);
      PutU32(reply, 3, 0x01020304);
      PutU16(reply, 7, 0xBEEF);
      PutU16(reply, 9, 0x1234);
      PutU32(reply, 11, 11);
      PutU32(reply, 15, 0xFFFFFFFF);
      PutU32(reply, 19, 19);
      return reply;
    }
    case 0x01: {
      auto reply = Reply(code, 7, 0);
      const char version[] = "V5.2.1";  // six characters, no terminator in the field
      std::copy_n(version, 6, reply.begin() + 3);
      reply[9] = 'X';
      return reply;
    }
    default:
      return {};
  }
}

// Each case sends the 64-byte reply with status 0 unless it sets another status; codes not listed
// get no reply.
std::vector<std::uint8_t> ControllerCore::OnMotionCommand(std::span<const std::uint8_t> request) {
  const std::uint8_t code = request[0];
  auto reply = Reply(code, ReplyKind(request), 0);
  switch (code) {
    case 0x30:  // work control: 0 start, 1 stop (a jog too), 3 pause or continue
      if (At(request, 3) == 0) machine_state_ = 1;
      if (At(request, 3) == 1) {
        StopJog();
        machine_state_ = 0;
      }
      // A pause flips state 1 to 2 and 2 to 1, and is ignored while the machine is in state 0.
      if (At(request, 3) == 3 && machine_state_ != 0) machine_state_ = machine_state_ == 1 ? 2 : 1;
      return reply;
    case 0x36:
    case 0x22:
    case 0x35:
      if (code == 0x35) reply[2] = machine_state_;
      return reply;
    case 0x23:
      // The jog's travel is folded into axes_ first, so zeroing or moving starts from the live
      // position. Mask bits 0..2 select axes 0..2.
      SettleJog();
      for (int axis = 0; axis < 3; ++axis) {
        if (At(request, 3) & (1 << axis)) axes_[static_cast<std::size_t>(axis)] = 0;
      }
      return reply;
    case 0x20: {
      std::uint8_t axis = At(request, 3);
      SettleJog();
      // Byte 3 is the axis, byte 4 the direction (nonzero means negative), bytes 5..8 the
      // distance. A distance of 0 starts a continuous jog; any other distance is a relative move
      // at once. Axes 0..3 are valid.
      if (axis > 3)
        reply[2] = kBeyondAxisRange;
      else if (GetI32(request, 5) == 0)
        StartJog(axis, At(request, 4));
      else
        axes_[axis] += (At(request, 4) ? -1 : 1) * GetI32(request, 5);
      return reply;
    }
    case 0x21:
    case 0x32: {
      SettleJog();
      // Byte 2 is the length of the list at five bytes per entry: 10 gives two entries. A bad axis
      // ends the loop with an error status, and entries already applied stay applied.
      std::size_t first = code == 0x21 ? 7 : 3;
      for (std::size_t i = 0; i < At(request, 2) / 5u; ++i) {
        std::uint8_t axis = At(request, first + 5 * i);
        if (axis > 3) {
          reply[2] = kBeyondAxisRange;
          return reply;
        }
        std::int32_t value = GetI32(request, first + 5 * i + 1);
        axes_[axis] = code == 0x21 ? axes_[axis] + value : value;
      }
      return reply;
    }
    case 0x38:
    case 0x31: {
      const std::array<std::int32_t, 4> now = AxesNow();
      // At most three axes are listed, from byte 3 on. 0x38 reports live positions including jog
      // travel; 0x31 reports 1000 × (axis+1), so axis 2 gives 3000. An invalid axis reports 0.
      for (std::size_t k = 0; k < At(request, 2) && k < 3; ++k) {
        std::uint8_t axis = At(request, 3 + k);
        std::int32_t value = axis > 3 ? 0 : (code == 0x38 ? now[axis] : 1000 * (axis + 1));
        PutU32(reply, 3 + 4 * k, static_cast<std::uint32_t>(value));
      }
      return reply;
    }
    case 0x33:
      reply[4] = inputs_;
      reply[5] = outputs_;
      return reply;
    case 0x34:
      outputs_ = At(request, 3);
      return reply;
    case 0x37:
      PutU32(reply, 3, static_cast<std::uint32_t>(work_value_));
      return reply;
    default:
      return {};  // unknown commands go unanswered
  }
}

std::vector<std::uint8_t> ControllerCore::OnParameterBlock(std::span<const std::uint8_t> request) {
  // Header 1E E1 <2 read | 3 write> <type>; a read answers the header and the
  // record, a write answers the header. Sizes: 36 network, 264 user, 48 machine.
  if (At(request, 1) != 0xE1) return {};
  const std::uint8_t type = At(request, 3);
  std::span<std::uint8_t> record;
  if (type == 0)
    record = net_params_;
  else if (type == 1)
    record = user_params_;
  else if (type == 2)
    record = machine_params_;
  else
    return {};
  std::vector<std::uint8_t> reply(request.begin(),
                                  request.begin() + std::min<std::size_t>(4, request.size()));
  if (At(request, 2) == 3) {
    // A write shorter than header plus record gets no reply; bytes beyond the record are ignored.
    if (request.size() < 4 + record.size()) return {};
    // A record whose check word is not the byte sum before it is refused:
    // the answer carries SET_PARAMETER_FAIL where the accepted one echoes 3.
    std::uint32_t sum = 0;
    // For the 48-byte machine block, the sum covers request bytes 4..47 and the check word is read
    // from bytes 48..51.
    for (std::size_t i = 0; i + 4 < record.size(); ++i) sum += request[4 + i];
    if (GetU32(request, 4 + record.size() - 4) != sum) {
      reply[2] = kSetParameterFail;
      return reply;
    }
    // record views the member array, so this copy stores the write.
    std::copy_n(request.begin() + 4, record.size(), record.begin());
    return reply;
  }
  reply.insert(reply.end(), record.begin(), record.end());
  return reply;
}

// ---- state access ----

std::array<std::uint8_t, 208> ControllerCore::SysRecord() const {
  std::lock_guard l(mutex_);
  return sys_record_;
}
void ControllerCore::SetSysRecord(const std::array<std::uint8_t, 208>& r) {
  std::lock_guard l(mutex_);
  sys_record_ = r;
}
// Returns copies; a change made to them does not reach the core.
std::vector<StoredFile> ControllerCore::Files() const {
  std::lock_guard l(mutex_);
  return files_;
}
void ControllerCore::PutFile(const StoredFile& file) {
  std::lock_guard l(mutex_);
  if (StoredFile* old = FindFile(file.name))
    *old = file;
  else
    files_.push_back(file);
}
std::string ControllerCore::DefaultFile() const {
  std::lock_guard l(mutex_);
  return default_file_;
}
void ControllerCore::SetDefaultFile(const std::string& name) {
  std::lock_guard l(mutex_);
  default_file_ = name;
}
std::vector<std::uint8_t> ControllerCore::Firmware() const {
  std::lock_guard l(mutex_);
  return firmware_;
}
std::array<std::uint8_t, 264> ControllerCore::UserParams() const {
  std::lock_guard l(mutex_);
  return user_params_;
}
std::array<std::uint8_t, 48> ControllerCore::MachineParams() const {
  std::lock_guard l(mutex_);
  return machine_params_;
}
std::array<std::uint8_t, 36> ControllerCore::NetParams() const {
  std::lock_guard l(mutex_);
  return net_params_;
}
void ControllerCore::SetMachineState(std::uint8_t s) {
  std::lock_guard l(mutex_);
  machine_state_ = s;
}
std::uint8_t ControllerCore::MachineState() const {
  std::lock_guard l(mutex_);
  return machine_state_;
}
// Includes the travel of a jog that is running at the time of the call.
std::array<std::int32_t, 4> ControllerCore::AxisPositions() const {
  std::lock_guard l(mutex_);
  return AxesNow();
}
// Restarts the jog's elapsed time without stopping the jog, so travel is counted again from the
// new positions.
void ControllerCore::SetAxisPositions(const std::array<std::int32_t, 4>& p) {
  std::lock_guard l(mutex_);
  axes_ = p;
  jog_since_ = Now();
}
void ControllerCore::SetWorkValue(std::int32_t v) {
  std::lock_guard l(mutex_);
  work_value_ = v;
}
void ControllerCore::SetWorkReplyKind(std::uint8_t k) {
  std::lock_guard l(mutex_);
  work_kind_ = k;
}
std::uint8_t ControllerCore::Outputs() const {
  std::lock_guard l(mutex_);
  return outputs_;
}
int ControllerCore::SysModel() const {
  std::lock_guard l(mutex_);
  return sys_model_;
}
// The announce values apply at the next StartUpload; block_delta_ is read for every block, so it
// affects an upload already in progress.
void ControllerCore::SetUploadSkew(int announce_delta, int block_delta,
                                   std::optional<std::int32_t> announce_override) {
  std::lock_guard l(mutex_);
  announce_delta_ = announce_delta;
  block_delta_ = block_delta;
  announce_override_ = announce_override;
}
void ControllerCore::SetLogging(bool on) {
  std::lock_guard l(mutex_);
  logging_ = on;
}
// Indexed by the block's number within the current upload; StartUpload resets that count.
void ControllerCore::SetUploadBlockDeltas(std::vector<int> deltas) {
  std::lock_guard l(mutex_);
  block_deltas_ = std::move(deltas);
}
std::vector<std::vector<std::uint8_t>> ControllerCore::Requests() const {
  std::lock_guard l(mutex_);
  return requests_;
}
std::size_t ControllerCore::RequestsWithCode(std::uint8_t code) const {
  std::lock_guard l(mutex_);
  return static_cast<std::size_t>(
      std::count_if(requests_.begin(), requests_.end(),
                    [&](const auto& r) { return !r.empty() && r[0] == code; }));
}
// Counts every block stored since the core was built and is never reset, unlike
// blocks_in_transfer_.
std::size_t ControllerCore::BlocksAccepted() const {
  std::lock_guard l(mutex_);
  return blocks_accepted_;
}

}  // namespace sim
