/*
 * Tests IniFile and IniWriteBatch against real files in a scratch folder. Each test writes raw
 * bytes through the fixture helpers, drives IniFile reads and writes, then compares the file's
 * exact bytes. A read of a missing or empty key writes its default back, while writes replace or
 * insert single lines and keep the other bytes. A batch holds one file in memory for every
 * spelling of its path and writes it once, on Commit or when the outer batch ends. Further cases
 * cover failed writes, symbolic links, permissions, threads and a killed process.
 */
#include "platform/files/ini_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "test_support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  // path_ is built here from dir_, which needs scratch_ already constructed.
  void SetUp() override { path_ = (dir_ / "Config.ini").string(); }

  void Write(const std::string& bytes) {
    // Binary mode keeps the bytes as given, with no newline translation. The stream closes at
    // scope end, before the next IniFile call reads the file.
    std::ofstream out(path_, std::ios::binary);
    out << bytes;
  }
  std::string Contents() const {
    // Gives the whole file as bytes, or an empty string when the file does not exist.
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  test_support::ScratchFolder scratch_{"ini_file_test"};
  // Members initialise in declaration order, so scratch_ must stay above dir_.
  const fs::path dir_ = scratch_.path();
  std::string path_;
};

TEST_F(IniFileTest, MissingKeysAreWrittenBackWithTheirDefault) {
  IniFile ini(path_.c_str());
  EXPECT_EQ(ini.ReadInt("S", "A", 5), 5);
  // The returned value is the default itself, while the file gets six-decimal text.
  EXPECT_EQ(ini.ReadDouble("S", "R", 0.1), 0.1);  // the exact default, not its text
  std::string text = "x";
  EXPECT_EQ(ini.ReadString("S", "T", text), 0);
  EXPECT_EQ(text, "x");
  // A new file gets CRLF line ends, with keys in the order they were missed.
  EXPECT_EQ(Contents(), "[S]\r\nA=5\r\nR=0.100000\r\nT=x\r\n");

  // A second object sees the written values at once.
  IniFile again(path_.c_str());
  EXPECT_EQ(again.ReadInt("S", "A", 9), 5);
  EXPECT_DOUBLE_EQ(again.ReadDouble("S", "R", 9), 0.1);
  text = "y";
  // ReadString returns 1 for a key found and 0 when the default was used; the found value replaces
  // "y".
  EXPECT_EQ(again.ReadString("S", "T", text), 1);
  EXPECT_EQ(text, "x");
}

TEST_F(IniFileTest, EmptyValueIsReplacedByTheDefault) {
  // The file uses LF, and the replaced line keeps LF.
  Write("[S]\nA=\nB=1\n");
  IniFile ini(path_.c_str());
  EXPECT_EQ(ini.ReadInt("S", "A", 7), 7);
  EXPECT_EQ(Contents(), "[S]\nA=7\nB=1\n");
}

TEST_F(IniFileTest, NumbersStopAtTheFirstForeignCharacterAndAreNotRewritten) {
  Write("[S]\r\nA=12abc\r\nB=abc\r\nC= -3 \r\nD=2.5e1x\r\nE=99999999999\r\n");
  IniFile ini(path_.c_str());
  EXPECT_EQ(ini.ReadInt("S", "A", 1), 12);
  // A present value that starts with no digit reads as 0, not as the default 1.
  EXPECT_EQ(ini.ReadInt("S", "B", 1), 0);
  EXPECT_EQ(ini.ReadInt("S", "C", 1), -3);
  EXPECT_DOUBLE_EQ(ini.ReadDouble("S", "D", 1), 25.0);
  EXPECT_DOUBLE_EQ(ini.ReadDouble("S", "B", 1), 0.0);
  // 99999999999 is above the int range, so the result clamps to 2147483647.
  EXPECT_EQ(ini.ReadInt("S", "E", 1), 2147483647);  // saturates instead of overflowing
  // Reads never rewrite a present value, however malformed.
  EXPECT_EQ(Contents(), "[S]\r\nA=12abc\r\nB=abc\r\nC= -3 \r\nD=2.5e1x\r\nE=99999999999\r\n");
}

TEST_F(IniFileTest, NumbersUseTheCLocaleWhateverTheProcessLocale) {
  // A locale with a decimal comma, when the machine has one.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  std::string saved = previous ? previous : "C";
  // Either locale uses a decimal comma. If neither is installed, setlocale fails and the C locale
  // stays.
  bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ||
               std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
  IniFile ini(path_.c_str());
  ini.WriteDouble("S", "R", 1234.5);
  // The line is appended behind ini's back, so the next read must see the file as it is now.
  Write(Contents() + "P=3.25\r\n");
  double read = ini.ReadDouble("S", "P", 0);
  // Restores the process locale before any check, so later tests run under the saved one.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(Contents(), "[S]\r\nR=1234.500000\r\nP=3.25\r\n");
  EXPECT_DOUBLE_EQ(read, 3.25);
  if (!comma)
    GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked under the C locale only";
}

TEST_F(IniFileTest, LookUpIgnoresCaseAndSpacesAndTakesTheFirstMatch) {
  Write(
      "; comment=1\r\n[Other]\r\nKey=other\r\n[ Main ]\r\n  Key = first value "
      "\r\nkey=second\r\n[main]\r\nKEY=third\r\n");
  IniFile ini(path_.c_str());
  char buffer[64];
  // Section and key names match without regard to case or surrounding spaces, and the value is
  // trimmed. The later [main] and "key" lines lose to the first match. 11 is the length of "first
  // value".
  EXPECT_EQ(ini.ReadRaw("MAIN", "kEy", buffer, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "first value");
  // Lines starting with ';' are not keys, and a miss returns 0.
  EXPECT_EQ(ini.ReadRaw("Main", "comment", buffer, sizeof buffer), 0);
  // A 4-byte buffer holds 3 characters plus the terminator.
  EXPECT_EQ(ini.ReadRaw("Main", "Key", buffer, 4), 3);  // cut to size - 1, terminated
  EXPECT_STREQ(buffer, "fir");
}

TEST_F(IniFileTest, WritesReplaceInPlaceAndKeepEverythingElseByteForByte) {
  const std::string gbk = "\xC4\xAC\xC8\xCF";  // two double-byte characters
  Write("; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
  IniFile ini(path_.c_str());
  // "a"/"X" match [A] x=1. The line is replaced with the key spelled as given.
  EXPECT_TRUE(ini.WriteString("a", "X", gbk));
  // The new key goes after the last key of [A], before the blank line.
  EXPECT_TRUE(ini.WriteInt("A", "z", -4));
  // A missing section is appended at the end, using the file's LF.
  EXPECT_TRUE(ini.WriteString("C", "w", "v"));
  EXPECT_EQ(Contents(), "; keep me\n[A]\nX=" + gbk + "\nz=-4\n\n[B]\ny=2\n[C]\nw=v\n");
  std::string text;
  EXPECT_EQ(ini.ReadString("A", "x", text), 1);
  EXPECT_EQ(text, gbk);
}

TEST_F(IniFileTest, LineBreaksInTextCannotStartNewKeys) {
  IniFile ini(path_.c_str());
  // The text is cut at its first line break, so only "job" is stored.
  EXPECT_TRUE(ini.WriteString("S", "name", "job\r\n[Evil]\r\nkey=1"));
  EXPECT_EQ(Contents(), "[S]\r\nname=job\r\n");
}

TEST_F(IniFileTest, FileWithoutFinalLineBreakGetsOneBeforeNewLines) {
  // The last line has no line break, so CRLF is added before the new line.
  Write("[S]\r\nA=1");
  IniFile ini(path_.c_str());
  ini.WriteInt("S", "B", 2);
  EXPECT_EQ(Contents(), "[S]\r\nA=1\r\nB=2\r\n");
}

TEST_F(IniFileTest, LongTextsAreCutToTheBufferSizes) {
  IniFile ini(path_.c_str());
  std::string long_text(3000, 'q');
  std::string text = long_text;
  // On a miss, the caller's text is left as it was.
  EXPECT_EQ(ini.ReadString("S", "T", text), 0);
  EXPECT_EQ(text, long_text);
  std::string read;
  EXPECT_EQ(ini.ReadString("S", "T", read), 1);
  // 2047 characters plus a terminator make 2048 bytes.
  EXPECT_EQ(read, std::string(2047, 'q'));
}

// Every file of the test folder, by name.
std::vector<std::string> FolderNames(const fs::path& dir) {
  std::vector<std::string> names;
  // directory_iterator has no set order; the sort makes comparisons exact.
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Files may not grow beyond `bytes` for one scope, as when the disk is full;
// the signal such a write raises is ignored meanwhile, so the write just fails.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit drops, so an oversized write fails with an error instead
  // of killing the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The size limit is restored before the handler, so no write can raise SIGXFSZ under the
    // default action.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_handler_ = SIG_DFL;
};

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFileWhole) {
  std::string old = "[S]\r\n";
  // The file is 2695 bytes (10×12 + 90×13 + 100×14 + 5), far above the 1024-byte limit, so no
  // rewrite can fit.
  for (int i = 0; i < 200; ++i) old += "Key" + std::to_string(i) + "=value\r\n";
  Write(old);
  IniFile ini(path_.c_str());
  {
    FileSizeLimit full_disk(1024);
    EXPECT_FALSE(ini.WriteString("S", "Key5", "changed"));
    // The default is still returned even though writing it back fails.
    EXPECT_EQ(ini.ReadInt("T", "Missing", 4), 4);  // the default is still answered
  }
  // The failed rewrite must leave neither a changed file nor any other file behind.
  EXPECT_EQ(Contents(), old);
  EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"Config.ini"});  // no stray file

  // The same writes succeed once there is room again.
  EXPECT_TRUE(ini.WriteString("S", "Key5", "changed"));
  // The key that could not be stored under the limit is written now.
  EXPECT_EQ(ini.ReadInt("T", "Missing", 4), 4);
  std::string expected = old + "[T]\r\nMissing=4\r\n";
  // 10 is the length of "Key5=value".
  expected.replace(expected.find("Key5=value"), 10, "Key5=changed");
  EXPECT_EQ(Contents(), expected);
}

TEST_F(IniFileTest, RewritesKeepPermissionsAndSymbolicLinks) {
  Write("[S]\nA=1\n");
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path link = dir_ / "Link.ini";
  // The link target is relative, so it resolves against the link's own folder.
  fs::create_symlink("Config.ini", link);

  IniFile through_link(link.c_str());
  // The write must change the target and leave the link a link.
  EXPECT_TRUE(through_link.WriteInt("S", "B", 2));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(), "[S]\nA=1\nB=2\n");
  // The rewritten file keeps mode 0640.
  EXPECT_EQ(fs::status(path_).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FolderNames(dir_), (std::vector<std::string>{"Config.ini", "Link.ini"}));
}

TEST_F(IniFileTest, NullOrUnwritablePathStillAnswersDefaults) {
  // A null path gives an empty Path(), answers defaults and fails every write.
  IniFile none(nullptr);
  EXPECT_EQ(none.Path(), "");
  EXPECT_EQ(none.ReadInt("S", "A", 3), 3);
  EXPECT_EQ(none.ReadDouble("S", "B", 2.5), 2.5);
  std::string text = "d";
  EXPECT_EQ(none.ReadString("S", "C", text), 0);
  EXPECT_FALSE(none.WriteInt("S", "A", 1));

  const std::string missing_folder = (dir_ / "nope" / "x.ini").string();
  IniFile unwritable(missing_folder.c_str());
  EXPECT_EQ(unwritable.ReadInt("S", "A", 8), 8);
  // The miss must not create the folder or the file.
  EXPECT_FALSE(fs::exists(missing_folder));
}

TEST_F(IniFileTest, WriteBatchKeepsTheFileInMemoryAndWritesItOnce) {
  Write("[S]\r\nA=1\r\n");
  const std::string before = Contents();
  // A different spelling of the same file, which the batch must treat as one.
  const std::string other_spelling = (dir_ / "." / "Config.ini").string();
  {
    IniWriteBatch batch(path_.c_str());
    IniFile ini(path_.c_str());
    // There are 1500 misses over sections L0 to L49, 30 keys each, all held in memory.
    for (int i = 0; i < 1500; ++i) {
      const std::string section = "L" + std::to_string(i % 50);
      EXPECT_EQ(ini.ReadInt(section.c_str(), ("K" + std::to_string(i)).c_str(), i), i);
    }
    EXPECT_EQ(Contents(), before) << "nothing reaches the file inside the scope";
    IniFile other(other_spelling.c_str());
    // K57 lives in L7 because 57 % 50 = 7.
    EXPECT_EQ(other.ReadInt("L7", "K57", -1), 57) << "another object sees the writes";
    EXPECT_EQ(other.ReadInt("S", "A", -1), 1);
    {
      // Only the outer batch writes, so the file is unchanged after this scope.
      IniWriteBatch inner(other_spelling.c_str());  // joins: only the outer one writes
      other.WriteInt("S", "A", 2);
    }
    EXPECT_EQ(Contents(), before);
    // Commit writes at once and the batch stays open, so B=3 still reaches the file at scope end.
    EXPECT_TRUE(batch.Commit());
    EXPECT_NE(Contents().find("A=2\r\n"), std::string::npos);
    ini.WriteInt("S", "B", 3);
  }
  const std::string after = Contents();
  // rfind at 0 tests for a prefix. L0 holds K0, K50 and so on, in the order they were missed.
  EXPECT_EQ(after.rfind("[S]\r\nA=2\r\nB=3\r\n[L0]\r\nK0=0\r\nK50=50\r\n", 0), 0u);
  EXPECT_NE(after.find("[L49]\r\nK49=49\r\n"), std::string::npos);
  // 1453 % 50 = 3.
  EXPECT_EQ(IniFile(path_.c_str()).ReadInt("L3", "K1453", -1), 1453);
  EXPECT_EQ(FolderNames(dir_), (std::vector<std::string>{"Config.ini"}));
}

TEST_F(IniFileTest, ABatchResolvesEachSpellingOnceAndForgetsItWhenItEnds) {
  Write("[S]\r\nA=1\r\n[T]\r\nX=1\r\n");
  const std::string other = (dir_ / "Other.ini").string();
  std::ofstream(other, std::ios::binary) << "[S]\r\nA=2\r\n";
  const std::string link = (dir_ / "link.ini").string();
  fs::create_symlink(path_, link);
  {
    // The link's spelling joins this batch because both resolve to Config.ini.
    IniWriteBatch batch(path_.c_str());
    IniFile through_link(link.c_str());
    EXPECT_EQ(through_link.ReadInt("S", "A", -1), 1);
    EXPECT_EQ(through_link.ReadInt("T", "X", -1), 1);
    // B is inserted before [T], moving that section down in memory.
    through_link.WriteInt("S", "B", 5);  // a line before [T]
    EXPECT_EQ(IniFile(path_.c_str()).ReadInt("S", "B", -1), 5) << "one file in memory";
    EXPECT_EQ(through_link.ReadInt("T", "X", -1), 1) << "a section moved by a store";
    through_link.WriteInt("T", "Y", 6);
    EXPECT_EQ(through_link.ReadInt("T", "Y", -1), 6);
  }
  EXPECT_EQ(Contents(), "[S]\r\nA=1\r\nB=5\r\n[T]\r\nX=1\r\nY=6\r\n");
  // The link names another file now: a new batch resolves it again.
  fs::remove(link);
  fs::create_symlink(other, link);
  {
    IniWriteBatch batch(path_.c_str());
    // The new batch resolves the link again, now to Other.ini with A=2.
    EXPECT_EQ(IniFile(link.c_str()).ReadInt("S", "A", -1), 2);
  }
}

TEST_F(IniFileTest, AWorkerAndTheBatchingThreadReadAndWriteAtOnceWithoutLosingAKey) {
  // As at start: the window's thread fills the settings file through a batch
  // while a worker reads and writes a file of its own and reads the batched
  // one; every key of both ends up in its file.
  Write("[S]\r\nA=1\r\n");
  const std::string own = (dir_ / "Own.ini").string();
  std::ofstream(own, std::ios::binary) << "[W]\r\nZ=7\r\n";
  constexpr int kKeys = 300;
  {
    // The worker reads and writes Own.ini, outside any batch, and reads the batched file while the
    // main thread fills it.
    IniWriteBatch batch(path_.c_str());
    std::thread worker([&] {
      IniFile mine(own.c_str());
      IniFile shared(path_.c_str());
      for (int i = 0; i < kKeys; ++i) {
        EXPECT_EQ(mine.ReadInt("W", ("K" + std::to_string(i)).c_str(), i), i);
        EXPECT_EQ(shared.ReadInt("S", "A", -1), 1);
      }
    });
    IniFile ini(path_.c_str());
    for (int i = 0; i < kKeys; ++i)
      EXPECT_EQ(ini.ReadInt("L", ("K" + std::to_string(i)).c_str(), i), i);
    // The join happens inside the scope, so every worker read takes place while the batch is open.
    worker.join();
  }
  const std::string batched = Contents();
  std::ifstream in(own, std::ios::binary);
  const std::string mine((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int i = 0; i < kKeys; ++i) {
    const std::string line = "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    EXPECT_NE(batched.find(line), std::string::npos) << line;
    EXPECT_NE(mine.find(line), std::string::npos) << line;
  }
  EXPECT_NE(mine.find("Z=7"), std::string::npos);
}

TEST_F(IniFileTest, ThreadsReadABatchedFileAtOnceAfterAnyStore) {
  // Readers share the batch's lock, so none of them may be the one that
  // makes the document's index: not when the batch opens, nor after a store
  // of a name that does not read back as itself, which has the index made
  // again from the lines.
  Write("[S]\r\nA=1\r\nB=2\r\n");
  IniWriteBatch batch(path_.c_str());
  // The empty name stores nothing. Each other name is stored before four readers run 200 rounds of
  // two reads.
  for (const char* key : {"", "N", "X=Y", "[K"}) {
    SCOPED_TRACE(key);
    if (*key != '\0') IniFile(path_.c_str()).WriteString("S", key, "5");
    std::vector<std::thread> readers;
    // An atomic counter, because the four readers count failures at once.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
      readers.emplace_back([&] {
        IniFile ini(path_.c_str());
        for (int i = 0; i < 200; ++i)
          if (ini.ReadInt("S", "B", -1) != 2 || ini.ReadInt("S", "A", -1) != 1) ++wrong;
      });
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
  }
}

TEST_F(IniFileTest, AProcessDyingInsideAWriteBatchLeavesTheOldFileWhole) {
  Write("[S]\nA=1\n");
  // The child is killed, so no destructor runs and its batch never writes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IniWriteBatch batch(path_.c_str());
    IniFile ini(path_.c_str());
    for (int i = 0; i < 200; ++i) ini.WriteInt("S", ("K" + std::to_string(i)).c_str(), i);
    ini.WriteInt("S", "A", 5);
    raise(SIGKILL);  // dies with the batch open
    // If raise ever returned, _exit stops the child from running the rest of the test program.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  // The parent finds the old bytes and no other file.
  EXPECT_EQ(Contents(), "[S]\nA=1\n");
  EXPECT_EQ(FolderNames(dir_), (std::vector<std::string>{"Config.ini"}));
}

TEST_F(IniFileTest, WriteBatchOnAMissingFileCreatesItAndAnUnchangedOneIsNotRewritten) {
  {
    IniWriteBatch batch(path_.c_str());
    EXPECT_EQ(IniFile(path_.c_str()).ReadInt("S", "A", 4), 4);
    // Inside the batch, the missing file is not created until the batch ends.
    EXPECT_FALSE(fs::exists(path_));
  }
  EXPECT_EQ(Contents(), "[S]\r\nA=4\r\n");
  struct stat before {};
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  {
    IniWriteBatch batch(path_.c_str());
    EXPECT_EQ(IniFile(path_.c_str()).ReadInt("S", "A", 9), 4);
  }
  struct stat after {};
  ASSERT_EQ(stat(path_.c_str(), &after), 0);
  // Nothing changed, so the file keeps its inode; a replaced file would get a new one.
  EXPECT_EQ(before.st_ino, after.st_ino) << "no replacement when nothing changed";
}

}  // namespace
