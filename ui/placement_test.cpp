#include "ui/placement.h"

#include <QtTest>

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void fitFrame_data();
  void fitFrame();
};

void PlacementTest::fitFrame_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("fitted");
  // The designed frame: the 834 x 599 client area in a frame with 4 px borders
  // and a 24 px title bar, at 773,35.
  const QSize frame(842, 627);
  QTest::newRow("full HD: as designed") << QRect(0, 0, 1920, 1080) << QRect({773, 35}, frame);
  QTest::newRow("1366x768: moved left") << QRect(0, 0, 1366, 768) << QRect({524, 35}, frame);
  QTest::newRow("1280x1024: moved left") << QRect(0, 0, 1280, 1024) << QRect({438, 35}, frame);
  QTest::newRow("1366x640: moved up as well") << QRect(0, 0, 1366, 640) << QRect({524, 13}, frame);
  QTest::newRow("800x600: corner, shrunk") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
  QTest::newRow("narrow but tall: shrunk across only")
      << QRect(0, 0, 700, 1080) << QRect(0, 35, 700, 627);
  QTest::newRow("panel on top: below it") << QRect(0, 40, 1920, 1040) << QRect({773, 40}, frame);
  QTest::newRow("dock on the left of a small screen")
      << QRect(64, 0, 1302, 768) << QRect({524, 35}, frame);
  QTest::newRow("second screen to the right")
      << QRect(1920, 0, 1366, 768) << QRect({1920, 35}, frame);
  QTest::newRow("exactly as large") << QRect(0, 0, 842, 627) << QRect({0, 0}, frame);
}

void PlacementTest::fitFrame() {
  QFETCH(QRect, available);
  QFETCH(QRect, fitted);
  QCOMPARE(transport::FitFrame(QRect(773, 35, 842, 627), available), fitted);
}

QTEST_GUILESS_MAIN(PlacementTest)
#include "placement_test.moc"
