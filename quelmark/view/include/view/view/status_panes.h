#pragma once
// The status panes the view keeps: the logo (217), the connection state
// (218, coloured), the cursor position (32829, 32831), the selected count
// (32834), the piece count (61205) and the two company texts (59142,
// 59143). Their update handlers run at idle time and read the active view.
namespace platform {
class Frame;
}

void MapStatusPanes(platform::Frame& frame);
