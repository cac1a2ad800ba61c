// The private data blocks of a PDF-based Illustrator file: the stream of
// each block object, decoded by its filters and appended in block order.
#include <map>

#include "cnc/aicontainer/pdf_xref.h"
#include "cnc/base/abort_flag.h"
#include "cnc/base/byte_search.h"
#include "cnc/module/file_module.h"

namespace {

constexpr std::string_view kStream = "stream";

struct StreamFilters {
  bool ascii_hex = false;
  bool ascii85 = false;
  bool lzw = false;
  bool flate = false;
};

bool NameEnds(char c) {
  return CFileModule::iswhite(static_cast<unsigned char>(c)) || c == '/' || c == '[' || c == ']' ||
         c == '<' || c == '>' || c == '(' || c == ')' || c == '{' || c == '}' || c == '%';
}

// One filter name at `p` (its "/"); false for a name this reader does not
// know, which refuses the file.
bool TakeFilterName(std::string_view text, std::size_t& p, StreamFilters& filters) {
  const std::size_t start = ++p;
  while (p < text.size() && !NameEnds(text[p])) ++p;
  const std::string_view name = text.substr(start, p - start);
  if (name == "FlateDecode")
    filters.flate = true;
  else if (name == "ASCII85Decode")
    filters.ascii85 = true;
  else if (name == "ASCIIHexDecode")
    filters.ascii_hex = true;
  else if (name == "LZWDecode")
    filters.lzw = true;
  else
    return false;
  return true;
}

// The filters the object's "/Filter" names, looked for between the object's
// start and its stream data: one name or a list of names. False when a name
// is not known.
bool ReadFilters(std::string_view image, long object, long data, long object_end,
                 StreamFilters& filters) {
  const long at = FindBytes(image, "/Filter", object, data);
  if (at < 0) return true;  // no filter
  const std::string_view text = image.substr(0, static_cast<std::size_t>(object_end));
  std::size_t p = static_cast<std::size_t>(at) + 7;
  while (p < text.size() && CFileModule::iswhite(static_cast<unsigned char>(text[p]))) ++p;
  if (p >= text.size()) return true;
  if (text[p] == '/') return TakeFilterName(text, p, filters);
  if (text[p] != '[') return true;  // not a name: nothing is set
  for (++p;;) {
    while (p < text.size() && CFileModule::iswhite(static_cast<unsigned char>(text[p]))) ++p;
    if (p >= text.size() || text[p] == ']') return true;
    if (text[p] != '/' || !TakeFilterName(text, p, filters)) return false;
  }
}

// The stream's data between "stream" (at `keyword`) and "endstream" (at
// `end`): after the keyword's line break (CR LF or LF; a CR alone breaks the
// stream) up to the line break before "endstream". False when broken.
bool StreamData(std::string_view image, long keyword, long end, std::string_view& data) {
  std::size_t s = static_cast<std::size_t>(keyword) + kStream.size();
  const auto e_limit = static_cast<std::size_t>(end);
  while (s < e_limit && image[s] == ' ') ++s;
  if (s < e_limit && image[s] == '\r') {
    if (s + 1 >= e_limit || image[s + 1] != '\n') return false;
    s += 2;
  } else if (s < e_limit && image[s] == '\n') {
    s += 1;
  }
  std::size_t e = e_limit;
  if (e > s && image[e - 1] == '\n') --e;
  if (e > s && image[e - 1] == '\r') --e;
  data = image.substr(s, e > s ? e - s : 0);
  return true;
}

}  // namespace

bool CFileModule::ReadAiobj(std::string_view image, const AiobjXrefTable& table, long blocks,
                            bool& abort, std::string& out, bool* too_large) {
  if (too_large != nullptr) *too_large = false;
  // The object of each block: the first entry in table order.
  std::map<std::int64_t, const AiobjXref*> by_block;
  for (const AiobjXref& e : table.entries)
    if (e.in_use && e.private_block) by_block.emplace(e.block, &e);
  const auto size = static_cast<long>(image.size());
  for (long k = 1; k <= blocks; ++k) {
    if (AbortRequested(abort)) return false;
    if (blocks >= 2 && k == 1) continue;  // block 1 repeats what the others hold
    const auto it = by_block.find(k);
    if (it == by_block.end()) continue;
    if (it->second->offset >= size) return false;
    const auto object = static_cast<long>(it->second->offset);
    const long object_end = FindBytes(image, "endobj", object, size);
    if (object_end < 0) return false;
    const long keyword = FindBytes(image, kStream, object, object_end);
    if (keyword < 0) continue;  // not a stream: nothing to add
    const long end = FindBytes(image, "endstream", keyword, object_end);
    if (end < 0) return false;
    StreamFilters filters;
    if (!ReadFilters(image, object, keyword + static_cast<long>(kStream.size()), object_end,
                     filters))
      return false;
    std::string_view data;
    if (!StreamData(image, keyword, end, data)) return false;
    if (!FiterStream(data, filters.ascii_hex, filters.ascii85, filters.lzw, filters.flate, abort,
                     out, too_large))
      return false;
  }
  return true;
}
