// The window asks for Windows fonts by their names. Where they are missing,
// as on most Linux desktops, Debian fonts with Cyrillic stand in for them.
#pragma once

#include <QStringList>

class QFont;

namespace transport {

// Call once, after the application object exists and before any widget.
void InstallFontSubstitutes();

// Extra word spacing for the handwriting face that stands in for
// "Segoe Print": its narrow letters run words together otherwise.
void SpaceHandwritingWords(QFont& font);

// The face for text that is read letter by letter (an e-mail address, a
// name in Latin letters) amid the handwriting of font: where that is the
// face that stands in for "Segoe Print", whose Latin letters read as others
// («t» as «d», «@» as «0»), the plain face whose regular strokes draw its
// signs, at font's size and width; else font itself.
QFont LegibleLatinFont(const QFont& handwriting);

// The narrowest that CondenseToFit makes a face: letters keep four fifths of
// their width, and read as themselves.
inline constexpr int kNarrowestStretch = 80;

// The narrowest blank, in pixels, between the inks of two words of lines
// laid out in font (whole pixels of the rendering: those that no ink
// touches); -1 where no line has two words.
int NarrowestWordGap(const QFont& font, const QStringList& lines);

// Condenses font across (QFont::setStretch, in whole percent) as little as
// makes every one of lines, without its trailing blanks, at most width wide,
// with the least word spacing, in whole pixels, at which every gap between
// two words shows at least gap pixels of blank; to kNarrowestStretch where
// some line is wider even then.
void SpaceAndCondenseToFit(QFont& font, const QStringList& lines, qreal width, int gap);

}  // namespace transport
