/*
 * Registers one factory with Qt that picks an accessible interface by class name: TForm1 gets the
 * window role, and TNoticePanel becomes a notification named after the text it shows unless an
 * accessible name was set. Another class name gets null, which leaves the choice to Qt.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/panel.h"

namespace transport {
namespace {

class AccessibleNotice : public QAccessibleWidget {
 public:
  explicit AccessibleNotice(TNoticePanel* panel)
      : QAccessibleWidget(panel, QAccessible::Notification) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return static_cast<const TNoticePanel*>(widget())->text();
    }
    return QAccessibleWidget::text(kind);
  }
};

// Qt asks with the name of each class of the object, the most derived first.
QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("TForm1")) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  }
  if (className == QLatin1String("TNoticePanel")) {
    return new AccessibleNotice(static_cast<TNoticePanel*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  // The local static runs its initialiser once, so repeated calls do not reach installFactory.
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(MakeAccessible);
    return true;
  }();
}

}  // namespace transport
