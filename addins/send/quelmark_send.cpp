// quelmark-send [--dxf [--download]] FILE: copies FILE into the exchange
// folder and hands it to the running program, starting it when needed.
// Without --dxf the file is taken as an AI drawing. It ends once the
// program has taken the drawing up (0; with --download, said on standard
// output once the drawing was also downloaded) or did not open it (1, with
// the reason: refused, replaced by a drawing handed over after it, kept
// out by the person, or the program not found or not answering). While the
// program asks a question or shows a dialog first, it waits ten seconds for
// the answer at most, and then ends (3) saying that the drawing waits in
// the program until the question or dialog is answered. A drawing opened
// whose download was refused, failed, or had not ended within the wait
// ends it with 4, saying which (and why). 2: the command line is wrong.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "addins/exchange_folder.h"
#include "addins/find_or_start.h"
#include "addins/handover_request.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: quelmark-send [--dxf [--download]] FILE\n");
  return 2;
}

// The folder this program lies in: the program is looked for beside it
// when no installation record names one.
std::string OwnFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  addins::HandoverRequest request;
  request.kind = addins::HandoverKind::kAi;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dxf") == 0 && file == nullptr) {
      request.kind = addins::HandoverKind::kDxf;
    } else if (std::strcmp(argv[i], "--download") == 0 && file == nullptr) {
      request.download = true;
    } else if (file == nullptr && argv[i][0] != '-') {
      file = argv[i];
    } else {
      return Usage();
    }
  }
  if (file == nullptr || (request.download && request.kind != addins::HandoverKind::kDxf)) return Usage();
  const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(true);
  if (!folder.Valid()) {
    std::fprintf(stderr, "quelmark-send: %s\n", folder.Why().c_str());
    return 1;
  }
  std::string why;
  request.file = folder.Copy(request.kind, file, &why);
  // The program shows the drawing by the name of the file it came from.
  if (const std::string shown = std::filesystem::path(file).filename().string();
      addins::IsShownName(shown))
    request.shown = shown;
  if (request.file.empty()) {
    std::fprintf(stderr, "quelmark-send: %s\n", why.c_str());
    return 1;
  }
  addins::FindOrStartOptions options;
  options.fallback_folder = OwnFolder();
  const addins::FindOrStartOutcome outcome =
      addins::FindOrStartMainProgram({addins::FormatHandoverRequest(request)}, options);
  if (outcome.result == addins::FindOrStartResult::kHandedOver) {
    if (request.download)
      std::printf("quelmark-send: %s is open in the program and was downloaded as job CAD\n", file);
    return 0;
  }
  // Held: the program has the request and reads the drawing's copy once
  // its dialog closes, or tells the person that it did not. Opened: it has
  // read the copy and removes it itself.
  const bool held = outcome.result == addins::FindOrStartResult::kHeld;
  const bool opened = outcome.result == addins::FindOrStartResult::kNotDownloaded ||
                      outcome.result == addins::FindOrStartResult::kOpened;
  if (!held && !opened) folder.Remove(request.file);  // nobody will read it
  std::fprintf(stderr, "quelmark-send: %s\n", addins::SendOutcomeText(outcome, file).c_str());
  if (held) return 3;
  return opened ? 4 : 1;
}
