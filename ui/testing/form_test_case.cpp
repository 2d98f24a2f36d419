#include "ui/testing/form_test_case.h"

#include <QTest>
#include <memory>

namespace transport::testing {
namespace {

QtMessageHandler previousHandler = nullptr;
QStringList* recorded = nullptr;

// What Qt's offscreen platform says it cannot do (raise a window, grab the
// keyboard, pass size hints on): the test platform's limits, not faults of
// the program; printed, not counted.
bool IsOffscreenPlatformNotice(const QString& message) {
  return message.startsWith(QLatin1String("This plugin does not support "));
}

void Record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (recorded && (type == QtWarningMsg || type == QtCriticalMsg) &&
      !IsOffscreenPlatformNotice(message)) {
    *recorded << message;
    return;
  }
  if (previousHandler) previousHandler(type, context, message);
}

std::unique_ptr<WarningRecorder> testRecorder;

}  // namespace

WarningRecorder::WarningRecorder() {
  recorded = new QStringList;
  previousHandler = qInstallMessageHandler(Record);
}

WarningRecorder::~WarningRecorder() {
  qInstallMessageHandler(previousHandler);
  delete recorded;
  recorded = nullptr;
}

QStringList WarningRecorder::warnings() const { return recorded ? *recorded : QStringList{}; }

void FormTestCase::initTestCase() { FormDriver::Prepare(); }

void FormTestCase::init() {
  testRecorder = std::make_unique<WarningRecorder>();
  form_.Open();
}

void FormTestCase::cleanup() {
  const QStringList left = form_.Close();
  const QStringList warnings = testRecorder->warnings();
  testRecorder.reset();
  QCOMPARE(left, QStringList{});
  QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QStringLiteral(" | "))));
}

}  // namespace transport::testing
