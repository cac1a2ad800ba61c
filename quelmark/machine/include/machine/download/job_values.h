#pragma once
// The values a download checks and computes before it builds a job: the
// layers' speeds against the machine's start values, how far the material
// is fed between jobs, and whether the drawing holds anything to cut.

class CAppState;
class CFileModule;
class Dw_Object_List;
struct LayerInfo;

inline constexpr int kStartSpeedText = 33133;
inline constexpr int kStartAccelerationText = 33134;

// 0 when every used layer runs at least at the start speed and
// acceleration, else the text of the first layer found too slow.
int CheckLayerSpeeds(const CFileModule& module, const CAppState& state);

// What the feed is computed from (lengths in mm).
struct FeedInputs {
  int mode = 0;   // 0 none, 1 feed, 2 push plate, 3 synchronous feed
  int order = 0;  // 0 before the work, 1 after it
  int kind = 0;   // 0 the length is the feed, 1 it is a spacing added to the drawing
  double length = 0.0;
  bool horizontal = false;  // the material moves along X
  double width = 0.0;       // of the drawing
  double height = 0.0;
  double table_width = 0.0;  // the real table
  double table_height = 0.0;
  double base = 0.0;  // a two-head layout's own length
};

struct FeedValues {
  int code = 0;  // 0 none, 1/2 before/after, 241/242 push plate, 255 synchronous
  double length = 0.0;
};

FeedValues ComputeFeed(const FeedInputs& in);
// Continuous cut feeds only what lies beyond the drawing.
FeedValues ContinuousCutFeed(const FeedInputs& in);

// The record of layer `number` among the used layers, from the bitmap table
// for a picture and the vector table for anything else; null when no used
// layer carries it.
const LayerInfo* UsedLayerRecord(const CFileModule& module, int number, bool picture);

// Whether the job of `list` may cut something: a block group, or an entity
// (a group too) whose used layer is output, as the job's order takes them.
// False only when every entity lies on a layer that is not output (or on
// none in use): the job would cut nothing.
bool DrawingMayCut(const Dw_Object_List& list, const CFileModule& module);

struct ArrayValues;

inline constexpr int kNoTemplateText = 33062;
inline constexpr int kBeyondTableText = 33063;
inline constexpr int kVirtualArrayText = 33074;

// The checks a two-head layout passes before its job is built: copies of a
// layout need their template (set 1, row 0, column 0), the drawing lies on
// the table within 0.001 mm, and no virtual work array is set. 0 when it
// passes, else the text of the refusal.
int CheckTwoHeadLayout(Dw_Object_List& list, double table_width, double table_height,
                       const ArrayValues& array);

// A row number left on an entity that belongs to no layout set (set below
// 1, row above 0) becomes −1, so that the two-head and continuous-cut
// builders do not take it for a copy of a layout.
void ClearStrayLayoutRows(Dw_Object_List& list);
