#pragma once
// Writes the entity records of the newest layout: pictures, curves and
// groups of the layer sections, and the block records with their members.
// Whatever a block holds that no member record carries is counted, never
// written as something it is not.
#include <cstdint>

#include "cadcore/curves/geom.h"
#include "cnc/jobfile/job_file.h"
#include "jobfile/job_bytes.h"
#include "jobfile/lead_section.h"
#include "jobfile/left_out.h"
#include "jobfile/picture_bytes.h"

class Dw_BlockNew;
class Dw_Image;

namespace jobfile {

class RecordWriter {
 public:
  RecordWriter(JobOutput& out, bool keep_order, PictureBytes& pictures)
      : out_(out), keep_order_(keep_order), pictures_(pictures) {}

  // A picture PictureBytes carries.
  void Picture(Dw_Image& picture);
  void Curve(Dw_Geom& curve);
  void Group(const HatchEntry& group, std::int32_t fill);
  // One block record and, within the depth the reader takes, its nested ones.
  void Block(Dw_BlockNew& block, int depth);

  // Block members no record carries, by why: of a kind without a record,
  // metafile pictures that do not draw at their step, block groups nested
  // too deep; and curves whose leads were left out.
  const LeftOut& left_out() const { return left_out_; }
  // The curves of the curve records written with leads or a cutting path of
  // their own, by their record's place among the curve records.
  const std::vector<LeadedCurve>& leaded() const { return leaded_; }

 private:
  // The processing order when it goes along, else -1.
  void Order(const Dw_Object& o);
  // The point count and the points.
  void Points(Dw_Geom& curve);
  // The member curves of a group: point counts, points and order fields.
  void GroupMembers(const std::vector<Dw_Geom*>& members);
  // Centre, width, height, the bitmap and the order field of a picture.
  void PictureTail(Dw_Image& picture);
  // Writes one member of a block; false (nothing written) when it has none.
  bool BlockMember(Dw_Drawable& member, int depth, bool count_only);

  JobOutput& out_;
  bool keep_order_;
  PictureBytes& pictures_;
  LeftOut left_out_;
  std::int32_t curves_ = 0;  // curve records written so far
  std::vector<LeadedCurve> leaded_;
};

}  // namespace jobfile
