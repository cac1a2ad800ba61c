#pragma once
// Which of the file module's readers takes a file. Every way a file comes
// in (the open and import commands, the framework's open, dropped files,
// the command line, a second start's hand-over) chooses by the text after
// the path's last ".", with case ignored, through this one table.
#include <filesystem>
#include <string_view>

class CFileModule;

enum class FileRoad {
  kNone,     // no reader: the file reads nothing
  kPlt,      // HPGL
  kAi,       // Illustrator
  kDxf,      // DXF
  kDst,      // embroidery stitches
  kCut,      // cutter text
  kJobFile,  // the program's own job file
  kPicture,  // the picture road
  kMetafile, // the picture road's metafiles (import only)
};

// Open replaces the drawing; import adds to it. They differ only in the
// pictures they take: open the bmp/jpg/jpeg family, import also jng, jif
// and TIFF (named tif or tiff), and the wmf and emf metafiles.
enum class FileEntry { kOpen, kImport };

// True when the text after the last "." of `path` equals `extension`
// (given without the dot), case ignored. A dot in a folder name is not an
// extension.
bool HasExtension(const std::filesystem::path& path, std::string_view extension);

// The road of `path` for `entry`; kNone for a type the entry does not take.
FileRoad FileRoadFor(const std::filesystem::path& path, FileEntry entry);

// True for the roads RunDrawingReader runs (the drawing formats; the job
// file and pictures take roads of their own).
bool IsDrawingReader(FileRoad road);

// Runs the drawing reader of `road` on `path` into the module's drawing,
// as the document opens and imports: never in the open-mode (preview)
// form, DXF texts turned into outlines when `dxf_texts` is set. Answers the
// reader's result; 0 for a road that is not a drawing reader.
long RunDrawingReader(CFileModule& module, FileRoad road, const std::filesystem::path& path,
                      bool& abort, bool dxf_texts);
