/*
 * Builds a legible copy of one installed face and a signs-only copy of another, loads the returned
 * bytes back through QRawFont and compares the copies with their sources. Qt Test runs
 * initTestCase first; it fills the four fonts that the comparing tests then read and leave
 * unchanged. The two copies split the characters by kHandwritingSigns: the legible one must give
 * those up, the signs one must map nothing else in the tested range. Both source families have to
 * be installed.
 */
#include "ui/handwriting_face.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QtTest>
#include <string_view>

class HandwritingFaceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void takesItsLineBoxFromTheInkExtents();
  void mapsEverythingButTheSignsAsBefore();
  void carriesItsOwnName();
  void signsCopyMapsTheSignsOnly();
  void signsCopyIsDeclaredBold();
  void refusesWhatIsNoTrueTypeFace();

 private:
  QRawFont installed_, copy_;
  QRawFont plain_, signs_;
};

// A failed check here makes Qt Test skip the tests that follow, so they use the fonts without
// testing them again.
void HandwritingFaceTest::initTestCase() {
  QFont steve(QStringLiteral("Steve"));
  steve.setPixelSize(1000);  // one unit per pixel: the face's own units
  installed_ = QRawFont::fromFont(steve);
  // Qt quietly picks another family when the one asked for is not installed; the name shows it
  // before anything is measured.
  QCOMPARE(installed_.familyName(), QStringLiteral("Steve"));
  const QByteArray copy = transport::MakeLegibleFace(installed_, QStringLiteral("Steve Legible"));
  QVERIFY(!copy.isEmpty());
  copy_ = QRawFont(copy, 1000);
  QVERIFY(copy_.isValid());

  QFont andika(QStringLiteral("Andika"));
  andika.setPixelSize(1000);
  plain_ = QRawFont::fromFont(andika);
  QCOMPARE(plain_.familyName(), QStringLiteral("Andika"));
  // With a source already bold, signsCopyIsDeclaredBold would prove nothing.
  QCOMPARE(plain_.weight(), int(QFont::Normal));
  const QByteArray signs = transport::MakeSignsFace(plain_, QStringLiteral("Signs"));
  QVERIFY(!signs.isEmpty());
  signs_ = QRawFont(signs, 1000);
  QVERIFY(signs_.isValid());
}

namespace {

bool IsSign(char16_t code) {
  return std::u16string_view(transport::kHandwritingSigns).find(code) != std::u16string_view::npos;
}

}  // namespace

void HandwritingFaceTest::takesItsLineBoxFromTheInkExtents() {
  // Steve declares a 2356 + 930 line box; its glyphs reach from 1178 down to -538.
  QCOMPARE(installed_.ascent(), 2356);
  // The copy's box is 1178 + 538 = 1716 units high, against 3286 declared: about half.
  QCOMPARE(copy_.ascent(), 1178);
  QCOMPARE(copy_.descent(), 538);
  QCOMPARE(copy_.leading(), 0);
}

void HandwritingFaceTest::mapsEverythingButTheSignsAsBefore() {
  int compared = 0;
  // The range ends far below the surrogates, so one char16_t is a whole character.
  for (char16_t code = 0x20; code < 0x2200; ++code) {
    const QString text(QChar{code});
    if (!installed_.supportsCharacter(QChar{code})) {
      QVERIFY2(!copy_.supportsCharacter(QChar{code}), qPrintable(text));
      continue;
    }
    QCOMPARE(copy_.supportsCharacter(QChar{code}), !IsSign(code));
    if (IsSign(code)) continue;
    // A kept character must still lead to the same glyph number.
    QCOMPARE(copy_.glyphIndexesForString(text), installed_.glyphIndexesForString(text));
    ++compared;
  }
  QVERIFY2(compared > 150, "Latin and Cyrillic letters");  // the face has both alphabets
}

void HandwritingFaceTest::carriesItsOwnName() {
  QCOMPARE(copy_.familyName(), QStringLiteral("Steve Legible"));
}

void HandwritingFaceTest::signsCopyMapsTheSignsOnly() {
  int signs = 0;
  for (char16_t code = 0x20; code < 0x2200; ++code) {
    const QString text(QChar{code});
    QCOMPARE(signs_.supportsCharacter(QChar{code}), IsSign(code));
    if (!IsSign(code)) continue;
    QCOMPARE(signs_.glyphIndexesForString(text), plain_.glyphIndexesForString(text));
    ++signs;
  }
  QCOMPARE(signs, 13);
  QCOMPARE(signs_.familyName(), QStringLiteral("Signs"));
}

void HandwritingFaceTest::signsCopyIsDeclaredBold() {
  // So that Qt, asked for bold, neither looks further nor thickens it.
  QCOMPARE(signs_.weight(), int(QFont::Bold));
  QCOMPARE(signs_.styleName(), QStringLiteral("Bold"));
  // Its line box and outlines are the plain face's.
  QCOMPARE(signs_.ascent(), plain_.ascent());
  QCOMPARE(signs_.descent(), plain_.descent());
  // The index comes from the plain face and serves both, so the outlines are compared by glyph
  // number, whatever the copy's character map holds.
  const quint32 two = plain_.glyphIndexesForString(QStringLiteral("2")).value(0);
  QCOMPARE(signs_.pathForGlyph(two), plain_.pathForGlyph(two));
}

// A source that is no usable font must give an empty array, which is also how initTestCase
// recognises failure.
void HandwritingFaceTest::refusesWhatIsNoTrueTypeFace() {
  QVERIFY(transport::MakeLegibleFace(QRawFont(), QStringLiteral("Empty")).isEmpty());
  QVERIFY(transport::MakeLegibleFace(QRawFont(QByteArray("not a face"), 16), QStringLiteral("Bad"))
              .isEmpty());
  QVERIFY(transport::MakeSignsFace(QRawFont(), QStringLiteral("Empty")).isEmpty());
}

QTEST_MAIN(HandwritingFaceTest)
#include "handwriting_face_test.moc"
