#pragma once
// Reads the body of a job file of any layout, and the block list after it,
// into a staging state: the file's layer records, used layers, array values
// and colours go into a JobFileState, its entities into StagedEntities. Every
// count and size is checked against the rest of the file before anything is
// made for it. Where a layer section ends, and where the leads lie, is the
// reading the rest of the file agrees with (body_search.h); a fault no such
// reading gets past stops the read and says where it is.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/report_texts.h"
#include "cnc/base/read_report.h"
#include "cnc/jobfile/job_file.h"
#include "geomkit/values/vectors.h"
#include "jobfile/job_bytes.h"
#include "jobfile/job_layouts.h"
#include "jobfile/lead_place.h"
#include "jobfile/lead_section.h"
#include "jobfile/staged_entities.h"

class CxImage;
class Dw_BlockNew;
class Dw_Drawable;
class Dw_Geom;
class Dw_Group;

namespace jobfile {

// How a reading of a job file's body came out (BodySearch::Run).
enum class BodyOutcome {
  kWhole,    // staged: a reading without damage (counts too high told)
  kInPart,   // staged: the counts as they stand, with the damage told
  kRefused,  // nothing staged; the reader's error is the first fault
  kStopped,  // the stop question ended it; what was read stays staged
};

// Asked between records and entities: true stops the read where it is.
using StopPoll = std::function<bool()>;
// The question as the caller's flag answers it (set from another thread).
StopPoll PollFlag(bool& abort);

// What an open may read and work through in its tries before it ends with
// the best reading it has: the tries of the layer sections, block list and
// leads, each byte counted every time it is read, and the contours leads
// are checked against (JobInput::work); per byte of the file, and beyond
// them. The counts as they stand are read once whatever it is, and the
// search for the leads' place is bounded on its own (LeadPlaces).
// Process-wide so that tests can lower it; whoever changes it puts it back.
struct OpenAllowance {
  std::uint64_t per_byte = 4;
  std::uint64_t beyond = 64 << 10;
};
OpenAllowance& open_allowance();

// The most an open works through with the allowance as it is: the tries
// (the counts as they stand, read first, among them), the step that passes
// it (two files' worth: a file read, and read from the disk again after a
// step back), the one search for the leads' place (two), the reading kept
// (four: read again, from the disk too, with its leads, their curves
// checked and drawn again), and a section of leads it leaves out looked at
// to say why (one); three files' worth to spare.
inline std::uint64_t MostOpenWork(std::uint64_t file_size) {
  const OpenAllowance& a = open_allowance();
  return (a.per_byte + 12) * file_size + a.beyond + (64 << 10);
}

class JobReader {
 public:
  JobReader(JobInput& in, const JobLayout& layout, JobFileState& state, const StopPoll& stop,
            bool keep_colours, bool group_fill);

  // The body after the header, then (unless stopped) the block list.
  // False when the file is damaged (error(), error_offset()).
  bool Read();
  // The stop question stopped the read; what was read stays staged.
  bool stopped() const { return stopped_; }
  const ReportDetail& error() const { return error_; }
  std::int64_t error_offset() const { return error_at_; }
  // Damage the read went past by leaving something out, in file order:
  // array values that no job can use (the drawing opens without an array),
  // objects with a point, place or size that is not a number (each left
  // out alone), damaged block groups (each left out with the block groups
  // after it), layer sections that count more entities than they hold
  // (every one kept), a damaged lead section (every curve without leads),
  // leads no table reaches and leads of curves named twice (their curves
  // without them), and a lead section the reading kept does not end at.
  struct LeftOut {
    int heading = 0;  // the language text the person is told
    ReportDetail why;
    std::int64_t at = -1;                 // where in the file the first of it was
    std::vector<ReadReport::Line> lines;  // more of what it was
  };
  const std::vector<LeftOut>& left_out() const { return left_out_; }
  StagedEntities& staged() { return staged_; }

 private:
  friend class BodySearch;

  struct Section {
    int layer = 0;
    int mode = 0;
    long colour = 0;  // what its entities show in
  };

  bool ok() const { return error_.log.empty() && !in_.failed(); }
  bool Damaged(ReportDetail why);
  // Damaged when a read went short; the answer is ok().
  bool Check();
  // Asks the stop question; true (and stopped) once it says so.
  bool Stop();
  // Stop() after counting the work done since it was last asked.
  std::function<bool(std::uint64_t)> Step();
  // `count` items of at least `each` bytes fit the rest of the file; `text`
  // tells the person which items did not, `what` the log.
  bool Fits(std::int64_t count, std::int64_t each, int text, const char* what);

  // What the read has staged and counted so far, to go back to when a
  // reading of the body is given up for another.
  struct Mark {
    std::size_t staged = 0;
    std::size_t curves = 0;
    std::size_t templates = 0;
    std::size_t left_out = 0;
    std::int64_t objects_left_out = 0;
    std::uint64_t first_left_out_at = 0;
  };
  Mark Here() const;
  // Deletes what was staged after `m` and forgets what was counted.
  void BackTo(const Mark& m);

  // The layer sections from here, the block list and the leads: the
  // searches for a whole reading, with the places of the leads `places`
  // (widened to every place there is evidence for when the record alone
  // reads none), then the best reading they found; the search's outcome.
  BodyOutcome ReadBody(std::vector<Section>& sections, std::uint64_t from,
                       const std::optional<LeadPlace>& recorded,
                       std::vector<std::optional<LeadPlace>>& places);
  bool ReadRecords(std::vector<Section>& sections);
  void StoreRecord(LayerInfo record);
  // How the head of a layer section read.
  enum class HeadEnd {
    kRead,
    kDisagrees,  // entities counted where the layer's later record takes none (error())
    kFailed,     // damage (error())
  };
  // The colour (layout 9) and the count of a layer section.
  HeadEnd ReadSectionHead(Section& s, std::int32_t& count, std::uint64_t& count_at);
  // How one entity record of a layer section ended.
  enum class EntityEnd {
    kRead,
    kSectionEnds,  // a curve without points: the next section follows
    kBodyEnds,     // a picture without pixels in a layout that stops there
    kFailed,       // damage (error())
  };
  EntityEnd ReadEntity(const Section& s);
  // false: the body ends (a picture without pixels in a layout that stops there).
  bool ReadPicture(const Section& s);
  // false: the section ends (a curve without points).
  bool ReadCurve(const Section& s);
  void ReadGroup(const Section& s);
  // The block list from here, within `end` and, when the leads follow,
  // ending there; a damaged block group is left out with the rest of the
  // list and told. True when it read without damage.
  bool ReadBlockList(std::uint64_t end, bool leads_follow);
  // Damage: a count below zero at `at`.
  void NegativeCount(std::int32_t count, std::uint64_t at);
  // A member or block count, damage when below zero.
  std::int32_t ReadCount();
  // Whether a block member's layer (read at `at`) is one of the table's;
  // damage when not.
  bool OnTable(std::int32_t layer, std::uint64_t at);
  // What a reading of the lead section came to: read without damage, and
  // the bytes it read as leads, from `from` to `at` (for a file without a
  // place, past a section right after the block list).
  struct LeadsEnd {
    bool whole = false;
    std::uint64_t at = 0;
    std::uint64_t from = 0;
  };
  // The leads after the block list (see lead_section.h) for curves_, kept
  // for PutLeads: all of them but those of entries no table reaches or of
  // curves named twice or, when the section's structure is damaged, none;
  // from their place, or without one from where the block list ended.
  LeadsEnd ReadLeadSection(const std::optional<LeadPlace>& place);
  // The bytes after the mark and length of the section at `from`, which
  // ends at `limit` when `placed`, else within it.
  enum class SectionBytesEnd {
    kRead,
    kNone,     // not placed, and no section begins at `from`
    kDamaged,  // `why`, at `at`
    kUnread,   // the file did not give them
  };
  SectionBytesEnd LeadSectionBytes(std::uint64_t from, std::uint64_t limit, bool placed,
                                   std::vector<std::uint8_t>& bytes, ReportDetail& why,
                                   std::uint64_t& at);
  // The leads last read onto their curves: only a reading that is kept
  // changes a curve.
  void PutLeads();
  void DropLeads(std::uint64_t at, ReportDetail why);
  // After a reading that is not whole: the leads of a section among
  // `places` that the reading neither read nor read past as block groups
  // (the outermost, where sections lie one inside another) are told as
  // left out, with what is wrong with them.
  void TellLeadsNotTaken(const std::vector<std::optional<LeadPlace>>& places);
  // Whether the object being read can be made: every coordinate of
  // points_ (read from points_at_ on), or every one of `values` (read from
  // `at` on), 8 bytes each, is a finite number. When not, it is counted as
  // left out, the first such value noted, and the answer is false.
  bool Finite();
  bool Finite(std::initializer_list<double> values, std::uint64_t at);
  void LeaveOut(std::uint64_t at);
  Dw_BlockNew* ReadBlock(int depth);
  void ReadBlockMember(Dw_BlockNew& block, int depth);

  // `k` points into points_ (k checked first); false on a fault.
  bool ReadPoints(std::int32_t k);
  // The pixel bytes of a picture of `size` bytes, decoded; null on a fault.
  std::unique_ptr<CxImage> ReadPixels(std::int32_t size);
  // The member polylines of a group (count, points, order fields).
  void ReadGroupMembers(Dw_Group& group, std::uint8_t flag, int layer, long colour, bool with_order,
                        bool poll_abort);
  // A top-level entity of a layer section: into the template cell's list
  // when slot 6 names a cell group and slots 7 and 8 are 0.
  void Keep(Dw_Drawable* e, bool may_be_template);

  JobInput& in_;
  const JobLayout& layout_;
  JobFileState& state_;
  const StopPoll& stop_;
  bool keep_colours_;
  bool group_fill_;
  bool stopped_ = false;
  bool body_ended_ = false;
  ReportDetail error_;
  std::int64_t error_at_ = -1;
  std::vector<LeftOut> left_out_;
  std::int64_t objects_left_out_ = 0;
  std::uint64_t first_left_out_at_ = 0;
  StagedEntities staged_;
  // What each curve record of the layer sections made, in file order
  // (null for one left out).
  std::vector<Dw_Geom*> curves_;
  std::vector<Gk_Pt> points_;
  std::uint64_t points_at_ = 0;
  std::vector<LeadEntry> read_leads_;
  // Of the reading last staged: where its block list's reading ended (or
  // broke off), the bytes it read as leads, and whether a curve took any.
  std::uint64_t blocks_reach_ = 0;
  LeadsEnd kept_leads_;
  bool leads_put_ = false;
  // The work (JobInput::work) past which the open tries no other reading.
  std::uint64_t allowance_ = 0;
};

}  // namespace jobfile
