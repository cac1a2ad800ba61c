/*
 * Tests joining relative names onto a folder, the program folder and its override, finding a
 * loaded library's folder by file name, and replacing a file that may not be written. The
 * replacement test forks: only the child drops root, so the parent can still check and remove the
 * files afterwards. The child cannot report through gtest, so it packs each failed check into one
 * bit of its exit status, which the parent reads back before checking the file contents and the
 * folder's entries.
 */
#include "platform/files/files.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/file_replacement.h"

namespace {

TEST(Files, JoinPathAcceptsBothSeparators) {
  const std::filesystem::path base = "/opt/q";
  struct Case {
    const char* name;
    const char* want;
  };
  // Backslashes and doubled separators become single slashes, a leading separator does not make
  // the name absolute, and an empty name yields the base itself.
  const Case cases[] = {
      {"preferences\\Config.ini", "/opt/q/preferences/Config.ini"},
      {"lng/lngChooseSave.ini", "/opt/q/lng/lngChooseSave.ini"},
      {"a\\\\b//c", "/opt/q/a/b/c"},
      {"\\lead", "/opt/q/lead"},
      {"", "/opt/q"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::JoinPath(base, c.name).string(), c.want) << c.name;
}

TEST(Files, ProgramFolderIsTheExecutablesFolderUnlessOverridden) {
  auto real = platform::ProgramFolder();
  EXPECT_TRUE(std::filesystem::exists(real / "platform_tests"));
  // The override stands until an empty path clears it, after which the real folder is reported
  // again.
  platform::SetProgramFolderOverride("/tmp/elsewhere");
  EXPECT_EQ(platform::ProgramFolder(), "/tmp/elsewhere");
  EXPECT_EQ(platform::WithTrailingSeparator(platform::ProgramFolder()), "/tmp/elsewhere/");
  platform::SetProgramFolderOverride({});
  EXPECT_EQ(platform::ProgramFolder(), real);
  // The module holding ProgramFolder's own code is expected to be the test executable, so its
  // folder is the real program folder.
  EXPECT_EQ(platform::ModuleFolder(reinterpret_cast<const void*>(&platform::ProgramFolder)), real);
}

TEST(Files, LoadedModuleFolderFindsALoadedLibraryIgnoringCase) {
  Dl_info info{};
  // dladdr fills in the file of the shared library that defines dlerror.
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&dlerror), &info), 0);
  const std::filesystem::path library = info.dli_fname;
  const std::string upper = [&] {
    std::string name = library.filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }();
  // canonical resolves symbolic links, so the expected folder is the one the library really lives
  // in.
  EXPECT_EQ(platform::LoadedModuleFolder(upper), std::filesystem::canonical(library).parent_path());
  // The C library is loaded under a versioned name (libc.so.6): the plain
  // name finds it, a mere prefix of the name does not.
  Dl_info libc{};
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&gnu_get_libc_version), &libc), 0);
  EXPECT_EQ(platform::LoadedModuleFolder("libc.so"),
            std::filesystem::canonical(libc.dli_fname).parent_path());
  // A name that matches no loaded module, including a bare prefix, falls back to the program
  // folder.
  EXPECT_EQ(platform::LoadedModuleFolder("libc"), platform::ProgramFolder());
  EXPECT_EQ(platform::LoadedModuleFolder("libc.s"), platform::ProgramFolder());
  EXPECT_EQ(platform::LoadedModuleFolder("libnot-loaded-anywhere.so"), platform::ProgramFolder());
}

}  // namespace

namespace {

// As root every file may be written: the case runs as another user then.
void RunAsAnOrdinaryUser() {
  // setgid comes first because it is no longer permitted once the user id has dropped; a failed
  // switch exits with 100, a status the bit flags never produce.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
}

std::string Content(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file made read-only is refused as a write into it would be, though its
// folder lets the new file be renamed over it; a writable one beside it is
// replaced.
TEST(FileReplacement, AReadOnlyFileIsRefusedAndKeptWhole) {
  char pattern[] = "/tmp/file_replacement-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  ::chmod(dir.c_str(), 0777);  // the other user may make files in it
  const std::filesystem::path locked = dir / "locked.qmk";
  const std::filesystem::path open = dir / "open.qmk";
  std::ofstream(locked) << "old";
  std::ofstream(open) << "old";
  ::chmod(locked.c_str(), 0444);
  ::chmod(open.c_str(), 0666);

  // Only the child changes user, so the parent keeps its rights to read and remove the files.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RunAsAnOrdinaryUser();
    bool made = false;
    bool said_why = false;
    {
      platform::FileReplacement refused(locked.string());
      made = refused.ok();
      said_why = refused.error().find("locked.qmk") != std::string::npos;
    }
    const bool locked_written = platform::ReplaceFileWith(locked.string(), "new");
    const bool open_written = platform::ReplaceFileWith(open.string(), "new");
    // Each failed check sets its own bit, so 0 means every check passed; the bits match the
    // message the parent prints.
    _exit((made ? 1 : 0) | (said_why ? 0 : 2) | (locked_written ? 4 : 0) | (open_written ? 0 : 8));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to decode.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 made, 2 no reason, 4 replaced, 8 writable refused";
  EXPECT_EQ(Content(locked), "old");
  EXPECT_EQ(Content(open), "new");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    left.push_back(entry.path().filename().string());
  // Only the two original files may remain, so no temporary file was left after either
  // replacement.
  EXPECT_EQ(left.size(), 2u) << "no temporary file stays behind";
  std::filesystem::remove_all(dir);
}

}  // namespace
