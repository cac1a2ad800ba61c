#pragma once
// Kernel string: one-byte text (ASCII or code-page bytes) or wide text
// (16-bit units), converted on demand and compared exactly.
#include <cstdint>
#include <memory>

class Dw_String {
 public:
  Dw_String() = default;
  Dw_String(char const* text);           // NOLINT: implicit like a C string
  Dw_String(unsigned char const* text);  // NOLINT
  Dw_String(char16_t const* text);       // NOLINT
  Dw_String(int n, char const* text);
  Dw_String(int n, unsigned char const* text);
  Dw_String(int n, char16_t const* text);
  Dw_String(Dw_String const& other);
  ~Dw_String();

  Dw_String& operator=(char const* text);
  Dw_String& operator=(unsigned char const* text);
  Dw_String& operator=(char16_t const* text);
  Dw_String& operator=(Dw_String const& other);

  void set(int n, unsigned char const* src);
  void set(int n, char const* src);
  void set(int n, char16_t const* src);
  void set(Dw_String const& other);

  int length() const { return length_; }
  // Form 1 (one-byte text), also while its text sits widened in the wide buffer.
  bool is_ascii() const { return form_ == kBytes; }
  // The byte buffer: null when empty, for wide text, and while widened.
  char const* ascii() const { return bytes_.get(); }
  // Widens one-byte text into the wide buffer (the bytes are dropped until a
  // comparison restores them) and answers the wide buffer.
  char16_t const* unicode() const;
  operator char16_t const*() const { return unicode(); }  // NOLINT

  bool operator==(Dw_String const& other) const;
  bool operator==(char const* text) const;
  bool operator!=(Dw_String const& other) const { return !(*this == other); }
  bool operator!=(char const* text) const { return !(*this == text); }

  static bool is_ascii(int n, char16_t const* p);
  static bool is_ascii(int n, char const* p);
  // n + 1 elements with a terminating 0; null for n == 0 or a null source.
  static std::unique_ptr<unsigned char[]> to_ascii(int n, char16_t const* p);
  static std::unique_ptr<char16_t[]> to_unicode(int n, unsigned char const* p);
  static unsigned char to_binary(unsigned char c);

  static Dw_String const kNull;

 private:
  enum Form : std::int32_t { kEmpty = 0, kBytes = 1, kWide = 2 };

  void clear();
  bool restore() const;
  bool expand() const;

  [[maybe_unused]] std::int32_t reserved_ = 0;  // always 0; kept for the layout
  std::int32_t form_ = kEmpty;
  std::int32_t length_ = 0;
  // Both buffers are a cache of the same text for form 1; mutable because
  // widening and comparison move the text between them.
  mutable std::unique_ptr<char16_t[]> wide_;
  mutable std::unique_ptr<char[]> bytes_;
};
