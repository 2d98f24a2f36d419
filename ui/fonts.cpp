#include "ui/fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QStringList>

namespace transport {
namespace {

constexpr auto kHandwritingSubstitute = "Steve";

}  // namespace

void InstallFontSubstitutes() {
  const struct {
    const char* windowsFamily;
    const char* substitute;
  } substitutes[] = {
      {"MS Sans Serif", "Liberation Sans"},
      {"Segoe Print", kHandwritingSubstitute},
      {"Segoe Script", "Z003"},
      {"Georgia", "PT Serif"},
      {"Comic Sans MS", "Andika"},
      {"Times New Roman", "Liberation Serif"},
  };
  for (const auto& s : substitutes) {
    QFont::insertSubstitutions(QString::fromLatin1(s.windowsFamily),
                               {QString::fromLatin1(s.substitute)});
  }
}

void SpaceHandwritingWords(QFont& font) {
  if (QFontInfo(font).family() == QLatin1String(kHandwritingSubstitute)) {
    font.setWordSpacing(4);
  }
}

}  // namespace transport
