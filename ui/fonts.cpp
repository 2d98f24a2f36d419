#include "ui/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStringList>

#include "ui/handwriting_face.h"

namespace transport {
namespace {

const QString kHandwriting = QStringLiteral("Steve");
const QString kLegibleHandwriting = QStringLiteral("Steve Legible");
// Draws what the handwriting faces lack ("№", and the digits of the legible
// copy) on every machine alike, rather than whatever fontconfig picks.
const QString kHandwritingFallback = QStringLiteral("Andika");

// The legible copy of the installed handwriting face, or the face itself
// where no copy could be made.
QString HandwritingFamily() {
  const QRawFont installed = QRawFont::fromFont(QFont(kHandwriting));
  if (installed.familyName() != kHandwriting) return kHandwriting;
  const QByteArray copy = MakeLegibleFace(installed, kLegibleHandwriting);
  if (copy.isEmpty() || QFontDatabase::addApplicationFontFromData(copy) < 0) return kHandwriting;
  return kLegibleHandwriting;
}

}  // namespace

void InstallFontSubstitutes() {
  const struct {
    const char* windowsFamily;
    QStringList substitutes;
  } substitutes[] = {
      {"MS Sans Serif", {QStringLiteral("Liberation Sans")}},
      {"Segoe Print", {HandwritingFamily(), kHandwritingFallback}},
      {"Segoe Script", {QStringLiteral("Z003")}},
      {"Georgia", {QStringLiteral("PT Serif")}},
      {"Comic Sans MS", {QStringLiteral("Andika")}},
      {"Times New Roman", {QStringLiteral("Liberation Serif")}},
  };
  for (const auto& s : substitutes) {
    QFont::insertSubstitutions(QString::fromLatin1(s.windowsFamily), s.substitutes);
  }
}

void SpaceHandwritingWords(QFont& font) {
  const QString family = QFontInfo(font).family();
  if (family == kHandwriting || family == kLegibleHandwriting) font.setWordSpacing(3);
}

void CondenseToFit(QFont& font, const QStringList& lines, qreal width) {
  auto fits = [&](const QFont& tried) {
    const QFontMetricsF metrics(tried);
    for (const QString& line : lines) {
      qsizetype end = line.size();
      while (end > 0 && line[end - 1].isSpace()) --end;
      if (metrics.horizontalAdvance(line.left(end)) > width) return false;
    }
    return true;
  };
  if (fits(font)) return;
  for (int stretch = 99; stretch > kNarrowestStretch; --stretch) {
    font.setStretch(stretch);
    if (fits(font)) return;
  }
  font.setStretch(kNarrowestStretch);
}

}  // namespace transport
