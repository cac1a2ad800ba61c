/*
 * Holds the key tables for vector and bitmap layer sections and reads a section into a layer
 * record through them. Each LayerKey pairs a key with a pointer to the member it fills, so
 * ReadLayerKeys needs no code per key: it picks the read by the pointer's type and writes through
 * it. The bitmap table lists fewer keys in another order and reads its two LASERBMPENERGY keys as
 * whole numbers.
 */
#include "layer_keys.h"

#include <array>

namespace layer_keys {
namespace {

using L = LayerInfo;

constexpr std::array kVectorKeys{
    LayerKey{"LEN", &L::LEN, 0.0},
    LayerKey{"CloseDelay", &L::CloseDelay, 0.0},
    LayerKey{"dLsOutDelay", &L::dLsOutDelay, 0.0},
    LayerKey{"WORKSPEED", &L::WORKSPEED, 150.0},
    LayerKey{"WORKACC", &L::WORKACC, 1000.0},
    LayerKey{"STEP", &L::STEP, 0.1},
    LayerKey{"BMPVEL", &L::BMPVEL, 300.0},
    LayerKey{"BMPACC", &L::BMPACC, 3000.0},
    LayerKey{"dPoLen1", &L::dPoLen1, 0.0},
    LayerKey{"dPoLen2", &L::dPoLen2, 0.0},
    LayerKey{"dStLaser1", &L::dStLaser1, 0.0},
    LayerKey{"dStLaser2", &L::dStLaser2, 0.0},
    LayerKey{"SCANMODE", &L::SCANMODE, 0},
    LayerKey{"SCANDIR", &L::SCANDIR, 0},
    LayerKey{"LASERENERGY", &L::LASERENERGY, 30.0},
    LayerKey{"LASERENERGY1", &L::LASERENERGY1, 30.0},
    LayerKey{"MINLASERENERGY", &L::MINLASERENERGY, 15.0},
    LayerKey{"MINLASERENERGY1", &L::MINLASERENERGY1, 15.0},
    LayerKey{"LASERBMPENERGY", &L::LASERBMPENERGY, 30.0},
    LayerKey{"LASERBMPENERGY1", &L::LASERBMPENERGY1, 30.0},
    LayerKey{"dSpacLen", &L::dSpacLen, 10.0},
    LayerKey{"dHolelen", &L::dHolelen, 5.0},
    LayerKey{"bHoleCeter", &L::bHoleCeter, 0},
    LayerKey{"dHoleTime", &L::dHoleTime, 100.0},
    LayerKey{"SmallHole", &L::SmallHole, 0},
    LayerKey{"HOLEDIA", &L::HOLEDIA, 0.5},
    LayerKey{"HOLETIME", &L::HOLETIME, 200},
};

constexpr std::array kBitmapKeys{
    LayerKey{"LEN", &L::LEN, 0.0},
    LayerKey{"WORKSPEED", &L::WORKSPEED, 150.0},
    LayerKey{"WORKACC", &L::WORKACC, 1000.0},
    LayerKey{"SCANMODE", &L::SCANMODE, 0},
    LayerKey{"SCANDIR", &L::SCANDIR, 0},
    LayerKey{"LASERENERGY", &L::LASERENERGY, 30.0},
    LayerKey{"LASERENERGY1", &L::LASERENERGY1, 30.0},
    LayerKey{"MINLASERENERGY", &L::MINLASERENERGY, 15.0},
    LayerKey{"MINLASERENERGY1", &L::MINLASERENERGY1, 15.0},
    LayerKey{"STEP", &L::STEP, 0.1},
    // Whole numbers here, unlike the vector layers' keys of the same names.
    LayerKey{"LASERBMPENERGY", &L::LASERBMPENERGY, 30, true},
    LayerKey{"LASERBMPENERGY1", &L::LASERBMPENERGY1, 30, true},
    LayerKey{"BMPVEL", &L::BMPVEL, 300.0},
    LayerKey{"BMPACC", &L::BMPACC, 3000.0},
    LayerKey{"dPoLen1", &L::dPoLen1, 0.0},
    LayerKey{"dPoLen2", &L::dPoLen2, 0.0},
    LayerKey{"dStLaser1", &L::dStLaser1, 0.0},
    LayerKey{"dStLaser2", &L::dStLaser2, 0.0},
    LayerKey{"SmallHole", &L::SmallHole, 0},
};

}  // namespace

// The spans view static tables, so they stay valid for the whole run.
std::span<const LayerKey> VectorLayerKeys() {
  return kVectorKeys;
}

std::span<const LayerKey> BitmapLayerKeys() {
  return kBitmapKeys;
}

void ReadLayerKeys(IniFile& ini, const char* section, std::span<const LayerKey> keys,
                   LayerInfo& record) {
  for (const LayerKey& k : keys) {
    // The cast truncates toward zero, so a default of 0.5 would give 0. It serves only the reads
    // of whole numbers.
    const int whole_def = static_cast<int>(k.def);
    // The alternative held follows the member's declared type, not how its default is written.
    // SCANMODE's literal 0 is kept as the double 0.0 either way.
    if (auto real = std::get_if<double L::*>(&k.member)) {
      // A real member marked whole_number is read as an int and stored as a real, so 30 becomes
      // 30.0.
      record.*(*real) = k.whole_number ? ini.ReadInt(section, k.key, whole_def)
                                       : ini.ReadDouble(section, k.key, k.def);
    } else if (auto whole = std::get_if<int L::*>(&k.member)) {
      record.*(*whole) = ini.ReadInt(section, k.key, whole_def);
    } else if (auto flag = std::get_if<unsigned char L::*>(&k.member)) {
      // Any non-zero value stores 1, so a 5 in the file reads as 1.
      record.*(*flag) = ini.ReadInt(section, k.key, whole_def) != 0;
    }
  }
}

}  // namespace layer_keys
