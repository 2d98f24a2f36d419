#include "ui/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QStandardPaths>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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

QFont LegibleLatinFont(const QFont& handwriting) {
  const QString family = QFontInfo(handwriting).family();
  if (family != kHandwriting && family != kLegibleHandwriting) return handwriting;
  QFont plain = handwriting;
  plain.setFamilies({kSignsSource});
  plain.setBold(false);
  return plain;
}

namespace {

bool LinesFit(const QFont& font, const QStringList& lines, qreal width) {
  const QFontMetricsF metrics(font);
  for (const QString& line : lines) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace()) --end;
    if (metrics.horizontalAdvance(line.left(end)) > width) return false;
  }
  return true;
}

// The left and right ends of the ink of the characters [from, from + length)
// of a laid-out line.
std::optional<std::pair<qreal, qreal>> InkAcross(const QTextLayout& layout, qsizetype from,
                                                 qsizetype length) {
  std::optional<std::pair<qreal, qreal>> ink;
  for (const QGlyphRun& run : layout.glyphRuns(static_cast<int>(from), static_cast<int>(length))) {
    const QRawFont face = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      const QRectF box = face.boundingRect(glyphs[i]);
      if (box.isEmpty()) continue;
      const qreal left = places[i].x() + box.left(), right = places[i].x() + box.right();
      ink = ink ? std::pair{std::min(ink->first, left), std::max(ink->second, right)}
                : std::pair{left, right};
    }
  }
  return ink;
}

}  // namespace

int NarrowestWordGap(const QFont& font, const QStringList& lines) {
  int narrowest = -1;
  for (const QString& line : lines) {
    QTextLayout layout(line, font);
    layout.beginLayout();
    layout.createLine();  // no width: one line
    layout.endLayout();
    std::optional<std::pair<qreal, qreal>> previous;
    for (qsizetype at = 0; at < line.size();) {
      while (at < line.size() && line[at].isSpace()) ++at;
      qsizetype end = at;
      while (end < line.size() && !line[end].isSpace()) ++end;
      if (end == at) break;
      const auto word = InkAcross(layout, at, end - at);
      if (previous && word) {
        // Pixel x is blank where no ink reaches into [x, x + 1).
        const int blank = static_cast<int>(std::floor(word->first) - std::ceil(previous->second));
        narrowest = narrowest < 0 ? std::max(0, blank) : std::min(narrowest, std::max(0, blank));
      }
      if (word) previous = word;
      at = end;
    }
  }
  return narrowest;
}

void SpaceAndCondenseToFit(QFont& font, const QStringList& lines, qreal width, int gap) {
  constexpr int kWidestSpacing = 24;
  // Condensing brings words closer, so that a narrower stretch needs about
  // the spacing of the one before: the search goes on from there, and ends
  // with the least spacing at the stretch found.
  int spacing = 0;
  auto space = [&] {
    font.setWordSpacing(spacing);
    for (int narrowest = NarrowestWordGap(font, lines);
         spacing < kWidestSpacing && narrowest >= 0 && narrowest < gap;
         narrowest = NarrowestWordGap(font, lines)) {
      font.setWordSpacing(++spacing);
    }
  };
  for (int stretch = QFont::Unstretched; stretch >= kNarrowestStretch; --stretch) {
    font.setStretch(stretch);
    space();
    if (LinesFit(font, lines, width) || stretch == kNarrowestStretch) break;
  }
  // The least spacing at the stretch found: one the search went past may do.
  while (spacing > 0) {
    font.setWordSpacing(spacing - 1);
    if (NarrowestWordGap(font, lines) < gap) {
      font.setWordSpacing(spacing);
      break;
    }
    --spacing;
  }
}

}  // namespace transport
