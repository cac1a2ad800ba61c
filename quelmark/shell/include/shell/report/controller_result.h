#pragma once
// The program's one reporter of controller results: every result code of a
// controller call passes through it. It shows the message the code stands
// for and keeps the program's idea of whether a controller is connected.
//
// 0, 3 (a file of that name exists) and 74 or more are success: nothing is
// shown, the view and the link are marked connected. 1..73 show the code's
// language text and leave the flags. A negative code shows "communication
// failure" and marks both not connected.

class CAppState;

// The language text of a lost link.
inline constexpr int kCommunicationFailureText = 32829;

// Answers `code` unchanged.
long ReportControllerResult(long code);
// The same with the link of `state`.
long ReportControllerResult(CAppState& state, long code);

// The language text id the reporter shows for a code of 1..73 (the code
// itself for the codes without a text of their own).
int ControllerResultTextId(long code);
