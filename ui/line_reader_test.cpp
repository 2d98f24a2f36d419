/*
 * Runs TLineReader over real files. Each row of lines_data() gives a file's bytes, a bound and the
 * results expected; lines() writes the bytes to a temporary file and compares what ReadAll()
 * collects from it. A separate test reads a directory to reach the error result.
 */
#include "ui/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <QtTest>
#include <cerrno>

using transport::TLineReader;
using TResult = TLineReader::TResult;

class LineReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void lines_data();
  void lines();
  void aFolderIsAnError();
};

Q_DECLARE_METATYPE(TResult)

namespace {

// What the reader makes of a file: each line as "line:" and its text, or
// the other results by name, up to the end (100 results at most).
QStringList ReadAll(int fd, std::size_t longest) {
  TLineReader reader(fd, longest);
  QStringList read;
  std::string line;
  // The limit ends the loop even if kEnd never comes; the "no end" entry then fails the
  // comparison.
  for (int i = 0; i < 100; ++i) {
    switch (reader.Next(line)) {
      case TResult::kLine:
        read << QStringLiteral("line:") + QString::fromStdString(line);
        break;
      case TResult::kTooLong:
        // nothing of it kept
        read << QStringLiteral("too long") + QString::fromStdString(line);
        break;
      case TResult::kEnd:
        return read;
      case TResult::kError:
        read << QStringLiteral("error");
        return read;
    }
  }
  read << QStringLiteral("no end");
  return read;
}

}  // namespace

void LineReaderTest::lines_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("longest");
  QTest::addColumn<QStringList>("read");
  // At most 65,536 bytes come per read, so this line needs at least four.
  const QByteArray wide(200'000, 'x');  // beyond the reader's 64 KiB buffer
  QTest::newRow("empty file") << QByteArray() << 10 << QStringList();
  QTest::newRow("one line") << QByteArray("a\n") << 10 << QStringList{"line:a"};
  QTest::newRow("a last line without its feed")
      << QByteArray("a\nb") << 10 << QStringList{"line:a", "line:b"};
  QTest::newRow("empty lines") << QByteArray("\n\na\n") << 10
                               << QStringList{"line:", "line:", "line:a"};
  QTest::newRow("a carriage return stays the line's")
      << QByteArray("a\r\n") << 10 << QStringList{"line:a\r"};
  QTest::newRow("exactly as long as kept")
      << QByteArray("0123456789\nb\n") << 10 << QStringList{"line:0123456789", "line:b"};
  QTest::newRow("a byte too long, and the next line read")
      << QByteArray("0123456789a\nb\n") << 10 << QStringList{"too long", "line:b"};
  QTest::newRow("too long without a feed at the end")
      << QByteArray("a\n0123456789a") << 10 << QStringList{"line:a", "too long"};
  QTest::newRow("a line across many reads, kept whole")
      << wide + "\nb" << 300'000
      << QStringList{QStringLiteral("line:") + QString::fromLatin1(wide), "line:b"};
  // With full reads, the first brings 65,534 bytes of the long line, which fit the bound; the
  // second makes 131,070, so text already kept must be dropped.
  QTest::newRow("a line across many reads, too long")
      << "a\n" + wide + "\nb\n"
      << 100'000 << QStringList{"line:a", "too long", "line:b"};
}

void LineReaderTest::lines() {
  QFETCH(QByteArray, file);
  QFETCH(int, longest);
  QFETCH(QStringList, read);
  QTemporaryFile written;
  QVERIFY(written.open());
  QCOMPARE(written.write(file), file.size());
  // The file is opened again by name below, and that descriptor sees only bytes that have left
  // Qt's write buffer.
  QVERIFY(written.flush());
  const int fd = open(QFile::encodeName(written.fileName()).constData(), O_RDONLY | O_CLOEXEC);
  QVERIFY(fd >= 0);
  const QStringList actual = ReadAll(fd, static_cast<std::size_t>(longest));
  // The reader leaves the descriptor open. It is closed before the comparison because a failing
  // QCOMPARE returns from the function.
  close(fd);
  QCOMPARE(actual, read);
}

void LineReaderTest::aFolderIsAnError() {
  // Opening a directory for reading succeeds; it is read() that fails, with EISDIR.
  const int fd = open(".", O_RDONLY | O_CLOEXEC);
  QVERIFY(fd >= 0);
  TLineReader reader(fd, 10);
  std::string line;
  QCOMPARE(reader.Next(line), TResult::kError);
  QCOMPARE(reader.Error(), EISDIR);
  // and stays at its error
  QCOMPARE(reader.Next(line), TResult::kError);
  close(fd);
}

QTEST_GUILESS_MAIN(LineReaderTest)
#include "line_reader_test.moc"
