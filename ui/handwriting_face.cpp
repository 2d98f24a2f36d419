#include "ui/handwriting_face.h"

#include <QRawFont>
#include <QtEndian>
#include <map>
#include <optional>
#include <vector>

namespace transport {
namespace {

// QRawFont hands out a face's tables by tag only: the copy takes every table
// of these that the face has. Others (a font editor's timestamp, say) play no
// part in drawing.
constexpr const char* kTableTags[] = {
    "cmap", "cvt ", "fpgm", "gasp", "GDEF", "glyf", "GPOS", "GSUB", "hdmx", "head", "hhea", "hmtx",
    "kern", "loca", "LTSH", "maxp", "name", "OS/2", "post", "prep", "VDMX", "vhea", "vmtx"};

// Big-endian reads that fail softly: past the end, ok turns false and 0 comes back.
class Reader {
 public:
  explicit Reader(const QByteArray& data) : data_(data) {}

  quint16 U16(qsizetype at) {
    if (at < 0 || at + 2 > data_.size()) return Fail();
    return qFromBigEndian<quint16>(data_.constData() + at);
  }
  qint16 S16(qsizetype at) { return static_cast<qint16>(U16(at)); }
  quint32 U32(qsizetype at) {
    if (at < 0 || at + 4 > data_.size()) return Fail();
    return qFromBigEndian<quint32>(data_.constData() + at);
  }
  QByteArray Bytes(qsizetype at, qsizetype length) {
    if (at < 0 || length < 0 || at + length > data_.size()) {
      Fail();
      return {};
    }
    return data_.mid(at, length);
  }
  bool ok() const { return ok_; }

 private:
  quint16 Fail() {
    ok_ = false;
    return 0;
  }

  const QByteArray& data_;
  bool ok_ = true;
};

void Append16(QByteArray& out, quint32 value) {
  const auto v = static_cast<quint16>(value);
  out.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
}

void Append32(QByteArray& out, quint32 value) {
  Append16(out, value >> 16);
  Append16(out, value & 0xFFFF);
}

void Overwrite16(QByteArray& data, qsizetype at, quint16 value) {
  qToBigEndian(value, data.data() + at);
}

quint32 Checksum(const QByteArray& data) {
  quint32 sum = 0;
  for (qsizetype at = 0; at < data.size(); at += 4) {
    quint32 word = 0;
    for (qsizetype i = 0; i < 4; ++i) {
      const quint32 byte = at + i < data.size() ? static_cast<quint8>(data[at + i]) : 0u;
      word = (word << 8) | byte;
    }
    sum += word;
  }
  return sum;
}

using CharacterMap = std::map<quint16, quint16>;  // code point (BMP) to glyph

// The Unicode mapping of the face's first Unicode format 4 subtable.
std::optional<CharacterMap> ReadCharacterMap(const QByteArray& cmap) {
  Reader in(cmap);
  const quint16 subtables = in.U16(2);
  for (quint16 i = 0; i < subtables && in.ok(); ++i) {
    const qsizetype record = 4 + 8 * qsizetype{i};
    const quint16 platform = in.U16(record), encoding = in.U16(record + 2);
    const qsizetype table = in.U32(record + 4);
    const bool unicode = (platform == 3 && encoding == 1) || platform == 0;
    if (!unicode || in.U16(table) != 4) continue;

    const qsizetype segments = in.U16(table + 6) / 2;
    const qsizetype ends = table + 14, starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
    CharacterMap map;
    for (qsizetype s = 0; s < segments && in.ok(); ++s) {
      const quint32 end = in.U16(ends + 2 * s), start = in.U16(starts + 2 * s);
      const quint16 delta = in.U16(deltas + 2 * s), range = in.U16(ranges + 2 * s);
      for (quint32 code = start; code <= end && code < 0xFFFF && in.ok(); ++code) {
        quint16 glyph = range == 0 ? static_cast<quint16>(code + delta)
                                   : in.U16(ranges + 2 * s + range + 2 * (code - start));
        if (range != 0 && glyph != 0) glyph = static_cast<quint16>(glyph + delta);
        if (glyph != 0) map[static_cast<quint16>(code)] = glyph;
      }
    }
    if (in.ok()) return map;
    return std::nullopt;
  }
  return std::nullopt;
}

// A cmap table whose one format 4 subtable, for both Unicode encodings,
// holds map.
std::optional<QByteArray> WriteCharacterMap(const CharacterMap& map) {
  struct Segment {
    quint16 start, end, delta;
    bool byArray;  // glyphs not in step with the codes: listed one by one
  };
  std::vector<Segment> segments;
  for (auto it = map.begin(); it != map.end();) {
    Segment segment{it->first, it->first, static_cast<quint16>(it->second - it->first), false};
    for (++it; it != map.end() && it->first == segment.end + 1; ++it) {
      ++segment.end;
      segment.byArray |= static_cast<quint16>(it->second - it->first) != segment.delta;
    }
    if (segment.byArray) segment.delta = 0;
    segments.push_back(segment);
  }
  segments.push_back({0xFFFF, 0xFFFF, 1, false});

  const auto count = static_cast<quint32>(segments.size());
  quint32 searchRange = 2;
  while (searchRange * 2 <= 2 * count) searchRange *= 2;
  quint32 entrySelector = 0;
  while ((2u << entrySelector) < searchRange) ++entrySelector;

  QByteArray ends, starts, deltas, ranges, glyphs;
  const quint32 rangesAt = 14 + 2 * count + 2 + 2 * count + 2 * count;
  const quint32 glyphsAt = rangesAt + 2 * count;
  for (quint32 s = 0; s < count; ++s) {
    const Segment& segment = segments[s];
    Append16(ends, segment.end);
    Append16(starts, segment.start);
    Append16(deltas, segment.delta);
    if (!segment.byArray) {
      Append16(ranges, 0);
      continue;
    }
    Append16(ranges, glyphsAt + static_cast<quint32>(glyphs.size()) - (rangesAt + 2 * s));
    for (quint32 code = segment.start; code <= segment.end; ++code) {
      Append16(glyphs, map.at(static_cast<quint16>(code)));
    }
  }
  const quint32 length = glyphsAt + static_cast<quint32>(glyphs.size());
  if (length > 0xFFFF) return std::nullopt;

  QByteArray cmap;
  Append16(cmap, 0);                          // version
  Append16(cmap, 2);                          // subtables
  for (quint32 platform : {0u, 3u}) {         // Unicode BMP, Windows Unicode BMP
    Append16(cmap, platform);                 //
    Append16(cmap, platform == 0 ? 3u : 1u);  // encoding
    Append32(cmap, 20);                       // the one subtable follows
  }
  Append16(cmap, 4);  // format
  Append16(cmap, length);
  Append16(cmap, 0);  // language
  Append16(cmap, 2 * count);
  Append16(cmap, searchRange);
  Append16(cmap, entrySelector);
  Append16(cmap, 2 * count - searchRange);
  cmap += ends;
  Append16(cmap, 0);  // reserved
  cmap += starts + deltas + ranges + glyphs;
  return cmap;
}

// The name table with family in every record that names the face.
std::optional<QByteArray> RenameFace(const QByteArray& name, const QString& family) {
  Reader in(name);
  if (in.U16(0) != 0) return std::nullopt;  // format 1 adds language tags: not met in practice
  const quint16 count = in.U16(2);
  const qsizetype storage = in.U16(4);
  QByteArray records, strings;
  for (quint16 i = 0; i < count && in.ok(); ++i) {
    const qsizetype record = 6 + 12 * qsizetype{i};
    const quint16 platform = in.U16(record), id = in.U16(record + 6);
    QByteArray text = in.Bytes(storage + in.U16(record + 10), in.U16(record + 8));
    // Family, unique id, full name, PostScript name, typographic family.
    if (id == 1 || id == 3 || id == 4 || id == 6 || id == 16) {
      const QString value = id == 6 ? QString(family).remove(QLatin1Char(' ')) : family;
      if (platform == 0 || platform == 3) {
        text.clear();
        for (QChar c : value) Append16(text, c.unicode());
      } else {
        text = value.toLatin1();
      }
    }
    for (qsizetype field = 0; field < 8; field += 2) Append16(records, in.U16(record + field));
    Append16(records, static_cast<quint32>(text.size()));
    Append16(records, static_cast<quint32>(strings.size()));
    strings += text;
  }
  if (!in.ok() || strings.size() > 0xFFFF) return std::nullopt;
  QByteArray table;
  Append16(table, 0);
  Append16(table, count);
  Append16(table, 6 + 12 * quint32{count});
  return table + records + strings;
}

// The face file of tables, with its checksums.
QByteArray WriteFace(std::map<QByteArray, QByteArray> tables) {
  const auto count = static_cast<quint32>(tables.size());
  quint32 entrySelector = 0;
  while ((2u << entrySelector) <= count) ++entrySelector;
  const quint32 searchRange = 16u << entrySelector;

  // checkSumAdjustment counts as zero in every checksum; it is set last.
  qToBigEndian<quint32>(0, tables.at("head").data() + 8);

  QByteArray directory, data;
  Append32(directory, 0x00010000);  // TrueType outlines
  Append16(directory, count);
  Append16(directory, searchRange);
  Append16(directory, entrySelector);
  Append16(directory, 16 * count - searchRange);
  qsizetype headAt = 0;
  const quint32 dataAt = 12 + 16 * count;
  for (auto& [tag, table] : tables) {
    if (tag == "head") headAt = dataAt + data.size();
    directory += tag;
    Append32(directory, Checksum(table));
    Append32(directory, dataAt + static_cast<quint32>(data.size()));
    Append32(directory, static_cast<quint32>(table.size()));
    data += table;
    data.append((4 - table.size() % 4) % 4, '\0');
  }
  QByteArray face = directory + data;
  qToBigEndian<quint32>(0xB1B0AFBA - Checksum(face), face.data() + headAt + 8);
  return face;
}

}  // namespace

QByteArray MakeLegibleFace(const QRawFont& face, const QString& family) {
  std::map<QByteArray, QByteArray> tables;
  for (const char* tag : kTableTags) {
    QByteArray table = face.fontTable(tag);
    if (!table.isEmpty()) tables.emplace(tag, std::move(table));
  }
  for (const char* needed : {"cmap", "head", "hhea", "name", "OS/2"}) {
    if (!tables.count(needed)) return {};
  }
  QByteArray& os2 = tables.at("OS/2");
  Reader hhea(tables.at("hhea"));
  const qint16 ascender = hhea.S16(4), descender = hhea.S16(6);
  if (!hhea.ok() || ascender <= 0 || descender > 0 || os2.size() < 78 ||
      tables.at("head").size() < 54) {
    return {};
  }
  // Qt lays lines out by usWinAscent and usWinDescent where a face does not
  // ask for its typographic metrics.
  Overwrite16(os2, 74, static_cast<quint16>(ascender));
  Overwrite16(os2, 76, static_cast<quint16>(-descender));

  std::optional<CharacterMap> map = ReadCharacterMap(tables.at("cmap"));
  if (!map) return {};
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) map->erase(digit);
  std::optional<QByteArray> cmap = WriteCharacterMap(*map);
  std::optional<QByteArray> name = RenameFace(tables.at("name"), family);
  if (!cmap || !name) return {};
  tables["cmap"] = *cmap;
  tables["name"] = *name;
  return WriteFace(std::move(tables));
}

}  // namespace transport
