#include "ui/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStandardPaths>
#include <QStringList>

#include "ui/handwriting_face.h"

namespace transport {
namespace {

const QString kHandwriting = QStringLiteral("Steve");
const QString kLegibleHandwriting = QStringLiteral("Steve Legible");
// The plain face whose regular strokes draw the signs that the legible
// handwriting leaves out, and its copy for them.
const QString kSignsSource = QStringLiteral("Andika");
const QString kHandwritingSigns = QStringLiteral("Steve Legible Signs");
// Draws what the handwriting faces lack on every machine alike, rather than
// whatever fontconfig picks.
const QString kHandwritingFallback = QStringLiteral("Andika");

// Adds the copy of the installed family that make makes, as copyFamily;
// returns the family that stands in: the copy, or the installed face where
// no copy could be made (empty where the face is not installed either).
template <typename MakeCopy>
QString AddCopy(const QString& installedFamily, QFont::Weight weight, MakeCopy make,
                const QString& copyFamily) {
  QFont asked(installedFamily);
  asked.setWeight(weight);
  const QRawFont installed = QRawFont::fromFont(asked);
  if (installed.familyName() != installedFamily) return {};
  const QByteArray copy = make(installed, copyFamily);
  if (copy.isEmpty() || QFontDatabase::addApplicationFontFromData(copy) < 0) {
    return installedFamily;
  }
  return copyFamily;
}

// The faces of the handwriting, the first first.
QStringList HandwritingFamilies() {
  const QString letters =
      AddCopy(kHandwriting, QFont::Normal, MakeLegibleFace, kLegibleHandwriting);
  if (letters != kLegibleHandwriting) return {kHandwriting, kHandwritingFallback};
  const QString signs = AddCopy(kSignsSource, QFont::Normal, MakeSignsFace, kHandwritingSigns);
  if (signs != kHandwritingSigns) return {kLegibleHandwriting, kHandwritingFallback};
  return {kLegibleHandwriting, kHandwritingSigns, kHandwritingFallback};
}

// The script face that stands in for "Segoe Script" has one style, medium
// italic, which fontconfig may give from its Type 1 file; Qt draws a bold
// only for a face with an OS/2 table, as the same face's OpenType file has.
// That file, where it is installed, is the one the program draws it from.
void UseScriptFaceQtCanEmbolden() {
  const QString file =
      QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                             QStringLiteral("fonts/opentype/urw-base35/Z003-MediumItalic.otf"));
  if (!file.isEmpty()) QFontDatabase::addApplicationFont(file);
}

}  // namespace

void InstallFontSubstitutes() {
  UseScriptFaceQtCanEmbolden();
  const struct {
    const char* windowsFamily;
    QStringList substitutes;
  } substitutes[] = {
      {"MS Sans Serif", {QStringLiteral("Liberation Sans")}},
      {"Segoe Print", HandwritingFamilies()},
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
