/*
 * Engraving parameter page: two editable two-column tables of number pairs, a gap table and a
 * circle table, plus slope settings with a ramp length and up to six energy levels. On init the
 * tables are copied from CAppState into m_gapTable and m_circleTable. The lists draw their cells
 * from these copies through kMsgCellInfo handled by OnCellInfo. OnEndEdit writes edits back and
 * sorts by the first column. AddRow and DeleteRow change rows. OnApply copies everything back to
 * the state and writes the BmpParameter, CircleParameter and PoduParameter sections. count_ holds
 * the last valid level count and decides which level fields are enabled.
 */
#include "settings/pages/engrave_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "settings/common/page_support.h"
#include "shell/language/language.h"

namespace {

constexpr int kGapList = 1052, kCircleList = 1109;
constexpr int kGapAdd = 196, kCircleAdd = 199, kGapDelete = 202, kCircleDelete = 204;
constexpr int kGapEnable = 1303, kCircleEnable = 1304;
constexpr int kHavePo = 1551, kCount = 1552, kRampLength = 1553, kAuto = 1560;
// Position in this array is the level index 0–5. The ids are not in ascending order, so level 2 is
// control 1554.
constexpr std::array<int, 6> kLevels{1555, 1556, 1554, 1557, 1558, 1559};
// The circle table's first column is stored 0.01 above what is shown. OnCellInfo subtracts it and
// OnEndEdit adds it back, so typing 2.00 stores 2.01 and kFirstCircleRow shows as 2.00.
constexpr double kDiameterOffset = 0.01;
constexpr NumberPair kFirstGapRow{100.0, 0.1};
constexpr NumberPair kFirstCircleRow{2.01, 30.0};
constexpr int kColumnWidths[] = {70, 80};
// The header's room beside a heading's text: its padding and the divider.
constexpr int kHeadingMargin = 16;

// What atof reads from a cell's text: the leading number, else 0.
double LeadingNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  // from_chars does not accept a leading '+', so it is skipped here the way atof would.
  if (*text == '+') ++text;
  double v = 0.0;
  const char* end = text;
  while (*end != '\0') ++end;
  // from_chars stops at the first character that is not part of a number: "12.5mm" gives 12.5.
  // Text with no leading number, such as "abc" or "", gives 0.
  const auto result = std::from_chars(text, end, v);
  return result.ec == std::errc() ? v : 0.0;
}

// Writes the row count under num and each row as dataN = "first second" with two decimals. For
// example, {100, 0.1} becomes data0=100.00 0.10.
void WriteTable(IniFile& ini, const char* section, const std::vector<NumberPair>& table) {
  ini.WriteInt(section, "num", static_cast<int>(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string key = "data" + std::to_string(i);
    const std::string value =
        settings::Format("%.2f", table[i].first) + " " + settings::Format("%.2f", table[i].second);
    ini.WriteString(section, key.c_str(), value.c_str());
  }
}

}  // namespace

void SortTable(std::vector<NumberPair>& table) {
  std::stable_sort(table.begin(), table.end(), [](const NumberPair& a, const NumberPair& b) {
    // Firsts within 1e-7 of each other compare as equal, so stable_sort keeps their earlier order.
    return a.first < b.first - 1e-7;
  });
}

CEngraveParamPage::CEngraveParamPage(CAppState& state) : CDialog(IDD, nullptr), state_(state) {
  MapCommand(kGapAdd, [this] { AddRow(false); });
  MapCommand(kCircleAdd, [this] { AddRow(true); });
  MapCommand(kGapDelete, [this] { DeleteRow(false); });
  MapCommand(kCircleDelete, [this] { DeleteRow(true); });
  MapCommand(kAuto, [this] { OnAutoLevels(); });
  // Every change to the count field is checked as it is typed, unless restoring_ is set.
  MapControl(kCount, EN_CHANGE, [this] { OnCountChange(); });
  MapNotify(kGapList, LVN_ENDLABELEDIT, [this](NMHDR* h, LRESULT*) { OnEndEdit(false, h); });
  MapNotify(kCircleList, LVN_ENDLABELEDIT, [this](NMHDR* h, LRESULT*) { OnEndEdit(true, h); });
  // The list asks for a cell's text with this message: wparam is the list's handle, lparam the
  // cell info to fill.
  MapMessage(kMsgCellInfo, [this](WPARAM w, LPARAM l) {
    OnCellInfo(reinterpret_cast<HWND>(w), reinterpret_cast<CListCellInfo*>(l));
    return LRESULT{0};
  });
}

BOOL CEngraveParamPage::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CEngraveParamPage::SetHeadings() {
  // A column is as wide as the page lays it out, or wider where its heading
  // in the language in use needs it: the headings are read in full.
  auto set = [](CEditListCtrl& list, int column, int text) {
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    std::string s = GetLangString(text);
    // pszText points into s, which lives until SetColumn has returned.
    col.pszText = s.data();
    // For example, a heading 90 pixels wide gives 106, which replaces the 70 laid out for column
    // 0.
    col.cx = std::max(kColumnWidths[column], list.GetStringWidth(s) + kHeadingMargin);
    list.SetColumn(column, &col);
  };
  set(m_gapList, 0, 32875);
  set(m_gapList, 1, 32876);
  set(m_circleList, 0, 32877);
  set(m_circleList, 1, 32875);
}

BOOL CEngraveParamPage::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // Both lists get the same setup. Columns start with empty headings, and SetHeadings fills them
  // in the current language.
  for (bool circle : {false, true}) {
    CEditListCtrl& list = List(circle);
    list.SubclassDlgItem(circle ? kCircleList : kGapList, this);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.SetEditOnEnter(true);
    list.SetEditOnF2(true);
    list.SetEditOnDblClick(true);
    list.InsertColumn(0, "", LVCFMT_CENTER, kColumnWidths[0]);
    list.InsertColumn(1, "", LVCFMT_CENTER, kColumnWidths[1]);
  }
  SetHeadings();
  m_gapTable = state_.m_bmpParams;
  m_circleTable = state_.m_circleParams;
  Redraw(false);
  Redraw(true);
  CheckDlgButton(kGapEnable, state_.m_bBmpParamSelect ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kCircleEnable, state_.m_bCircleParamSelect ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kHavePo, state_.m_bHavePo ? BST_CHECKED : BST_UNCHECKED);
  // count_ is clamped to 1–6, while the field shows the stored count as it is. A stored 9 shows 9
  // with count_ at 6.
  count_ = std::clamp(state_.m_iPoCount, 1, 6);
  // restoring_ keeps OnCountChange from refusing or rewriting a value the page sets itself.
  restoring_ = true;
  SetDlgItemInt(kCount, static_cast<UINT>(state_.m_iPoCount));
  restoring_ = false;
  // Shown through numbers_, so untouched fields give back the stored doubles exactly.
  numbers_.Show(*this, kRampLength, "%.2f", state_.m_dPoLen);
  for (std::size_t i = 0; i < kLevels.size(); ++i)
    numbers_.Show(*this, kLevels[i], "%.2f", state_.m_energy[i]);
  EnableLevels(count_);
  std::vector<int> numeric{kRampLength};
  numeric.insert(numeric.end(), kLevels.begin(), kLevels.end());
  // The count field is not in this list.
  keys_.Watch(m_hWnd, numeric);
  return TRUE;
}

LRESULT CEngraveParamPage::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 4) {
    TranslateDialog(m_hWnd, static_cast<int>(IDD));
    SetHeadings();
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void CEngraveParamPage::Redraw(bool circle) {
  CEditListCtrl& list = List(circle);
  // Setting the item count makes the list ask OnCellInfo again for every visible row.
  list.SetItemCount(static_cast<int>(Table(circle).size()));
  list.Invalidate();
}

void CEngraveParamPage::OnCellInfo(HWND list, CListCellInfo* info) {
  if (info == nullptr) return;
  // Any handle other than the circle list's is treated as the gap list.
  const bool circle = list == m_circleList.m_hWnd;
  const std::vector<NumberPair>& table = Table(circle);
  const int row = info->GetItem();
  // Rows outside the table are left unfilled.
  if (row < 0 || row >= static_cast<int>(table.size())) return;
  double value = info->GetSubItem() == 0 ? table[static_cast<std::size_t>(row)].first
                                         : table[static_cast<std::size_t>(row)].second;
  if (circle && info->GetSubItem() == 0) value -= kDiameterOffset;
  info->m_text = settings::Format("%.2f", value);
  info->m_editable = 1;
}

// Only the edited pair is changed, then the whole table is sorted by first column and redrawn.
void CEngraveParamPage::OnEndEdit(bool circle, NMHDR* header) {
  auto* end = reinterpret_cast<NMLVDISPINFO*>(header);
  std::vector<NumberPair>& table = Table(circle);
  const int row = end->item.iItem, column = end->item.iSubItem;
  if (row < 0 || row >= static_cast<int>(table.size())) return;
  NumberPair& pair = table[static_cast<std::size_t>(row)];
  // A null pszText means the edit was cancelled. The table is still sorted and redrawn.
  if (end->item.pszText != nullptr) {
    const double v = LeadingNumber(end->item.pszText);
    if (column == 0) {
      pair.first = circle ? v + kDiameterOffset : v;
    } else {
      pair.second = v;
    }
  }
  // Sorted first; the edit goes on in the row's new place.
  const NumberPair* edited = &pair;
  std::vector<std::size_t> order(table.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&table](std::size_t a, std::size_t b) {
    return table[a].first < table[b].first - 1e-7;
  });
  std::vector<NumberPair> sorted;
  int new_row = row;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (&table[order[i]] == edited) new_row = static_cast<int>(i);
    sorted.push_back(table[order[i]]);
  }
  // The table is replaced only after the sorted copy is built, so `edited` stays valid during the
  // loop.
  table = std::move(sorted);
  Redraw(circle);
  // Enter (key 13) after editing a first column opens the second column of the same pair at its
  // new position.
  if (end->item.pszText != nullptr && column == 0 && List(circle).GetLastEditKey() == 13)
    List(circle).EditCell(new_row, 1);
}

void CEngraveParamPage::AddRow(bool circle) {
  std::vector<NumberPair>& table = Table(circle);
  CEditListCtrl& list = List(circle);
  // The selection decides where a copy goes: right after the selected row, else at the end. An
  // empty table gets the default first row.
  const int selected = list.GetNextItem(-1, LVNI_SELECTED);
  if (table.empty()) {
    table.push_back(circle ? kFirstCircleRow : kFirstGapRow);
  } else if (selected >= 0 && selected < static_cast<int>(table.size())) {
    const NumberPair copy = table[static_cast<std::size_t>(selected)];
    // The copy sits next to its source with an equal first value, so the table stays sorted.
    table.insert(table.begin() + selected + 1, copy);
  } else {
    const NumberPair copy = table.back();
    table.push_back(copy);
  }
  Redraw(circle);
}

void CEngraveParamPage::DeleteRow(bool circle) {
  std::vector<NumberPair>& table = Table(circle);
  if (table.empty()) return;
  // The selected row is removed, or the last row when none is selected.
  const int selected = List(circle).GetNextItem(-1, LVNI_SELECTED);
  if (selected >= 0 && selected < static_cast<int>(table.size())) {
    table.erase(table.begin() + selected);
  } else {
    table.pop_back();
  }
  Redraw(circle);
}

void CEngraveParamPage::EnableLevels(int count) {
  for (std::size_t i = 0; i < kLevels.size(); ++i)
    if (CWnd* w = GetDlgItem(kLevels[i])) w->EnableWindow(static_cast<int>(i) < count);
}

void CEngraveParamPage::OnCountChange() {
  // Changes the page makes itself, with restoring_ set, are neither checked nor refused.
  if (restoring_) return;
  const std::optional<long long> v = platform::ParseInteger(GetDlgItemText(kCount));
  if (v && *v >= 1 && *v <= 6) {
    count_ = static_cast<int>(*v);
    EnableLevels(count_);
    return;
  }
  // A count outside 1–6, or text that is not an integer, is refused. The field is reset to count_
  // with its text selected for retyping.
  settings::RefuseField(*this, kCount, "1~6");
  restoring_ = true;
  SetDlgItemInt(kCount, static_cast<UINT>(count_));
  restoring_ = false;
  if (CWnd* w = GetDlgItem(kCount)) w->SendMessage(EM_SETSEL, 0, -1);
}

void CEngraveParamPage::OnAutoLevels() {
  const std::optional<long long> count = platform::ParseInteger(GetDlgItemText(kCount));
  // The count is read from the field, not from count_.
  if (!count || *count < 1 || *count > 6) return settings::RefuseField(*this, kCount, "1~6");
  const double ramp = numbers_.ReadLoose(*this, kRampLength);
  // The ramp must be in 0.1–60 before any level is filled in.
  if (ramp < 0.1 || ramp > 60.0) return settings::RefuseField(*this, kRampLength, "0.1~60");
  const int n = static_cast<int>(*count);
  // With one or two levels there are no middle levels to fill.
  if (n <= 2) return;
  std::array<double, 6> level{};
  // ReadLoose does not refuse a field; it always yields a number.
  for (int i = 0; i < 6; ++i) level[i] = numbers_.ReadLoose(*this, kLevels[i]);
  // The middle levels are spaced evenly between the first and the n-th. For example, n = 4 with
  // levels 10 and 40 gives step 10, so levels 1 and 2 become 20 and 30. Levels past n are not
  // changed.
  const double step = (level[n - 1] - level[0]) / (n - 1);
  for (int i = 1; i <= n - 2; ++i) level[i] = level[i - 1] + step;
  // Only the middle levels are shown again. The first and the n-th keep their text, and with it
  // their recorded values.
  for (int i = 1; i <= n - 2; ++i) numbers_.Show(*this, kLevels[i], "%.2f", level[i]);
}

// All six levels are checked even when the count is lower. ramp is set only after every check
// passes.
bool CEngraveParamPage::ReadSlope(double& ramp, std::array<double, 6>& levels) {
  const std::optional<double> length = numbers_.Read(*this, kRampLength);
  if (!length) return false;
  if (*length < 0.1 || *length > 60.0) {
    settings::RefuseField(*this, kRampLength, "0.1~60");
    return false;
  }
  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    const std::optional<double> v = numbers_.Read(*this, kLevels[i]);
    if (!v) return false;
    if (*v < 0.0 || *v > 10000.0) {
      settings::RefuseField(*this, kLevels[i], "0~10000");
      return false;
    }
    levels[i] = *v;
  }
  ramp = *length;
  return true;
}

bool CEngraveParamPage::CheckValues() {
  double ramp = 0.0;
  std::array<double, 6> levels{};
  return ReadSlope(ramp, levels);
}

int CEngraveParamPage::OnApply() {
  double ramp = 0.0;
  std::array<double, 6> level{};
  if (!ReadSlope(ramp, level)) return -1;
  CAppState& s = state_;
  s.m_bmpParams = m_gapTable;
  s.m_circleParams = m_circleTable;
  s.m_bBmpParamSelect = IsDlgButtonChecked(kGapEnable) == BST_CHECKED;
  s.m_bCircleParamSelect = IsDlgButtonChecked(kCircleEnable) == BST_CHECKED;
  s.m_bHavePo = IsDlgButtonChecked(kHavePo) == BST_CHECKED;
  s.m_dPoLen = ramp;
  // count_ is the last valid count. OnCountChange keeps the field from holding another one.
  s.m_iPoCount = count_;
  for (int i = 0; i < 6; ++i) s.m_energy[static_cast<std::size_t>(i)] = level[static_cast<std::size_t>(i)];

  IniFile ini = settings::Config();
  WriteTable(ini, "BmpParameter", m_gapTable);
  WriteTable(ini, "CircleParameter", m_circleTable);
  ini.WriteInt("CircleParameter", "SELECT", s.m_bCircleParamSelect ? 1 : 0);
  ini.WriteInt("BmpParameter", "SELECT", s.m_bBmpParamSelect ? 1 : 0);
  ini.WriteInt("PoduParameter", "HAVEPO", s.m_bHavePo ? 1 : 0);
  ini.WriteDouble("PoduParameter", "POLEN", s.m_dPoLen);
  ini.WriteInt("PoduParameter", "COUNT", s.m_iPoCount);
  // Only the first m_iPoCount levels are written, so ENERG keys past the count stay in the file
  // with their old values.
  for (int i = 0; i < s.m_iPoCount; ++i)
    ini.WriteDouble("PoduParameter", ("ENERG" + std::to_string(i)).c_str(),
                    s.m_energy[static_cast<std::size_t>(i)]);
  return 0;
}
