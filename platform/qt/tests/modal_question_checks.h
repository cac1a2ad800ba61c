#pragma once
// What the tests of modal questions on Qt share: the record of every Show
// and Hide a top-level widget hears, a press and release of the mouse on a
// button, and the check of what a person sees of a shown question.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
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

}  // namespace modal_question
