#pragma once
// The turning sense of a contour, by the sign of its shoelace sum.

class Dw_Geom;

// True when the contour's points run counter-clockwise: the sum over its
// points p0..p(n-1) of 0.01 × (x(i-1)·y(i) − y(i-1)·x(i)) is at least 0
// (the closing pair is not added; a closed contour repeats p0 anyway). A
// contour of fewer than two points counts as counter-clockwise.
bool IsCounterClockwise(Dw_Geom* contour);
