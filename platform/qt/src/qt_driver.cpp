// Drivers over the widgets: what a person does, done to the Qt widgets so
// that their signals carry it into the model.
#include "qt_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>

#include "platform/dialogs/dialog_calls.h"
#include "platform_qt/qt_backend.h"
#include "qt_internal.h"

namespace platform::qt {
namespace {
using namespace detail;

// Only a key press is sent, with no release, and it is delivered synchronously through the
// widget's event handling. A null target is ignored, so callers may pass a lookup that found
// nothing.
void SendKey(QWidget* to, int key) {
  if (to == nullptr) return;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(to, &press);
}

// Answers and acts on the controls of one dialog by id, each id resolved to its widget on every
// call through W. A missing widget, or one of a kind the method does not handle, gives a neutral
// answer: an empty string, -1, 0, false or no action.
class QtDriver final : public DialogDriver {
 public:
  explicit QtDriver(HWND dialog) : dialog_(dialog) {}
  HWND Dialog() const override { return dialog_; }

  // The casts are tried in order and the first match wins. Line breaks of a plain text edit come
  // back as CRLF, so "a\nb" reads as "a\r\nb".
  std::string Text(int id) override {
    QWidget* w = W(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return S(e->text());
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      QString t = p->toPlainText();
      return S(t.replace("\n", "\r\n"));
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return S(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return S(g->title());
    if (auto* l = qobject_cast<QLabel*>(w)) return S(l->text());
    if (auto* c = qobject_cast<QComboBox*>(w)) return S(c->currentText());
    return {};
  }
  // The line edit gets its whole text selected and then replaced, so the new text is subject to
  // whatever validation applies to typing. Read-only or disabled edits are left unchanged. CRLF
  // from the model becomes "\n" for the plain text edit, the reverse of Text.
  void Type(int id, const std::string& text) override {
    QWidget* w = W(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->isReadOnly() || !e->isEnabled()) return;
      e->setFocus();
      e->selectAll();
      e->insert(Q(text));  // the validator and the length limit apply, as to typing
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      if (p->isReadOnly() || !p->isEnabled()) return;
      QString plain = Q(text);
      p->setPlainText(plain.replace("\r\n", "\n"));
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) {
      c->lineEdit()->selectAll();
      c->lineEdit()->insert(Q(text));
      emit c->lineEdit()->textEdited(c->lineEdit()->text());
    }
  }
  // QAbstractButton::click emits the usual click signals and toggles a checkable button, as a
  // person's click would.
  void Click(int id) override {
    if (auto* b = qobject_cast<QAbstractButton*>(W(id))) b->click();
  }
  // Only a QCheckBox can report the indeterminate state; radio and push buttons answer by
  // isChecked, and a non-button reads as unchecked.
  int CheckState(int id) override {
    auto* b = qobject_cast<QAbstractButton*>(W(id));
    if (b == nullptr) return BST_UNCHECKED;
    if (auto* box = qobject_cast<QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked)
      return BST_INDETERMINATE;
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  }
  bool Enabled(int id) override {
    QWidget* w = W(id);
    return w && w->isEnabled();
  }
  bool Visible(int id) override {
    QWidget* w = W(id);
    return w && w->isVisible();
  }
  // Combos, lists and tab bars are tested before the generic item view because QListWidget is
  // itself an item view; they answer with their current row. Any other view reports the first
  // selected row, or -1 when nothing is selected.
  int Selected(int id) override {
    QWidget* w = W(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
    if (auto* t = qobject_cast<QTabBar*>(w)) return t->currentIndex();
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      const QModelIndexList rows = v->selectionModel()->selectedRows();
      return rows.isEmpty() ? -1 : rows.front().row();
    }
    return -1;
  }
  void Select(int id, int index) override {
    QWidget* w = W(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      c->setCurrentIndex(index);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
      l->setCurrentRow(index);
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
      t->setCurrentIndex(index);
    } else if (qobject_cast<QAbstractItemView*>(w)) {
      // A generic view is selected through ClickCell at column 0, so its clicked signal reports
      // the choice as a click would.
      ClickCell(id, index, 0);
    }
  }
  std::vector<std::string> Items(int id) override {
    QWidget* w = W(id);
    std::vector<std::string> out;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) out.push_back(S(c->itemText(i)));
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
      for (int i = 0; i < l->count(); ++i) out.push_back(S(l->item(i)->text()));
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i) out.push_back(S(t->tabText(i)));
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      // Only top-level rows of the model are counted, and only their first column is read.
      for (int r = 0; r < v->model()->rowCount({}); ++r)
        out.push_back(S(v->model()->index(r, 0).data().toString()));
    }
    return out;
  }
  int SliderPos(int id) override {
    auto* s = qobject_cast<QSlider*>(W(id));
    return s ? s->value() : 0;
  }
  void MoveSlider(int id, int pos) override {
    if (auto* s = qobject_cast<QSlider*>(W(id))) s->setValue(pos);
  }
  int Progress(int id) override {
    auto* p = qobject_cast<QProgressBar*>(W(id));
    return p ? p->value() : 0;
  }
  std::string Address(int id) override { return Text(id); }
  void TypeAddress(int id, const std::string& dotted) override { Type(id, dotted); }
  // Builds the path by walking from the current item up to the root, prepending each text. For
  // example, item "c" under "b" under "a" gives "a/b/c". The result is empty when there is no
  // current item.
  std::string SelectedTreePath(int id) override {
    auto* t = qobject_cast<QTreeWidget*>(W(id));
    if (t == nullptr || t->currentItem() == nullptr) return {};
    std::string path;
    for (QTreeWidgetItem* i = t->currentItem(); i; i = i->parent())
      path = path.empty() ? S(i->text(0)) : S(i->text(0)) + "/" + path;
    return path;
  }
  // Descends one level per '/'-separated part, matching the text of column 0. If any part finds no
  // match, the current item is left as it was. An empty path is a single empty part, which matches
  // only a top-level item with empty text.
  void SelectTreePath(int id, const std::string& path) override {
    auto* t = qobject_cast<QTreeWidget*>(W(id));
    if (t == nullptr) return;
    QTreeWidgetItem* found = nullptr;
    const QStringList parts = Q(path).split('/');
    for (int i = 0; i < parts.size(); ++i) {
      QTreeWidgetItem* next = nullptr;
      const int n = found ? found->childCount() : t->topLevelItemCount();
      for (int k = 0; k < n; ++k) {
        QTreeWidgetItem* c = found ? found->child(k) : t->topLevelItem(k);
        // The loop does not stop at a match, so among children with the same text, the last one
        // wins.
        if (c->text(0) == parts[i]) next = c;
      }
      if (next == nullptr) return;
      found = next;
    }
    t->setCurrentItem(found);
  }
  int RowCount(int id) override {
    auto* v = qobject_cast<QAbstractItemView*>(W(id));
    return v ? v->model()->rowCount({}) : 0;
  }
  std::string CellText(int id, int row, int column) override {
    auto* v = qobject_cast<QAbstractItemView*>(W(id));
    return v ? S(v->model()->index(row, column).data().toString()) : std::string();
  }
  // Text and back colours come from the model's foreground and background roles at that cell, each
  // reduced to its red, green and blue.
  CellColors CellColor(int id, int row, int column) override {
    auto* v = qobject_cast<QAbstractItemView*>(W(id));
    if (v == nullptr) return {0, 0};
    const QModelIndex i = v->model()->index(row, column);
    const QColor t = i.data(Qt::ForegroundRole).value<QColor>();
    const QColor b = i.data(Qt::BackgroundRole).value<QColor>();
    return CellColors{RGB(t.red(), t.green(), t.blue()), RGB(b.red(), b.green(), b.blue())};
  }
  // setCurrentIndex alone does not emit clicked, so the signal is raised here for listeners that
  // act on clicks.
  void ClickCell(int id, int row, int column) override {
    auto* v = qobject_cast<QAbstractItemView*>(W(id));
    if (v == nullptr) return;
    const QModelIndex i = v->model()->index(row, column);
    v->setCurrentIndex(i);
    emit v->clicked(i);  // what a click on the cell reports
  }
  void DoubleClickCell(int id, int row, int column) override {
    auto* v = qobject_cast<QAbstractItemView*>(W(id));
    if (v == nullptr) return;
    // The click comes first, so the current index has moved before doubleClicked is reported, as
    // with a real double click.
    ClickCell(id, row, column);
    emit v->doubleClicked(v->model()->index(row, column));
  }
  // The list is asked through LVM_EDITLABEL for its label editor, which comes back as a window
  // handle whose widget must be a QLineEdit. The text replaces the label, then Return commits it
  // or Escape abandons it.
  void EditLabel(int id, int row, const std::string& text, bool commit) override {
    HWND list = Control(id);
    HWND edit = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABEL, row, 0));
    auto* e = qobject_cast<QLineEdit*>(WidgetOf(edit));
    if (e == nullptr) return;
    e->selectAll();
    e->insert(Q(text));
    SendKey(e, commit ? Qt::Key_Return : Qt::Key_Escape);
  }
  // Return and Escape go to the widget of the focused window, or to the dialog's own widget when
  // that has none.
  void PressEnter() override { SendKey(Focused(), Qt::Key_Return); }
  void PressEscape() override { SendKey(Focused(), Qt::Key_Escape); }
  void Close() override {
    if (QWidget* w = WidgetOf(dialog_)) w->close();
  }
  RECT ControlRect(int id) override { return WidgetRect(Control(id)); }

 private:
  // Maps the id to its control handle and then to its widget; the result is null when either step
  // finds nothing.
  QWidget* W(int id) const { return WidgetOf(Control(id)); }
  QWidget* Focused() const {
    QWidget* w = WidgetOf(GetFocus());
    return w ? w : WidgetOf(dialog_);
  }
  HWND dialog_;
};

// Reads and chooses items of a menu already on screen by command id. It holds the QMenu by
// reference, so the menu must outlive the driver.
class QtMenuDriver final : public MenuDriver {
 public:
  QtMenuDriver(QMenu& shown, HMENU menu, POINT where)
      : shown_(shown), menu_(menu), where_(where) {}
  HMENU Menu() const override { return menu_; }
  POINT Where() const override { return where_; }
  std::string ItemText(UINT command) override {
    QAction* a = Find(&shown_, command);
    return a ? S(a->text()) : std::string();
  }
  bool ItemEnabled(UINT command) override {
    QAction* a = Find(&shown_, command);
    return a && a->isEnabled();
  }
  bool ItemChecked(UINT command) override {
    QAction* a = Find(&shown_, command);
    return a && a->isChecked();
  }
  void Choose(UINT command) override {
    // A disabled item cannot be chosen, as for a person; trigger emits the action's triggered
    // signal.
    if (QAction* a = Find(&shown_, command); a && a->isEnabled()) a->trigger();
  }
  void Dismiss() override { shown_.close(); }

 private:
  // Searches depth first in menu order, descending into a sub-menu where it stands. Actions that
  // carry a sub-menu and separators are never returned. The command is read from the action's data
  // as an unsigned number.
  static QAction* Find(QMenu* menu, UINT command) {
    for (QAction* a : menu->actions()) {
      if (a->menu() != nullptr) {
        if (QAction* found = Find(a->menu(), command)) return found;
      } else if (!a->isSeparator() && a->data().toUInt() == command) {
        return a;
      }
    }
    return nullptr;
  }
  QMenu& shown_;
  HMENU menu_;
  POINT where_;
};

// The file dialog: Qt's own, with the session's panel below its controls.
class SessionFileDialog final : public QFileDialog {
 public:
  explicit SessionFileDialog(FileDialogSession& session) : session_(session) {}
  // With nothing selected, the session is still asked to accept. When it refuses, the dialog stays
  // open.
  void accept() override {
    const QStringList files = selectedFiles();
    // A folder typed into the name box is entered, as Qt's own accept does
    // (the session hears it through directoryEntered); the dialog stays.
    if (!files.isEmpty() && QFileInfo(files.front()).isDir()) {
      setDirectory(files.front());
      if (auto* edit = findChild<QLineEdit*>("fileNameEdit")) edit->clear();
      return;
    }
    if (!files.isEmpty()) session_.SelectFile(S(files.front()));
    if (session_.Accept()) QDialog::accept();
  }
  // The session hears the cancel before the dialog closes.
  void reject() override {
    session_.Cancel();
    QDialog::reject();
  }

 private:
  FileDialogSession& session_;
};

// Patterns "*.dxf;*.plt" with description "Drawings (*.dxf;*.plt)" give "Drawings (*.dxf *.plt)".
// With description "Text files" and "*.txt", the result is "Text files (*.txt)".
QString FilterString(const FileFilter& f) {
  QString patterns = Q(f.patterns);
  patterns.replace(';', ' ');
  // Qt reads the patterns from the last parentheses of the text. The
  // program's descriptions usually show their patterns already, as
  // "Drawings (*.dxf;*.plt)"; those parentheses give way to the real ones
  // rather than standing twice in the list.
  QString description = Q(f.description).trimmed();
  const qsizetype open = description.lastIndexOf('(');
  // Parentheses are stripped only when the text ends with ')'. A description with a '(' in its
  // middle but no closing one at the end is kept whole.
  if (description.endsWith(')') && open >= 0) description = description.left(open).trimmed();
  return description + " (" + patterns + ")";
}

// Drives a shown SessionFileDialog for a script. Each change is made to the dialog and told to the
// session, as the dialog's signals would report it. Panel gives a QtDriver over the session's own
// panel window.
class QtFileDriver final : public FileDialogDriver {
 public:
  QtFileDriver(FileDialogSession& s, SessionFileDialog& d)
      : session_(s), dialog_(d), panel_(MakeDriver(s.panel)) {}
  FileDialogSession& Session() override { return session_; }
  void SelectFile(const std::string& name) override {
    // selectFile moves the list's selection, but the name box may keep its old text, hence the
    // edit below.
    dialog_.selectFile(Q(name));
    // Qt leaves the name box as it was while the box has the focus, and the
    // box is what the dialog accepts: the name goes there as typed.
    const QFileInfo file(QDir(dialog_.directory()).filePath(Q(name)));
    auto* edit = dialog_.findChild<QLineEdit*>("fileNameEdit");
    // A folder name is not copied into the box, and a box already holding the name is not
    // rewritten.
    if (edit != nullptr && !file.isDir() && edit->text() != file.fileName())
      edit->setText(file.fileName());
    session_.SelectFile(name);  // what the list's selection signal reports
  }
  void ChangeFolder(const std::filesystem::path& folder) override {
    dialog_.setDirectory(Q(folder.string()));
    session_.ChangeFolder(folder);
  }
  void ChangeType(int index) override {
    // Out-of-range indexes are ignored. The filter is rebuilt with FilterString so its text
    // matches the string the dialog was given.
    if (index < 0 || index >= static_cast<int>(session_.filters.size())) return;
    dialog_.selectNameFilter(FilterString(session_.filters[index]));
    session_.ChangeType(index);
  }
  // Gives true only if the dialog's accept ended the session as accepted. A folder in the name
  // box, or a session that refuses, yields false.
  bool Accept() override {
    dialog_.accept();
    return session_.Ended() && session_.Accepted();
  }
  void Cancel() override { dialog_.reject(); }
  std::string ShownFileName() override {
    auto* edit = dialog_.findChild<QLineEdit*>("fileNameEdit");
    return edit ? S(edit->text()) : std::string();
  }
  std::filesystem::path ShownFolder() override { return S(dialog_.directory().absolutePath()); }
  // Compares the rebuilt strings. When two filters produce the same text, the first index is
  // answered, and -1 when none matches.
  int ShownType() override {
    const QString shown = dialog_.selectedNameFilter();
    for (int i = 0; i < static_cast<int>(session_.filters.size()); ++i)
      if (FilterString(session_.filters[i]) == shown) return i;
    return -1;
  }
  // Descriptions come in the dialog's order; a shown filter matching several known ones adds each
  // of their descriptions.
  std::vector<std::string> ShownTypes() override {
    std::vector<std::string> out;
    for (const QString& f : dialog_.nameFilters())
      for (const FileFilter& known : session_.filters)
        if (FilterString(known) == f) out.push_back(known.description);
    return out;
  }
  DialogDriver& Panel() override { return *panel_; }

 private:
  FileDialogSession& session_;
  SessionFileDialog& dialog_;
  std::unique_ptr<DialogDriver> panel_;
};

}  // namespace

std::unique_ptr<DialogDriver> MakeDriver(HWND dialog) {
  return std::make_unique<QtDriver>(dialog);
}

std::unique_ptr<MenuDriver> MakeMenuDriver(QMenu& shown, HMENU menu, POINT where) {
  return std::make_unique<QtMenuDriver>(shown, menu, where);
}

void KeepQtSettingsInConfigHome() {
  const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
}

// Builds Qt's own widget dialog from the session and attaches the session's panel. It wires the
// dialog's signals into the session, then either hands the dialog to a pending script or runs it
// modally. Afterwards it makes sure the session has ended and gives the panel back to its parent.
void RunQtFileDialog(FileDialogSession& session) {
  KeepQtSettingsInConfigHome();
  SessionFileDialog dialog(session);
  // The grid layout and the child named "fileNameEdit" used here and in the drivers exist only in
  // Qt's widget dialog, not a native one.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const char* const own_title = session.open ? "Open" : "Save As";
  // Translated in the "QFileDialog" context so the toolkit's own translations give the default
  // title.
  dialog.setWindowTitle(session.title.empty() ? QCoreApplication::translate("QFileDialog", own_title)
                                              : Q(session.title));
  dialog.setAcceptMode(session.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(session.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const FileFilter& f : session.filters) filters << FilterString(f);
  dialog.setNameFilters(filters);
  // An index past the last filter leaves the dialog's default filter selected.
  if (session.filter_index < filters.size()) dialog.selectNameFilter(filters[session.filter_index]);
  dialog.setDirectory(Q(session.folder.string()));
  if (!session.file_name.empty()) dialog.selectFile(Q(session.file_name));
  // The panel's widget sits beside the dialog's own controls while it runs,
  // at its own size and at the top: the file list, which is what a person
  // works in, keeps the dialog's height and takes whatever it gains. A
  // dialog without a panel of its own gets no column.
  QPointer<QWidget> panel = WidgetOf(session.panel);
  // The parent is remembered because adding the panel to the grid reparents it into the dialog.
  QWidget* home = panel ? panel->parentWidget() : nullptr;
  if (panel && !panel->size().isEmpty()) {
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      panel->setFixedSize(panel->size());
      // The panel takes a new rightmost column, from row 1 over the remaining rows. For example, a
      // grid of 4 rows and 3 columns places it at row 1, column 3, spanning 3 rows.
      grid->addWidget(panel, 1, grid->columnCount(), grid->rowCount() - 1, 1, Qt::AlignTop);
      panel->show();
      dialog.resize(dialog.sizeHint());  // the dialog's own size, and the column
    }
  }
  QObject::connect(&dialog, &QFileDialog::currentChanged, [&session](const QString& path) {
    // Folders are skipped here; entering one reaches the session through directoryEntered.
    if (!QFileInfo(path).isDir()) session.SelectFile(S(path));
  });
  QObject::connect(&dialog, &QFileDialog::directoryEntered,
                   [&session](const QString& dir) { session.ChangeFolder(S(dir)); });
  // The filter list is captured by value. A text not in it gives indexOf -1, which is passed on as
  // it is.
  QObject::connect(&dialog, &QFileDialog::filterSelected, [&session, filters](const QString& f) {
    session.ChangeType(static_cast<int>(filters.indexOf(f)));
  });
  if (ScriptedUi* ui = ScriptedUi::Current()) {
    if (std::optional<FileDialogScript> script = ui->TakeFileDialog()) {
      // The dialog is shown without a modal loop, and pending events run once, so its widgets
      // exist and are laid out before the script drives them. The driver lives only for the
      // script's run.
      dialog.show();
      QCoreApplication::processEvents();
      QtFileDriver driver(session, dialog);
      (*script)(driver);
    }
  } else {
    dialog.exec();
  }
  // Whatever path the dialog took, the session always ends, as cancelled if nothing ended it.
  if (!session.Ended()) session.Cancel();
  // Nothing the dialog emits while the panel is taken out or while it is destroyed reaches the
  // ended session.
  dialog.disconnect();
  // The QPointer is null if the panel was destroyed meanwhile, and then nothing is reparented.
  if (panel) panel->setParent(home);  // the panel's window still owns it
}

}  // namespace platform::qt
