#include "ui/Unit1.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>
#include <type_traits>
#include <variant>

#include "core/calculation.h"
#include "ui/accessibility.h"
#include "ui/busy_cursor.h"
#include "ui/classic_look.h"
#include "ui/edit.h"
#include "ui/fonts.h"
#include "ui/help_text.h"
#include "ui/memo.h"
#include "ui/message_box.h"
#include "ui/panel.h"
#include "ui/placement.h"
#include "ui/regional_settings.h"
#include "ui/window_icon.h"

namespace {

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// The client area that a standard Windows frame leaves inside 850 x 638.
constexpr QSize kClientSize(834, 599);
constexpr QPoint kWindowPosition(773, 35);
constexpr int kHelpLinePitch = 26;
constexpr int kHelpWordGap =
    4;  // pixels of blank between the inks of two words  // 1.6 em of the help text's 16 px

struct FontLook {
  const char* family;
  int pixelSize;
  bool bold, italic;
  QColor colour;
};

const FontLook kWindowFont{"MS Sans Serif", 11, false, false, transport::kWindowText};
const FontLook kBakeryFont{"Segoe Print", 19, true, true, transport::kWindowText};           // A
const FontLook kTitleFont{"Segoe Script", 24, true, true, kBlue};                            // B
const FontLook kWarehouse2Font{"Georgia", 19, true, true, kNavy};                            // C
const FontLook kWarehouse1Font{"Georgia", 21, true, true, kNavy};                            // D
const FontLook kCalculateFont{"Comic Sans MS", 19, true, false, kRed};                       // E
const FontLook kTotalFont{"Comic Sans MS", 19, true, true, transport::kWindowText};          // F
const FontLook kHelpButtonFont{"Times New Roman", 16, true, false, transport::kWindowText};  // G
const FontLook kHelpFont{"Segoe Print", 16, true, false, transport::kWindowText};            // H

QFont MakeFont(const FontLook& look) {
  QFont font(QString::fromLatin1(look.family));
  font.setPixelSize(look.pixelSize);
  font.setBold(look.bold);
  font.setItalic(look.italic);
  transport::SpaceHandwritingWords(font);
  return font;
}

// Gives a control its font and text colour, and a panel its fill.
void ApplyLook(QWidget* control, const FontLook* font, const std::optional<QColor>& fill) {
  QPalette palette = control->palette();
  if (font) {
    control->setFont(MakeFont(*font));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
      palette.setColor(role, font->colour);
    }
  }
  if (fill) palette.setColor(QPalette::Window, *fill);
  control->setPalette(palette);
}

// Scrolls the least distance that shows the whole of control, a widget
// inside the scroll area (its top left, where it is larger than the view).
void ScrollIntoView(QScrollArea* scrollArea, QWidget* control) {
  const QRect area(control->mapTo(scrollArea->widget(), QPoint(0, 0)), control->size());
  const QSize view = scrollArea->viewport()->size();
  auto scroll = [](QScrollBar* bar, int start, int length, int room) {
    const int value = bar->value();
    if (start < value || length > room) {
      bar->setValue(start);
    } else if (start + length > value + room) {
      bar->setValue(start + length - room);
    }
  };
  scroll(scrollArea->horizontalScrollBar(), area.left(), area.width(), view.width());
  scroll(scrollArea->verticalScrollBar(), area.top(), area.height(), view.height());
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  using Slot = std::variant<TPanel * TForm1::*, TNoticePanel * TForm1::*, TEdit * TForm1::*,
                            QPushButton * TForm1::*, TMemo * TForm1::*>;
  using PanelSlot = TPanel* TForm1::*;
  struct Control {
    Slot slot;
    const char* name;
    QRect geometry;
    const char* text;
    std::optional<QColor> fill;  // panels only
    const FontLook* font;        // nullptr: the window font
    bool visible;
    const char* accessibleName = nullptr;  // nullptr: the caption
    PanelSlot container = nullptr;         // nullptr: the client area
  };
  using transport::kButtonFace;
  using transport::kInfoBk;
  // In creation order, which is also the stacking order (later on top) and
  // the Tab order.
  // clang-format off
  const Control controls[] = {
      {&TForm1::Panel1, "Panel1", {300, 480, 200, 100}, "Хлебозавод№ 2", kInfoBk, &kBakeryFont, true},
      {&TForm1::Panel2, "Panel2", {10, 10, 800, 81}, "Программа для расчета транспортной задачи (2 на 2)", kSkyBlue, &kTitleFont, true},
      {&TForm1::Panel3, "Panel3", {300, 100, 200, 100}, "Хлебозавод №1", kInfoBk, &kBakeryFont, true},
      {&TForm1::Panel4, "Panel4", {550, 280, 200, 100}, "Склад № 2", kMoneyGreen, &kWarehouse2Font, true},
      {&TForm1::Panel5, "Panel5", {50, 280, 200, 100}, "Склад № 1", kMoneyGreen, &kWarehouse1Font, true},
      {&TForm1::Edit1, "Edit1", {200, 240, 100, 21}, "Edit1", {}, nullptr, true, "Стоимость 1-1"},
      {&TForm1::Edit2, "Edit2", {496, 440, 100, 21}, "Edit1", {}, nullptr, true, "Стоимость 2-2"},
      {&TForm1::Edit3, "Edit3", {192, 440, 100, 21}, "Edit1", {}, nullptr, true, "Стоимость 2-1"},
      {&TForm1::Edit4, "Edit4", {496, 240, 100, 21}, "Edit1", {}, nullptr, true, "Стоимость 1-2"},
      {&TForm1::Edit5, "Edit5", {350, 170, 100, 21}, "Товара в наличии", {}, nullptr, true, "Запас хлебозавода № 1"},
      {&TForm1::Edit6, "Edit6", {350, 550, 100, 21}, "Товара в наличии", {}, nullptr, true, "Запас хлебозавода № 2"},
      {&TForm1::Edit7, "Edit7", {96, 352, 100, 21}, "Требуется товара", {}, nullptr, true, "Потребность склада № 1"},
      {&TForm1::Edit8, "Edit8", {600, 352, 100, 21}, "Требуется товара", {}, nullptr, true, "Потребность склада № 2"},
      {&TForm1::Panel6, "Panel6", {200, 216, 100, 25}, "Стоимость 1-1", kButtonFace, nullptr, true},
      {&TForm1::Panel7, "Panel7", {0, 0, 100, 25}, "Стоимость 1-1", kButtonFace, nullptr, true, nullptr, &TForm1::Panel6},
      {&TForm1::Panel8, "Panel8", {496, 216, 100, 25}, "Стоимость 1-2", kButtonFace, nullptr, true},
      {&TForm1::Panel10, "Panel10", {496, 416, 100, 25}, "Стоимость 2-2", kButtonFace, nullptr, true},
      {&TForm1::Panel11, "Panel11", {192, 416, 100, 25}, "Стоимость 2-1", kButtonFace, nullptr, true},
      {&TForm1::Button1, "Button1", {300, 300, 200, 60}, "Рассчитать!", {}, &kCalculateFont, true},
      {&TForm1::Edit9, "Edit9", {300, 272, 90, 21}, "Edit9", {}, nullptr, false, "Перевозка 1-1"},
      {&TForm1::Edit10, "Edit10", {410, 272, 90, 21}, "Edit9", {}, nullptr, false, "Перевозка 1-2"},
      {&TForm1::Edit11, "Edit11", {410, 368, 90, 21}, "Edit9", {}, nullptr, false, "Перевозка 2-2"},
      {&TForm1::Edit12, "Edit12", {300, 368, 90, 21}, "Edit9", {}, nullptr, false, "Перевозка 2-1"},
      {&TForm1::Panel9, "Panel9", {550, 488, 250, 89}, "Panel9", kButtonFace, &kTotalFont, false},
      {&TForm1::Button2, "Button2", {10, 550, 150, 30}, "О программе", {}, &kHelpButtonFont, true},
      {&TForm1::Memo1, "Memo1", {10, 100, 800, 440}, "", {}, &kHelpFont, false, "Справка о программе"},
  };
  // clang-format on

  transport::InstallAccessibleInterfaces();
  // The window's own style before anything else, so that no style the
  // desktop or the user forces polishes a control first and leaves its
  // marks (an edit box's inner padding, say).
  transport::UseClassicStyle(this);
  setWindowTitle(QStringLiteral("Form1"));
  setWindowIcon(transport::WindowIcon());
  setFont(MakeFont(kWindowFont));
  QPalette workspace = transport::ClassicPalette();
  workspace.setColor(QPalette::Window, transport::kAppWorkSpace);
  setPalette(workspace);

  // The design does not move or resize anything with the window: a smaller
  // window scrolls over the fixed client area instead.
  auto* scrollArea = new QScrollArea(this);
  scrollArea->setStyle(style());
  scrollArea->setFrameShape(QFrame::NoFrame);
  scrollArea->setFocusPolicy(Qt::NoFocus);
  scrollArea->setBackgroundRole(QPalette::Window);
  auto* clientArea = new QWidget;
  clientArea->setStyle(style());
  clientArea->setObjectName(QStringLiteral("ClientArea"));
  clientArea->setFixedSize(kClientSize);
  scrollArea->setWidget(clientArea);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The window may be made as small as the user likes (the design sets no
  // least size); nor does the layout tell the window system one.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(scrollArea);

  for (const Control& c : controls) {
    QWidget* container = c.container ? static_cast<QWidget*>(this->*c.container) : clientArea;
    QWidget* control = std::visit(
        [&](auto member) -> QWidget* {
          using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
          auto* widget = new Widget(container);
          widget->setStyle(style());
          this->*member = widget;
          if constexpr (std::is_same_v<Widget, TMemo>) {
            widget->SetLines(transport::HelpLines());
          } else {
            widget->setText(QString::fromUtf8(c.text));
          }
          return widget;
        },
        c.slot);
    control->setObjectName(QString::fromLatin1(c.name));
    control->setGeometry(c.geometry);
    ApplyLook(control, c.font, c.fill);
    if (c.accessibleName) control->setAccessibleName(QString::fromUtf8(c.accessibleName));
    control->setVisible(c.visible);
  }
  transport::UseClassicStyle(this);

  // A long total shows whole, in a smaller size.
  Panel9->SetCaptionShrinksToFit(true);

  // The help lines' breaks were made for the designed face: the face that
  // stands in for it is condensed as little as keeps each of them one line,
  // with its words far enough apart to read as words.
  QFont helpFont = Memo1->font();
  transport::SpaceAndCondenseToFit(helpFont, transport::HelpLines(), Memo1->TextWidth(),
                                   kHelpWordGap);
  Memo1->setFont(helpFont);
  // Read letter by letter: in a face whose Latin letters read as themselves.
  for (const QString& word : transport::HelpLatinWords()) {
    Memo1->SetFontOf(word, transport::LegibleLatinFont(helpFont));
  }
  // The designed face's line pitch, whatever the faces that stand in for it
  // declare: 16 lines of the help text in view.
  Memo1->SetLinePitch(kHelpLinePitch);

  // Return and the keypad's Enter press a focused button, as Space does.
  for (QPushButton* button : {Button1, Button2}) button->setAutoDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  // Whatever takes the focus, by Tab or otherwise, comes into view.
  connect(qApp, &QApplication::focusChanged, scrollArea, [scrollArea](QWidget*, QWidget* now) {
    if (now && scrollArea->widget()->isAncestorOf(now)) ScrollIntoView(scrollArea, now);
  });

  resize(kClientSize);
  // Where the screen is too low only, the window is wider by the vertical
  // scroll bar, so that no horizontal one is needed (and the other way round).
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea);
  transport::PlaceOnScreen(this, kWindowPosition, QSize(bar, bar));
  Edit1->setFocus(Qt::TabFocusReason);
  Edit1->selectAll();
}

void TForm1::Button1Click() {
  const transport::TInputTexts texts{
      Edit5->text().toStdString(), Edit6->text().toStdString(), Edit7->text().toStdString(),
      Edit8->text().toStdString(), Edit1->text().toStdString(), Edit4->text().toStdString(),
      Edit2->text().toStdString(), Edit3->text().toStdString(),
  };
  // The regional decimal separator, read afresh at each click. On Linux it
  // comes from the environment: a change of the desktop's regional settings
  // shows at the next start.
  const transport::TCalcOutcome outcome = [&] {
    // The search can take seconds, while the window does not answer.
    const transport::BusyCursor busy;
    return transport::CalculateRequest(texts, transport::RegionalDecimalSeparator());
  }();
  if (!outcome.MessageText.empty()) {
    transport::ShowMessage(this, QString::fromStdString(outcome.MessageText));
    return;
  }
  // Screen readers read the total out as it comes into view, so that the
  // user hears it without leaving the button; where it is in view already,
  // it is announced once the plan is shown.
  const bool totalInView = !Panel9->isHidden();
  Panel9->show();
  Panel9->setText(QString::fromStdString(outcome.Texts.TotalText));
  TEdit* const cells[] = {Edit9, Edit10, Edit11, Edit12};
  for (TEdit* cell : cells) cell->show();
  for (std::size_t i = 0; i < outcome.Texts.CellTexts.size(); ++i) {
    cells[i]->setText(QString::fromStdString(outcome.Texts.CellTexts[i]));
  }
  if (totalInView) Panel9->Announce();
}

void TForm1::Button2Click() {
  if (MainPageShown) {
    MainPageShown = false;
    Button2->setText(QStringLiteral("Назад"));
    Panel1->hide();
    Edit6->hide();
    Panel9->hide();
    Memo1->show();
  } else {
    MainPageShown = true;
    Button2->setText(QStringLiteral("О программе"));
    Panel1->show();
    Edit6->show();
    Memo1->hide();
  }
}
