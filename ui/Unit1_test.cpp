#include "ui/Unit1.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "ui/fonts.h"

namespace {

const char* const kInputError = "Неправильный ввод данных!";
const char* const kBalance = "Количество товара на заводе не равняется требуемому на складах!";
const char* const kPositivity =
    "Количество запасов и количество требуемого товара - величины строго положительные!";
const char* const kCostSign =
    "Себестоимость доставки товара для любого завода в любой склад - величина "
    "неотрицательная!";

// The boxes in the order stock 1, stock 2, demand 1, demand 2, then costs
// 1-1, 1-2, 2-1, 2-2.
const char* const kInputBoxes[] = {"Edit5", "Edit6", "Edit7", "Edit8",
                                   "Edit1", "Edit4", "Edit3", "Edit2"};

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void startsAsDesigned();
  void controlsStackAsDesigned();
  void fontsResolveToInstalledFaces_data();
  void fontsResolveToInstalledFaces();
  void coloursAsDesigned_data();
  void coloursAsDesigned();
  void scrollsInsteadOfMovingControls();
  void tabOrder_data();
  void tabOrder();
  void faultyInputShowsOneMessage_data();
  void faultyInputShowsOneMessage();
  void showsTheCheapestPlan();
  void failedCalculationKeepsEarlierResults();
  void separatorFollowsTheLocale_data();
  void separatorFollowsTheLocale();
  void helpPageComesAndGoes();
  void helpPageHidesTheTotalOnly();
  void helpPageHoldsTheHelpText();
  void calculationFromTheHelpPage();

 private:
  template <typename T = QWidget>
  T* control(const char* name) const {
    T* found = form_->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
  }
  QString textOf(const char* name) const { return control(name)->property("text").toString(); }
  bool shown(const char* name) const { return control(name)->isVisible(); }
  // Types costs 1-1, 1-2, 2-1, 2-2 and the counts into their boxes.
  void type(const QStringList& texts);
  // Clicks the button; returns the texts of the message boxes that opened,
  // each closed with Enter.
  QStringList clickAndCloseMessages(const char* button);
  // Every control's name, visibility and text, to see that nothing changed.
  QStringList snapshot() const;

  std::unique_ptr<TForm1> form_;
};

void FormTest::initTestCase() { transport::InstallFontSubstitutes(); }

void FormTest::init() {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void FormTest::cleanup() {
  form_.reset();
  QLocale::setDefault(QLocale::c());
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QVERIFY2(!window->isVisible(), qPrintable(window->objectName() + " left open"));
  }
}

void FormTest::type(const QStringList& texts) {
  QCOMPARE(texts.size(), 8);
  for (int i = 0; i < texts.size(); ++i) control<QLineEdit>(kInputBoxes[i])->setText(texts[i]);
}

QStringList FormTest::clickAndCloseMessages(const char* button) {
  QStringList messages;
  QTimer closer;
  closer.setInterval(5);
  connect(&closer, &QTimer::timeout, [&messages] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  closer.start();
  QTest::mouseClick(control(button), Qt::LeftButton);  // returns once any box is closed
  return messages;
}

QStringList FormTest::snapshot() const {
  QStringList state;
  for (QWidget* w : form_->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty()) continue;
    QString text = w->property("text").toString();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) text = memo->toPlainText();
    state << QStringLiteral("%1 %2 %3").arg(w->objectName()).arg(w->isVisible()).arg(text);
  }
  return state;
}

void FormTest::startsAsDesigned() {
  QCOMPARE(form_->windowTitle(), QStringLiteral("Form1"));
  QCOMPARE(form_->pos(), QPoint(773, 35));
  QCOMPARE(form_->size(), QSize(834, 599));
  for (const char* hidden : {"Edit9", "Edit10", "Edit11", "Edit12", "Panel9", "Memo1"}) {
    QVERIFY2(!shown(hidden), hidden);
  }
  for (const char* visible : {"Panel1", "Panel2", "Panel7", "Edit1", "Edit6", "Button1"}) {
    QVERIFY2(shown(visible), visible);
  }
  QCOMPARE(textOf("Button2"), QStringLiteral("О программе"));
  QCOMPARE(textOf("Panel1"), QStringLiteral("Хлебозавод№ 2"));
  QCOMPARE(textOf("Panel3"), QStringLiteral("Хлебозавод №1"));
  auto* edit1 = control<QLineEdit>("Edit1");
  QCOMPARE(QApplication::focusWidget(), edit1);
  QCOMPARE(edit1->selectedText(), QStringLiteral("Edit1"));
}

void FormTest::controlsStackAsDesigned() {
  const QList<QWidget*> all = form_->findChildren<QWidget*>(
      QRegularExpression(QStringLiteral("^(Panel|Edit|Button|Memo)\\d+$")));
  QCOMPARE(all.size(), 26);
  QWidget* client = control("Edit1")->parentWidget();
  for (QWidget* w : all) {
    QWidget* expectedParent =
        w->objectName() == QLatin1String("Panel7") ? control("Panel6") : client;
    QVERIFY2(w->parentWidget() == expectedParent, qPrintable(w->objectName()));
  }
  QCOMPARE(control("Panel7")->geometry(), QRect(QPoint(0, 0), control("Panel6")->size()));
  // The help memo lies on top and covers every control but these five.
  QCOMPARE(client->children().last(), control("Memo1"));
  const QRect band = control("Memo1")->geometry();
  const QStringList outside{QStringLiteral("Panel1"), QStringLiteral("Edit6"),
                            QStringLiteral("Panel9"), QStringLiteral("Panel2"),
                            QStringLiteral("Button2")};
  for (QWidget* w : all) {
    if (w->parentWidget() != client || w->objectName() == QLatin1String("Memo1")) continue;
    QCOMPARE(band.contains(w->geometry()), !outside.contains(w->objectName()));
  }
}

void FormTest::fontsResolveToInstalledFaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixelSize");
  QTest::newRow("window font") << "Edit1"
                               << "Liberation Sans" << 11;
  QTest::newRow("Segoe Print") << "Panel3"
                               << "Steve" << 19;
  QTest::newRow("Segoe Script") << "Panel2"
                                << "Z003" << 24;
  QTest::newRow("Georgia, larger") << "Panel5"
                                   << "PT Serif" << 21;
  QTest::newRow("Georgia, smaller") << "Panel4"
                                    << "PT Serif" << 19;
  QTest::newRow("Comic Sans MS") << "Button1"
                                 << "Andika" << 19;
  QTest::newRow("Times New Roman") << "Button2"
                                   << "Liberation Serif" << 16;
  QTest::newRow("help text") << "Memo1"
                             << "Steve" << 16;
}

void FormTest::fontsResolveToInstalledFaces() {
  QFETCH(QString, name);
  QFETCH(QString, family);
  QFETCH(int, pixelSize);
  const QFontInfo info(control(qPrintable(name))->font());
  QCOMPARE(info.family().section(QStringLiteral(" ["), 0, 0), family);  // without the foundry
  QCOMPARE(info.pixelSize(), pixelSize);
}

void FormTest::coloursAsDesigned_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("isText");  // else the fill, sampled inside the bevel
  QTest::addColumn<QColor>("colour");
  QTest::newRow("workspace") << "" << false << QColor(0xAB, 0xAB, 0xAB);
  QTest::newRow("bakery") << "Panel3" << false << QColor(0xFF, 0xFF, 0xE1);
  QTest::newRow("title") << "Panel2" << false << QColor(0xA6, 0xCA, 0xF0);
  QTest::newRow("warehouse") << "Panel5" << false << QColor(0xC0, 0xDC, 0xC0);
  QTest::newRow("cost caption") << "Panel7" << false << QColor(0xF0, 0xF0, 0xF0);
  QTest::newRow("title text") << "Panel2" << true << QColor(0x00, 0x00, 0xFF);
  QTest::newRow("warehouse text") << "Panel4" << true << QColor(0x00, 0x00, 0x80);
  QTest::newRow("calculate text") << "Button1" << true << QColor(0xFF, 0x00, 0x00);
}

void FormTest::coloursAsDesigned() {
  QFETCH(QString, name);
  QFETCH(bool, isText);
  QFETCH(QColor, colour);
  QWidget* client = control("Edit1")->parentWidget();
  const QImage image = client->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  if (name.isEmpty()) {
    QCOMPARE(image.pixelColor(3, 3), colour);
    return;
  }
  QWidget* w = control(qPrintable(name));
  const QRect area(w->mapTo(client, QPoint(0, 0)) * scale, w->size() * scale);
  if (!isText) {
    QCOMPARE(image.pixelColor(area.topLeft() + QPoint(4, 4)), colour);
    return;
  }
  int matching = 0;  // solid pixels of the text
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      matching += image.pixelColor(x, y) == colour;
    }
  }
  QVERIFY2(matching >= 10, qPrintable(QStringLiteral("%1 text pixels").arg(matching)));
}

void FormTest::scrollsInsteadOfMovingControls() {
  auto* scrollArea = form_->findChild<QScrollArea*>();
  QVERIFY(scrollArea);
  QVERIFY(!scrollArea->horizontalScrollBar()->isVisible());
  QVERIFY(!scrollArea->verticalScrollBar()->isVisible());
  const QRect before = control("Button2")->geometry();
  form_->resize(400, 300);
  QTRY_VERIFY(scrollArea->horizontalScrollBar()->isVisible());
  QVERIFY(scrollArea->verticalScrollBar()->isVisible());
  QCOMPARE(control("Button2")->geometry(), before);
}

void FormTest::tabOrder_data() {
  QTest::addColumn<bool>("withResults");
  QTest::addColumn<QStringList>("order");
  const QStringList inputs{
      QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit3"),
      QStringLiteral("Edit4"), QStringLiteral("Edit5"), QStringLiteral("Edit6"),
      QStringLiteral("Edit7"), QStringLiteral("Edit8"), QStringLiteral("Button1")};
  QTest::newRow("before results") << false << inputs + QStringList{QStringLiteral("Button2")};
  QTest::newRow("after results") << true
                                 << inputs + QStringList{
                                                 QStringLiteral("Edit9"), QStringLiteral("Edit10"),
                                                 QStringLiteral("Edit11"), QStringLiteral("Edit12"),
                                                 QStringLiteral("Button2")};
}

void FormTest::tabOrder() {
  QFETCH(bool, withResults);
  QFETCH(QStringList, order);
  if (withResults) {
    type({QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("6"),
          QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("3")});
    QVERIFY(clickAndCloseMessages("Button1").isEmpty());
  }
  control("Edit1")->setFocus();
  QStringList visited;
  for (int i = 0; i < order.size(); ++i) {
    visited << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(visited, order);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));  // wrapped
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget()->objectName(), order.last());
  // Entering a box with Tab selects its whole text.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(control<QLineEdit>("Edit2")->selectedText(), control<QLineEdit>("Edit2")->text());
}

void FormTest::faultyInputShowsOneMessage_data() {
  QTest::addColumn<QStringList>("texts");  // empty: the texts the window starts with
  QTest::addColumn<QString>("message");
  QTest::newRow("right after start") << QStringList{} << kInputError;
  QTest::newRow("empty box") << QStringList{"5", "5", "4", "6", "", "6", "5", "3"} << kInputError;
  QTest::newRow("unbalanced") << QStringList{"3", "4", "5", "3", "4", "6", "5", "3"} << kBalance;
  QTest::newRow("zero stock") << QStringList{"0", "5", "2", "3", "4", "6", "5", "3"} << kPositivity;
  QTest::newRow("negative cost") << QStringList{"5", "5", "4", "6", "4", "-0,5", "5", "3"}
                                 << kCostSign;
}

void FormTest::faultyInputShowsOneMessage() {
  QFETCH(QStringList, texts);
  QFETCH(QString, message);
  if (!texts.isEmpty()) type(texts);
  const QStringList before = snapshot();
  QCOMPARE(clickAndCloseMessages("Button1"), QStringList{message});
  QCOMPARE(snapshot(), before);
}

void FormTest::showsTheCheapestPlan() {
  type({"5", "5", "4", "6", "4", "6", "5", "3"});
  QVERIFY(clickAndCloseMessages("Button1").isEmpty());
  QVERIFY(shown("Panel9"));
  QCOMPARE(textOf("Panel9"), QStringLiteral("F min=37"));
  const QStringList cells{textOf("Edit9"), textOf("Edit10"), textOf("Edit11"), textOf("Edit12")};
  QCOMPARE(cells, (QStringList{"4", "1", "5", "0"}));
  for (const char* cell : {"Edit9", "Edit10", "Edit11", "Edit12"}) QVERIFY2(shown(cell), cell);
}

void FormTest::failedCalculationKeepsEarlierResults() {
  type({"5", "5", "4", "6", "4", "6", "5", "3"});
  QVERIFY(clickAndCloseMessages("Button1").isEmpty());
  const QStringList solved = snapshot();
  control<QLineEdit>("Edit8")->setText(QStringLiteral("7"));
  QCOMPARE(clickAndCloseMessages("Button1"), QStringList{kBalance});
  control<QLineEdit>("Edit8")->setText(QStringLiteral("6"));
  QCOMPARE(snapshot(), solved);
}

void FormTest::separatorFollowsTheLocale_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("cost");
  QTest::addColumn<QString>("result");  // the total, or the message
  QTest::newRow("comma, typed with comma") << QLocale(QLocale::Russian) << "1,25"
                                           << "F min=2,5";
  QTest::newRow("comma, typed with point") << QLocale(QLocale::Russian) << "1.25" << kInputError;
  QTest::newRow("point, typed with point") << QLocale(QLocale::English) << "1.25"
                                           << "F min=2.5";
  QTest::newRow("point, typed with comma") << QLocale(QLocale::English) << "1,25" << kInputError;
}

void FormTest::separatorFollowsTheLocale() {
  QFETCH(QLocale, locale);
  QFETCH(QString, cost);
  QFETCH(QString, result);
  QLocale::setDefault(locale);  // read at every click, not when the window was made
  type({"1", "1", "1", "1", cost, cost, cost, cost});
  const QStringList messages = clickAndCloseMessages("Button1");
  QCOMPARE(messages.isEmpty() ? textOf("Panel9") : messages.join(QLatin1Char('|')), result);
}

void FormTest::helpPageComesAndGoes() {
  const QStringList start = snapshot();
  for (int click = 1; click <= 7; ++click) {
    QVERIFY(clickAndCloseMessages("Button2").isEmpty());
    const bool help = click % 2 == 1;
    QCOMPARE(textOf("Button2"), help ? QStringLiteral("Назад") : QStringLiteral("О программе"));
    QCOMPARE(shown("Memo1"), help);
    QCOMPARE(shown("Panel1"), !help);
    QCOMPARE(shown("Edit6"), !help);
    QVERIFY(shown("Panel2"));
    if (!help) QCOMPARE(snapshot(), start);
  }
}

void FormTest::helpPageHidesTheTotalOnly() {
  type({"5", "5", "4", "6", "4", "6", "5", "3"});
  QVERIFY(clickAndCloseMessages("Button1").isEmpty());
  clickAndCloseMessages("Button2");
  QVERIFY(!shown("Panel9"));
  clickAndCloseMessages("Button2");
  QVERIFY(!shown("Panel9"));
  QVERIFY(shown("Edit9") && shown("Edit12"));
  QCOMPARE(textOf("Edit10"), QStringLiteral("1"));
  clickAndCloseMessages("Button1");
  QVERIFY(shown("Panel9"));
  QCOMPARE(textOf("Panel9"), QStringLiteral("F min=37"));
}

void FormTest::helpPageHoldsTheHelpText() {
  const QStringList lines =
      control<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 36);
  QCOMPARE(lines[0], QStringLiteral("ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ И ПРАВИЛА ПОЛЬЗОВАНИЯ"));
  QCOMPARE(lines[1], QString());
  QVERIFY(lines[3].endsWith(QStringLiteral("Под траснпортной ")));
  QCOMPARE(lines[15], QStringLiteral("После нажатия кнопки \"рассчитать\" программа выдаст ответ "
                                     "в появившейся слева внизу "));
  QCOMPARE(lines[33], QStringLiteral("2026 год."));
  QCOMPARE(lines[35], QStringLiteral("Для выхода из данного раздела справки нажмите кнопку "
                                     "\"назад\", которая нахходится ниже."));
  auto* memo = control<QPlainTextEdit>("Memo1");
  QVERIFY(memo->isReadOnly());
}

void FormTest::calculationFromTheHelpPage() {
  type({"5", "5", "4", "6", "4", "6", "5", "3"});
  clickAndCloseMessages("Button2");
  // Tab still reaches the boxes and the button behind the memo.
  control("Button2")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), control("Memo1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the memo lets Tab go
  QCOMPARE(QApplication::focusWidget(), control("Edit1"));
  for (int i = 0; i < 7; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), control("Button1"));  // Edit6 is hidden
  QTest::keyClick(control("Button1"), Qt::Key_Space);
  QVERIFY(shown("Panel9"));
  QCOMPARE(textOf("Panel9"), QStringLiteral("F min=37"));
  QVERIFY(shown("Memo1"));
  QCOMPARE(textOf("Button2"), QStringLiteral("Назад"));
}

QTEST_MAIN(FormTest)
#include "Unit1_test.moc"
