// Cutting HPGL commands out of a buffer.
#include <cctype>

#include "cnc/base/byte_search.h"
#include "cnc/module/file_module.h"

long CFileModule::ReadOneRowPltData_new(std::string_view buffer, std::string_view& command,
                                        long& position) {
  command = {};
  if (position < 0 || static_cast<std::size_t>(position) >= buffer.size()) return 0;
  const std::size_t start = static_cast<std::size_t>(position);
  std::size_t end = buffer.size();
  std::size_t next = buffer.size();
  bool mnemonic = false;
  for (std::size_t i = start; i < buffer.size();) {
    const char c = buffer[i];
    if (c == ';' || c == '\n') {
      end = i;
      next = i + 1;
      break;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      if (!mnemonic) {
        // The mnemonic's second character is taken as it stands.
        mnemonic = true;
        i += 2;
        continue;
      }
      end = next = i;  // the next command's first letter
      break;
    }
    ++i;
  }
  // Nothing ends the last command: it runs to the end of the buffer.
  command = buffer.substr(start, end - start);
  position = static_cast<long>(next);
  if (static_cast<long>(command.size()) > m_lRowBufSize)
    m_lRowBufSize = static_cast<long>(command.size());
  return command.size() >= 2 ? 1 : 0;
}

long CFileModule::find_str(std::string_view buffer, std::string_view pattern, long start,
                           long end) {
  const long at = FindBytes(buffer, pattern, start, end);
  return at < 0 ? 0 : at;
}
