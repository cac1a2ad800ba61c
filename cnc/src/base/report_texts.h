#pragma once
// The language texts the readers and writers of the file module report
// (ReadReport::text_id and detail_id): the module has no language files,
// so the caller looks them up when the person is told. Each reader keeps
// its own English words in the report's message for the log.
#include <string>
#include <vector>

// What broke: the language text the person is told, its %1, %2... and the
// reader's own words for the log.
struct ReportDetail {
  int text = 0;
  std::vector<std::string> args;
  std::string log;
};

namespace report_text {

// Headings.
inline constexpr int kFileDataError = 32933;
inline constexpr int kRasterLeftOut = 35310;

// Files that cannot be read, written or opened at all (%1: the file's name).
inline constexpr int kFileDoesNotExist = 32849;
inline constexpr int kCannotRead = 35300;
inline constexpr int kCannotWrite = 35301;
inline constexpr int kNoDrawing = 35302;
inline constexpr int kJobFileVersion = 35303;
inline constexpr int kDstCannotOpen = 35304;
inline constexpr int kAiFileError = 35305;
inline constexpr int kAiErrorData = 35306;
inline constexpr int kBitmapOrFill = 35308;
// A read that left objects out for points, places or sizes that are not
// finite numbers (%1: how many); the rest of the drawing was read.
inline constexpr int kObjectsOutOfRange = 35500;

// A damaged job file.
inline constexpr int kJobHeaderCut = 35311;
inline constexpr int kJobRecordCut = 35312;
inline constexpr int kJobLayerRecordsBeyondEnd = 35313;
inline constexpr int kJobPictureBytesBeyondEnd = 35314;
inline constexpr int kJobPointsBeyondEnd = 35315;
inline constexpr int kJobGroupMembersBeyondEnd = 35316;
inline constexpr int kJobBlockMembersBeyondEnd = 35317;
inline constexpr int kJobLayerRecordTooShort = 35318;
inline constexpr int kJobNegativeLayerCount = 35319;
inline constexpr int kJobLayerIndex = 35320;
inline constexpr int kJobBlocksTooDeep = 35321;
inline constexpr int kJobPictureTooShort = 35322;
inline constexpr int kJobPictureNoHeader = 35323;
inline constexpr int kJobPictureCompressed = 35324;
inline constexpr int kJobPictureUndecodable = 35325;
// A damaged block list: a member of no kind (%1), a negative count (%1),
// block groups that end before the leads after them, or run on into them.
inline constexpr int kJobBlockMemberKind = 35491;
inline constexpr int kJobNegativeMemberCount = 35492;
inline constexpr int kJobBlocksBeforeLeads = 35493;
inline constexpr int kJobBlocksIntoLeads = 35494;
// Which block groups went: %1 of the file's %2, from the %3rd on.
inline constexpr int kJobBlocksLeftOut = 35603;
// A layer section whose records run on into the leads after it.
inline constexpr int kJobSectionIntoLeads = 35498;
// The last layer section, of layer %1, counts %2 entities and holds %3:
// the block list follows the last of them.
inline constexpr int kJobSectionCountTooHigh = 35488;
// Two records of layer %1 of which the earlier, of work mode %2, holds
// entities the later, of work mode %3, does not take.
inline constexpr int kJobLayerRecordsDisagree = 35497;

// A damaged lead section of a job file.
inline constexpr int kLeadSectionLength = 35326;
inline constexpr int kLeadSectionCount = 35327;
inline constexpr int kLeadCurveRecord = 35328;
inline constexpr int kLeadPoints = 35329;
inline constexpr int kLeadSectionEnd = 35330;
// Leads of %1 curves with a point that is not a number, or lies further
// from its curve than any table reaches (only theirs were left out).
inline constexpr int kLeadsFarFromCurves = 35601;
// Leads of %1 curves each named by more than one entry (only theirs were
// left out).
inline constexpr int kLeadsOfCurvesNamedTwice = 35640;
// A lead section of %1 entries at a place the reading kept does not end
// at: the layer sections or block groups before it are damaged.
inline constexpr int kLeadSectionNotReached = 35641;

// A damaged DST file.
inline constexpr int kDstHeaderCut = 35331;

// An Illustrator raster that was left out.
inline constexpr int kRasterEndsEarly = 35332;
inline constexpr int kRasterFewFields = 35333;
inline constexpr int kRasterImageType = 35334;
inline constexpr int kRasterTooLarge = 35335;
inline constexpr int kRasterDataBeyondEnd = 35336;
inline constexpr int kRasterPlacement = 35337;
inline constexpr int kRasterNotMade = 35338;

}  // namespace report_text
