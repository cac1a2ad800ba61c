#pragma once
// What tells the nine layouts of the job file apart, as one table: one body
// reader walks every layout by these entries.
#include <string_view>

namespace jobfile {

// The module state block after the layer records.
enum class StateBlock {
  kHead40,     // the 40-byte array-preview head
  kPartial48,  // head counts and gaps (no shifts), layout counts and cell size
  kCells64,    // head, layout counts and cell size
  kLayout116,  // head, layout counts, eight distances, start corner
  kFull136,    // ... and even spacings and mirror boxes
};

struct JobLayout {
  int version = 0;
  bool job_block = false;       // 52 bytes of job settings after the header
  bool order_flag = false;      // one byte after "ST"
  StateBlock state = StateBlock::kHead40;
  bool section_colour = false;  // each layer section starts with its colour
  bool object_ids = false;      // pictures and curves carry id and slots 0 and 2
                                // (pictures also apply slot 10)
  bool cell_slots = false;      // curves carry slots 6, 7 and 8
  bool fill_flag = false;       // group records carry the layer fill flag
  bool order_fields = false;    // records and block members end with slot 12
  bool corrections = false;     // vector records are limited when read
  bool picture_ends_body = false;  // a picture without pixels ends the body
                                   // (else it is passed over)
  bool preset_records = false;  // short records start from PresetLayerInfo
  bool lead_section = false;    // the curves' leads may follow the block list
  unsigned short point_style = 1;  // a one-point curve of a layer section
  double point_size = 2.0;
};

// The layout a header names: the first of "1.0" .. "9.0" found in the text
// up to its first zero byte. Null when it names none.
const JobLayout* LayoutOfHeader(std::string_view header);
const JobLayout& Layout(int version);  // 1..9

// The point style and size of a one-point curve inside a block group.
inline constexpr unsigned short kBlockPointStyle = 2;
inline constexpr double kBlockPointSize = 4.0;

}  // namespace jobfile
