#pragma once
// The pages of a produced report: what stands where on each sheet, in
// millimetres from the paper's top-left corner. A report is laid out once into
// a TReportDocument; the preview, the printer, PDF files and page pictures all
// paint these same pages, so what the user saw on the screen is what prints.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

// Where a produced report went; after-print hooks receive it.
enum class TReportDevice { Screen, Printer, PdfFile, RawPrinter };

// Texts are laid out at this resolution and every device paints them scaled
// from it, so that lines break and columns align the same on the screen, the
// printer and in PDF files. Page items' fonts are sized in its pixels.
inline constexpr double kReportDotsPerInch = 1200;
inline constexpr double kMmPerInch = 25.4;

struct TPageItem {
  enum class Kind { Text, Line, Box, Image };
  Kind kind = Kind::Text;
  // Text, box and image: the rectangle. Line: from rect.topLeft() to rect.bottomRight().
  QRectF rect;
  QString text;
  QFont font;  // pixel size in 1/kReportDotsPerInch inch
  int flags = 0;  // Qt::Alignment | Qt::TextWordWrap
  bool clip = false;  // the text is wider or taller than its rectangle
  QColor color = Qt::black;
  QColor fill;  // boxes: invalid = not filled
  double penWidth = 0.2;  // mm; lines and box borders (0 = no border)
  QImage image;
  // Texts of a character grid: > 0 is the cell width in mm. The n-th
  // character stands centred in the n-th cell from rect.left(), on a baseline
  // common to the row, squeezed to the cell when its glyph is wider; the
  // font's bold, italic and underline apply. 0: an ordinary text.
  double cellWidth = 0;
};

struct TReportPage {
  QSizeF size;  // mm
  std::vector<TPageItem> items;
  bool Landscape() const { return size.width() > size.height(); }
};

class TReportDocument {
 public:
  QString Title;
  std::vector<TReportPage> Pages;

  int PageCount() const { return int(Pages.size()); }

  // Runs the report's after-print hook; the outputs call it once the pages
  // reached their device.
  std::function<void(TReportDevice)> AfterPrint;
  void Printed(TReportDevice device) const {
    if (AfterPrint) AfterPrint(device);
  }

  // The texts of a page (0-based), row by row from the top, each row's texts
  // from the left separated by a blank: what a reader of the sheet sees.
  QString PageText(int index) const;
  // One line per item ("T x y w h text", "L x1 y1 x2 y2", "B ...", "I ..."),
  // coordinates in tenths of a millimetre: the layout, for comparisons.
  QString PlacementLog(int index) const;
};

// Paints one page with the paper's top-left corner at the painter's origin,
// at the resolution of the painter's device (its logical DPI).
void PaintReportPage(QPainter& painter, const TReportPage& page);

// The page as a white picture at the given resolution.
QImage RenderReportPage(const TReportPage& page, double dotsPerInch,
                        QImage::Format format = QImage::Format_RGB32);
