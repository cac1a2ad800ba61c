/*
 * Finds the program's folder from the installation record, or from the caller's fallback, makes
 * sure the program answers on its single-instance socket, starting it when needed, and delivers
 * each request through that socket in order. FindOrStart does the finding, checking and starting
 * within a bounded wait. FindOrStartMainProgram loops over the requests and turns a delivery that
 * is not taken into a FindOrStartOutcome through ResultOf. RunMainProgram turns that outcome into
 * the launcher's return code, and SendOutcomeText turns it into the send tool's message.
 */
#include "addins/find_or_start.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <climits>
#include <cstdio>
#include <thread>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"
#include "addins/install_record.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/single_instance.h"

// The current environment, which is passed unchanged to the started program.
extern char** environ;

namespace addins {
namespace {

// Monotonic milliseconds, so a change of the wall clock cannot stretch or cut the start wait.
std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool StartProgram(const std::string& program) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  // Its own session: the program outlives the sender and its terminal.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::string arg0 = program;
  // The program's own path is its argv[0] and it gets no other argument; posix_spawn runs it
  // directly, with no shell to read the path.
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  // The child is not waited for and keeps running after this call returns.
  const int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0;
}

}  // namespace

bool IsSafeProgram(const std::string& path, std::string* why) {
  // The PATH_MAX bound keeps the path within what the system calls below accept.
  if (path.empty() || path.front() != '/' || path.size() >= PATH_MAX) {
    *why = "not an absolute path";
    return false;
  }
  struct stat st {};
  // stat follows links, so the file checked is the one a link points to.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    *why = "writable by group or others";
    return false;
  }
  // Some execute bit must be set, and access must also grant execution to this process's real
  // user.
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0 || access(path.c_str(), X_OK) != 0) {
    *why = "not executable";
    return false;
  }
  return true;
}

namespace {

// The program answering on its socket: found there, or started from
// `folder` and waited for. False with `outcome` saying why not.
bool FindOrStart(const platform::SingleInstance& instance, const std::string& folder,
                 const FindOrStartOptions& options, FindOrStartOutcome& outcome) {
  // A program that already answers is used as it is, without its file being checked.
  if (instance.Answers()) return true;
  const std::string program = folder + "/" + options.program_name;
  std::string why;
  if (!IsSafeProgram(program, &why)) {
    LogHandover(program + ": " + why);
    outcome.result = FindOrStartResult::kBadProgram;
    return false;
  }
  if (!StartProgram(program)) {
    outcome.result = FindOrStartResult::kNotStarted;
    return false;
  }
  outcome.started = true;
  const std::function<std::int64_t()> now = options.now_ms ? options.now_ms : SteadyMs;
  const std::function<void(int)> pause = options.pause ? options.pause : SleepMs;
  // One pause comes before the clock starts, giving the just-started program time to open its
  // socket; with start_wait_ms 5000 and poll_ms 100 there are then about 50 more looks before
  // kNotAnswered.
  pause(options.poll_ms);
  const std::int64_t start = now();
  while (!instance.Answers()) {
    if (now() - start > options.start_wait_ms) {
      outcome.result = FindOrStartResult::kNotAnswered;
      return false;
    }
    pause(options.poll_ms);
  }
  return true;
}

// A request that was not taken up.
FindOrStartResult ResultOf(platform::SingleInstance::Delivery delivery) {
  using Delivery = platform::SingleInstance::Delivery;
  switch (delivery) {
    case Delivery::kRefused:
      return FindOrStartResult::kRefused;
    case Delivery::kHeld:
      return FindOrStartResult::kHeld;
    case Delivery::kNoAnswer:
      return FindOrStartResult::kNoReply;
    case Delivery::kAnsweredInPart:
      return FindOrStartResult::kPartReply;
    case Delivery::kNotDownloaded:
      return FindOrStartResult::kNotDownloaded;
    case Delivery::kOpened:
      return FindOrStartResult::kOpened;
    default:
      // Any other delivery, such as kClosing once its retries are spent, counts as the program not
      // answering.
      return FindOrStartResult::kNotAnswered;
  }
}

}  // namespace

FindOrStartOutcome FindOrStartMainProgram(const std::vector<std::string>& requests,
                                          const FindOrStartOptions& options) {
  FindOrStartOutcome outcome;
  const InstallRecord record =
      ReadInstallRecord(options.record_path.empty() ? InstallRecordPath() : options.record_path);
  std::string folder = record.folder;
  if (record.state == RecordState::kUnreadable) {
    outcome.result = FindOrStartResult::kUnreadableRecord;
    outcome.error = record.error;
    return outcome;
  }
  if (record.state == RecordState::kMissing) {
    // With nothing installed and no fallback, the default outcome, kNoRecord, is returned without
    // trying anything.
    if (options.fallback_folder.empty()) return outcome;
    folder = options.fallback_folder;
  }
  const std::unique_ptr<platform::SingleInstance> instance = platform::SingleInstance::Find(options.instance_name);
  using Delivery = platform::SingleInstance::Delivery;
  // Counted over the whole run, not per request: with closing_retries 3, the fourth closing ends
  // the run.
  int closings = 0;
  for (std::size_t next = 0; next < requests.size();) {
    // Checked before every request, since a program that closed must be found or started again.
    if (!FindOrStart(*instance, folder, options, outcome)) return outcome;
    const Delivery delivery = instance->Deliver(requests[next], options.verdict_wait_ms,
                                                &outcome.reason, options.reply_rest_wait_ms);
    if (delivery == Delivery::kTaken) {
      ++next;
      continue;
    }
    // The program took the request and then went without taking it up: it
    // has left its socket by then, and the next program is started for it.
    if (delivery == Delivery::kClosing && ++closings <= options.closing_retries) continue;
    outcome.result = ResultOf(delivery);
    // Opened, though its download was not done (or not yet): taken up.
    const bool opened = delivery == Delivery::kNotDownloaded || delivery == Delivery::kOpened;
    // The request being delivered counts as taken up when it was opened: for three requests where
    // the second comes back kOpened, handed_over is 2.
    outcome.handed_over = opened ? next + 1 : next;
    return outcome;
  }
  // Reached only when every request came back kTaken.
  outcome.result = FindOrStartResult::kHandedOver;
  outcome.handed_over = requests.size();
  return outcome;
}

int RunMainProgram(int post, const FindOrStartOptions& options) {
  std::vector<std::string> requests;
  if (post != 0) {
    // The folder is not created here: a missing or invalid folder lists nothing, and then only the
    // window is shown.
    const ExchangeFolder folder = ExchangeFolder::Open(false);
    for (const std::string& name : folder.Waiting(HandoverKind::kAi))
      requests.push_back(FormatHandoverRequest({HandoverKind::kAi, false, name, {}}));
  }
  // With nothing to hand over, a single show request still finds or starts the program and brings
  // it to the front.
  if (requests.empty()) requests.push_back(FormatHandoverRequest({HandoverKind::kShow, false, {}, {}}));
  const FindOrStartOutcome outcome = FindOrStartMainProgram(requests, options);
  if (outcome.result == FindOrStartResult::kUnreadableRecord) {
    char text[64];
    std::snprintf(text, sizeof text, "Error Code : %d", outcome.error);
    MessageBox(nullptr, text, nullptr, MB_OK);
  }
  if (outcome.result == FindOrStartResult::kHeld) return kRunHeld;
  // A missing record or any request not handed over gives -1; a last request that was opened
  // without its download still counts as handed over, giving 0.
  return outcome.handed_over == requests.size() ? 0 : -1;
}

std::string SendOutcomeText(const FindOrStartOutcome& outcome, const std::string& file) {
  switch (outcome.result) {
    case FindOrStartResult::kUnreadableRecord:
      return "Error Code : " + std::to_string(outcome.error);
    case FindOrStartResult::kRefused:
      return "the program did not open " + file +
             (outcome.reason.empty() ? std::string(" (its messages say why)") : ": " + outcome.reason);
    case FindOrStartResult::kHeld:
      return file + " waits in the program until the question or dialog open there is answered";
    case FindOrStartResult::kNotDownloaded:
      return file + " is open in the program but was not downloaded" +
             (outcome.reason.empty() ? std::string(" (its messages say why)")
                                     : ": " + outcome.reason);
    case FindOrStartResult::kOpened:
      return file +
             " is open in the program; its download had not ended when the wait for it ran out";
    case FindOrStartResult::kNoReply:
      return "the program is running but does not answer (busy or stopped); " + file + " was not handed over";
    case FindOrStartResult::kPartReply:
      return "the program is running but answered only in part (busy or stopped); " + file +
             " was not handed over";
    // Also covers kNoRecord, kBadProgram, kNotStarted and kNotAnswered, the cases where no program
    // received the request.
    default:
      return "the program could not be found or started";
  }
}

}  // namespace addins
