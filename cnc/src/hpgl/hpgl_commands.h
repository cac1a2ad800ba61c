#pragma once
// What the HPGL reader does with one command: pen selection, pen moves
// collected into runs, the separator of coordinate lists, and the job
// commands that set the module's array layout and array object.
#include <string_view>
#include <vector>

#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class CFileModule;
class DetachedEntities;

// Highest layer a pen selects (pens 30 and above land here).
inline constexpr int kHpglTopPenLayer = 29;
// Room the command buffer starts with before it grows to the longest command.
inline constexpr long kHpglCommandBuffer = 100;

class HpglInterpreter {
 public:
  HpglInterpreter(CFileModule& module, const Gk_Tran& transform, DetachedEntities& out);

  // The first upper-case mnemonic found in the command takes the rest of it
  // as its arguments; a command without one has no effect.
  void Interpret(std::string_view command);
  // The end of the data: a run still drawn becomes an entity.
  void Finish();

 private:
  void SelectPen(std::string_view args);
  void PenUp(std::string_view args);
  void MoveAbsolute(std::string_view args);
  void PenDown(std::string_view args);
  void CreateRun();

  CFileModule& module_;
  Gk_Tran transform_;
  DetachedEntities& out_;
  std::vector<dpoint2D> run_;  // raw plotter coordinates
  bool pen_down_ = false;
  int layer_ = 0;
  char separator_ = ' ';  // a pair written with a comma switches to commas
};
