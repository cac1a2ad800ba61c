#pragma once
// Finds the running program by its own single-instance socket (never by a
// window title), starts it when it is not running, and hands it requests.
// The program started is the one the installation record names (the
// fallback folder only where a caller gives one and there is no record),
// checked first and started without a shell.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/single_instance.h"

namespace addins {

struct FindOrStartOptions {
  std::string record_path;                // empty: InstallRecordPath()
  std::string instance_name = "quelmark";  // the program's socket name
  std::string program_name = "quelmark";   // the executable in the folder
  std::string fallback_folder;            // used only without a record
  int start_wait_ms = 5000;
  int poll_ms = 100;
  // Once the program's word that a request arrived has begun, how long the
  // rest of it is waited for (never past the wait for the whole of it; the
  // program says it in one write).
  int reply_rest_wait_ms = platform::SingleInstance::kReplyWaitMs;
  // How long each request's verdict is waited for once the program has
  // received it (a question or dialog of the program holds it meanwhile).
  int verdict_wait_ms = platform::SingleInstance::kVerdictWaitMs;
  // How often a program that took a request and then closed without taking
  // it up is followed by the next one started for it.
  int closing_retries = 3;
  // The clock of that wait: milliseconds now, and a pause between looks.
  // Unset, the steady clock and a real sleep; tests hand a clock that only
  // the pauses move, to count the wait instead of taking it.
  std::function<std::int64_t()> now_ms;
  std::function<void(int ms)> pause;
};

enum class FindOrStartResult {
  kHandedOver,
  kNoRecord,          // nothing installed: silent
  kUnreadableRecord,  // the record exists but cannot be read
  kBadProgram,        // not an absolute path to a safe executable
  kNotStarted,        // the start itself failed
  kNotAnswered,       // started, and no answer within the wait; or a request not received
  kNoReply,           // running, but it did not answer a request (stopped or hung)
  kPartReply,         // running, but it began its answer to a request and did not
                      // end it within the wait (stalled, or not the program)
  kRefused,           // the program received a request and did not take it up
  kHeld,              // the program received a request and holds it past the
                      // verdict's wait: it is taken up once the program's open
                      // question or dialog is answered
  kNotDownloaded,     // the program opened the drawing; the download it asked
                      // for was not done (the reason says why)
  kOpened,            // the program opened the drawing and was still at its
                      // download when the verdict's wait ran out
};

struct FindOrStartOutcome {
  FindOrStartResult result = FindOrStartResult::kNoRecord;
  int error = 0;    // errno of an unreadable record
  bool started = false;
  std::size_t handed_over = 0;  // the requests taken up, in order
  std::string reason;           // why the program refused, when it said
};

// True for an absolute path to a regular file that may be executed and that
// neither group nor others can write; the reason otherwise.
bool IsSafeProgram(const std::string& path, std::string* why);

// Each request is handed over in order once the program answers, each
// waited on until the program tells whether it took it up, or holds it past
// the verdict's wait (the rest are not handed over then). A program that
// closes before it did is followed by the next one, started for it.
FindOrStartOutcome FindOrStartMainProgram(const std::vector<std::string>& requests,
                                          const FindOrStartOptions& options = {});

// What the send tool says when `file` was not handed over and taken up
// (`outcome` is no kHandedOver), or was opened without the download it
// asked for, one line without its end.
std::string SendOutcomeText(const FindOrStartOutcome& outcome, const std::string& file);

// The launcher's procedure: with `post`, every AI drawing waiting in the
// exchange folder is handed over (oldest first), else the window is only
// brought to the front. 0; 1 when the program holds a request until its
// open question or dialog is answered (the drawing stays in the exchange
// folder until then); or -1 on failure. An unreadable record alone shows
// "Error Code : %d".
inline constexpr int kRunHeld = 1;
int RunMainProgram(int post, const FindOrStartOptions& options = {});

}  // namespace addins
