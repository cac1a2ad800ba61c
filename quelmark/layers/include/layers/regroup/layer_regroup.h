#pragma once
// Brings a layer's entities into the form a new work mode asks for once the
// layer parameter dialog applies it: plain entities of a layer going to a
// fill mode (engraving, cut after engraving) are wrapped one by one into
// fill groups, fill groups of a layer going back to cut or dot are broken up
// again, and between the two fill modes only the outline flags change.
// Runs inside the undo command the caller keeps open.
class CQuelmarkView;

// `shown` is the mode the layer had, `chosen` the mode just applied (the
// cnc layer modes; 0 for a bitmap layer, which never regroups).
void RegroupLayerForMode(CQuelmarkView& view, int layer, int shown, int chosen);
