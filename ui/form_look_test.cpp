// The form as it looks: its controls in their places, fonts and colours, under any theme.
#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTextLayout>
#include <QtTest>

#include "ui/memo.h"
#include "ui/testing/form_test_case.h"
#include "ui/testing/memo_view.h"
#include "ui/testing/message_box_closer.h"
#include "ui/window_icon.h"

using namespace transport::testing;

class FormLookTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void startsAsDesigned();
  void controlsStackAsDesigned();
  void fontsResolveToInstalledFaces_data();
  void fontsResolveToInstalledFaces();
  void coloursAsDesigned_data();
  void coloursAsDesigned();
  void scrollsInsteadOfMovingControls();
  void lookIgnoresTheDesktopTheme_data();
  void lookIgnoresTheDesktopTheme();
  void popupsKeepTheLook_data();
  void popupsKeepTheLook();
  void bakeryCaptionsSitCentred_data();
  void bakeryCaptionsSitCentred();
  void handwritingTakesItsSignsFromOneFace_data();
  void handwritingTakesItsSignsFromOneFace();
  void handwritingSignsHaveRegularStrokes_data();
  void handwritingSignsHaveRegularStrokes();
  void titleIsDrawnBold();
  void showsItsOwnIcon();
  void iconIsOneDesignAtEverySize_data();
  void iconIsOneDesignAtEverySize();
  void iconRenditionsAreTheirSvgFiles();
};

void FormLookTest::startsAsDesigned() {
  QCOMPARE(form_.form().windowTitle(), QStringLiteral("Form1"));
  QCOMPARE(form_.form().pos(), QPoint(773, 35));
  QCOMPARE(form_.form().size(), QSize(834, 599));
  for (const char* hidden : {"Edit9", "Edit10", "Edit11", "Edit12", "Panel9", "Memo1"}) {
    QVERIFY2(!form_.shown(hidden), hidden);
  }
  for (const char* visible : {"Panel1", "Panel2", "Panel7", "Edit1", "Edit6", "Button1"}) {
    QVERIFY2(form_.shown(visible), visible);
  }
  QCOMPARE(form_.textOf("Button2"), QStringLiteral("О программе"));
  QCOMPARE(form_.textOf("Panel1"), QStringLiteral("Хлебозавод№ 2"));
  QCOMPARE(form_.textOf("Panel3"), QStringLiteral("Хлебозавод №1"));
  auto* edit1 = form_.control<QLineEdit>("Edit1");
  // The focus and the selected text belong together: the first key typed replaces the text that
  // Edit1 starts with.
  QCOMPARE(QApplication::focusWidget(), edit1);
  QCOMPARE(edit1->selectedText(), QStringLiteral("Edit1"));
}

void FormLookTest::controlsStackAsDesigned() {
  // The pattern takes one of four words followed by a number, which leaves out the inner widgets
  // that Qt makes itself, such as scroll bars.
  const QList<QWidget*> all = form_.form().findChildren<QWidget*>(
      QRegularExpression(QStringLiteral("^(Panel|Edit|Button|Memo)\\d+$")));
  QCOMPARE(all.size(), 26);
  QWidget* client = form_.control("Edit1")->parentWidget();
  for (QWidget* w : all) {
    // Panel7 lies inside Panel6; the others are siblings under one client widget, so their
    // geometries share one coordinate system and can be compared below.
    QWidget* expectedParent =
        w->objectName() == QLatin1String("Panel7") ? form_.control("Panel6") : client;
    QVERIFY2(w->parentWidget() == expectedParent, qPrintable(w->objectName()));
  }
  QCOMPARE(form_.control("Panel7")->geometry(),
           QRect(QPoint(0, 0), form_.control("Panel6")->size()));
  // The help memo lies on top and covers every control but these five.
  QCOMPARE(client->children().last(), form_.control("Memo1"));
  const QRect band = form_.control("Memo1")->geometry();
  const QStringList outside{QStringLiteral("Panel1"), QStringLiteral("Edit6"),
                            QStringLiteral("Panel9"), QStringLiteral("Panel2"),
                            QStringLiteral("Button2")};
  for (QWidget* w : all) {
    // Panel7 is left out because its geometry is relative to Panel6, the memo because it is the
    // band itself.
    if (w->parentWidget() != client || w->objectName() == QLatin1String("Memo1")) continue;
    // Checks both ways: a control that is not listed must lie wholly inside the band, and a listed
    // one must not, though it may overlap it in part.
    QCOMPARE(band.contains(w->geometry()), !outside.contains(w->objectName()));
  }
}

void FormLookTest::fontsResolveToInstalledFaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixelSize");
  QTest::newRow("window font") << "Edit1"
                               << "Liberation Sans" << 11;
  // This family is the copy that InstallFontSubstitutes makes at run time. Where the copy cannot
  // be made the list falls back to the installed Steve, and the row fails.
  QTest::newRow("Segoe Print") << "Panel3"
                               << "Steve Legible" << 19;
  QTest::newRow("Segoe Script") << "Panel2"
                                << "Z003" << 24;
  QTest::newRow("Georgia, larger") << "Panel5"
                                   << "PT Serif" << 21;
  QTest::newRow("Georgia, smaller") << "Panel4"
                                    << "PT Serif" << 19;
  QTest::newRow("Comic Sans MS") << "Button1"
                                 << "Andika" << 19;
  QTest::newRow("Times New Roman") << "Button2"
                                   << "Liberation Serif" << 16;
  QTest::newRow("help text") << "Memo1"
                             << "Steve Legible" << 16;
}

void FormLookTest::fontsResolveToInstalledFaces() {
  QFETCH(QString, name);
  QFETCH(QString, family);
  QFETCH(int, pixelSize);
  // QFontInfo tells the face that font matching arrived at; the font itself would still give the
  // family that was asked for.
  const QFontInfo info(form_.control(qPrintable(name))->font());
  QCOMPARE(info.family().section(QStringLiteral(" ["), 0, 0), family);  // without the foundry
  QCOMPARE(info.pixelSize(), pixelSize);
}

void FormLookTest::coloursAsDesigned_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("isText");  // else the fill, sampled inside the bevel
  QTest::addColumn<QColor>("colour");
  QTest::newRow("workspace") << "" << false << QColor(0xAB, 0xAB, 0xAB);
  QTest::newRow("bakery") << "Panel3" << false << QColor(0xFF, 0xFF, 0xE1);
  QTest::newRow("title") << "Panel2" << false << QColor(0xA6, 0xCA, 0xF0);
  QTest::newRow("warehouse") << "Panel5" << false << QColor(0xC0, 0xDC, 0xC0);
  QTest::newRow("cost caption") << "Panel7" << false << QColor(0xF0, 0xF0, 0xF0);
  QTest::newRow("title text") << "Panel2" << true << QColor(0x00, 0x00, 0xFF);
  QTest::newRow("warehouse text") << "Panel4" << true << QColor(0x00, 0x00, 0x80);
  QTest::newRow("calculate text") << "Button1" << true << QColor(0xFF, 0x00, 0x00);
}

void FormLookTest::coloursAsDesigned() {
  QFETCH(QString, name);
  QFETCH(bool, isText);
  QFETCH(QColor, colour);
  QWidget* client = form_.control("Edit1")->parentWidget();
  const QImage image = client->grab().toImage();
  // On a scaled screen the image has more pixels than the widget has units. At a ratio of 2, a
  // control at x = 100 begins at pixel 200.
  const qreal scale = image.devicePixelRatio();
  // An empty name stands for the workspace, sampled near its corner, where no control may lie.
  if (name.isEmpty()) {
    QCOMPARE(image.pixelColor(3, 3), colour);
    return;
  }
  QWidget* w = form_.control(qPrintable(name));
  const QRect area(w->mapTo(client, QPoint(0, 0)) * scale, w->size() * scale);
  if (!isText) {
    QCOMPARE(image.pixelColor(area.topLeft() + QPoint(4, 4)), colour);
    return;
  }
  // Smoothed edges blend with the fill, so only pixels of the exact colour count. Asking for ten
  // of them shows the text's colour without tying the test to the shapes of its letters.
  int matching = 0;  // solid pixels of the text
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      matching += image.pixelColor(x, y) == colour;
    }
  }
  QVERIFY2(matching >= 10, qPrintable(QStringLiteral("%1 text pixels").arg(matching)));
}

void FormLookTest::scrollsInsteadOfMovingControls() {
  auto* scrollArea = form_.form().findChild<QScrollArea*>();
  QVERIFY(scrollArea);
  QVERIFY(!scrollArea->horizontalScrollBar()->isVisible());
  QVERIFY(!scrollArea->verticalScrollBar()->isVisible());
  const QRect before = form_.control("Button2")->geometry();
  form_.form().resize(400, 300);
  // The scroll bars may come up only once the event loop has dealt with the resize, hence the
  // wait. The window is then too small both ways, so the second bar is expected along with the
  // first.
  QVERIFY(QTest::qWaitFor([&] { return scrollArea->horizontalScrollBar()->isVisible(); }));
  QVERIFY(scrollArea->verticalScrollBar()->isVisible());
  // The geometry is relative to the parent widget, so neither the smaller window nor scrolling may
  // alter it.
  QCOMPARE(form_.control("Button2")->geometry(), before);
}

namespace {

enum class Theme {
  DarkPalette,
  DarkPlatformPalette,  // for the application and, as a platform theme sets them, for kinds of
                        // widget
  HighContrastPalette,
  EveryRoleMagenta,
  WindowsStyle,
  AdwaitaStyle,
  AdwaitaDarkStyle
};

// Sets an application-wide theme, as a desktop would, for its lifetime.
class ThemeScope {
 public:
  explicit ThemeScope(Theme theme)
      : palette_(QApplication::palette()), style_(QApplication::style()->name()) {
    if (theme == Theme::WindowsStyle || theme == Theme::AdwaitaStyle ||
        theme == Theme::AdwaitaDarkStyle) {
      QApplication::setStyle(theme == Theme::WindowsStyle   ? QStringLiteral("Windows")
                             : theme == Theme::AdwaitaStyle ? QStringLiteral("adwaita")
                                                            : QStringLiteral("Adwaita-Dark"));
      return;
    }
    QPalette palette;
    const bool dark = theme == Theme::DarkPalette || theme == Theme::DarkPlatformPalette,
               magenta = theme == Theme::EveryRoleMagenta;
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto role = static_cast<QPalette::ColorRole>(r);
      const bool isText = role == QPalette::WindowText || role == QPalette::Text ||
                          role == QPalette::ButtonText || role == QPalette::HighlightedText ||
                          role == QPalette::ToolTipText || role == QPalette::BrightText;
      QColor colour = isText ? (dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::yellow))
                             : (dark ? QColor(0x35, 0x35, 0x35) : QColor(Qt::black));
      if (role == QPalette::Highlight) colour = dark ? QColor(0x2A, 0x82, 0xDA) : QColor(Qt::cyan);
      palette.setColor(role, magenta ? QColor(Qt::magenta) : colour);
    }
    QApplication::setPalette(palette);
    if (theme != Theme::DarkPlatformPalette) return;
    // The kinds of widget whose palettes Qt takes from a platform theme.
    for (const char* kind : {"QMenu", "QMenuBar", "QMessageBoxLabel", "QLabel", "QAbstractButton",
                             "QPushButton", "QLineEdit", "QTextEdit", "QTextControl",
                             "QAbstractItemView", "QScrollBar", "QHeaderView", "QTabBar"}) {
      QApplication::setPalette(palette, kind);
    }
  }
  // Setting the style anew also drops the palettes for kinds of widget.
  ~ThemeScope() {
    QApplication::setPalette(palette_);
    QApplication::setStyle(style_);
  }

 private:
  const QPalette palette_;
  // A name and not a pointer, as QApplication deletes the old style object when another is set.
  const QString style_;
};

// Fails the test where theme forces a style that is not installed.
void RequireTheStyleOf(Theme theme) {
  if (theme != Theme::AdwaitaStyle && theme != Theme::AdwaitaDarkStyle) return;
  QVERIFY2(QStyleFactory::keys().contains(QStringLiteral("Adwaita-Dark"), Qt::CaseInsensitive),
           "the Adwaita styles are not installed (scripts/setup.sh build installs adwaita-qt6)");
}

// Grabs of what opens over form: the message box, and the context menus of
// an edit box, of the help text and of its scroll bar. The form is left on
// its main page.
QList<QImage> GrabPopups(TForm1& form) {
  QList<QImage> grabs;
  {
    const MessageBoxCloser closer(Qt::Key_Return,
                                  [&](QMessageBox& box) { grabs << GrabWhenActive(box); });
    form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();  // the input error
  }
  auto grabMenu = [&](QWidget* control) {
    if (!WithContextMenu(control, [&](QMenu& menu) { grabs << menu.grab().toImage(); })) {
      grabs << QImage();
    }
  };
  grabMenu(form.findChild<QLineEdit*>(QStringLiteral("Edit1")));
  auto* help = form.findChild<QPushButton*>(QStringLiteral("Button2"));
  help->click();
  auto* memo = form.findChild<TMemo*>(QStringLiteral("Memo1"));
  grabMenu(memo->viewport());
  grabMenu(memo->verticalScrollBar());
  help->click();
  return grabs;
}

// How many pixels of a differ from b's; all of them where the sizes differ.
qsizetype PixelsApart(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return qsizetype{a.width()} * a.height();
  qsizetype apart = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) apart += a.pixel(x, y) != b.pixel(x, y);
  }
  return apart;
}

}  // namespace

void FormLookTest::lookIgnoresTheDesktopTheme_data() {
  QTest::addColumn<Theme>("theme");
  QTest::newRow("dark palette") << Theme::DarkPalette;
  QTest::newRow("dark palette of a platform theme") << Theme::DarkPlatformPalette;
  QTest::newRow("high-contrast palette") << Theme::HighContrastPalette;
  QTest::newRow("every colour magenta") << Theme::EveryRoleMagenta;
  QTest::newRow("another widget style") << Theme::WindowsStyle;
  // As QT_STYLE_OVERRIDE=adwaita forces it: a style that pads edit boxes.
  QTest::newRow("a forced style with its own paddings") << Theme::AdwaitaStyle;
  QTest::newRow("a forced dark style") << Theme::AdwaitaDarkStyle;
}

void FormLookTest::lookIgnoresTheDesktopTheme() {
  QFETCH(Theme, theme);
  RequireTheStyleOf(theme);
  const QList<QImage> designed = FormDriver::GrabBothPages(form_.form());
  const ThemeScope scope(theme);
  TForm1 madeUnderTheTheme;
  madeUnderTheTheme.show();
  QVERIFY(QTest::qWaitForWindowActive(&madeUnderTheTheme));
  const QList<QImage> fresh = FormDriver::GrabBothPages(madeUnderTheTheme);
  madeUnderTheTheme.close();
  form_.form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form_.form()));
  const QList<QImage> switched = FormDriver::GrabBothPages(form_.form());
  for (qsizetype page = 0; page < designed.size(); ++page) {
    QVERIFY2(fresh[page] == designed[page],
             page ? "help page, new window" : "main page, new window");
    QVERIFY2(switched[page] == designed[page],
             page ? "help page, open window" : "main page, open window");
  }
}

void FormLookTest::popupsKeepTheLook_data() { lookIgnoresTheDesktopTheme_data(); }

void FormLookTest::popupsKeepTheLook() {
  // The message box and the context menus look as they do without a
  // theme, in the window made before the theme came and in one made under
  // it: one look for the whole program.
  QFETCH(Theme, theme);
  RequireTheStyleOf(theme);
  const QList<QImage> designed = GrabPopups(form_.form());
  QCOMPARE(designed.size(), 4);
  const char* const popups[] = {"message box", "edit box's menu", "help text's menu",
                                "scroll bar's menu"};
  for (qsizetype i = 0; i < designed.size(); ++i) QVERIFY2(!designed[i].isNull(), popups[i]);
  const ThemeScope scope(theme);
  const QList<QImage> open = GrabPopups(form_.form());
  TForm1 madeUnderTheTheme;
  madeUnderTheTheme.show();
  QVERIFY(QTest::qWaitForWindowActive(&madeUnderTheTheme));
  const QList<QImage> fresh = GrabPopups(madeUnderTheTheme);
  madeUnderTheTheme.close();
  form_.form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form_.form()));
  QStringList apart;
  for (qsizetype i = 0; i < designed.size(); ++i) {
    for (const auto& [grabs, window] : {std::pair{&open, "open window"}, {&fresh, "new window"}}) {
      const QImage& grab = (*grabs)[i];
      if (grab == designed[i]) continue;
      apart << QStringLiteral("%1, %2: %3 of %4 pixels apart")
                   .arg(QLatin1String(popups[i]), QLatin1String(window))
                   .arg(PixelsApart(grab, designed[i]))
                   .arg(qsizetype{designed[i].width()} * designed[i].height());
    }
  }
  QVERIFY2(apart.isEmpty(), qPrintable(apart.join(QStringLiteral("; "))));
}

void FormLookTest::bakeryCaptionsSitCentred_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("bakery 1") << "Panel3";
  QTest::newRow("bakery 2") << "Panel1";
}

void FormLookTest::bakeryCaptionsSitCentred() {
  QFETCH(QString, name);
  QWidget* panel = form_.control(qPrintable(name));
  const QImage image = panel->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  // Sampled at the middle of the top edge, three pixels down: inside the bevel and above the
  // caption.
  const QColor fill = image.pixelColor(image.width() / 2, 3);
  QRect ink;  // of the caption, inside the bevel
  for (int y = 2; y < image.height() - 2; ++y) {
    for (int x = 2; x < image.width() - 2; ++x) {
      // Uniting with an empty rectangle gives the other one, so the first pixel needs no case of
      // its own; in the end ink bounds every pixel that differs from the fill.
      if (image.pixelColor(x, y) != fill) ink |= QRect(x, y, 1, 1);
    }
  }
  QVERIFY(!ink.isEmpty());
  // Dividing by the scale keeps the tolerance in the form's own units. Ink from x = 20 to 99 in an
  // image 110 wide has its centre at 60 against 55: 5 units off at scale 1, which fails, but 2.5
  // at scale 2, which passes.
  const QPointF offset = (QRectF(ink).center() - QRectF(image.rect()).center()) / scale;
  QVERIFY2(
      std::abs(offset.x()) <= 3 && std::abs(offset.y()) <= 3,
      qPrintable(QStringLiteral("caption off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

void FormLookTest::handwritingTakesItsSignsFromOneFace_data() {
  QTest::addColumn<QString>("name");  // a control in the handwriting face
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("family");
  for (const char* name : {"Panel3", "Memo1"}) {
    const QString control = QString::fromLatin1(name);
    QTest::addRow("%s, letters", name) << control << "Хлебозавод ПРОГРЕСС"
                                       << "Steve Legible";
    QTest::addRow("%s, number sign", name) << control << "№"
                                           << "Steve Legible Signs";
    QTest::addRow("%s, digits", name) << control << "2026"
                                      << "Steve Legible Signs";
    // Steve's «А» reads as «Д», its «ч» as «г».
    QTest::addRow("%s, capital A", name) << control << "А"
                                         << "Steve Legible Signs";
    QTest::addRow("%s, small che", name) << control << "ч"
                                         << "Steve Legible Signs";
  }
}

void FormLookTest::handwritingTakesItsSignsFromOneFace() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  QFETCH(QString, family);
  // The layout looks for missing characters down the font's substitutes as drawing does, so its
  // glyph runs tell which face serves the text.
  QTextLayout layout(text, form_.control(qPrintable(name))->font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName().toLower();
  // The expected list has exactly one entry, so text split between two faces fails even where the
  // first is the right one.
  QCOMPARE(faces, QStringList{family.toLower()});
}

namespace {

// Text drawn in font, black on white, its baseline two thirds down.
QImage DrawnText(const QFont& font, const QString& text, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage has undefined contents, and stray dark pixels would be counted as ink.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(10, size.height() * 2 / 3, text);
  painter.end();
  return image;
}

// How many pixels of text drawn in font come out dark.
int Ink(const QFont& font, const QString& text) {
  // The text has to fit into this size, as what falls outside is not counted. The baseline comes
  // to 60 * 2 / 3 = 40.
  const QImage image = DrawnText(font, text, QSize(200, 60));
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    // 128 is the middle of the grey range, so a smoothed edge pixel counts when about half of it
    // or more is covered.
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  }
  return dark;
}

}  // namespace

void FormLookTest::handwritingSignsHaveRegularStrokes_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("bakery caption") << "Panel3";
  QTest::newRow("help text") << "Memo1";
}

void FormLookTest::handwritingSignsHaveRegularStrokes() {
  // Asked for in bold, as the handwriting is, the signs keep the regular
  // weight of the face they come from: nearer its regular than its bold.
  QFETCH(QString, name);
  const QFont handwriting = form_.control(qPrintable(name))->font();
  QFont regular(QStringLiteral("Andika"));
  // Size, slant and stretch are taken over from the handwriting, so that weight is what remains to
  // make the pixel counts differ.
  regular.setPixelSize(QFontInfo(handwriting).pixelSize());
  regular.setItalic(handwriting.italic());
  regular.setStretch(handwriting.stretch());
  QFont bold = regular;
  bold.setBold(true);
  const QString signs = QStringLiteral("2026 №1");
  const int drawn = Ink(handwriting, signs);
  const int inRegular = Ink(regular, signs), inBold = Ink(bold, signs);
  // With 400 dark pixels in the regular and 520 in the bold, 440 passes (40 away against 80) and
  // 470 fails (70 against 50).
  QVERIFY2(std::abs(drawn - inRegular) < std::abs(drawn - inBold),
           qPrintable(QStringLiteral("%1 dark pixels; %2 in the regular, %3 in the bold")
                          .arg(drawn)
                          .arg(inRegular)
                          .arg(inBold)));
}

namespace {

// The mean width of the strokes of text drawn in font: its dark pixels over
// the runs of them along the rows.
double StrokeWidth(const QFont& font, const QString& text) {
  const QImage image = DrawnText(font, text, QSize(900, 80));
  int dark = 0, runs = 0;
  for (int y = 0; y < image.height(); ++y) {
    // Starts afresh on each row, so that ink at the end of one row is not joined to ink at the
    // start of the next.
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
      const bool isDark = qGray(image.pixel(x, y)) < 128;
      dark += isDark;
      // A run counts at its first dark pixel. A row dark at 3, 4, 5 and at 9, 10 adds 5 to dark
      // and 2 to runs, a mean width of 2.5.
      runs += isDark && !inRun;
      inRun = isDark;
    }
  }
  // Text that leaves no dark pixel gives 0 instead of a division by zero.
  return runs ? double(dark) / runs : 0;
}

}  // namespace

void FormLookTest::titleIsDrawnBold() {
  // The script face has one style, not bold: Qt draws the bold itself.
  const QFont title = form_.control("Panel2")->font();
  // This shows only that bold is asked for; whether it is drawn is measured below.
  QVERIFY(title.bold());
  QFont regular = title;
  regular.setBold(false);
  const QString caption = form_.textOf("Panel2");
  const double bold = StrokeWidth(title, caption), plain = StrokeWidth(regular, caption);
  // If Qt drew no bold for the face, both images would be alike and the difference 0. The bold
  // depends on the font file that UseScriptFaceQtCanEmbolden registers.
  QVERIFY2(
      bold >= plain + 0.5,
      qPrintable(QStringLiteral("strokes %1 px wide, %2 px in the regular").arg(bold).arg(plain)));
}

void FormLookTest::showsItsOwnIcon() {
  const QIcon icon = form_.form().windowIcon();
  QVERIFY(!icon.isNull());
  const QImage drawn = icon.pixmap(QSize(32, 32)).toImage();
  int opaque = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) opaque += drawn.pixelColor(x, y).alpha() == 255;
  }
  QVERIFY2(opaque > 100, qPrintable(QStringLiteral("%1 opaque pixels").arg(opaque)));
  // Every size is its rendition, as drawn, none scaled from another.
  QCOMPARE(
      icon.availableSizes(),
      (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
  for (int size : transport::kIconRenditionSizes) {
    const QImage rendition(QStringLiteral(":/icons/icons/transport2x2-%1.png").arg(size));
    QCOMPARE(rendition.size(), QSize(size, size));
    QCOMPARE(icon.pixmap(QSize(size, size)).toImage().convertToFormat(rendition.format()),
             rendition);
  }
}

void FormLookTest::iconIsOneDesignAtEverySize_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<bool>("drawing");  // else a rendition drawn for its size
  for (int size : transport::kIconRenditionSizes) QTest::addRow("%d px", size) << size << false;
  // The scalable icon that the package installs beside them.
  QTest::newRow("the drawing, at 64 px") << 64 << true;
}

void FormLookTest::iconIsOneDesignAtEverySize() {
  // The same rounded tile, colours and arrangement at every size: the tile's
  // corner left out, the tile's colour, a bakery above the middle, a
  // warehouse left of it, the navy routes; the renditions on their pixel
  // grid (no colour but the drawing's, no blend), and no lettering at 32 px
  // and below, where it cannot be read: one red mark in the middle.
  QFETCH(int, size);
  QFETCH(bool, drawing);
  const QImage icon = drawing
                          ? QIcon(QStringLiteral(TRANSPORT_PACKAGING_DIR "/transport2x2.svg"))
                                .pixmap(QSize(size, size))
                                .toImage()
                          : QImage(QStringLiteral(":/icons/icons/transport2x2-%1.png").arg(size));
  QCOMPARE(icon.size(), QSize(size, size));
  auto at = [&](double x, double y) {
    return icon.pixelColor(qRound(x * size), qRound(y * size)).rgba();
  };
  QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
  QCOMPARE(at(0.15, 0.15), QColor(0xAA, 0xBB, 0xCC).rgba());
  QCOMPARE(at(0.5, 0.125), QColor(0xFF, 0xFF, 0xE1).rgba());
  QCOMPARE(at(0.125, 0.5), QColor(0xC0, 0xDC, 0xC0).rgba());
  if (drawing) return;
  const QList<QRgb> palette{QColor(0xAA, 0xBB, 0xCC).rgba(), QColor(0x33, 0x33, 0x33).rgba(),
                            QColor(0xFF, 0xFF, 0xE1).rgba(), QColor(0xC0, 0xDC, 0xC0).rgba(),
                            QColor(0x00, 0x00, 0x80).rgba(), QColor(0xFF, 0x00, 0x00).rgba()};
  QCOMPARE(at(0.5, 0.5), palette.last());  // the mark in the middle
  int routes = 0;
  QList<QPoint> red;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const QRgb pixel = icon.pixel(x, y);
      if (qAlpha(pixel) == 0) continue;
      QVERIFY2(palette.contains(pixel), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
      routes += pixel == palette[4];
      if (pixel == palette.last()) red << QPoint(x, y);
    }
  }
  QVERIFY(routes >= 4);
  // The red pixels in one rectangle below 48 px: a mark, not letters.
  QRect bounds;
  for (const QPoint& p : red) bounds |= QRect(p, QSize(1, 1));
  QCOMPARE(bounds.width() * bounds.height() == red.size(), size < 48);
}

void FormLookTest::iconRenditionsAreTheirSvgFiles() {
  // Each PNG is its SVG file (packaging/icons) as Qt's SVG renderer draws
  // it, pixel for pixel: made from it, and not edited since.
  for (int size : transport::kIconRenditionSizes) {
    const QString name = QStringLiteral("transport2x2-%1").arg(size);
    const QImage drawn(QStringLiteral(TRANSPORT_PACKAGING_DIR "/icons/%1.svg").arg(name));
    const QImage made(QStringLiteral(":/icons/icons/%1.png").arg(name));
    QVERIFY2(!drawn.isNull(), qPrintable(name));
    QVERIFY2(
        drawn.convertToFormat(QImage::Format_ARGB32) == made.convertToFormat(QImage::Format_ARGB32),
        qPrintable(name));
  }
}

QTEST_MAIN(FormLookTest)

#include "form_look_test.moc"
