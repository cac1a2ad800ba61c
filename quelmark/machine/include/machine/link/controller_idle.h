#pragma once
// Waiting for the controller to finish what it was given: its state is
// asked every `pause_ms` until it reads idle (0) or `limit_ms` have passed.
class CMotionMgr;

// True once the controller read idle; false when the wait ran out (a state
// that cannot be read counts as not idle).
bool WaitForControllerIdle(CMotionMgr& link, int limit_ms, int pause_ms);
