/*
 * Routes command ids to registered handlers: exact ids, inclusive id ranges, and (id, notification
 * code) pairs, plus update handlers that fill a CommandUi with enabled, checked and text state.
 * Update starts with enabled set only when some command or notify handler exists, then lets the
 * exact update handler, or else the first matching range, adjust it. Execute refuses any id that
 * Update reports disabled. Keyboard accelerators are matched against the live modifier state and
 * run through Execute.
 */
#include "platform/frame/actions.h"

#include "platform/window/window.h"

namespace platform {

void ActionRegistry::OnCommand(UINT id, std::function<void()> handler) {
  commands_[id] = std::move(handler);
}

// Ranges are checked in registration order, so the earliest overlapping range wins.
void ActionRegistry::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  ranges_.emplace_back(first, last, std::move(handler));
}

void ActionRegistry::OnNotify(UINT id, int code, std::function<void()> handler) {
  // Registering the same id and code again replaces the previous handler.
  notifies_[{id, code}] = std::move(handler);
}

void ActionRegistry::OnUpdate(UINT id, std::function<void(CommandUi&)> handler) {
  updates_[id] = std::move(handler);
}

void ActionRegistry::OnUpdateRange(UINT first, UINT last, std::function<void(CommandUi&)> handler) {
  update_ranges_.emplace_back(first, last, std::move(handler));
}

bool ActionRegistry::HasHandler(UINT id) const {
  if (commands_.count(id)) return true;
  for (const auto& [first, last, fn] : ranges_)
    if (id >= first && id <= last) return true;
  // A notification registered for the id counts whatever its code.
  for (const auto& [key, fn] : notifies_)
    if (key.first == id) return true;
  return false;
}

bool ActionRegistry::HasUpdateHandler(UINT id) const {
  if (updates_.count(id)) return true;
  for (const auto& [first, last, fn] : update_ranges_)
    if (id >= first && id <= last) return true;
  return false;
}

CommandUi ActionRegistry::Update(UINT id) const {
  CommandUi ui;
  ui.id = id;
  ui.enabled = HasHandler(id);
  if (auto it = updates_.find(id); it != updates_.end()) {
    it->second(ui);
    return ui;
  }
  for (const auto& [first, last, fn] : update_ranges_) {
    if (id < first || id > last) continue;
    fn(ui);
    break;
  }
  return ui;
}

// A nonzero code only reaches the notify table and never falls back to plain commands, e.g.
// Execute(5, 2) fails when only OnCommand(5) exists.
bool ActionRegistry::Execute(UINT id, int code) {
  if (!Update(id).enabled) return false;
  // Copies: a handler may register others or replace itself.
  if (code != 0) {
    auto it = notifies_.find({id, code});
    if (it == notifies_.end()) return false;
    auto handler = it->second;
    handler();
    return true;
  }
  if (auto it = commands_.find(id); it != commands_.end()) {
    auto handler = it->second;
    handler();
    return true;
  }
  for (const auto& [first, last, fn] : ranges_) {
    if (id < first || id > last) continue;
    auto handler = fn;
    handler(id);
    return true;
  }
  return false;
}

void ActionRegistry::AddAccelerator(Accelerator accelerator) {
  accelerators_.push_back(accelerator);
  // Tells the owner the accelerator list grew so it can refresh its view of it.
  if (accelerators_changed) accelerators_changed();
}

bool ActionRegistry::TranslateAccelerator(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0,
             alt = GetKeyState(VK_MENU) < 0;
  for (const Accelerator& a : accelerators_) {
    if (a.key != msg.wParam || ((a.flags & FSHIFT) != 0) != shift ||
        ((a.flags & FCONTROL) != 0) != ctrl || ((a.flags & FALT) != 0) != alt)
      continue;
    Execute(a.command);
    return true;  // a matching key is taken even when its command is grey
  }
  return false;
}

}  // namespace platform
