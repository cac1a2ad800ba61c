// The request parser against any bytes: a request it takes must come back
// the same when formatted again, name a file the folder may hold and give
// the drawing a name fit to show, if any.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "addins/handover_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto request = addins::ParseHandoverRequest(text, &why);
  if (!request) return 0;
  if (addins::FormatHandoverRequest(*request) != text) std::abort();
  if (request->kind != addins::HandoverKind::kShow && !addins::IsExchangeName(request->file, request->kind))
    std::abort();
  if (request->file.find('/') != std::string::npos) std::abort();
  if (!request->shown.empty() && !addins::IsShownName(request->shown)) std::abort();
  return 0;
}
