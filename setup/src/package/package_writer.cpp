/*
 * Assembles a setup package from the program image copied unchanged, a seal block, a directory of
 * fixed-size entries, the entries' data in directory order, and a trailer. PlanPackage turns a
 * folder into the entry list. WritePackage sizes the entries with SizeEntries, writes everything
 * to a .partial file through Output and WriteBody, and only then fills in the seal, which hashes
 * the directory, data and trailer but not the image. The file is renamed into place only when
 * every step succeeded.
 */
#include "setup/package/package_writer.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text/text_codec.h"
#include "setup/package/file_io.h"
#include "setup/package/package_seal.h"
#include "setup/package/payload_paths.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Ceiling for one entry's data and for the whole package: 2^31 - 1 bytes.
constexpr std::uint64_t kLargestPackage = (std::uint64_t{1} << 31) - 1;

class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  // Bytes reach the hasher before they are written, so passing a null hasher keeps the program
  // image and the seal placeholder out of the digest.
  bool Write(const void* data, std::size_t size, SealHasher* hasher) {
    if (hasher) hasher->Update(std::span(static_cast<const std::uint8_t*>(data), size));
    return WriteAll(fd_, data, size);
  }
  // Copies exactly `size` bytes of `file` (fewer means it changed meanwhile).
  bool CopyFile(const fs::path& file, std::uint64_t size, SealHasher* hasher) {
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::vector<std::uint8_t> buffer(1 << 20);
    bool ok = true;
    while (ok && size > 0) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
      const ssize_t got = ::read(in, buffer.data(), want);
      if (got < 0 && errno == EINTR) continue;
      // A zero read means the file ended early, and the copy then fails instead of leaving the
      // package shorter than its directory says.
      ok = got > 0 && Write(buffer.data(), static_cast<std::size_t>(got), hasher);
      if (ok) size -= static_cast<std::uint64_t>(got);
    }
    ::close(in);
    return ok;
  }

 private:
  int fd_;
};

bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

// Sizes the entries and checks the whole stays below 2 GiB.
bool SizeEntries(std::uint64_t image, std::vector<PackSource>& sources, std::uint64_t* distance,
                 std::string* error) {
  std::uint64_t data = 0;
  for (PackSource& s : sources) {
    // Sizes are recomputed from the sources, so values already in the given entries are ignored,
    // and a source with neither bytes nor a file stays an entry without data.
    s.entry.hasData = 0;
    s.entry.dataSize = 0;
    std::uint64_t size = 0;
    if (s.bytes) {
      size = s.bytes->size();
    } else if (!s.file.empty()) {
      std::error_code ec;
      size = fs::file_size(s.file, ec);
      if (ec) return Fail(error, "cannot read " + s.file.string());
    } else {
      continue;
    }
    if (size > kLargestPackage) return Fail(error, s.file.string() + " is too large");
    s.entry.hasData = 1;
    s.entry.dataSize = static_cast<std::uint32_t>(size);
    data += size;
  }
  *distance = kEntrySize * sources.size() + data + kTrailerSize;
  // distance runs from the directory start to the end of the file. For example, three entries of
  // which two carry 100 and 50 bytes give 3 * kEntrySize + 150 + kTrailerSize, and the image and
  // seal are added in front for the limit.
  if (image + kSealSize + *distance > kLargestPackage)
    return Fail(error, "the package would reach 2 GiB");
  return true;
}

bool WriteBody(Output& out, const std::vector<PackSource>& sources, const PayloadTrailer& trailer,
               SealHasher& hasher) {
  for (const PackSource& s : sources) {
    const auto bytes = EncodeEntry(s.entry);
    if (!out.Write(bytes.data(), bytes.size(), &hasher)) return false;
  }
  for (const PackSource& s : sources) {
    if (s.entry.hasData == 0) continue;
    const bool ok = s.bytes ? out.Write(s.bytes->data(), s.bytes->size(), &hasher)
                            : out.CopyFile(s.file, s.entry.dataSize, &hasher);
    if (!ok) return false;
  }
  const auto tail = EncodeTrailer(trailer);
  return out.Write(tail.data(), tail.size(), &hasher);
}

}  // namespace

bool WritePackage(const fs::path& program, const std::vector<PackSource>& given, PackFlags flags,
                  const fs::path& out_path, std::string* error) {
  std::error_code ec;
  const std::uint64_t image = fs::file_size(program, ec);
  if (ec) return Fail(error, "cannot read the program " + program.string());
  std::vector<PackSource> sources = given;
  if (sources.empty()) return Fail(error, "a package needs entries");
  std::uint64_t distance = 0;
  if (!SizeEntries(image, sources, &distance, error)) return false;
  PayloadTrailer trailer;
  // The narrowing cast holds because SizeEntries already kept image, seal and distance together
  // below 2^31.
  trailer.dirDistance = static_cast<std::uint32_t>(distance);
  trailer.entryCount = static_cast<std::uint32_t>(sources.size());
  trailer.restartAfterInstall = flags.restart_after_install ? 1 : 0;
  trailer.updatePackage = flags.update_package ? 1 : 0;

  const fs::path temp = out_path.string() + ".partial";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return Fail(error, "cannot write " + temp.string());
  Output out(fd);
  SealHasher hasher;
  // A zeroed block reserves the seal's place, because the real seal can only be made after the
  // body has been hashed.
  const std::array<std::uint8_t, kSealSize> blank{};
  bool ok = out.CopyFile(program, image, nullptr) &&
            out.Write(blank.data(), blank.size(), nullptr) &&
            WriteBody(out, sources, trailer, hasher);
  if (ok) {
    const auto seal = EncodeSeal(hasher.Final());
    // Written at offset image, the seal lands right before the directory, where the reader looks
    // for it.
    ok = pwrite(fd, seal.data(), seal.size(), static_cast<off_t>(image)) ==
         static_cast<ssize_t>(seal.size());
  }
  // Set explicitly because the mode given to open is reduced by the umask.
  ok = ::fchmod(fd, 0755) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), out_path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Fail(error, "cannot write " + out_path.string() + ": " + std::strerror(errno));
  }
  return true;
}

namespace {

// Stores the path in code page 936. Converting it back and comparing rejects names with characters
// that have no form there, instead of storing altered ones.
bool SetPath(PackSource& s, const std::string& utf8, std::string* error) {
  const std::string gbk = platform::CodePageFromUtf8(utf8, 936);
  if (platform::Utf8FromCodePage(gbk, 936) != utf8)
    return Fail(error, "\"" + utf8 + "\" has no form in code page 936");
  if (!SetFieldText(s.entry.relativePath, gbk)) return Fail(error, "\"" + utf8 + "\" is too long");
  return true;
}

bool Excluded(const PackPlan& plan, const std::string& relative) {
  for (const std::string& pattern : plan.exclude)
    if (fnmatch(pattern.c_str(), relative.c_str(), 0) == 0) return true;
  return false;
}

}  // namespace

// The three fixed slot entries come first and carry no file. The first one holds the notes, which
// SetupPackage::ReadNotes reads back as entry 0. Folder files follow, sorted by relative path: the
// main program gets shortcut kind 3 and run-after files get the run flag. The uninstaller is
// skipped during the walk and added last with shortcut kind 2.
bool PlanPackage(const PackPlan& plan, std::vector<PackSource>* sources, std::string* error) {
  sources->clear();
  for (const char* slot : {"更新信息", "公司信息", "公司LOGO"}) {
    PackSource s;
    if (!SetPath(s, slot, error)) return false;
    sources->push_back(std::move(s));
  }
  if (plan.notes) (*sources)[0].bytes = platform::CodePageFromUtf8(*plan.notes, 936);

  std::error_code ec;
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(plan.folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string relative = fs::relative(it->path(), plan.folder).generic_string();
    // Exclude patterns match the whole relative path with fnmatch and no flags, so * also matches
    // across /.
    if (relative == plan.uninstaller || Excluded(plan, relative)) continue;
    files.push_back(relative);
  }
  if (ec) return Fail(error, "cannot list " + plan.folder.string());
  std::sort(files.begin(), files.end());
  if (std::find(files.begin(), files.end(), plan.main_program) == files.end())
    return Fail(error, "the main program " + plan.main_program + " is not in the folder");
  for (const std::string& relative : files) {
    PackSource s;
    // For example, relative bin/app.exe is stored as kProgramFilesFolder followed by \bin\app.exe.
    std::string stored = std::string(kProgramFilesFolder) + "\\" + relative;
    std::replace(stored.begin(), stored.end(), '/', '\\');
    if (!SetPath(s, stored, error)) return false;
    s.file = plan.folder / relative;
    if (relative == plan.main_program) SetFieldText(s.entry.shortcutKind, "3");
    if (std::find(plan.run_after.begin(), plan.run_after.end(), relative) != plan.run_after.end())
      s.entry.runAfterCopy = 1;
    sources->push_back(std::move(s));
  }
  PackSource last;
  if (!fs::is_regular_file(plan.folder / plan.uninstaller))
    return Fail(error, "the uninstaller " + plan.uninstaller + " is not in the folder");
  if (!SetPath(last, plan.uninstaller, error)) return false;
  last.file = plan.folder / plan.uninstaller;
  SetFieldText(last.entry.shortcutKind, "2");
  sources->push_back(std::move(last));
  return true;
}

}  // namespace setup
