// For the window's tests: the form opened as the program opens it, its
// controls found by their designed names, and the user's steps on it.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/Unit1.h"

namespace transport::testing {

// The messages of the calculation, as the user reads them.
extern const QString kInputError;
extern const QString kBalance;
extern const QString kPositivity;
extern const QString kCostSign;

// The task whose cheapest plan costs 37: stocks 5 and 5, demands 4 and 6,
// costs 4 (1-1), 6 (1-2), 5 (2-1) and 3 (2-2). Its order is TypeTask's.
extern const QStringList kTaskOf37;

// One form at a time: Open() in a test's init(), Close() in its cleanup().
class FormDriver {
 public:
  // Call once, before the first Open(): the fonts, Qt's Russian texts and a
  // steady cursor, as the program has them.
  static void Prepare();

  // Opens a new form, shown and active, under the Russian locale.
  void Open();
  // Closes the form; returns the windows that are still open (none, in a
  // test that cleans up after itself).
  QStringList Close();

  TForm1& form() const { return *form_; }

  // The control with this designed name; the test stops where there is none.
  template <typename T = QWidget>
  T* control(const char* name) const {
    T* found = form_->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
  }
  QString textOf(const char* name) const;
  bool shown(const char* name) const;

  // Types the stocks 1 and 2, the demands 1 and 2, then the costs 1-1, 1-2,
  // 2-1 and 2-2 into their boxes. Precondition: eight texts.
  void TypeTask(const QStringList& texts) const;
  // Clicks the control; returns the texts of the message boxes that opened,
  // each closed with Enter.
  QStringList ClickAndCloseMessages(const char* name) const;
  // Every control's name, visibility and text, to see that nothing changed.
  QStringList Snapshot() const;
  // Grabs of the main page and the help page of form, which is left on the
  // main page.
  static QList<QImage> GrabBothPages(TForm1& form);

 private:
  std::unique_ptr<TForm1> form_;
};

}  // namespace transport::testing
