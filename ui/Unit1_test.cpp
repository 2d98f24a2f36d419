/*
 * Drives the real window through Qt Test and checks its look, focus order, messages, results and
 * accessibility. Before each test function or data row a new window is shown, and afterwards it is
 * destroyed and a check is made that no other window stayed open. The tests reach the controls by
 * objectName, fill the boxes with type(), press buttons mostly through clickAndCloseMessages(),
 * and then read texts, visibility, snapshots or grabbed pixels. Expected values are tied to the
 * Russian locale that is set before each window is made, except where a test sets its own.
 */
#include "ui/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>
#include <memory>

#include "ui/fonts.h"
#include "ui/message_box_closer.h"

namespace {

// The four message texts are compared whole with what the message boxes show, so any change of
// wording in the program has to be made here as well.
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

// Qt Test runs the private slots in the order of their declaration. The helpers below the second
// private label are plain methods, so they are not run as tests.
class FormTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test knows these three by name: initTestCase() runs once before everything, init() and
  // cleanup() around each test function, or around each row if the function has data.
  void initTestCase();
  void init();
  void cleanup();

  void startsAsDesigned();
  void controlsStackAsDesigned();
  // A slot ending in _data runs first and fills the table for the slot of the same name without
  // the ending, which then runs once for each row and picks its values up with QFETCH.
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
  void keysPressTheFocusedButton_data();
  void keysPressTheFocusedButton();
  void lookIgnoresTheDesktopTheme_data();
  void lookIgnoresTheDesktopTheme();
  void windowIsAFrameNamedForm1();
  void accessibleNames_data();
  void accessibleNames();
  void totalIsANotification();
  void helpPageShowsFifteenLines();
  void bakeryCaptionsSitCentred_data();
  void bakeryCaptionsSitCentred();
  void handwritingTakesItsSignsFromOneFace_data();
  void handwritingTakesItsSignsFromOneFace();
  void focusedControlComesIntoView();
  void showsItsOwnIcon();

 private:
  // The search goes through all levels of children, so Panel7 is found inside Panel6. A missing
  // name or a wrong type ends the whole run through qFatal, which is why callers use the pointer
  // without a null check.
  template <typename T = QWidget>
  T* control(const char* name) const {
    T* found = form_->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
  }
  // Reads through the Qt property system, so one helper serves panels, boxes and buttons alike. A
  // control without a "text" property would give an empty string, not a failure.
  QString textOf(const char* name) const { return control(name)->property("text").toString(); }
  // isVisible() also needs every ancestor to be visible, so this is true only for a control that
  // is on show in a shown window.
  bool shown(const char* name) const { return control(name)->isVisible(); }
  // Types costs 1-1, 1-2, 2-1, 2-2 and the counts into their boxes.
  void type(const QStringList& texts);
  // Clicks the button; returns the texts of the message boxes that opened,
  // each closed with Enter.
  QStringList clickAndCloseMessages(const char* button);
  // Every control's name, visibility and text, to see that nothing changed.
  QStringList snapshot() const;
  // Grabs of the main page and the help page of form, which is left on the
  // main page.
  QList<QImage> grabBothPages(TForm1& form) const;
  // Types the task whose cheapest plan costs 37.
  void typeTheTaskOf37() { type({"5", "5", "4", "6", "4", "6", "5", "3"}); }

  // Made by init() and released by cleanup(), so no typed text, result or help page carries over
  // from one test to the next.
  std::unique_ptr<TForm1> form_;
};

// The substitutes are installed here so that they are in place before init() makes the first
// window.
void FormTest::initTestCase() {
  transport::InstallFontSubstitutes();
  QApplication::setCursorFlashTime(0);  // a steady cursor, so that grabs compare
}

// The locale comes first so that the window starts under it. The wait matters because
// QApplication::focusWidget() is null while no window of the program is active, and many tests
// send keys to that widget. If the wait fails, the test itself is not run.
void FormTest::init() {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// The window goes first, so the list at the end can only hold something that a test left behind,
// such as an unclosed message box.
void FormTest::cleanup() {
  form_.reset();
  QLocale::setDefault(QLocale::c());
  QCOMPARE(transport::testing::WindowsLeft(), QStringList{});
}

// The texts follow kInputBoxes: stocks, demands, then costs. {"5", "5", "4", "6", "4", "6", "5",
// "3"} means stocks 5 and 5, demands 4 and 6, and costs 4 (1-1), 6 (1-2), 5 (2-1) and 3 (2-2). The
// size check keeps the index inside the array of eight names.
void FormTest::type(const QStringList& texts) {
  QCOMPARE(texts.size(), 8);
  for (int i = 0; i < texts.size(); ++i) control<QLineEdit>(kInputBoxes[i])->setText(texts[i]);
}

// The closer has to exist before the click, because an open message box holds up the click call
// and nothing after it could close the box. An empty list means that no box opened. A box that
// Enter did not close adds an extra entry, so a comparison with the expected texts fails.
QStringList FormTest::clickAndCloseMessages(const char* button) {
  const transport::testing::MessageBoxCloser closer;
  QTest::mouseClick(control(button), Qt::LeftButton);  // returns once any box is closed
  QStringList texts = closer.texts();
  if (closer.leftOpen()) texts << QStringLiteral("(a box that Enter left open)");
  return texts;
}

// Takes the window as a parameter because the theme test also grabs a second window, which
// control() would not search. The form must be on the main page at entry: the first click then
// opens the help page and the second one leaves it.
QList<QImage> FormTest::grabBothPages(TForm1& form) const {
  auto* help = form.findChild<QPushButton*>(QStringLiteral("Button2"));
  QList<QImage> pages{form.grab().toImage()};
  help->click();  // not a mouse click, which would move the focus
  pages << form.grab().toImage();
  help->click();
  return pages;
}

// One line for each named widget, for example "Button2 1 О программе". Unnamed widgets are
// skipped. The memo is read with toPlainText() because QTextEdit has no "text" property. Lines
// follow the order of the widget tree, so two snapshots are equal only if that order is the same
// too.
QStringList FormTest::snapshot() const {
  QStringList state;
  for (QWidget* w : form_->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty()) continue;
    QString text = w->property("text").toString();
    if (auto* memo = qobject_cast<QTextEdit*>(w)) text = memo->toPlainText();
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
  // Each input box starts with its own name as its text, here "Edit1". The first box has the focus
  // with that text selected, so typing replaces it at once.
  auto* edit1 = control<QLineEdit>("Edit1");
  QCOMPARE(QApplication::focusWidget(), edit1);
  QCOMPARE(edit1->selectedText(), QStringLiteral("Edit1"));
}

void FormTest::controlsStackAsDesigned() {
  // The pattern keeps only the controls of the design and leaves out the widgets that Qt makes
  // inside a scroll area or a memo. The total is 11 panels, 12 boxes, 2 buttons and 1 memo, which
  // makes 26.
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
  // contains() is true only if the whole control lies within the memo, so a control that sticks
  // out even partly counts as outside. Children are drawn in list order, which is why the last
  // child is the topmost one.
  const QRect band = control("Memo1")->geometry();
  const QStringList outside{QStringLiteral("Panel1"), QStringLiteral("Edit6"),
                            QStringLiteral("Panel9"), QStringLiteral("Panel2"),
                            QStringLiteral("Button2")};
  for (QWidget* w : all) {
    if (w->parentWidget() != client || w->objectName() == QLatin1String("Memo1")) continue;
    QCOMPARE(band.contains(w->geometry()), !outside.contains(w->objectName()));
  }
}

// Most row names give the typeface asked for and the family column the one that must be used in
// its place: "Segoe Print" has to come out as Steve Legible at 19 pixels.
void FormTest::fontsResolveToInstalledFaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixelSize");
  QTest::newRow("window font") << "Edit1"
                               << "Liberation Sans" << 11;
  QTest::newRow("Segoe Print") << "Panel3"
                               << "Steve Legible" << 19;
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
                             << "Steve Legible" << 16;
}

void FormTest::fontsResolveToInstalledFaces() {
  QFETCH(QString, name);
  QFETCH(QString, family);
  QFETCH(int, pixelSize);
  // QFontInfo reports the font that was really matched, while QFont would only repeat what was
  // asked for. That is how a missing face or substitute shows up here.
  const QFontInfo info(control(qPrintable(name))->font());
  QCOMPARE(info.family().section(QStringLiteral(" ["), 0, 0), family);  // without the foundry
  QCOMPARE(info.pixelSize(), pixelSize);
}

void FormTest::coloursAsDesigned_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("isText");  // else the fill, sampled inside the bevel
  QTest::addColumn<QColor>("colour");
  // An empty name stands for the background between the controls, which is sampled near the top
  // left corner of the client area.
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
  // Grabbed images are in device pixels, widget geometry is not. At a ratio of 2 a control at (10,
  // 20) starts at (20, 40) in the image. mapTo() is used in place of pos() because Panel7 is not a
  // direct child of the client area.
  const QRect area(w->mapTo(client, QPoint(0, 0)) * scale, w->size() * scale);
  if (!isText) {
    QCOMPARE(image.pixelColor(area.topLeft() + QPoint(4, 4)), colour);
    return;
  }
  // Only exact matches count, so the blended pixels at the edges of smoothed letters are left out.
  // Ten full matches are enough to show that the text is drawn in this colour.
  int matching = 0;  // solid pixels of the text
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      matching += image.pixelColor(x, y) == colour;
    }
  }
  QVERIFY2(matching >= 10, qPrintable(QStringLiteral("%1 text pixels").arg(matching)));
}

// At the starting size no scroll bar is needed; at 400 by 300 both are. The geometry is relative
// to the scrolled parent, so it stays equal unless something lays the controls out anew.
// QTRY_VERIFY gives the event loop time to show the bars.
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
  // The shipment boxes are hidden until a calculation succeeds, and Tab skips hidden widgets. This
  // gives 10 stops before and 14 after.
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
  // The name is noted before Tab is pressed, so after as many presses as there are stops the focus
  // must be back on Edit1. A stop too many or too few breaks one of the two checks that follow.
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
  // Backtab left the focus on the last stop, so two Tabs are needed: the first wraps to Edit1, the
  // second enters Edit2.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(control<QLineEdit>("Edit2")->selectedText(), control<QLineEdit>("Edit2")->text());
}

void FormTest::faultyInputShowsOneMessage_data() {
  QTest::addColumn<QStringList>("texts");  // empty: the texts the window starts with
  QTest::addColumn<QString>("message");
  // Each row breaks one rule only, so the expected message is certain. The starting texts are
  // names, not numbers. "Unbalanced" has 3+4=7 in stock against 5+3=8 in demand. "Zero stock"
  // balances at 0+5=2+3, and "negative cost" at 5+5=4+6, with -0,5 written in the form the Russian
  // locale reads.
  QTest::newRow("right after start") << QStringList{} << kInputError;
  QTest::newRow("empty box") << QStringList{"5", "5", "4", "6", "", "6", "5", "3"} << kInputError;
  QTest::newRow("unbalanced") << QStringList{"3", "4", "5", "3", "4", "6", "5", "3"} << kBalance;
  QTest::newRow("zero stock") << QStringList{"0", "5", "2", "3", "4", "6", "5", "3"} << kPositivity;
  QTest::newRow("negative cost") << QStringList{"5", "5", "4", "6", "4", "-0,5", "5", "3"}
                                 << kCostSign;
}

// The equal snapshots show that a refused calculation changes no text and shows or hides nothing,
// including the result boxes.
void FormTest::faultyInputShowsOneMessage() {
  QFETCH(QStringList, texts);
  QFETCH(QString, message);
  if (!texts.isEmpty()) type(texts);
  const QStringList before = snapshot();
  QCOMPARE(clickAndCloseMessages("Button1"), QStringList{message});
  QCOMPARE(snapshot(), before);
}

// The cells are shipments 1-1, 1-2, 2-2 and 2-1, since Edit11 belongs to 2-2 and Edit12 to 2-1.
// The total is 4*4 + 1*6 + 5*3 + 0*5 = 37. Each unit taken away from route 1-1 would raise it by
// 6+5-4-3 = 4, and 4 units is all that warehouse 1 wants, so no plan is cheaper.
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
  // The snapshot holds the input texts too, so the demand goes back from 7 to 6 before the
  // comparison. What is left to differ is the results, which the failed click must not have
  // touched.
  control<QLineEdit>("Edit8")->setText(QStringLiteral("6"));
  QCOMPARE(snapshot(), solved);
}

void FormTest::separatorFollowsTheLocale_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("cost");
  QTest::addColumn<QString>("result");  // the total, or the message
  // Both stocks and both demands are 1 and all costs are equal, so every plan moves two units and
  // costs 2 * 1.25 = 2.5. The separator is tested both ways: in reading the cost and in writing
  // the total.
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
  // A row expects either a total or a message in the same column. If any box opened, its text is
  // compared, so an unexpected message appears in the failure output.
  QCOMPARE(messages.isEmpty() ? textOf("Panel9") : messages.join(QLatin1Char('|')), result);
}

void FormTest::helpPageComesAndGoes() {
  const QStringList start = snapshot();
  // Odd clicks open the help page and even ones return from it. Going round several times shows
  // that nothing builds up: the state after every return equals the one at the start.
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

// Opening the help page hides the total, and going back does not bring it back, while the
// shipments stay visible with their values. Only a new calculation shows the total again.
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
  // toPlainText() puts a line break between paragraphs, so the 36 entries are paragraphs and not
  // the wrapped lines on the screen. The texts are compared character for character, spelling and
  // trailing blanks included.
  const QStringList lines = control<QTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 36);
  QCOMPARE(lines[0], QStringLiteral("ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ И ПРАВИЛА ПОЛЬЗОВАНИЯ"));
  QCOMPARE(lines[1], QString());
  QVERIFY(lines[3].endsWith(QStringLiteral("Под траснпортной ")));
  QCOMPARE(lines[15], QStringLiteral("После нажатия кнопки \"рассчитать\" программа выдаст ответ "
                                     "в появившейся слева внизу "));
  QCOMPARE(lines[33], QStringLiteral("2026 год."));
  QCOMPARE(lines[35], QStringLiteral("Для выхода из данного раздела справки нажмите кнопку "
                                     "\"назад\", которая нахходится ниже."));
  auto* memo = control<QTextEdit>("Memo1");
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
  // From Edit1 the seven presses pass Edit2, Edit3, Edit4, Edit5, Edit7 and Edit8 and end on
  // Button1. With Edit6 visible it would take eight.
  for (int i = 0; i < 7; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), control("Button1"));  // Edit6 is hidden
  // The calculation works from behind the memo and shows the total without leaving the help page,
  // as the checks below confirm.
  QTest::keyClick(control("Button1"), Qt::Key_Space);
  QVERIFY(shown("Panel9"));
  QCOMPARE(textOf("Panel9"), QStringLiteral("F min=37"));
  QVERIFY(shown("Memo1"));
  QCOMPARE(textOf("Button2"), QStringLiteral("Назад"));
}

void FormTest::keysPressTheFocusedButton_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("helpCaption");  // Button2's caption afterwards
  const QString help = QStringLiteral("Назад"), main = QStringLiteral("О программе");
  QTest::newRow("Return on calculate")
      << "Button1" << int(Qt::Key_Return) << QStringList{kInputError} << main;
  QTest::newRow("keypad Enter on calculate")
      << "Button1" << int(Qt::Key_Enter) << QStringList{kInputError} << main;
  QTest::newRow("Space on calculate")
      << "Button1" << int(Qt::Key_Space) << QStringList{kInputError} << main;
  QTest::newRow("Return on help") << "Button2" << int(Qt::Key_Return) << QStringList{} << help;
  QTest::newRow("keypad Enter on help") << "Button2" << int(Qt::Key_Enter) << QStringList{} << help;
  // These rows make sure that no button acts as the default for Enter: the key in a box must
  // neither start a calculation nor switch the page.
  QTest::newRow("Return in a box does nothing")
      << "Edit1" << int(Qt::Key_Return) << QStringList{} << main;
  QTest::newRow("keypad Enter in a box does nothing")
      << "Edit5" << int(Qt::Key_Enter) << QStringList{} << main;
}

void FormTest::keysPressTheFocusedButton() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(QStringList, messages);
  QFETCH(QString, helpCaption);
  QWidget* target = control(qPrintable(focused));
  target->setFocus(Qt::TabFocusReason);
  // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it too.
  const Qt::KeyboardModifiers modifiers =
      key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  const transport::testing::MessageBoxCloser closer;
  QTest::keyClick(target, Qt::Key(key), modifiers);
  QCOMPARE(closer.texts(), messages);
  QCOMPARE(textOf("Button2"), helpCaption);
}

namespace {

// The first three values replace the application palette; WindowsStyle changes the widget style
// and leaves the palette alone.
enum class Theme { DarkPalette, HighContrastPalette, EveryRoleMagenta, WindowsStyle };

// Sets an application-wide theme, as a desktop would, for its lifetime.
class ThemeScope {
 public:
  // The palette and the style name are saved in the initialiser list, before anything is changed,
  // so the destructor can restore both whichever theme was chosen.
  explicit ThemeScope(Theme theme)
      : palette_(QApplication::palette()), style_(QApplication::style()->name()) {
    if (theme == Theme::WindowsStyle) {
      QApplication::setStyle(QStringLiteral("Windows"));
      return;
    }
    QPalette palette;
    const bool dark = theme == Theme::DarkPalette, magenta = theme == Theme::EveryRoleMagenta;
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto role = static_cast<QPalette::ColorRole>(r);
      const bool isText = role == QPalette::WindowText || role == QPalette::Text ||
                          role == QPalette::ButtonText || role == QPalette::HighlightedText ||
                          role == QPalette::ToolTipText || role == QPalette::BrightText;
      QColor colour = isText ? (dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::yellow))
                             : (dark ? QColor(0x35, 0x35, 0x35) : QColor(Qt::black));
      // The highlight is set after the general rule, because it needs a colour apart from both
      // text and background. Magenta then overrides everything, so any colour the window takes
      // from the palette stands out in the grabs.
      if (role == QPalette::Highlight) colour = dark ? QColor(0x2A, 0x82, 0xDA) : QColor(Qt::cyan);
      palette.setColor(role, magenta ? QColor(Qt::magenta) : colour);
    }
    QApplication::setPalette(palette);
  }
  ~ThemeScope() {
    QApplication::setPalette(palette_);
    QApplication::setStyle(style_);
  }

 private:
  const QPalette palette_;
  // The name is kept and not the pointer, because QApplication owns the style object and deletes
  // it when another style is set.
  const QString style_;
};

}  // namespace

void FormTest::lookIgnoresTheDesktopTheme_data() {
  QTest::addColumn<Theme>("theme");
  QTest::newRow("dark palette") << Theme::DarkPalette;
  QTest::newRow("high-contrast palette") << Theme::HighContrastPalette;
  QTest::newRow("every colour magenta") << Theme::EveryRoleMagenta;
  QTest::newRow("another widget style") << Theme::WindowsStyle;
}

// The reference grabs are taken before the theme is set. Two cases follow: a window made under the
// theme, and the window that was already open when the theme changed. All comparisons are exact,
// pixel by pixel. The second window is declared after the scope, so it is destroyed before the old
// theme returns.
void FormTest::lookIgnoresTheDesktopTheme() {
  QFETCH(Theme, theme);
  const QList<QImage> designed = grabBothPages(*form_);
  const ThemeScope scope(theme);
  TForm1 madeUnderTheTheme;
  madeUnderTheTheme.show();
  QVERIFY(QTest::qWaitForWindowActive(&madeUnderTheTheme));
  const QList<QImage> fresh = grabBothPages(madeUnderTheTheme);
  madeUnderTheTheme.close();
  // The focus, cursor and selection are part of the picture, so the first window has to be active
  // again, as it was for the reference grabs.
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  const QList<QImage> switched = grabBothPages(*form_);
  for (qsizetype page = 0; page < designed.size(); ++page) {
    QVERIFY2(fresh[page] == designed[page],
             page ? "help page, new window" : "main page, new window");
    QVERIFY2(switched[page] == designed[page],
             page ? "help page, open window" : "main page, open window");
  }
}

void FormTest::windowIsAFrameNamedForm1() {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
  QVERIFY(window);
  QCOMPARE(window->role(), QAccessible::Window);
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Form1"));
}

void FormTest::accessibleNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("accessibleName");
  // The numbers in the box names do not follow the routes: 1-2 is Edit4, 2-2 is Edit2, and the
  // shipments 2-1 and 2-2 are Edit12 and Edit11. This table pins each box to its meaning for
  // screen readers.
  const char* const rows[][2] = {
      {"Edit5", "Запас хлебозавода № 1"},  {"Edit6", "Запас хлебозавода № 2"},
      {"Edit7", "Потребность склада № 1"}, {"Edit8", "Потребность склада № 2"},
      {"Edit1", "Стоимость 1-1"},          {"Edit4", "Стоимость 1-2"},
      {"Edit3", "Стоимость 2-1"},          {"Edit2", "Стоимость 2-2"},
      {"Edit9", "Перевозка 1-1"},          {"Edit10", "Перевозка 1-2"},
      {"Edit12", "Перевозка 2-1"},         {"Edit11", "Перевозка 2-2"},
      {"Button1", "Рассчитать!"},          {"Button2", "О программе"},
      {"Memo1", "Справка о программе"},    {"Panel9", "F min=37"},
  };
  for (const auto& [name, accessibleName] : rows) {
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(accessibleName);
  }
}

void FormTest::accessibleNames() {
  QFETCH(QString, name);
  QFETCH(QString, accessibleName);
  // The calculation comes first because the total's accessible name is its text, which is "F
  // min=37" only after this task is solved.
  typeTheTaskOf37();
  QVERIFY(clickAndCloseMessages("Button1").isEmpty());
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(control(qPrintable(name)));
  QVERIFY(box);
  QCOMPARE(box->text(QAccessible::Name), accessibleName);
}

void FormTest::totalIsANotification() {
  // Screen readers read a notification out as it comes into view, wherever
  // the focus is: the user hears the total without leaving the button.
  typeTheTaskOf37();
  QWidget* button = control("Button1");
  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), button);
  QAccessibleInterface* total = QAccessible::queryAccessibleInterface(control("Panel9"));
  QCOMPARE(total->role(), QAccessible::Notification);
  QCOMPARE(total->text(QAccessible::Name), QStringLiteral("F min=37"));
  QVERIFY(!total->state().invisible);
}

void FormTest::helpPageShowsFifteenLines() {
  QVERIFY(clickAndCloseMessages("Button2").isEmpty());
  auto* memo = control<QTextEdit>("Memo1");
  const int bottom = memo->viewport()->height();
  int wholeLines = 0;
  // Goes through the lines as wrapped, not the paragraphs, and asks for the cursor rectangle at
  // the start of each. That rectangle is in viewport coordinates, and its bottom is the last row
  // inside it: in a viewport 300 high, a bottom of 299 still counts as whole and 300 does not.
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

void FormTest::bakeryCaptionsSitCentred_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("bakery 1") << "Panel3";
  QTest::newRow("bakery 2") << "Panel1";
}

void FormTest::bakeryCaptionsSitCentred() {
  QFETCH(QString, name);
  QWidget* panel = control(qPrintable(name));
  const QImage image = panel->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  // The fill is sampled at the middle of the third row below the top one, past the bevel and above
  // the caption. Every pixel that differs from it then counts as caption.
  const QColor fill = image.pixelColor(image.width() / 2, 3);
  QRect ink;  // of the caption, inside the bevel
  for (int y = 2; y < image.height() - 2; ++y) {
    for (int x = 2; x < image.width() - 2; ++x) {
      if (image.pixelColor(x, y) != fill) ink |= QRect(x, y, 1, 1);
    }
  }
  QVERIFY(!ink.isEmpty());
  // The offset is divided by the scale, so the limit of 3 means logical pixels. On a grab with
  // ratio 2, a shift of 6 image pixels still passes.
  const QPointF offset = (QRectF(ink).center() - QRectF(image.rect()).center()) / scale;
  QVERIFY2(
      std::abs(offset.x()) <= 3 && std::abs(offset.y()) <= 3,
      qPrintable(QStringLiteral("caption off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

// Letters have to come from Steve Legible, but the number sign and the digits from Andika, though
// the control has a single font set. This holds for a panel and for the help memo.
void FormTest::handwritingTakesItsSignsFromOneFace_data() {
  QTest::addColumn<QString>("name");  // a control in the handwriting face
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("family");
  for (const char* name : {"Panel3", "Memo1"}) {
    const QString control = QString::fromLatin1(name);
    QTest::addRow("%s, letters", name) << control << "Хлебозавод"
                                       << "Steve Legible";
    QTest::addRow("%s, number sign", name) << control << "№"
                                           << "Andika";
    QTest::addRow("%s, digits", name) << control << "2026"
                                      << "Andika";
  }
}

void FormTest::handwritingTakesItsSignsFromOneFace() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  QFETCH(QString, family);
  QTextLayout layout(text, control(qPrintable(name))->font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  // A glyph run never mixes faces, so a list with one entry means that the whole text was drawn
  // from one face. Names are compared in lower case, so a difference in capitals does not matter.
  for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName().toLower();
  QCOMPARE(faces, QStringList{family.toLower()});
}

void FormTest::focusedControlComesIntoView() {
  typeTheTaskOf37();
  QVERIFY(clickAndCloseMessages("Button1").isEmpty());  // results shown: every stop in play
  form_->resize(260, 180);
  auto* scrollArea = form_->findChild<QScrollArea*>();
  QTRY_VERIFY(scrollArea->verticalScrollBar()->isVisible());
  QWidget* viewport = scrollArea->viewport();
  control("Edit1")->setFocus(Qt::TabFocusReason);
  // With the results shown there are 14 stops, so 14 Tabs lead from Edit1 once round to Edit1
  // again. The two Backtabs then go to Button2 and Edit12, which tests scrolling in the other
  // direction. After each key the focused control must lie wholly inside the viewport.
  for (int i = 0; i < 16; ++i) {
    const Qt::Key key = i < 14 ? Qt::Key_Tab : Qt::Key_Backtab;  // round once, and back
    QTest::keyClick(QApplication::focusWidget(), key);
    QWidget* focused = QApplication::focusWidget();
    const QRect shown(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
    QVERIFY2(viewport->rect().contains(shown), qPrintable(focused->objectName()));
  }
}

void FormTest::showsItsOwnIcon() {
  const QIcon icon = form_->windowIcon();
  QVERIFY(!icon.isNull());
  const QImage drawn = icon.pixmap(QSize(32, 32)).toImage();
  // An icon can be non-null and still draw nothing, so the pixels are counted: more than 100 of
  // them, out of 1024 at 32 by 32, must be fully opaque.
  int opaque = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) opaque += drawn.pixelColor(x, y).alpha() == 255;
  }
  QVERIFY2(opaque > 100, qPrintable(QStringLiteral("%1 opaque pixels").arg(opaque)));
}

// Supplies main() with a QApplication, which the widgets need. As the test class is declared in a
// .cpp file, its moc output has to be included after it, below.
QTEST_MAIN(FormTest)
#include "Unit1_test.moc"
