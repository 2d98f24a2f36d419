#include "ui/classic_look.h"

#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <iterator>

namespace transport {

QPalette ClassicPalette() {
  const QColor white(Qt::white);
  const QColor grayText(0x6D, 0x6D, 0x6D);
  const struct {
    QPalette::ColorRole role;
    QColor colour;
  } roles[] = {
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
  QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
  if (!style) return;
  style->setParent(root);
  root->setStyle(style);
  for (QWidget* widget : root->findChildren<QWidget*>()) widget->setStyle(style);
}

}  // namespace transport
