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

// The narrowest that CondenseToFit makes a face: letters keep four fifths of
// their width, and read as themselves.
inline constexpr int kNarrowestStretch = 80;

// Condenses font across (QFont::setStretch, in whole percent) as little as
// makes every one of lines, without its trailing blanks, at most width wide;
// to kNarrowestStretch where some line is wider even then. A font whose
// lines fit is left as it is.
void CondenseToFit(QFont& font, const QStringList& lines, qreal width);

}  // namespace transport
