/*
 * Opens the real box through ShowMessage and checks its caption, look, keys, window flags, return
 * from a minimise and independence from the desktop's palette. ShowMessage blocks until the box is
 * closed, so checks on the open box run in a callback given to a MessageBoxCloser, which has to be
 * made before the call. Whatever must be judged after the box has gone leaves the callback through
 * captured locals. Around every test function and data row, init starts a warning recorder and
 * cleanup fails the test on any warning or leftover window.
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "ui/classic_look.h"
#include "ui/testing/form_test_case.h"
#include "ui/testing/message_box_closer.h"

using transport::ApplicationTitle;
using transport::ShowMessage;

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void applicationTitle_data();
  void applicationTitle();
  void boxLooksAsDesigned();
  void keyClosesTheBox_data();
  void keyClosesTheBox();
  void boxIsAFixedModalDialogOverItsWindow();
  void minimisedBoxComesBackWithItsWindow();
  void boxKeepsItsLookUnderADarkDesktop();
  void init();
  void cleanup();

 private:
  std::unique_ptr<transport::testing::WarningRecorder> warnings_;
};

void MessageBoxTest::applicationTitle_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  // Without a dot indexOf gives -1, and left(-1) keeps the whole name.
  QTest::newRow("plain name") << "/usr/bin/transport2x2"
                              << "transport2x2";
  QTest::newRow("extension cut") << "C:/Apps/Project1.exe"
                                 << "Project1";
  // The first dot is at 2, so the stem is "MY": "M" is kept and "Y" lowered.
  QTest::newRow("cut at the first dot") << "/opt/MY.APP.EXE"
                                        << "My";
  QTest::newRow("capital kept, the rest lowered") << "TransPort"
                                                  << "Transport";
  // The dot at 0 leaves an empty stem, hence an empty title rather than "hidden".
  QTest::newRow("dot first") << "/opt/.hidden"
                             << "";
  QTest::newRow("Cyrillic") << "/opt/ЗАДАЧА"
                            << "Задача";
}

void MessageBoxTest::applicationTitle() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(path), title);
}

// Opens the box and hands it to inspect, then closes it with key.
void WithOpenBox(const QString& text, Qt::Key key,
                 const transport::testing::MessageBoxCloser::Inspect& inspect) {
  // A failed check in this helper returns from the helper alone: the calling test runs on, though
  // it is already marked as failed.
  const transport::testing::MessageBoxCloser closer(key, inspect);
  ShowMessage(nullptr, text);
  QCOMPARE(closer.texts(), QStringList{text});
  QVERIFY2(!closer.leftOpen(), "the key did not close the box");
}

void MessageBoxTest::boxLooksAsDesigned() {
  WithOpenBox(QStringLiteral("Неправильный ввод данных!"), Qt::Key_Return, [](QMessageBox& box) {
    QCOMPARE(box.text(), QStringLiteral("Неправильный ввод данных!"));
    QCOMPARE(box.icon(), QMessageBox::NoIcon);
    QCOMPARE(box.windowTitle(), ApplicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(box.buttons().size(), 1);
    QAbstractButton* ok = box.buttons().first();
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(box.defaultButton(), ok);
    QCOMPARE(box.escapeButton(), ok);
    // The spacer row that ShowMessage adds to the grid keeps this true even for a short text.
    QVERIFY2(box.width() >= transport::TitleRoom(box.windowTitle()),
             qPrintable(QStringLiteral("%1 wide, %2 needed for the title")
                            .arg(box.width())
                            .arg(transport::TitleRoom(box.windowTitle()))));
    // The distance adds both axes: off by (1, 1) passes, by (2, 1) fails. The box centres its
    // client area, so a 20-pixel title bar with no other border would shift the frame's centre by
    // 10 and fail.
    const QPoint screenCentre = box.screen()->availableGeometry().center();
    QVERIFY2((box.frameGeometry().center() - screenCentre).manhattanLength() <= 2,
             "the box is not centred on the screen");
  });
}

void MessageBoxTest::keyClosesTheBox_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void MessageBoxTest::keyClosesTheBox() {
  QFETCH(int, key);
  WithOpenBox(QStringLiteral("text"), Qt::Key(key), [](QMessageBox&) {});
  QVERIFY(!QApplication::activeModalWidget());
}

void MessageBoxTest::boxIsAFixedModalDialogOverItsWindow() {
  QWidget window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const transport::testing::MessageBoxCloser closer(Qt::Key_Return, [&](QMessageBox& box) {
    const Qt::WindowFlags flags = box.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    // Equal minimum and maximum come from setFixedSize in the box's showEvent, so they hold only
    // once it has been shown.
    QCOMPARE(box.minimumSize(), box.size());
    QCOMPARE(box.maximumSize(), box.size());
    QVERIFY(box.windowHandle());
    QCOMPARE(box.windowHandle()->transientParent(), window.windowHandle());
  });
  ShowMessage(&window, QStringLiteral("text"));
  QCOMPARE(closer.texts(), QStringList{QStringLiteral("text")});
}

void MessageBoxTest::minimisedBoxComesBackWithItsWindow() {
  QWidget window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  bool restored = false;
  const transport::testing::MessageBoxCloser closer(Qt::Key_Return, [&](QMessageBox& box) {
    // As a window manager minimises a dialog: with the window it belongs to.
    window.setWindowState(Qt::WindowMinimized);
    // The window's change reaches the box through its event filter, this one through changeEvent.
    // Both only queue the restoring, so nothing comes back until qWaitFor runs the event loop.
    box.setWindowState(Qt::WindowMinimized);
    restored = QTest::qWaitFor([&] { return !box.isMinimized() && !window.isMinimized(); });
  });
  ShowMessage(&window, QStringLiteral("text"));
  QVERIFY(restored);
}

void MessageBoxTest::boxKeepsItsLookUnderADarkDesktop() {
  // Without a window under it too: the program's look, not the desktop's.
  QImage plain, dark;
  WithOpenBox(QStringLiteral("text"), Qt::Key_Return,
              [&](QMessageBox& box) { plain = transport::testing::GrabWhenActive(box); });
  const QPalette desktop = QApplication::palette();
  QPalette night(QColor(0x35, 0x35, 0x35));  // every role derived from a dark button colour
  night.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
  night.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
  QApplication::setPalette(night);
  // Set after the general palette, because one set without a class name overrides class palettes
  // set before it.
  QApplication::setPalette(night, "QMessageBoxLabel");
  WithOpenBox(QStringLiteral("text"), Qt::Key_Return,
              [&](QMessageBox& box) { dark = transport::testing::GrabWhenActive(box); });
  // Put back before the checks: a failing one returns at once and would leave the dark palette to
  // later tests.
  QApplication::setPalette(desktop);
  QApplication::setPalette(desktop, "QMessageBoxLabel");
  // Two null images compare equal, so without this a failed grab would pass as an unchanged look.
  QVERIFY(!plain.isNull());
  QVERIFY(plain == dark);
  // Equality alone would also hold if both boxes had the same wrong colours.
  QCOMPARE(plain.pixelColor(4, 4), transport::kButtonFace);
}

void MessageBoxTest::init() { warnings_ = std::make_unique<transport::testing::WarningRecorder>(); }

// The recorder is dropped before the checks, which may return early; init would otherwise make the
// next one while the old one still lived.
void MessageBoxTest::cleanup() {
  const QStringList warnings = warnings_->warnings();
  warnings_.reset();
  QCOMPARE(transport::testing::WindowsLeft(), QStringList{});
  QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QStringLiteral(" | "))));
}

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
