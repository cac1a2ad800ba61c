// The dialog scenarios on the headless backend, and the model's own rules.
#include "dialog_scenarios.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/menus/menu.h"
#include "platform/text/text_codec.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

// Each scenario test only names a shared scenario from dialog_scenarios; the checks themselves
// live there.
TEST(HeadlessDialogScenarios, DataExchangeRoundTrip) {
  dialog_scenarios::DataExchangeRoundTrip();
}

TEST(HeadlessDialogScenarios, ValidationKeepsTheDialogOpen) {
  dialog_scenarios::ValidationKeepsTheDialogOpen();
}

TEST(HeadlessDialogScenarios, RadioGroupsAndCancel) {
  dialog_scenarios::RadioGroupsAndCancel();
}

TEST(HeadlessDialogScenarios, ListViewOwnerDataAndLabelEditing) {
  dialog_scenarios::ListViewOwnerDataAndLabelEditing();
}

TEST(HeadlessDialogScenarios, WizardNavigation) {
  dialog_scenarios::WizardNavigation();
}

TEST(HeadlessDialogScenarios, FileDialogAcceptVetoedByItsPanel) {
  // The scratch folder is declared first so it outlives the scenario call that works under the
  // path built from it.
  test_support::ScratchFolder const scratch;
  dialog_scenarios::FileDialogAcceptVetoedByItsPanel(scratch / "file_dialog");
}

TEST(HeadlessDialogScenarios, SaveDialogTakesANewName) {
  test_support::ScratchFolder const scratch;
  dialog_scenarios::SaveDialogTakesANewName(scratch / "save_dialog");
}

TEST(HeadlessDialogScenarios, SaveDialogNamesTheChosenType) {
  test_support::ScratchFolder const scratch;
  dialog_scenarios::SaveDialogNamesTheChosenType(scratch / "typed_save");
}

TEST(HeadlessDialogScenarios, ASelfEndingDialogRunsUntilTheWorkEndsIt) {
  dialog_scenarios::ASelfEndingDialogRunsUntilTheWorkEndsIt();
}

// Headless, a self-ending run stops when the program's quit is next, since
// nothing behind it is dispatched: the dialog stays open, not cancelled, and
// the quit is left for the loop that owns it.
TEST(HeadlessDialogScenarios, ASelfEndingRunLeavesTheQuitToItsLoop) {
  // Templates must be registered first, because the lookup's result is dereferenced straight away.
  dialog_scenarios::RegisterTemplates();
  HWND box = platform::CreateDialogFromTemplate(*platform::FindDialogTemplate(3030), nullptr, {});
  ASSERT_NE(box, nullptr);
  // The quit is queued before the run starts, so it is the first message the self-ending run
  // meets.
  PostQuitMessage(3);
  // -1 is what the run returns when it stops without the dialog having ended itself.
  EXPECT_EQ(platform::RunSelfEndingDialog(box), -1);
  EXPECT_TRUE(IsWindow(box));
  EXPECT_FALSE(platform::DialogEnded(box));
  // PM_REMOVE takes the quit back off the queue: this proves the run left it in place, and it
  // keeps a stray quit from reaching a later test.
  MSG next{};
  ASSERT_TRUE(PeekMessage(&next, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(next.message, static_cast<UINT>(WM_QUIT));
  // The exit code given to PostQuitMessage travels in wParam.
  EXPECT_EQ(next.wParam, 3u);
  // The dialog is still open after the run, so the test has to destroy it itself.
  DestroyWindow(box);
}

TEST(DialogResources, GbkDescriptionIsConvertedAtTheFileEdge) {
  std::string error;
  // The file is GBK on disk, yet every text below is compared with a UTF-8 literal, so conversion
  // must happen when the file is read; on failure the parser's message is printed.
  ASSERT_TRUE(platform::LoadResourceFile(std::string(QUELMARK_TEST_DATA) + "/resources_gbk.txt", &error)) << error;
  const platform::DialogTemplate* d = platform::FindDialogTemplate(4001);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title, "关于 Quelmark");
  EXPECT_EQ(d->font_face, "宋体");
  ASSERT_EQ(d->controls.size(), 3u);
  EXPECT_EQ(d->controls[0].text, "公司:");
  // Style names in the file are parsed into these OR-ed flag values.
  EXPECT_EQ(d->controls[0].style, WS_CHILD | WS_VISIBLE | SS_RIGHT);
  EXPECT_EQ(d->controls[1].style, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY);
  // The same file also defines a menu, loaded by id with no module.
  HMENU menu = LoadMenu(nullptr, 224);
  ASSERT_NE(menu, nullptr);
  HMENU sub = GetSubMenu(menu, 0);
  char text[32];
  // Read by position 0 on the top menu, this gives the title of its first popup.
  GetMenuString(menu, 0, text, sizeof(text), MF_BYPOSITION);
  EXPECT_STREQ(text, "图层");
  EXPECT_EQ(GetMenuItemCount(sub), 4);
  EXPECT_EQ(GetMenuItemID(sub, 0), 198u);
  // These states are looked up by command id starting from the top menu, so the search has to
  // reach into its popups.
  EXPECT_EQ(GetMenuState(menu, 1004, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, 1007, MF_BYCOMMAND), MF_CHECKED);
  // Position 2 of the popup is a separator, not a command.
  EXPECT_EQ(GetMenuState(sub, 2, MF_BYPOSITION), MF_SEPARATOR);
  DestroyMenu(menu);
}

TEST(DialogResources, StringTablesRegisterTextsThatLoadStringCutsWhole) {
  std::string error;
  // A stringtable block lists one id and a quoted text per line and closes with end.
  auto parsed =
      platform::ParseResources("stringtable\n  61204 \"工作\"\n  32853 \"Main\"\nend\n", &error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(parsed->strings.size(), 2u);
  EXPECT_EQ(parsed->strings.at(61204), "工作");
  // A string can also be registered directly, without going through a parsed file.
  platform::RegisterResourceString(64001, "工作台");
  char buffer[16];
  // 9 is the byte count, not the character count: three CJK characters of three UTF-8 bytes each,
  // and with the terminator they fit in 16.
  EXPECT_EQ(LoadString(nullptr, 64001, buffer, sizeof(buffer)), 9);
  EXPECT_STREQ(buffer, "工作台");
  // A size of 5 leaves room for 4 bytes plus the terminator; two characters would need 6, so only
  // the first 3-byte character is copied.
  EXPECT_EQ(LoadString(nullptr, 64001, buffer, 5), 3) << "never half a character";
  EXPECT_STREQ(buffer, "工");
  // An id that was never registered yields 0 and leaves an empty string in the buffer.
  EXPECT_EQ(LoadString(nullptr, 64002, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(platform::FindResourceString(64002), std::nullopt);
}

TEST(DialogResources, FaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each case pairs a malformed text with its exact message; for example, the first dialog line
  // gives only five numbers where id, x, y, cx and cy are needed, and a file that ends inside a
  // block is blamed on the line after its last one.
  const Case cases[] = {
      {"dialog 1 \"x\" 0 0 10\nend\n", "line 1: dialog needs id, title, x, y, cx, cy"},
      {"dialog 1 \"x\" 0 0 10 10\n  knob 5 \"\" 0 0 1 1\nend\n",
       "line 2: unknown control kind knob"},
      {"dialog 1 \"x\" 0 0 10 10\n  edit 5 \"\" 0 0 1 1 ES_SHOUT\nend\n", "line 2: unknown style"},
      {"dialog 1 \"x\" 0 0 10 10\n", "line 2: missing end at end of file"},
      {"menu 2\n  item 5 \"open\n", "line 2: unclosed quote"},
      {"end\n", "line 1: end without a block"},
      {"stringtable\n  70000 \"x\"\nend\n", "line 2: a string needs an id 0..65535 and a text"},
      {"stringtable\n  menu 3\nend\n", "line 2: menu inside a block"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Every case must fail, and its message must match word for word, line number included.
    EXPECT_FALSE(platform::ParseResources(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(DialogUnits, ControlsArePlacedByTheFontsBaseUnits) {
  // Font size picks the base units that convert dialog units to pixels.
  EXPECT_EQ(platform::DialogUnitsFor(8).base_x, 6);
  EXPECT_EQ(platform::DialogUnitsFor(8).base_y, 13);
  EXPECT_EQ(platform::DialogUnitsFor(9).base_x, 7);
  EXPECT_EQ(platform::DialogUnitsFor(9).base_y, 15);
  dialog_scenarios::RegisterTemplates();
  // This template id exists only because RegisterTemplates ran just before.
  HWND d = platform::CreateDialogFromResource(3001, nullptr, {});
  ASSERT_NE(d, nullptr);
  // The edit's rectangle in dialog units; MapDialogRect converts it the same way placement does,
  // so the child must sit exactly at the result.
  RECT r{70, 7, 130, 19};  // edit 1001
  ASSERT_TRUE(MapDialogRect(d, &r));
  EXPECT_EQ(platform::WindowRectInParent(GetDlgItem(d, 1001)).left, r.left);
  EXPECT_EQ(platform::WindowRectInParent(GetDlgItem(d, 1001)).top, r.top);
  EXPECT_EQ(platform::WindowRectInParent(GetDlgItem(d, 1001)).right, r.right);
  EXPECT_EQ(platform::WindowRectInParent(GetDlgItem(d, 1001)).bottom, r.bottom);
  RECT client{};
  GetClientRect(d, &client);
  // The expected client size uses base units 7 and 15, the pair DialogUnitsFor(9) gives, rounded
  // to the nearest pixel: (220 * 7 + 2) / 4 = 1542 / 4 = 385, and (140 * 15 + 4) / 8 = 2104 / 8 =
  // 263.
  EXPECT_EQ(client.right, (220 * 7 + 2) / 4);
  EXPECT_EQ(client.bottom, (140 * 15 + 4) / 8);
  DestroyWindow(d);
}

// A pop-up comes up in the middle of the window that owns it, even when a
// child of that window (a docked panel) is its owner, and in the middle of
// the main window when it has none; with neither it keeps its template's
// place on the screen.
TEST(DialogPlacement, PopupsComeUpInTheMiddleOfTheirOwnersWindow) {
  // The frame spans 1000 x 800 pixels from (100, 50); the panel is a child near its lower right
  // corner, so centring on the panel would land somewhere other than the frame's middle.
  HWND frame = CreateWindowEx(0, "", "frame", WS_OVERLAPPEDWINDOW, 100, 50, 1000, 800, nullptr,
                              nullptr, nullptr, nullptr);
  HWND panel = CreateWindowEx(0, "", "panel", WS_CHILD | WS_VISIBLE, 700, 400, 300, 400, frame,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(panel, nullptr);
  // Where the uncentred dialog should land, worked out at the default font size 8 from the
  // template's own numbers.
  const RECT template_rect = platform::DialogUnitsFor(8).ToPixels(4, 2, 200, 100);
  struct Case {
    HWND owner;
    HWND main;
    DWORD centre;
    bool centred;
  };
  // Cases: the frame owns it; the panel owns it; the panel owns it without DS_CENTER; no owner but
  // a main window; and neither, where DS_CENTER alone does not move it.
  const Case cases[] = {{frame, nullptr, DS_CENTER, true},
                        {panel, nullptr, DS_CENTER, true},
                        {panel, nullptr, 0, true},
                        {nullptr, frame, 0, true},
                        {nullptr, nullptr, DS_CENTER, false}};
  for (const Case& c : cases) {
    // The main window is set for each case and cleared after the loop, so later tests do not
    // inherit it.
    platform::SetMainWindow(c.main);
    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | c.centre;
    t.x = 4, t.y = 2, t.cx = 200, t.cy = 100;
    HWND d = platform::CreateDialogFromTemplate(t, c.owner, {});
    ASSERT_NE(d, nullptr);
    RECT owner{}, shown{};
    // The frame's rectangle is always the reference, even when the panel is the owner.
    GetWindowRect(frame, &owner);
    GetWindowRect(d, &shown);
    if (c.centred) {
      // Twice the middles, within the pixel an odd size leaves over.
      EXPECT_NEAR(shown.left + shown.right, owner.left + owner.right, 1);
      EXPECT_NEAR(shown.top + shown.bottom, owner.top + owner.bottom, 1);
    } else {
      EXPECT_EQ(shown.left, template_rect.left);
      EXPECT_EQ(shown.top, template_rect.top);
    }
    DestroyWindow(d);
  }
  platform::SetMainWindow(nullptr);
  DestroyWindow(frame);
}

TEST(Menus, PopupTrackingIsScriptedAndUpdatedByItsOwner) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 10, "上移");
  AppendMenu(menu, MF_STRING | MF_GRAYED, 11, "下移");
  std::vector<UINT> commands;
  // The owner greys item 10 each time a popup is about to show, and records the id of every
  // command it receives.
  HWND owner = platform::CreateHeadlessWindow(10, 10, [&](HWND, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITMENUPOPUP) EnableMenuItem(reinterpret_cast<HMENU>(w), 10, MF_GRAYED);
    if (m == WM_COMMAND) commands.push_back(LOWORD(w));
    return LRESULT{0};
  });
  platform::ScriptedUi ui;
  // The script runs while the menu is tracked; choosing a grey item picks nothing, so tracking
  // reports no choice.
  ui.Menu([](platform::MenuDriver& m) {
    EXPECT_EQ(m.ItemText(11), "下移");
    EXPECT_FALSE(m.ItemEnabled(10));  // the owner greyed it before showing
    m.Choose(10);                     // a grey item cannot be chosen
  });
  EXPECT_FALSE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 0, 0, 0, owner, nullptr));
  // Only 11 is enabled; 10 is greyed again by the owner every time the popup opens.
  EnableMenuItem(menu, 11, MF_ENABLED);
  // Each MenuChoice queues one answer, used up by the next tracking.
  ui.MenuChoice(11);
  // With TPM_RETURNCMD the id is returned and no WM_COMMAND is sent, which is why commands holds
  // only one 11 afterwards.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 11);
  ui.MenuChoice(11);
  // Without TPM_RETURNCMD the call returns TRUE and the chosen id reaches the owner as WM_COMMAND.
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
  EXPECT_THAT(commands, ElementsAre(11u));
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));  // no script: dismissed
  // CheckMenuItem returns the state the item had before; an unknown id gives -1 instead.
  EXPECT_EQ(CheckMenuItem(menu, 11, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 99, MF_CHECKED), static_cast<DWORD>(-1));
  // The item keeps its place, position 1, while its id and text change.
  ModifyMenu(menu, 11, MF_STRING, 12, "底端");
  EXPECT_EQ(GetMenuItemID(menu, 1), 12u);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(menu));
  DestroyWindow(owner);
}

// A dialog window made by calls, for the control rules below.
class Controls : public ::testing::Test {
 protected:
  // The dialog is a top-level WC_DIALOG window; subclassing it records, in arrival order, the (id,
  // code) of each WM_COMMAND, the code of each WM_NOTIFY and the scroll code of each WM_HSCROLL,
  // then hands the message to the default procedure.
  void SetUp() override {
    dialog_ = CreateWindowEx(0, WC_DIALOG, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    platform::SubclassWindow(dialog_, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_COMMAND) commands.push_back({LOWORD(w), HIWORD(w)});
      if (m == WM_NOTIFY) notes.push_back(reinterpret_cast<NMHDR*>(l)->code);
      if (m == WM_HSCROLL) scrolls.push_back(LOWORD(w));
      return DefWindowProc(h, m, w, l);
    });
  }
  void TearDown() override { DestroyWindow(dialog_); }
  // The child's id is passed in the HMENU parameter, as Win32 does for child windows.
  HWND Make(const char* cls, DWORD style, int id) {
    return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, dialog_,
                          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr,
                          nullptr);
  }
  HWND dialog_ = nullptr;
  std::vector<std::pair<int, int>> commands;
  std::vector<UINT> notes;
  std::vector<int> scrolls;
};

TEST_F(Controls, EditsKeepSelectionLimitAndReadOnlyRules) {
  HWND edit = Make(WC_EDIT, ES_AUTOHSCROLL, 5);
  // EN_UPDATE arrives before EN_CHANGE.
  SetWindowText(edit, "hello");  // programmatic texts notify too
  EXPECT_THAT(commands, ElementsAre(std::pair{5, int{EN_UPDATE}}, std::pair{5, int{EN_CHANGE}}));
  // Characters 1 to 3 ("el") are replaced by "EY".
  SendMessage(edit, EM_SETSEL, 1, 3);
  SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("EY"));
  EXPECT_EQ(platform::WindowText(edit), "hEYlo");
  // Copy the whole text, then put the caret at its end so the paste appends it.
  SendMessage(edit, EM_SETSEL, 0, -1);
  SendMessage(edit, WM_COPY, 0, 0);
  SendMessage(edit, EM_SETSEL, 5, 5);
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(platform::WindowText(edit), "hEYlohEYlo");
  // The limit counts characters, so the result below holds three characters even though it is
  // seven UTF-8 bytes; typing still reports success when input is cut.
  SendMessage(edit, EM_LIMITTEXT, 3, 0);  // characters, not bytes
  EXPECT_TRUE(platform::user::TypeText(edit, "汉字ab"));
  EXPECT_EQ(platform::WindowText(edit), "汉字a");
  SendMessage(edit, EM_SETREADONLY, TRUE, 0);
  // A read-only edit refuses typed input, and TypeText reports that.
  EXPECT_FALSE(platform::user::TypeText(edit, "x"));
  // The modified flag set by earlier typing stays set.
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  HWND lines = Make(WC_EDIT, ES_MULTILINE, 6);
  SetWindowText(lines, "one\r\ntwo\r\nthree");
  EXPECT_EQ(SendMessage(lines, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(lines, EM_LINEINDEX, 2, 0), 10);
  EXPECT_EQ(SendMessage(lines, EM_LINELENGTH, 10, 0), 5);
}

TEST_F(Controls, CombosAndListsKeepItemsSelectionAndData) {
  HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT, 7);
  for (const char* s : {"b", "C", "a"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // After the sorted adds the order is a, b, C, ignoring case; inserting z at 0 makes it z, a, b,
  // C, so "C" is at index 3.
  SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("z"));  // insert ignores sorting
  SendMessage(combo, CB_SETITEMDATA, 3, 42);
  // The exact search ignores case, so "c" finds "C" at 3.
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("c")),
            3);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 3, 0), 42);
  // An index past the end is refused.
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 9, 0), CB_ERR);
  platform::user::SelectIndex(combo, 2);
  EXPECT_EQ(platform::WindowText(combo), "b");
  SendMessage(combo, CB_DELETESTRING, 0, 0);  // the selection follows its item
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  // Only the simulated user selection notifies; the messages sent directly add nothing.
  EXPECT_THAT(commands,
              ElementsAre(std::pair{7, int{CBN_SETFOCUS}}, std::pair{7, int{CBN_SELCHANGE}},
                          std::pair{7, int{CBN_SELENDOK}}));

  HWND list = Make(WC_LISTBOX, LBS_MULTIPLESEL, 8);
  for (const char* s : {"x", "y", "z"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // An index of -1 applies to every item, so all three are selected before row 1 is cleared,
  // leaving 0 and 2.
  SendMessage(list, LB_SETSEL, TRUE, -1);
  SendMessage(list, LB_SETSEL, FALSE, 1);
  int picked[3] = {};
  EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(picked)), 2);
  EXPECT_EQ(picked[1], 2);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR);  // not for several selections
}

// The rows a click leaves selected: in a list that takes several, Ctrl adds
// or takes away a row, Shift selects from the selection mark, and a right
// click on a selected row keeps the selection it opens a menu for; a list of
// one row at a time ignores the keys.
TEST_F(Controls, ClicksWithCtrlAndShiftSelectSeveralListRows) {
  using platform::user::Press;
  struct Step {
    int row;
    Press press;
    int key;  // 0, VK_CONTROL or VK_SHIFT
    std::vector<int> selected;
  };
  // Trace: Ctrl toggles rows 3 and 4 on and 3 off again; the right click on the already selected
  // row 1 keeps {1, 4}; Shift then selects rows 0 through 1; a right click on unselected row 2
  // selects only it; and Shift on 4 extends from row 2.
  const Step several[] = {{1, Press::kLeft, 0, {1}},
                          {3, Press::kLeft, VK_CONTROL, {1, 3}},
                          {4, Press::kLeft, VK_CONTROL, {1, 3, 4}},
                          {3, Press::kLeft, VK_CONTROL, {1, 4}},
                          {1, Press::kRight, 0, {1, 4}},
                          {0, Press::kLeft, VK_SHIFT, {0, 1}},
                          {2, Press::kRight, 0, {2}},
                          {4, Press::kLeft, VK_SHIFT, {2, 3, 4}},
                          {0, Press::kLeft, 0, {0}}};
  const Step single[] = {{1, Press::kLeft, 0, {1}}, {3, Press::kLeft, VK_CONTROL, {3}},
                         {0, Press::kLeft, VK_SHIFT, {0}}};
  // Generic lambda, so both step arrays, which differ in length, can be passed to it; each run
  // gets a fresh list.
  auto run = [&](DWORD style, const auto& steps) {
    HWND list = Make(WC_LISTVIEW, LVS_ICON | style, 9);
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      LVITEM item{};
      item.mask = LVIF_TEXT;
      // Each item is inserted at the current count, so rows 0 to 4 keep the order a to e.
      item.iItem = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
      item.pszText = const_cast<char*>(name);
      SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << "row " << step.row << " key " << step.key);
      // The key is held only for this click and released right after, so it does not carry over
      // into the next step.
      if (step.key != 0) platform::SetKeyDown(step.key, true);
      platform::user::ClickListCell(list, step.row, 0, step.press);
      platform::ResetKeyState();
      std::vector<int> selected;
      // Starting from -1 searches from the first row; the loop ends when no further selected row
      // is found and -1 comes back.
      for (int i = -1; (i = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM,
                                                         static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
        selected.push_back(i);
      EXPECT_EQ(selected, step.selected);
    }
    DestroyWindow(list);
  };
  run(0, several);
  run(LVS_SINGLESEL, single);
}

TEST_F(Controls, SlidersProgressAndAddressesClampTheirValues) {
  HWND slider = Make(TRACKBAR_CLASS, 0, 9);
  SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(10, 20));
  // The requested position 50 is clamped to the range's top, 20; the parent sees a thumb position
  // followed by end of tracking.
  platform::user::MoveSlider(slider, 50);
  EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 20);
  EXPECT_THAT(scrolls, ElementsAre(TB_THUMBPOSITION, TB_ENDTRACK));

  HWND bar = Make(PROGRESS_CLASS, 0, 10);
  SendMessage(bar, PBM_SETRANGE32, 0, 100);
  SendMessage(bar, PBM_SETSTEP, 30, 0);
  // Steps of 30 go 30, 60 and 90; the fourth would reach 120.
  for (int i = 0; i < 4; ++i) SendMessage(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 20);  // 90 + 30 wraps past the end
  // PBM_SETPOS returns the old position, 20; the new 500 is clamped to 100.
  EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 500, 0), 20);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 100);

  HWND ip = Make(WC_IPADDRESS, 0, 11);
  EXPECT_TRUE(SendMessage(ip, IPM_ISBLANK, 0, 0));
  SendMessage(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 20));
  EXPECT_EQ(platform::WindowText(ip), "192.168.1.20");
  // Afterwards the fourth field counts as blank: IPM_GETADDRESS returns the number of filled
  // fields, 3, and the blank field reads as 0 in the packed address.
  platform::user::TypeAddressField(ip, 3, -1);
  DWORD a = 0;
  EXPECT_EQ(SendMessage(ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a)), 3);
  EXPECT_EQ(a, static_cast<DWORD>(MAKEIPADDRESS(192, 168, 1, 0)));
  EXPECT_EQ(notes.back(), IPN_FIELDCHANGED);
}

TEST_F(Controls, TabsAndTreesAskTheirParentBeforeChanging) {
  HWND tab = Make(WC_TABCONTROL, 0, 12);
  for (const char* s : {"图层", "路径", "文件"}) {
    TCITEM item{TCIF_TEXT, 0, 0, const_cast<char*>(s), 0, 0, 0};
    // An index past the end still inserts the tab, so three tabs exist for the selection below.
    SendMessage(tab, TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&item));
  }
  platform::user::SelectIndex(tab, 2);
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_THAT(notes, ElementsAre(TCN_SELCHANGING, TCN_SELCHANGE));

  HWND tree = Make(WC_TREEVIEW, 0, 13);
  CTreeCtrl t;
  t.Attach(tree);
  // With no parent or position given, an item is added at the end of the root level.
  HTREEITEM a = t.InsertItem("显示参数");
  HTREEITEM b = t.InsertItem("设备参数");
  HTREEITEM b1 = t.InsertItem("电机", b);
  // Inserted first among the roots, this item becomes the root item, ahead of a.
  HTREEITEM first = t.InsertItem("开始", TVI_ROOT, TVI_FIRST);
  EXPECT_EQ(t.GetRootItem(), first);
  EXPECT_EQ(t.GetNextSiblingItem(first), a);
  EXPECT_EQ(t.GetParentItem(b1), b);
  // Clears the tab notes and any notes from the inserts, so only the selection's notes are
  // checked.
  notes.clear();
  platform::user::SelectTreeItem(tree, b1);
  EXPECT_EQ(t.GetSelectedItem(), b1);
  // Selecting a child expands its parent.
  EXPECT_TRUE(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(b), TVIS_EXPANDED));
  EXPECT_THAT(notes, ElementsAre(TVN_SELCHANGING, TVN_SELCHANGED));
  // Only the first root and a remain, and the deleted selection leaves none.
  t.DeleteItem(b);  // with its child
  EXPECT_EQ(t.GetSelectedItem(), nullptr);
  EXPECT_EQ(t.GetCount(), 2u);
  // Releases the handle from t before TearDown destroys the dialog and its children.
  t.Detach();
}

TEST(TextCodec, GbkRoundTripsAndMarksWhatCannotConvert) {
  const std::string gbk("\xC7\xD0\xB8\xEE", 4);  // 切割
  EXPECT_EQ(platform::Utf8FromCodePage(gbk, 936), "切割");
  EXPECT_EQ(platform::CodePageFromUtf8("切割", 936), gbk);
  // A byte that has no mapping becomes the replacement character, and the ASCII before it
  // survives.
  EXPECT_EQ(platform::Utf8FromCodePage(std::string("a\xFF", 2), 936), "a\xEF\xBF\xBD");
  // Code pages 1200 and 1201 take the same UTF-16 code units in opposite byte orders, as the
  // swapped byte pairs show.
  EXPECT_EQ(platform::Utf8FromCodePage(std::string("\x07\x52\x72\x52", 4), 1200), "切割");
  EXPECT_EQ(platform::Utf8FromCodePage(std::string("\x52\x07\x52\x72", 4), 1201), "切割");
  EXPECT_EQ(platform::Utf8FromCodePage("\xCF\xF0", 1251), "Пр");
}

TEST(WaitCursor, NestsAndTellsTheBackendOnce) {
  EXPECT_EQ(platform::WaitCursorDepth(), 0);
  {
    // The guard and the explicit call each add one level; EndWaitCursor removes one and the
    // guard's destructor removes the other.
    CWaitCursor outer;
    BeginWaitCursor();
    EXPECT_EQ(platform::WaitCursorDepth(), 2);
    EndWaitCursor();
  }
  // One end too many leaves the depth at 0 and does not make it negative.
  EndWaitCursor();  // unbalanced: ignored
  EXPECT_EQ(platform::WaitCursorDepth(), 0);
}

TEST(FolderBrowser, AnswersTheScriptedFolderOrNothing) {
  platform::ScriptedUi ui;
  // Queues one answer, used up by the next folder browse.
  ui.Folder(std::string("/tmp/安装"));
  char name[MAX_PATH] = {};
  // Fields in order: owner, root, display-name buffer, title, flags; the buffer receives the
  // chosen folder's last path component.
  BROWSEINFO info{nullptr, nullptr, name, "选择安装目录", BIF_NEWDIALOGSTYLE};
  LPITEMIDLIST chosen = SHBrowseForFolder(&info);
  ASSERT_NE(chosen, nullptr);
  char path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDList(chosen, path));
  EXPECT_STREQ(path, "/tmp/安装");
  EXPECT_STREQ(name, "安装");
  // The returned item list is the caller's to free.
  CoTaskMemFree(chosen);
  EXPECT_EQ(SHBrowseForFolder(&info), nullptr);  // no answer queued: cancelled
  // The log records every browse with its title, the cancelled one included.
  EXPECT_THAT(ui.Log(), ElementsAre("folder 选择安装目录", "folder 选择安装目录"));
}

// A file dialog and a message box are modal as a dialog is, though neither
// is a dialog window of the model: what waits until nothing runs modally (a
// drawing handed over) waits for them too.
TEST(ModalRuns, FileDialogsAndMessageBoxesRunModally) {
  EXPECT_FALSE(platform::ModalRunning());
  platform::ScriptedUi ui;
  bool in_file_dialog = false;
  ui.FileDialog([&in_file_dialog](platform::FileDialogDriver& d) {
    // Reads the modal flag while the file dialog is open, then cancels it, so RunFileDialog
    // returns false.
    in_file_dialog = platform::ModalRunning();
    d.Cancel();
  });
  platform::FileDialogSession session;
  EXPECT_FALSE(platform::RunFileDialog(session));
  EXPECT_TRUE(in_file_dialog);
  EXPECT_FALSE(platform::ModalRunning());
  bool in_box = false;
  // The previous handler is kept and put back after the box, so later tests see the handler they
  // had before.
  platform::MessageBoxHandler previous =
      platform::SetMessageBoxHandler([&in_box](const platform::MessageBoxRequest&) {
        in_box = platform::ModalRunning();
        return IDOK;
      });
  MessageBox(nullptr, "?", "", MB_OK);
  platform::SetMessageBoxHandler(std::move(previous));
  EXPECT_TRUE(in_box);
  EXPECT_FALSE(platform::ModalRunning());
}

}  // namespace
