#include "ui/classic_look.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>
#include <QWidget>
#include <iterator>

namespace transport {
namespace {

// Fusion, with the focus marked where the eye finds it: on a push button as
// Windows marks it, a dotted rectangle inside the button and a dark frame;
// on an edit box and a memo by a frame in the highlight colour, two pixels
// wide. Fusion's own marks, a light-blue outline, are barely seen.
class ClassicStyle : public QProxyStyle {
 public:
  ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const bool focused = option->state & State_HasFocus;
    if (element == PE_Frame && qobject_cast<const QTextEdit*>(widget)) {
      DrawMemoFrame(painter, option, focused);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Fusion draws a push button's focus with its bevel, not as a focus rectangle.
    if (element == PE_PanelButtonCommand && qobject_cast<const QPushButton*>(widget) && focused) {
      DrawFocusMark(painter, option->rect);
    }
    if (element == PE_PanelLineEdit && qobject_cast<const QLineEdit*>(widget) && focused) {
      DrawFocusFrame(painter, option->rect, option->palette);
    }
  }

 private:
  // Fusion's frame of a scroll area, one pixel in its outline colour, drawn
  // as filled bands rather than with a pen, so that at a fractional scale it
  // takes the outermost device pixels of the memo's place, as the memo's
  // fill does; and the focus frame inside it.
  static void DrawMemoFrame(QPainter* painter, const QStyleOption* option, bool focused) {
    const QRect r = option->rect;
    const QColor outline = option->palette.window().color().darker(140).lighter(108);
    painter->save();
    for (const QRect& band :
         {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
          QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())}) {
      painter->fillRect(band, outline);
    }
    painter->restore();
    if (focused) DrawFocusFrame(painter, r.adjusted(1, 1, -1, -1), option->palette);
  }

  static void DrawFocusFrame(QPainter* painter, const QRect& area, const QPalette& palette) {
    const QColor ink = palette.color(QPalette::Active, QPalette::Highlight);
    painter->save();
    for (int ring = 0; ring < kFocusFrameWidth; ++ring) {
      const QRect r = area.adjusted(ring, ring, -ring, -ring);
      for (const QRect& band :
           {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
            QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())}) {
        painter->fillRect(band, ink);
      }
    }
    painter->restore();
  }

  static void DrawFocusMark(QPainter* painter, const QRect& button) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Windows draws both in the window-frame colour, whatever the caption's.
    const QColor ink = kWindowFrame;
    QPen frame(ink, 1);
    frame.setCosmetic(true);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    QPen dots(ink, 1, Qt::CustomDashLine);
    dots.setCosmetic(true);
    dots.setDashPattern({1, 1});
    painter->setPen(dots);
    painter->drawRect(
        button.adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    painter->restore();
  }

  static constexpr int kFocusInset = 4;  // Windows: inside the 3-D border
  static constexpr int kFocusFrameWidth = 2;
};

// Hands the look of a widget of the classic style down to what is made
// inside it later: Qt's own context menus and dialogs are windows, which
// take the application's style and palette (the desktop's) rather than
// their parent's. It acts once Qt has polished the new widget with its
// own style, and before it is laid out for showing.
class LookInheritance : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ChildPolished) return false;
    auto* parent = qobject_cast<QWidget*>(watched);
    auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
    if (!parent || !child) return false;
    auto* style = dynamic_cast<ClassicStyle*>(parent->style());
    if (!style || child->style() == style) return false;
    if (child->isWindow()) child->setPalette(ClassicPalette());
    child->setStyle(style);
    for (QWidget* inside : child->findChildren<QWidget*>()) inside->setStyle(style);
    return false;
  }
};

void InheritTheLook() {
  static LookInheritance* const inheritance = [] {
    auto* filter = new LookInheritance(qApp);
    qApp->installEventFilter(filter);
    return filter;
  }();
  (void)inheritance;
}

}  // namespace

QPalette ClassicPalette() {
  const QColor white(Qt::white);
  const QColor grayText(0x6D, 0x6D, 0x6D);
  struct RoleColour {
    QPalette::ColorRole role;
    QColor colour;
  };
  // clang-format 14 and 19 indent a list with a preprocessor line in it
  // differently.
  // clang-format off
  const RoleColour roles[] = {
    {QPalette::WindowText, kWindowText},
    {QPalette::Button, kButtonFace},
    {QPalette::Light, white},                        // button highlight
    {QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3)},  // 3D light
    {QPalette::Dark, QColor(0xA0, 0xA0, 0xA0)},      // button shadow
    {QPalette::Mid, QColor(0xA0, 0xA0, 0xA0)},
    {QPalette::Text, kWindowText},
    {QPalette::BrightText, white},
    {QPalette::ButtonText, kWindowText},
    {QPalette::Base, white},
    {QPalette::Window, kButtonFace},
    {QPalette::Shadow, QColor(0x69, 0x69, 0x69)},  // 3D dark shadow
    {QPalette::Highlight, QColor(0x00, 0x78, 0xD7)},
    {QPalette::HighlightedText, white},
    {QPalette::Link, QColor(0x00, 0x66, 0xCC)},
    {QPalette::LinkVisited, QColor(0x80, 0x00, 0x80)},
    {QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7)},
    {QPalette::NoRole, QColor()},
    {QPalette::ToolTipBase, kInfoBk},
    {QPalette::ToolTipText, kWindowText},
    {QPalette::PlaceholderText, grayText},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    {QPalette::Accent, QColor(0x00, 0x78, 0xD7)},
#endif
  };
  // clang-format on
  static_assert(std::size(roles) == QPalette::NColorRoles, "a colour for every role");
  QPalette palette;
  for (const auto& [role, colour] : roles) {
    if (role == QPalette::NoRole) continue;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, role, colour);
    }
  }
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, grayText);
  }
  return palette;
}

void UseClassicStyle(QWidget* root) {
  auto* style = dynamic_cast<ClassicStyle*>(root->style());
  if (!style || style->parent() != root) {
    style = new ClassicStyle;
    style->setParent(root);
    root->setStyle(style);
  }
  for (QWidget* widget : root->findChildren<QWidget*>()) widget->setStyle(style);
  InheritTheLook();
}

void UseClassicLook(QWidget* window) {
  window->setPalette(ClassicPalette());
  UseClassicStyle(window);
}

}  // namespace transport
