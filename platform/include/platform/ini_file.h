#pragma once
// Settings files in the Windows profile format ("[section]" and "key=value"
// lines). Every typed read names a default and writes it back when the key is
// missing, so a settings file fills itself with every key the program asks for.
//
// Files are read and written as bytes: names and values pass through without
// any code-page conversion. Numbers use the C locale whatever the process
// locale is. Nothing is cached; two objects on one path see each other's
// writes at once. A write replaces the whole file through a temporary file in
// the same folder, so a crash or a full disk never leaves a cut file: the old
// one stays whole and the write answers FALSE.
//
// Many writes to one file (a settings file filling itself on first start)
// go through an IniWriteBatch: while it lives, every IniFile of the process
// on that path reads and writes an in-memory copy, and the file is replaced
// once, atomically, when the batch ends.
#include <memory>
#include <string>

#include "platform/base/win_types.h"

class IniFile {
 public:
  // Keeps a copy of `path` (at most 511 bytes); a null pointer gives an empty
  // path, on which every read finds nothing and every write does nothing.
  explicit IniFile(const char* path);
  virtual ~IniFile();

  IniFile(const IniFile&) = default;
  IniFile& operator=(const IniFile&) = default;

  // Copies the value into `buffer` (at most size - 1 bytes, always
  // terminated when size > 0) and answers the number of bytes copied; a
  // missing key and an empty value both answer 0.
  int ReadRaw(const char* section, const char* key, char* buffer, int size) const;

  // Stored value, or `def` written back ("%d" / "%f") when the key is missing
  // or empty. Text that is not a number reads as 0 and is left as it is.
  int ReadInt(const char* section, const char* key, int def);
  double ReadDouble(const char* section, const char* key, double def);

  // 1 and the stored text when the key has a value; otherwise writes the
  // current `text` (at most 2047 bytes) as the value and answers 0, leaving
  // `text` as it was.
  int ReadString(const char* section, const char* key, std::string& text);

  BOOL WriteString(const char* section, const char* key, const char* text);
  BOOL WriteString(const char* section, const char* key, std::string text);
  BOOL WriteInt(const char* section, const char* key, int value);
  BOOL WriteDouble(const char* section, const char* key, double value);

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// Holds the settings file at `path` in memory for its lifetime. Reads and
// writes of every IniFile on the same file (however the path is spelt, links
// included) see
// the copy; the file is replaced once at Commit or at the end of the scope,
// and only when something changed. A process that dies inside the scope
// leaves the old file as it was. A batch on a file that is already batched
// joins the open one (only the outermost writes). A file that exists but
// cannot be read is not batched: writes then fail one by one as without a
// batch.
class IniWriteBatch {
 public:
  explicit IniWriteBatch(const char* path);
  ~IniWriteBatch();
  IniWriteBatch(const IniWriteBatch&) = delete;
  IniWriteBatch& operator=(const IniWriteBatch&) = delete;

  // Writes the changes made so far; FALSE when the file could not be
  // replaced (the changes stay pending and are tried again at the end).
  BOOL Commit();

 private:
  std::string key_;
  bool owner_ = false;
};
