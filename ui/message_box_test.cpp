#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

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
  void cleanup();
};

void MessageBoxTest::applicationTitle_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("plain name") << "/usr/bin/transport2x2"
                              << "transport2x2";
  QTest::newRow("extension cut") << "C:/Apps/Project1.exe"
                                 << "Project1";
  QTest::newRow("cut at the first dot") << "/opt/MY.APP.EXE"
                                        << "My";
  QTest::newRow("capital kept, the rest lowered") << "TransPort"
                                                  << "Transport";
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
    QVERIFY2(box.width() >= transport::TitleRoom(box.windowTitle()),
             qPrintable(QStringLiteral("%1 wide, %2 needed for the title")
                            .arg(box.width())
                            .arg(transport::TitleRoom(box.windowTitle()))));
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

void MessageBoxTest::cleanup() { QCOMPARE(transport::testing::WindowsLeft(), QStringList{}); }

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
