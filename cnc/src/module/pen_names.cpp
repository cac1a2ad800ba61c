/*
 * Maps pen names to layer numbers and colours by linear search of kPens. A pen's layer is its
 * index in the table. Names not found answer kUnknownPenLayer and kUnknownPenColour.
 */
#include <array>

#include "cnc/module/file_module.h"

namespace {

struct Pen {
  std::string_view name;
  long colour;
};

// Pen names in layer order: "SP1" is layer 0.
constexpr std::array<Pen, 29> kPens = {{
    {"SP1", 0x000000}, {"SP2", 0xFF0000}, {"SP3", 0x0000FF}, {"SP4", 0x00FF00},
    {"SP5", 0x8000FF}, {"SP6", 0x00FFFF}, {"SP7", 0x004C00}, {"SP8", 0x00004C},
    {"SP9", 0x004C4C}, {"SPA", 0x5368A6}, {"SPB", 0x989898}, {"SPC", 0x804080},
    {"SPD", 0xFFBF80}, {"SPE", 0x2900A6}, {"SPF", 0x809FFF}, {"SPG", 0x6853A6},
    {"SPH", 0x5B6271}, {"SPI", 0xEE91FA}, {"SPJ", 0x9E606D}, {"SPK", 0x7B13DD},
    {"SPL", 0xDD9300}, {"SPM", 0x6B743C}, {"SPN", 0x743A5F}, {"SPO", 0x9A82BC},
    {"SPP", 0xB37A66}, {"SPQ", 0x967800}, {"SPR", 0x3C67B7}, {"SPS", 0x854D78},
    {"SPT", 0xC2B33B},
}};

const Pen* FindPen(std::string_view name) {
  // Names match exactly, including case.
  for (const Pen& p : kPens)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace

long CFileModule::GetLayIndex(std::string_view pen) const {
  const Pen* p = FindPen(pen);
  // The pointer distance from the table's start is the layer: "SPA" sits at index 9, so its layer
  // is 9.
  return p != nullptr ? static_cast<long>(p - kPens.data()) : kUnknownPenLayer;
}

long CFileModule::GetLayColor(std::string_view pen) const {
  const Pen* p = FindPen(pen);
  return p != nullptr ? p->colour : kUnknownPenColour;
}
