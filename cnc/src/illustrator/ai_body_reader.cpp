#include "ai_body_reader.h"

#include <cmath>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/image.h"
#include "cnc/aicontainer/container_limits.h"
#include "cnc/base/abort_flag.h"
#include "cnc/module/detached_entities.h"
#include "cnc/module/file_module.h"
#include "raster_refusals.h"

namespace {

// A path whose extents measure less than this (width + height, mm) is dropped.
constexpr double kDegenerateExtent = 0.0001;

// "s", "f" and "b" close the path they paint.
bool ClosesPath(std::string_view line) {
  return !line.empty() && (line[0] == 's' || line[0] == 'f' || line[0] == 'b') &&
         (line.size() == 1 || line[1] == ' ');
}

}  // namespace

AiBodyReader::AiBodyReader(CFileModule& module, std::string_view body, const Gk_Tran& transform,
                           bool& abort, DetachedEntities& made, DetachedEntities& held)
    : module_(module),
      body_(body),
      transform_(transform),
      abort_(abort),
      made_(made),
      held_(held),
      budget_(illustrator_limits().made) {}

AiBodyReader::End AiBodyReader::Run() {
  for (;;) {
    if (AbortRequested(abort_)) return End::kAborted;
    const bool was_body = cursor_.body;
    if (CFileModule::GetOneRowData(body_, cursor_) < 0) return End::kRead;
    if (cursor_.raster_pending) {
      if (const End end = ReadRaster(); end != End::kRead) return end;
      continue;
    }
    // Header lines, the one that opens the body among them, and a layer
    // end are only read.
    if (!was_body || !cursor_.body) continue;
    if (cursor_.length >= kAiLongLine) continue;
    const End end = path_open_ ? LineInPath() : LineWithoutPath();
    if (end != End::kRead) return end;
  }
}

AiBodyReader::End AiBodyReader::PathFits() {
  // The path is one entity more once it is finished; counted once it does
  // not fit, so that the refusal says what it passed.
  if (budget_.Fits(1, path_.size())) return End::kRead;
  budget_.Take(1, path_.size());
  return End::kOverBudget;
}

AiBodyReader::End AiBodyReader::LineWithoutPath() {
  kind_.colour = kind_.move_to = kind_.segment = false;
  CFileModule::AI_AnalyseString_new(cursor_.text, kind_);
  if (kind_.colour) {
    CFileModule::GetAIColor(cursor_.text, colours_);
  } else if (kind_.move_to) {
    path_open_ = true;
    CFileModule::GetPtData(cursor_.text, path_, abort_);
    return PathFits();
  }
  return End::kRead;
}

AiBodyReader::End AiBodyReader::LineInPath() {
  kind_.colour = kind_.segment = false;  // a move-to stays marked
  if (CFileModule::AI_AnalyseString_new(cursor_.text, kind_) == 0) return RejoinSplitLine();
  if (kind_.colour) {
    CFileModule::GetAIColor(cursor_.text, colours_);
  } else if (kind_.segment) {
    CFileModule::GetPtData(cursor_.text, path_, abort_);
    return PathFits();
  } else if (!FinishPath(cursor_.text)) {
    return AbortRequested(abort_) ? End::kAborted : End::kOverBudget;
  }
  return End::kRead;
}

// A line cut in two by the end of a private data stream: its second part
// follows the stream's end and the next object's "Length" line.
AiBodyReader::End AiBodyReader::RejoinSplitLine() {
  std::string joined(cursor_.text);
  if (CFileModule::GetOneRowData(body_, cursor_) < 0) return End::kRead;
  if (cursor_.text.find("endstream") == std::string_view::npos) return End::kBroken;
  do {
    if (AbortRequested(abort_)) return End::kAborted;
    if (CFileModule::GetOneRowData(body_, cursor_) < 0) return End::kRead;
  } while (cursor_.text.find("Length") == std::string_view::npos);
  if (CFileModule::GetOneRowData(body_, cursor_) < 0) return End::kRead;
  joined += cursor_.text;
  AiLineKind kind = kind_;
  kind.colour = kind.segment = false;
  CFileModule::AI_AnalyseString_new(joined, kind);
  kind_.group = kind.group;
  if (kind.colour) {
    CFileModule::GetAIColor(joined, colours_);
  } else if (kind.segment) {
    CFileModule::GetPtData(joined, path_, abort_);
    return PathFits();
  }
  return End::kRead;
}

AiBodyReader::End AiBodyReader::ReadRaster() {
  cursor_.raster_pending = false;
  const long at = cursor_.position;
  Dw_Image* picture = nullptr;
  std::string refused;
  CFileModule::ReadAiRaster(body_, cursor_.position, kAiPointsPerMm, picture, refused);
  if (picture == nullptr) {
    if (refused_raster_.log.empty()) {
      refused_raster_ = {RasterRefusalText(refused), {}, refused};
      refused_raster_at_ = at;
    }
    return End::kRead;
  }
  if (!budget_.Take(1, 0)) {
    delete picture;
    return End::kOverBudget;
  }
  picture->translate(transform_, 1);
  picture->build_draw();
  made_.Add(picture);  // pictures get no layer
  // The clipping path drawn just before a raster in a group goes with it.
  if (!path_open_ && kind_.group && !held_.empty()) held_.DeleteLast();
  return End::kRead;
}

bool AiBodyReader::FinishPath(std::string_view painting_line) {
  const long colour = colours_.empty() ? 0 : colours_.back();
  const int layer = static_cast<int>(module_.GetiColor(colour));
  if (AbortRequested(abort_)) return false;
  if (ClosesPath(painting_line) && path_.size() >= 2 &&
      (path_.front().x() != path_.back().x() || path_.front().y() != path_.back().y()))
    path_.push_back(path_.front());
  // Counted before it is made, whether or not it is kept: a path too small
  // to keep still cost its making.
  if (!path_.empty() && !budget_.Take(1, path_.size())) return false;
  if (!path_.empty()) {
    auto* lines = new Dw_Lines();
    lines->init(static_cast<int>(path_.size()), path_.data());
    lines->translate(transform_, 1);
    lines->build_draw();
    const Gk_Rect& r = lines->rect();
    if (std::fabs(r.rb().x() - r.lt().x()) + std::fabs(r.lt().y() - r.rb().y()) <
        kDegenerateExtent) {
      delete lines;
    } else {
      lines->SetColor(layer, true);
      module_.SetColor_one(layer, lines);
      (kind_.group ? held_ : made_).Add(lines);
    }
  }
  path_.clear();
  path_open_ = false;
  return true;
}
