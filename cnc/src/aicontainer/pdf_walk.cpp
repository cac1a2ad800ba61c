// The walk through a PDF-based Illustrator file to its private data: the
// last "%%EOF", the "startxref" before it, the first subsection of the
// cross-reference table it names, the "/Private" dictionary and its
// "/AIPrivateData<k>" blocks. Every number read from the file is checked
// against the file and the table before it is used.
#include <cstdint>
#include <limits>
#include <map>

#include "cnc/aicontainer/pdf_xref.h"
#include "cnc/base/byte_search.h"
#include "cnc/module/file_module.h"

namespace {

constexpr std::string_view kStartXref = "startxref";
constexpr long kStartXrefWindow = 512;    // "startxref" lies this close before "%%EOF"
constexpr std::int64_t kXrefKeyword = 4;  // "xref"
// A table entry takes at least this many bytes: digits, then the in-use
// byte 7 places after them.
constexpr std::int64_t kMinEntryBytes = 8;
constexpr std::int64_t kEntryFlagDistance = 7;
constexpr std::string_view kBlockKey = "/AIPrivateData";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The first subsection of the table in `text` (past the "xref" keyword).
bool ReadXrefTable(std::string_view text, std::int64_t file_size, AiobjXrefTable& table) {
  std::int64_t p = 0;
  const std::int64_t first = CFileModule::GetNumFormbuffer(text, p);
  const std::int64_t count = CFileModule::GetNumFormbuffer(text, p);
  const auto size = static_cast<std::int64_t>(text.size());
  // Every entry takes room in the table's text; no object lies beyond the file.
  if (count > size / kMinEntryBytes || first > file_size || first + count > file_size) return false;
  table.first = first;
  table.entries.assign(static_cast<std::size_t>(count), AiobjXref());
  for (AiobjXref& entry : table.entries) {
    entry.offset = CFileModule::GetNumFormbuffer(text, p);
    std::int64_t flag = p + kEntryFlagDistance;
    while (flag < size && CFileModule::iswhite(static_cast<unsigned char>(text[flag]))) ++flag;
    if (flag >= size) return false;
    entry.in_use = text[static_cast<std::size_t>(flag)] != 'f';
    p = flag + 1;
  }
  return true;
}

// Every "/AIPrivateData<k> <object>" of the dictionary, the first of each k;
// "/AIPrivateData1" is not "/AIPrivateData10".
std::map<std::int64_t, std::int64_t> PrivateBlocks(std::string_view dict) {
  std::map<std::int64_t, std::int64_t> blocks;
  const auto size = static_cast<long>(dict.size());
  for (long at = FindBytes(dict, kBlockKey, 0, size); at >= 0;
       at = FindBytes(dict, kBlockKey, at + 1, size)) {
    std::int64_t p = at + static_cast<std::int64_t>(kBlockKey.size());
    if (p >= size || !IsDigit(dict[static_cast<std::size_t>(p)])) continue;
    const std::int64_t k = CFileModule::GetNumFormbuffer(dict, p);
    const std::int64_t object = CFileModule::GetNumFormbuffer(dict, p);
    blocks.emplace(k, object);
  }
  return blocks;
}

// The number that follows `key` in [from, to) of `text`; false without the key.
bool NumberAfter(std::string_view text, std::string_view key, long from, long to,
                 std::int64_t& number) {
  const long at = FindBytes(text, key, from, to);
  if (at < 0) return false;
  std::int64_t p = at + static_cast<std::int64_t>(key.size());
  number = CFileModule::GetNumFormbuffer(text.substr(0, static_cast<std::size_t>(to)), p);
  return true;
}

}  // namespace

std::int64_t CFileModule::GetNumFormbuffer(std::string_view buffer, std::int64_t& position) {
  const auto size = static_cast<std::int64_t>(buffer.size());
  if (position < 0) position = 0;
  while (position < size && iswhite(static_cast<unsigned char>(buffer[position]))) ++position;
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; position < size && IsDigit(buffer[position]); ++position) {
    const int digit = buffer[position] - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

bool CFileModule::FindToken(std::string_view file, std::int64_t& position, std::string_view token,
                            long window) {
  const auto end = std::min<std::int64_t>(position, static_cast<std::int64_t>(file.size()));
  const std::int64_t start = std::max<std::int64_t>(0, end - window);
  if (token.empty() || end - start < static_cast<std::int64_t>(token.size())) return false;
  const std::string_view span =
      file.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  const std::size_t at = span.rfind(token);
  if (at == std::string_view::npos) return false;
  position = start + static_cast<std::int64_t>(at);
  return true;
}

bool CFileModule::extractFromPDF(std::string_view file, bool& abort, std::string& body,
                                 bool* too_large) {
  body.clear();
  if (too_large != nullptr) *too_large = false;
  const auto size = static_cast<std::int64_t>(file.size());
  const std::size_t eof = file.rfind("%%EOF");
  if (eof == std::string_view::npos) return false;
  std::int64_t start_xref = static_cast<std::int64_t>(eof);
  if (!FindToken(file, start_xref, kStartXref, kStartXrefWindow)) return false;

  // The table's offset, between "startxref" and "%%EOF".
  const std::int64_t after_key = start_xref + static_cast<std::int64_t>(kStartXref.size());
  std::int64_t p = after_key;
  const std::int64_t xref = GetNumFormbuffer(file.substr(0, eof), p);
  // Compared without adding to the number, which may be the int64 limit.
  if (xref <= 0 || xref >= after_key - kXrefKeyword) return false;

  AiobjXrefTable table;
  const std::string_view xref_text =
      file.substr(static_cast<std::size_t>(xref + kXrefKeyword),
                  static_cast<std::size_t>(after_key - (xref + kXrefKeyword)));
  if (!ReadXrefTable(xref_text, size, table)) return false;

  // Everything the walk reads lies before the table.
  const std::string_view image = file.substr(0, static_cast<std::size_t>(xref));
  const auto image_size = static_cast<long>(image.size());
  std::int64_t private_object = 0;
  if (!NumberAfter(image, "/Private", 0, image_size, private_object)) return false;
  const AiobjXref* dict_entry = table.find(private_object);
  if (dict_entry == nullptr || !dict_entry->in_use || dict_entry->offset >= xref) return false;
  const auto dict_start = static_cast<long>(dict_entry->offset);
  const long dict_end = FindBytes(image, "endobj", dict_start, image_size);
  if (dict_end < 0) return false;
  const std::string_view dict = image.substr(static_cast<std::size_t>(dict_start),
                                             static_cast<std::size_t>(dict_end - dict_start));

  std::int64_t blocks = 0;
  if (!NumberAfter(dict, "/NumBlock", 0, static_cast<long>(dict.size()), blocks)) return false;
  const std::map<std::int64_t, std::int64_t> named = PrivateBlocks(dict);
  // Every block 1..N must be named; none can be without a key of its own.
  if (blocks > static_cast<std::int64_t>(named.size())) return false;
  for (std::int64_t k = 1; k <= blocks; ++k) {
    const auto it = named.find(k);
    if (it == named.end()) return false;
    AiobjXref* entry = table.find(it->second);
    if (entry == nullptr) return false;
    entry->private_block = true;
    entry->block = k;
  }
  return ReadAiobj(image, table, static_cast<long>(blocks), abort, body, too_large);
}
