// The kernel's diagnostic log (a font file that cannot be opened, ...) goes
// into a scratch folder of this test program, never into its working folder.
#include <gtest/gtest.h>

#include <memory>

#include "geomkit/library/library_utils.h"
#include "test_support/scratch_folder.h"

namespace {

class LogFolderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<test_support::ScratchFolder>("cadcore-log");
    set_log_folder_override(folder_->path());
  }
  void TearDown() override {
    set_log_folder_override({});
    folder_.reset();
  }

 private:
  std::unique_ptr<test_support::ScratchFolder> folder_;
};

[[maybe_unused]] ::testing::Environment* const kLogFolder =
    ::testing::AddGlobalTestEnvironment(new LogFolderEnvironment);

}  // namespace
