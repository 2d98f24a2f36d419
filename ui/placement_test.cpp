/*
 * Checks the frame-fitting arithmetic on plain rectangles. Each data function lists available
 * areas with the frame expected in them, and its test fits the same designed window, placed at
 * 773,35, into each. The scaled test also works out the frame's right and bottom edges in device
 * pixels by itself, so it does not rest on the expected rectangles alone.
 */
#include "ui/placement.h"

#include <QtTest>

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void fitFrame_data();
  void fitFrame();
  void fitFrameAtScale_data();
  void fitFrameAtScale();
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
  // Each axis is clamped by itself: 1366 - 842 = 524 across, 640 - 627 = 13 down.
  QTest::newRow("1366x640: moved up as well") << QRect(0, 0, 1366, 640) << QRect({524, 13}, frame);
  QTest::newRow("800x600: corner, shrunk") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
  // Only the width is cut, so the height grows by the horizontal bar's 14: 627 + 14 = 641.
  QTest::newRow("narrow but tall: shrunk across, higher by the bar")
      << QRect(0, 0, 700, 1080) << QRect(0, 35, 700, 641);
  QTest::newRow("panel on top: below it") << QRect(0, 40, 1920, 1040) << QRect({773, 40}, frame);
  QTest::newRow("dock on the left of a small screen")
      << QRect(64, 0, 1302, 768) << QRect({524, 35}, frame);
  QTest::newRow("second screen to the right")
      << QRect(1920, 0, 1366, 768) << QRect({1920, 35}, frame);
  // An axis counts as cut only where the frame is larger, so an equal size adds no room for a bar.
  QTest::newRow("exactly as large") << QRect(0, 0, 842, 627) << QRect({0, 0}, frame);
  // A vertical scroll bar 14 wide, a horizontal one 14 high.
  QTest::newRow("1024x600: too low only, wider by the bar")
      << QRect(0, 0, 1024, 600) << QRect(168, 0, 856, 600);
  // The height is cut, so the width asks for 842 + 14 = 856 and gets the 850 there are.
  QTest::newRow("too low only, the bar's room cut by the screen")
      << QRect(0, 0, 850, 600) << QRect(0, 0, 850, 600);
  QTest::newRow("too narrow and too low: no more room")
      << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
}

void PlacementTest::fitFrame() {
  QFETCH(QRect, available);
  QFETCH(QRect, fitted);
  QCOMPARE(transport::FitFrame(QRect(773, 35, 842, 627), available, QSize(14, 14)), fitted);
  // Without bars, nothing grows.
  const QRect plain = transport::FitFrame(QRect(773, 35, 842, 627), available);
  QVERIFY(plain.width() <= 842 && plain.height() <= 627);
}

void PlacementTest::fitFrameAtScale_data() {
  QTest::addColumn<qreal>("scale");
  QTest::addColumn<QRect>("available");  // in device-independent pixels
  QTest::addColumn<QRect>("fitted");
  // The frame of openbox: 1 device pixel at the sides, 20 on top, 5 below.
  QTest::newRow("1:1, as FitFrame") << 1.0 << QRect(0, 0, 1024, 600) << QRect(174, 0, 850, 600);
  // FitFrame gives a height of 614. Its client part, 594, scales to 742.5 and rounds to 743; with
  // 20 above and 5 below, the frame would end at 768, past the limit of 767, so one pixel is cut.
  QTest::newRow("1366x768 at 1.25: a pixel left, a pixel lower")
      << 1.25 << QRect(0, 0, 1093, 614) << QRect(243, 0, 850, 613);
  QTest::newRow("1920x1080 at 1.25: moved left, as FitFrame")
      << 1.25 << QRect(0, 0, 1536, 864) << QRect(700, 35, 836, 619);
  // Halves round up, so the margins become 1, 10, 1 and 3, and the height is 10 + 599 + 3 = 612.
  QTest::newRow("3840x2160 at 2: whole pixels, as designed")
      << 2.0 << QRect(0, 0, 1920, 1080) << QRect(773, 35, 836, 612);
}

void PlacementTest::fitFrameAtScale() {
  QFETCH(qreal, scale);
  QFETCH(QRect, available);
  QFETCH(QRect, fitted);
  // The designed client area, 834 x 599, in that frame.
  const QMargins margins(qRound(1 / scale), qRound(20 / scale), qRound(1 / scale),
                         qRound(5 / scale));
  const QRect frame(QPoint(773, 35), QSize(834, 599).grownBy(margins));
  const QRect placed = transport::FitFrameAtScale(frame, margins, available, {14, 14}, scale);
  QCOMPARE(placed, fitted);
  // In device pixels, however Qt rounded the margins from them: on the screen.
  const QRect client = placed.marginsRemoved(margins);
  // Adds the frame's real device margins, 1 here and 5 below, not the rounded logical ones scaled
  // back.
  const int right = qRound(client.left() * scale) + qRound(client.width() * scale) + 1;
  const int bottom = qRound(client.top() * scale) + qRound(client.height() * scale) + 5;
  // QRect::right is the last column inside, hence the + 1: for the 1093 wide area, 1092 scales to
  // 1365 and the limit is 1366, which the frame just meets.
  QVERIFY2(right <= qRound(available.right() * scale) + 1, qPrintable(QString::number(right)));
  QVERIFY2(bottom <= qRound(available.bottom() * scale) + 1, qPrintable(QString::number(bottom)));
}

// Geometry alone needs no display, so a core application is enough.
QTEST_GUILESS_MAIN(PlacementTest)
#include "placement_test.moc"
