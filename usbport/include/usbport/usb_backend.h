#pragma once
// What the pipe transfers need of a USB stack: the controller interfaces that
// are present, in enumeration order, and bulk transfers on their pipes. The
// real stack is libusb-1.0; tests install an in-process fake device.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace usbport {

// Pipe numbers of the controller's interface: pipe n is its n-th endpoint.
inline constexpr int kReadPipe = 0;   // device to host
inline constexpr int kWritePipe = 3;  // host to device

struct PipeResult {
  enum class Outcome {
    kDone,      // the transfer completed
    kTimedOut,  // it did not complete within the time-out
    kFailed,    // it started but its completion reported an error
    kRefused,   // it could not be started at all
  };
  Outcome outcome = Outcome::kFailed;
  std::size_t transferred = 0;
};

// One opened controller interface. Closing happens on destruction.
class UsbInterface {
 public:
  virtual ~UsbInterface() = default;
  virtual PipeResult Read(int pipe, std::span<std::uint8_t> buffer, unsigned timeout_ms) = 0;
  virtual PipeResult Write(int pipe, std::span<const std::uint8_t> data, unsigned timeout_ms) = 0;
  // Aborts and resets a pipe whose transfer got stuck.
  virtual void ResetPipe(int pipe) = 0;
};

class UsbBackend {
 public:
  virtual ~UsbBackend() = default;
  // Number of controller interfaces present; nullopt when the stack cannot
  // list them at all.
  virtual std::optional<std::size_t> CountInterfaces() = 0;
  // Opens interface `index` (0-based, enumeration order); null when it cannot
  // be opened.
  virtual std::unique_ptr<UsbInterface> Open(std::size_t index) = 0;
};

// The backend every transfer uses. Installing one (tests) returns the previous
// backend; a null backend restores the libusb one.
std::shared_ptr<UsbBackend> SetBackend(std::shared_ptr<UsbBackend> backend);
std::shared_ptr<UsbBackend> CurrentBackend();

}  // namespace usbport
