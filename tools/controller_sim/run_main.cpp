// Runs the simulated controller on a loopback address for a bounded time:
//   controller_sim_run [address] [port] [seconds] [name]
// defaults 127.0.0.2 34952 60 SIM-CTRL, at most a day. Only 127.0.0.0/8
// addresses are accepted. It says on its first line of output when it
// answers, so that a script can wait for it before starting the program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "controller_sim/udp_controller.h"

int main(int argc, char** argv) {
  sim::UdpControllerOptions options;
  if (argc > 1) options.address = argv[1];
  if (argc > 2) options.port = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10));
  long seconds = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 60;
  if (argc > 4) options.name = argv[4];
  seconds = seconds < 1 ? 1 : (seconds > 86400 ? 86400 : seconds);
  options.lifetime = std::chrono::seconds(seconds);

  auto core = std::make_shared<sim::ControllerCore>();
  core->SetLogging(false);
  // The machine parameters a real controller comes with, for the settings
  // and the machine panel to read.
  core->SetSysRecord(sim::ServiceSysRecord(options.name));
  sim::UdpController controller(options, core);
  if (!controller.Start()) {
    std::fprintf(stderr, "cannot bind %s:%u (loopback addresses only)\n", options.address.c_str(),
                 options.port);
    return 1;
  }
  std::printf("simulated controller on %s:%u for %ld s\n", options.address.c_str(), options.port,
              seconds);
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}
