#include <algorithm>

#include "cadcore/kernel/object.h"
#include "cnc/module/file_module.h"
#include "colour_presets.h"

namespace {

// The first colour a new bitmap layer of slot 9 and above takes, and the
// step to the next one while a slot already holds it.
constexpr long kFirstBitmapColour = 0x1765D3;
constexpr long kBitmapColourStep = 50;
constexpr int kFirstColouredBitmapLayer = 9;

int RecordMode(const std::vector<LayerInfo>& records, int layer) {
  if (layer < 0 || layer >= static_cast<int>(records.size())) return -1;
  return records[static_cast<size_t>(layer)].mode;
}

bool Names(const std::vector<UsedLayer>& used, int layer) {
  return std::any_of(used.begin(), used.end(), [layer](const UsedLayer& u) { return u.layer == layer; });
}

// A colour no slot holds yet, from the first bitmap colour up.
long UnusedBitmapColour(const long* table) {
  long d = kFirstBitmapColour;
  for (bool found = true; found;) {
    found = false;
    for (int i = 0; i < kColorTableSize; ++i) {
      if (table[i] != d) continue;
      d += kBitmapColourStep;
      found = true;
      break;
    }
  }
  return d;
}

// A layer for a vector mode: a used vector layer of that mode, else the
// lowest layer of that mode (taken into use), else any used vector layer,
// else layer 0 set to the mode and taken into use.
long VectorLayer(CFileModule& m, long mode) {
  for (const UsedLayer& u : m.m_vUsedLay)
    if (u.mode != 0 && RecordMode(m.m_vLayInfo, u.layer) == mode) return u.layer;
  for (int i = 0; i < kLayerCount; ++i) {
    if (RecordMode(m.m_vLayInfo, i) != mode) continue;
    m.m_vUsedLay.emplace_back(i, 1, true);
    return i;
  }
  for (const UsedLayer& u : m.m_vUsedLay)
    if (u.mode != 0) return u.layer;
  if (!m.m_vLayInfo.empty()) m.m_vLayInfo[0].mode = static_cast<int>(mode);
  m.m_vUsedLay.emplace_back(0, 1, true);
  return 0;
}

// The layer pictures would take: a used bitmap layer, else the lowest layer
// no entry names; -1 when every layer is named.
long BitmapLayerToBe(const CFileModule& m) {
  for (const UsedLayer& u : m.m_vUsedLay)
    if (u.mode == 0) return u.layer;
  for (int i = 0; i < kLayerCount; ++i)
    if (!Names(m.m_vUsedLay, i)) return i;
  return -1;
}

// A layer for pictures: that layer, which a free one becomes, a bitmap layer
// (with a colour of its own from slot 9 up).
long BitmapLayer(CFileModule& m) {
  const long free = BitmapLayerToBe(m);
  if (free < 0 || Names(m.m_vUsedLay, static_cast<int>(free))) return free;
  if (free < static_cast<int>(m.m_vBmpLayInfo.size()))
    m.m_vBmpLayInfo[static_cast<size_t>(free)].mode = kLayerModeBitmap;
  m.ColourNewLayer(free);
  m.m_vUsedLay.emplace_back(free, 0, true);
  return free;
}

}  // namespace

long CFileModule::FindIdleLay(long mode, long& layer) {
  layer = mode != kLayerModeBitmap ? VectorLayer(*this, mode) : BitmapLayer(*this);
  return 1;
}

long CFileModule::PictureLayerToBe() const {
  for (const UsedLayer& u : m_vUsedLay)
    if (u.mode == 0 && RecordMode(m_vBmpLayInfo, u.layer) == kLayerModeBitmap) return u.layer;
  return BitmapLayerToBe(*this);
}

long CFileModule::FindSameModeLay(long mode, long& layer) {
  for (const UsedLayer& u : m_vUsedLay) {
    const bool vector_entry = u.mode != 0;
    if (vector_entry != (mode != kLayerModeBitmap)) continue;
    const auto& records = vector_entry ? m_vLayInfo : m_vBmpLayInfo;
    if (RecordMode(records, u.layer) != mode) continue;
    layer = u.layer;
    return 2;
  }
  return FindIdleLay(mode, layer);
}

void CFileModule::ColourNewLayer(int layer) {
  long* const table = Colours();
  if (layer >= kFirstColouredBitmapLayer && layer < kColorTableSize && table != nullptr &&
      table[layer] == kFreeColourSlot)
    table[layer] = UnusedBitmapColour(table);
}
