// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "main/Skin.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace wayferry {

namespace {

// The outline's own near-black, over which the half-covered pixels of the outline are drawn, so
// that no other colour fringes the window's shape.
constexpr QColor kOutline(11, 11, 12);

// The skin drawn at a device pixel ratio over a background colour.
QImage RenderSkin(qreal ratio, const QColor& background) {
  QSvgRenderer renderer(QStringLiteral(":/skin.svg"));
  // Rounded up so that a fractional ratio cuts nothing off: at 1.25 the skin is 267.5 by 522.5
  // device pixels and the image 268 by 523.
  QImage image(static_cast<int>(std::ceil(kSkinSize.width() * ratio)),
               static_cast<int>(std::ceil(kSkinSize.height() * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be filled before anything is blended over it.
  image.fill(background);
  QPainter painter(&image);
  painter.scale(ratio, ratio);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(kSkinSize)));
  painter.end();
  // Set only after the drawing: a painter begun on an image that already has the ratio scales by
  // it itself, and the scale above would then apply twice.
  image.setDevicePixelRatio(ratio);
  return image;
}

QString BundledFontFamily() {
  // The static initialiser registers the fonts once, at the first call, which needs the
  // application object to exist. If the regular file fails to load, its family list is empty and
  // the generic name is used.
  static const QString family = [] {
    const int regular =
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    return families.isEmpty() ? QStringLiteral("Sans Serif") : families.constFirst();
  }();
  return family;
}

}  // namespace

QPixmap SkinPicture(qreal ratio) {
  return QPixmap::fromImage(RenderSkin(ratio, kOutline));
}

QRegion SkinShape() {
  // Over a transparent background the alpha of a pixel is the skin's coverage of it; ratio 1 gives
  // the region in logical pixels.
  const QImage skin = RenderSkin(1, Qt::transparent);
  constexpr int kHalfCovered = 128;  // of an alpha of 255
  QRegion shape;
  for (int y = 0; y < skin.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(skin.constScanLine(y));
    // Each pass skips uncovered pixels, then takes one covered run as a rectangle one pixel high:
    // alphas 0, 200, 255, 100 give start 1 and width 2.
    for (int x = 0; x < skin.width();) {
      while (x < skin.width() && qAlpha(row[x]) < kHalfCovered) ++x;
      const int start = x;
      while (x < skin.width() && qAlpha(row[x]) >= kHalfCovered) ++x;
      // A row that ends uncovered leaves x at start, and so adds no empty rectangle.
      if (x > start) shape += QRect(start, y, x - start, 1);
    }
  }
  return shape;
}

QFont PixelFont(int pixels, bool bold) {
  QFont font(BundledFontFamily());
  // Qt accepts only a height above zero here, so the form's -11 has to arrive as 11.
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

TImage* ClickArea(QWidget* form, const QString& name, QRect place, const QString& hint,
                  const QKeySequence& shortcut) {
  auto* area = new TImage(form, name);
  area->setGeometry(place);
  area->SetHandPointer();
  // The shortcut is only named in the tooltip here, not bound to a key. Both texts go in with one
  // arg call, so a "%2" inside the hint is not replaced.
  area->setToolTip(shortcut.isEmpty() ? hint
                                      : QStringLiteral("%1 (%2)").arg(
                                            hint, shortcut.toString(QKeySequence::NativeText)));
  return area;
}

QPainterPath KeyFace(QSize area) {
  // The key lies 1.5 pixels inside its area, 22 pixels high, its corners rounded by 5.
  constexpr qreal kInset = 1.5, kHeight = 22, kCornerRadius = 5;
  QPainterPath face;
  // Only the width follows the area: one 40 wide gives a key from 1.5 to 38.5, while its bottom
  // stays at 23.5.
  face.addRoundedRect(QRectF(kInset, kInset, area.width() - 2 * kInset, kHeight), kCornerRadius,
                      kCornerRadius);
  return face;
}

QPainterPath CompassRoseFace() {
  constexpr QPointF kCentre(20.5, 16.5);
  constexpr qreal kRingRadius = 15.6;
  QPainterPath face;
  // The ring reaches from 4.9 to 36.1 across and from 0.9 to 32.1 down.
  face.addEllipse(kCentre, kRingRadius, kRingRadius);
  return face;
}

QPainterPath HelpKeyFace() {
  constexpr QPointF kCentre(20.5, 16.5);
  constexpr qreal kRadiusX = 19.5, kRadiusY = 15.5;
  QPainterPath face;
  // An ellipse from 1 to 40 across and from 1 to 32 down.
  face.addEllipse(kCentre, kRadiusX, kRadiusY);
  return face;
}

}  // namespace wayferry
