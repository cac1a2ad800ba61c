/*
 * Keeps one process-wide table of down and toggled states for 256 virtual keys. Platform code sets
 * entries with SetKeyDown, SetKeyToggled or a ScopedKeys object, and GetKeyState reads them back
 * in the Windows bit layout. Atomic entries let any thread set and read keys without a lock.
 */
#include <array>
#include <atomic>

#include "platform/window/window.h"

namespace {

struct KeyBits {
  std::array<std::atomic<bool>, 256> down{};
  std::array<std::atomic<bool>, 256> toggled{};
};

KeyBits& Keys() {
  static KeyBits keys;
  return keys;
}

// Keys outside 0..255 are ignored on set and read as up.
bool Valid(int key) {
  return key >= 0 && key < 256;
}

bool IsDown(int key) {
  if (!Valid(key)) return false;
  if (Keys().down[key]) return true;
  // The generic modifier keys read as down while either side is.
  switch (key) {
    case VK_SHIFT:
      return Keys().down[VK_LSHIFT] || Keys().down[VK_RSHIFT];
    case VK_CONTROL:
      return Keys().down[VK_LCONTROL] || Keys().down[VK_RCONTROL];
    case VK_MENU:
      return Keys().down[VK_LMENU] || Keys().down[VK_RMENU];
    default:
      return false;
  }
}

}  // namespace

SHORT GetKeyState(int virtual_key) {
  unsigned value = 0;
  // Down sets the high bit and toggled sets the low bit, so a key that is both gives 0x8001, which
  // is negative as a SHORT.
  if (IsDown(virtual_key)) value |= 0x8000u;
  if (Valid(virtual_key) && Keys().toggled[virtual_key]) value |= 0x0001u;
  return static_cast<SHORT>(value);
}

namespace platform {

void SetKeyDown(int virtual_key, bool down) {
  if (Valid(virtual_key)) Keys().down[virtual_key] = down;
}

void SetKeyToggled(int virtual_key, bool toggled) {
  if (Valid(virtual_key)) Keys().toggled[virtual_key] = toggled;
}

void ResetKeyState() {
  for (auto& k : Keys().down) k = false;
  for (auto& k : Keys().toggled) k = false;
}

// Holds the keys down for the object's lifetime.
ScopedKeys::ScopedKeys(std::vector<int> keys) : keys_(std::move(keys)) {
  for (int k : keys_) SetKeyDown(k, true);
}

ScopedKeys::~ScopedKeys() {
  // Releases each key even if it was already down before construction.
  for (int k : keys_) SetKeyDown(k, false);
}

}  // namespace platform
