/*
 * Turns a hand-over request text into the exchange file and shown name it names, probes whether
 * that file can be opened for reading now, and removes an exchange file by name. DrawingRequest
 * sorts out text that does not look like a hand-over, does not parse, or only asks to show the
 * program, so both lookups answer those as empty or false.
 */
#include "handed_over_file.h"

#include <unistd.h>

#include <optional>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"

namespace {

std::optional<addins::HandoverRequest> DrawingRequest(const std::string& text) {
  if (!addins::LooksLikeHandover(text)) return std::nullopt;
  std::string why;
  std::optional<addins::HandoverRequest> request = addins::ParseHandoverRequest(text, &why);
  if (!request || request->kind == addins::HandoverKind::kShow) return std::nullopt;
  return request;
}

}  // namespace

std::pair<std::string, std::string> HandedOverFile(const std::string& request) {
  const std::optional<addins::HandoverRequest> parsed = DrawingRequest(request);
  if (!parsed) return {};
  // A sender that gave no shown name is shown by the file itself: file "a.dxf" with an empty shown
  // name answers {"a.dxf", "a.dxf"}.
  return {parsed->file, parsed->shown.empty() ? parsed->file : parsed->shown};
}

bool HandedOverFileReadable(const std::string& request) {
  const std::optional<addins::HandoverRequest> parsed = DrawingRequest(request);
  if (!parsed) return false;
  std::string why;
  const int fd =
      addins::ExchangeFolder::Open(false).OpenForReading(parsed->file, parsed->kind, &why);
  // The descriptor is only a probe; it is closed at once.
  if (fd < 0) return false;
  close(fd);
  return true;
}

void RemoveExchangeFile(const std::string& name) {
  // An empty name leaves the folder unopened.
  if (name.empty()) return;
  const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(false);
  folder.Remove(name);
}
