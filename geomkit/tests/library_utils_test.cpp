/*
 * Exercises the library utilities: file-name and extension helpers, the DWG header reader, the
 * shared last-error buffer, bounded text copies, the Windows-version code table, the log writer,
 * the message box and the program-folder lookups. TempFolder, read_file and write_file give each
 * file test its own scratch folder and byte-exact file contents. The log fixture moves the working
 * directory into that folder, because the log is written to the current directory. The log and
 * folder fixtures clear the time and program-folder overrides in TearDown, so later tests see real
 * values again.
 */
#include "geomkit/library/library_utils.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "library/win_version.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/system/system_time.h"

namespace fs = std::filesystem;

namespace {

// A fresh temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "gkutils-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder, so it needs the writable
    // buffer from data() rather than a copy.
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Binary mode keeps the "\r" bytes of log entries unchanged; a missing file yields an empty
  // string, because the stream fails before the first read.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& file, const std::string& bytes) {
  // Binary mode stops newline translation, so the bytes on disk are exactly the argument.
  std::ofstream(file, std::ios::binary) << bytes;
}

// ---------------------------------------------------------------------------

TEST(GkUtilsNames, FileExtensionIgnoresCase) {
  struct Case {
    const char* path;
    const char* ext;
    bool result;
  };
  // Matching ignores case and compares the whole text after the last dot, even when it holds a
  // separator ("dir.d/file" matches "d/file"). A name with no dot fails, "x." matches an empty
  // extension, and a null on either side gives false.
  const Case cases[] = {
      {"a.b.DXF", "dxf", true}, {"dxf", "dxf", false},   {"x.plt", "PLT", true},
      {"x.plt", "pl", false},   {"x.pl", "plt", false},  {"dir.d/file", "d/file", true},
      {"x.", "", true},         {nullptr, "dxf", false}, {"x.dxf", nullptr, false},
  };
  for (const Case& c : cases) {
    // The row's inputs, with nulls printed as "null", name the failing case.
    EXPECT_EQ(is_file_ext(c.path, c.ext), c.result)
        << (c.path ? c.path : "null") << " " << (c.ext ? c.ext : "null");
  }
}

TEST(GkUtilsNames, FileNameAfterTheLastSeparator) {
  char out[64];
  // Both backslash and slash count as separators. With no separator the whole string is the name,
  // and a trailing separator gives an empty name but still true; only a null path fails.
  EXPECT_TRUE(get_fname_by_pathstr("C:\\x\\y.plt", out));
  EXPECT_STREQ(out, "y.plt");
  EXPECT_TRUE(get_fname_by_pathstr("/home/u/drawings/z.dxf", out));
  EXPECT_STREQ(out, "z.dxf");
  EXPECT_TRUE(get_fname_by_pathstr("plain.dxf", out));
  EXPECT_STREQ(out, "plain.dxf");
  EXPECT_TRUE(get_fname_by_pathstr("dir\\", out));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(get_fname_by_pathstr(nullptr, out));
}

TEST(GkUtilsNames, DwgVersionIsTheFirstSixBytes) {
  TempFolder dir;
  // The length argument keeps the embedded bytes; only the first six bytes of the file are read.
  write_file(dir.path() / "a.dwg", std::string("AC1015\x01\x02rest", 12));
  write_file(dir.path() / "short.dwg", "AC1");
  char out[7];
  // Filling with 'x' makes the STREQ checks prove that the function writes its own terminator into
  // the seventh byte.
  std::memset(out, 'x', sizeof(out));
  EXPECT_TRUE(get_dwg_version_info((dir.path() / "a.dwg").c_str(), out));
  EXPECT_STREQ(out, "AC1015");
  // A file shorter than six bytes still succeeds, with just the bytes it has.
  EXPECT_TRUE(get_dwg_version_info((dir.path() / "short.dwg").c_str(), out));
  EXPECT_STREQ(out, "AC1");
  EXPECT_FALSE(get_dwg_version_info((dir.path() / "missing.dwg").c_str(), out));
  EXPECT_FALSE(get_dwg_version_info(nullptr, out));
}

// ---------------------------------------------------------------------------

TEST(GkUtilsText, LastErrorKeeps255Bytes) {
  // 300 bytes are cut to 255, so the buffer holds at most 256 bytes with its terminator.
  set_last_error_msg(std::string(300, 'e').c_str());
  EXPECT_EQ(std::strlen(get_last_error_msg()), 255u);
  // The getter hands out the global buffer itself, so its text changes with every later set.
  EXPECT_EQ(get_last_error_msg(), g_last_error_msg);
  SET_ERROR("创建Dw_Line,起点终点相等!");
  EXPECT_STREQ(get_last_error_msg(), "创建Dw_Line,起点终点相等!");
  // Passing the buffer as its own source must leave its multibyte text intact.
  set_last_error_msg(get_last_error_msg());  // its own buffer
  EXPECT_STREQ(get_last_error_msg(), "创建Dw_Line,起点终点相等!");
  set_last_error_msg(nullptr);
  EXPECT_STREQ(get_last_error_msg(), "");
}

TEST(GkUtilsText, CopiesHonourTheDestinationSize) {
  char dst[8];
  std::memset(dst, '#', sizeof(dst));
  // n includes the terminator: n = 5 copies "abcd" plus '\0', and dst[5] keeps its '#'.
  TcharToChar(dst, "abcdefghijk", 5);
  EXPECT_STREQ(dst, "abcd");
  EXPECT_EQ(dst[5], '#');  // nothing written past n bytes

  std::memset(dst, '#', sizeof(dst));
  CharToTchar(dst, "ab", 8);
  EXPECT_STREQ(dst, "ab");

  std::memset(dst, '#', sizeof(dst));
  // With n = 1 only the terminator is written. A zero or negative n, or a null source or
  // destination, writes nothing, so dst[0] stays '\0' from this call and dst[1] stays '#'.
  TcharToChar(dst, "abc", 1);
  EXPECT_STREQ(dst, "");
  TcharToChar(dst, "abc", 0);
  TcharToChar(dst, "abc", -3);
  TcharToChar(dst, nullptr, 8);
  TcharToChar(nullptr, "abc", 8);
  EXPECT_STREQ(dst, "");
  EXPECT_EQ(dst[1], '#');
}

TEST(GkUtilsText, FixedAnswers) {
  char dst[4] = "abc";
  // These helpers give fixed results whatever their input: both conversions succeed and leave an
  // empty string, and the others return false, 0, a constant string or null.
  EXPECT_TRUE(unicode2char(dst, "xyz"));
  EXPECT_STREQ(dst, "");
  std::strcpy(dst, "abc");
  EXPECT_TRUE(char2unicode(dst, "xyz"));
  EXPECT_STREQ(dst, "");
  EXPECT_FALSE(convert_file_ext(dst));
  EXPECT_EQ(set_dlg_title(nullptr), 0);
  EXPECT_EQ(set_app_wnd_title(), 0);
  EXPECT_STREQ(get_base_ver(), "071205-1709");
  EXPECT_EQ(get_sdk_dll_verinfo(dst), nullptr);
}

// ---------------------------------------------------------------------------

TEST(GkUtilsVersion, CodesByPlatformAndVersion) {
  struct Case {
    DWORD platform, major, minor, build;
    int code;
  };
  // Rows come in pairs around thresholds. On platform 1 with version 4.0, build 950 gives 1 but
  // 949 gives 0; on 4.10, build 1998 gives 4 but 1997 gives 0. Platform 2 maps to 101–104 and
  // platform 3 to 201. Versions not in the table, such as 5.0 on platform 1 or 5.2 on platform 2,
  // give 0.
  const Case cases[] = {
      {1, 4, 0, 950, 1},
      {1, 4, 0, 949, 0},
      {1, 4, 0, 1080, 2},
      {1, 4, 3, 1081, 3},
      {1, 4, 10, 1998, 4},
      {1, 4, 10, 2182, 5},
      {1, 4, 10, 2183, 6},
      {1, 4, 10, 1997, 0},
      {1, 4, 90, 3000, 7},
      {1, 5, 0, 950, 0},
      {2, 3, 51, 1057, 101},
      {2, 4, 0, 1381, 102},
      {2, 5, 0, 2195, 103},
      {2, 5, 1, 2600, 104},
      {2, 5, 2, 3790, 0},
      {2, 6, 1, 7601, 0},
      {3, 6, 0, 1, 201},
      {0, 3, 1, 0, 0},
      // The build number counts by its low 16 bits.
      {1, 4, 0, 0x10000 + 950, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gk_detail::win_version_code(c.platform, c.major, c.minor, c.build), c.code)
        << c.platform << " " << c.major << "." << c.minor << " build " << c.build;
  }
}

TEST(GkUtilsVersion, ThisSystemMatchesNoWindowsVersion) {
  int code = -1;
  // On this host the query still succeeds, accepts a null first argument and reports code 0.
  EXPECT_TRUE(as_get_win_ver(nullptr, &code));
  EXPECT_EQ(code, 0);
}

// ---------------------------------------------------------------------------

class GkUtilsLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current directory is restored in TearDown, which runs before dir_ is destroyed, so the
    // folder is not in use when it is removed.
    saved_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override {
    fs::current_path(saved_);
    platform::SetSystemTimeOverride(nullptr);
  }
  std::string log() const { return read_file(dir_.path() / "zbq.log"); }

  TempFolder dir_;
  fs::path saved_;
};

TEST_F(GkUtilsLog, EntryWithoutStampIsByteExact) {
  // An unstamped entry is a line of fifteen dashes, then the three texts joined verbatim; "%d%s"
  // is written as plain text, not used as a format. Every line ends in "\r\r\n".
  message_out("Error open the shp file:", " C:\\a.shx", "%d%s", false);
  EXPECT_EQ(log(), "---------------\r\r\nError open the shp file: C:\\a.shx%d%s\r\r\n");
}

TEST_F(GkUtilsLog, StampedEntriesAppend) {
  // The SYSTEMTIME fields run year, month, weekday, day, hour, minute, second, milliseconds. The
  // stamp prints the date and time fields without zero padding and leaves out the weekday and
  // milliseconds.
  const SYSTEMTIME t{2007, 3, 0, 5, 4, 7, 9, 500};
  platform::SetSystemTimeOverride(&t);
  // A null third text is skipped, and the text's own "\n" is written as "\r\n". The second call
  // appends to the same file, and a Gk_Pt is written as x, y and z with four decimals.
  message_out("a", "b\n", nullptr, true);
  message_out("中点", Gk_Pt(1.23456, -0.5, 1e6), "", false);
  EXPECT_EQ(log(),
            "--------------2007-3-5 4:7:9---------------\r\r\nab\r\n\r\r\n"
            "---------------\r\r\n中点x:1.2346  y:-0.5000  z:1000000.0000\r\r\n");
}

TEST_F(GkUtilsLog, UnwritableFolderWritesNothing) {
  // A directory stands where the log file would be, so opening fails. message_out must return
  // quietly and leave the directory as it was.
  fs::create_directory(dir_.path() / "zbq.log");  // a folder where the file would be
  message_out("a", "b", "c", false);
  EXPECT_TRUE(fs::is_directory(dir_.path() / "zbq.log"));
}

// ---------------------------------------------------------------------------

TEST(GkUtilsBox, ValueFollowsTheText) {
  // While this object lives, message boxes are recorded instead of shown.
  platform::ScriptedMessageBoxes boxes;
  // A double is appended with four decimals and an int with none. A null caption is accepted, and
  // every box is an unowned MB_OK.
  message_box("长度:", 2.5, "Check");
  message_box("count=", -12, nullptr);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].text, "长度:2.5000");
  EXPECT_EQ(requests[0].caption, "Check");
  EXPECT_EQ(requests[0].type, MB_OK);
  EXPECT_EQ(requests[0].owner, nullptr);
  EXPECT_EQ(requests[1].text, "count=-12");
}

// ---------------------------------------------------------------------------

class GkUtilsFolders : public ::testing::Test {
 protected:
  // An empty override restores the real program folder for later tests.
  void TearDown() override { platform::SetProgramFolderOverride({}); }
};

TEST_F(GkUtilsFolders, ProgramFolderWhenCncIsNotLoaded) {
  // With no libcnc.so loaded, the system folder is the program folder plus '/'. The support and
  // fonts folders add their own name and '/', and the default font name is an absolute path.
  platform::SetProgramFolderOverride("/opt/quelmark");
  char out[GK_MAX_PATH];
  EXPECT_TRUE(get_system_dir(out));
  EXPECT_STREQ(out, "/opt/quelmark/");
  EXPECT_TRUE(get_support_dir(out));
  EXPECT_STREQ(out, "/opt/quelmark/support/");
  EXPECT_TRUE(get_fonts_dir(out));
  EXPECT_STREQ(out, "/opt/quelmark/fonts/");
  EXPECT_TRUE(get_default_ttf_fname(out));
  EXPECT_EQ(out[0], '/');
}

TEST_F(GkUtilsFolders, TooLongFoldersAreRefusedNotCut) {
  // A folder longer than GK_MAX_PATH is refused and out is emptied rather than cut short. With
  // GK_MAX_PATH − 10 q's, "/" + q's + "/" is GK_MAX_PATH − 8 bytes and fits. Adding "support/"
  // makes it GK_MAX_PATH bytes with no room for the terminator, so the support folder fails.
  platform::SetProgramFolderOverride("/" + std::string(GK_MAX_PATH, 'q'));
  char out[GK_MAX_PATH];
  out[0] = 'x';
  EXPECT_FALSE(get_system_dir(out));
  EXPECT_STREQ(out, "");
  platform::SetProgramFolderOverride("/" + std::string(GK_MAX_PATH - 10, 'q'));
  EXPECT_TRUE(get_system_dir(out));
  EXPECT_FALSE(get_support_dir(out));
}

TEST_F(GkUtilsFolders, FolderOfTheLoadedCncLibrary) {
  // Any small shared object copied under the library's file name will do.
  fs::path donor;
  for (const char* candidate :
       {"/lib/x86_64-linux-gnu/libutil.so.1", "/usr/lib/x86_64-linux-gnu/libutil.so.1",
        "/lib/aarch64-linux-gnu/libutil.so.1", "/usr/lib/aarch64-linux-gnu/libutil.so.1"}) {
    if (fs::exists(candidate)) {
      donor = candidate;
      break;
    }
  }
  if (donor.empty()) GTEST_SKIP() << "no donor library";
  TempFolder dir;
  // Copying the donor under the name libcnc.so makes the loaded object count as that library.
  fs::copy_file(donor, dir.path() / "libcnc.so");
  platform::SetProgramFolderOverride("/opt/elsewhere");
  void* handle = dlopen((dir.path() / "libcnc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  char out[GK_MAX_PATH];
  EXPECT_TRUE(get_system_dir(out));
  // The expected folder is canonicalised, so a symlinked temp path does not break the comparison.
  EXPECT_EQ(std::string(out), fs::canonical(dir.path()).string() + "/");
  // Once the library is unloaded, the lookup falls back to the program-folder override.
  dlclose(handle);
  EXPECT_TRUE(get_system_dir(out));
  EXPECT_STREQ(out, "/opt/elsewhere/");
}

}  // namespace
