#pragma once
// One preview of a drawing file, made off the user-interface thread: the
// file read by its reader into a scratch module and editing context, its
// entities drawn scaled and centred into a surface of the worker's own, the
// pixels handed back. Nothing here touches a window, a window's DC, a
// message box or the document's tables.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cnc/base/read_report.h"

class CFileModule;
class Dw_Drawing;
class Dw_Operation;
struct JobFileState;

// The readers a preview knows, chosen by extension with case ignored.
enum class PreviewKind { kNone, kPlt, kAi, kDxf, kDst, kJobFile, kCut };
PreviewKind PreviewKindOf(const std::filesystem::path& path);

// What the renderers take from the program's state when the preview starts.
struct PreviewSettings {
  bool dxf_texts = false;    // DXF texts read as outlines
  bool keep_colours = true;  // the job file keeps the scratch colour table
  bool hatch_solid = false;
  bool x_dir = true;  // the machine's axis flags
  bool y_dir = false;
};

// The drawn preview: width × height pixels 0x00RRGGBB, rows from the top,
// and what the read of the file came to (a refused read draws nothing).
struct PreviewFrame {
  std::string path;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  ReadReport report;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Reads `path` of `kind` into the module's context. The job file reader
// fills `job` (its array values included) instead of the module. Tests put
// a reader of their own in place of the real ones.
using PreviewReader = std::function<long(CFileModule& module, PreviewKind kind,
                                         const std::filesystem::path& path, bool& abort,
                                         const PreviewSettings& settings, JobFileState& job)>;
long ReadForPreview(CFileModule& module, PreviewKind kind, const std::filesystem::path& path,
                    bool& abort, const PreviewSettings& settings, JobFileState& job);

// Reads and draws one file into `out` (w × h, white where nothing is drawn).
// `abort` is polled between steps and entities and by the reader; false
// (and `out` left alone) when it stopped the run. The context's drawing is
// emptied again before the answer.
bool RenderPreview(CFileModule& module, Dw_Operation& op, const PreviewReader& reader,
                   const std::filesystem::path& path, const PreviewSettings& settings, int width,
                   int height, bool& abort, PreviewFrame& out);

// The drawing part alone: the entities of `drawing` as `kind` draws them
// (without array copies) into `out`; false when `abort` stopped it.
bool DrawPreviewFrame(Dw_Drawing& drawing, PreviewKind kind, const PreviewSettings& settings,
                      int width, int height, bool& abort, PreviewFrame& out);

// The fitting rule of the renderers: the drawing of W × H in an area of
// w × h, less a pixel each side; a side of 0 is left out of the choice
// and a point is drawn at scale 1.
double PreviewScale(double drawing_width, double drawing_height, int width, int height);
