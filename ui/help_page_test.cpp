// The help page: how it comes and goes, and how its text reads.
#include <QApplication>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

#include "ui/testing/form_test_case.h"

using namespace transport::testing;

class HelpPageTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void helpPageComesAndGoes();
  void helpPageHidesTheTotalOnly();
  void helpPageHoldsTheHelpText();
  void calculationFromTheHelpPage();
  void helpPageShowsFifteenLines();
  void everyHelpLineIsOneMemoLine();
  void memoStillWrapsALineThatCannotFit();
};

void HelpPageTest::helpPageComesAndGoes() {
  const QStringList start = form_.Snapshot();
  for (int click = 1; click <= 7; ++click) {
    QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
    const bool help = click % 2 == 1;
    QCOMPARE(form_.textOf("Button2"),
             help ? QStringLiteral("Назад") : QStringLiteral("О программе"));
    QCOMPARE(form_.shown("Memo1"), help);
    QCOMPARE(form_.shown("Panel1"), !help);
    QCOMPARE(form_.shown("Edit6"), !help);
    QVERIFY(form_.shown("Panel2"));
    if (!help) QCOMPARE(form_.Snapshot(), start);
  }
}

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

void HelpPageTest::calculationFromTheHelpPage() {
  form_.TypeTask(kTaskOf37);
  form_.ClickAndCloseMessages("Button2");
  // Tab still reaches the boxes and the button behind the memo.
  form_.control("Button2")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_.control("Memo1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the memo lets Tab go
  QCOMPARE(QApplication::focusWidget(), form_.control("Edit1"));
  for (int i = 0; i < 7; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_.control("Button1"));  // Edit6 is hidden
  QTest::keyClick(form_.control("Button1"), Qt::Key_Space);
  QVERIFY(form_.shown("Panel9"));
  QCOMPARE(form_.textOf("Panel9"), QStringLiteral("F min=37"));
  QVERIFY(form_.shown("Memo1"));
  QCOMPARE(form_.textOf("Button2"), QStringLiteral("Назад"));
}

void HelpPageTest::helpPageShowsFifteenLines() {
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  auto* memo = form_.control<QTextEdit>("Memo1");
  const int bottom = memo->viewport()->height();
  int wholeLines = 0;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      QTextCursor cursor(block);
      cursor.setPosition(block.position() + layout->lineAt(i).textStart());
      const QRect line = memo->cursorRect(cursor);
      if (line.top() >= 0 && line.bottom() < bottom) ++wholeLines;
    }
  }
  QVERIFY2(wholeLines >= 15, qPrintable(QStringLiteral("%1 lines").arg(wholeLines)));
}

void HelpPageTest::everyHelpLineIsOneMemoLine() {
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  auto* memo = form_.control<QTextEdit>("Memo1");
  QTextDocument* help = memo->document();
  QCOMPARE(help->blockCount(), 36);
  QStringList wrapped;
  for (QTextBlock block = help->begin(); block.isValid(); block = block.next()) {
    if (block.layout()->lineCount() != 1) wrapped << block.text();
  }
  QCOMPARE(wrapped, QStringList{});
  // Legible: the letters keep at least four fifths of their natural width.
  const QString word = QStringLiteral("Хлебозавод");
  QFont natural = memo->font();
  natural.setStretch(QFont::Unstretched);
  const qreal kept = QFontMetricsF(memo->font()).horizontalAdvance(word) /
                     QFontMetricsF(natural).horizontalAdvance(word);
  QVERIFY2(kept >= 0.8 - 0.01, qPrintable(QStringLiteral("%1 of the natural width").arg(kept)));
}

void HelpPageTest::memoStillWrapsALineThatCannotFit() {
  auto* memo = form_.control<QTextEdit>("Memo1");
  memo->setPlainText(QStringList(20, QStringLiteral("слово")).join(QLatin1Char(' ')) +
                     QLatin1Char('\n') + QStringLiteral("короткая строка"));
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  QTextDocument* text = memo->document();
  QVERIFY(text->firstBlock().layout()->lineCount() > 1);
  QCOMPARE(text->lastBlock().layout()->lineCount(), 1);
}

QTEST_MAIN(HelpPageTest)
#include "help_page_test.moc"
