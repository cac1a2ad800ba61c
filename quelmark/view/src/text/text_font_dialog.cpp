/*
 * A modal dialog for text settings: a western and a big-font SHX file, or an English and a Chinese
 * outline face, plus height, spacing, width ratio and the text itself. OnInitDialog reads list
 * indexes and numbers from the FONT section of the config file, fills the four combo lists, and
 * then selects the saved index in each. A selection change stores the chosen name and index, and
 * OnOK writes the indexes and numbers back. Saved values are list positions, so what they select
 * depends on the order the lists were filled in. The Windows-font check decides which pair of
 * lists is enabled.
 */
#include "view/text/text_font_dialog.h"

#include <cctype>
#include <ctime>
#include <filesystem>

#include "cadcore/text/shx_library.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "platform/window/control_messages.h"
#include "platform/files/font_faces.h"
#include "platform/files/ini_file.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kWesternShx = 1263;
constexpr int kBigShx = 136;
constexpr int kEnglishFace = 137;
constexpr int kChineseFace = 1257;
constexpr int kWindowsFontCheck = 145;
constexpr int kSpacing = 1265;
constexpr int kHeight = 1251;
constexpr int kWidthRatio = 1267;
constexpr int kText = 203;
constexpr int kCurrentDate = 1562;
constexpr int kSingleLineModeText = 33130;
constexpr int kWindowsModeText = 33131;
constexpr int kAnsiCharset = 0;
constexpr int kGb2312Charset = 134;
// The get_shx_font_type result that sends a file to the big-font list.
constexpr int kBigFontKind = 1;
constexpr char kSection[] = "FONT";
// A face list starts with whatever sorts first on this machine, which may be
// a face with unusual metrics that draws text far smaller than its height.
// Until the user has chosen a face, the faces the install provides stand in.
constexpr char kShippedEnglishFace[] = "Liberation Sans";
constexpr char kShippedChineseFace[] = "AR PL UMing CN";

// True only when the key exists with a non-empty value; this tells whether a face index was ever
// saved.
bool HasValue(const IniFile& ini, const char* key) {
  char value[32];
  return ini.ReadRaw(kSection, key, value, sizeof value) > 0;
}

// Matches ".shx" in any letter case.
bool IsShxName(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".shx";
}

void AddItem(CWnd& dialog, int id, const std::string& text) {
  dialog.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int ItemCount(const CWnd& dialog, int id) {
  return static_cast<int>(dialog.SendDlgItemMessage(id, CB_GETCOUNT));
}

int Selected(const CWnd& dialog, int id) {
  return static_cast<int>(dialog.SendDlgItemMessage(id, CB_GETCURSEL));
}

bool Select(CWnd& dialog, int id, int index) {
  return dialog.SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(index)) != CB_ERR;
}

// The reported length excludes the terminator, so the buffer gets one more byte and is then
// trimmed. A negative length, such as CB_ERR, gives empty text.
std::string ItemText(const CWnd& dialog, int id, int index) {
  const LRESULT n = dialog.SendDlgItemMessage(id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (n < 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  dialog.SendDlgItemMessage(id, CB_GETLBTEXT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

}  // namespace

// The name plus its terminator must fit g_default_fname, and empty names are rejected.
bool FitsDefaultFontName(const std::string& name) {
  return !name.empty() && name.size() < sizeof g_default_fname;
}

CTextFontDlg::CTextFontDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapCommand(kWindowsFontCheck, [this] { OnWindowsFont(); });
  MapCommand(kCurrentDate, [this] { OnCurrentDate(); });
  // Each handler captures its own list id.
  for (int list : {kWesternShx, kBigShx, kEnglishFace, kChineseFace})
    MapControl(list, CBN_SELCHANGE, [this, list] { OnSelectionChange(list); });
}

void CTextFontDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kText, m_text);
  DDX_Text(dx, kHeight, m_height);
  DDX_Text(dx, kSpacing, m_spacing);
  DDX_Text(dx, kWidthRatio, m_widthRatio);
}

BOOL CTextFontDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  IniFile ini(ConfigIniPath().c_str());
  const bool english_chosen = HasValue(ini, "XW2");
  const bool chinese_chosen = HasValue(ini, "ZW2");
  m_westernShxIndex = ini.ReadInt(kSection, "XW1", 0);
  m_bigShxIndex = ini.ReadInt(kSection, "ZW1", 0);
  m_englishFaceIndex = ini.ReadInt(kSection, "XW2", 0);
  m_chineseFaceIndex = ini.ReadInt(kSection, "ZW2", 0);
  m_widthRatio = ini.ReadDouble(kSection, "WIDTH", 1.0);
  m_height = ini.ReadDouble(kSection, "HEIGHT", 10.0);
  m_spacing = ini.ReadDouble(kSection, "JULI", 1.0);
  // A stored zero counts as unset and falls back to the default.
  if (m_height == 0.0) m_height = 10.0;
  if (m_spacing == 0.0) m_spacing = 1.0;
  if (m_widthRatio == 0.0) m_widthRatio = 1.0;
  CDialog::OnInitDialog();
  // Always opens in Windows-font mode, whatever was used last.
  CheckDlgButton(kWindowsFontCheck, BST_CHECKED);
  OnWindowsFont();
  // The lists must be filled before any saved index can be selected.
  FillShxLists();
  FillFaceList(kChineseFace, kGb2312Charset);
  FillFaceList(kEnglishFace, kAnsiCharset);
  // The stand-in's place is the default the settings keep, as for any key
  // read for the first time.
  if (!english_chosen) {
    // The index is 0 if the shipped face is not installed.
    m_englishFaceIndex = IndexOf(kEnglishFace, kShippedEnglishFace, 0);
    ini.WriteInt(kSection, "XW2", m_englishFaceIndex);
  }
  if (!chinese_chosen) {
    m_chineseFaceIndex = IndexOf(kChineseFace, kShippedChineseFace, 0);
    ini.WriteInt(kSection, "ZW2", m_chineseFaceIndex);
  }
  // Each saved index is applied, with a fallback when it no longer exists, and the chosen name is
  // read back.
  SelectSaved(kEnglishFace, m_englishFaceIndex, m_englishFace);
  SelectSaved(kChineseFace, m_chineseFaceIndex, m_chineseFace);
  SelectSaved(kBigShx, m_bigShxIndex, m_bigShx);
  SelectSaved(kWesternShx, m_westernShxIndex, m_westernShx);
  return TRUE;
}

void CTextFontDlg::FillShxLists() {
  // The kernel loads a font from the fonts folder and, failing that, from
  // the support folder, where the program's own default fonts live: both
  // are offered, a name found in both only once.
  for (const char* dir : {g_system_resource.fonts_dir(), g_system_resource.support_dir()}) {
    std::error_code ec;
    const std::filesystem::path folder = dir;
    // An empty folder path is skipped.
    if (folder.empty()) continue;
    // The error_code form means an unreadable folder ends the listing without throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!it->is_regular_file(ec) || !IsShxName(it->path()) || !FitsDefaultFontName(name))
        continue;
      const int kind = get_shx_font_type(name.c_str());
      // Files that get_shx_font_type does not recognise are skipped.
      if (kind < 0) continue;
      const int list = kind == kBigFontKind ? kBigShx : kWesternShx;
      // A name that is already in the list is not added again.
      if (IndexOf(list, name.c_str(), -1) < 0) AddItem(*this, list, name);
    }
  }
  for (int id : {kWesternShx, kBigShx})
    if (ItemCount(*this, id) > 0) Select(*this, id, 0);
}

void CTextFontDlg::FillFaceList(int id, int charset) {
  for (const std::string& face : platform::OutlineFaceNames(charset))
    if (FitsDefaultFontName(face)) AddItem(*this, id, face);
  Select(*this, id, 0);
}

int CTextFontDlg::IndexOf(int id, const char* face, int otherwise) const {
  const LRESULT index =
      SendDlgItemMessage(id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face));
  return index == CB_ERR ? otherwise : static_cast<int>(index);
}

void CTextFontDlg::SelectSaved(int id, int index, std::string& name) {
  // If the saved index is out of range, the first item is selected. The name stays empty when the
  // list has no items.
  if (!Select(*this, id, index) && ItemCount(*this, id) > 0) Select(*this, id, 0);
  const int selected = Selected(*this, id);
  name = selected >= 0 ? ItemText(*this, id, selected) : std::string();
}

void CTextFontDlg::OnWindowsFont() {
  // With the check on, the face lists are enabled and the SHX lists disabled, and the reverse with
  // it off.
  m_windowsFont = IsDlgButtonChecked(kWindowsFontCheck) == BST_CHECKED;
  for (int id : {kBigShx, kWesternShx})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_windowsFont ? FALSE : TRUE);
  for (int id : {kEnglishFace, kChineseFace})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_windowsFont ? TRUE : FALSE);
  SetDlgItemText(kWindowsFontCheck,
                 GetLangString(m_windowsFont ? kSingleLineModeText : kWindowsModeText));
}

void CTextFontDlg::OnSelectionChange(int id) {
  const int index = Selected(*this, id);
  const std::string text = index >= 0 ? ItemText(*this, id, index) : std::string();
  switch (id) {
    case kWesternShx: m_westernShx = text; m_westernShxIndex = index; break;
    case kBigShx: m_bigShx = text; m_bigShxIndex = index; break;
    case kEnglishFace: m_englishFace = text; m_englishFaceIndex = index; break;
    // The default branch serves kChineseFace, the only other list mapped to this handler.
    default: m_chineseFace = text; m_chineseFaceIndex = index; break;
  }
}

void CTextFontDlg::OnCurrentDate() {
  // The typed text is read first so it is not lost, and the text is written back at the end.
  if (!UpdateData(TRUE)) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Appends year-month-day with the month and day not zero-padded.
  m_text += std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
            std::to_string(local.tm_mday);
  UpdateData(FALSE);
}

void CTextFontDlg::OnOK() {
  // Only indexes and numbers are saved; the chosen names and the Windows-font mode are not.
  if (!UpdateData(TRUE)) return;
  IniFile ini(ConfigIniPath().c_str());
  ini.WriteInt(kSection, "XW1", m_westernShxIndex);
  ini.WriteInt(kSection, "ZW1", m_bigShxIndex);
  ini.WriteInt(kSection, "XW2", m_englishFaceIndex);
  ini.WriteInt(kSection, "ZW2", m_chineseFaceIndex);
  ini.WriteDouble(kSection, "WIDTH", m_widthRatio);
  ini.WriteDouble(kSection, "HEIGHT", m_height);
  ini.WriteDouble(kSection, "JULI", m_spacing);
  EndDialog(IDOK);
}
