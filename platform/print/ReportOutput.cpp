/*
 * Delivers a finished document to a printer, a PDF file or the preview. Printer and PDF share
 * layoutFor and paintPages, which need the first page's layout set before painting begins.
 * Failures throw, while false from printing means an empty document or a cancelled dialog. The
 * after-print hook runs once a print or PDF job has succeeded, but before the preview window
 * opens.
 */
#include "platform/print/ReportOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <cmath>

#include "platform/print/Report.h"
#include "platform/print/ReportViewer.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Equal to kReportDotsPerInch, so PaintReportPage paints PDF files at scale 1.
constexpr int kPdfDpi = 1200;

QPageLayout layoutFor(const TReportPage& page) {
  // The size is given upright and the orientation carries the turn: 297 x 210 becomes 210 x 297,
  // counts as A4 and is marked Landscape.
  const double w = std::min(page.size.width(), page.size.height());
  const double h = std::max(page.size.width(), page.size.height());
  QPageSize size(QSizeF(w, h), QPageSize::Millimeter);
  // A4 by its name, so printers pick the right tray.
  if (std::abs(w - 210) < 0.5 && std::abs(h - 297) < 0.5) size = QPageSize(QPageSize::A4);
  return QPageLayout(size, page.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

// Paints pages [from, to] (0-based) on a paged device that is already set to
// the first page's layout.
template <class Device>
void paintPages(const TReportDocument& doc, Device& device, QPainter& painter, int from, int to) {
  for (int i = from; i <= to; ++i) {
    const TReportPage& page = doc.Pages[size_t(i)];
    if (i > from) {
      // Must precede newPage for the new sheet to start with its own size and orientation.
      device.setPageLayout(layoutFor(page));
      device.newPage();
    }
    PaintReportPage(painter, page);
  }
}

// Refuses an empty path, a folder, and an existing file the user did not agree to replace.
void checkTarget(const QString& path, bool overwriteExisting) {
  if (path.trimmed().isEmpty()) throw EFOpenError(QStringLiteral("Não foi informado o caminho do arquivo."));
  const QFileInfo info(path);
  // A folder is refused even when overwriting was agreed.
  if (info.exists() && !info.isFile())
    throw EFOpenError(QStringLiteral("\"%1\" não é um arquivo.").arg(QDir::toNativeSeparators(path)));
  if (info.exists() && !overwriteExisting)
    throw EFOpenError(QStringLiteral("O arquivo \"%1\" já existe.").arg(QDir::toNativeSeparators(path)));
}

TPreviewPresenter& presenter() {
  // Created on first use, so it can be set even during static initialisation.
  static TPreviewPresenter p;
  return p;
}

}  // namespace

bool PrintReportDocument(const TReportDocument& doc, const TPrintOptions& options) {
  if (doc.PageCount() == 0) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(doc.Title);
  printer.setCreator(QStringLiteral("Quorvane"));
  // Puts the origin at the paper's corner, from which item positions count, not at the printable
  // area's.
  printer.setFullPage(true);
  printer.setCopyCount(std::max(1, options.Copies));
  if (!options.OutputFile.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(options.OutputFile);
  } else if (!options.PrinterName.isEmpty()) {
    if (QPrinterInfo::printerInfo(options.PrinterName).isNull())
      throw Exception(QStringLiteral("Impressora \"%1\" não encontrada.").arg(options.PrinterName));
    printer.setPrinterName(options.PrinterName);
  } else if (QPrinterInfo::defaultPrinter().isNull() && !options.ShowDialog && !options.Dialog) {
    // Only without a dialog: with one, the user can still choose a target.
    throw Exception(QStringLiteral("Nenhuma impressora instalada."));
  }
  printer.setPageLayout(layoutFor(doc.Pages.front()));
  printer.setFromTo(1, doc.PageCount());

  if (options.Dialog) {
    if (!options.Dialog(printer)) return false;
  } else if (options.ShowDialog) {
    QPrintDialog dialog(&printer, options.Parent);
    dialog.setMinMax(1, doc.PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return false;
  }

  int from = 0, to = doc.PageCount() - 1;
  // Printer pages count from 1, and 0 means unset. Of 10 pages, a range of 3 to 20 gives indexes 2
  // to 9.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = std::clamp(printer.fromPage() - 1, 0, to);
    to = std::clamp(printer.toPage() - 1, from, to);
  }
  // Set again because the range may start at a page of another size, and paintPages leaves the
  // first page's layout to its caller.
  printer.setPageLayout(layoutFor(doc.Pages[size_t(from)]));
  QPainter painter;
  if (!painter.begin(&printer))
    throw Exception(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".")
                        .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()));
  paintPages(doc, printer, painter, from, to);
  // Errors can surface only when the job is closed, and a failed job must not reach the hook
  // below.
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    throw Exception(QStringLiteral("A impressão de \"%1\" falhou.").arg(doc.Title));
  doc.Printed(TReportDevice::Printer);
  return true;
}

void SaveReportPdf(const TReportDocument& doc, const QString& path, bool overwriteExisting) {
  checkTarget(path, overwriteExisting);

  // Writes to a temporary file that replaces the target on commit, so a failure before that leaves
  // an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw EFOpenError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
  {
    // The block ends painter and writer before commit, so the whole PDF is in file by then.
    QPdfWriter writer(&file);
    writer.setResolution(kPdfDpi);
    writer.setTitle(doc.Title);
    writer.setCreator(QStringLiteral("Quorvane"));
    writer.setPageLayout(doc.PageCount() > 0 ? layoutFor(doc.Pages.front()) : QPageLayout());
    QPainter painter(&writer);
    if (doc.PageCount() > 0) paintPages(doc, writer, painter, 0, doc.PageCount() - 1);
    painter.end();
  }
  if (!file.commit())
    throw EFOpenError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
  doc.Printed(TReportDevice::PdfFile);
}

// An empty function brings back the built-in dialog.
void SetPreviewPresenter(TPreviewPresenter p) { presenter() = std::move(p); }

void PreviewReportDocument(std::shared_ptr<const TReportDocument> doc, QWidget* parent) {
  if (presenter()) {
    presenter()(doc, parent);
  } else {
    TReportPreviewDialog dialog(doc, parent);
    dialog.exec();
  }
}

// ---------------------------------------------------------------- TReport shortcuts

void TReport::Preview(QWidget* parent) {
  // Shared, so a presenter can keep the document after this call returns.
  auto doc = std::make_shared<const TReportDocument>(Prepare());
  doc->Printed(TReportDevice::Screen);
  PreviewReportDocument(doc, parent);
}

bool TReport::Print(const TPrintOptions& options) { return PrintReportDocument(Prepare(), options); }

void TReport::ExportPdf(const QString& path, bool overwriteExisting) {
  // SaveReportPdf checks again, as a file may appear while Prepare runs.
  checkTarget(path, overwriteExisting);  // before any work
  SaveReportPdf(Prepare(), path, overwriteExisting);
}
