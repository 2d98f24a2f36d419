/*
 * Looks the separator up afresh on every call, so QLocale::setDefault takes effect.
 */
#include "ui/regional_settings.h"

#include <QLocale>
#include <QString>

namespace transport {

std::string RegionalDecimalSeparator() { return QLocale().decimalPoint().toStdString(); }

}  // namespace transport
