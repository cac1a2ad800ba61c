// Text turned into cutting polylines for the text tool. It lives with the
// application because it reaches the view (selection, used layers).
#include "cadcore/annotation/text.h"
#include "cadcore/api/text_explode.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

constexpr int kNoFreeLayerText = 32946;
constexpr long kVectorMode = 2;
constexpr long kLayerClaimed = 1;

}  // namespace

// Turns `text` into drawables and appends each to `out`. Each gets the current layer's colour and
// is added to `drawing` and to the selection when those exist. It returns false only when the text
// or its draw node is missing, and true when the explosion gives nothing.
bool CQuelmarkDoc::TextToPolylines(Dw_Text* text, short, Dw_Drawing* drawing, Gk_Void_List& out,
                                   short) {
  if (text == nullptr || text->draw_node() == nullptr) return false;
  // Made apart first, so a text without outlines asks for no layer.
  Gk_Void_List made;
  api_explode_text(text, 0, nullptr, made);
  if (made.is_empty()) return true;

  long layer = -1;
  // The layer lookup fills `layer`; a negative value brings a warning box before the lines are
  // made.
  const long found = m_fileModule.FindSameModeLay(kVectorMode, layer);
  CViewInterface* view = state_.m_pView;
  if (layer < 0) {
    const std::string message = GetLangString(kNoFreeLayerText);
    MessageBox(view != nullptr ? view->GetSafeHwnd() : nullptr, message.c_str(), "",
               MB_OK | MB_ICONWARNING);
  }
  Dw_Operation* op = view != nullptr ? &view->Operation() : nullptr;
  // Key points are shown on the new lines only while the operation is in edit mode.
  const std::uint8_t edit_mode = op != nullptr && op->edit_mode() ? 1 : 0;
  for (Gk_Void_Node* n = made.head(); n != nullptr; n = n->next()) {
    auto* lines = static_cast<Dw_Drawable*>(n->entity());
    lines->user_flag(1);
    m_fileModule.SetColor_one(m_currentLayer, lines);
    lines->show_key_points(edit_mode);
    lines->build_draw();
    if (drawing != nullptr) drawing->add_object(lines);
    if (op != nullptr) op->add_entity_to_selection(lines, false);
    out.add(lines);
  }
  // Only when the lookup answers kLayerClaimed is the view's used-layer table rebuilt to take that
  // layer in.
  if (found == kLayerClaimed && view != nullptr) view->RebuildUsedLayers(0);
  return true;
}
