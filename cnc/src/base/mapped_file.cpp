/*
 * Maps a regular file read-only for sequential reading. Open replaces any earlier mapping and puts
 * failures into error_. Release lets the system drop pages already read, and Close or the
 * destructor unmaps.
 */
#include "cnc/base/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes the descriptor on every way out of Open; the mapping outlives it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

MappedFile::~MappedFile() {
  Close();
}

void MappedFile::Close() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  released_ = 0;
}

bool MappedFile::Open(const std::filesystem::path& path) {
  Close();
  error_.clear();
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error_ = "not a regular file";
    return false;
  }
  // mmap refuses a zero length, so an empty file opens with data_ left null and size_ 0.
  if (st.st_size == 0) return true;
  void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd.get(),
                   0);
  if (p == MAP_FAILED) {
    error_ = std::strerror(errno);
    return false;
  }
  ::madvise(p, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
  data_ = static_cast<const char*>(p);
  size_ = static_cast<std::size_t>(st.st_size);
  return true;
}

void MappedFile::Release(std::size_t offset) {
  if (data_ == nullptr) return;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounds down to a page: with 4096-byte pages, offset 10000 gives 8192, and only the part past
  // released_ is given back.
  const std::size_t end = (offset < size_ ? offset : size_) / page * page;
  if (end <= released_) return;
  ::madvise(const_cast<char*>(data_) + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}
