// Widgets for the control classes: made from the model's window, kept in
// step with it, and feeding a person's input back through the user-input
// rules of the model.
#include <algorithm>
#include <optional>

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>

#include "platform/controls/control_view.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/dialog_calls.h"
#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

// The COLORREF's red, green and blue bytes become the colour; the alpha is left at Qt's default,
// so the result is always opaque.
QColor Color(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Only the BS_TYPEMASK bits pick the kind of button; flags outside the mask, such as BS_PUSHLIKE
// and BS_LEFTTEXT, are tested on their own in MakeButton.
DWORD ButtonKind(HWND h) {
  return WindowStyle(h) & BS_TYPEMASK;
}

// Picture `index` of an image list; none for an index it does not hold.
QIcon ImageListIcon(HIMAGELIST images, int index) {
  // A missing list, a negative index (ListItemIcon presets -1 for an item that reports no picture)
  // or an index at or past the image count gives a null icon.
  if (images == nullptr || index < 0 || index >= ImageList_GetImageCount(images)) return {};
  return QIcon(QPixmap::fromImage(ToImage(ImageListImage(images, index))));
}

// An icon view shows each item's picture from the list's large images above
// its name; report views show none of their own.
QVariant ListItemIcon(HWND list, int row) {
  // Only LVS_ICON views get a decoration; report, small-icon and list styles return an empty
  // variant here.
  if ((WindowStyle(list) & LVS_TYPEMASK) != LVS_ICON) return {};
  auto* images =
      reinterpret_cast<HIMAGELIST>(SendMessage(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
  if (images == nullptr) return {};
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  // Presetting -1 means that if LVM_GETITEM fills in nothing, ImageListIcon sees an out-of-range
  // index and returns no picture.
  item.iImage = -1;
  SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  const QIcon icon = ImageListIcon(images, item.iImage);
  // A null icon becomes an empty variant, so the view draws no decoration for that row.
  return icon.isNull() ? QVariant() : QVariant(icon);
}

// The list view's rows and cells as the model shows them.
class ListModel final : public QAbstractTableModel {
 public:
  // The model keeps only the window handle and reads every row, cell and heading from the list
  // window when Qt asks, so the view learns of changes only through Reset.
  explicit ListModel(HWND list) : list_(list) {}
  int rowCount(const QModelIndex& parent) const override {
    // The table is flat: any valid parent has no children, and a window that no longer exists
    // reports zero rows.
    return parent.isValid() || !IsWindow(list_) ? 0 : ListViewRowCount(list_);
  }
  int columnCount(const QModelIndex& parent) const override {
    if (parent.isValid() || !IsWindow(list_)) return 0;
    HWND header = reinterpret_cast<HWND>(SendMessage(list_, LVM_GETHEADER, 0, 0));
    // The column count is the header's item count, raised to at least 1 so a list with no columns
    // (an icon view, say) still shows column 0; a header with 0 items gives 1.
    return std::max<int>(1, static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !IsWindow(list_)) return {};
    switch (role) {
      case Qt::DisplayRole:
        return Q(ListViewCellText(list_, index.row(), index.column()));
      case Qt::DecorationRole:
        // Only column 0 carries the item's picture.
        return index.column() == 0 ? ListItemIcon(list_, index.row()) : QVariant();
      case Qt::ForegroundRole:
        return Color(ListViewCellColors(list_, index.row(), index.column()).text);
      case Qt::BackgroundRole:
        return Color(ListViewCellColors(list_, index.row(), index.column()).background);
      case Qt::TextAlignmentRole:
        // The role expects an int, so the alignment flags are cast; the horizontal part comes from
        // the column's format.
        return static_cast<int>(Alignment(index.column()) | Qt::AlignVCenter);
      case Qt::ToolTipRole: {
        // An empty tooltip string gives no variant, so Qt shows no tip for that cell.
        const std::string tip = ListViewCellTooltip(list_, index.row(), index.column());
        return tip.empty() ? QVariant() : QVariant(Q(tip));
      }
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    // Only column headings are supplied; row headers are left empty.
    if (o != Qt::Horizontal) return {};
    // A heading sits as its column's cells do.
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Alignment(section) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // The heading is read into a 256-byte buffer; LVCOLUMN's fields here are mask, fmt, cx,
    // pszText, cchTextMax and subitem in that order.
    char text[256] = {};
    LVCOLUMN col{LVCF_TEXT, 0, 0, text, sizeof(text), 0};
    SendMessage(list_, LVM_GETCOLUMN, static_cast<WPARAM>(section), reinterpret_cast<LPARAM>(&col));
    return Q(text);
  }
  // The column's fmt is compared for equality: LVCFMT_RIGHT gives right, LVCFMT_CENTER gives
  // centre, any other value gives left.
  Qt::Alignment Alignment(int column) const {
    LVCOLUMN col{LVCF_FMT, 0, 0, nullptr, 0, 0};
    SendMessage(list_, LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
    if (col.fmt == LVCFMT_RIGHT) return Qt::AlignRight;
    if (col.fmt == LVCFMT_CENTER) return Qt::AlignHCenter;
    return Qt::AlignLeft;
  }
  // A reset with nothing in between makes every attached view drop its cached rows and columns and
  // ask the window again; SyncItems calls it when the list's items change.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  HWND list_;
};

// Cells a list draws itself (custom drawing that skips the default) are
// shown as the list drew them; the others as the model's text and colours.
class OwnerCellDelegate final : public QStyledItemDelegate {
 public:
  // The delegate watches the view's viewport so it can see each paint event and drop its cached
  // row picture before cells are drawn.
  OwnerCellDelegate(HWND list, QAbstractItemView* view)
      : QStyledItemDelegate(view), list_(list), viewport_(view->viewport()) {
    viewport_->installEventFilter(this);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    // Cells with no area, or a list window that is gone, go straight to the default painting.
    if (IsWindow(list_) && r.width() > 0 && r.height() > 0) {
      if (const QImage* row = OwnerRow(index, r)) {
        // The cell is cut from the whole-row picture at the column's left edge; with columns 100
        // and 80 wide, column 2 is taken from x = 180.
        painter->drawImage(r.topLeft(), *row, QRect(ColumnLeft(index.column()), 0, r.width(), r.height()));
        return;
      }
      // A picture of width 0 means the list does not draw this cell itself, so the model's text
      // and colours are painted instead.
      const ImagePixels cell = ListViewCellPicture(list_, index.row(), index.column(), r.width(), r.height());
      if (cell.width > 0) {
        painter->drawImage(r.topLeft(), ToImage(cell));
        return;
      }
    }
    // The default styled painting uses the model's display, colour, alignment and icon roles.
    QStyledItemDelegate::paint(painter, option, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (IsWindow(list_))
      if (const int height = ListViewOwnerRowHeight(list_); height > 0) size.setHeight(height);
    return size;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != viewport_) return QStyledItemDelegate::eventFilter(watched, event);
    // Returning false lets the paint go on; the cache is cleared at the start of every viewport
    // paint, so a picture never outlives one paint.
    if (event->type() == QEvent::Paint) row_.reset();  // each paint asks the owner afresh
    return false;
  }

 private:
  // One cached row: which row it is and the picture of all its columns.
  struct Row {
    int index;
    QImage picture;
  };
  // The left edge of a column is the sum of the widths of the columns before it; column 0 starts
  // at 0, and passing the column count gives the total width of all columns.
  int ColumnLeft(int column) const {
    int x = 0;
    for (int i = 0; i < column; ++i)
      x += static_cast<int>(SendMessage(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    return x;
  }
  // The owner draws a whole row at a time: within one paint the row is
  // drawn once and cut into its cells, not once per cell. A cell reaching
  // past the row's columns (a stretched last section) is drawn on its own.
  const QImage* OwnerRow(const QModelIndex& index, const QRect& cell) const {
    // Without a positive owner row height the list does not draw whole rows, and paint falls back
    // to per-cell pictures.
    if (ListViewOwnerRowHeight(list_) <= 0) return nullptr;
    const int width = ColumnLeft(index.model()->columnCount());
    // A cell reaching past the total width of the columns returns null, and paint then asks for
    // that cell alone.
    if (ColumnLeft(index.column()) + cell.width() > width) return nullptr;
    // The cached picture is reused only for the same row at the same height and total width; any
    // difference draws the row again.
    if (!row_ || row_->index != index.row() || row_->picture.height() != cell.height() ||
        row_->picture.width() != width) {
      const ImagePixels whole = ListViewCellPicture(list_, index.row(), 0, width, cell.height());
      // If the list returns a picture of another width, the row is treated as not drawn by the
      // owner.
      if (whole.width != width) return nullptr;
      row_ = Row{index.row(), ToImage(whole)};
    }
    return &row_->picture;
  }

  HWND list_;
  QWidget* viewport_;
  // Mutable because paint and OwnerRow are const yet fill the cache.
  mutable std::optional<Row> row_;
};

// The Delete key pressed in a list view reaches the list as WM_KEYDOWN,
// which tells its parent (LVN_KEYDOWN).
class ListKeys final : public QObject {
 public:
  // Parented to the view, the filter is destroyed with it.
  ListKeys(HWND list, QObject* parent) : QObject(parent), list_(list) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && IsWindow(list_) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      // Only Delete is forwarded, as WM_KEYDOWN with VK_DELETE and an lParam of 0; returning true
      // keeps Qt from acting on the key, while every other key passes on.
      SendMessage(list_, WM_KEYDOWN, VK_DELETE, 0);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  HWND list_;
};

// Ctrl and Shift held with a press on a list whose rows may be selected
// several at once: they decide what the click does to the selection.
class ListClickKeys final : public QObject {
 public:
  using QObject::QObject;
  // Press, release and double-click events record their modifiers before the view handles the
  // click; the filter never consumes an event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick)
      SetModifierKeys(static_cast<QMouseEvent*>(event)->modifiers());
    return QObject::eventFilter(watched, event);
  }
};

// A character typed into a line edit is first offered to the edit's typing
// filter (a numeric edit's, say), with the model's selection set to the
// widget's, since the widget takes the typing itself.
class EditTyping final : public QObject {
 public:
  EditTyping(HWND edit, QLineEdit* widget) : QObject(widget), edit_(edit), widget_(widget) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Anything but a key press passes through untouched.
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Only a single printable character typed without Ctrl, Meta or Alt, into an edit that has a
    // character filter, is offered; Backspace, shortcuts and pasted text go straight to the
    // widget.
    if (!HasCharFilter(edit_) || typed.size() != 1 || !typed[0].isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
      return QObject::eventFilter(watched, event);
    const QString text = widget_->text();
    // The range typed over is the selection, or the empty range at the cursor; with "12345" and
    // "23" selected, from is 1 and to is 3.
    const int from = widget_->hasSelectedText() ? widget_->selectionStart()
                                                 : widget_->cursorPosition();
    const int to = widget_->hasSelectedText() ? from + widget_->selectedText().size() : from;
    // The model counts UTF-8 bytes.
    auto bytes = [&text](int chars) { return static_cast<int>(S(text.left(chars)).size()); };
    SendMessage(edit_, EM_SETSEL, static_cast<WPARAM>(bytes(from)), bytes(to));
    // A refused character is eaten so the widget never inserts it; an accepted one reaches the
    // widget, whose textChanged then reports the new text.
    if (RefusesChar(edit_, typed[0].unicode())) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  HWND edit_;
  QLineEdit* widget_;
};

// The length is asked first and the buffer sized one byte longer for the terminator; a negative
// length (an error) is clamped to 0, and returning c_str() cuts the text at its first NUL.
std::string ComboItemText(HWND combo, int i) {
  const LRESULT n = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
  std::string text(static_cast<std::size_t>(std::max<LRESULT>(0, n)) + 1, '\0');
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  return text.c_str();
}

// The same read as ComboItemText, through the list box's LB_GETTEXTLEN and LB_GETTEXT.
std::string ListBoxItemText(HWND list, int i) {
  const LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  std::string text(static_cast<std::size_t>(std::max<LRESULT>(0, n)) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  return text.c_str();
}

// Only a combo that returns an image list (an extended combo) gives icons; otherwise every item
// has a null icon.
QIcon ComboIcon(HWND combo, int i) {
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessage(combo, CBEM_GETIMAGELIST, 0, 0));
  if (images == nullptr) return {};
  COMBOBOXEXITEM item{};
  item.mask = CBEIF_IMAGE;
  item.iItem = i;
  SendMessage(combo, CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  return ImageListIcon(images, item.iImage);
}

QWidget* MakeButton(HWND h, QWidget* parent) {
  const DWORD kind = ButtonKind(h);
  const bool pushlike = WindowStyle(h) & BS_PUSHLIKE;
  QAbstractButton* button = nullptr;
  // A group box returns before any signal is connected: it takes no clicks.
  if (kind == BS_GROUPBOX) {
    auto* box = new QGroupBox(parent);
    box->lower();  // group boxes frame their siblings, they never cover them
    return box;
  }
  const bool check =
      kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
  const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  // A push-like check box or radio button becomes a checkable push button, so it shows as pressed
  // rather than as a box or circle.
  if ((check || radio) && pushlike) {
    button = new QPushButton(parent);
    button->setCheckable(true);
  } else if (check) {
    auto* box = new QCheckBox(parent);
    // Only the two 3-state kinds allow the partial state; SyncSelection relies on isTristate to
    // pick three states over two.
    box->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
    // BS_LEFTTEXT puts the text to the left of the box by laying the button out right to left.
    if (WindowStyle(h) & BS_LEFTTEXT) box->setLayoutDirection(Qt::RightToLeft);
    button = box;
  } else if (radio) {
    auto* r = new QRadioButton(parent);
    // Left on, Qt would uncheck sibling radio buttons on its own, apart from the model.
    r->setAutoExclusive(false);  // the model keeps the groups
    if (WindowStyle(h) & BS_LEFTTEXT) r->setLayoutDirection(Qt::RightToLeft);
    button = r;
  } else {
    button = new QPushButton(parent);
  }
  // Signals raised while Sync is updating widgets are ignored here and in every handler below, so
  // a programmatic update never comes back as input; the widget is first set back to the window's
  // state and the click then goes to the model, whose change arrives through a later Sync.
  QObject::connect(button, &QAbstractButton::clicked, [h] {
    if (Syncing()) return;
    Sync(h, WidgetOf(h), WindowChange::kSelection);  // the model decides the new state
    user::Click(h);
  });
  // The left button going down and up over a button reaches its window, for
  // the buttons that act while they are held.
  QObject::connect(button, &QAbstractButton::pressed, [h] {
    // The press reaches the window as WM_LBUTTONDOWN with MK_LBUTTON and a point of 0,0; the
    // release follows as WM_LBUTTONUP.
    if (!Syncing()) SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  });
  QObject::connect(button, &QAbstractButton::released, [h] {
    if (!Syncing()) SendMessage(h, WM_LBUTTONUP, 0, 0);
  });
  return button;
}

QWidget* MakeEdit(HWND h, QWidget* parent) {
  if (WindowStyle(h) & ES_MULTILINE) {
    auto* edit = new QPlainTextEdit(parent);
    QObject::connect(edit, &QPlainTextEdit::textChanged, [h, edit] {
      if (Syncing()) return;
      QString text = edit->toPlainText();
      // Qt separates lines with \n while the window's text uses \r\n; SyncText converts back the
      // other way.
      text.replace("\n", "\r\n");
      // When the model does not take the text, the widget is set back from the window's text,
      // undoing the edit.
      if (!user::TypeText(h, S(text))) Sync(h, edit, WindowChange::kText);
    });
    return edit;
  }
  auto* edit = new QLineEdit(parent);
  QObject::connect(edit, &QLineEdit::textChanged, [h, edit](const QString& text) {
    if (Syncing()) return;
    if (!user::TypeText(h, S(text))) Sync(h, edit, WindowChange::kText);
  });
  // Only single-line edits get the typing filter; multi-line edits pass every character to the
  // model as whole text.
  edit->installEventFilter(new EditTyping(h, edit));
  return edit;
}

QWidget* MakeCombo(HWND h, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  // The low two style bits give the combo kind: only CBS_DROPDOWNLIST is read-only, simple and
  // drop-down combos get a line edit.
  combo->setEditable((WindowStyle(h) & 3) != CBS_DROPDOWNLIST);
  QObject::connect(combo, &QComboBox::currentIndexChanged, [h, combo](int index) {
    // Index -1, as a cleared combo reports, is not a choice and is ignored.
    if (Syncing() || index < 0) return;
    user::SelectIndex(h, index);
    // The widget is synced after the choice, so it shows what the model settled on.
    Sync(h, combo, WindowChange::kSelection);
  });
  if (QLineEdit* line = combo->lineEdit()) {
    // textEdited fires only for typing, not for setEditText, so text put in by SyncText or
    // SyncSelection is never sent back.
    QObject::connect(line, &QLineEdit::textEdited, [h](const QString& text) {
      if (!Syncing()) user::TypeText(h, S(text));
    });
  }
  return combo;
}

// Rows as high as the list box's item height, so that a point means the
// same row to the window (LB_ITEMFROMPOINT, LB_GETITEMRECT) as on screen.
class ListBoxRows final : public QStyledItemDelegate {
 public:
  ListBoxRows(HWND h, QObject* parent) : QStyledItemDelegate(parent), h_(h) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (IsWindow(h_))
      size.setHeight(std::max(1, static_cast<int>(SendMessage(h_, LB_GETITEMHEIGHT, 0, 0))));
    return size;
  }

 private:
  HWND h_;
};

// The left button on a single-selection list box goes to its window, as on
// a list box window: the press picks the row (the window's default
// handling), moves while it is held and the release reach a list that drags
// its rows, and the double click is its notification. Qt's own handling
// would change rows while the button is held and tell the window nothing.
class ListBoxMouse final : public QObject {
 public:
  ListBoxMouse(HWND h, QListWidget* list) : QObject(list), h_(h), list_(list) {}

  // Only left-button presses, double clicks, moves and releases are taken; every other event
  // passes on.
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
      return false;
    auto* e = static_cast<QMouseEvent*>(event);
    // A move carries no button of its own, so for moves the held buttons are tested; for the
    // others, the button that changed.
    const bool left = type == QEvent::MouseMove ? (e->buttons() & Qt::LeftButton) != 0
                                                : e->button() == Qt::LeftButton;
    if (!left || !IsWindow(h_)) return false;
    // The window counts rows from its top index: the one Qt shows.
    const int top = list_->verticalScrollBar()->value();
    // The window is first scrolled to Qt's top row so a point names the same row in both; the
    // scroll value is a row index because MakeList scrolls per item.
    if (SendMessage(h_, LB_GETTOPINDEX, 0, 0) != top)
      SendMessage(h_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    // The point sent is in viewport coordinates, where row 0 of the window starts at the
    // viewport's top.
    SendMouseMessage(h_, *e, e->position().toPoint());
    e->accept();
    // The event is consumed, so Qt never changes the row itself; the new row reaches the widget
    // only through the window and a later Sync.
    return true;
  }

 private:
  HWND h_;
  QListWidget* list_;
};

QWidget* MakeList(HWND h, QWidget* parent) {
  auto* list = new QListWidget(parent);
  // Scrolling per item makes the vertical scroll bar's value the index of the top row, which
  // ListBoxMouse and SyncValue both rely on.
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list->setItemDelegate(new ListBoxRows(h, list));
  // Both multiple and extended selection become Qt's multi-selection, and each click sends the
  // clicked row to the model.
  if (WindowStyle(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    QObject::connect(list, &QListWidget::itemClicked, [h, list](QListWidgetItem* item) {
      if (!Syncing()) user::SelectIndex(h, list->row(item));
    });
  } else {
    // A single-selection list reports each new current row; -1, as clearing the list gives, is
    // ignored.
    QObject::connect(list, &QListWidget::currentRowChanged, [h](int row) {
      if (!Syncing() && row >= 0) user::SelectIndex(h, row);
    });
    list->viewport()->installEventFilter(new ListBoxMouse(h, list));
  }
  return list;
}

QWidget* MakeListView(HWND h, QWidget* parent) {
  // The model is made without a parent and given the view as parent below, so it is destroyed with
  // the view.
  auto* model = new ListModel(h);
  QAbstractItemView* view = nullptr;
  // Report style becomes a table without root decoration; every other style becomes an icon-mode
  // list.
  if ((WindowStyle(h) & LVS_TYPEMASK) == LVS_REPORT) {
    auto* tree = new QTreeView(parent);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setHeaderHidden(WindowStyle(h) & LVS_NOCOLUMNHEADER);
    view = tree;
  } else {
    auto* icons = new QListView(parent);
    icons->setViewMode(QListView::IconMode);
    view = icons;
  }
  model->setParent(view);
  view->setModel(model);
  view->setItemDelegate(new OwnerCellDelegate(h, view));
  view->installEventFilter(new ListKeys(h, view));
  // Ctrl and Shift are recorded only for lists that allow more than one selected row.
  if (!(WindowStyle(h) & LVS_SINGLESEL)) view->viewport()->installEventFilter(new ListClickKeys(view));
  // Cells are never edited in place.
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  QObject::connect(view, &QAbstractItemView::clicked, [h, view](const QModelIndex& i) {
    if (Syncing()) return;
    // Owner-drawn rows may hold parts smaller than a cell (a check box): the
    // click keeps its place within the cell.
    if (ListViewOwnerRowHeight(h) > 0) {
      RECT cell{LVIR_BOUNDS, i.column(), 0, 0};
      SendMessage(h, LVM_GETSUBITEMRECT, static_cast<WPARAM>(i.row()),
                  reinterpret_cast<LPARAM>(&cell));
      // The cursor is taken relative to the Qt cell's top-left and clamped into the window's cell;
      // in a cell 50 wide, an offset of 70 becomes 49 and an offset of -3 becomes 0.
      const QPoint at =
          view->viewport()->mapFromGlobal(QCursor::pos()) - view->visualRect(i).topLeft();
      const POINT point{
          cell.left + std::clamp<int>(at.x(), 0, std::max<int>(0, cell.right - cell.left - 1)),
          cell.top + std::clamp<int>(at.y(), 0, std::max<int>(0, cell.bottom - cell.top - 1))};
      user::ClickListAt(h, point, user::Press::kLeft);
      return;
    }
    // Rows the window does not draw itself take the click by row and column.
    user::ClickListCell(h, i.row(), i.column(), user::Press::kLeft);
  });
  // A right click on a row reaches the parent as NM_RCLICK, at its place
  // in the list.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(view, &QWidget::customContextMenuRequested, [h, view](const QPoint& pos) {
    const QModelIndex i = view->indexAt(pos);
    if (Syncing() || !i.isValid()) return;
    // An icon view has no subitem rectangles to map to, so the viewport position, mapped into the
    // view, goes with the cell.
    if (qobject_cast<QTreeView*>(view) == nullptr) {
      // Icons stand where Qt puts them, not in the model's rows: the press
      // keeps its own place, where a menu it opens belongs.
      const QPoint at = view->viewport()->mapTo(view, pos);
      user::ClickListCellAt(h, i.row(), i.column(), POINT{at.x(), at.y()}, user::Press::kRight);
      return;
    }
    RECT cell{LVIR_BOUNDS, i.column(), 0, 0};
    SendMessage(h, LVM_GETSUBITEMRECT, static_cast<WPARAM>(i.row()), reinterpret_cast<LPARAM>(&cell));
    // The menu position is already in viewport coordinates, so subtracting the cell's visual
    // top-left gives the offset inside the cell, clamped as for left clicks.
    const QPoint at = pos - view->visualRect(i).topLeft();
    const POINT point{cell.left + std::clamp<int>(at.x(), 0, std::max<int>(0, cell.right - cell.left - 1)),
                      cell.top + std::clamp<int>(at.y(), 0, std::max<int>(0, cell.bottom - cell.top - 1))};
    user::ClickListAt(h, point, user::Press::kRight);
  });
  QObject::connect(view, &QAbstractItemView::doubleClicked, [h](const QModelIndex& i) {
    // A double click on a cell goes to the model as a double press on that row and column.
    if (!Syncing()) user::ClickListCell(h, i.row(), i.column(), user::Press::kDouble);
  });
  return view;
}

QWidget* MakeTree(HWND h, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  // The tree shows one column of item names with no header.
  tree->setHeaderHidden(true);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, [h, tree](QTreeWidgetItem* now) {
    if (Syncing() || now == nullptr) return;
    // Each item holds its window item handle in its UserRole data, written by SyncItems, and that
    // handle is what the model is given.
    user::SelectTreeItem(h, reinterpret_cast<HTREEITEM>(now->data(0, Qt::UserRole).toULongLong()));
    // The widget is synced right after, so it shows the item the model actually selected.
    Sync(h, tree, WindowChange::kSelection);
  });
  return tree;
}

QWidget* MakeOther(HWND h, const std::string& cls, QWidget* parent) {
  if (cls == TRACKBAR_CLASS) {
    // TBS_VERT chooses a vertical slider; any other style a horizontal one.
    auto* slider = new QSlider((WindowStyle(h) & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    QObject::connect(slider, &QSlider::valueChanged, [h](int v) {
      if (!Syncing()) user::MoveSlider(h, v);
    });
    return slider;
  }
  // A progress bar only shows the window's range and position; it sends nothing back.
  if (cls == PROGRESS_CLASS) return new QProgressBar(parent);
  if (cls == WC_IPADDRESS) {
    auto* edit = new QLineEdit(parent);
    // The pattern allows up to four dot-separated groups of at most three digits, each possibly
    // empty; it limits the count of digits, not their value, so 999 passes.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(R"(^(\d{0,3})?(\.(\d{0,3})?){0,3}$)"), edit));
    QObject::connect(edit, &QLineEdit::textChanged, [h](const QString& text) {
      if (Syncing()) return;
      // Every change sends all four fields, with an empty or missing field as -1; "10.0." sends
      // 10, 0, -1 and -1.
      const QStringList parts = text.split('.');
      for (int f = 0; f < 4; ++f) {
        const QString p = f < parts.size() ? parts[f] : QString();
        user::TypeAddressField(h, f, p.isEmpty() ? -1 : p.toInt());
      }
    });
    return edit;
  }
  if (cls == WC_TABCONTROL) {
    auto* tabs = new QTabBar(parent);
    QObject::connect(tabs, &QTabBar::currentChanged, [h, tabs](int index) {
      if (Syncing() || index < 0) return;
      user::SelectIndex(h, index);
      Sync(h, tabs, WindowChange::kSelection);
    });
    return tabs;
  }
  // A class not handled here returns null, and MakeWidget then makes a plain widget.
  return nullptr;
}

void SyncText(HWND h, QWidget* w) {
  const QString text = Q(WindowText(h));
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    // The text is set only when it differs, so an unchanged window text leaves the widget as it
    // is.
    if (b->text() != text) b->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(text);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    // A label showing a picture keeps it; text is set only on labels with no pixmap.
    if (l->pixmap().isNull()) l->setText(text);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (e->text() != text) {
      e->setText(text);
      // A text the program puts in shows from its start, as the model's
      // caret is: Qt leaves the cursor at the end, and a number too long for
      // a narrow edit would show only its last digits. An edit a person
      // works in keeps its cursor.
      if (!e->hasFocus()) e->setCursorPosition(0);
    }
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    QString plain = text;
    plain.replace("\r\n", "\n");
    // The comparison uses the converted text, so setPlainText, which resets the cursor, runs only
    // on a real change.
    if (p->toPlainText() != plain) p->setPlainText(plain);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Only an editable combo shows the window text; a drop-down list shows the text of its
    // selected item.
    if (c->isEditable() && c->currentText() != text) c->setEditText(text);
  } else if (w->isWindow()) {
    // Any other top-level widget takes the window text as its title.
    w->setWindowTitle(text);
  }
}

void SyncStyle(HWND h, QWidget* w) {
  const DWORD style = WindowStyle(h);
  // The edit rules apply only to a real edit window; the IP address control also uses a line edit
  // but is excluded by its class name.
  if (auto* e = qobject_cast<QLineEdit*>(w); e && ClassName(h) == WC_EDIT) {
    e->setReadOnly(style & ES_READONLY);
    e->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    // The digits-only validator is added only when the edit has no validator yet.
    if ((style & ES_NUMBER) && e->validator() == nullptr)
      e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    const int limit = static_cast<int>(SendMessage(h, EM_GETLIMITTEXT, 0, 0));
    // A limit of 0, or one of 32767 or more, gives a maximum length of 32767; a limit of 10 gives
    // 10.
    e->setMaxLength(limit > 0 && limit < 32767 ? limit : 32767);
    e->setAlignment((style & ES_RIGHT)    ? Qt::AlignRight
                    : (style & ES_CENTER) ? Qt::AlignHCenter
                                          : Qt::AlignLeft);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    p->setReadOnly(style & ES_READONLY);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    const DWORD kind = style & SS_TYPEMASK;
    l->setAlignment((kind == SS_CENTER  ? Qt::AlignHCenter
                     : kind == SS_RIGHT ? Qt::AlignRight
                                        : Qt::AlignLeft) |
                    Qt::AlignVCenter);
    // Only the plain text kinds wrap; other static kinds keep their text on one line.
    l->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
    // Etched, black and grey frames, SS_SUNKEN, and client or static edges all become a sunken
    // box.
    if (kind == SS_ETCHEDFRAME || kind == SS_BLACKFRAME || kind == SS_GRAYFRAME ||
        (style & SS_SUNKEN) || (WindowExStyle(h) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
      l->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // A horizontal etched line replaces any box set above with a sunken horizontal line.
    if (kind == SS_ETCHEDHORZ) l->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  } else if (auto* b = qobject_cast<QPushButton*>(w)) {
    // Only BS_DEFPUSHBUTTON makes the default button; each sync sets the flag anew, so it is
    // cleared when the style changes.
    b->setDefault(ButtonKind(h) == BS_DEFPUSHBUTTON);
  }
}

void SyncItems(HWND h, QWidget* w) {
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Items are rebuilt from the window each time; the index change clear() raises comes during
    // Sync and is ignored by the combo's handler.
    c->clear();
    const int n = static_cast<int>(SendMessage(h, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) c->addItem(ComboIcon(h, i), Q(ComboItemText(h, i)));
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    l->clear();
    const int n = static_cast<int>(SendMessage(h, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) l->addItem(Q(ListBoxItemText(h, i)));
  } else if (auto* t = qobject_cast<QTabBar*>(w)) {
    while (t->count() > 0) t->removeTab(0);
    const int n = static_cast<int>(SendMessage(h, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      TCITEM item{TCIF_TEXT, 0, 0, text, sizeof(text), 0, 0};
      SendMessage(h, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      t->addTab(Q(text));
    }
  } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    tree->clear();
    // The walk goes through siblings by TVGN_NEXT from the first item it is given and descends
    // through each item's TVGN_CHILD before moving on, so the widget keeps the window's order and
    // nesting.
    std::function<void(HTREEITEM, QTreeWidgetItem*)> add = [&](HTREEITEM first,
                                                               QTreeWidgetItem* parent) {
      for (HTREEITEM i = first; i != nullptr;
           i = reinterpret_cast<HTREEITEM>(
               SendMessage(h, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(i)))) {
        char text[512] = {};
        TVITEM it{};
        it.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
        it.hItem = i;
        it.pszText = text;
        it.cchTextMax = sizeof(text);
        // Only the expanded bit of the item's state is asked for.
        it.stateMask = TVIS_EXPANDED;
        SendMessage(h, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, Q(text));
        // The handle is stored as a qulonglong so MakeTree and SyncSelection can match widget
        // items to window items.
        node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<qulonglong>(i)));
        add(reinterpret_cast<HTREEITEM>(
                SendMessage(h, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(i))),
            node);
        // The item's expansion is set after its children are added.
        node->setExpanded(it.state & TVIS_EXPANDED);
      }
    };
    add(reinterpret_cast<HTREEITEM>(SendMessage(h, TVM_GETNEXTITEM, TVGN_ROOT, 0)), nullptr);
  } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    // A list view's model is reset so every row is read again, then each column takes the window's
    // width.
    if (auto* model = dynamic_cast<ListModel*>(view->model())) model->Reset();
    if (auto* tv = qobject_cast<QTreeView*>(view)) {
      for (int c = 0; c < view->model()->columnCount({}); ++c)
        tv->setColumnWidth(c, static_cast<int>(SendMessage(h, LVM_GETCOLUMNWIDTH, c, 0)));
    }
  }
}

void SyncSelection(HWND h, QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    const int check = static_cast<int>(SendMessage(h, BM_GETCHECK, 0, 0));
    // A tristate box takes all three check states; another checkable button is checked only for
    // BST_CHECKED; plain push buttons have no state to set.
    if (auto* box = qobject_cast<QCheckBox*>(w); box && box->isTristate()) {
      box->setCheckState(check == BST_INDETERMINATE ? Qt::PartiallyChecked
                         : check == BST_CHECKED     ? Qt::Checked
                                                    : Qt::Unchecked);
    } else if (b->isCheckable()) {
      b->setChecked(check == BST_CHECKED);
    }
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // CB_GETCURSEL gives -1 with no selection, which clears the combo's current item.
    c->setCurrentIndex(static_cast<int>(SendMessage(h, CB_GETCURSEL, 0, 0)));
    // Setting the index replaces the edit text, so an editable combo takes the window text
    // afterwards.
    if (c->isEditable()) c->setEditText(Q(WindowText(h)));
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    if (l->selectionMode() == QAbstractItemView::MultiSelection) {
      for (int i = 0; i < l->count(); ++i)
        l->item(i)->setSelected(SendMessage(h, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0);
    } else {
      // LB_GETCURSEL gives -1 with no selection, which clears the current row.
      l->setCurrentRow(static_cast<int>(SendMessage(h, LB_GETCURSEL, 0, 0)));
    }
  } else if (auto* t = qobject_cast<QTabBar*>(w)) {
    t->setCurrentIndex(static_cast<int>(SendMessage(h, TCM_GETCURSEL, 0, 0)));
  } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    // The window's caret item is found by its stored handle; a handle of 0 means no selection and
    // clears the current item.
    const auto want = static_cast<qulonglong>(SendMessage(h, TVM_GETNEXTITEM, TVGN_CARET, 0));
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toULongLong() == want) tree->setCurrentItem(*it);
    if (want == 0) tree->setCurrentItem(nullptr);
  } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    // Each selected row is selected across all its columns, and ClearAndSelect replaces whatever
    // was selected before; ListModel keeps at least one column, so columns - 1 is never negative.
    QItemSelection selection;
    const int columns = view->model()->columnCount({});
    for (int r = 0; r < view->model()->rowCount({}); ++r)
      if (ListViewRowSelected(h, r))
        selection.select(view->model()->index(r, 0), view->model()->index(r, columns - 1));
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }
}

void SyncValue(HWND h, QWidget* w) {
  if (auto* s = qobject_cast<QSlider*>(w)) {
    // The range is set before the value, so the value is not clamped to the old range.
    s->setRange(static_cast<int>(SendMessage(h, TBM_GETRANGEMIN, 0, 0)),
                static_cast<int>(SendMessage(h, TBM_GETRANGEMAX, 0, 0)));
    s->setValue(static_cast<int>(SendMessage(h, TBM_GETPOS, 0, 0)));
  } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
    PBRANGE r{};
    SendMessage(h, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&r));
    p->setRange(r.iLow, r.iHigh);
    p->setValue(static_cast<int>(SendMessage(h, PBM_GETPOS, 0, 0)));
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    // The list scrolls so that the window's top index is its top row.
    l->verticalScrollBar()->setValue(static_cast<int>(SendMessage(h, LB_GETTOPINDEX, 0, 0)));
  } else if (auto* e = qobject_cast<QLineEdit*>(w); e && ClassName(h) == WC_IPADDRESS) {
    // The IP address control's widget shows the window text, set only when it differs.
    const QString text = Q(WindowText(h));
    if (e->text() != text) e->setText(text);
  }
}

// One of the system's signs as the style draws it on its message boxes, no
// larger than the control `h` that shows it.
QPixmap SignPixmap(UINT sign, HWND h, const QLabel& label) {
  // Any sign other than error, question and warning is shown as information.
  QStyle::StandardPixmap kind = QStyle::SP_MessageBoxInformation;
  switch (sign) {
    case MB_ICONERROR:
      kind = QStyle::SP_MessageBoxCritical;
      break;
    case MB_ICONQUESTION:
      kind = QStyle::SP_MessageBoxQuestion;
      break;
    case MB_ICONWARNING:
      kind = QStyle::SP_MessageBoxWarning;
      break;
  }
  RECT room{};
  GetClientRect(h, &room);
  QStyle* style = label.style();
  // The picture is the style's message-box icon size, made smaller if the control's client area is
  // narrower or lower than that.
  const int size = std::min({style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &label),
                             static_cast<int>(room.right - room.left),
                             static_cast<int>(room.bottom - room.top)});
  return style->standardIcon(kind, nullptr, &label).pixmap(size, size);
}

void SyncImage(HWND h, QWidget* w) {
  // A top-level window that is not a dialog takes the window's big icon, or its small one if it
  // has no big icon, and the rest below is skipped.
  if (w->isWindow() && !IsDialog(h)) {
    HICON big = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_BIG, 0));
    if (big == nullptr) big = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_SMALL, 0));
    if (big != nullptr) w->setWindowIcon(QIcon(QPixmap::fromImage(ToImage(IconImage(big)))));
    return;
  }
  const std::string cls = ClassName(h);
  HANDLE icon = nullptr, bitmap = nullptr;
  // Static controls give an icon and a bitmap through STM_ messages, buttons through BM_GETIMAGE;
  // other classes give neither.
  if (cls == WC_STATIC) {
    icon = reinterpret_cast<HANDLE>(SendMessage(h, STM_GETICON, 0, 0));
    bitmap = reinterpret_cast<HANDLE>(SendMessage(h, STM_GETIMAGE, IMAGE_BITMAP, 0));
  } else if (cls == WC_BUTTON) {
    icon = reinterpret_cast<HANDLE>(SendMessage(h, BM_GETIMAGE, IMAGE_ICON, 0));
    bitmap = reinterpret_cast<HANDLE>(SendMessage(h, BM_GETIMAGE, IMAGE_BITMAP, 0));
  }
  if (auto* l = qobject_cast<QLabel*>(w); l != nullptr && icon != nullptr) {
    // An icon that IconSign recognises as one of the system signs is drawn by the style, as on its
    // message boxes, instead of from its pixels.
    if (const UINT sign = IconSign(static_cast<HICON>(icon)); sign != 0) {
      l->setPixmap(SignPixmap(sign, h, *l));
      return;
    }
  }
  // The icon is preferred over the bitmap; with neither, the pixels are empty.
  const ImagePixels pixels = icon ? IconImage(static_cast<HICON>(icon))
                             : bitmap
                                 ? BitmapImage(static_cast<HBITMAP>(static_cast<HGDIOBJ>(bitmap)))
                                 : ImagePixels{};
  const QPixmap pixmap = QPixmap::fromImage(ToImage(pixels));
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (pixels.width > 0) {
      l->setPixmap(pixmap);
    } else {
      l->setPixmap(QPixmap());
      l->setText(Q(WindowText(h)));
    }
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setIcon(QIcon(pixmap));
    // The button's icon size is the picture's own size, so it is shown unscaled.
    b->setIconSize(pixmap.size());
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A combo's pictures belong to its items, so the items are read again.
    SyncItems(h, c);
  }
}

// The window whose paint is running; set and restored by PaintingScope.
HWND g_painting = nullptr;

}  // namespace

bool Painting(HWND window) {
  // A null handle never counts as painting, even while no paint is running.
  return window != nullptr && window == g_painting;
}

// The previous value is kept and restored on destruction, so nested scopes unwind correctly.
PaintingScope::PaintingScope(HWND window) : previous_(g_painting) {
  g_painting = window;
}

PaintingScope::~PaintingScope() {
  g_painting = previous_;
}

QWidget* MakeWidget(HWND h, QWidget* parent) {
  const std::string cls = ClassName(h);
  QWidget* w = nullptr;
  // Headers get no widget of their own.
  if (cls == WC_HEADER) return nullptr;  // shown by its list view
  if (cls == WC_BUTTON) {
    w = MakeButton(h, parent);
  } else if (cls == WC_STATIC) {
    w = new QLabel(parent);
  } else if (cls == WC_EDIT) {
    w = MakeEdit(h, parent);
  } else if (cls == WC_COMBOBOX || cls == WC_COMBOBOXEX) {
    w = MakeCombo(h, parent);
  } else if (cls == WC_LISTBOX) {
    w = MakeList(h, parent);
  } else if (cls == WC_LISTVIEW) {
    w = MakeListView(h, parent);
  } else if (cls == WC_TREEVIEW) {
    w = MakeTree(h, parent);
  } else if (cls.empty()) {
    // A window with an empty class name gets a surface widget.
    w = MakeSurfaceWidget(h, parent);
  } else if (cls == "QuelmarkFrame") {
    w = new QMainWindow(parent);
  } else {
    w = MakeOther(h, cls, parent);
  }
  if (w == nullptr) {
    w = new QWidget(parent);
    // A plain top-level widget is not deleted when it is closed.
    if (parent == nullptr) w->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  return w;
}

// Minimised and maximised states of a shown top-level window.
void SyncWindowState(HWND h, QWidget* w) {
  // Only shown top-level widgets take minimised and maximised states.
  if (!w->isWindow() || !w->isVisible()) return;
  const DWORD style = WindowStyle(h);
  // Other state flags are kept; only the minimised and maximised bits are replaced by the window's
  // style.
  Qt::WindowStates state = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (style & WS_MINIMIZE) state |= Qt::WindowMinimized;
  if (style & WS_MAXIMIZE) state |= Qt::WindowMaximized;
  // The state is set only when it changes.
  if (state != w->windowState()) w->setWindowState(state);
}

void Sync(HWND h, QWidget* w, WindowChange change) {
  // A null widget or a destroyed window is ignored; the guard marks everything below, including
  // the nested geometry sync, as sync work that the widgets' handlers ignore.
  if (w == nullptr || !IsWindow(h)) return;
  SyncGuard guard;
  switch (change) {
    case WindowChange::kCreated:
      // Items come before text and selection, because the selection is an index into the items;
      // visibility comes last, after size and state are set.
      SyncStyle(h, w);
      SyncItems(h, w);
      SyncText(h, w);
      SyncSelection(h, w);
      SyncValue(h, w);
      SyncImage(h, w);
      Sync(h, w, WindowChange::kGeometry);
      w->setEnabled(!(WindowStyle(h) & WS_DISABLED));
      // Only child widgets take visibility on creation; a top-level window is shown through a
      // later visibility change.
      if (w->parentWidget() != nullptr) w->setVisible(WindowStyle(h) & WS_VISIBLE);
      break;
    case WindowChange::kText:
      SyncText(h, w);
      break;
    case WindowChange::kStyle:
      SyncStyle(h, w);
      SyncWindowState(h, w);
      break;
    case WindowChange::kVisible: {
      const RECT r = WindowRectInParent(h);
      // Empty top-level windows (a file dialog's frame) are never shown.
      const bool empty = w->isWindow() && (r.right <= r.left || r.bottom <= r.top);
      w->setVisible((WindowStyle(h) & WS_VISIBLE) && !empty);
      SyncWindowState(h, w);
      break;
    }
    case WindowChange::kEnabled:
      w->setEnabled(!(WindowStyle(h) & WS_DISABLED));
      break;
    case WindowChange::kGeometry: {
      const RECT r = WindowRectInParent(h);
      if (w->isWindow()) {
        w->move(r.left, r.top);
        // A top-level window's size is at least 1 by 1.
        const QSize size(std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top));
        if (IsDialog(h)) {
          w->setFixedSize(size);  // dialogs keep their template's size
        } else {
          w->resize(size);
        }
      } else {
        // Child widgets take the window's rectangle in its parent exactly.
        w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      break;
    }
    case WindowChange::kItems:
      SyncItems(h, w);
      SyncSelection(h, w);
      break;
    case WindowChange::kSelection:
      SyncSelection(h, w);
      break;
    case WindowChange::kValue:
      SyncValue(h, w);
      break;
    case WindowChange::kImage:
      SyncImage(h, w);
      break;
    case WindowChange::kFocus:
      w->setFocus();
      break;
    case WindowChange::kPixels:
      w->update();
      break;
    case WindowChange::kCursor: {
      const LONG_PTR cursor = GetClassLongPtr(h, GCLP_HCURSOR);
      // A class cursor of 0 returns the widget to its parent's cursor.
      if (cursor == 0) {
        w->unsetCursor();
      } else {
        w->setCursor(CursorOf(static_cast<int>(cursor)));
      }
      break;
    }
    case WindowChange::kDrawn:
      // A control drawn into through a DC (a preview area) shows those pixels.
      if (auto* l = qobject_cast<QLabel*>(w)) {
        int width = 0, height = 0;
        // The client pixels are wrapped without copying, so copy() is needed for the pixmap to
        // outlive the vector at the end of this block.
        std::vector<std::uint32_t> pixels = ClientPixels(h, &width, &height);
        if (width > 0 && height > 0)
          l->setPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(pixels.data()),
                                                 width, height, width * 4, QImage::Format_ARGB32)
                                              .copy()));
      } else if (!Painting(h)) {
        // Other widgets repaint, unless this window's own paint is running now.
        w->update();
      }
      break;
  }
}

}  // namespace platform::qt::detail
