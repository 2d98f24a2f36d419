// Copies of faces, made in memory from the installed ones, for the
// handwriting that stands in for "Segoe Print".
//
// Steve, the free handwriting face, declares in its OS/2 table a line box of
// 3.3 em, which Qt honours: a help page of 8 lines and captions pushed onto
// the boxes below them. Some of its signs read as others: its "1" as "l",
// its «А» (a triangle with a foot) as «Д», its «ч» as «г». The legible copy
// takes its line box from the face's hhea table (1.7 em, as the designed face
// has) and maps none of those signs, so that they come from the next face in
// the font's family list: the signs copy of a plain face, which maps only
// them and declares itself bold, so that Qt, asked for the bold handwriting,
// draws them in that face's own regular strokes (neither its heavy bold nor
// an emboldened regular), beside the handwriting's thin ones. Each copy
// carries a family name of its own, so that it never mixes with the
// installed face. Nothing is written to disk.
#pragma once

#include <QByteArray>
#include <QString>

class QRawFont;

namespace transport {

// The signs that the legible copy leaves to the signs copy: the digits, «№»
// (which Steve lacks), «А» and «ч».
inline constexpr char16_t kHandwritingSigns[] = u"0123456789№Ач";

// The legible copy of face as TrueType data named family; empty when face is
// not a TrueType face with the tables a copy needs (cmap with a Unicode
// format 4 subtable, head, hhea, name, OS/2).
QByteArray MakeLegibleFace(const QRawFont& face, const QString& family);

// The signs copy of face, declared bold and named family; empty as above.
QByteArray MakeSignsFace(const QRawFont& face, const QString& family);

}  // namespace transport
