// A legible copy of a handwriting face, made in memory from the installed one.
//
// Steve, the free face that stands in for "Segoe Print", declares in its OS/2
// table a line box of 3.3 em, which Qt honours: a help page of 8 lines and
// captions pushed onto the boxes below them. Its "1" reads as "l". The copy
// takes its line box from the face's hhea table (1.7 em, as the designed face
// has), maps no digits (so they come from the next face in the font's family
// list), and carries a family name of its own, so that it never mixes with
// the installed face. Nothing is written to disk.
#pragma once

#include <QByteArray>
#include <QString>

class QRawFont;

namespace transport {

// The copy of face as TrueType data named family; empty when face is not a
// TrueType face with the tables the copy needs (cmap with a Unicode format 4
// subtable, head, hhea, name, OS/2).
QByteArray MakeLegibleFace(const QRawFont& face, const QString& family);

}  // namespace transport
