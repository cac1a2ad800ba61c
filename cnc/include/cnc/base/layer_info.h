#pragma once
// The layer records: one LayerInfo per vector layer and per bitmap layer
// (46 of each), with the process parameters of the layer, and the used-layer
// entries that list the layers holding entities. The record is also stored
// in job files; its in-memory layout is the 264-byte one those files carry.
#include <cstddef>

// Work modes of a layer record.
inline constexpr int kLayerModeBitmap = 0;
inline constexpr int kLayerModeEngrave = 1;
inline constexpr int kLayerModeCut = 2;
inline constexpr int kLayerModeCutAfterEngrave = 3;
inline constexpr int kLayerModeDot = 4;

inline constexpr int kLayerCount = 46;

struct LayerInfo {
  int layer = 0;           // its own layer index
  double WORKSPEED = 0.0;  // mm/s
  double WORKACC = 0.0;    // mm/s²
  double dHoleTime = 0.0;  // ms
  int mode = 0;            // kLayerMode*
  unsigned char modeFlag1 = 0;
  unsigned char modeFlag2 = 0;
  double LASERENERGY = 0.0;      // maximum power, laser 1, %
  double LASERENERGY1 = 0.0;     // maximum power, laser 2, %
  double MINLASERENERGY = 0.0;   // minimum power, laser 1, %
  double MINLASERENERGY1 = 0.0;  // minimum power, laser 2, %
  int output = 0;                // 1: the layer is processed
  int output2 = 0;
  double LEN = 0.0;
  double STEP = 0.0;  // scan step, mm
  double BMPVEL = 0.0;
  double BMPACC = 0.0;
  int SCANMODE = 0;
  int SCANDIR = 0;
  double LASERBMPENERGY = 0.0;   // bitmap power, laser 1, %
  double LASERBMPENERGY1 = 0.0;  // bitmap power, laser 2, %
  unsigned char pause = 0;
  double CloseDelay = 0.0;
  double dLsOutDelay = 0.0;
  double dPoLen1 = 0.0;
  double dPoLen2 = 0.0;
  double dStLaser1 = 0.0;
  double dStLaser2 = 0.0;
  double dReserved = 0.0;  // no settings key names it
  double dSpacLen = 0.0;
  double dHolelen = 0.0;
  unsigned char bHoleCeter = 0;
  unsigned char SmallHole = 0;
  int HOLETIME = 0;
  double HOLEDIA = 0.0;
  double tail[4] = {0.0, 0.0, 0.0, 0.0};

  bool operator==(const LayerInfo&) const = default;
};
static_assert(sizeof(LayerInfo) == 264, "the layer record keeps the size job files carry");
static_assert(offsetof(LayerInfo, mode) == 32 && offsetof(LayerInfo, pause) == 136);
static_assert(offsetof(LayerInfo, LASERENERGY) == 40 && offsetof(LayerInfo, SCANMODE) == 112 &&
              offsetof(LayerInfo, CloseDelay) == 144 && offsetof(LayerInfo, HOLETIME) == 220 &&
              offsetof(LayerInfo, tail) == 232);

// A record with the parameters a layer starts from when nothing else sets
// them (200 mm/s, 7 % power, a cut layer, output on, ...): older job files
// carry records shorter than 264 bytes, and the fields they end before keep
// these values. A plain LayerInfo{} is all zero instead.
LayerInfo PresetLayerInfo();

// A layer that holds entities: its index, 0 when the entry means the layer's
// bitmap record (else the vector record's mode 1..3), and the used flag.
struct UsedLayer {
  UsedLayer() = default;
  UsedLayer(int layer_index, int layer_mode, bool is_used)
      : layer(layer_index), mode(layer_mode), used(is_used) {}
  int layer = 0;
  int mode = 0;
  bool used = false;
};
static_assert(sizeof(UsedLayer) == 12);
