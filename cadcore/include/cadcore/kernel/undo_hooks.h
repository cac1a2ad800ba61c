#pragma once
// What every kernel object records of itself into the undo history, filled
// in by the recorder (undo/) when the library is loaded
// (api/kernel_hooks.cpp). The defaults are those of a kernel without a
// recorder: nothing is ever recording, so nothing is recorded.
#include "geomkit/values/vectors.h"

class Dw_Object;

struct Dw_Undo_Hooks {
  // Whether the active recorder takes commands now.
  bool (*recording)() = [] { return false; };
  // Each records into the open command; called only while recording.
  void (*color)(Dw_Object& obj, int from, int to) = [](Dw_Object&, int, int) {};
  void (*backup)(Dw_Object& obj) = [](Dw_Object&) {};
  void (*create)(Dw_Object& obj, Dw_Object* owner) = [](Dw_Object&, Dw_Object*) {};
  // The delete command owns the object from then on.
  void (*erase)(Dw_Object& obj) = [](Dw_Object&) {};
  void (*point)(Dw_Object& obj, Gk_Pt from, Gk_Pt to, int key) = [](Dw_Object&, Gk_Pt, Gk_Pt, int) {
  };
  void (*integer)(Dw_Object& obj, long from, long to, int key) = [](Dw_Object&, long, long, int) {};
  void (*real)(Dw_Object& obj, double from, double to, int key) = [](Dw_Object&, double, double,
                                                                     int) {};
};

Dw_Undo_Hooks& dw_undo_hooks();
