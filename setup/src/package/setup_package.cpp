/*
 * Opens a setup package and serves its entries. Adopt reads the trailer at the end of the file and
 * checks counts and sizes before reading the directory. It then works out where each entry's data
 * starts and compares the seal before the directory with a hash of the directory, data and
 * trailer, changing members only when all of this passes. Afterwards ReadNotes and CopyEntryData
 * read at those offsets with pread, so the descriptor's file position does not matter.
 */
#include "setup/package/setup_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "platform/text/text_codec.h"
#include "setup/package/file_io.h"
#include "setup/package/package_seal.h"
#include "setup/package/payload_paths.h"

namespace setup {
namespace {

// Every text field must end inside its width before any field is read as a string, and the path
// must stay a plain relative path.
PackageFault CheckEntryTexts(const PayloadEntry& e) {
  if (!FieldTerminated(e.shortcutKind) || !FieldTerminated(e.compatLayer) ||
      !FieldTerminated(e.relativePath) || !FieldTerminated(e.targetFolder))
    return PackageFault::kUnterminatedText;
  if (CheckRelativePath(RelativePathUtf8(e)) != PathFault::kNone) return PackageFault::kBadPath;
  // Files go below the install folder only.
  if (!FieldText(e.targetFolder).empty()) return PackageFault::kTargetFolder;
  return PackageFault::kNone;
}

}  // namespace

const char* PackageFaultName(PackageFault fault) {
  switch (fault) {
    case PackageFault::kNone:
      return "none";
    case PackageFault::kUnreadable:
      return "unreadable";
    case PackageFault::kNoEntries:
      return "no entries";
    case PackageFault::kTooManyEntries:
      return "too many entries";
    case PackageFault::kDistanceOutside:
      return "directory distance outside the file";
    case PackageFault::kSizesDisagree:
      return "sizes disagree with the directory distance";
    case PackageFault::kDataPastEnd:
      return "entry data past the end";
    case PackageFault::kUnterminatedText:
      return "text field without its end";
    case PackageFault::kBadPath:
      return "relative path leaves the installation";
    case PackageFault::kTargetFolder:
      return "target folder set";
    case PackageFault::kNoSeal:
      return "no seal";
    case PackageFault::kSealBroken:
      return "seal does not match";
  }
  return "?";
}

SetupPackage::~SetupPackage() {
  Close();
}

SetupPackage::SetupPackage(SetupPackage&& other) noexcept {
  *this = std::move(other);
}

// Close comes first so the descriptor this object holds is closed before other's is taken, and
// other is left without a descriptor.
SetupPackage& SetupPackage::operator=(SetupPackage&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    file_size_ = other.file_size_;
    trailer_ = other.trailer_;
    entries_ = std::move(other.entries_);
    offsets_ = std::move(other.offsets_);
  }
  return *this;
}

void SetupPackage::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  file_size_ = 0;
  trailer_ = {};
  entries_.clear();
  offsets_.clear();
}

PackageFault SetupPackage::Open(const std::filesystem::path& file) {
  Close();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PackageFault::kUnreadable;
  return Adopt(fd);
}

// Takes ownership of fd: it is closed on each failure path and kept on success.
PackageFault SetupPackage::Adopt(int fd) {
  Close();
  struct stat st {};
  const auto fail = [&](PackageFault fault) {
    ::close(fd);
    Close();
    return fault;
  };
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(PackageFault::kUnreadable);
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  std::array<std::uint8_t, kTrailerSize> tail{};
  if (size < kTrailerSize || !ReadAt(fd, tail.data(), tail.size(), size - kTrailerSize))
    return fail(PackageFault::kUnreadable);
  const PayloadTrailer trailer = DecodeTrailer(tail);
  const std::uint64_t n = trailer.entryCount;
  const std::uint64_t distance = trailer.dirDistance;
  // The entry count is bounded before the directory buffer is sized from it.
  if (n == 0) return fail(PackageFault::kNoEntries);
  if (n > kMaxEntries) return fail(PackageFault::kTooManyEntries);
  // This also keeps directory_at at least kSealSize, so the seal offset computed below cannot
  // wrap.
  if (distance + kSealSize > size) return fail(PackageFault::kDistanceOutside);
  const std::uint64_t fixed = kEntrySize * n + kTrailerSize;
  if (fixed > distance) return fail(PackageFault::kSizesDisagree);

  // The directory fits in the file now, so it can be read.
  const std::uint64_t directory_at = size - distance;
  std::vector<std::uint8_t> directory(static_cast<std::size_t>(kEntrySize * n));
  if (!ReadAt(fd, directory.data(), directory.size(), directory_at))
    return fail(PackageFault::kUnreadable);
  std::vector<PayloadEntry> entries;
  std::vector<std::uint64_t> offsets;
  entries.reserve(static_cast<std::size_t>(n));
  offsets.reserve(static_cast<std::size_t>(n));
  // left starts as the bytes between the directory and the trailer, and each entry with data takes
  // its size from it. If that space is 500 bytes, entries of 300 and 200 fit exactly, 300 and 300
  // fail with kDataPastEnd, and 300 alone leaves a remainder that fails as kSizesDisagree.
  std::uint64_t left = distance - fixed;
  std::uint64_t at = directory_at + kEntrySize * n;
  for (std::size_t i = 0; i < n; ++i) {
    const PayloadEntry e = DecodeEntry(
        std::span<const std::uint8_t, kEntrySize>(directory.data() + i * kEntrySize, kEntrySize));
    if (const PackageFault f = CheckEntryTexts(e); f != PackageFault::kNone) return fail(f);
    // An entry without data still gets an offset, equal to where the next data starts.
    offsets.push_back(at);
    if (e.hasData != 0) {
      if (e.dataSize > left) return fail(PackageFault::kDataPastEnd);
      left -= e.dataSize;
      at += e.dataSize;
    }
    entries.push_back(e);
  }
  if (left != 0) return fail(PackageFault::kSizesDisagree);

  std::array<std::uint8_t, kSealSize> block{};
  if (!ReadAt(fd, block.data(), block.size(), directory_at - kSealSize))
    return fail(PackageFault::kUnreadable);
  const std::optional<SealDigest> stored = DecodeSeal(block);
  if (!stored) return fail(PackageFault::kNoSeal);
  // The hash spans distance bytes from the directory start, the same range the writer fed to its
  // hasher.
  const std::optional<SealDigest> actual = HashFileRange(fd, directory_at, distance);
  if (!actual) return fail(PackageFault::kUnreadable);
  if (*actual != *stored) return fail(PackageFault::kSealBroken);

  // Members are set only here, so a failed Adopt leaves the object closed and empty.
  fd_ = fd;
  file_size_ = size;
  trailer_ = trailer;
  entries_ = std::move(entries);
  offsets_ = std::move(offsets);
  return PackageFault::kNone;
}

bool SetupPackage::ReadNotes(std::optional<std::string>* notes) const {
  notes->reset();
  // Having no notes is not an error: notes stays empty and true is returned. False means a read
  // failed.
  if (entries_.empty() || entries_[0].hasData == 0) return true;
  const std::uint32_t size = entries_[0].dataSize;
  std::string bytes;
  std::array<char, kCopyChunk> chunk{};
  std::uint32_t done = 0;
  while (done < size) {
    const std::size_t want = std::min<std::size_t>(kCopyChunk, size - done);
    const ssize_t got = pread(fd_, chunk.data(), want, static_cast<off_t>(offsets_[0] + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::uint32_t>(got);
    const auto piece = std::string_view(chunk.data(), static_cast<std::size_t>(got));
    // Each chunk contributes only the bytes before its first NUL.
    bytes += piece.substr(0, piece.find('\0'));
  }
  // Decoded whole, so a double-byte character across two pieces stays whole.
  *notes = platform::Utf8FromCodePage(bytes, 936);
  return true;
}

// bytes_done reports how much reached out, even when the copy fails partway.
bool SetupPackage::CopyEntryData(std::size_t index, int out, std::uint32_t* bytes_done) const {
  *bytes_done = 0;
  if (index >= entries_.size() || out < 0) return false;
  const PayloadEntry& e = entries_[index];
  if (e.hasData == 0) return true;
  std::array<std::uint8_t, kCopyChunk> chunk{};
  while (*bytes_done < e.dataSize) {
    const std::size_t want = std::min<std::size_t>(kCopyChunk, e.dataSize - *bytes_done);
    const ssize_t got =
        pread(fd_, chunk.data(), want, static_cast<off_t>(offsets_[index] + *bytes_done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!WriteAll(out, chunk.data(), static_cast<std::size_t>(got))) return false;
    *bytes_done += static_cast<std::uint32_t>(got);
  }
  return true;
}

}  // namespace setup
