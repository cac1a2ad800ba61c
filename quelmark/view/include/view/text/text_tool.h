#pragma once
// The text tool: a line of text with its font and size is asked for in the
// font dialog, then every click places it as cutting polylines at the
// clicked point, one undo step each. The text shows at once under the
// cursor and follows it. The text itself never joins the drawing: one
// template text is made on the first click, mirrored as the machine's axes
// ask, and moved to each later click.
#include <string>

#include "cadcore/tools/mouse_tool.h"
#include "geomkit/lists/void_list.h"

class CQuelmarkDoc;
class Dw_Text;
class Gk_Tran;

class CTextTool : public Dw_Mouse_Tool {
 public:
  // Runs the font dialog; after a Cancel the maker takes the tool out of
  // the context again (Cancelled).
  CTextTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document);
  ~CTextTool() override;

  int process_keyboard_event(int message, unsigned key, unsigned repeat, unsigned data) override;
  void lbuttondown(int flags) override;
  void lbuttonup(int flags) override;
  void rbuttondown(int flags) override;
  void mousemove(int flags) override;

  // Places the text with its insertion point at a drawing point.
  void CreateText(const Gk_Pt& position);
  // The magenta preview and cross-hair lines at a drawing point.
  void DrawPreview(const Gk_Pt& position);

  bool Cancelled() const { return m_cancelled; }
  const std::string& Text() const { return m_text; }
  bool TrueType() const { return m_trueType; }
  double Height() const { return m_height; }

 private:
  // A text at the origin with the dialog's height and spacing; null when the
  // context has no drawing.
  Dw_Text* MakeText() const;
  // Where the text shows before the mouse moves: under the cursor when it is
  // over the view, else in the view's centre.
  Gk_Pt StartPosition() const;
  // The preview at the start position, painted with the drawing.
  void ShowAtStart();
  // From the painted preview to the one drawn over the view at the cursor.
  void FollowTheCursor();
  // A made text that no click placed is not given up without a word: when
  // the tool goes other than by a right click (another tool takes its place)
  // the status bar says the text was not placed.
  void SayNotPlaced() const;
  // The mirrors the machine's axes ask for, followed by the move to `to`.
  Gk_Tran PlacingTransform(const Gk_Pt& from, const Gk_Pt& to) const;
  HWND ViewWindow() const;

  std::string m_text;
  bool m_trueType = false;
  double m_height = 10.0;      // mm
  double m_spacing = 1.0;      // mm
  double m_widthRatio = 1.0;   // kept from the dialog, not applied
  double m_rotation = 0.0;     // tenths of a degree
  double m_oblique = 0.0;      // tenths of a degree
  Dw_Text* m_template = nullptr;  // owned, made on the first click
  Dw_Text* m_preview = nullptr;   // owned, made on the first move
  Gk_Void_List m_previewList;
  CQuelmarkDoc* m_document = nullptr;
  bool m_cancelled = false;
  bool m_placed = false;         // a click placed the text at least once
  bool m_endedByPerson = false;  // a right click ended the tool
};
