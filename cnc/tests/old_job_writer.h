#pragma once
// A second account of the job file, for the tests: a writer of every layout
// (1 to 9) from a plain description of the file's content, with its own
// table of what each layout holds. The module's reader is checked against
// files this writer makes, and the module's writer against its bytes, so
// that neither side is only checked against itself.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cnc/base/array_layout.h"
#include "cnc/base/layer_info.h"
#include "cnc/jobfile/job_file.h"
#include "geomkit/values/vectors.h"

namespace old_job {

struct Curve {
  std::int32_t id = -1, slot0 = -1, slot2 = -1;
  std::uint8_t flag = 0;
  std::array<std::int32_t, 3> cell{-1, -1, -1};  // slots 6, 7, 8
  std::vector<Gk_Pt> points;
  std::int32_t order = -1;
  std::int32_t layer = 0;  // inside a block group only
};

struct Picture {
  std::int32_t id = -1, slot0 = -1, slot2 = -1;
  std::uint8_t flag = 0;
  std::int32_t slot10 = -1;
  double x = 0.0, y = 0.0, width = 10.0, height = 10.0;
  std::vector<std::uint8_t> dib;  // a packed bitmap; empty writes size 0
  std::int32_t order = -1;
  std::int32_t layer = 0;  // inside a block group only
};

struct Member {
  std::vector<Gk_Pt> points;
  std::int32_t order = -1;
};

struct Group {
  std::uint8_t flag = 0;
  std::int32_t fill = 0;
  std::vector<Member> members;
  std::int32_t layer = 0;  // inside a block group only
};

struct Block;
struct BlockMember {
  std::int32_t kind = 2;  // 0 picture, 1 group, 2 curve, other: a nested block group
  Picture picture;
  Group group;
  Curve curve;
  std::shared_ptr<Block> nested;
};

struct Block {
  std::uint8_t flag = 0;
  std::array<std::int32_t, 3> cell{-1, -1, -1};
  std::vector<BlockMember> members;
};

struct Section {
  LayerInfo record;
  std::int32_t colour = 0;
  std::vector<Picture> pictures;  // written in a section of work mode 0
  std::vector<Group> groups;      // of work mode 1 or 3
  std::vector<Curve> curves;      // of work mode 2 or 4
  std::int32_t count = -1;        // the stored count when not -1
};

struct Job {
  std::string title;  // empty: "Brevolta<layout>.0"
  JobSettings settings;
  bool order = false;
  std::int32_t record_bytes = 264;
  std::vector<Section> sections;
  FileHead head;
  std::int32_t rows = -1, cols = -1;
  ArrayLayout layout;
  std::vector<Block> blocks;
  bool block_list = true;  // the block count after the sections
  // Layout 9: the record of where the leads begin, before the end mark
  // (files saved by earlier builds have none). The file holds no leads.
  bool lead_place = true;
};

// The whole file in `layout`.
std::vector<std::uint8_t> Write(const Job& job, int layout);

// A layer record as the file holds it, from this side's own field table.
std::array<std::uint8_t, 264> RecordBytes(const LayerInfo& r);

// Little-endian reads of a file's bytes at an offset.
std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at);
double F64At(const std::vector<std::uint8_t>& bytes, std::size_t at);

}  // namespace old_job
