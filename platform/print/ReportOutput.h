#pragma once
// Delivering produced pages: to a printer (through CUPS, with or without the
// printer dialog), to a PDF file, and to the screen preview. Each output paints
// the same TReportDocument and runs its after-print hook once the pages got
// through.

#include <QString>
#include <functional>
#include <memory>

#include "platform/print/ReportDocument.h"

class QPrinter;
class QWidget;

struct TPrintOptions {
  // The printer by its queue name; "" = the default printer.
  QString PrinterName;
  // Show the printer dialog first (printer, pages, copies, print to a file).
  bool ShowDialog = false;
  QWidget* Parent = nullptr;
  int Copies = 1;
  // Print into this PDF file instead of a printer (printing to a file).
  QString OutputFile;
  // Stands in for the printer dialog (tests, scripted runs): gets the printer
  // set up as the dialog would show it; false cancels.
  std::function<bool(QPrinter&)> Dialog;
};

// Prints the pages; false when the dialog was cancelled. An unknown printer
// name, no printer at all, or a failed job raises Exception.
bool PrintReportDocument(const TReportDocument& doc, const TPrintOptions& options);

// Writes the pages as a PDF file. An existing file is replaced only with
// overwriteExisting (the form asks the user first); otherwise EFOpenError, and
// the file stays untouched. The file is written aside and moved into place, so
// a failure leaves no half-written file.
void SaveReportPdf(const TReportDocument& doc, const QString& path, bool overwriteExisting);

// The preview: shows the pages modally. The default is the platform's preview
// window (TReportPreviewDialog); the application's own preview form, or a
// test, can take its place.
using TPreviewPresenter = std::function<void(std::shared_ptr<const TReportDocument>, QWidget* parent)>;
void SetPreviewPresenter(TPreviewPresenter presenter);  // empty: back to the default
void PreviewReportDocument(std::shared_ptr<const TReportDocument> doc, QWidget* parent = nullptr);
