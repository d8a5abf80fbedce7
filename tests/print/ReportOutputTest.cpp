// The produced pages on their devices: PDF files read back with poppler, the
// printer path printing into a file, page pictures against stored ones, and
// the preview's navigation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>

#include "platform/print/ReportOutput.h"
#include "platform/print/ReportViewer.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "support/test_support.h"
#include "tests/print/Files.h"
#include "tests/print/PrintTestTools.h"
#include "tests/print/ReportFixture.h"

namespace {

using fixture::PdfPageCount;
using fixture::RunTool;

// The fixture report with 40 rows: two invoices of two receptions each.
class GroupedReport : public ::testing::Test {
 protected:
  // The report footer prints the current time, so the clock is fixed before anything is produced;
  // otherwise the expected text and the stored pictures would differ on each run.
  void SetUp() override {
    Clock::Set(EncodeDateTime(2024, 3, 28, 9, 41, 0, 0));
    rows = fixture::DivergenceRows(40);
    fixture::BuildDivergenceReport(report, rows.get());
    // Records one entry per finished output, which lets the tests check both the device and that a
    // refused or cancelled output reported nothing.
    report.AfterPrint = [this](TReport&, TReportDevice d) { devices.push_back(d); };
  }
  // The clock is shared state, so it is released for the tests that follow.
  void TearDown() override { Clock::Reset(); }

  // Declared before the report, which holds a plain pointer to it: members are destroyed in
  // reverse order, so the dataset outlives the report.
  std::unique_ptr<TClientDataSet> rows;
  TReport report;
  std::vector<TReportDevice> devices;
  QTemporaryDir dir;
};

TEST_F(GroupedReport, PdfHoldsTheTextsTotalsAndPages) {
  const QString pdf = dir.filePath("divergencias.pdf");
  report.ExportPdf(pdf, false);
  // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
  QFile::remove(testsupport::ArtifactDir() + "/divergencias.pdf");
  QFile::copy(pdf, testsupport::ArtifactDir() + "/divergencias.pdf");
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::PdfFile});

  const TReportDocument doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(PdfPageCount(pdf), 2);
  // With -layout, pdftotext keeps texts of equal height on one line, which the search for total
  // lines below relies on; "-" sends the result to standard output.
  const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Relatório de Divergências da Recepção Física"));
  EXPECT_TRUE(text.contains("01 - FRIGORÍFICO SÃO JOSÉ LTDA"));
  EXPECT_TRUE(text.contains("Picanha maturada à vácuo"));
  EXPECT_TRUE(text.contains("Página 1 de 2"));
  EXPECT_TRUE(text.contains("Página 2 de 2"));
  EXPECT_TRUE(text.contains("Emissão: 28/03/2024 09:41"));
  // The tolerance is already a percentage: the stored 0.75 prints as 0,75% and is not multiplied
  // by 100.
  EXPECT_TRUE(text.contains("0,75%"));

  // Each invoice's totals, and the grand total, on one line under the weight columns.
  auto totalLine = [&text](const QString& start) {
    // Takes the first line containing the text and reduces the runs of blanks between columns to
    // one. Without a match the result is empty, so the comparison fails and shows the expected
    // line.
    for (const QString& line : text.split('\n'))
      if (line.contains(start)) return line.simplified();
    return QString();
  };
  // Uses the report's own masks, in the left-to-right order of its columns, so the text can be
  // compared whole.
  auto sums = [](const fixture::Totals& t) {
    return FormatFloat("#,0.0000", t.pesoNota) + ' ' + FormatFloat("#,0.000", t.pesoRecepcao) + ' ' +
           FormatFloat("#,0.000", t.diferenca);
  };
  // 40 rows at 20 per invoice give exactly these two numbers.
  for (int invoice : {45100, 45101}) {
    const auto t = fixture::TotalsOf(*rows, "NOTA_ENTRADA", Variant(invoice));
    EXPECT_EQ(totalLine(QStringLiteral("Total da Nota Fiscal %1:").arg(invoice)).toStdString(),
              QStringLiteral("Total da Nota Fiscal %1: %2").arg(invoice).arg(sums(t)).toStdString());
  }
  EXPECT_EQ(totalLine("Total Geral").toStdString(),
            ("Total Geral 40 itens " + sums(fixture::TotalsOf(*rows))).toStdString());
}

TEST_F(GroupedReport, PdfReplacesAnExistingFileOnlyWhenAsked) {
  const QString pdf = fixture::WriteFile(dir.filePath("existente.pdf"), "anterior");
  // The refusal must come before the file is touched: the old content is still there and
  // AfterPrint has not run.
  EXPECT_THROW(report.ExportPdf(pdf, false), EFOpenError);
  EXPECT_EQ(testsupport::ReadTextFile(pdf), "anterior");
  EXPECT_TRUE(devices.empty());

  report.ExportPdf(pdf, true);
  EXPECT_TRUE(testsupport::ReadTextFile(pdf).startsWith("%PDF"));

  // A folder that does not exist: an error, and nothing written anywhere.
  EXPECT_THROW(SaveReportPdf(report.Prepare(), dir.filePath("falta/x.pdf"), true), EFOpenError);
  // Hidden files are listed as well, so a leftover temporary file would show up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"existente.pdf"});
}

TEST_F(GroupedReport, PrinterPathPrintsTheChosenPagesOrNothingWhenCancelled) {
  const QString out = dir.filePath("impresso.pdf");
  TPrintOptions cancel;
  cancel.OutputFile = out;
  // The callback stands in for the print dialog; returning false is the user's cancel.
  cancel.Dialog = [](QPrinter&) { return false; };
  EXPECT_FALSE(report.Print(cancel));
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_TRUE(devices.empty());

  TPrintOptions secondPage;
  secondPage.OutputFile = out;
  secondPage.Dialog = [](QPrinter& printer) {
    // The page layout is already set when the dialog gets the printer, so the dialog starts from
    // the report's orientation.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    return true;
  };
  EXPECT_TRUE(report.Print(secondPage));
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::Printer});
  EXPECT_EQ(PdfPageCount(out), 1);
  // Page numbers come from the whole document, not from the printed range: the single page in the
  // file still says 2 de 2.
  EXPECT_TRUE(RunTool("pdftotext", {out, "-"}).contains("Página 2 de 2"));

  TPrintOptions unknown;
  unknown.PrinterName = "NAO_EXISTE_1234";
  EXPECT_THROW(report.Print(unknown), Exception);
}

// Pages rendered at a fixed resolution against the stored pictures. Fonts are
// DejaVu, unhinted; small differences of anti-aliasing are tolerated.
// QV_UPDATE_GOLDEN=1 writes the pictures anew.
TEST_F(GroupedReport, PagePicturesMatchTheStoredOnes) {
  const TReportDocument doc = report.Prepare();
  for (int p = 0; p < doc.PageCount(); ++p) {
    const QString name = QStringLiteral("divergencias_p%1.png").arg(p + 1);
    // A readable copy for people to look at.
    RenderReportPage(doc.Pages[size_t(p)], 110).save(testsupport::ArtifactDir() + "/" + name);
    // Compared at 60, lower than the readable copy; changing this resolution makes the stored
    // pictures invalid.
    fixture::ExpectMatchesGoldenPicture(RenderReportPage(doc.Pages[size_t(p)], 60), name);
  }
}

TEST_F(GroupedReport, PreviewShowsThePagesAndCountsAsTheScreen) {
  std::shared_ptr<const TReportDocument> shown;
  // The presenter takes the place of the preview window, so the test gets the document itself and
  // no window has to be closed.
  SetPreviewPresenter([&shown](std::shared_ptr<const TReportDocument> doc, QWidget*) { shown = doc; });
  report.Preview();
  // Removed before the assertions: ASSERT_TRUE can leave the function, and the lambda refers to a
  // local variable that would then be gone.
  SetPreviewPresenter({});
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->PageCount(), 2);
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::Screen});
}

// A document of three pages whose texts name them.
std::shared_ptr<const TReportDocument> threePages() {
  // Put together by hand, without a dataset or bands, so the viewer tests do not depend on report
  // layout. The page is A4 upright in millimetres.
  auto doc = std::make_shared<TReportDocument>();
  for (int i = 1; i <= 3; ++i) {
    TReportPage page;
    page.size = QSizeF(210, 297);
    TPageItem t;
    t.rect = QRectF(20, 20, 100, 8);
    t.text = QStringLiteral("Página %1").arg(i);
    t.font = LayoutFont(DefaultReportFont(12));
    page.items.push_back(t);
    doc->Pages.push_back(page);
  }
  return doc;
}

TEST(ReportViewer, PagesZoomAndKeysMoveAsThePreviewDoes) {
  TReportViewer viewer;
  viewer.resize(800, 600);
  viewer.show();
  std::vector<int> changes;
  // Connected before the document is set, because setting it already signals page 1.
  QObject::connect(&viewer, &TReportViewer::PageChanged, [&changes](int p) { changes.push_back(p); });
  viewer.SetDocument(threePages());
  EXPECT_EQ(viewer.CurrentPage(), 1);
  EXPECT_EQ(viewer.StatusText(), "Página 1 de 3");
  // A number past the end is limited to the last page.
  viewer.GotoPage(7);
  EXPECT_EQ(viewer.CurrentPage(), 3);
  viewer.PriorPage();
  viewer.FirstPage();
  viewer.FirstPage();  // no change, no signal
  // In order: document set (1), GotoPage(7) limited to 3, PriorPage (2), first FirstPage (1).
  EXPECT_EQ(changes, (std::vector<int>{1, 3, 2, 1}));

  // Zoom list entries.
  ApplyZoomChoice(viewer, PreviewZoomChoices().indexOf("50%"));
  EXPECT_DOUBLE_EQ(viewer.Scale(), 0.5);
  ApplyZoomChoice(viewer, PreviewZoomChoices().indexOf("Tamanho Normal"));
  EXPECT_DOUBLE_EQ(viewer.Scale(), 1.0);
  ApplyZoomChoice(viewer, PreviewZoomChoices().indexOf("Página Inteira"));
  EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);  // the whole page fits
  ApplyZoomChoice(viewer, PreviewZoomChoices().indexOf("Largura da Página"));
  const QImage image = viewer.PageImage();
  // Fitting to width leaves 24 pixels of the viewport free; the tolerance of 2 absorbs rounding.
  // The device-independent size keeps the check valid on scaled screens.
  EXPECT_NEAR(image.deviceIndependentSize().width(), viewer.viewport()->width() - 24, 2);

  // Page Down scrolls to the bottom, then shows the next page from its top.
  QScrollBar* v = viewer.verticalScrollBar();
  // The paging steps below mean something only if the page is taller than the window, as it is at
  // full width.
  ASSERT_GT(v->maximum(), 0);
  // Stops the loop after 1000 keys should scrolling ever stall, so the test fails instead of
  // hanging.
  int guard = 0;
  while (v->value() < v->maximum() && guard++ < 1000) viewer.HandleNavigationKey(Qt::Key_PageDown, {});
  // Reaching the bottom does not turn the page; that takes one more key press.
  EXPECT_EQ(viewer.CurrentPage(), 1);
  viewer.HandleNavigationKey(Qt::Key_PageDown, {});
  EXPECT_EQ(viewer.CurrentPage(), 2);
  EXPECT_EQ(v->value(), 0);
  // Page Up at the top shows the previous page from its bottom.
  viewer.HandleNavigationKey(Qt::Key_PageUp, {});
  EXPECT_EQ(viewer.CurrentPage(), 1);
  EXPECT_EQ(v->value(), v->maximum());
  // Ctrl alone: last / first page; with Shift as well only the scrolling.
  QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  // Sent as a real event to cover the way from the widget's key handling to the navigation; the
  // other keys call the handler directly.
  QApplication::sendEvent(&viewer, &ctrlEnd);
  EXPECT_EQ(viewer.CurrentPage(), 3);
  // Starts on page 3, so a wrongly handled Shift would show as a jump to page 1.
  viewer.HandleNavigationKey(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(viewer.CurrentPage(), 3);
  EXPECT_EQ(v->value(), 0);
  viewer.HandleNavigationKey(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(viewer.CurrentPage(), 1);
}

TEST(ReportViewer, PreviewWindowPageBoxGoesToTheTypedPage) {
  TReportPreviewDialog dialog(threePages());
  EXPECT_EQ(dialog.PageBox()->value(), 1);
  EXPECT_EQ(dialog.ZoomBox()->count(), 9);
  // Both directions are checked: the box moves the viewer here, and the viewer moves the box
  // below.
  dialog.PageBox()->setValue(3);
  EXPECT_EQ(dialog.Viewer()->CurrentPage(), 3);
  dialog.Viewer()->PriorPage();
  EXPECT_EQ(dialog.PageBox()->value(), 2);
}

}  // namespace
