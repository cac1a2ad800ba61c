#pragma once
// What every reader and writer of the file module does first and last: check
// that there is an editing context (and a drawing) to work in, point the
// kernel's active context (and undo context) at it for the time of the call,
// put the previous ones back at the end, and start a fresh report.
#include "geomkit/values/transform.h"

class CFileModule;
class Dw_Drawing;
class Dw_Operation;

class ReaderScope {
 public:
  enum Need : unsigned {
    kContext = 0,      // an editing context
    kDrawing = 1,      // also a drawing in it
    kUndoContext = 2,  // entity constructors record into its open command
  };
  // `needs` is a combination of Need values. The module's report is reset
  // to "read"; without what the call needs, ok() is false and the caller
  // answers 0 (the report then says the file could not be opened).
  ReaderScope(CFileModule& module, unsigned needs);
  ~ReaderScope();
  ReaderScope(const ReaderScope&) = delete;
  ReaderScope& operator=(const ReaderScope&) = delete;

  bool ok() const { return ok_; }
  Dw_Operation& operation() const { return *operation_; }
  // Only when the scope needed a drawing (or the context has one).
  Dw_Drawing* drawing() const;

 private:
  Dw_Operation* operation_;
  Dw_Operation* saved_active_;
  Dw_Operation* saved_undo_;
  bool set_undo_ = false;
  bool ok_ = false;
};

// The one transform a reader maps what it reads with (and a writer what it
// writes): in a preview it mirrors y; otherwise it mirrors x when g_x_dir is
// false and y when g_y_dir is false, so that the drawing matches the
// machine's axes. The identity when nothing is mirrored.
Gk_Tran ReaderAxisTransform(bool preview);
