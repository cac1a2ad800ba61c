#pragma once
// A renderer's short history of zoom transforms, newest first, with a cursor
// on the view being shown.
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"

class Dw_Draw_Render;

class Dw_View_Undo_Redo {
 public:
  static constexpr int kMaxViews = 12;

  Dw_View_Undo_Redo();
  Dw_View_Undo_Redo(Dw_View_Undo_Redo const&) = delete;
  Dw_View_Undo_Redo& operator=(Dw_View_Undo_Redo const&) = delete;
  virtual ~Dw_View_Undo_Redo();

  // Binds to r and forgets every recorded view.
  void init(Dw_Draw_Render* r);
  // Records t as the newest view: views recorded after the one shown are
  // dropped, the oldest goes beyond twelve.
  void add_head(Gk_Tran t);
  // Records the renderer's zoom transform.
  void add_trans();
  // Steps towards the newer (previous_view) or older (next_view) entry and
  // shows it; false when there is none.
  bool previous_view();
  bool next_view();
  bool is_can_previous() const;
  bool is_can_next() const;
  // Copies the newest view into t: 1; 0 (t untouched) when nothing is recorded.
  int get_head(Gk_Tran& t) const;

  int count() const { return list_->count(); }
  Dw_Draw_Render* render() const { return render_; }

 private:
  void clear();
  void show(Gk_Void_Node* node);

  Gk_Void_List* list_;  // owned, of owned Gk_Tran
  Gk_Void_Node* cursor_ = nullptr;
  Dw_Draw_Render* render_ = nullptr;
};
