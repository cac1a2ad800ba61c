/*
 * Each scenario registers the templates in kResources and sets up a ScriptedUi script before
 * running a dialog. The script plays the person at the screen while the dialog is open. It checks
 * what is shown, types and clicks, and usually ends the dialog. The scenario then checks what
 * DoModal answered and what the dialog object holds. The dialog classes here record their
 * notifications into vectors the scenarios compare at the end. ScriptedMessageBoxes catches
 * message boxes so validation messages can be checked by text. Scenarios that write files take
 * their folder from the caller.
 */
#pragma once
// Dialog scenarios that must give the same observable results on every
// window backend. The headless suite and the Qt suite run each of them with
// their backend installed; nothing here knows which one runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/property_sheet.h"

namespace dialog_scenarios {

using ::testing::ElementsAre;

// The templates the scenarios use, in the description form of resources/.
inline constexpr const char* kResources = R"(
dialog 3001 "参数设置" 0 0 220 140
  font 9 "宋体"
  label 1000 "速度 (mm/s):" 7 9 60 10
  edit 1001 "" 70 7 60 12
  label 1002 "次数:" 7 25 60 10
  edit 1003 "" 70 23 60 12 ES_NUMBER
  edit 1004 "" 70 39 60 12
  edit 1005 "" 70 55 100 12
  check 1006 "自动闭合" 7 72 80 10
  radio 1007 "切割" 7 86 40 10 WS_GROUP|WS_TABSTOP
  radio 1008 "雕刻" 50 86 40 10
  radio 1009 "打孔" 93 86 40 10
  droplist 1010 "" 140 7 70 60
  radio 1011 "A" 7 100 30 10 WS_GROUP
  radio 1012 "B" 40 100 30 10
  combo 1013 "" 140 25 70 60 CBS_SORT
  defpush 1 "确定" 110 120 50 14
  push 2 "取消" 163 120 50 14
end
dialog 3002 "列表" 0 0 260 160
  font 9 "宋体"
  listview 1100 "" 5 5 120 120 LVS_REPORT|LVS_OWNERDATA|LVS_SINGLESEL|LVS_SHOWSELALWAYS
  listview 1101 "" 130 5 120 120 LVS_REPORT|LVS_EDITLABELS
  push 2 "关闭" 200 140 50 14
end
dialog 3010 "第一步" 0 0 180 80
  font 9 "宋体"
  label 1200 "安装目录" 7 7 60 10
  edit 1201 "" 7 20 160 12
end
dialog 3011 "第二步" 0 0 180 80
  font 9 "宋体"
  edit 1210 "" 7 20 60 12
end
dialog 3012 "第三步" 0 0 180 80
  font 9 "宋体"
  check 1220 "立即启动" 7 20 80 10
end
dialog 3030 "进度" 0 0 160 40
  style WS_POPUP|WS_CAPTION|DS_MODALFRAME
  font 9 "宋体"
  progress 1400 "" 7 7 146 12
end
dialog 3020 "" 0 0 120 40
  style WS_CHILD|DS_CONTROL
  font 8 "Tahoma"
  check 1300 "预览图形" 4 4 80 10
  label 1301 "mm" 90 4 20 10
end
)";

// Parses the resource text and registers each dialog it holds. A parse failure fails the test with
// the parser's own message.
inline void RegisterTemplates() {
  std::string error;
  auto parsed = platform::ParseResources(kResources, &error);
  ASSERT_TRUE(parsed) << error;
  for (auto& d : parsed->dialogs) platform::RegisterDialogTemplate(d);
}

// A parameter dialog with every kind of exchanged value.
class ParamDialog : public CDialog {
 public:
  // The drop list's selection changes are recorded as the text now shown. Clicks on the first
  // radio group, ids 1007 to 1009, are recorded by id.
  ParamDialog() : CDialog(3001) {
    MapControl(1010, CBN_SELCHANGE, [this] { selchanges.push_back(GetDlgItemText(1010)); });
    MapCommandRange(1007, 1009, [this](UINT id) { clicked.push_back(static_cast<int>(id)); });
  }
  // Both combos are attached and filled before the base call. The base call fills the controls
  // from the members, as the script's first checks show, so the drop list already has items when
  // index 0 is exchanged into it.
  BOOL OnInitDialog() override {
    unit.SubclassDlgItem(1010, this);
    fruit.SubclassDlgItem(1013, this);
    for (const char* s : {"毫米", "英寸", "厘米"}) unit.AddString(s);
    // Added out of order: the sorted combo keeps them sorted.
    for (const char* s : {"pear", "Apple", "fig"}) fruit.AddString(s);
    return CDialog::OnInitDialog();
  }
  // Runs both ways: filling the controls when the dialog opens, and reading them back on OK. Each
  // DDV directly follows the DDX of its field. A failing check shows a message, keeps the dialog
  // open and focuses that control, as ValidationKeepsTheDialogOpen checks.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 1010, unit);
    DDX_Control(dx, 1013, fruit);
    DDX_Text(dx, 1001, speed);
    DDV_MinMaxDouble(dx, speed, 0.5, 500.0);
    DDX_Text(dx, 1003, count);
    DDV_MinMaxUInt(dx, count, 1, 100);
    DDX_Text(dx, 1004, delay);
    DDV_MinMaxInt(dx, delay, -50, 50);
    DDX_Text(dx, 1005, name);
    DDV_MaxChars(dx, name, 8);
    DDX_Check(dx, 1006, close);
    // mode counts from 1007 within its group, so mode 1 checks 1008 and mode 2 checks 1009.
    DDX_Radio(dx, 1007, mode);
    DDX_CBIndex(dx, 1010, unit_index);
  }
  // These starting values are what the script reads first: "2.5", "3", "-7", the name, a ticked
  // box and 1008 checked.
  double speed = 2.5;
  UINT count = 3;
  int delay = -7;
  std::string name = "作业";
  int close = 1;
  int mode = 1;
  int unit_index = 0;
  CComboBox unit, fruit;
  std::vector<std::string> selchanges;
  std::vector<int> clicked;
};

inline void DataExchangeRoundTrip() {
  RegisterTemplates();
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  ui.Dialog([](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1001), "2.5");
    EXPECT_EQ(d.Text(1003), "3");
    EXPECT_EQ(d.Text(1004), "-7");
    EXPECT_EQ(d.Text(1005), "作业");
    EXPECT_EQ(d.CheckState(1006), BST_CHECKED);
    EXPECT_EQ(d.CheckState(1008), BST_CHECKED);
    EXPECT_EQ(d.Selected(1010), 0);
    EXPECT_THAT(d.Items(1013), ElementsAre("Apple", "fig", "pear"));
    d.Type(1001, "12.75");
    d.Type(1003, "42");
    // The leading '+' is accepted and read back as 5.
    d.Type(1004, "+5");
    d.Type(1005, "新作业");
    d.Click(1006);
    // Clicking 1009 makes mode 2. Only this click is recorded, because 1006 is outside the mapped
    // range.
    d.Click(1009);
    // Index 2 is "厘米". Its CBN_SELCHANGE is the only one recorded, since filling the list in
    // OnInitDialog raised none.
    d.Select(1010, 2);
    d.Click(IDOK);
    EXPECT_FALSE(d.IsOpen());
  });
  ParamDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.speed, 12.75);
  EXPECT_EQ(dlg.count, 42u);
  EXPECT_EQ(dlg.delay, 5);
  EXPECT_EQ(dlg.name, "新作业");
  EXPECT_EQ(dlg.close, 0);
  EXPECT_EQ(dlg.mode, 2);
  EXPECT_EQ(dlg.unit_index, 2);
  EXPECT_THAT(dlg.selchanges, ElementsAre("厘米"));
  EXPECT_THAT(dlg.clicked, ElementsAre(1009));
  // Every typed value passed its check, so no message box appeared.
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window is gone after DoModal
}

inline void ValidationKeepsTheDialogOpen() {
  RegisterTemplates();
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  ui.Dialog([&](platform::DialogDriver& d) {
    struct Case {
      int id;
      const char* text;
      const char* message;
    };
    const Case cases[] = {
        {1001, "abc", "Please enter a number."},
        {1001, "1e999", "Please enter a number."},
        {1001, "0.25", "Please enter a number between 0.5 and 500."},
        {1004, "7x", "Please enter an integer."},
        {1004, "51", "Please enter an integer between -50 and 50."},
        {1003, "0", "Please enter an integer between 1 and 100."},
    };
    // Each case types a bad value, presses OK and expects one message with the focus on the bad
    // control. It then restores the old text, so the next case fails only on its own field.
    for (const Case& c : cases) {
      const std::string before = d.Text(c.id);
      d.Type(c.id, c.text);
      // Cleared before the click, so only this case's message is counted.
      boxes.Clear();
      d.Click(IDOK);
      EXPECT_TRUE(d.IsOpen()) << c.text;
      EXPECT_THAT(boxes.Texts(), ElementsAre(c.message)) << c.text;
      EXPECT_EQ(GetFocus(), d.Control(c.id)) << c.text;
      d.Type(c.id, before);
    }
    // The length limit counts characters and cuts what is typed.
    d.Type(1005, "一二三四五六七八九");
    // Eight of the nine characters are kept, each counting once although it takes several UTF-8
    // bytes.
    EXPECT_EQ(d.Text(1005), "一二三四五六七八");
    // A numeric edit takes no letters at all.
    d.Type(1003, "4a");
    // The whole typed "4a" is refused, not just the letter, so the old "3" stays.
    EXPECT_EQ(d.Text(1003), "3");
    boxes.Clear();
    d.PressEnter();  // the default button
    EXPECT_FALSE(d.IsOpen());
    EXPECT_TRUE(boxes.Texts().empty());
  });
  ParamDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Every bad value was restored before the final Enter, so speed keeps its starting value.
  EXPECT_EQ(dlg.speed, 2.5);
}

inline void RadioGroupsAndCancel() {
  RegisterTemplates();
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    // WS_GROUP on 1011 starts a second group, so checking it leaves the first group alone.
    d.Click(1011);  // the second group
    EXPECT_EQ(d.CheckState(1011), BST_CHECKED);
    EXPECT_EQ(d.CheckState(1008), BST_CHECKED);  // the first group keeps its choice
    d.Click(1007);
    EXPECT_EQ(d.CheckState(1008), BST_UNCHECKED);
    EXPECT_EQ(d.CheckState(1011), BST_CHECKED);
    // Checks 1012 and clears the rest of 1011..1012, without touching the first group.
    CheckRadioButton(d.Dialog(), 1011, 1012, 1012);
    EXPECT_EQ(d.CheckState(1011), BST_UNCHECKED);
    EXPECT_EQ(d.CheckState(1012), BST_CHECKED);
    d.Type(1001, "99");
    // Escape cancels, so the typed "99" is never read back.
    d.PressEscape();
  });
  ParamDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Only 1007 lies in the mapped range 1007 to 1009; 1011 and 1012 do not.
  EXPECT_THAT(dlg.clicked, ElementsAre(1007));
  EXPECT_EQ(dlg.speed, 2.5);  // cancel exchanges nothing
  EXPECT_EQ(dlg.mode, 1);
}

// Owner data, custom colours and label editing.
class ListDialog : public CDialog {
 public:
  ListDialog() : CDialog(3002) {
    // The owner-data list asks for every cell's text. Sub-item 0 gives "行" and the row, and
    // sub-item 1 gives row * 0.5. The string lives in a member so the returned pointer stays valid
    // after the handler returns, until the next request overwrites it.
    MapNotify(1100, LVN_GETDISPINFO, [this](NMHDR* h, LRESULT*) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(h);
      ++asked;
      text = info->item.iSubItem == 0 ? "行" + std::to_string(info->item.iItem)
                                      : platform::FormatDouble(info->item.iItem * 0.5);
      info->item.pszText = text.data();
    });
    // Answers row 7 only for the text "行7"; any other search finds nothing (-1).
    MapNotify(1100, LVN_ODFINDITEM, [this](NMHDR* h, LRESULT* r) {
      auto* find = reinterpret_cast<NMLVFINDITEM*>(h);
      *r = std::string(find->lvfi.psz) == "行7" ? 7 : -1;
    });
    // The prepaint stage asks for item notifications, and each item asks for sub-item ones. Only
    // sub-item 1 of row 2 gets red on yellow; every other cell keeps the defaults.
    MapNotify(1100, NM_CUSTOMDRAW, [](NMHDR* h, LRESULT* r) {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *r = CDRF_NOTIFYITEMDRAW;
      } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        *r = CDRF_NOTIFYSUBITEMDRAW;
      } else if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->iSubItem == 1 &&
                 cd->nmcd.dwItemSpec == 2) {
        cd->clrText = RGB(255, 0, 0);
        cd->clrTextBk = RGB(255, 255, 0);
      }
    });
    MapNotify(1100, NM_CLICK, [this](NMHDR* h, LRESULT*) {
      clicks.push_back(reinterpret_cast<NMITEMACTIVATE*>(h)->iItem);
    });
    // TRUE refuses to start editing, so row 2 can never be renamed.
    MapNotify(1101, LVN_BEGINLABELEDIT, [this](NMHDR* h, LRESULT* r) {
      *r = reinterpret_cast<NMLVDISPINFO*>(h)->item.iItem == 2 ? TRUE : FALSE;  // row 2 is fixed
    });
    // pszText is null when editing is cancelled. A nonzero result accepts the new text, so "bad"
    // and a cancel both leave the label as it was.
    MapNotify(1101, LVN_ENDLABELEDIT, [this](NMHDR* h, LRESULT* r) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(h);
      ended.push_back(info->item.pszText ? info->item.pszText : "<cancelled>");
      *r = info->item.pszText && std::string(info->item.pszText) != "bad";
    });
  }
  BOOL OnInitDialog() override {
    owner.SubclassDlgItem(1100, this);
    owner.InsertColumn(0, "名称", LVCFMT_LEFT, 60);
    owner.InsertColumn(1, "值", LVCFMT_RIGHT, 50);
    // The 1000 rows exist only as a count; their text comes from LVN_GETDISPINFO.
    owner.SetItemCountEx(1000);
    plain.SubclassDlgItem(1101, this);
    plain.InsertColumn(0, "层", LVCFMT_LEFT, 60);
    // Each string is inserted at the current end, giving rows 零, 一, 二.
    for (const char* s : {"零", "一", "二"}) plain.InsertItem(plain.GetItemCount(), s);
    return TRUE;
  }
  CListCtrl owner, plain;
  std::string text;
  int asked = 0;
  std::vector<int> clicks;
  std::vector<std::string> ended;
};

inline void ListViewOwnerDataAndLabelEditing() {
  RegisterTemplates();
  platform::ScriptedUi ui;
  // Made before the script is set up, because the script reaches into dlg.owner.
  ListDialog dlg;
  ui.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.RowCount(1100), 1000);
    EXPECT_EQ(d.CellText(1100, 999, 0), "行999");
    // Row 3, sub-item 1: 3 * 0.5 formats as "1.5".
    EXPECT_EQ(d.CellText(1100, 3, 1), "1.5");
    EXPECT_EQ(d.CellColor(1100, 2, 1), (platform::CellColors{RGB(255, 0, 0), RGB(255, 255, 0)}));
    // A cell the handler leaves alone keeps black text on white.
    EXPECT_EQ(d.CellColor(1100, 2, 0), (platform::CellColors{RGB(0, 0, 0), RGB(255, 255, 255)}));
    d.ClickCell(1100, 5, 1);
    EXPECT_EQ(d.Selected(1100), 5);
    // The click sets both the selection mark and the selected state of row 5.
    EXPECT_EQ(dlg.owner.GetSelectionMark(), 5);
    EXPECT_EQ(dlg.owner.GetNextItem(-1, LVNI_SELECTED), 5);
    LVFINDINFO find{LVFI_STRING, "行7", 0, {0, 0}, 0};
    // An owner-data list cannot search its own text, so the answer comes from the LVN_ODFINDITEM
    // handler.
    EXPECT_EQ(dlg.owner.FindItem(&find), 7);

    // The last argument commits the edit (true) or presses Esc (false).
    d.EditLabel(1101, 0, "甲", true);
    d.EditLabel(1101, 1, "bad", true);    // refused by the parent
    d.EditLabel(1101, 1, "丁", false);    // Esc
    d.EditLabel(1101, 2, "never", true);  // the parent refuses to start
    // Only row 0 changed. The other edits were refused, cancelled or never started.
    EXPECT_THAT(d.Items(1101), ElementsAre("甲", "一", "二"));
    // No edit control is left over once every label edit has ended.
    EXPECT_EQ(dlg.plain.GetEditControl(), nullptr);
    d.Close();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_THAT(dlg.clicks, ElementsAre(5));
  // Row 2's edit never started, so it has no entry. The Esc edit arrives with null text.
  EXPECT_THAT(dlg.ended, ElementsAre("甲", "bad", "<cancelled>"));
  // Shows the cell texts were fetched through LVN_GETDISPINFO.
  EXPECT_GT(dlg.asked, 0);
}

// A wizard whose second page validates and whose first page can skip ahead.
class StepPage : public CPropertyPage {
 public:
  explicit StepPage(UINT id) : CPropertyPage(id) {}
  // Runs on every activation, so the log shows each page once per visit and the sheet's buttons
  // follow the active page.
  BOOL OnSetActive() override {
    log->push_back("show " + std::to_string(m_nIDTemplate));
    GetSheet()->SetWizardButtons(buttons);
    return TRUE;
  }
  // Only page 3011 validates, with value in 1..9. Page 3012 exchanges its check box. Page 3010
  // exchanges nothing.
  void DoDataExchange(CDataExchange* dx) override {
    if (m_nIDTemplate == 3011) {
      DDX_Text(dx, 1210, value);
      DDV_MinMaxInt(dx, value, 1, 9);
    }
    if (m_nIDTemplate == 3012) DDX_Check(dx, 1220, run);
  }
  // 0 moves to the next page, while a template id jumps to that page, as setting jump to 3012
  // shows.
  LRESULT OnWizardNext() override { return jump; }
  DWORD buttons = PSWIZB_NEXT;
  LRESULT jump = 0;
  int value = 5;
  int run = 0;
  std::vector<std::string>* log = nullptr;
};

inline void WizardNavigation() {
  RegisterTemplates();
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  std::vector<std::string> log;
  StepPage one(3010), two(3011), three(3012);
  for (StepPage* p : {&one, &two, &three}) p->log = &log;
  two.buttons = PSWIZB_BACK | PSWIZB_NEXT;
  three.buttons = PSWIZB_BACK | PSWIZB_FINISH;
  CPropertySheet sheet("安装向导");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  sheet.AddPage(&three);
  sheet.SetWizardMode();
  ui.Dialog([&](platform::DialogDriver& d) {
    // The first page asks only for Next, so Back is disabled and Finish hidden.
    EXPECT_FALSE(d.Enabled(ID_WIZBACK));
    EXPECT_TRUE(d.Visible(ID_WIZNEXT));
    EXPECT_FALSE(d.Visible(ID_WIZFINISH));
    EXPECT_TRUE(d.Visible(1201));
    d.Click(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // 1201 is on page 3010, which is hidden once page 3011 shows.
    EXPECT_FALSE(d.Visible(1201));
    d.Type(1210, "12");
    d.Click(ID_WIZNEXT);  // refused: the page keeps its bad value
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_THAT(boxes.Texts(), ElementsAre("Please enter an integer between 1 and 9."));
    d.Click(ID_WIZBACK);  // leaving validates too
    // The page is still active and its bad value is still in place.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    d.Type(1210, "7");
    d.Click(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_TRUE(d.Visible(ID_WIZFINISH));
    EXPECT_FALSE(d.Visible(ID_WIZNEXT));
    d.Click(ID_WIZBACK);
    // Back twice goes from page 3012 to 3011 and then to 3010, each logged as a show.
    d.Click(ID_WIZBACK);
    one.jump = 3012;  // skip the second page
    // Page 3011 is skipped and never shown again, so its accepted 7 stays.
    d.Click(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    d.Click(1220);
    d.Click(ID_WIZFINISH);
    EXPECT_FALSE(d.IsOpen());
  });
  // Finish ends the sheet with ID_WIZFINISH after each page's values are exchanged.
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(two.value, 7);
  EXPECT_EQ(three.run, 1);
  // Refused Next and Back clicks activate no page, so they log nothing.
  EXPECT_THAT(log, ElementsAre("show 3010", "show 3011", "show 3012", "show 3011", "show 3010",
                               "show 3012"));
}

// A file dialog whose panel refuses the file until its box is ticked.
class PanelFileDialog : public CFileDialog {
 public:
  PanelFileDialog()
      : CFileDialog(TRUE, "qmk", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "激光文件(*.qmk)|*.qmk|所有文件|*.*||") {
    // These two settings add template 3020 as a panel inside the open dialog, holding check box
    // 1300.
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.nTemplateId = 3020;
  }
  void OnInitDone() override { log.push_back("init"); }
  void OnFileNameChange() override { log.push_back("sel " + GetFileName()); }
  void OnTypeChange() override { log.push_back("type " + std::to_string(m_ofn.nFilterIndex)); }
  // TRUE refuses the chosen file, so the dialog accepts only once 1300 is ticked.
  BOOL OnFileNameOK() override {
    log.push_back("ok?");
    return IsDlgButtonChecked(1300) == BST_CHECKED ? FALSE : TRUE;
  }
  std::vector<std::string> log;
};

inline void FileDialogAcceptVetoedByItsPanel(const std::filesystem::path& folder) {
  RegisterTemplates();
  std::filesystem::create_directories(folder);
  // Creates the one file the script looks for, so "切割" exists and "missing" does not.
  std::ofstream(folder / "切割.qmk") << "x";
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  PanelFileDialog dlg;
  dlg.m_ofn.lpstrInitialDir = nullptr;
  const std::string initial = folder.string();
  // The dialog only points at this string, so it must outlive DoModal.
  dlg.m_ofn.lpstrInitialDir = initial.c_str();
  ui.FileDialog([&](platform::FileDialogDriver& f) {
    EXPECT_EQ(f.ShownFolder(), folder);
    EXPECT_THAT(f.ShownTypes(), ElementsAre("激光文件(*.qmk)", "所有文件"));
    f.SelectFile("切割");
    f.SelectFile("切割");  // the same selection again says nothing
    // Refused by OnFileNameOK because the box is still unticked; the log records "ok?".
    EXPECT_FALSE(f.Accept());
    EXPECT_EQ(f.Panel().CheckState(1300), BST_UNCHECKED);
    f.Panel().Click(1300);
    f.SelectFile("missing");
    EXPECT_FALSE(f.Accept());  // must exist
    // The missing file gets a message box, and OnFileNameOK is not asked: no "ok?" follows "sel
    // missing".
    EXPECT_EQ(boxes.Requests().size(), 1u);
    // The driver counts types from 0 and nFilterIndex from 1, so the log reads "type 2".
    f.ChangeType(1);
    f.SelectFile("切割");
    EXPECT_TRUE(f.Accept());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), (folder / "切割.qmk").string());
  // The extension comes from the file's name, given without the dot.
  EXPECT_EQ(dlg.GetFileExt(), "qmk");
  EXPECT_THAT(dlg.log,
              ElementsAre("init", "sel 切割", "ok?", "sel missing", "type 2", "sel 切割", "ok?"));
}

// A save dialog takes the name a person types over the one it offered, a
// name of no file yet.
inline void SaveDialogTakesANewName(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  platform::ScriptedUi ui;
  // No template or panel is involved, so this scenario registers none.
  CFileDialog dlg(FALSE, "qmk", "offered", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "激光文件(*.qmk)|*.qmk||");
  const std::string initial = folder.string();
  dlg.m_ofn.lpstrInitialDir = initial.c_str();
  ui.FileDialog([&](platform::FileDialogDriver& f) {
    EXPECT_EQ(f.ShownFileName(), "offered");
    f.SelectFile("新名");
    EXPECT_EQ(f.ShownFileName(), "新名");
    EXPECT_TRUE(f.Accept());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The default extension is added to the typed name.
  EXPECT_EQ(dlg.GetPathName(), (folder / "新名.qmk").string());
}

// A name typed without an extension takes the type the person chose, not
// the dialog's default; one typed with its own keeps it, and a type that
// names no extension leaves the default.
inline void SaveDialogNamesTheChosenType(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  struct Case {
    int type;
    const char* typed;
    const char* want;
  };
  const Case cases[] = {
      {1, "out", "out.dxf"},
      {0, "out", "out.PLT"},  // the default's own spelling
      {1, "out.plt", "out.plt"},
      {2, "out", "out.PLT"},  // "*.*"
  };
  for (const Case& c : cases) {
    // A fresh script and dialog per case, so each case's DoModal consumes its own script.
    platform::ScriptedUi ui;
    CFileDialog dlg(FALSE, "PLT", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "*.plt|*.plt|*.dxf|*.dxf|所有文件|*.*||");
    const std::string initial = folder.string();
    dlg.m_ofn.lpstrInitialDir = initial.c_str();
    ui.FileDialog([&](platform::FileDialogDriver& f) {
      f.ChangeType(c.type);
      f.SelectFile(c.typed);
      EXPECT_TRUE(f.Accept());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), (folder / c.want).string()) << c.typed << " with type " << c.type;
  }
}

// A dialog run until it ends itself, as a progress box of work on another
// thread is: the loop runs, whatever dialog scripts wait (none is used),
// with its owner disabled and the run counted as modal; what the thread
// posts reaches the dialog, in order, and the word that the work is done
// ends it with the dialog's answer. Afterwards the owner is enabled again.
inline void ASelfEndingDialogRunsUntilTheWorkEndsIt() {
  RegisterTemplates();
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });  // must stay unused
  // Two private message numbers above WM_APP, one for progress steps and one for "done".
  constexpr UINT kStep = WM_APP + 11;
  constexpr UINT kDone = WM_APP + 12;
  // A shown top-level owner, so the test can check that it is disabled during the run.
  HWND owner = CreateWindowEx(0, WC_DIALOG, "owner", WS_POPUP | WS_CAPTION, 50, 50, 400, 300,
                              nullptr, nullptr, nullptr, nullptr);
  ShowWindow(owner, SW_SHOW);
  struct Seen {
    int position;
    bool modal;
    bool owner_enabled;
  };
  std::vector<Seen> seen;
  const platform::DialogTemplate* t = platform::FindDialogTemplate(3030);
  ASSERT_NE(t, nullptr);
  HWND box = platform::CreateDialogFromTemplate(
      *t, owner, [&](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message == kStep) {
          // Sets the bar's position and reads it back. The recorded value also shows the order in
          // which the posts arrived.
          SendDlgItemMessage(dialog, 1400, PBM_SETPOS, wparam, 0);
          seen.push_back({static_cast<int>(SendDlgItemMessage(dialog, 1400, PBM_GETPOS, 0, 0)),
                          platform::ModalRunning(), IsWindowEnabled(owner) != FALSE});
          return TRUE;
        }
        if (message == kDone) {
          // 42 becomes what RunSelfEndingDialog answers.
          EndDialog(dialog, 42);
          return TRUE;
        }
        return FALSE;
      });
  ASSERT_NE(box, nullptr);
  std::thread work([box] {
    // The posts come from another thread, yet each is handled on this thread inside the dialog's
    // loop.
    for (int position : {25, 50, 75}) PostMessage(box, kStep, static_cast<WPARAM>(position), 0);
    PostMessage(box, kDone, 0, 0);
  });
  // Returns once the handler calls EndDialog, which kDone triggers after the three steps.
  const INT_PTR answer = platform::RunSelfEndingDialog(box);
  work.join();
  // Gone before anything is looked at: its handler holds this frame's values.
  DestroyWindow(box);
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // 25, 50, 75: the posts arrived in the order they were sent.
    EXPECT_EQ(seen[i].position, 25 * static_cast<int>(i + 1));
    EXPECT_TRUE(seen[i].modal) << i;
    EXPECT_FALSE(seen[i].owner_enabled) << i;
  }
  // The one script never ran, because a self-ending dialog takes none.
  EXPECT_EQ(ui.Unused(), 1);
  EXPECT_FALSE(platform::ModalRunning());
  // The run restores the owner and clears the modal flag once it ends.
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

}  // namespace dialog_scenarios
