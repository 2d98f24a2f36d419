// The window on a screen too small for it along one axis (run with an
// offscreen screen of that size): it scrolls along that axis alone.
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "ui/testing/form_test_case.h"

using namespace transport::testing;

class ShortScreenTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void scrollsAlongTheShortAxisOnly();
};

void ShortScreenTest::scrollsAlongTheShortAxisOnly() {
  const QSize designed(834, 599);
  const QRect screen = form_.form().screen()->availableGeometry();
  const bool low = designed.height() > screen.height(), narrow = designed.width() > screen.width();
  QVERIFY2(low != narrow, "run this on a screen too small along one axis only");
  auto* scrollArea = form_.form().findChild<QScrollArea*>();
  QScrollBar* needed = low ? scrollArea->verticalScrollBar() : scrollArea->horizontalScrollBar();
  QScrollBar* needless = low ? scrollArea->horizontalScrollBar() : scrollArea->verticalScrollBar();
  QVERIFY(QTest::qWaitFor([&] { return needed->isVisible(); }));
  QVERIFY2(!needless->isVisible(), "a scroll bar along the axis that fits");
  // Wider (or higher) by the bar, and the whole window on the screen.
  const QSize expected = low ? QSize(designed.width() + needed->width(), screen.height())
                             : QSize(screen.width(), designed.height() + needed->height());
  QCOMPARE(form_.form().size(), expected);
  QVERIFY(screen.contains(form_.form().frameGeometry()));
}

QTEST_MAIN(ShortScreenTest)
#include "short_screen_test.moc"
