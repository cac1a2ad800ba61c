/*
 * Builds and reads the seal block, a fixed eight-byte mark followed by a libsodium generic-hash
 * digest, and computes that digest over a byte range of a file. SealHasher keeps the hash state
 * behind a pointer. It is created, fed with Update in file order, then finished once with Final.
 * HashFileRange is the reader's path and yields nothing when the range cannot be read in full.
 */
#include "setup/package/package_seal.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace setup {
namespace {
constexpr char kSealMark[8] = {'Q', 'M', 'K', 'S', 'E', 'A', 'L', '1'};
constexpr std::size_t kHashChunk = 1 << 20;
}  // namespace

struct SealHasher::State {
  crypto_generichash_state hash;
};

std::array<std::uint8_t, kSealSize> EncodeSeal(const SealDigest& digest) {
  std::array<std::uint8_t, kSealSize> block{};
  std::memcpy(block.data(), kSealMark, sizeof kSealMark);
  std::copy(digest.begin(), digest.end(), block.begin() + sizeof kSealMark);
  return block;
}

std::optional<SealDigest> DecodeSeal(std::span<const std::uint8_t, kSealSize> block) {
  // A block without the mark is reported as no seal at all, not as a wrong digest.
  if (std::memcmp(block.data(), kSealMark, sizeof kSealMark) != 0) return std::nullopt;
  SealDigest digest{};
  std::copy(block.begin() + sizeof kSealMark, block.end(), digest.begin());
  return digest;
}

SealHasher::SealHasher() : state_(new State) {
  if (sodium_init() < 0) std::abort();  // the library cannot work at all
  // No key is used and the output length is the digest's size, so digests from separate
  // SealHashers over the same bytes compare equal.
  crypto_generichash_init(&state_->hash, nullptr, 0, std::tuple_size_v<SealDigest>);
}

SealHasher::~SealHasher() {
  delete state_;
}

void SealHasher::Update(std::span<const std::uint8_t> bytes) {
  crypto_generichash_update(&state_->hash, bytes.data(), bytes.size());
}

SealDigest SealHasher::Final() {
  SealDigest digest{};
  crypto_generichash_final(&state_->hash, digest.data(), digest.size());
  return digest;
}

std::optional<SealDigest> HashFileRange(int fd, std::uint64_t offset, std::uint64_t length) {
  SealHasher hasher;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, kHashChunk)));
  while (length > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    const ssize_t got = pread(fd, buffer.data(), want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    hasher.Update(std::span(buffer.data(), static_cast<std::size_t>(got)));
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
  return hasher.Final();
}

}  // namespace setup
