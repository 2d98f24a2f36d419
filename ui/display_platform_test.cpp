#include "ui/display_platform.h"

#include <QtTest>

class DisplayPlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void displayPlatform_data();
  void displayPlatform();
  void checkDisplayPlatform_data();
  void checkDisplayPlatform();
  void thisMachinesPlugins();
};

void DisplayPlatformTest::displayPlatform_data() {
  QTest::addColumn<QByteArray>("chosen");   // QT_QPA_PLATFORM
  QTest::addColumn<QByteArray>("x11");      // DISPLAY
  QTest::addColumn<QByteArray>("wayland");  // WAYLAND_DISPLAY
  QTest::addColumn<bool>("waylandPlugin");
  QTest::addColumn<QByteArray>("platform");
  // The Wayland plugin is installed but no Wayland display is set, so it is not offered.
  QTest::newRow("X11 desktop") << QByteArray() << QByteArray(":0") << QByteArray() << true
                               << QByteArray("xcb");
  // Both are offered, X11 first, which leaves Wayland as the fallback.
  QTest::newRow("Wayland desktop with XWayland")
      << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << true
      << QByteArray("xcb;wayland");
  QTest::newRow("Wayland desktop with XWayland, no Wayland plugin")
      << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << false << QByteArray("xcb");
  QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0") << true
                                << QByteArray("wayland");
  // Nothing remains to try, and the empty result tells the caller so.
  QTest::newRow("Wayland only, no Wayland plugin")
      << QByteArray() << QByteArray() << QByteArray("wayland-0") << false << QByteArray();
  QTest::newRow("no display") << QByteArray() << QByteArray() << QByteArray() << true
                              << QByteArray();
  // The choice is returned although the plugin is marked as missing and an X display is there: a
  // set value switches the automatic choice off.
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

namespace {

// The plugins of the imagined machine. A row that needs one missing gives its own shorter list.
const QStringList kPlugins{"offscreen", "wayland", "wayland-egl", "xcb"};
// The tested code keeps these texts to itself, so they are repeated here and have to be changed in
// both places.
const QString kCannotOpen = QStringLiteral("transport2x2: не удаётся открыть окно: ");
const QString kWithoutWindow =
    QStringLiteral(". Без окна задачи решают transport2x2 --solve и --solve-file");

}  // namespace

void DisplayPlatformTest::checkDisplayPlatform_data() {
  QTest::addColumn<QByteArray>("chosen");   // -platform or QT_QPA_PLATFORM
  QTest::addColumn<QByteArray>("x11");      // -display or DISPLAY
  QTest::addColumn<QByteArray>("wayland");  // WAYLAND_DISPLAY
  QTest::addColumn<QStringList>("plugins");
  QTest::addColumn<QByteArrayList>("answering");  // the displays that answer
  QTest::addColumn<QByteArray>("platform");
  // Empty where a platform can start; then the whole fault must be empty too, without the frame.
  QTest::addColumn<QString>("fault");  // between the two parts every fault's line has
  const QByteArrayList both{":0", "wayland-0"};
  // The stand-ins' faults name the display and what was asked of it.
  const QString x0 = QStringLiteral("X «:0»"), w0 = QStringLiteral("Wayland «wayland-0»");
  QTest::newRow("X11 desktop") << QByteArray() << QByteArray(":0") << QByteArray() << kPlugins
                               << both << QByteArray("xcb") << QString();
  QTest::newRow("X server not answering") << QByteArray() << QByteArray(":0") << QByteArray()
                                          << kPlugins << QByteArrayList() << QByteArray() << x0;
  QTest::newRow("Wayland and XWayland")
      << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << kPlugins << both
      << QByteArray("xcb;wayland") << QString();
  // The X server fails, so its entry is cut from the front of "xcb;wayland" and its fault is
  // dropped.
  QTest::newRow("XWayland not answering: Wayland alone")
      << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << kPlugins
      << QByteArrayList{"wayland-0"} << QByteArray("wayland") << QString();
  // The faults stand in the order in which the platforms were tried, joined by "; ".
  QTest::newRow("neither answering: both named")
      << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << kPlugins << QByteArrayList()
      << QByteArray() << x0 + QStringLiteral("; ") + w0;
  QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0")
                                << kPlugins << both << QByteArray("wayland") << QString();
  QTest::newRow("no display")
      << QByteArray() << QByteArray() << QByteArray() << kPlugins << both << QByteArray()
      << QStringLiteral("не заданы ни DISPLAY, ни WAYLAND_DISPLAY — задайте DISPLAY или -display");
  // No candidate is left here, so no probe is asked; the text comes from the branch for an empty
  // choice and ends with the advice for the missing plugin.
  QTest::newRow("Wayland only, without its plugin")
      << QByteArray() << QByteArray() << QByteArray("wayland-0") << QStringList{"offscreen", "xcb"}
      << both << QByteArray()
      << QStringLiteral(
             "на этом рабочем столе Wayland нет X-сервера, а модуля платформы Qt «wayland» нет — "
             "установите пакет qt6-wayland");
  QTest::newRow("the user's X11 without a display: the probe asked")
      << QByteArray("xcb") << QByteArray() << QByteArray() << kPlugins << both << QByteArray()
      << QStringLiteral("X «»");
  // The X server would answer, but the plugin is looked for first, so the fault is about the
  // package.
  QTest::newRow("the user's X11 without its plugin")
      << QByteArray("xcb") << QByteArray(":0") << QByteArray() << QStringList{"offscreen"} << both
      << QByteArray()
      << QStringLiteral("модуля платформы Qt «xcb» нет — установите пакет qt6-qpa-plugins");
  // Only the X server answers here. The fault names the compositor, which proves that
  // "wayland-egl" is matched by its beginning and is not sent to the X server.
  QTest::newRow("the user's Wayland with EGL, asked of the compositor")
      << QByteArray("wayland-egl") << QByteArray(":0") << QByteArray("wayland-0") << kPlugins
      << QByteArrayList{":0"} << QByteArray() << w0;
  // The options are ignored in the search for the plugin but must still be in the result, since Qt
  // reads them from there.
  QTest::newRow("the user's platform with its options")
      << QByteArray("offscreen:configfile=screens.json") << QByteArray() << QByteArray() << kPlugins
      << both << QByteArray("offscreen:configfile=screens.json") << QString();
  // Case is ignored in the comparison, and the result keeps the user's spelling.
  QTest::newRow("the user's platform, in any case")
      << QByteArray("XCB") << QByteArray(":0") << QByteArray() << kPlugins << both
      << QByteArray("XCB") << QString();
  QTest::newRow("an unknown platform, the others listed")
      << QByteArray("nosuchplatform") << QByteArray(":0") << QByteArray() << kPlugins << both
      << QByteArray()
      << QStringLiteral(
             "модуля платформы Qt «nosuchplatform» нет (есть: offscreen, wayland, wayland-egl, "
             "xcb) — задайте в -platform или QT_QPA_PLATFORM один из них");
  // A candidate that fails does not end the check; with a later one that can start there is no
  // fault at all.
  QTest::newRow("an unknown platform, then one that starts")
      << QByteArray("nosuchplatform;offscreen") << QByteArray() << QByteArray() << kPlugins << both
      << QByteArray("offscreen") << QString();
  // With an empty list there is nothing to recommend, so the text says that there are none and
  // gives no advice.
  QTest::newRow("no plugins at all")
      << QByteArray("offscreen") << QByteArray() << QByteArray() << QStringList() << both
      << QByteArray() << QStringLiteral("модуля платформы Qt «offscreen» нет (нет ни одного)");
}

void DisplayPlatformTest::checkDisplayPlatform() {
  QFETCH(QByteArray, chosen);
  QFETCH(QByteArray, x11);
  QFETCH(QByteArray, wayland);
  QFETCH(QStringList, plugins);
  QFETCH(QByteArrayList, answering);
  QFETCH(QByteArray, platform);
  QFETCH(QString, fault);
  const auto probe = [&answering](const char* what) {
    return [&answering, what](const QByteArray& display) {
      return answering.contains(display) ? QString()
                                         : QStringLiteral("%1 «%2»").arg(
                                               QString::fromUtf8(what), QString::fromUtf8(display));
    };
  };
  const transport::TPlatformCheck check = transport::CheckDisplayPlatform(
      {chosen, x11, wayland}, {plugins, probe("X"), probe("Wayland")});
  QCOMPARE(check.platform, platform);
  // The frame is added here, so the rows hold only the words that differ.
  QCOMPARE(check.fault, fault.isEmpty() ? QString() : kCannotOpen + fault + kWithoutWindow);
}

// The plugins of this machine are found by the names -platform takes, as
// Qt's offscreen one (which every Qt has) shows.
void DisplayPlatformTest::thisMachinesPlugins() {
  const QStringList keys = transport::ThisMachine(QString()).pluginKeys;
  QVERIFY2(keys.contains(QStringLiteral("offscreen")), qPrintable(keys.join(QLatin1Char(' '))));
  // A file name among the keys would mean that the folder listing was used in place of the
  // metadata.
  QVERIFY(!keys.contains(QStringLiteral("libqoffscreen.so")));
  // A folder that does not exist adds nothing and hides nothing: the other folders are still
  // searched.
  QVERIFY(transport::ThisMachine(QStringLiteral("/nonexistent"))
              .pluginKeys.contains(QStringLiteral("offscreen")));
}

// Without a GUI application the tests run where there is no display, as the tested code itself
// does.
QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "display_platform_test.moc"
