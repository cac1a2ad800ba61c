#pragma once
// The action registry: command handlers keyed by command id, update handlers
// asked before a menu or a bar shows (enable, check, text), notification
// handlers of bar controls, and accelerators.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window/window_tree.h"

// Notification codes of command-bar controls (the edit commit and the button).
inline constexpr int kBarButtonNotify = 100;
inline constexpr int kBarEditCommit = 512;

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

namespace platform {

struct CommandUi {
  UINT id = 0;
  bool enabled = true;
  int checked = 0;  // 0, 1, 2 (indeterminate)
  bool text_set = false;
  std::string text;
  void Enable(bool on = true) { enabled = on; }
  void SetCheck(int check = 1) { checked = check; }
  void SetText(std::string t) {
    text = std::move(t);
    text_set = true;
  }
};

struct Accelerator {
  BYTE flags;  // FVIRTKEY | FSHIFT | FCONTROL | FALT
  WORD key;    // a virtual key
  UINT command;
};

class ActionRegistry {
 public:
  void OnCommand(UINT id, std::function<void()> handler);
  void OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
  // Bar-control notifications (kBarButtonNotify, kBarEditCommit).
  void OnNotify(UINT id, int code, std::function<void()> handler);
  void OnUpdate(UINT id, std::function<void(CommandUi&)> handler);
  void OnUpdateRange(UINT first, UINT last, std::function<void(CommandUi&)> handler);

  // Runs the command when it has a handler and its update leaves it enabled.
  bool Execute(UINT id, int code = 0);
  // What the update handler says now (enabled when there is none but a
  // command handler exists; grey when neither exists).
  CommandUi Update(UINT id) const;
  bool HasHandler(UINT id) const;
  bool HasUpdateHandler(UINT id) const;

  void AddAccelerator(Accelerator accelerator);
  // A key-down message matching an accelerator executes its command.
  bool TranslateAccelerator(const MSG& msg);
  const std::vector<Accelerator>& Accelerators() const { return accelerators_; }
  // Told after an accelerator was added (the frame tells its backend).
  std::function<void()> accelerators_changed;

 private:
  std::map<UINT, std::function<void()>> commands_;
  std::vector<std::tuple<UINT, UINT, std::function<void(UINT)>>> ranges_;
  std::map<std::pair<UINT, int>, std::function<void()>> notifies_;
  std::map<UINT, std::function<void(CommandUi&)>> updates_;
  std::vector<std::tuple<UINT, UINT, std::function<void(CommandUi&)>>> update_ranges_;
  std::vector<Accelerator> accelerators_;
};

}  // namespace platform
