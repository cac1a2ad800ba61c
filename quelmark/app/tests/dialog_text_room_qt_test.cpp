// Every dialog of the program made from its template on Qt's offscreen
// platform and translated into each shipped language shows the whole text
// of its labels, buttons, check boxes, radio buttons and group boxes. The
// templates were laid out for the Chinese texts; the English ones are
// longer, and a text cut short (a colon lost, a label wrapped into two
// clipped half lines) is only seen by a person reading the dialog.
// Measured with the real widget's own font and style.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_calls.h"
#include "platform/resources/dialog_template.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "shell/language/language.h"

namespace dialog_text_room {

using ::testing::IsEmpty;

constexpr int kChinese = 2052;
constexpr int kEnglish = 1033;

// Texts left as they are, by language, dialog and control: each one cut
// by the room its template gives it, with no shorter wording that keeps
// its meaning, or on a control nobody sees.
const std::map<std::string, std::string> kLeftClipped = {
    // The machine panel's pause/continue and device buttons stay hidden
    // and disabled in every state of the panel.
    {"1033/106/1075", "never shown"},
    {"1033/106/193", "never shown"},
    // The reference point's corners: two words in a third of the group;
    // one word (as the edges' "Top", "Left") would not say which corner.
    {"1033/174/1207", "corner"},
    {"1033/174/1210", "corner"},
    {"1033/174/1214", "corner"},
    // The light plate's L-shaped source stays hidden and disabled.
    {"1033/258/1155", "never shown"},
    {"2052/258/1155", "never shown"},
    // The picture's brightness slider: no shorter word for brightness.
    {"1033/301/1628", "no shorter word"},
};

INT_PTR NoProcedure(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// The text a widget shows, for the kinds whose text has to fit its place.
std::optional<QString> ShownText(const QWidget* w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  if (const auto* l = qobject_cast<const QLabel*>(w))
    if (l->pixmap().isNull()) return l->text();
  return std::nullopt;
}

// The widget of `control` among the children of its dialog's widget: the
// one at the control's rectangle showing its text. Null unless exactly one
// is.
QWidget* ControlWidget(const QWidget* dialog, HWND control) {
  const RECT r = platform::qt::WidgetRect(control);
  const QRect at(r.left, r.top, r.right - r.left, r.bottom - r.top);
  const QString text = QString::fromStdString(platform::WindowText(control));
  QWidget* found = nullptr;
  int count = 0;
  for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->geometry() == at && ShownText(w) == text) {
      found = w;
      ++count;
    }
  return count == 1 ? found : nullptr;
}

struct Room {
  int need;
  int have;
  const char* what;
};

// What the text of a label needs against what the label has: its width on
// one line when the label is one line high (a longer text wraps into lines
// the label cannot show); wrapped at its width, its height and its longest
// word, when there is room for more lines.
Room LabelRoom(const QLabel* label) {
  const QFontMetrics fm(label->font());
  const QRect room = label->contentsRect();
  const QString text = label->text();
  if (room.height() < 2 * fm.lineSpacing() && !text.contains('\n'))
    return {fm.horizontalAdvance(text), room.width(), "width"};
  const QRect wrapped = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
  if (wrapped.width() > room.width()) return {wrapped.width(), room.width(), "word width"};
  return {wrapped.height(), room.height(), "wrapped height"};
}

// What a push button's text needs: the text with the button's margin and
// frame. (Its size hint is not it: the style widens every text button's
// hint to a floor of its own, whatever the text.)
Room PushButtonRoom(const QPushButton* button) {
  const QStyle* style = button->style();
  const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
  const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
  return {text + margins, button->width(), "width"};
}

// The room a control's text needs and has, by the widget's kind: check and
// radio buttons by their size hint (the indicator and its spacing with the
// text), a group box by its minimum size (the title with its margins).
std::optional<Room> TextRoom(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return LabelRoom(label);
  if (auto* button = qobject_cast<QPushButton*>(w)) return PushButtonRoom(button);
  if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr)
    return Room{w->sizeHint().width(), w->width(), "width"};
  if (auto* box = qobject_cast<QGroupBox*>(w))
    return Room{box->minimumSizeHint().width(), box->width(), "width"};
  return std::nullopt;
}

class DialogTextRoomOnQt : public app_test::ProgramOnQt {
 protected:
  DialogTextRoomOnQt() : ProgramOnQt("dialog_text_room_qt") {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    // Every template, as the program's resource file lists them.
    std::string error;
    auto file = platform::ReadResourceFile(std::filesystem::path(QUELMARK_RESOURCES) / "quelmark.res",
                                           &error);
    ASSERT_TRUE(file.has_value()) << error;
    dialogs_ = std::move(file->dialogs);
    ASSERT_FALSE(dialogs_.empty());
  }

  // The dialog of `t` made on Qt and translated into `language`, under a
  // top-level window of its own when it is a pane or page (a child dialog
  // has a widget only under a parent that has one); answers its window and
  // sets `widget` to the widget its controls are children of.
  HWND MakeTranslated(const platform::DialogTemplate& t, int language, HWND& host,
                      QWidget*& widget) {
    const QWidgetList before = QApplication::topLevelWidgets();
    const bool child = (t.style & WS_CHILD) != 0;
    host = child ? CreateWindowEx(0, WC_DIALOG, "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, nullptr,
                                  nullptr, nullptr, nullptr)
                 : nullptr;
    HWND dialog = platform::CreateDialogFromTemplate(t, host, NoProcedure);
    if (dialog == nullptr) return nullptr;
    SelectLanguage(language);
    TranslateDialog(dialog, t.id);
    ShowWindow(dialog, SW_SHOW);
    Settle();
    widget = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!before.contains(w)) widget = w;
    if (child && widget != nullptr) {
      const QWidgetList inner = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      widget = inner.size() == 1 ? inner.front() : nullptr;
    }
    return dialog;
  }

  // Each clipped text of the dialog as "<language>/<dialog>/<control>" with
  // what it needs and has; controls whose widget is not found go to
  // `unmatched`.
  void ListClipped(const platform::DialogTemplate& t, int language,
                   std::map<std::string, std::string>& clipped,
                   std::vector<std::string>& unmatched) {
    HWND host = nullptr;
    QWidget* widget = nullptr;
    HWND dialog = MakeTranslated(t, language, host, widget);
    const std::string where = std::to_string(language) + "/" + std::to_string(t.id);
    if (dialog == nullptr || widget == nullptr) {
      unmatched.push_back(where);
    } else {
      for (HWND control : platform::ChildWindows(dialog)) {
        const std::string cls = platform::ClassName(control);
        if ((cls != WC_STATIC && cls != WC_BUTTON) || platform::WindowText(control).empty())
          continue;
        const std::string key = where + "/" + std::to_string(GetDlgCtrlID(control));
        QWidget* w = ControlWidget(widget, control);
        if (w == nullptr) {
          unmatched.push_back(key);
          continue;
        }
        const std::optional<Room> room = TextRoom(w);
        if (room && room->need > room->have)
          clipped[key] = "\"" + platform::WindowText(control) + "\" needs " +
                         std::to_string(room->need) + " px of " + room->what + ", has " +
                         std::to_string(room->have);
      }
    }
    if (dialog != nullptr) DestroyWindow(dialog);
    if (host != nullptr) DestroyWindow(host);
    Settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::vector<platform::DialogTemplate> dialogs_;
};

TEST_F(DialogTextRoomOnQt, EveryDialogTextFitsItsControlInBothLanguages) {
  std::map<std::string, std::string> clipped;
  std::vector<std::string> unmatched;
  for (int language : {kChinese, kEnglish})
    for (const platform::DialogTemplate& t : dialogs_) ListClipped(t, language, clipped, unmatched);
  EXPECT_THAT(unmatched, IsEmpty());

  std::cout << "Clipped dialog texts (language/dialog/control):\n";
  for (const auto& [key, what] : clipped) {
    const auto left = kLeftClipped.find(key);
    std::cout << "  " << key << ": " << what
              << (left != kLeftClipped.end() ? " (left: " + left->second + ")" : "") << '\n';
  }
  std::vector<std::string> unexpected;
  for (const auto& [key, what] : clipped)
    if (kLeftClipped.count(key) == 0) unexpected.push_back(key + ": " + what);
  EXPECT_THAT(unexpected, IsEmpty());
  // A text left clipped that now fits leaves the list, so that the list
  // keeps naming only what a person still sees cut.
  std::vector<std::string> fitting;
  for (const auto& [key, why] : kLeftClipped)
    if (clipped.count(key) == 0) fitting.push_back(key);
  EXPECT_THAT(fitting, IsEmpty());
}

}  // namespace dialog_text_room
