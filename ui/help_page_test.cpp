// The help page: how it comes and goes, and how its text reads.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>
#include <limits>

#include "ui/fonts.h"
#include "ui/help_text.h"
#include "ui/memo.h"
#include "ui/testing/form_test_case.h"
#include "ui/testing/memo_view.h"

using namespace transport::testing;

class HelpPageTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void helpPageComesAndGoes();
  void helpPageHidesTheTotalOnly();
  void helpPageHoldsTheHelpText();
  void calculationFromTheHelpPage();
  void helpPageShowsSixteenWholeLines();
  void scrollingMovesInWholeLines_data();
  void scrollingMovesInWholeLines();
  void everyHelpLineIsOneMemoLine();
  void wordsStandApart();
  void memoStillWrapsALineThatCannotFit();
  void inkTallerThanThePitchReachesOutEvenly_data();
  void inkTallerThanThePitchReachesOutEvenly();
  void latinWordsReadLetterByLetter_data();
  void latinWordsReadLetterByLetter();
};

void HelpPageTest::helpPageComesAndGoes() {
  const QStringList start = form_.Snapshot();
  // Odd clicks open the page and even ones leave it, so seven clicks make four openings and three
  // returns. Repeating them shows that nothing builds up from one visit to the next.
  for (int click = 1; click <= 7; ++click) {
    QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
    const bool help = click % 2 == 1;
    QCOMPARE(form_.textOf("Button2"),
             help ? QStringLiteral("Назад") : QStringLiteral("О программе"));
    QCOMPARE(form_.shown("Memo1"), help);
    QCOMPARE(form_.shown("Panel1"), !help);
    QCOMPARE(form_.shown("Edit6"), !help);
    QVERIFY(form_.shown("Panel2"));
    // The whole form is compared on return, so a control left hidden, moved or changed by the
    // visit is caught even if it is not named above.
    if (!help) QCOMPARE(form_.Snapshot(), start);
  }
}

// Opening the page hides the total for good: coming back restores the result boxes but not Panel9.
// Only a new calculation brings it back, even though the input has not changed.
void HelpPageTest::helpPageHidesTheTotalOnly() {
  form_.TypeTask(kTaskOf37);
  QVERIFY(form_.ClickAndCloseMessages("Button1").isEmpty());
  form_.ClickAndCloseMessages("Button2");
  QVERIFY(!form_.shown("Panel9"));
  form_.ClickAndCloseMessages("Button2");
  QVERIFY(!form_.shown("Panel9"));
  QVERIFY(form_.shown("Edit9") && form_.shown("Edit12"));
  QCOMPARE(form_.textOf("Edit10"), QStringLiteral("1"));
  form_.ClickAndCloseMessages("Button1");
  QVERIFY(form_.shown("Panel9"));
  QCOMPARE(form_.textOf("Panel9"), QStringLiteral("F min=37"));
}

void HelpPageTest::helpPageHoldsTheHelpText() {
  // The text is read without opening the page, so it must be in the memo from the start. Splitting
  // at the line breaks keeps empty lines and trailing blanks, both of which are compared.
  const QStringList lines =
      form_.control<QTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 36);
  QCOMPARE(lines[0], QStringLiteral("ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ И ПРАВИЛА ПОЛЬЗОВАНИЯ"));
  QCOMPARE(lines[1], QString());
  QVERIFY(lines[3].endsWith(QStringLiteral("Под траснпортной ")));
  QCOMPARE(lines[15], QStringLiteral("После нажатия кнопки \"рассчитать\" программа выдаст ответ "
                                     "в появившейся слева внизу "));
  QCOMPARE(lines[33], QStringLiteral("2026 год."));
  QCOMPARE(lines[35], QStringLiteral("Для выхода из данного раздела справки нажмите кнопку "
                                     "\"назад\", которая нахходится ниже."));
  auto* memo = form_.control<QTextEdit>("Memo1");
  QVERIFY(memo->isReadOnly());
}

// The memo covers the input boxes without disabling them, so a calculation can be run while the
// help page stays open.
void HelpPageTest::calculationFromTheHelpPage() {
  form_.TypeTask(kTaskOf37);
  form_.ClickAndCloseMessages("Button2");
  // Tab still reaches the boxes and the button behind the memo.
  form_.control("Button2")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_.control("Memo1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the memo lets Tab go
  QCOMPARE(QApplication::focusWidget(), form_.control("Edit1"));
  // Seven Tabs from Edit1 visit Edit2, Edit3, Edit4, Edit5, Edit7, Edit8 and then Button1. Were
  // Edit6 still a stop, the seventh would end on Edit8.
  for (int i = 0; i < 7; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_.control("Button1"));  // Edit6 is hidden
  QTest::keyClick(form_.control("Button1"), Qt::Key_Space);
  QVERIFY(form_.shown("Panel9"));
  QCOMPARE(form_.textOf("Panel9"), QStringLiteral("F min=37"));
  QVERIFY(form_.shown("Memo1"));
  QCOMPARE(form_.textOf("Button2"), QStringLiteral("Назад"));
}

void HelpPageTest::helpPageShowsSixteenWholeLines() {
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  auto* memo = form_.control<TMemo>("Memo1");
  const LinesInView lines = CountLinesInView(*memo);
  QCOMPARE(lines.whole, 16);
  // The memo's height need not be a multiple of the pitch: what is left over goes into the
  // viewport's bottom margin, so no line shows in part.
  QCOMPARE(lines.cut, 0);
  QCOMPARE(memo->geometry(), QRect(10, 100, 800, 440));  // the designed place and size
}

void HelpPageTest::scrollingMovesInWholeLines_data() {
  QTest::addColumn<Scroll>("start");  // where the view is brought first
  QTest::addColumn<Scroll>("way");
  QTest::addColumn<int>("moves");  // which way the view moves: 1 down, -1 up, 0 not
  QTest::newRow("at opening") << Scroll::None << Scroll::None << 0;
  QTest::newRow("wheel down") << Scroll::None << Scroll::WheelDown << 1;
  QTest::newRow("wheel up") << Scroll::ControlEnd << Scroll::WheelUp << -1;
  QTest::newRow("PageDown") << Scroll::None << Scroll::PageDown << 1;
  QTest::newRow("PageUp") << Scroll::ControlEnd << Scroll::PageUp << -1;
  QTest::newRow("arrow down") << Scroll::None << Scroll::ArrowDown << 1;
  QTest::newRow("arrow up") << Scroll::ControlEnd << Scroll::ArrowUp << -1;
  QTest::newRow("Ctrl+End") << Scroll::None << Scroll::ControlEnd << 1;
  QTest::newRow("Ctrl+Home") << Scroll::ControlEnd << Scroll::ControlHome << -1;
  QTest::newRow("End, along the line") << Scroll::PageDown << Scroll::End << 0;
  QTest::newRow("Home, along the line") << Scroll::PageDown << Scroll::Home << 0;
  QTest::newRow("scroll bar's down arrow") << Scroll::None << Scroll::BarArrowDown << 1;
  QTest::newRow("scroll bar's up arrow") << Scroll::ControlEnd << Scroll::BarArrowUp << -1;
  QTest::newRow("scroll bar's track below") << Scroll::None << Scroll::BarTrackBelow << 1;
  QTest::newRow("scroll bar's track above") << Scroll::ControlEnd << Scroll::BarTrackAbove << -1;
  QTest::newRow("thumb dragged down") << Scroll::None << Scroll::ThumbDraggedDown << 1;
  QTest::newRow("thumb dragged up") << Scroll::ControlEnd << Scroll::ThumbDraggedUp << -1;
  QTest::newRow("PageDown twice") << Scroll::PageDown << Scroll::PageDown << 1;
  QTest::newRow("seventeen times Up") << Scroll::ControlEnd << Scroll::SeventeenTimesUp << -1;
  QTest::newRow("thumb dragged to the end") << Scroll::None << Scroll::ThumbDraggedToTheEnd << 1;
  QTest::newRow("scroll bar's menu: scroll here") << Scroll::None << Scroll::BarMenuScrollHere << 1;
  QTest::newRow("scroll bar's menu: bottom") << Scroll::None << Scroll::BarMenuBottom << 1;
  QTest::newRow("scroll bar's menu: page up") << Scroll::ControlEnd << Scroll::BarMenuPageUp << -1;
}

void HelpPageTest::scrollingMovesInWholeLines() {
  QFETCH(Scroll, start);
  QFETCH(Scroll, way);
  QFETCH(int, moves);
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  auto* memo = form_.control<TMemo>("Memo1");
  memo->setFocus(Qt::TabFocusReason);
  ScrollBy(*memo, start);
  QScrollBar* bar = memo->verticalScrollBar();
  const int before = bar->value();
  ScrollBy(*memo, way);
  const int after = bar->value();
  QCOMPARE(after > before ? 1 : after < before ? -1 : 0, moves);
  QCOMPARE(after % memo->LinePitch(), 0);
  const LinesInView lines = CountLinesInView(*memo);
  QCOMPARE(lines.whole, 16);
  QCOMPARE(lines.cut, 0);
  // The strip below the last whole line is blank: the memo's own fill,
  // inside its frame and focus frame.
  const QImage box = memo->grab().toImage();
  const qreal scale = box.devicePixelRatio();
  const int textBottom = memo->viewport()->geometry().bottom() + 1;
  const QColor blank = memo->palette().color(QPalette::Base);
  int marked = 0;
  for (int y = qCeil(textBottom * scale); y < qFloor((memo->height() - 3) * scale); ++y) {
    for (int x = qCeil(3 * scale); x < qFloor((memo->viewport()->geometry().right() + 1) * scale);
         ++x) {
      marked += box.pixelColor(x, y) != blank;
    }
  }
  QCOMPARE(marked, 0);
  // No row of a line out of view shows in it, and no row of a line in view
  // is cut off: the ink of each line lies within its own pitch.
  const QList<LineInk> inks = InkAgainstPitches(*memo);
  QVERIFY2(inks.size() >= 12, "lines with ink in view and beside it");
  const LineInk& worst = inks.first();
  QVERIFY2(worst.rowsAbove == 0 && worst.rowsBelow == 0,
           qPrintable(QStringLiteral("line %1 «%2»: %3 rows of ink above its pitch, %4 below it")
                          .arg(worst.line)
                          .arg(worst.text.left(30))
                          .arg(worst.rowsAbove)
                          .arg(worst.rowsBelow)));
}

void HelpPageTest::everyHelpLineIsOneMemoLine() {
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  auto* memo = form_.control<QTextEdit>("Memo1");
  QTextDocument* help = memo->document();
  QCOMPARE(help->blockCount(), 36);
  QStringList wrapped;
  for (QTextBlock block = help->begin(); block.isValid(); block = block.next()) {
    // The layout is valid only because the page has been opened and given its width. Collecting
    // the texts, instead of stopping at the first, makes a failure list the lines that wrapped.
    if (block.layout()->lineCount() != 1) wrapped << block.text();
  }
  QCOMPARE(wrapped, QStringList{});
  // Legible: the letters keep at least four fifths of their natural width.
  const QString word = QStringLiteral("Хлебозавод");
  QFont natural = memo->font();
  natural.setStretch(QFont::Unstretched);
  const qreal kept = QFontMetricsF(memo->font()).horizontalAdvance(word) /
                     QFontMetricsF(natural).horizontalAdvance(word);
  // The 0.01 allows for advances rounded to the pixel grid: a word 100 px wide by nature may
  // shrink to 79 px.
  QVERIFY2(kept >= 0.8 - 0.01, qPrintable(QStringLiteral("%1 of the natural width").arg(kept)));
}

void HelpPageTest::wordsStandApart() {
  // Every gap between two words, as the page draws each line: at least 4
  // columns of blank between the inks of the words at 16 px.
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  auto* memo = form_.control<TMemo>("Memo1");
  // The limit of 4 columns is meant for this pixel size; at another one the measured gaps would
  // not be comparable with it.
  QCOMPARE(QFontInfo(memo->font()).pixelSize(), 16);
  int narrowest = std::numeric_limits<int>::max();
  QString where;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    QTextLayout* layout = block.layout();
    if (layout->lineCount() != 1) continue;  // wrapped lines are another test's
    // A margin of 20 px at either side and one pitch above and below keep ink that overhangs the
    // line inside the image.
    QImage line(memo->viewport()->width() + 40, 3 * memo->LinePitch(), QImage::Format_RGB32);
    line.fill(Qt::white);
    QPainter painter(&line);
    painter.setPen(Qt::black);
    // The layout adds its own place in the document when it draws, so that is taken off, or later
    // lines would fall below the image.
    layout->draw(&painter, QPointF(20, memo->LinePitch()) - layout->position());
    painter.end();
    // A column is blank only if it is pure white from top to bottom, so the grey edge of a
    // smoothed letter counts as ink.
    auto blank = [&](int x) {
      for (int y = 0; y < line.height(); ++y) {
        if (line.pixel(x, y) != qRgb(255, 255, 255)) return false;
      }
      return true;
    };
    const QTextLine drawn = layout->lineAt(0);
    for (qsizetype at = 1; at < text.size(); ++at) {
      // Only the first blank of a run goes on, so a run of several is measured once. Starting at 1
      // leaves out a blank that opens the line and keeps the look back in range.
      if (!text[at].isSpace() || text[at - 1].isSpace()) continue;
      qsizetype end = at;
      while (end < text.size() && text[end].isSpace()) ++end;
      if (end == text.size()) break;  // the line's trailing blank
      // The blank columns around the middle of the space.
      const int middle = 20 + qRound((drawn.cursorToX(int(at)) + drawn.cursorToX(int(end))) / 2);
      // Ink at the very middle leaves the gap at 0. Otherwise it widens both ways to the nearest
      // ink: blank columns 70 to 74 make a gap of 5.
      int gap = 0;
      if (blank(middle)) {
        int left = middle, right = middle;
        while (left > 0 && blank(left - 1)) --left;
        while (right + 1 < line.width() && blank(right + 1)) ++right;
        gap = right - left + 1;
      }
      if (gap < narrowest) {
        narrowest = gap;
        where = text.mid(std::max<qsizetype>(0, at - 12), 24);
      }
    }
  }
  QVERIFY2(narrowest >= 4, qPrintable(QStringLiteral("%1 px in «%2»").arg(narrowest).arg(where)));
  // The stretch that makes room for them stays legible.
  QVERIFY(memo->font().stretch() >= transport::kNarrowestStretch);
}

void HelpPageTest::memoStillWrapsALineThatCannotFit() {
  auto* memo = form_.control<TMemo>("Memo1");
  memo->SetLines({QStringList(30, QStringLiteral("слово")).join(QLatin1Char(' ')),
                  QStringLiteral("короткая строка")});
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  QTextDocument* text = memo->document();
  const int wrapped = text->firstBlock().layout()->lineCount();
  QVERIFY(wrapped > 1);
  QCOMPARE(text->lastBlock().layout()->lineCount(), 1);
  // The lines of a wrapped paragraph keep the pitch, and their ink their pitches.
  QCOMPARE(text->documentLayout()->documentSize().height(), (wrapped + 1) * memo->LinePitch());
  const QList<LineInk> inks = InkAgainstPitches(*memo);
  QCOMPARE(inks.size(), wrapped + 1);
  QCOMPARE(inks.first().rowsAbove + inks.first().rowsBelow, 0);
}

void HelpPageTest::inkTallerThanThePitchReachesOutEvenly_data() {
  QTest::addColumn<int>("pixelSize");
  QTest::newRow("a little taller") << 22;
  QTest::newRow("twice as tall") << 40;
  QTest::newRow("over two pitches tall") << 56;
}

void HelpPageTest::inkTallerThanThePitchReachesOutEvenly() {
  // A face too large for the pitch: still whole lines at the pitch, and each
  // line's ink reaches beyond its pitch about as little as it must (by what
  // the lines' ink has more than the pitch's rows), about as much above as
  // below.
  QFETCH(int, pixelSize);
  auto* memo = form_.control<TMemo>("Memo1");
  QFont large = memo->font();
  large.setPixelSize(pixelSize);
  memo->setFont(large);
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  memo->setFocus(Qt::TabFocusReason);
  ScrollBy(*memo, Scroll::PageDown);
  QCOMPARE(memo->verticalScrollBar()->value() % memo->LinePitch(), 0);
  QCOMPARE(
      std::fmod(memo->document()->documentLayout()->documentSize().height(), memo->LinePitch()),
      0.0);
  const QList<LineInk> inks = InkAgainstPitches(*memo, Lines::All);
  QVERIFY(!inks.isEmpty());
  int top = 0, bottom = 0, above = 0, below = 0, rows = inks.first().pitchRows;
  for (const LineInk& ink : inks) {
    top = std::min(top, ink.first);
    bottom = std::max(bottom, ink.last);
    above = std::max(above, ink.rowsAbove);
    below = std::max(below, ink.rowsBelow);
    rows = std::min(rows, ink.pitchRows);
  }
  const int beyond = std::max(0, bottom - top + 1 - rows);
  QVERIFY2(beyond > 0, "the ink fits the pitch");
  // A row more at a fractional scale, where pitches start between pixels;
  // two where Qt draws the glyphs as outlines (above 64 device pixels), not
  // from whole pixels.
  QVERIFY2(above + below <= beyond + 2 && std::abs(above - below) <= 2,
           qPrintable(QStringLiteral("%1 rows too many; %2 above the pitch, %3 below it")
                          .arg(beyond)
                          .arg(above)
                          .arg(below)));
}

void HelpPageTest::latinWordsReadLetterByLetter_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<int>("line");  // of the help text, from 0
  QTest::newRow("the e-mail address") << "transport2x2@example.org" << 31;
  QTest::newRow("the project's name") << "transport2x2" << 30;
}

void HelpPageTest::latinWordsReadLetterByLetter() {
  // In the handwriting's stand-in, «t» reads as «d», «@» as «0» or «B», and
  // the digits come from another face than the letters: the word is drawn
  // whole in one face, one that has every sign of it, not the handwriting.
  QFETCH(QString, word);
  QFETCH(int, line);
  QVERIFY(transport::HelpLatinWords().contains(word));
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  auto* memo = form_.control<TMemo>("Memo1");
  const QTextBlock block = memo->document()->findBlockByNumber(line);
  const qsizetype at = block.text().indexOf(word);
  QVERIFY2(at >= 0, qPrintable(block.text()));
  QStringList faces;
  QRawFont face;
  for (const QGlyphRun& run : block.layout()->glyphRuns(int(at), int(word.size()))) {
    faces << run.rawFont().familyName();
    face = run.rawFont();
  }
  QCOMPARE(faces, QStringList{QStringLiteral("Andika")});
  for (QChar sign : word) QVERIFY2(face.supportsCharacter(sign), qPrintable(QString(sign)));
  // At the help text's size, not condensed below the rest of it.
  QCOMPARE(face.pixelSize(), 16.0);
  QCOMPARE(QFontInfo(transport::LegibleLatinFont(memo->font())).family(), faces.first());
}

QTEST_MAIN(HelpPageTest)
#include "help_page_test.moc"
