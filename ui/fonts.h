// The window asks for Windows fonts by their names. Where they are missing,
// as on most Linux desktops, Debian fonts with Cyrillic stand in for them.
#pragma once

class QFont;

namespace transport {

// Call once, after the application object exists and before any widget.
void InstallFontSubstitutes();

// Extra word spacing for the handwriting face that stands in for
// "Segoe Print": its narrow letters run words together otherwise.
void SpaceHandwritingWords(QFont& font);

}  // namespace transport
