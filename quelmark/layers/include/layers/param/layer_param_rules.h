#pragma once
// What the layer parameter dialog does with its nine numeric fields once a
// person applies them, kept apart from the controls so it can be checked
// without a window: the limits each work mode's fields must keep, the copy
// of the fields into a layer record, and the layer's "Config.ini" sections.
#include <optional>
#include <string>

#include "cnc/base/layer_info.h"
#include "platform/files/ini_file.h"

// The field set a layout shows: cut (mode 2), dot (mode 4), or engraving
// (modes 1 and 3 and every bitmap layer).
enum class LayerParamLayout { kCut, kDot, kEngraving };

// Control ids of the fields, used to name the field a check refused.
enum LayerParamField : int {
  kFieldSpeed = 1090,
  kFieldAcc = 1094,
  kFieldLow1 = 1104,
  kFieldLow2 = 1105,
  kFieldHigh1 = 1098,
  kFieldHigh2 = 1099,
  kFieldA = 1111,  // out delay, punch time or engraving step
  kFieldB = 1107,  // close delay, dot distance or compensation 1
  kFieldC = 1595,  // seal length, dot length or compensation 2
};

struct LayerParamValues {
  double speed = 150.0;
  double acc = 1000.0;
  double low1 = 15.0, low2 = 15.0;    // minimum or start powers
  double high1 = 30.0, high2 = 30.0;  // maximum or engraving powers
  double fieldA = 0.0, fieldB = 0.0, fieldC = 0.0;
  bool option = false;      // small-circle punching (cut) or centre punching (dot)
  int scanMode = 0;         // engraving-mode list index
  int scanDir = 0;          // direction list index
  bool samePower = true;    // laser 2 takes laser 1's values
};

// The machine's limits the checks hold the fields to.
struct LayerParamLimits {
  double startVel = 10.0;    // VEL_PARA "START_VEL"
  double dkStartVel = 10.0;  // VEL_PARA "dDkStartVel"
  double startAcc = 0.0;     // VEL_PARA "START_ACC"
  bool sCurve = false;       // VEL_PARA "BSVEL" non-zero
  double maxVel = 0.0;       // VENDOR "MAXVEL"
  double maxAcc = 0.0;       // VENDOR "MAXACC"
  double maxBmpVel = 0.0;    // VENDOR "MAXBMPVEL"
  double maxBmpAcc = 0.0;    // VENDOR "MAXBMPACC"
};

// A refused field: which one, the language text id of the message and the
// range text shown after it.
struct LayerParamRefusal {
  int field = 0;
  int textId = 0;
  std::string range;
};

// The first field of the layout's checks that is out of range, or nothing.
std::optional<LayerParamRefusal> CheckLayerParams(LayerParamLayout layout,
                                                  const LayerParamValues& v,
                                                  const LayerParamLimits& limits);

// Clamps the engraving compensations to 0..5 and start powers to 0..100
// (values below one millionth become 0), as shown and as stored.
void ClampEngravingParams(LayerParamValues& v);

// Copies the fields into `record` by the layout; with the same-power box set
// laser 2 first takes laser 1's values (and compensation 2 takes
// compensation 1 in the engraving layout). A bitmap record keeps its
// engraving powers in whole percent, the precision its section is read in,
// so they are rounded here and the job and the next start agree.
void StoreLayerParams(LayerParamLayout layout, LayerParamValues& v, LayerInfo& record,
                      bool bitmap);

// Writes section "LAYINFn" from the vector record (25 keys) and
// "BMPLAYINFn" from the bitmap record (16 keys), n being `layer`.
void WriteLayerParamKeys(IniFile& ini, int layer, const LayerInfo& vector,
                         const LayerInfo& bitmap);
