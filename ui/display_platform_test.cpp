/*
 * Checks the platform choice as a table: a row gives the three variables' values and whether the
 * Wayland plugin is there, and the test function compares the plugin list that comes back. The
 * values go in as arguments, so the rows neither depend on the environment of the run nor change
 * it, and a main without a GUI is enough.
 */
#include "ui/display_platform.h"

#include <QtTest>

class DisplayPlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void displayPlatform_data();
  void displayPlatform();
};

void DisplayPlatformTest::displayPlatform_data() {
  QTest::addColumn<QByteArray>("chosen");   // QT_QPA_PLATFORM
  QTest::addColumn<QByteArray>("x11");      // DISPLAY
  QTest::addColumn<QByteArray>("wayland");  // WAYLAND_DISPLAY
  QTest::addColumn<bool>("waylandPlugin");
  QTest::addColumn<QByteArray>("platform");
  QTest::newRow("X11 desktop") << QByteArray() << QByteArray(":0") << QByteArray() << true
                               << QByteArray("xcb");
  QTest::newRow("Wayland desktop with XWayland")
      << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << true
      << QByteArray("xcb;wayland");
  // The Wayland display is set, but without the plugin its name drops out of the list, and no
  // semicolon is left behind.
  QTest::newRow("Wayland desktop with XWayland, no Wayland plugin")
      << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << false << QByteArray("xcb");
  QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0") << true
                                << QByteArray("wayland");
  QTest::newRow("Wayland only, no Wayland plugin")
      << QByteArray() << QByteArray() << QByteArray("wayland-0") << false << QByteArray();
  QTest::newRow("no display") << QByteArray() << QByteArray() << QByteArray() << true
                              << QByteArray();
  // The plugin flag is false, yet wayland comes back: a chosen value is returned before displays
  // or plugins are looked at.
  QTest::newRow("the user's choice stands")
      << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << false
      << QByteArray("wayland");
  QTest::newRow("the user's choice without a display")
      << QByteArray("offscreen") << QByteArray() << QByteArray() << false
      << QByteArray("offscreen");
}

void DisplayPlatformTest::displayPlatform() {
  QFETCH(QByteArray, chosen);
  QFETCH(QByteArray, x11);
  QFETCH(QByteArray, wayland);
  QFETCH(bool, waylandPlugin);
  QFETCH(QByteArray, platform);
  QCOMPARE(transport::DisplayPlatform(chosen, x11, wayland, waylandPlugin), platform);
}

QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "display_platform_test.moc"
