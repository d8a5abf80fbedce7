/*
 * Paints and reads laid-out pages without changing them. PaintReportPage scales the painter from
 * layout resolution to the device's DPI and draws items in stored order, later ones over earlier
 * ones; texts with a cell width go through paintCellText, which shares one font cache per page.
 * RenderReportPage runs the same painting on a white image, while PageText and PlacementLog turn
 * the items into strings.
 */
#include "platform/print/ReportDocument.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace {


// Texts whose tops lie this close count as one row of the sheet.
constexpr double kRowTolerance = 1.2;

QString tenths(double mm) { return QString::number(std::lround(mm * 10)); }

// Where a grid row's baseline lies in its cell, from the top: the same for
// every size, as on a printer's line.
constexpr double kGridBaseline = 0.8;
// Slant of italic grid texts (the monospace face has no italic of its own here).
constexpr double kGridSlant = 0.2;

// The raw fonts of one painted page: a grid text is drawn as glyphs at given
// positions, and the few fonts of a page are resolved once, with the advance
// of their (monospace) characters.
class RawFonts {
 public:
  struct Face {
    QRawFont raw;
    double advance = 0;  // pixels
  };
  // The reference points into the vector and holds only until a call with a new font makes it
  // grow; paintCellText asks once per text and so keeps to that.
  const Face& Of(const QFont& font) {
    for (const auto& [f, face] : fonts_)
      if (f == font) return face;
    Face face{QRawFont::fromFont(font), 0};
    if (face.raw.isValid()) {
      // Unhinted advance, in the layout pixels the font is sized in. It stays 0 when the font
      // gives none, and paintCellText then uses the cell width.
      const QList<QPointF> advances = face.raw.advancesForGlyphIndexes(
          face.raw.glyphIndexesForString(QStringLiteral("M")), QRawFont::UseDesignMetrics);
      if (!advances.isEmpty()) face.advance = advances.first().x();
    }
    fonts_.emplace_back(font, face);
    return fonts_.back().second;
  }

 private:
  std::vector<std::pair<QFont, Face>> fonts_;
};

// A text of a character grid: each character in its own cell (see
// TPageItem::cellWidth), in layout pixels (unit per mm).
void paintCellText(QPainter& painter, const TPageItem& it, double unit, RawFonts& fonts) {
  const RawFonts::Face& face = fonts.Of(it.font);
  const QRawFont& raw = face.raw;
  if (!raw.isValid()) return;
  const double cell = it.cellWidth * unit;
  const QList<quint32> glyphs = raw.glyphIndexesForString(it.text);
  const double natural = face.advance > 0 ? face.advance : cell;
  // Narrows a wide glyph but does not widen a slim one: cell 100 with advance 125 gives squeeze
  // 0.8 and inset 0, with advance 80 squeeze 1 and inset 10.
  const double squeeze = natural > cell ? cell / natural : 1.0;
  const double inset = (cell - natural * squeeze) / 2;

  QList<quint32> shown;
  QList<QPointF> positions;
  shown.reserve(glyphs.size());
  positions.reserve(glyphs.size());
  const QString& text = it.text;
  qsizetype at = 0;  // UTF-16 unit, which is also the cell
  for (const quint32 glyph : glyphs) {
    if (at >= text.size()) break;
    // A surrogate pair yields one glyph but two UTF-16 units; stepping by 2 keeps later glyphs
    // matched to their characters, and the pair takes up two cells.
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    if (!text[at].isSpace()) {
      shown << glyph;
      // Divided by squeeze because the scale below multiplies it back: with cell 100 and squeeze
      // 0.8 the third character is stored at 250 and lands at 200.
      positions << QPointF((double(at) * cell + inset) / squeeze, 0);
    }
    at += pair ? 2 : 1;
  }
  const double left = it.rect.left() * unit;
  const double baseline = (it.rect.top() + it.rect.height() * kGridBaseline) * unit;
  painter.save();
  painter.translate(left, baseline);
  // Drawn before shear and squeeze, so the underline spans the full cells, blanks included.
  if (it.font.underline()) {
    QPen pen(it.color);
    pen.setWidthF(std::max(1.0, raw.lineThickness()));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const double y = raw.underlinePosition();
    painter.drawLine(QPointF(0, y), QPointF(double(text.size()) * cell, y));
  }
  // The origin is on the baseline, so letters keep their foot: a point 10 above has y = -10 and
  // moves 2 to the right.
  if (it.font.italic()) painter.shear(-kGridSlant, 0);
  painter.scale(squeeze, 1);
  if (!shown.isEmpty()) {
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(shown);
    run.setPositions(positions);
    painter.setPen(it.color);
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  painter.restore();
}

}  // namespace

QString TReportDocument::PageText(int index) const {
  if (index < 0 || index >= PageCount()) return {};
  std::vector<const TPageItem*> texts;
  for (const auto& it : Pages[size_t(index)].items)
    if (it.kind == TPageItem::Kind::Text && !it.text.trimmed().isEmpty()) texts.push_back(&it);
  std::stable_sort(texts.begin(), texts.end(),
                   [](const TPageItem* a, const TPageItem* b) { return a->rect.top() < b->rect.top(); });
  QStringList lines;
  size_t i = 0;
  while (i < texts.size()) {
    // The row is measured from its first text, not from neighbour to neighbour: tops 10.0, 10.9
    // and 11.5 give a row of two, then a new row at 11.5.
    const double rowTop = texts[i]->rect.top();
    size_t j = i;
    while (j < texts.size() && texts[j]->rect.top() - rowTop < kRowTolerance) ++j;
    std::vector<const TPageItem*> row(texts.begin() + long(i), texts.begin() + long(j));
    std::stable_sort(row.begin(), row.end(),
                     [](const TPageItem* a, const TPageItem* b) { return a->rect.left() < b->rect.left(); });
    QStringList parts;
    for (const auto* t : row) parts << t->text.trimmed();
    lines << parts.join(u' ');
    i = j;
  }
  return lines.join(u'\n');
}

QString TReportDocument::PlacementLog(int index) const {
  if (index < 0 || index >= PageCount()) return {};
  QStringList lines;
  for (const auto& it : Pages[size_t(index)].items) {
    const QRectF& r = it.rect;
    switch (it.kind) {
      case TPageItem::Kind::Text:
        // This arg overload replaces all markers in one pass, so a "%1" inside the item's text
        // stays as it is.
        lines << QStringLiteral("T %1 %2 %3 %4 %5")
                     .arg(tenths(r.left()), tenths(r.top()), tenths(r.width()), tenths(r.height()), it.text);
        break;
      case TPageItem::Kind::Line:
        lines << QStringLiteral("L %1 %2 %3 %4")
                     .arg(tenths(r.left()), tenths(r.top()), tenths(r.right()), tenths(r.bottom()));
        break;
      case TPageItem::Kind::Box:
        lines << QStringLiteral("B %1 %2 %3 %4")
                     .arg(tenths(r.left()), tenths(r.top()), tenths(r.width()), tenths(r.height()));
        break;
      case TPageItem::Kind::Image:
        lines << QStringLiteral("I %1 %2 %3 %4")
                     .arg(tenths(r.left()), tenths(r.top()), tenths(r.width()), tenths(r.height()));
        break;
    }
  }
  return lines.join(u'\n');
}

void PaintReportPage(QPainter& painter, const TReportPage& page) {
  const QPaintDevice* device = painter.device();
  const double sx = device->logicalDpiX() / kReportDotsPerInch;
  const double sy = device->logicalDpiY() / kReportDotsPerInch;
  constexpr double unit = kReportDotsPerInch / kMmPerInch;  // layout pixels per mm
  auto toLayout = [](const QRectF& r) {
    return QRectF(r.left() * unit, r.top() * unit, r.width() * unit, r.height() * unit);
  };
  auto penFor = [&](const TPageItem& it) {
    QPen pen(it.color);
    // At 96 DPI a device pixel is 12.5 layout pixels, so a 0.2 mm pen (about 9.4) is raised to
    // 12.5; at 1200 DPI it stays 9.4.
    pen.setWidthF(std::max(1.0 / std::min(sx, sy), it.penWidth * unit));  // at least one device pixel
    pen.setCapStyle(Qt::FlatCap);
    return pen;
  };

  RawFonts rawFonts;
  painter.save();
  painter.scale(sx, sy);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const auto& it : page.items) {
    switch (it.kind) {
      case TPageItem::Kind::Text: {
        if (it.cellWidth > 0) {
          paintCellText(painter, it, unit, rawFonts);
          break;
        }
        painter.setFont(it.font);
        painter.setPen(it.color);
        const QRectF r = toLayout(it.rect);
        if (it.clip) {
          // Without its own save and restore the clip would also cut the items that follow.
          painter.save();
          painter.setClipRect(r);
          painter.drawText(r, it.flags, it.text);
          painter.restore();
        } else {
          painter.drawText(r, it.flags, it.text);
        }
        break;
      }
      case TPageItem::Kind::Line:
        painter.setPen(penFor(it));
        painter.drawLine(QPointF(it.rect.left() * unit, it.rect.top() * unit),
                         QPointF(it.rect.right() * unit, it.rect.bottom() * unit));
        break;
      case TPageItem::Kind::Box: {
        const QRectF r = toLayout(it.rect);
        // Fill first, or it would cover the inner half of the border.
        if (it.fill.isValid()) painter.fillRect(r, it.fill);
        // penFor would turn a width of 0 into a one-pixel border.
        if (it.penWidth > 0) {
          painter.setPen(penFor(it));
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(r);
        }
        break;
      }
      case TPageItem::Kind::Image:
        // Stretches the picture to the whole rectangle; its proportions must already be in rect.
        if (!it.image.isNull()) painter.drawImage(toLayout(it.rect), it.image);
        break;
    }
  }
  painter.restore();
}

QImage RenderReportPage(const TReportPage& page, double dotsPerInch, QImage::Format format) {
  const double dpmm = dotsPerInch / kMmPerInch;
  // A4 at 96 DPI gives 794 by 1123 pixels; the minimum of 1 keeps a tiny page from making a null
  // image.
  QImage image(std::max(1, int(std::lround(page.size.width() * dpmm))),
               std::max(1, int(std::lround(page.size.height() * dpmm))), format);
  const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
  // Needed before painting, since PaintReportPage takes its scale from the DPI the image reports.
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintReportPage(painter, page);
  return image;
}
