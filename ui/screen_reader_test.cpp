// The form through a screen reader: what it meets and what it hears.
#include <QAccessible>
#include <QApplication>
#include <QtTest>

#include "ui/testing/form_test_case.h"

using namespace transport::testing;

// Asks the opened form's accessible interfaces for the role, name and state that a screen reader
// gets. The fixture opens a fresh form before each test function and each data row, so nothing
// typed or calculated in one carries over, and the tests that need a total type the task and press
// the button themselves.
class ScreenReaderTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void windowIsAFrameNamedForm1();
  void accessibleNames_data();
  void accessibleNames();
  void totalIsANotification();
};

void ScreenReaderTest::windowIsAFrameNamedForm1() {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form_.form());
  QVERIFY(window);
  QCOMPARE(window->role(), QAccessible::Window);
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Form1"));
}

void ScreenReaderTest::accessibleNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("accessibleName");
  // The box numbers do not follow the cells: Edit4 is 1-2 and Edit2 is 2-2, while Edit12 is 2-1
  // and Edit11 is 2-2. Panel9's name is the result itself, so its row holds only once kTaskOf37
  // has been calculated.
  const char* const rows[][2] = {
      {"Edit5", "Запас хлебозавода № 1"},  {"Edit6", "Запас хлебозавода № 2"},
      {"Edit7", "Потребность склада № 1"}, {"Edit8", "Потребность склада № 2"},
      {"Edit1", "Стоимость 1-1"},          {"Edit4", "Стоимость 1-2"},
      {"Edit3", "Стоимость 2-1"},          {"Edit2", "Стоимость 2-2"},
      {"Edit9", "Перевозка 1-1"},          {"Edit10", "Перевозка 1-2"},
      {"Edit12", "Перевозка 2-1"},         {"Edit11", "Перевозка 2-2"},
      {"Button1", "Рассчитать!"},          {"Button2", "О программе"},
      {"Memo1", "Справка о программе"},    {"Panel9", "F min=37"},
  };
  for (const auto& [name, accessibleName] : rows) {
    // The control's name is also the row's tag, so a failure tells which control it was.
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(accessibleName);
  }
}

void ScreenReaderTest::accessibleNames() {
  QFETCH(QString, name);
  QFETCH(QString, accessibleName);
  form_.TypeTask(kTaskOf37);
  QVERIFY(form_.ClickAndCloseMessages("Button1").isEmpty());
  QAccessibleInterface* box =
      QAccessible::queryAccessibleInterface(form_.control(qPrintable(name)));
  QVERIFY(box);
  QCOMPARE(box->text(QAccessible::Name), accessibleName);
}

void ScreenReaderTest::totalIsANotification() {
  // Screen readers read a notification out as it comes into view, wherever
  // the focus is: the user hears the total without leaving the button.
  form_.TypeTask(kTaskOf37);
  QWidget* button = form_.control("Button1");
  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), button);
  QAccessibleInterface* total = QAccessible::queryAccessibleInterface(form_.control("Panel9"));
  QCOMPARE(total->role(), QAccessible::Notification);
  QCOMPARE(total->text(QAccessible::Name), QStringLiteral("F min=37"));
  // Role and name do not tell whether the panel is on view, so its state is checked too.
  QVERIFY(!total->state().invisible);
}

QTEST_MAIN(ScreenReaderTest)
#include "screen_reader_test.moc"
