#pragma once
// The font dialog of the text tool (dialog 134): the text, its height,
// spacing and width ratio, and the fonts, either the stroke (SHX) fonts of
// the fonts folder or the installed TrueType faces. What was chosen is kept
// in "Config.ini" [FONT] for the next opening.
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

class CTextFontDlg : public CDialog {
 public:
  static constexpr UINT IDD = 134;
  explicit CTextFontDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  std::string m_text;          // edit 203
  std::string m_westernShx;    // list 1263 (XW1)
  std::string m_bigShx;        // list 136 (ZW1)
  std::string m_englishFace;   // list 137 (XW2)
  std::string m_chineseFace;   // list 1257 (ZW2)
  int m_westernShxIndex = 0;
  int m_bigShxIndex = 0;
  int m_englishFaceIndex = 0;
  int m_chineseFaceIndex = 0;
  double m_height = 10.0;      // mm
  double m_spacing = 1.0;      // mm
  double m_widthRatio = 1.0;
  bool m_windowsFont = true;

 private:
  void OnWindowsFont();
  void OnSelectionChange(int list);
  void OnCurrentDate();
  void FillShxLists();
  void FillFaceList(int list, int charset);
  void SelectSaved(int list, int index, std::string& name);
  // Where `face` stands in list `id`; `otherwise` when it is not there.
  int IndexOf(int id, const char* face, int otherwise) const;
};

// Whether a font name fits the kernel's default font names whole (a name
// that does not is left out of the lists rather than cut into another).
bool FitsDefaultFontName(const std::string& name);
