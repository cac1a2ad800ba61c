// The headless dialog driver: reads and works the model by control id.
#include <charconv>

#include "controls/control_state.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/dialog_calls.h"

namespace platform {
namespace {
using namespace detail;

// "a/b/c" split at '/'.
std::vector<std::string> PathParts(const std::string& path) {
  // Empty segments are kept: "a//b" gives "a", "", "b", and an empty path gives a single empty
  // part.
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    parts.push_back(path.substr(at, slash == std::string::npos ? slash : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return parts;
}

// Each call looks up the control by id in the dialog; readers go through messages or control
// state, and actions go through the user helpers, which work the control as input would.
class HeadlessDriver final : public DialogDriver {
 public:
  explicit HeadlessDriver(HWND dialog) : dialog_(dialog) {}
  HWND Dialog() const override { return dialog_; }

  std::string Text(int id) override { return WindowText(Control(id)); }
  void Type(int id, const std::string& text) override { user::TypeText(Control(id), text); }
  void Click(int id) override { user::Click(Control(id)); }
  int CheckState(int id) override {
    return static_cast<int>(SendMessage(Control(id), BM_GETCHECK, 0, 0));
  }
  bool Enabled(int id) override { return IsWindowEnabled(Control(id)); }
  bool Visible(int id) override { return IsWindowVisible(Control(id)); }

  // -1 for any class that has no selection.
  int Selected(int id) override {
    HWND c = Control(id);
    const std::string cls = ClassName(c);
    if (cls == WC_COMBOBOX || cls == WC_COMBOBOXEX)
      return static_cast<int>(SendMessage(c, CB_GETCURSEL, 0, 0));
    if (cls == WC_LISTBOX) return static_cast<int>(SendMessage(c, LB_GETCURSEL, 0, 0));
    if (cls == WC_TABCONTROL) return static_cast<int>(SendMessage(c, TCM_GETCURSEL, 0, 0));
    if (cls == WC_LISTVIEW) return static_cast<int>(SendMessage(c, LVM_GETSELECTIONMARK, 0, 0));
    return -1;
  }
  void Select(int id, int index) override { user::SelectIndex(Control(id), index); }

  // A list view gives only its column-0 text for each row.
  std::vector<std::string> Items(int id) override {
    HWND c = Control(id);
    std::vector<std::string> out;
    if (auto* s = ControlState<ComboState>(c)) {
      for (const ListItem& i : s->items) out.push_back(i.text);
    } else if (auto* l = ControlState<ListBoxState>(c)) {
      for (const ListItem& i : l->items) out.push_back(i.text);
    } else if (auto* t = ControlState<TabState>(c)) {
      for (const TabItem& i : t->items) out.push_back(i.text);
    } else if (ControlState<ListViewState>(c) != nullptr) {
      for (int r = 0; r < ListCount(c); ++r) out.push_back(ListCellText(c, r, 0));
    }
    return out;
  }

  int SliderPos(int id) override {
    return static_cast<int>(SendMessage(Control(id), TBM_GETPOS, 0, 0));
  }
  void MoveSlider(int id, int pos) override { user::MoveSlider(Control(id), pos); }
  int Progress(int id) override {
    return static_cast<int>(SendMessage(Control(id), PBM_GETPOS, 0, 0));
  }
  std::string Address(int id) override { return WindowText(Control(id)); }
  // Always types four fields, so "10.0" types 10, 0 and then -1 twice; an empty or missing part is
  // -1, and a part that does not parse also stays -1 because from_chars leaves value unwritten.
  void TypeAddress(int id, const std::string& dotted) override {
    const std::vector<std::string> parts = PathPartsOf(dotted, '.');
    for (int f = 0; f < 4; ++f) {
      const std::string part = f < static_cast<int>(parts.size()) ? parts[f] : "";
      int value = -1;
      std::from_chars(part.data(), part.data() + part.size(), value);
      user::TypeAddressField(Control(id), f, part.empty() ? -1 : value);
    }
  }

  std::string SelectedTreePath(int id) override {
    auto* s = ControlState<TreeState>(Control(id));
    if (s == nullptr) return {};
    std::string path;
    // Climbs from the selection to its root, putting each parent in front, which gives
    // "Root/Child/Leaf".
    for (TreeNode* n = s->Find(s->selected); n != nullptr; n = s->Find(n->parent))
      path = path.empty() ? n->text : n->text + "/" + path;
    return path;
  }
  // Each part must exactly equal an item's text at the current level, and the last match wins if
  // texts repeat; if any part is missing, nothing is selected.
  void SelectTreePath(int id, const std::string& path) override {
    HWND tree = Control(id);
    auto* s = ControlState<TreeState>(tree);
    if (s == nullptr) return;
    const std::vector<HTREEITEM>* level = &s->roots;
    HTREEITEM found = nullptr;
    for (const std::string& part : PathParts(path)) {
      found = nullptr;
      for (HTREEITEM h : *level)
        if (s->Find(h)->text == part) found = h;
      if (found == nullptr) return;
      level = &s->Find(found)->children;
    }
    user::SelectTreeItem(tree, found);
  }

  int RowCount(int id) override { return ListCount(Control(id)); }
  std::string CellText(int id, int row, int column) override {
    return ListCellText(Control(id), row, column);
  }
  CellColors CellColor(int id, int row, int column) override {
    return ListCellColors(Control(id), row, column);
  }
  void ClickCell(int id, int row, int column) override {
    user::ClickListCell(Control(id), row, column, user::Press::kLeft);
  }
  // A left press comes before the double press, as a double click follows a single one.
  void DoubleClickCell(int id, int row, int column) override {
    user::ClickListCell(Control(id), row, column, user::Press::kLeft);
    user::ClickListCell(Control(id), row, column, user::Press::kDouble);
  }
  void EditLabel(int id, int row, const std::string& text, bool commit) override {
    HWND list = Control(id);
    // The edit control is null when label editing cannot start, and then nothing is typed.
    HWND edit = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABEL, row, 0));
    if (edit == nullptr) return;
    user::TypeText(edit, text);
    user::FinishLabelEdit(list, commit);
  }

  void PressEnter() override { user::PressEnter(dialog_); }
  void PressEscape() override { user::PressEscape(dialog_); }
  void Close() override { user::Close(dialog_); }
  RECT ControlRect(int id) override { return WindowRectInParent(Control(id)); }

 private:
  // Splits character by character; like PathParts it keeps empty fields, so "1..2" gives "1", "",
  // "2".
  static std::vector<std::string> PathPartsOf(const std::string& text, char sep) {
    std::vector<std::string> parts(1);
    for (char c : text) {
      if (c == sep) {
        parts.emplace_back();
      } else {
        parts.back() += c;
      }
    }
    return parts;
  }

  HWND dialog_;
};

}  // namespace

// The caller owns the driver, which holds only the dialog's handle.
std::unique_ptr<DialogDriver> MakeHeadlessDriver(HWND dialog) {
  return std::make_unique<HeadlessDriver>(dialog);
}

}  // namespace platform
