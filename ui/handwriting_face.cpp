#include "ui/handwriting_face.h"

#include <QRawFont>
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

// The fields that the copy reads or writes, by their names in the OpenType
// font format: byte offsets from the start of their table or record.
namespace sfnt {  // the font file's table directory
constexpr qsizetype kTableRecords = 12, kTableRecordSize = 16;
}  // namespace sfnt
namespace head {
constexpr qsizetype kChecksumAdjustment = 8, kMacStyle = 44, kSize = 54;
constexpr quint16 kMacStyleBold = 1 << 0;
constexpr quint32 kChecksumMagic = 0xB1B0AFBA;  // the whole file's checksum plus the adjustment
}  // namespace head
namespace hhea {
constexpr qsizetype kAscender = 4, kDescender = 6;
}  // namespace hhea
namespace os2 {
constexpr qsizetype kUsWeightClass = 4, kFsSelection = 62, kUsWinAscent = 74, kUsWinDescent = 76,
                    kSizeWithWinMetrics = 78;
constexpr quint16 kWeightBold = 700;
constexpr quint16 kSelectionBold = 1 << 5, kSelectionRegular = 1 << 6;
}  // namespace os2
namespace cmap {
constexpr qsizetype kNumTables = 2, kEncodingRecords = 4, kEncodingRecordSize = 8;
// In an encoding record.
constexpr qsizetype kPlatformId = 0, kEncodingId = 2, kSubtableOffset = 4;
// In a format 4 subtable: format, length, language, segCountX2, searchRange,
// entrySelector, rangeShift, then the arrays from endCode on.
constexpr qsizetype kFormat = 0, kSegCountX2 = 6, kEndCodes = 14;
}  // namespace cmap
namespace name {
constexpr qsizetype kFormat = 0, kCount = 2, kStorageOffset = 4, kNameRecords = 6,
                    kNameRecordSize = 12;
// In a name record: platformID, encodingID, languageID, nameID, length, stringOffset.
constexpr qsizetype kPlatformId = 0, kNameId = 6, kLength = 8, kStringOffset = 10;
constexpr quint16 kFamily = 1, kSubfamily = 2, kUniqueId = 3, kFullName = 4, kPostScriptName = 6,
                  kTypographicFamily = 16, kTypographicSubfamily = 17;
}  // namespace name

// Big-endian reads that fail softly: past the end, ok turns false and 0 comes back.
class Reader {
 public:
  explicit Reader(const QByteArray& data) : data_(data) {}

  quint16 U16(qsizetype at) {
    if (at < 0 || at + 2 > data_.size()) return Fail();
    return static_cast<quint16>(Byte(at) << 8 | Byte(at + 1));
  }
  qint16 S16(qsizetype at) { return static_cast<qint16>(U16(at)); }
  quint32 U32(qsizetype at) {
    if (at < 0 || at + 4 > data_.size()) return Fail();
    return quint32{U16(at)} << 16 | U16(at + 2);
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
  quint32 Byte(qsizetype at) const { return static_cast<quint8>(data_[at]); }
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

// Precondition: the field lies inside data.
void Overwrite16(QByteArray& data, qsizetype at, quint16 value) {
  data[at] = static_cast<char>(value >> 8);
  data[at + 1] = static_cast<char>(value & 0xFF);
}

void Overwrite32(QByteArray& data, qsizetype at, quint32 value) {
  Overwrite16(data, at, static_cast<quint16>(value >> 16));
  Overwrite16(data, at + 2, static_cast<quint16>(value & 0xFFFF));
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
std::optional<CharacterMap> ReadCharacterMap(const QByteArray& table) {
  Reader in(table);
  const quint16 subtables = in.U16(cmap::kNumTables);
  for (quint16 i = 0; i < subtables && in.ok(); ++i) {
    const qsizetype record = cmap::kEncodingRecords + cmap::kEncodingRecordSize * qsizetype{i};
    const quint16 platform = in.U16(record + cmap::kPlatformId);
    const quint16 encoding = in.U16(record + cmap::kEncodingId);
    const qsizetype subtable = in.U32(record + cmap::kSubtableOffset);
    const bool unicode = (platform == 3 && encoding == 1) || platform == 0;
    if (!unicode || in.U16(subtable + cmap::kFormat) != 4) continue;

    const qsizetype segments = in.U16(subtable + cmap::kSegCountX2) / 2;
    const qsizetype ends = subtable + cmap::kEndCodes, starts = ends + 2 * segments + 2;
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
  const quint32 rangesAt = quint32{cmap::kEndCodes} + 2 * count + 2 + 2 * count + 2 * count;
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

  // The header and two encoding records, both pointing at the one subtable.
  const quint32 subtableAt = cmap::kEncodingRecords + 2 * cmap::kEncodingRecordSize;
  QByteArray table;
  Append16(table, 0);                          // version
  Append16(table, 2);                          // numTables
  for (quint32 platform : {0u, 3u}) {          // Unicode BMP, Windows Unicode BMP
    Append16(table, platform);                 // platformID
    Append16(table, platform == 0 ? 3u : 1u);  // encodingID
    Append32(table, subtableAt);               // subtableOffset
  }
  Append16(table, 4);  // format
  Append16(table, length);
  Append16(table, 0);  // language
  Append16(table, 2 * count);
  Append16(table, searchRange);
  Append16(table, entrySelector);
  Append16(table, 2 * count - searchRange);
  table += ends;
  Append16(table, 0);  // reservedPad
  table += starts + deltas + ranges + glyphs;
  return table;
}

// The name table with family in every record that names the face, and
// subfamily, where given, in those that name its style.
std::optional<QByteArray> RenameFace(const QByteArray& table, const QString& family,
                                     const QString& subfamily) {
  Reader in(table);
  if (in.U16(name::kFormat) != 0) return std::nullopt;  // format 1 adds language tags: not met
  const quint16 count = in.U16(name::kCount);
  const qsizetype storage = in.U16(name::kStorageOffset);
  QByteArray records, strings;
  for (quint16 i = 0; i < count && in.ok(); ++i) {
    const qsizetype record = name::kNameRecords + name::kNameRecordSize * qsizetype{i};
    const quint16 platform = in.U16(record + name::kPlatformId),
                  id = in.U16(record + name::kNameId);
    QByteArray text =
        in.Bytes(storage + in.U16(record + name::kStringOffset), in.U16(record + name::kLength));
    std::optional<QString> value;
    if (id == name::kFamily || id == name::kUniqueId || id == name::kFullName ||
        id == name::kTypographicFamily) {
      value = family;
    } else if (id == name::kPostScriptName) {
      value = QString(family).remove(QLatin1Char(' '));
    } else if ((id == name::kSubfamily || id == name::kTypographicSubfamily) &&
               !subfamily.isEmpty()) {
      value = subfamily;
    }
    if (value) {
      if (platform == 0 || platform == 3) {  // UTF-16
        text.clear();
        for (QChar c : *value) Append16(text, c.unicode());
      } else {
        text = value->toLatin1();
      }
    }
    // platformID, encodingID, languageID and nameID as they were.
    for (qsizetype field = 0; field < name::kLength; field += 2) {
      Append16(records, in.U16(record + field));
    }
    Append16(records, static_cast<quint32>(text.size()));
    Append16(records, static_cast<quint32>(strings.size()));
    strings += text;
  }
  if (!in.ok() || strings.size() > 0xFFFF) return std::nullopt;
  QByteArray renamed;
  Append16(renamed, 0);
  Append16(renamed, count);
  Append16(renamed, static_cast<quint32>(name::kNameRecords + name::kNameRecordSize * count));
  return renamed + records + strings;
}

// The face file of tables, with its checksums.
QByteArray WriteFace(std::map<QByteArray, QByteArray> tables) {
  const auto count = static_cast<quint32>(tables.size());
  quint32 entrySelector = 0;
  while ((2u << entrySelector) <= count) ++entrySelector;
  const quint32 searchRange = quint32{sfnt::kTableRecordSize} << entrySelector;

  // checkSumAdjustment counts as zero in every checksum; it is set last.
  Overwrite32(tables.at("head"), head::kChecksumAdjustment, 0);

  QByteArray directory, data;
  Append32(directory, 0x00010000);  // sfntVersion: TrueType outlines
  Append16(directory, count);
  Append16(directory, searchRange);
  Append16(directory, entrySelector);
  Append16(directory, quint32{sfnt::kTableRecordSize} * count - searchRange);
  qsizetype headAt = 0;
  const auto dataAt = static_cast<quint32>(sfnt::kTableRecords + sfnt::kTableRecordSize * count);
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
  Overwrite32(face, headAt + head::kChecksumAdjustment, head::kChecksumMagic - Checksum(face));
  return face;
}

// What a copy changes.
struct Changes {
  QString family;
  bool lineBoxOfTheGlyphs = false;  // the line box from hhea
  bool keepOnlySigns = false;       // maps the signs only, else all but them
  bool declaredBold = false;        // weight 700, bold in every style field
};

QByteArray CopyFace(const QRawFont& face, const Changes& changes) {
  std::map<QByteArray, QByteArray> tables;
  for (const char* tag : kTableTags) {
    QByteArray table = face.fontTable(tag);
    if (!table.isEmpty()) tables.emplace(tag, std::move(table));
  }
  for (const char* needed : {"cmap", "head", "hhea", "name", "OS/2"}) {
    if (!tables.count(needed)) return {};
  }
  QByteArray& os2Table = tables.at("OS/2");
  QByteArray& headTable = tables.at("head");
  if (os2Table.size() < os2::kSizeWithWinMetrics || headTable.size() < head::kSize) return {};

  if (changes.lineBoxOfTheGlyphs) {
    Reader hheaTable(tables.at("hhea"));
    const qint16 ascender = hheaTable.S16(hhea::kAscender);
    const qint16 descender = hheaTable.S16(hhea::kDescender);
    if (!hheaTable.ok() || ascender <= 0 || descender > 0) return {};
    // Qt lays lines out by usWinAscent and usWinDescent where a face does
    // not ask for its typographic metrics.
    Overwrite16(os2Table, os2::kUsWinAscent, static_cast<quint16>(ascender));
    Overwrite16(os2Table, os2::kUsWinDescent, static_cast<quint16>(-descender));
  }
  if (changes.declaredBold) {
    Overwrite16(os2Table, os2::kUsWeightClass, os2::kWeightBold);
    // The other bits, such as USE_TYPO_METRICS, stay as they were.
    const quint16 selection = Reader(os2Table).U16(os2::kFsSelection);
    Overwrite16(os2Table, os2::kFsSelection,
                static_cast<quint16>((selection & ~os2::kSelectionRegular) | os2::kSelectionBold));
    const quint16 style = Reader(headTable).U16(head::kMacStyle);
    Overwrite16(headTable, head::kMacStyle, static_cast<quint16>(style | head::kMacStyleBold));
  }

  std::optional<CharacterMap> map = ReadCharacterMap(tables.at("cmap"));
  if (!map) return {};
  const std::u16string_view signs(kHandwritingSigns);
  for (auto it = map->begin(); it != map->end();) {
    const bool sign = signs.find(static_cast<char16_t>(it->first)) != signs.npos;
    it = sign == changes.keepOnlySigns ? std::next(it) : map->erase(it);
  }
  std::optional<QByteArray> characters = WriteCharacterMap(*map);
  std::optional<QByteArray> names = RenameFace(
      tables.at("name"), changes.family, changes.declaredBold ? QStringLiteral("Bold") : QString());
  if (map->empty() || !characters || !names) return {};
  tables["cmap"] = *characters;
  tables["name"] = *names;
  return WriteFace(std::move(tables));
}

}  // namespace

QByteArray MakeLegibleFace(const QRawFont& face, const QString& family) {
  return CopyFace(face, {family, true, false, false});
}

QByteArray MakeSignsFace(const QRawFont& face, const QString& family) {
  return CopyFace(face, {family, false, true, true});
}

}  // namespace transport
