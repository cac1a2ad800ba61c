#pragma once
// What the tests of modal questions on Qt share: the record of every Show
// and Hide a top-level widget hears, a press and release of the mouse on a
// button, the check of what a person sees of a shown question, and what is
// seen of a message box answered as it shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <vector>

namespace modal_question {

class ShowsAndHides final : public QObject {
 public:
  ShowsAndHides() { qApp->installEventFilter(this); }
  ~ShowsAndHides() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->isWindow() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
      seen[widget].push_back(event->type());
    return false;
  }
  std::map<QWidget*, std::vector<QEvent::Type>> seen;
};

// The push button of `question` with the text `text`, clicked as the mouse
// clicks it: a press, then a release.
inline void ClickWithTheMouse(QWidget& question, const QString& text) {
  QPushButton* button = nullptr;
  for (QPushButton* b : question.findChildren<QPushButton*>())
    if (b->text() == text) button = b;
  ASSERT_NE(button, nullptr) << text.toStdString();
  const QPointF middle = QRectF(button->rect()).center();
  const QPointF global = button->mapToGlobal(middle);
  QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(button, &release);
}

// What a person needs of a shown question: it is shown and was never
// withdrawn since (a window manager may lose a window mapped, withdrawn and
// mapped again at once), a modal dialog kept over `main`, in front with the
// focus on one of its buttons.
inline void ExpectShownInFront(QWidget* question, QWidget* main, const ShowsAndHides& events) {
  ASSERT_NE(question, nullptr) << "no question shows";
  EXPECT_TRUE(question->isVisible());
  const auto seen = events.seen.find(question);
  ASSERT_NE(seen, events.seen.end());
  EXPECT_EQ(seen->second, std::vector<QEvent::Type>{QEvent::Show}) << "shown once, never hidden";
  EXPECT_EQ(question->windowType(), Qt::Dialog);
  EXPECT_EQ(question->windowModality(), Qt::ApplicationModal);
  ASSERT_NE(question->windowHandle(), nullptr);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(question->windowHandle()->transientParent(), main->windowHandle());
  EXPECT_EQ(QApplication::activeWindow(), question);
  EXPECT_NE(qobject_cast<QPushButton*>(question->focusWidget()), nullptr);
}

// What a person sees of a message box: its text, the window it comes up
// over (its parent's window) and the window it is transient for.
struct SeenBox {
  QString text;
  QWidget* over = nullptr;
  QWindow* transient_for = nullptr;
};

// The message box that shows next (before the event loop runs again) is
// seen into `seen`, shown to `meanwhile`, then answered with OK.
inline void AnswerTheBoxAboutToShow(SeenBox& seen,
                                    std::function<void(QMessageBox&)> meanwhile = {}) {
  QTimer::singleShot(0, [&seen, meanwhile = std::move(meanwhile)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen.text = box->text();
    seen.over = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
    seen.transient_for =
        box->windowHandle() != nullptr ? box->windowHandle()->transientParent() : nullptr;
    if (meanwhile) meanwhile(*box);
    box->button(QMessageBox::Ok)->click();
  });
}

}  // namespace modal_question
