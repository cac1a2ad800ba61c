// The installer's package check on any bytes: a package that passes reads
// its notes and hands out each entry's data without reading outside it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "setup/package/setup_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("package", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  setup::SetupPackage package;
  if (package.Adopt(fd) != setup::PackageFault::kNone) return 0;
  std::optional<std::string> notes;
  package.ReadNotes(&notes);
  const int out = memfd_create("entry", 0);
  if (out < 0) return 0;
  for (std::size_t i = 0; i < package.Entries().size(); ++i) {
    std::uint32_t done = 0;
    if (!package.CopyEntryData(i, out, &done) || done != (package.Entries()[i].hasData ? package.Entries()[i].dataSize : 0))
      __builtin_trap();
  }
  close(out);
  return 0;
}
