// The uninstaller reads the list at the end of its own file: any bytes give
// a whole list or none.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "setup/files/uninstall_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("uninstall", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    const std::optional<setup::UninstallList> list = setup::ReadUninstallList(fd);
    if (list && list->paths.size() * setup::kUninstallRecordSize + 4 > size) __builtin_trap();
  }
  close(fd);
  return 0;
}
