// The list box of the order pane: rows dragged to a new place with a drop
// marker on the list's client DC and auto-scrolling while the pointer is
// held beyond the list.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/loop/message_loop.h"
#include "shell/panes/panes.h"

namespace {

// The slower of the scroll steps, ms; nearer the list it scrolls slower.
constexpr int kSlowestScroll = 250;
// An old marker is removed by drawing the same line over it in white rather than by repainting the
// row.
constexpr COLORREF kMarkerBlack = 0x000000;
constexpr COLORREF kMarkerWhite = 0xFFFFFF;

// The signed 16-bit casts keep points left of or above the client area negative, which AutoScroll
// needs to scroll up while the mouse is captured.
POINT PointOf(LPARAM lparam) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lparam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lparam)))};
}

}  // namespace

// Only the two scroll timers are handled here; any other timer goes to the base list box.
LRESULT CDragAndDropListBox::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      OnLButtonDown(wparam, lparam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wparam, lparam);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(wparam, lparam);
      return 0;
    case WM_TIMER:
      if (wparam == kScrollDownTimer || wparam == kScrollUpTimer) {
        OnTimer(wparam);
        return 0;
      }
      break;
    default:
      break;
  }
  return CListBox::WindowProc(message, wparam, lparam);
}

void CDragAndDropListBox::OnLButtonDown(WPARAM wparam, LPARAM lparam) {
  // The base list box handles the click first, so its own selection happens before the drag state
  // is reset.
  CListBox::WindowProc(WM_LBUTTONDOWN, wparam, lparam);
  m_nDragIndex = -1;
  m_nDropIndex = -1;
  m_bDragging = false;
  m_nScrollInterval = 0;
  BOOL outside = FALSE;
  const int item = static_cast<int>(ItemFromPoint(PointOf(lparam), outside));
  // A click below the last row leaves m_nDragIndex at -1, so no drag starts.
  if (!outside && item < GetCount()) {
    m_nDragIndex = item;
    SetCurSel(item);
  }
}

void CDragAndDropListBox::OnMouseMove(WPARAM wparam, LPARAM lparam) {
  CListBox::WindowProc(WM_MOUSEMOVE, wparam, lparam);
  if ((wparam & MK_LBUTTON) == 0) return;
  // The drag begins on the first move with the button held after a press on a row; capture keeps
  // mouse messages coming once the pointer leaves the list.
  if (m_nDragIndex != -1 && !m_bDragging) {
    SetCapture(m_hWnd);
    m_bDragging = true;
  }
  if (!m_bDragging) return;
  const POINT p = PointOf(lparam);
  RECT client{};
  GetClientRect(&client);
  const bool inside = p.x >= client.left && p.x < client.right && p.y >= client.top &&
                      p.y < client.bottom;
  BOOL outside = FALSE;
  int item = static_cast<int>(ItemFromPoint(p, outside));
  // Inside the list the timers stop; a point past the last row gives item -1, which DrawDropMarker
  // turns into the end position. Outside, only the timers move the marker.
  if (inside) {
    if (outside || item >= GetCount()) {
      item = -1;
      StopScrolling();
    } else {
      StopScrolling();
    }
  } else {
    AutoScroll(p.y);
  }
  if (inside && item != m_nDropIndex) DrawDropMarker(item);
}

void CDragAndDropListBox::StopScrolling() {
  KillTimer(m_hWnd, kScrollDownTimer);
  KillTimer(m_hWnd, kScrollUpTimer);
  m_nScrollInterval = 0;
  scroll_timer_ = 0;
}

void CDragAndDropListBox::AutoScroll(int y) {
  RECT client{};
  GetClientRect(&client);
  const int h = client.bottom - client.top;
  int distance = 0;
  UINT_PTR timer = 0;
  if (y > h) {
    distance = y - h;
    timer = kScrollDownTimer;
  } else if (y < 0) {
    distance = -y;
    timer = kScrollUpTimer;
  } else {
    StopScrolling();
    return;
  }
  const int item_height = std::max(1, static_cast<int>(SendMessage(LB_GETITEMHEIGHT, 0)));
  // The interval shrinks as the pointer moves further out: with rows 16 pixels high, 10 pixels out
  // gives 250 ms, 20 gives 125 and 40 gives 83.
  const int interval = kSlowestScroll / (distance / item_height + 1);
  // The timer is restarted only when the speed or direction changes, so moves at the same distance
  // do not keep resetting it.
  if (interval == m_nScrollInterval && timer == scroll_timer_) return;
  // One direction at a time: the other timer would undo this one's steps.
  KillTimer(m_hWnd, timer == kScrollDownTimer ? kScrollUpTimer : kScrollDownTimer);
  m_nScrollInterval = interval;
  scroll_timer_ = timer;
  SetTimer(m_hWnd, timer, static_cast<UINT>(interval), nullptr);
  // One step is taken at once, so scrolling starts without waiting a full interval.
  OnTimer(timer);
}

void CDragAndDropListBox::OnTimer(UINT_PTR id) {
  const int count = GetCount();
  if (id == kScrollDownTimer) {
    // The marker may reach count, the place after the last row.
    DrawDropMarker(std::min(m_nDropIndex + 1, count));
    SetTopIndex(GetTopIndex() + 1);
  } else {
    // The marker never climbs above the first row.
    DrawDropMarker(std::max(m_nDropIndex - 1, 0));
    SetTopIndex(std::max(GetTopIndex() - 1, 0));
  }
}

void CDragAndDropListBox::MarkerLine(int item, bool below, COLORREF colour) {
  RECT r{};
  if (GetItemRect(item, &r) == LB_ERR) return;
  RECT client{};
  GetClientRect(&client);
  // A row whose top-left corner lies outside the client area, such as one scrolled out of view,
  // gets no line.
  if (r.left < client.left || r.left >= client.right || r.top < client.top ||
      r.top >= client.bottom)
    return;
  HDC dc = GetDC(m_hWnd);
  if (dc == nullptr) return;
  HPEN pen = CreatePen(PS_SOLID, 2, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // A drop before a row marks that row's top edge; the end position marks the bottom edge of the
  // last row.
  const int y = below ? r.bottom : r.top + 1;
  MoveToEx(dc, r.left, y, nullptr);
  LineTo(dc, r.right - 1, y);
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(m_hWnd, dc);
}

void CDragAndDropListBox::DrawDropMarker(int item) {
  const int count = GetCount();
  // The previous marker is erased first, unless it stood on the dragged row, where none was drawn.
  if (m_nDropIndex != m_nDragIndex && m_nDropIndex >= 0) {
    if (m_nDropIndex >= count)
      MarkerLine(count - 1, true, kMarkerWhite);
    else
      MarkerLine(m_nDropIndex, false, kMarkerWhite);
  }
  m_nDropIndex = item;
  // Hovering over the dragged row itself shows no marker.
  if (item == m_nDragIndex) return;
  if (item == -1 || item >= count) {
    m_nDropIndex = count;
    if (count > 0) MarkerLine(count - 1, true, kMarkerBlack);
  } else {
    MarkerLine(item, false, kMarkerBlack);
  }
}

void CDragAndDropListBox::OnLButtonUp(WPARAM wparam, LPARAM lparam) {
  if (m_nDragIndex != -1 && m_bDragging) {
    StopScrolling();
    m_bDragging = false;
    ReleaseCapture();
    const POINT p = PointOf(lparam);
    RECT client{};
    GetClientRect(&client);
    if (p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom)
      Drop();
    else
      Invalidate();
  }
  m_nDragIndex = -1;
  m_nDropIndex = -1;
  CListBox::WindowProc(WM_LBUTTONUP, wparam, lparam);
}

void CDragAndDropListBox::Drop() {
  const int drag = m_nDragIndex;
  const int drop = m_nDropIndex;
  const int count = GetCount();
  // drop may equal count, meaning after the last row.
  if (drag >= 0 && drag < count && drop >= 0 && drop <= count && drag != drop) {
    const std::string text = GetText(drag);
    const DWORD_PTR data = GetItemData(drag);
    const int top = GetTopIndex();
    if (drag < drop) {
      // Moving down, the copy is inserted before the old row is deleted, so its index then drops
      // by one: row 1 dropped at 4 of 6 is inserted at 4, row 1 is deleted, and row 3 is selected.
      const int at = drop >= count ? AddString(text) : InsertString(drop, text);
      SetItemData(at, data);
      DeleteString(static_cast<UINT>(drag));
      SetCurSel(at - 1);
    } else {
      // Moving up, deleting first leaves the rows above drag where they were, so drop is used as
      // it stands.
      DeleteString(static_cast<UINT>(drag));
      const int at = InsertString(drop, text);
      SetItemData(at, data);
      SetCurSel(at);
    }
    // The top index is restored so the view does not jump after the delete and insert.
    SetTopIndex(top);
    Invalidate();
  }
  // SendMessage runs the parent's handler before OnLButtonUp resets the indices, so the parent can
  // still read the drag and drop rows; it is sent even when nothing moved.
  if (HWND parent = ::GetParent(m_hWnd)) {
    ::SendMessage(parent, WM_COMMAND,
                  MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(m_hWnd));
  }
}
