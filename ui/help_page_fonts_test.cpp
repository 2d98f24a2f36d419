// The help page whatever faces the machine has: whole lines, each line's
// ink within its pitch, and no endless layout, in the face that fontconfig
// gives when the designed faces and their stand-ins are missing (a form
// made before the program's font substitutes are installed, or a machine
// with one common face only), at any scale.
//
// Under the tests' fontconfig of one face (testing/one_face_fonts.conf.in)
// CTest names that face in TRANSPORT_TEST_ONLY_FACE.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>
#include <memory>

#include "ui/Unit1.h"
#include "ui/fonts.h"
#include "ui/memo.h"
#include "ui/testing/form_test_case.h"
#include "ui/testing/memo_view.h"
#include "ui/testing/message_box_closer.h"

using namespace transport::testing;

class HelpPageFontsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void formMadeBeforeTheSubstitutes_data();
  void formMadeBeforeTheSubstitutes();
  void formMadeAfterTheSubstitutes_data();
  void formMadeAfterTheSubstitutes();

 private:
  std::unique_ptr<WarningRecorder> warnings_;
};

namespace {

void AddScrollRows() {
  QTest::addColumn<Scroll>("start");
  QTest::addColumn<Scroll>("way");
  QTest::newRow("at opening") << Scroll::None << Scroll::None;
  QTest::newRow("Ctrl+End") << Scroll::None << Scroll::ControlEnd;
  QTest::newRow("PageDown") << Scroll::None << Scroll::PageDown;
  QTest::newRow("PageDown twice") << Scroll::PageDown << Scroll::PageDown;
  QTest::newRow("wheel up") << Scroll::ControlEnd << Scroll::WheelUp;
  QTest::newRow("seventeen times Up") << Scroll::ControlEnd << Scroll::SeventeenTimesUp;
  QTest::newRow("thumb dragged to the end") << Scroll::None << Scroll::ThumbDraggedToTheEnd;
  QTest::newRow("scroll bar's menu: scroll here") << Scroll::None << Scroll::BarMenuScrollHere;
}

// Opens a form's help page, scrolls it, and checks what it shows.
void CheckHelpPage(Scroll start, Scroll way) {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  form.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
  auto* memo = form.findChild<TMemo*>(QStringLiteral("Memo1"));
  QVERIFY(memo && memo->isVisible());
  memo->setFocus(Qt::TabFocusReason);
  ScrollBy(*memo, start);
  ScrollBy(*memo, way);
  const int pitch = memo->LinePitch();
  QCOMPARE(pitch, 26);
  // The text ends on a whole pitch, and the view stops on one.
  const qreal height = memo->document()->documentLayout()->documentSize().height();
  QCOMPARE(std::fmod(height, pitch), 0.0);
  QCOMPARE(memo->verticalScrollBar()->value() % pitch, 0);
  const LinesInView lines = CountLinesInView(*memo);
  QCOMPARE(lines.whole, 16);
  QCOMPARE(lines.cut, 0);
  const QList<LineInk> inks = InkAgainstPitches(*memo);
  QVERIFY2(inks.size() >= 12, "lines with ink in view and beside it");
  const LineInk& worst = inks.first();
  QVERIFY2(worst.rowsAbove == 0 && worst.rowsBelow == 0,
           qPrintable(QStringLiteral("in %1: line %2 «%3»: %4 rows of ink above its pitch, "
                                     "%5 below it")
                          .arg(QFontInfo(memo->font()).family())
                          .arg(worst.line)
                          .arg(worst.text.left(30))
                          .arg(worst.rowsAbove)
                          .arg(worst.rowsBelow)));
}

}  // namespace

void HelpPageFontsTest::initTestCase() {
  QApplication::setCursorFlashTime(0);
  // The fixture is what it says: every family that fontconfig offers, the
  // designed ones and their stand-ins among them, is drawn in that face.
  const QString only = qEnvironmentVariable("TRANSPORT_TEST_ONLY_FACE");
  if (only.isEmpty()) return;
  const QStringList families =
      QFontDatabase::families() +
      QStringList{QStringLiteral("Segoe Print"), QStringLiteral("Steve"), QStringLiteral("Andika")};
  for (const QString& family : families) {
    const QString drawn = QFontInfo(QFont(family)).family();
    QVERIFY2(drawn.startsWith(only), qPrintable(family + QStringLiteral(": ") + drawn));
  }
}

void HelpPageFontsTest::init() { warnings_ = std::make_unique<WarningRecorder>(); }

void HelpPageFontsTest::cleanup() {
  const QStringList warnings = warnings_->warnings();
  warnings_.reset();
  QCOMPARE(WindowsLeft(), QStringList{});
  QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QStringLiteral(" | "))));
}

void HelpPageFontsTest::formMadeBeforeTheSubstitutes_data() { AddScrollRows(); }

void HelpPageFontsTest::formMadeBeforeTheSubstitutes() {
  QFETCH(Scroll, start);
  QFETCH(Scroll, way);
  CheckHelpPage(start, way);
}

void HelpPageFontsTest::formMadeAfterTheSubstitutes_data() { AddScrollRows(); }

void HelpPageFontsTest::formMadeAfterTheSubstitutes() {
  QFETCH(Scroll, start);
  QFETCH(Scroll, way);
  static bool installed = false;  // once, as the program does
  if (!installed) transport::InstallFontSubstitutes();
  installed = true;
  CheckHelpPage(start, way);
}

QTEST_MAIN(HelpPageFontsTest)
#include "help_page_fonts_test.moc"
