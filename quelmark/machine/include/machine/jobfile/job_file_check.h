#pragma once
// A laser file from disk is sent to the controller unchanged, so it is
// looked at first: only bytes whose 26-byte head describes exactly these
// bytes are a job the controller can run, and only a job whose record keeps
// within the controller's travel is one it can cut.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

struct _WORK_INFO_V0;

// Language text of a file that cannot be read or is not a whole job file.
inline constexpr int kJobFileOpenErrorText = 32893;

// True when `bytes` are one whole job file: the two marks, the record at 26
// of 260 bytes, the thumbnail block at 286 as long as its width and height
// say, the stream right after it and ending the file, all within a 32-bit
// length.
bool JobFileIsWhole(std::span<const std::uint8_t> bytes);

// The name a laser file is stored under: its file name less the last
// extension.
std::string JobNameFromFile(const std::filesystem::path& file);

// The job information record of a whole job file (see JobFileIsWhole).
_WORK_INFO_V0 JobFileRecord(std::span<const std::uint8_t> bytes);

// Whether what the job of `record` cuts stays within a controller travel of
// `width` x `height` mm, 0.01 mm given as a download gives it: the drawing
// and the job frame as the record places them (their sizes carry a second
// head's reach as the job was built), and the copies the controller repeats
// the drawing in by the record's counts, pitches and staggers. A drawing
// narrower than its copies' spread is taken for the first copy alone.
bool JobRecordWithinTravel(const _WORK_INFO_V0& record, double width, double height);
