#include "ui/classic_look.h"

#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <iterator>

namespace transport {
namespace {

// Fusion, with the focus on a push button marked as Windows marks it: a
// dotted rectangle inside the button and a dark frame. Fusion's own mark, a
// light-blue outline, is barely seen on the window's grey.
class ClassicStyle : public QProxyStyle {
 public:
  ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Fusion draws a push button's focus with its bevel, not as a focus rectangle.
    if (element == PE_PanelButtonCommand && qobject_cast<const QPushButton*>(widget) &&
        (option->state & State_HasFocus)) {
      DrawFocusMark(painter, option->rect);
    }
  }

 private:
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
};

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
  auto* style = new ClassicStyle;
  style->setParent(root);
  root->setStyle(style);
  for (QWidget* widget : root->findChildren<QWidget*>()) widget->setStyle(style);
}

}  // namespace transport
