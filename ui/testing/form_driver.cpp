/*
 * Plays the user of the form: builds and destroys it, finds its controls by object name, fills and
 * clicks them, and reads back what they show. Open() and Close() go in pairs, because Open() also
 * switches the process-wide default locale to Russian and Close() sets it to C.
 */
#include "ui/testing/form_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "ui/fonts.h"
#include "ui/qt_translations.h"
#include "ui/testing/message_box_closer.h"

namespace transport::testing {

const QString kInputError = QStringLiteral("Неправильный ввод данных!");
const QString kBalance =
    QStringLiteral("Количество товара на заводе не равняется требуемому на складах!");
const QString kPositivity = QStringLiteral(
    "Количество запасов и количество требуемого товара - величины строго положительные!");
const QString kCostSign = QStringLiteral(
    "Себестоимость доставки товара для любого завода в любой склад - величина "
    "неотрицательная!");

// The cheapest plan carries 4 (1-1), 1 (1-2), 0 (2-1) and 5 (2-2): 4*4 + 1*6 + 0*5 + 5*3 = 37.
const QStringList kTaskOf37{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("4"),
                            QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("6"),
                            QStringLiteral("5"), QStringLiteral("3")};

namespace {

// The boxes in TypeTask's order.
const char* const kInputBoxes[] = {"Edit5", "Edit6", "Edit7", "Edit8",
                                   "Edit1", "Edit4", "Edit3", "Edit2"};

}  // namespace

void FormDriver::Prepare() {
  InstallFontSubstitutes();
  InstallQtTranslations();
  QApplication::setCursorFlashTime(0);  // a steady cursor, so that grabs compare
}

void FormDriver::Open() {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  form_ = std::make_unique<TForm1>();
  form_->show();
  // Only a warning here, but FormTestCase starts recording warnings before Open() and fails the
  // test on them in cleanup().
  if (!QTest::qWaitForWindowActive(form_.get())) qWarning("the form did not become active");
}

QStringList FormDriver::Close() {
  // Destroyed first, or the form itself would be listed among the windows left.
  form_.reset();
  QLocale::setDefault(QLocale::c());
  return WindowsLeft();
}

QString FormDriver::textOf(const char* name) const {
  return control(name)->property("text").toString();
}

bool FormDriver::shown(const char* name) const { return control(name)->isVisible(); }

void FormDriver::TypeTask(const QStringList& texts) const {
  if (texts.size() != 8) qFatal("a task has eight texts, not %d", int(texts.size()));
  for (int i = 0; i < 8; ++i) control<QLineEdit>(kInputBoxes[i])->setText(texts[i]);
}

QStringList FormDriver::ClickAndCloseMessages(const char* name) const {
  // Has to exist before the click: a modal box holds mouseClick in its own event loop, where the
  // closer's timer goes on ticking and closes it.
  const MessageBoxCloser closer;
  QTest::mouseClick(control(name), Qt::LeftButton);  // returns once any box is closed
  QStringList texts = closer.texts();
  // The extra entry makes a stuck box show up in the list that the caller checks.
  if (closer.leftOpen()) texts << QStringLiteral("(a box that Enter left open)");
  return texts;
}

QStringList FormDriver::Snapshot() const {
  QStringList state;
  for (QWidget* w : form_->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty()) continue;
    QString text = w->property("text").toString();
    // QTextEdit has no text property, so the read above gives an empty string for it.
    if (auto* memo = qobject_cast<QTextEdit*>(w)) text = memo->toPlainText();
    state << QStringLiteral("%1 %2 %3").arg(w->objectName()).arg(w->isVisible()).arg(text);
  }
  return state;
}

QList<QImage> FormDriver::GrabBothPages(TForm1& form) {
  auto* help = form.findChild<QPushButton*>(QStringLiteral("Button2"));
  QList<QImage> pages{form.grab().toImage()};
  help->click();  // not a mouse click, which would move the focus
  pages << form.grab().toImage();
  // The same button leads back, which leaves the form on the page it started from.
  help->click();
  return pages;
}

}  // namespace transport::testing
