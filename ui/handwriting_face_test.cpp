#include "ui/handwriting_face.h"

#include <QFont>
#include <QGuiApplication>
#include <QRawFont>
#include <QtTest>

class HandwritingFaceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void takesItsLineBoxFromTheInkExtents();
  void mapsEverythingButTheDigitsAsBefore();
  void carriesItsOwnName();
  void refusesWhatIsNoTrueTypeFace();

 private:
  QRawFont installed_, copy_;
};

void HandwritingFaceTest::initTestCase() {
  QFont steve(QStringLiteral("Steve"));
  steve.setPixelSize(1000);  // one unit per pixel: the face's own units
  installed_ = QRawFont::fromFont(steve);
  QCOMPARE(installed_.familyName(), QStringLiteral("Steve"));
  const QByteArray copy = transport::MakeLegibleFace(installed_, QStringLiteral("Steve Legible"));
  QVERIFY(!copy.isEmpty());
  copy_ = QRawFont(copy, 1000);
  QVERIFY(copy_.isValid());
}

void HandwritingFaceTest::takesItsLineBoxFromTheInkExtents() {
  // Steve declares a 2356 + 930 line box; its glyphs reach from 1178 down to -538.
  QCOMPARE(installed_.ascent(), 2356);
  QCOMPARE(copy_.ascent(), 1178);
  QCOMPARE(copy_.descent(), 538);
  QCOMPARE(copy_.leading(), 0);
}

void HandwritingFaceTest::mapsEverythingButTheDigitsAsBefore() {
  int compared = 0;
  for (char16_t code = 0x20; code < 0x500; ++code) {
    const QString text(QChar{code});
    const bool digit = code >= u'0' && code <= u'9';
    if (!installed_.supportsCharacter(QChar{code})) {
      QVERIFY2(!copy_.supportsCharacter(QChar{code}), qPrintable(text));
      continue;
    }
    QCOMPARE(copy_.supportsCharacter(QChar{code}), !digit);
    if (digit) continue;
    QCOMPARE(copy_.glyphIndexesForString(text), installed_.glyphIndexesForString(text));
    ++compared;
  }
  QVERIFY2(compared > 150, "Latin and Cyrillic letters");  // the face has both alphabets
}

void HandwritingFaceTest::carriesItsOwnName() {
  QCOMPARE(copy_.familyName(), QStringLiteral("Steve Legible"));
}

void HandwritingFaceTest::refusesWhatIsNoTrueTypeFace() {
  QVERIFY(transport::MakeLegibleFace(QRawFont(), QStringLiteral("Empty")).isEmpty());
  QVERIFY(transport::MakeLegibleFace(QRawFont(QByteArray("not a face"), 16), QStringLiteral("Bad"))
              .isEmpty());
}

QTEST_MAIN(HandwritingFaceTest)
#include "handwriting_face_test.moc"
