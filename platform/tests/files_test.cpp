#include "platform/files/files.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <cctype>

namespace {

TEST(Files, JoinPathAcceptsBothSeparators) {
  const std::filesystem::path base = "/opt/q";
  struct Case {
    const char* name;
    const char* want;
  };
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
  platform::SetProgramFolderOverride("/tmp/elsewhere");
  EXPECT_EQ(platform::ProgramFolder(), "/tmp/elsewhere");
  EXPECT_EQ(platform::WithTrailingSeparator(platform::ProgramFolder()), "/tmp/elsewhere/");
  platform::SetProgramFolderOverride({});
  EXPECT_EQ(platform::ProgramFolder(), real);
  EXPECT_EQ(platform::ModuleFolder(reinterpret_cast<const void*>(&platform::ProgramFolder)), real);
}

TEST(Files, LoadedModuleFolderFindsALoadedLibraryIgnoringCase) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&dlerror), &info), 0);
  const std::filesystem::path library = info.dli_fname;
  const std::string upper = [&] {
    std::string name = library.filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }();
  EXPECT_EQ(platform::LoadedModuleFolder(upper), std::filesystem::canonical(library).parent_path());
  // The C library is loaded under a versioned name (libc.so.6): the plain
  // name finds it, a mere prefix of the name does not.
  Dl_info libc{};
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&gnu_get_libc_version), &libc), 0);
  EXPECT_EQ(platform::LoadedModuleFolder("libc.so"),
            std::filesystem::canonical(libc.dli_fname).parent_path());
  EXPECT_EQ(platform::LoadedModuleFolder("libc"), platform::ProgramFolder());
  EXPECT_EQ(platform::LoadedModuleFolder("libc.s"), platform::ProgramFolder());
  EXPECT_EQ(platform::LoadedModuleFolder("libnot-loaded-anywhere.so"), platform::ProgramFolder());
}

}  // namespace
