// The form from the keyboard alone: the Tab order, the keys that press a
// button, and the focus seen and kept in view.
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "ui/testing/form_test_case.h"
#include "ui/testing/message_box_closer.h"

using namespace transport::testing;

// The tests send keys to whichever widget holds the focus, so a key that moves it wrongly also
// misdirects the keys after it. They start from the main page with no results shown.
class KeyboardTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void tabOrder_data();
  void tabOrder();
  void keysPressTheFocusedButton_data();
  void keysPressTheFocusedButton();
  void focusedControlComesIntoView();
  void focusIsSeenOnEveryControl_data();
  void focusIsSeenOnEveryControl();
};

void KeyboardTest::tabOrder_data() {
  QTest::addColumn<bool>("withResults");
  QTest::addColumn<QStringList>("order");
  // The result boxes stand between Button1 and Button2 in the order, and are stops only when
  // shown: 10 stops before a calculation and 14 after it.
  const QStringList inputs{
      QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit3"),
      QStringLiteral("Edit4"), QStringLiteral("Edit5"), QStringLiteral("Edit6"),
      QStringLiteral("Edit7"), QStringLiteral("Edit8"), QStringLiteral("Button1")};
  QTest::newRow("before results") << false << inputs + QStringList{QStringLiteral("Button2")};
  QTest::newRow("after results") << true
                                 << inputs + QStringList{
                                                 QStringLiteral("Edit9"), QStringLiteral("Edit10"),
                                                 QStringLiteral("Edit11"), QStringLiteral("Edit12"),
                                                 QStringLiteral("Button2")};
}

void KeyboardTest::tabOrder() {
  QFETCH(bool, withResults);
  QFETCH(QStringList, order);
  if (withResults) {
    form_.TypeTask(kTaskOf37);
    QVERIFY(form_.ClickAndCloseMessages("Button1").isEmpty());
  }
  form_.control("Edit1")->setFocus();
  QStringList visited;
  // The stop is noted before Tab leaves it. With 10 stops, ten presses note all of them and the
  // tenth returns to Edit1, which the check after the loop relies on.
  for (int i = 0; i < order.size(); ++i) {
    visited << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(visited, order);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));  // wrapped
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget()->objectName(), order.last());
  // Entering a box with Tab selects its whole text.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // The Tab before this one wraps from the last stop to Edit1; this one enters Edit2.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(form_.control<QLineEdit>("Edit2")->selectedText(),
           form_.control<QLineEdit>("Edit2")->text());
}

void KeyboardTest::keysPressTheFocusedButton_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  // A press of Button1 is recognised by its message, since the boxes have not been filled in, and
  // a press of Button2 by its new caption. The rows for a box expect neither, so they would catch
  // a key passed on to a button.
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("helpCaption");  // Button2's caption afterwards
  const QString help = QStringLiteral("Назад"), main = QStringLiteral("О программе");
  QTest::newRow("Return on calculate")
      << "Button1" << int(Qt::Key_Return) << QStringList{kInputError} << main;
  QTest::newRow("keypad Enter on calculate")
      << "Button1" << int(Qt::Key_Enter) << QStringList{kInputError} << main;
  QTest::newRow("Space on calculate")
      << "Button1" << int(Qt::Key_Space) << QStringList{kInputError} << main;
  QTest::newRow("Return on help") << "Button2" << int(Qt::Key_Return) << QStringList{} << help;
  QTest::newRow("keypad Enter on help") << "Button2" << int(Qt::Key_Enter) << QStringList{} << help;
  QTest::newRow("Return in a box does nothing")
      << "Edit1" << int(Qt::Key_Return) << QStringList{} << main;
  QTest::newRow("keypad Enter in a box does nothing")
      << "Edit5" << int(Qt::Key_Enter) << QStringList{} << main;
}

void KeyboardTest::keysPressTheFocusedButton() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(QStringList, messages);
  QFETCH(QString, helpCaption);
  QWidget* target = form_.control(qPrintable(focused));
  target->setFocus(Qt::TabFocusReason);
  // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it as well.
  const Qt::KeyboardModifiers modifiers =
      key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  // Made before the key is sent, so that it is in place when a message opens. Its texts are read
  // after the click has returned.
  const transport::testing::MessageBoxCloser closer;
  QTest::keyClick(target, Qt::Key(key), modifiers);
  // The whole list is compared, so a key that pressed the button twice would fail by its second
  // message.
  QCOMPARE(closer.texts(), messages);
  QCOMPARE(form_.textOf("Button2"), helpCaption);
}

void KeyboardTest::focusedControlComesIntoView() {
  form_.TypeTask(kTaskOf37);
  QVERIFY(form_.ClickAndCloseMessages("Button1").isEmpty());  // results shown: every stop in play
  // Far smaller than the form's contents, so that many stops lie outside the view until it
  // scrolls.
  form_.form().resize(260, 180);
  auto* scrollArea = form_.form().findChild<QScrollArea*>();
  // The scroll bar appears only when the resize has been processed; moving the focus earlier could
  // test the old, larger view.
  QVERIFY(QTest::qWaitFor([&] { return scrollArea->verticalScrollBar()->isVisible(); }));
  QWidget* viewport = scrollArea->viewport();
  form_.control("Edit1")->setFocus(Qt::TabFocusReason);
  // With 14 stops, 14 Tabs lead back to Edit1. The last two presses go backwards to Button2 and
  // Edit12, so the view also has to jump from the start of the order to its end.
  for (int i = 0; i < 16; ++i) {
    const Qt::Key key = i < 14 ? Qt::Key_Tab : Qt::Key_Backtab;  // round once, and back
    QTest::keyClick(QApplication::focusWidget(), key);
    QWidget* focused = QApplication::focusWidget();
    // The control's place is taken in viewport coordinates, which already include the scrolling.
    // It must lie inside whole, not just touch the view.
    const QRect shown(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
    QVERIFY2(viewport->rect().contains(shown), qPrintable(focused->objectName()));
  }
}

namespace {

// The WCAG relative luminance of an sRGB colour.
double Luminance(const QColor& colour) {
  auto linear = [](double c) {
    // The stored channel value is not proportional to light, so it is made linear before the
    // weighted sum. The weights add up to 1, giving 0 for black and 1 for white.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The order of the colours does not matter. Equal colours give 1; black and white give 1.05 /
  // 0.05 = 21. The added 0.05 also keeps the divisor above zero.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

void KeyboardTest::focusIsSeenOnEveryControl_data() {
  QTest::addColumn<QString>("control");
  // This must be the stop just before the control, as a single Tab has to lead from one to the
  // other. The rows count on the result boxes being shown, so Button2 follows Edit12; on the help
  // page Memo1 comes between Button2 and Edit1.
  QTest::addColumn<QString>("before");  // where the focus comes from, by Tab
  QTest::addColumn<bool>("helpPage");
  QTest::newRow("calculate") << "Button1"
                             << "Edit8" << false;
  QTest::newRow("help") << "Button2"
                        << "Edit12" << false;
  QTest::newRow("back, on the help page") << "Button2"
                                          << "Edit12" << true;
  QTest::newRow("help text") << "Memo1"
                             << "Button2" << true;
  // Each box and the stop before it in the Tab order of the main page.
  const char* const boxes[][2] = {{"Edit1", "Button2"}, {"Edit2", "Edit1"},   {"Edit3", "Edit2"},
                                  {"Edit4", "Edit3"},   {"Edit5", "Edit4"},   {"Edit6", "Edit5"},
                                  {"Edit7", "Edit6"},   {"Edit8", "Edit7"},   {"Edit9", "Button1"},
                                  {"Edit10", "Edit9"},  {"Edit11", "Edit10"}, {"Edit12", "Edit11"}};
  for (const auto& [box, previous] : boxes) {
    QTest::addRow("empty box %s", box)
        << QString::fromLatin1(box) << QString::fromLatin1(previous) << false;
  }
  QTest::newRow("empty box Edit1, on the help page") << "Edit1"
                                                     << "Memo1" << true;
}

void KeyboardTest::focusIsSeenOnEveryControl() {
  // Where the focus mark differs from the control's unfocused look by a
  // contrast of 3:1 or more (WCAG's for what the eye must find), over at
  // least as many pixels as the control is wide and high. An edit box is
  // empty, so that no selected text marks it instead.
  QFETCH(QString, control);
  QFETCH(QString, before);
  QFETCH(bool, helpPage);
  form_.TypeTask(kTaskOf37);
  QVERIFY(form_.ClickAndCloseMessages("Button1").isEmpty());  // the result boxes shown
  if (helpPage) QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  // Cleared last, because the calculation that brings up the result boxes needs the typed input.
  for (auto* box : form_.form().findChildren<QLineEdit*>()) box->clear();
  QWidget* target = form_.control(qPrintable(control));
  // The focus waits on the previous stop while the unfocused picture is taken. It then arrives by
  // a real Tab, so the mark seen is the one a keyboard user gets.
  form_.control(qPrintable(before))->setFocus(Qt::TabFocusReason);
  const QImage unfocused = target->grab().toImage();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), target);
  const QImage focused = target->grab().toImage();
  QCOMPARE(focused.size(), unfocused.size());
  int seen = 0;
  for (int y = 0; y < focused.height(); ++y) {
    for (int x = 0; x < focused.width(); ++x) {
      // Both pictures are of the same size, so pixels are compared in place, and one that differs
      // enough adds 1.
      seen += Contrast(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= 3.0;
    }
  }
  // A box 80 wide and 25 high needs 105 pixels. A one-pixel outline right round it has 206, so a
  // mark along about half the edge is enough.
  const int needed = target->width() + target->height();
  QVERIFY2(seen >= needed,
           qPrintable(QStringLiteral("%1 pixels, %2 needed").arg(seen).arg(needed)));
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
