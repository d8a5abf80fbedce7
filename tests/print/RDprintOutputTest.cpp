// The text report's outputs: PDF files read back with poppler, the preview,
// the graphic printer (into a file and through a private CUPS queue), raw
// ESC/P jobs captured by a private CUPS queue, and what a failed output
// leaves behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/print/RDprint.h"
#include "platform/print/RawPrintJob.h"
#include "platform/print/ReportViewer.h"
#include "support/CupsTestServer.h"
#include "support/test_support.h"
#include "tests/print/PrintTestTools.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using fixture::RunTool;

constexpr double kPointsPerInch = 72;

// A two-page certificate on the first report's geometry (44 x 136 at 17 cpi).
void printCertificate(TRDprint& rd) {
  rd.TamanhoQteLinhas = 44;
  rd.TamanhoQteColunas = 136;
  rd.EspacamentoLinhas = 0;
  rd.FonteTamanhoPadrao = S17cpp;
  rd.Titulo = "Certificado Sanitário 4471";
  rd.Abrir();
  rd.ImpF(3, 40, clNone, rdTamanho05cpp | rdNegrito, "CERTIFICADO SANITÁRIO");
  rd.ImpF(12, 8, clNone, rdTamanho12cpp, "COXÃO MOLE BOVINO CONGELADO");
  rd.ImpF(12, 60, clNone, rdTamanho12cpp, "      1.234,500");
  rd.ImpF(12, 90, clNone, rdTamanho12cpp, "CAIXA");
  rd.ImpF(13, 8, clNone, rdTamanho12cpp, "LOMBO SUÍNO RESFRIADO");
  rd.ImpF(13, 60, clNone, rdTamanho12cpp, "        880,250");
  rd.ImpF(20, 5, clBlue, rdTamanho12cpp, "OBS : ");
  rd.ImpF(20, 5, clNone, rdTamanho12cpp, "      Carga lacrada, preço em €.");
  rd.NovaPagina();
  rd.ImpF(40, 70, clNone, rdTamanho05cpp, "Chapecó, 12 de Março de 2026");
}

// Where pdftotext -bbox finds each word: its left edge and top in points.
struct Word {
  QString text;
  double left, top;
};
QList<Word> pdfWords(const QString& pdf) {
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
  QList<Word> words;
  auto it = word.globalMatch(RunTool("pdftotext", {"-bbox", pdf, "-"}));
  while (it.hasNext()) {
    const auto m = it.next();
    words << Word{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()};
  }
  return words;
}

class RDprintOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    rd.AfterPrint = [this](TRDprint& sender, TReportDevice device) {
      EXPECT_EQ(&sender, &rd);
      devices.push_back(device);
    };
    printCertificate(rd);
  }
  // A failed output: nothing counts as printed, the report stays open with
  // its pages, and it can still be discarded.
  void expectKeptAfterFailure(const QString& logBefore) {
    EXPECT_TRUE(devices.empty());
    EXPECT_TRUE(rd.Aberto());
    EXPECT_EQ(rd.PlacementLog(), logBefore);
    EXPECT_TRUE(rd.Fechar());
    EXPECT_FALSE(rd.Aberto());
  }

  TRDprint rd{nullptr, "RDprint1"};
  std::vector<TReportDevice> devices;
  QTemporaryDir dir;
};

TEST_F(RDprintOutput, PdfHasThePagesAtTheirSizeAndEachTextAtItsCell) {
  const QString pdf = dir.filePath("certificado.pdf");
  ASSERT_TRUE(rd.Fechar(TRDOutput::PdfFile(pdf, false)));
  EXPECT_FALSE(rd.Aberto());
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::PdfFile});
  QFile::remove(testsupport::ArtifactDir() + "/rdprint_certificado.pdf");
  QFile::copy(pdf, testsupport::ArtifactDir() + "/rdprint_certificado.pdf");

  EXPECT_EQ(fixture::PdfPageCount(pdf), 2);
  const QSizeF size = fixture::PdfPageSize(pdf);  // 136 / 17 by 44 / 6 inches
  EXPECT_NEAR(size.width(), 136.0 / 17 * kPointsPerInch, 0.5);
  EXPECT_NEAR(size.height(), 44.0 / 6 * kPointsPerInch, 0.5);
  EXPECT_TRUE(RunTool("pdfinfo", {pdf}).contains("Certificado Sanitário 4471"));

  const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("COXÃO MOLE BOVINO CONGELADO")) << text.toStdString();
  EXPECT_TRUE(text.contains("1.234,500"));
  EXPECT_TRUE(text.contains("preço em €"));
  EXPECT_TRUE(text.contains("12 de Março de 2026"));
  EXPECT_TRUE(text.contains("OBS : Carga lacrada"));

  // Column c starts at (c - 1) / 17 inch, line l's cell at (l - 1) / 6 inch.
  const double cell = kPointsPerInch / 17, line = kPointsPerInch / 6;
  struct Expected {
    QString word;
    int line, column;
  };
  const Expected expected[] = {{"COXÃO", 12, 8},  {"1.234,500", 12, 66}, {"CAIXA", 12, 90},
                               {"LOMBO", 13, 8},  {"880,250", 13, 68},   {"CERTIFICADO", 3, 40},
                               {"lacrada,", 20, 17}, {"Chapecó,", 40, 70}};
  const QList<Word> words = pdfWords(pdf);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.word.toStdString());
    auto found = std::find_if(words.begin(), words.end(), [&e](const Word& w) { return w.text == e.word; });
    ASSERT_NE(found, words.end());
    EXPECT_NEAR(found->left, (e.column - 1) * cell, cell / 2);
    EXPECT_GT(found->top, (e.line - 2) * line);
    EXPECT_LT(found->top, e.line * line);
  }
}

TEST_F(RDprintOutput, AFirstPageLooksAsStored) {
  const TReportDocument doc = rd.ToReportDocument();
  RenderReportPage(doc.Pages[0], 110).save(testsupport::ArtifactDir() + "/rdprint_certificado_p1.png");
  fixture::ExpectMatchesGoldenPicture(RenderReportPage(doc.Pages[0], 60), "rdprint_certificado_p1.png");
}

TEST_F(RDprintOutput, PreviewShowsThePagesAndCountsAsTheScreen) {
  std::shared_ptr<const TReportDocument> shown;
  SetPreviewPresenter([&shown](std::shared_ptr<const TReportDocument> doc, QWidget*) { shown = doc; });
  const bool closed = rd.Fechar(TRDOutput::Preview());
  SetPreviewPresenter({});
  ASSERT_TRUE(closed);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->PageCount(), 2);
  EXPECT_EQ(shown->Title, "Certificado Sanitário 4471");
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::Screen});
  EXPECT_TRUE(shown->PageText(0).contains("COXÃO MOLE BOVINO CONGELADO 1.234,500 CAIXA"));

  // The previewed page as the preview paints it, for people to look at.
  TReportViewer viewer;
  viewer.resize(1000, 760);
  viewer.SetDocument(shown);
  viewer.SetZoom(TZoomMode::PageWidth);
  viewer.show();
  const QString picture = testsupport::ArtifactDir() + "/print/rdprint_preview.png";
  QDir().mkpath(QFileInfo(picture).path());
  ASSERT_TRUE(viewer.grab().save(picture));
}

TEST_F(RDprintOutput, PrinterPrintsAtThePagesOwnSizeOrNothingWhenCancelled) {
  TPrintOptions cancel;
  cancel.OutputFile = dir.filePath("cancelado.pdf");
  cancel.Dialog = [](QPrinter&) { return false; };
  EXPECT_FALSE(rd.Fechar(TRDOutput::Printer(cancel)));
  EXPECT_TRUE(rd.Aberto());
  EXPECT_TRUE(devices.empty());
  EXPECT_FALSE(QFile::exists(cancel.OutputFile));

  TPrintOptions toFile;
  toFile.OutputFile = dir.filePath("impresso.pdf");
  ASSERT_TRUE(rd.Fechar(TRDOutput::Printer(toFile)));
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::Printer});
  EXPECT_EQ(fixture::PdfPageCount(toFile.OutputFile), 2);
  const QSizeF size = fixture::PdfPageSize(toFile.OutputFile);  // not fitted to any paper
  EXPECT_NEAR(size.width(), 136.0 / 17 * kPointsPerInch, 0.5);
  EXPECT_NEAR(size.height(), 44.0 / 6 * kPointsPerInch, 0.5);
  EXPECT_TRUE(RunTool("pdftotext", {toFile.OutputFile, "-"}).contains("12 de Março de 2026"));
}

TEST_F(RDprintOutput, AnUnwritablePdfPathRaisesAndKeepsThePages) {
  const QString log = rd.PlacementLog();
  const QString path = dir.filePath("falta/certificado.pdf");
  try {
    rd.Fechar(TRDOutput::PdfFile(path, true));
    ADD_FAILURE() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(path))) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(path));
  expectKeptAfterFailure(log);
}

// ---------------------------------------------------------------- raw jobs

// The ESC/P bytes of a small two-page report, written out by hand.
TEST(RDprintEscP, BytesAreInitSpacingFormLengthPitchBoldAndCp850Lines) {
  TRDprint rd(nullptr, "RDprint2");
  rd.TamanhoQteLinhas = 50;
  rd.TamanhoQteColunas = 92;
  rd.FonteTamanhoPadrao = S10cpp;
  rd.Abrir();
  rd.Imp(2, 3, "Março");
  rd.ImpF(2, 10, clNone, rdNegrito, "NEGRITO");
  rd.Imp(2, 18, "fim €");
  rd.Imp(4, 1, "OBS : ");
  rd.Imp(4, 1, "      x");
  rd.NovaPagina();
  rd.EspacamentoLinhas = 1;
  rd.TamanhoQteLinhas = 68;
  rd.FonteTamanhoPadrao = S17cpp;
  rd.Imp(1, 2, "ç");
  QByteArray expected;
  expected += "\x1b@";
  expected += QByteArray("\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 11);  // code page 850 as table 1
  expected += QByteArray("\x1b" "2" "\x1b" "C") + char(50) + QByteArray("\x1bP\x12\x1bW\x00", 6);
  expected += "\r\n";
  expected += QByteArray("  Mar\x87o  \x1b" "ENEGRITO \x1b" "Ffim ?\r\n");
  expected += "\r\n";
  expected += "OBS : x\r\n";
  expected += "\f";
  expected += QByteArray("\x1b" "0" "\x1b" "C") + char(68) + QByteArray("\x1bP\x0f\x1bW\x00", 6);
  expected += " \x87\r\n";
  expected += "\f";
  EXPECT_EQ(rd.ToEscP().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST(RDprintEscP, EachSizeCodeSetsItsPitch) {
  const QByteArray pitch[] = {
      QByteArray("\x1bP\x12\x1bW\x01", 6), QByteArray("\x1bP\x12\x1bW\x00", 6), QByteArray("\x1bM\x12\x1bW\x00", 6),
      QByteArray("\x1bP\x0f\x1bW\x00", 6), QByteArray("\x1bM\x0f\x1bW\x00", 6)};
  for (int code = S05cpp; code <= S20cpp; ++code) {
    TRDprint rd;
    rd.TamanhoQteLinhas = 200;  // past what ESC C n holds: in inches (34 at 6 lpi, at most 22)
    rd.FonteTamanhoPadrao = TFonteTamanho(code);
    rd.Abrir();
    const QByteArray bytes = rd.ToEscP();
    EXPECT_EQ(bytes.mid(13, 6), QByteArray("\x1b" "2" "\x1b" "C\x00\x16", 6)) << code;
    EXPECT_EQ(bytes.mid(19, 6), pitch[code]) << code;
  }
}

// The paper a raw job is given: one form length on every page whatever each
// printed (a page printing past its TamanhoQteLinhas included), the code page
// command only when asked, and a page that would run into the next form
// refused.
TEST(RDprintEscP, APaperLengthIsSetOnEveryPageAndAPageLongerThanItIsRefused) {
  TRDprint rd;
  rd.TamanhoQteLinhas = 44;
  rd.TamanhoQteColunas = 20;
  rd.FonteTamanhoPadrao = S10cpp;
  rd.Abrir();
  rd.Imp(49, 1, "A");  // below the page's 44 lines
  rd.NovaPagina();
  rd.Imp(2, 1, "B");
  const QByteArray pitch("\x1bP\x12\x1bW\x00", 6);
  auto page = [&](int formLength, int lines, char text) {
    QByteArray p = QByteArray("\x1b" "2" "\x1b" "C") + char(formLength) + pitch;
    for (int i = 1; i < lines; ++i) p += "\r\n";
    return p + text + "\r\n\f";
  };
  const QByteArray codePage("\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 11);
  // Without a paper length each page grows to what it printed (49, then its 44).
  EXPECT_EQ(rd.ToEscP({}).toHex(' '), ("\x1b@" + codePage + page(49, 49, 'A') + page(44, 2, 'B')).toHex(' '));
  EXPECT_EQ(rd.ToEscP({66, true}).toHex(' '), ("\x1b@" + codePage + page(66, 49, 'A') + page(66, 2, 'B')).toHex(' '));
  EXPECT_EQ(rd.ToEscP({49, false}).toHex(' '), ("\x1b@" + page(49, 49, 'A') + page(49, 2, 'B')).toHex(' '));
  try {
    rd.ToEscP({48, true});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().toStdString(), "A página 1 imprime até a linha 49, além do papel de 48 linhas.");
  }
}

class RDprintRawQueue : public RDprintOutput {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
    ASSERT_TRUE(cups.AddQueue("MATRICIAL")) << cups.Failure().toStdString();
    cups.ClearJobs("MATRICIAL");
    ASSERT_TRUE(cups.SetDefault("")) << cups.Failure().toStdString();
    RDprintOutput::SetUp();
  }
  CupsTestServer& cups = CupsTestServer::Shared();
};

TEST_F(RDprintRawQueue, TheJobReachesTheNamedQueueByteForByte) {
  const QByteArray bytes = rd.ToEscP();
  ASSERT_TRUE(rd.Fechar(TRDOutput::RawQueue("MATRICIAL")));
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::RawPrinter});
  const QList<QByteArray> jobs = cups.WaitForJobs("MATRICIAL", 1);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0], bytes);
  EXPECT_TRUE(jobs[0].startsWith("\x1b@"));
  EXPECT_EQ(jobs[0].count('\f'), 2);
  EXPECT_TRUE(jobs[0].contains("12 de Mar\x87o de 2026"));
  EXPECT_TRUE(jobs[0].contains("pre\x87o em ?."));
  EXPECT_TRUE(jobs[0].contains("OBS : Carga lacrada"));
}

TEST_F(RDprintRawQueue, AnEmptyQueueNameIsTheDefaultDestination) {
  // No default destination: refused, and nothing lost.
  const QString log = rd.PlacementLog();
  try {
    rd.Fechar(TRDOutput::RawQueue(""));
    ADD_FAILURE() << "no exception";
  } catch (const ERawPrintError& e) {
    EXPECT_TRUE(e.Destination().isEmpty());
    EXPECT_FALSE(e.CupsMessage().isEmpty());
    EXPECT_TRUE(e.Message().startsWith("Nenhuma impressora padrão definida: ")) << e.Message().toStdString();
  }
  EXPECT_TRUE(devices.empty());
  EXPECT_TRUE(rd.Aberto());
  EXPECT_EQ(rd.PlacementLog(), log);

  ASSERT_TRUE(cups.SetDefault("MATRICIAL")) << cups.Failure().toStdString();
  ASSERT_TRUE(rd.Fechar(TRDOutput::RawQueue("")));
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::RawPrinter});
  const QList<QByteArray> jobs = cups.WaitForJobs("MATRICIAL", 1);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0], rd.ToEscP());
}

TEST_F(RDprintRawQueue, AnUnknownOrRefusingQueueRaisesNamingItAndKeepsThePages) {
  const QString log = rd.PlacementLog();
  try {
    rd.Fechar(TRDOutput::RawQueue("NAO_EXISTE"));
    ADD_FAILURE() << "no exception";
  } catch (const ERawPrintError& e) {
    EXPECT_EQ(e.Destination(), "NAO_EXISTE");
    EXPECT_TRUE(e.Message().contains("\"NAO_EXISTE\"")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().endsWith(e.CupsMessage()));
    EXPECT_FALSE(e.CupsMessage().isEmpty());
  }
  EXPECT_TRUE(devices.empty());
  EXPECT_TRUE(rd.Aberto());

  ASSERT_TRUE(cups.RejectJobs("MATRICIAL")) << cups.Failure().toStdString();
  try {
    rd.Fechar(TRDOutput::RawQueue("MATRICIAL"));
    ADD_FAILURE() << "no exception";
  } catch (const ERawPrintError& e) {
    EXPECT_TRUE(e.Message().contains("\"MATRICIAL\"")) << e.Message().toStdString();
    EXPECT_FALSE(e.CupsMessage().isEmpty());
    // The reason the queue refuses jobs, as its administrator gave it.
    EXPECT_TRUE(e.Message().endsWith("(fila bloqueada para teste)")) << e.Message().toStdString();
  }
  ASSERT_TRUE(cups.AcceptJobs("MATRICIAL")) << cups.Failure().toStdString();
  EXPECT_TRUE(cups.Jobs("MATRICIAL").isEmpty());
  expectKeptAfterFailure(log);
}

// The graphic printer through CUPS: the job the queue receives is the
// document, at the pages' own size.
TEST_F(RDprintRawQueue, AGraphicPrinterQueueReceivesThePagesAtTheirSize) {
  ASSERT_TRUE(cups.AddQueue("GRAFICA")) << cups.Failure().toStdString();
  cups.ClearJobs("GRAFICA");
  TPrintOptions options;
  options.PrinterName = "GRAFICA";
  ASSERT_TRUE(rd.Fechar(TRDOutput::Printer(options)));
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::Printer});
  const QList<QByteArray> jobs = cups.WaitForJobs("GRAFICA", 1);
  ASSERT_EQ(jobs.size(), 1);
  const QString pdf = dir.filePath("fila.pdf");
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(jobs[0]);
  f.close();
  ASSERT_TRUE(jobs[0].startsWith("%PDF")) << jobs[0].left(64).toStdString();
  EXPECT_EQ(fixture::PdfPageCount(pdf), 2);
  const QSizeF size = fixture::PdfPageSize(pdf);
  EXPECT_NEAR(size.width(), 136.0 / 17 * kPointsPerInch, 1);
  EXPECT_NEAR(size.height(), 44.0 / 6 * kPointsPerInch, 1);
  EXPECT_TRUE(RunTool("pdftotext", {pdf, "-"}).contains("COXÃO MOLE BOVINO CONGELADO"));
}

}  // namespace
