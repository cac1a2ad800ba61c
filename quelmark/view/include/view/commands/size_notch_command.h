#pragma once
// Command 32948: the size-notch dialog, made once and shown at the view's
// top right corner on every call.
namespace platform {
class ActionRegistry;
}

void MapSizeNotchCommand(platform::ActionRegistry& actions);
