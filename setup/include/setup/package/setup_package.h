#pragma once
// The installer's own package, opened and checked whole before anything is
// written or allocated for it: the trailer's counts and distance against the
// file's size, every entry's sizes against what is left, every text field
// terminated, every relative path inside the installation, no target folder
// outside it, and the seal over directory, data and trailer. A package that
// fails any of these is not read further.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "setup/package/payload_format.h"

namespace setup {

enum class PackageFault {
  kNone,
  kUnreadable,        // cannot be opened, or a read failed
  kNoEntries,         // entryCount 0 (a program without a package)
  kTooManyEntries,    // more than kMaxEntries
  kDistanceOutside,   // dirDistance reaches before the file's start
  kSizesDisagree,     // 304 x N + data + 16 is not dirDistance
  kDataPastEnd,       // an entry's data runs past what is left
  kUnterminatedText,  // a text field without its NUL
  kBadPath,           // a relative path that leaves the installation
  kTargetFolder,      // a target folder outside the installation
  kNoSeal,
  kSealBroken,
};

const char* PackageFaultName(PackageFault fault);

class SetupPackage {
 public:
  SetupPackage() = default;
  ~SetupPackage();
  SetupPackage(SetupPackage&& other) noexcept;
  SetupPackage& operator=(SetupPackage&& other) noexcept;
  SetupPackage(const SetupPackage&) = delete;
  SetupPackage& operator=(const SetupPackage&) = delete;

  // Opens `file` read-only and checks it; the file stays open while the
  // object lives. On a fault the object holds nothing.
  PackageFault Open(const std::filesystem::path& file);
  // The same on an open descriptor (taken over).
  PackageFault Adopt(int fd);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  const PayloadTrailer& Trailer() const { return trailer_; }
  const std::vector<PayloadEntry>& Entries() const { return entries_; }
  std::uint64_t FileSize() const { return file_size_; }
  // Where entry `index`'s data starts in the file.
  std::uint64_t DataOffset(std::size_t index) const { return offsets_.at(index); }

  // Entry 0's update notes in UTF-8, read in pieces of at most 1024 bytes,
  // each taken up to its first NUL; nullopt when entry 0 has no data. False
  // when a read fails.
  bool ReadNotes(std::optional<std::string>* notes) const;
  // Copies entry `index`'s data to `out` in pieces of at most 1024 bytes;
  // `bytes_done` restarts at 0 and counts them. False when a read or a write
  // fails or ends early.
  bool CopyEntryData(std::size_t index, int out, std::uint32_t* bytes_done) const;

 private:
  int fd_ = -1;
  std::uint64_t file_size_ = 0;
  PayloadTrailer trailer_;
  std::vector<PayloadEntry> entries_;
  std::vector<std::uint64_t> offsets_;
};

}  // namespace setup
