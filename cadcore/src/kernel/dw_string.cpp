/*
 * Stores text as either narrow bytes or 16-bit units, with form_ saying which and length_ counting
 * characters; each buffer is kept with a trailing zero. Wide text whose units all fit in 7 bits is
 * stored narrowed, so ASCII text lands in byte form whichever way it arrives. unicode() widens a
 * byte-form string in place: the buffer moves to wide_ while form_ stays kBytes, and restore()
 * narrows it back. Equality and copying undo that widening first, so they always work on byte
 * form. Const members reassign the buffers, so both buffers must be mutable.
 */
#include "cadcore/kernel/dw_string.h"

#include <algorithm>
#include <cstring>

Dw_String const Dw_String::kNull;

namespace {

// Counts units before the first zero; p must not be null, and both callers check that first.
int wide_length(char16_t const* p) {
  int n = 0;
  while (p[n] != 0) ++n;
  return n;
}

}  // namespace

Dw_String::Dw_String(char const* text) {
  *this = text;
}
Dw_String::Dw_String(unsigned char const* text) {
  *this = text;
}
Dw_String::Dw_String(char16_t const* text) {
  *this = text;
}
Dw_String::Dw_String(int n, char const* text) {
  set(n, text);
}
Dw_String::Dw_String(int n, unsigned char const* text) {
  set(n, text);
}
Dw_String::Dw_String(int n, char16_t const* text) {
  set(n, text);
}
Dw_String::Dw_String(Dw_String const& other) {
  set(other);
}
Dw_String::~Dw_String() = default;

Dw_String& Dw_String::operator=(char const* text) {
  set(text ? static_cast<int>(std::strlen(text)) : 0, text);
  return *this;
}

Dw_String& Dw_String::operator=(unsigned char const* text) {
  return *this = reinterpret_cast<char const*>(text);
}

Dw_String& Dw_String::operator=(char16_t const* text) {
  set(text ? wide_length(text) : 0, text);
  return *this;
}

Dw_String& Dw_String::operator=(Dw_String const& other) {
  if (this != &other) set(other);
  return *this;
}

void Dw_String::clear() {
  wide_.reset();
  bytes_.reset();
  form_ = kEmpty;
  length_ = 0;
}

void Dw_String::set(int n, char const* src) {
  // Clears first, so the old buffers are released even when the new text is null or empty; those
  // cases leave form_ at kEmpty with length 0.
  clear();
  if (src == nullptr || n <= 0) return;
  bytes_ = std::make_unique<char[]>(static_cast<size_t>(n) + 1);
  std::memcpy(bytes_.get(), src, static_cast<size_t>(n));
  bytes_[n] = 0;
  form_ = kBytes;
  length_ = n;
}

void Dw_String::set(int n, unsigned char const* src) {
  set(n, reinterpret_cast<char const*>(src));
}

void Dw_String::set(int n, char16_t const* src) {
  clear();
  if (src == nullptr || n <= 0) return;
  // For example, u"AB" is stored as the bytes "AB" with length 2, but u"Aé" keeps wide form
  // because é is above 127.
  if (is_ascii(n, src)) {
    auto narrow = to_ascii(n, src);
    // The narrowed array's ownership passes to bytes_; both element types are one byte wide.
    bytes_.reset(reinterpret_cast<char*>(narrow.release()));
    form_ = kBytes;
  } else {
    wide_ = std::make_unique<char16_t[]>(static_cast<size_t>(n) + 1);
    std::copy_n(src, n, wide_.get());
    wide_[n] = 0;
    form_ = kWide;
  }
  length_ = n;
}

void Dw_String::set(Dw_String const& other) {
  if (this == &other) return;
  if (other.form_ == kWide) {
    set(other.length_, other.wide_.get());
    return;
  }
  // A source widened by unicode() has form kBytes but its text is in wide_, so it is narrowed
  // again and the copy holds bytes.
  if (other.form_ == kBytes && other.bytes_ == nullptr && other.wide_ != nullptr) {
    // The source's bytes currently sit widened; narrow them back for the copy.
    clear();
    auto narrow = to_ascii(other.length_, other.wide_.get());
    bytes_.reset(reinterpret_cast<char*>(narrow.release()));
    form_ = kBytes;
    length_ = other.length_;
    return;
  }
  set(other.length_, other.bytes_.get());
}

// Works only on byte form with bytes present: wide, empty and already widened strings return false
// and stay as they are.
bool Dw_String::expand() const {
  if (form_ != kBytes || bytes_ == nullptr) return false;
  // Each byte becomes a unit of the same value, so 0xE9 becomes 0x00E9 and the narrowing in
  // restore() gives it back exactly.
  auto wide = to_unicode(length_, reinterpret_cast<unsigned char const*>(bytes_.get()));
  wide_ = std::move(wide);
  bytes_.reset();
  return true;
}

bool Dw_String::restore() const {
  // The state that expand() leaves (kBytes, no bytes, wide buffer) is the only one that gets
  // narrowed back.
  if (form_ != kBytes || bytes_ != nullptr || wide_ == nullptr) return false;
  auto narrow = to_ascii(length_, wide_.get());
  bytes_.reset(reinterpret_cast<char*>(narrow.release()));
  wide_.reset();
  return true;
}

char16_t const* Dw_String::unicode() const {
  // The result is ignored: wide-form strings already have wide_, and empty ones return null.
  expand();
  return wide_.get();
}

bool Dw_String::operator==(Dw_String const& other) const {
  // Both sides are narrowed back first, so a string read through unicode() still compares by
  // bytes.
  restore();
  other.restore();
  // Forms must match: a kWide string never equals a kBytes one, even when their unit values are
  // the same.
  if (form_ != other.form_ || length_ != other.length_) return false;
  // Two empty strings are equal without touching any buffer.
  if (length_ == 0) return true;
  if (form_ == kWide) return std::equal(wide_.get(), wide_.get() + length_, other.wide_.get());
  return std::memcmp(bytes_.get(), other.bytes_.get(), static_cast<size_t>(length_)) == 0;
}

bool Dw_String::operator==(char const* text) const {
  return *this == Dw_String(text);
}

bool Dw_String::is_ascii(int n, char16_t const* p) {
  for (int i = 0; i < n; ++i)
    if (p[i] > 127) return false;
  return true;
}

bool Dw_String::is_ascii(int n, char const* p) {
  for (int i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) > 127) return false;
  return true;
}

std::unique_ptr<unsigned char[]> Dw_String::to_ascii(int n, char16_t const* p) {
  // Gives null for a null pointer or a count of zero or less.
  if (n <= 0 || p == nullptr) return nullptr;
  auto out = std::make_unique<unsigned char[]>(static_cast<size_t>(n) + 1);
  // Keeps only the low byte of each unit, so 0x0141 becomes 0x41.
  for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(p[i] & 0xFF);
  out[n] = 0;
  return out;
}

std::unique_ptr<char16_t[]> Dw_String::to_unicode(int n, unsigned char const* p) {
  if (n <= 0 || p == nullptr) return nullptr;
  auto out = std::make_unique<char16_t[]>(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) out[i] = p[i];
  out[n] = 0;
  return out;
}

// Turns a hex digit into its value, in either case, so 'b' gives 11 and '7' gives 7; any other
// character gives 0.
unsigned char Dw_String::to_binary(unsigned char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  return 0;
}
