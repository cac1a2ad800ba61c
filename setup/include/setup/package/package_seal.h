#pragma once
// The package's seal: a BLAKE2b-256 digest of everything dirDistance covers
// (directory, data and trailer), kept in a block of its own just before the
// directory. A package whose seal is missing or does not match was damaged
// on its way and is not installed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace setup {

inline constexpr std::size_t kSealSize = 40;  // 8-byte mark + 32-byte digest
using SealDigest = std::array<std::uint8_t, 32>;

std::array<std::uint8_t, kSealSize> EncodeSeal(const SealDigest& digest);
// The digest of a seal block; nullopt when the block carries no seal mark.
std::optional<SealDigest> DecodeSeal(std::span<const std::uint8_t, kSealSize> block);

// A running digest over bytes fed in order.
class SealHasher {
 public:
  SealHasher();
  ~SealHasher();
  SealHasher(const SealHasher&) = delete;
  SealHasher& operator=(const SealHasher&) = delete;
  void Update(std::span<const std::uint8_t> bytes);
  SealDigest Final();

 private:
  struct State;
  State* state_;
};

// The digest of `length` bytes of the open file `fd` from `offset`; nullopt
// when they cannot all be read.
std::optional<SealDigest> HashFileRange(int fd, std::uint64_t offset, std::uint64_t length);

}  // namespace setup
