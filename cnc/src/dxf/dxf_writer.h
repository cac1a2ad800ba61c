#pragma once
// The DXF text the program writes: an AC1015 (R2000) ASCII file, the
// oldest version with true colours and LWPOLYLINE, with entity handles,
// subclass markers and the tables, blocks and objects other programs
// expect of it. Layers are named by their numbers "0".."45".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geomkit/values/vectors.h"

class DxfWriter {
 public:
  // The layers the entities use (layer 0 is always written) with their
  // colours (COLORREF), and how many entities will follow, so that the
  // header can name the next free handle before any entity is written.
  struct Layer {
    int number = 0;
    long colour = 0;
  };
  void Begin(const std::vector<Layer>& layers, std::size_t entities, int code_page);
  // One entity of the model space on a layer with its display colour
  // (written as the nearest colour number and as the true colour).
  void Polyline(const std::vector<Gk_Pt>& points, int layer, long colour);
  void Point(const Gk_Pt& p, int layer, long colour);
  void End();

  // The text written since the last Take (for the caller to pass on).
  std::string Take();
  std::size_t pending() const { return out_.size(); }

 private:
  void Pair(int code, std::string_view value);
  void Real(int code, double value);
  void Int(int code, long long value);
  void Hex(int code, std::uint64_t handle);
  void Header(std::size_t entities, int code_page);
  void Tables(const std::vector<Layer>& layers);
  void Table(std::string_view name, std::uint64_t handle, int entries);
  void Record(std::string_view type, std::uint64_t handle, std::uint64_t owner,
              std::string_view subclass);
  void Blocks();
  void EntityStart(std::string_view type, int layer, long colour, std::string_view subclass);

  std::string out_;
  std::uint64_t next_handle_ = 0;
};
