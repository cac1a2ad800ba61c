#pragma once
// The controller's parameters read afresh before anything is sent to it: the
// travel it reports may have changed since the link was opened (its settings
// edited, another controller on the same address), and every check of a
// job's reach goes by the travel of the controller that will run it.

class CAppState;

// Reads the parameter record of the link in `state` and applies it to the
// program's settings without offering a firmware upgrade: the travel is then
// in m_dWidthReal and m_dHeightReal. False, after the reporter told why,
// when there is no link or the record cannot be read.
bool ReadControllerParams(CAppState& state);
