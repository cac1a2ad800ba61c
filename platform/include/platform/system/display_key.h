#pragma once
// The display this session's windows show on, as a short name fit for a
// file name. Programs started on one display (a second X session, a remote
// desktop) are told apart by it, as the window system's own search for a
// window sees only the windows of its display; a program and a sender that
// share the session's environment agree on it.
#include <string>

namespace platform {

// Read from the environment:
// - QT_QPA_PLATFORM naming a platform without a display of the session
//   ("offscreen", "minimal", "vnc", ...): that name;
// - else an X display (DISPLAY, unless the platform asked for is Wayland):
//   "x" + host + ":" + number, the screen dropped and a host that names
//   this machine left out (":0", ":0.1", "unix:0", "localhost:0",
//   "127.0.0.1:0" and "<own host name>:0" reach one X server; "remote:10"
//   is another display than ":10");
// - else a Wayland display (WAYLAND_DISPLAY, "wayland-0" when only the
//   platform names Wayland): "wl:" + its name;
// - else "nodisplay".
// Characters other than letters, digits and ".:_-" become '_', and a key
// longer than 48 characters is replaced by a hash of it.
std::string DisplayKey();

}  // namespace platform
