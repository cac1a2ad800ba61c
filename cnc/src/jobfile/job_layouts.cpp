/*
 * Builds at compile time the table of nine JobLayout entries, one per version 1..9, each field
 * derived from the version number alone. Layout indexes the table by version, and LayoutOfHeader
 * finds the version a header names.
 */
#include "jobfile/job_layouts.h"

#include <array>

namespace jobfile {
namespace {

constexpr JobLayout Make(int v) {
  JobLayout l;
  l.version = v;
  l.job_block = v >= 4;
  l.order_flag = v >= 8;
  // Version 1 is kHead40, 2 kPartial48, 3 to 5 kCells64, 6 and 7 kLayout116, 8 and 9 kFull136.
  l.state = v == 1   ? StateBlock::kHead40
            : v == 2 ? StateBlock::kPartial48
            : v <= 5 ? StateBlock::kCells64
            : v <= 7 ? StateBlock::kLayout116
                     : StateBlock::kFull136;
  l.section_colour = v == 9;
  l.object_ids = v >= 5;
  l.cell_slots = v >= 2;
  l.fill_flag = v >= 4;
  l.order_fields = v >= 8;
  l.corrections = v >= 2;
  l.picture_ends_body = v >= 5;
  l.preset_records = v <= 5;
  l.lead_section = v == 9;
  // Up to version 6 a lone point takes style 2 and size 4.0, the block values; later ones take 1
  // and 2.0.
  l.point_style = v <= 6 ? 2 : 1;
  l.point_size = v <= 6 ? 4.0 : 2.0;
  return l;
}

constexpr std::array<JobLayout, 9> kLayouts = {Make(1), Make(2), Make(3), Make(4), Make(5),
                                               Make(6), Make(7), Make(8), Make(9)};

}  // namespace

const JobLayout& Layout(int version) {
  // version must lie in 1..9: Layout(1) is kLayouts[0].
  return kLayouts[static_cast<std::size_t>(version - 1)];
}

const JobLayout* LayoutOfHeader(std::string_view header) {
  // Text after the first zero byte is ignored; without one the whole header is searched.
  header = header.substr(0, header.find('\0'));
  // In this order: a header naming "1.0" is layout 1 whatever else it holds.
  for (const JobLayout& l : kLayouts) {
    const char digits[] = {static_cast<char>('0' + l.version), '.', '0'};
    // Found anywhere in the text, lowest version first: a header holding both "2.0" and "5.0" is
    // layout 2.
    if (header.find(std::string_view(digits, 3)) != std::string_view::npos) return &l;
  }
  return nullptr;
}

}  // namespace jobfile
