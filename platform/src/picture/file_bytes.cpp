/*
 * Reads a whole file into a byte vector, taking its size by seeking to the end and refusing it
 * past `max_bytes` before the buffer is resized. Any failure sets one message and returns false.
 */
#include "picture/file_bytes.h"

#include <cstdio>
#include <new>

bool read_file_bytes(const char* file, std::uint64_t max_bytes, std::vector<BYTE>& out,
                     std::string& error) {
  if (file == nullptr) {
    error = "no file name";
    return false;
  }
  std::FILE* f = std::fopen(file, "rb");
  if (f == nullptr) {
    error = "cannot open the file";
    return false;
  }
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long const size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && static_cast<std::uint64_t>(size) <= max_bytes &&
       std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    try {
      out.resize(static_cast<std::size_t>(size));
      // An empty file skips the read and succeeds with an empty vector.
      ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    } catch (std::bad_alloc const&) {
      ok = false;
    }
  }
  // Reached on every path once the file is open, so the handle is closed whether reading worked or
  // not.
  std::fclose(f);
  if (!ok) error = "cannot read the file";
  return ok;
}
