/*
 * Sets up the isolated world each link test runs in. It derives a per-process loopback prefix from
 * the process id, picks a free loopback port, and installs scoped link options with scaled time
 * and a loopback broadcast target. It also points the program folder at a scratch folder and
 * closes USB at both ends of a test. A global gtest environment installs similar options and a
 * fake USB stack before any test runs, so tests that skip the LinkTest fixture still stay on
 * loopback.
 */
#include "link_test_support.h"

#include <unistd.h>

#include "platform/files/files.h"
#include "usbport/hx_usb.h"

namespace linktest {

std::string LoopbackPrefix() {
  // Second octet is 1 + (pid >> 8) % 254, so 1..254; third is pid & 0xFF, so 0..255. For example
  // pid 70000 gives 273 % 254 + 1 = 20 and 112, hence "127.20.112.".
  const auto pid = static_cast<unsigned>(::getpid());
  return "127." + std::to_string(1 + (pid >> 8) % 254) + "." + std::to_string(pid & 0xFF) + ".";
}

void LinkTest::SetUp() {
  // The port must be picked before Options() runs, because Options copies port_.
  port_ = sim::PickFreeLoopbackPort();
  ASSERT_NE(port_, 0);
  options_ = std::make_unique<motionlink::ScopedLinkTestOptions>(Options());
  scratch_ = std::make_unique<test_support::ScratchFolder>("motionlink_test");
  folder_ = scratch_->path();
  std::filesystem::create_directories(folder_ / "preferences");
  platform::SetProgramFolderOverride(folder_);
  // Closes any USB connection before the test starts, so none carries over from an earlier test.
  Hx_USBClose();
}

void LinkTest::TearDown() {
  // Undoes SetUp in reverse order, restoring the options that were in force before last.
  Hx_USBClose();
  platform::SetProgramFolderOverride({});
  scratch_.reset();
  options_.reset();
}

motionlink::LinkTestOptions LinkTest::Options(std::vector<std::string> targets) const {
  motionlink::LinkTestOptions options;
  options.port = port_;
  options.local_addresses = {Address(1)};
  options.broadcast_targets = std::move(targets);
  // Never the real broadcast address: with no target named, a harmless one.
  if (options.broadcast_targets.empty()) options.broadcast_targets = {Address(250)};
  options.time_scale = kFastTime;
  options.before_window_ends = sim::UdpController::AllAnswered;
  return options;
}

// Starts from the options currently in force and changes only the scale.
void LinkTest::UseTimeScale(double scale) {
  auto options = motionlink::CurrentLinkTestOptions();
  options.time_scale = scale;
  motionlink::SetLinkTestOptions(options);
}

std::unique_ptr<sim::UdpController> LinkTest::StartController(int host, const std::string& name,
                                                              sim::UdpControllerOptions options) {
  options.address = Address(host);
  options.port = port_;
  options.name = name;
  options.lifetime = std::chrono::seconds(90);
  auto controller = std::make_unique<sim::UdpController>(options);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void.
  EXPECT_TRUE(controller->Start()) << options.address << ":" << port_;
  return controller;
}

std::unique_ptr<CMotionMgr> LinkTest::Connect(const sim::UdpController& controller) {
  auto link = std::make_unique<CMotionMgr>();
  EXPECT_EQ(link->CommSwitch(0, controller.Options().address, port_), 1);
  // Marked open directly, without any further open step.
  link->m_isOpen = true;
  return link;
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  // Each int is cut to its low byte: -1 becomes 0xFF and 256 becomes 0.
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

}  // namespace linktest

namespace {

// Whatever a test forgets to set, no link of this test program ever reaches a
// real network or USB device: loopback options and a fake USB stack from the
// start.
class SafeLinkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    motionlink::LinkTestOptions options;
    options.port = sim::PickFreeLoopbackPort();
    // Host octets 1 and 250 match the defaults that LinkTest::Options builds through Address.
    options.local_addresses = {linktest::LoopbackPrefix() + "1"};
    options.broadcast_targets = {linktest::LoopbackPrefix() + "250"};
    options.time_scale = linktest::kFastTime;
    options.before_window_ends = sim::UdpController::AllAnswered;
    options_ = std::make_unique<motionlink::ScopedLinkTestOptions>(options);
    usb_ = std::make_unique<usbport::fake::ScopedFakeUsb>();
  }
  void TearDown() override {
    usb_.reset();
    options_.reset();
  }

 private:
  std::unique_ptr<motionlink::ScopedLinkTestOptions> options_;
  std::unique_ptr<usbport::fake::ScopedFakeUsb> usb_;
};

// gtest takes ownership of the environment; registering it during static initialisation installs
// it before any test runs.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new SafeLinkEnvironment);

}  // namespace
