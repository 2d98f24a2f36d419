// For the window's tests: the fixture that every test of the form shares.
// Each test function gets a fresh form, opened as the program opens it, and
// fails where it leaves a window open or makes Qt print a warning.
#pragma once

#include <QObject>
#include <QStringList>

#include "ui/testing/form_driver.h"

namespace transport::testing {

class FormTestCase : public QObject {
  Q_OBJECT

 protected:
  FormDriver form_;

 private slots:
  void initTestCase();
  void init();
  void cleanup();
};

// Collects the warnings that Qt and the program print from construction to
// destruction, instead of printing them.
class WarningRecorder {
 public:
  WarningRecorder();
  ~WarningRecorder();
  WarningRecorder(const WarningRecorder&) = delete;
  WarningRecorder& operator=(const WarningRecorder&) = delete;

  QStringList warnings() const;
};

}  // namespace transport::testing
