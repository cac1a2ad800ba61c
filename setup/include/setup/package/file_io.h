#pragma once
// Whole reads and writes on open files, whole copies between them, and the
// names of an open folder: the small pieces every setup routine stands on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace setup {

// Reads exactly `size` bytes at `offset`; false when fewer arrive.
bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);
// Writes all `size` bytes at the file position; false when it falls short.
bool WriteAll(int fd, const void* data, std::size_t size);
// Writes `bytes` into a new file beside `path` with the permissions `mode`
// and renames it into place: a failure leaves the old file as it was.
bool ReplaceFileWith(const std::string& path, std::string_view bytes, mode_t mode);
// Copies from the position of `in` to its end into `out`.
bool CopyAll(int in, int out);
// The names in the open folder `dir` other than "." and "..", in the order
// the folder lists them.
std::vector<std::string> FolderEntries(int dir);

}  // namespace setup
