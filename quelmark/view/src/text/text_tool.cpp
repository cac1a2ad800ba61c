#include "view/text/text_tool.h"

#include <cstring>
#include <numbers>
#include <string>

#include "cadcore/annotation/text.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/display/draw_render.h"
#include "cadcore/operation/operation.h"
#include "cadcore/text/text_style.h"
#include "geomkit/values/axis_flags.h"
#include "geomkit/values/transform.h"
#include "platform/text/text_codec.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"
#include "view/text/text_font_dialog.h"
#include "view/tools/tool_cursors.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr COLORREF kPreviewColour = 0xFF00FF;  // magenta
constexpr char kUndoName[] = "ziti";
constexpr int kNotPlacedText = 35460;

// Copies a font name into one of the kernel's default names; the dialog
// lists only names that fit, so nothing is ever cut here.
void SetDefaultName(char (&target)[Dw_Text_Style::kFontNameSize], const std::string& name) {
  if (!FitsDefaultFontName(name)) return;
  std::memcpy(target, name.c_str(), name.size() + 1);
}

}  // namespace

CTextTool::CTextTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document)
    : Dw_Mouse_Tool(tag, title, operation), m_document(document) {
  ShowToolCursor(ViewWindow(), "IDC_TEXT_MARK");
  CTextFontDlg dialog;
  if (dialog.DoModal() != IDOK) {
    m_cancelled = true;
    return;
  }
  m_text = dialog.m_text;
  m_height = dialog.m_height;
  m_widthRatio = dialog.m_widthRatio;
  m_spacing = dialog.m_spacing;
  m_trueType = dialog.m_windowsFont;
  SetDefaultName(g_default_fname, m_trueType ? dialog.m_englishFace : dialog.m_westernShx);
  SetDefaultName(g_default_big_fname, m_trueType ? dialog.m_chineseFace : dialog.m_bigShx);
  ShowAtStart();
}

CTextTool::~CTextTool() {
  // The rubber band erases the preview by drawing it once more: it goes
  // while the previewed text still exists. The preview shown at the start
  // is painted with the drawing: the view is painted again without it.
  const bool painted = !rubber_.xor_flag() && !rubber_.new_list().is_empty();
  rubber_.reset();
  if (painted && operation_ != nullptr) operation_->redraw_all();
  m_previewList.clear();
  delete m_template;
  delete m_preview;
  ShowArrowCursor(ViewWindow());
  if (!m_cancelled && !m_placed && !m_endedByPerson) SayNotPlaced();
}

void CTextTool::SayNotPlaced() const {
  if (m_document == nullptr || m_text.empty()) return;
  // Told in the frame of the tool's own view, when there is one.
  const CAppState& state = m_document->State();
  if (state.m_pView == nullptr || &state.m_pView->Operation() != operation_ ||
      state.m_pMainFrame == nullptr)
    return;
  state.m_pMainFrame->ShowStatusText(FormatText(GetLangString(kNotPlacedText), {m_text}));
}

Gk_Pt CTextTool::StartPosition() const {
  HWND window = ViewWindow();
  RECT client{};
  if (operation_ == nullptr || window == nullptr || !GetClientRect(window, &client))
    return Gk_Pt();
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(window, &at);
  if (at.x < client.left || at.x >= client.right || at.y < client.top || at.y >= client.bottom)
    at = POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  return Gk_Pt(at.x, at.y, 0.0) * operation_->screen_to_drawing();
}

void CTextTool::ShowAtStart() {
  if (operation_ == nullptr) return;
  cur_pos_ = snap_pos_ = StartPosition();
  // Painted with the drawing until the mouse moves: a paint of the view
  // (which the dialog's closing or the tool change may ask for) keeps it,
  // where one drawn over the view would be wiped.
  rubber_.xor_flag(false);
  rubber_.draw_begin();
  DrawPreview(cur_pos_);
  rubber_.draw_end();
  operation_->redraw_all();
}

HWND CTextTool::ViewWindow() const {
  if (operation_ == nullptr) return nullptr;
  Dw_Draw_Render* render = operation_->cur_draw_render();
  return render != nullptr ? render->wnd() : operation_->wnd();
}

int CTextTool::process_keyboard_event(int, unsigned, unsigned, unsigned) {
  return 0;
}

Dw_Text* CTextTool::MakeText() const {
  Dw_Drawing* d = drawing();
  if (d == nullptr) return nullptr;
  Dw_Text* text = nullptr;
  // The dialog gives the text as typed (UTF-8); the kernel's texts hold the
  // program's code page, double-byte characters and all.
  const std::string bytes = platform::CodePageFromUtf8(m_text, platform::ProgramCodePage());
  api_dw_make_text(text, bytes.c_str(), Gk_Pt(0, 0, 0), nullptr, m_height, *d);
  // Its own style on the fonts just chosen (the drawing's default style may
  // name others): height, no turn or slant, row distance 1, the spacing.
  Dw_Text_Style own("DEFAULT_STYLE", g_default_fname, g_default_big_fname, m_height, 1.0,
                    m_oblique * 0.1 * std::numbers::pi / 180.0,
                    m_rotation * 0.1 * std::numbers::pi / 180.0, 0, 0, 1.0, m_spacing);
  text->init_text_style(&own);
  return text;
}

Gk_Tran CTextTool::PlacingTransform(const Gk_Pt& from, const Gk_Pt& to) const {
  Gk_Tran t = translate_transf(to - from);
  if (!g_y_dir) t = reflect_transf(Gk_Vec(0, 1, 0)) * t;
  if (!m_trueType && GetOriginCorner() != 0) t = reflect_transf(Gk_Vec(1, 0, 0)) * t;
  return t;
}

void CTextTool::CreateText(const Gk_Pt& position) {
  if (operation_ == nullptr) return;
  operation_->clear_selectlist(false);
  if (m_template == nullptr) {
    operation_->rec_cmd_pause();
    m_template = MakeText();
    operation_->rec_cmd_continue();
    if (m_template == nullptr) return;
    m_template->build_draw();
    m_template->translate(PlacingTransform(m_template->base_pos(), position), 1);
  } else {
    m_template->translate(translate_transf(position - m_template->base_pos()), 1);
  }
  operation_->rec_cmd_begin(kUndoName);
  Gk_Void_List made;
  if (m_document != nullptr)
    m_document->TextToPolylines(m_template, 0, operation_->drawing(), made, 0);
  operation_->rec_cmd_end();
  operation_->changed(true);
  operation_->redraw_all();
}

void CTextTool::lbuttondown(int) {
  push_pos();
  if (pos_list_.count() != 1) return;
  rubber_.reset();
  CreateText(pos_list_.head()->point());
  m_placed = true;
  clear_pos_list();
  UpdateSelectionFrame();
  if (operation_ == nullptr) return;
  operation_->changed(true);
  if (m_document != nullptr && m_document->m_currentLayer >= 0 &&
      m_document->m_currentLayer <= 15)
    m_document->PutSelectionOnLayer(m_document->m_currentLayer);
  operation_->clear_selectlist(true);
}

void CTextTool::lbuttonup(int) {
  if (operation_ != nullptr) operation_->redraw_all();
  clear_pos_list();
}

void CTextTool::rbuttondown(int) {
  // The tool goes; the context frees it once this handler has returned.
  m_endedByPerson = true;
  if (operation_ != nullptr) operation_->clear_all_tools();
}

void CTextTool::mousemove(int) {
  if (!rubber_.xor_flag()) FollowTheCursor();
  rubber_.draw_begin();
  DrawPreview(cur_pos_);
  rubber_.draw_end();
}

void CTextTool::FollowTheCursor() {
  // The painted preview goes with a paint of the view, done now: the
  // preview drawn over the view from here on would be wiped by a paint
  // still to come, and erasing it later would draw it again instead.
  rubber_.reset();
  rubber_.xor_flag(true);
  if (operation_ == nullptr) return;
  operation_->redraw_all();
  HWND window = ViewWindow();
  if (window != nullptr && GetUpdateRect(window, nullptr, FALSE))
    SendMessage(window, WM_PAINT, 0, 0);
}

void CTextTool::DrawPreview(const Gk_Pt& position) {
  if (m_preview == nullptr) {
    m_preview = MakeText();
    if (m_preview == nullptr) return;
    m_preview->general().display_color(kPreviewColour);
    m_preview->build_draw();
    m_previewList.add(m_preview);
  }
  rubber_.draw_entity_list(m_previewList, PlacingTransform(m_preview->base_pos(), position));
  rubber_.draw_coor_lines(position);
}

bool CQuelmarkView::StartTextTool(long tag, const char* title) {
  auto* tool = new CTextTool(tag, Dw_String(title), &m_operation, &document_);
  // Cancelled: no text tool stays; the view puts the select tool back on the
  // next mouse move.
  if (tool->Cancelled()) m_operation.clear_all_tools();
  return true;
}
