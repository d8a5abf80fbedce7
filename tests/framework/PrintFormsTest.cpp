// The report forms: the click guard of the report buttons, the preview with
// its page box, keys, zoom and printing, and the export dialog writing a PDF
// and a workbook that are read back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>

#include "framework/C_Print_Form5.h"
#include "framework/FormularioTemporario.h"
#include "framework/U_Preview.h"
#include "framework/U_RelatorioExportar.h"
#include "platform/print/Report.h"
#include "tests/framework/FormsFixture.h"

namespace {

using formstest::FormsDatabase;

// Waits at most 20 seconds and returns standard output only. Exit code and error output are not
// looked at, so a tool that does not start gives an empty string, and the failure shows up in the
// caller's text check. The arguments go as a list without a shell, so paths need no quoting.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A file that cannot be opened gives an empty array, the same result as an empty file, so callers
// check existence separately where the difference matters.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A report form of the plant's kind: a product listing, one product a page.
class TF_AmostraRelatorio : public TF_Print_Form5 {
 public:
  explicit TF_AmostraRelatorio(QObject* owner) : TF_Print_Form5(owner) {
    SetCaption(QStringLiteral("Relação de Produtos"));
    SetClientSize(420, 120);
    Q_Produtos = new TQuery(this);
    // The order by CODIGO carries the grouping below: a group breaks where its field changes
    // between neighbouring rows, so unsorted rows could open the same group more than once.
    Q_Produtos->SQL.Add(
        QStringLiteral("SELECT CODIGO, DESCRICAO, PESO, DATA_CADASTRO FROM KESTO.PRODUTO_AMOSTRA ORDER BY CODIGO"));
    Relatorio.Title = QStringLiteral("Relação de Produtos");
    Relatorio.TitleBand(12).AddLabel({0, 0, 150, 8}, QStringLiteral("Relação de Produtos — Conferência")).SetBold();
    auto& g = Relatorio.AddGroup(QStringLiteral("CODIGO"));
    // Starts each product's group on a fresh page. With the five sample products this gives the
    // five pages that the preview test counts and finds in the footer.
    g.NewPage = true;
    g.Header(6).AddField({0, 0, 20, 5}, QStringLiteral("CODIGO"));
    Relatorio.Detail(6).AddField({25, 0, 80, 5}, QStringLiteral("DESCRICAO"));
    // The format groups thousands and keeps three decimals, so a weight of 1222 prints as
    // "1.222,000" in the PDF, while the workbook holds the plain 1222.
    Relatorio.Detail().AddField({110, 0, 30, 5}, QStringLiteral("PESO"), QStringLiteral(",0.000")).AlignRight();
    Relatorio.PageFooter(6).AddSystem({150, 0, 40, 5}, TSysField::PageNofM, QStringLiteral("Página %1 de %2"));
    Relatorio.SetDataSet(Q_Produtos);
  }
  // Counts before running the hook, so a call is recorded even if the hook throws or clicks again.
  // An empty hook is skipped, since calling an empty std::function would throw.
  void B_VisualizaClick(TObject*) override {
    ++Visualizacoes;
    if (DuranteVisualizacao) DuranteVisualizacao();
  }
  void B_ImprimeClick(TObject*) override { ++Impressoes; }

  TQuery* Q_Produtos;
  TReport Relatorio;
  int Visualizacoes = 0, Impressoes = 0;
  std::function<void()> DuranteVisualizacao;
};

class PrintFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The opener is reached through a static function that returns a reference, so a replacement
    // outlives the form. The original is kept here for TearDown to put back.
    abreOriginal = TF_Print_Form5::AbreArquivo();
    form = TForm::Create<TF_AmostraRelatorio>(nullptr);
    form->Show();
  }
  void TearDown() override {
    form->Free();
    // The presenter and the file opener are not members of the form, so freeing it does not reset
    // them. The opener a test installs captures that test's locals by reference, and leaving it in
    // place would let a later test call into dead variables.
    SetPreviewPresenter({});
    TF_Print_Form5::AbreArquivo() = abreOriginal;
  }
  // The export dialog, shown as the report form shows it, will be worked by
  // `drive`; what it shows goes into the script after this.
  void ExpectExportDialog(std::function<void(TF_RelatorioExportar&)> drive) {
    // Only queues the work; the lambda runs later, when Export() shows the dialog. `drive` is
    // therefore captured by value, as the parameter is gone by then. Each dialog must open with
    // "Excel" chosen, which is why the PDF cases select index 1 every time, and the closing click
    // on B_Sair ends the dialog for all callers.
    script.ExpectForm<TF_RelatorioExportar>([drive](TF_RelatorioExportar& f) {
      EXPECT_EQ(f.cxComboFormaExportar->Text(), QStringLiteral("Excel"));
      drive(f);
      ui::UserClick(f.B_Sair);
    });
  }
  void Export() { form->exportar_relatorio(form->Q_Produtos, &form->Relatorio, 3); }
  QString Path(const QString& name) const { return dir.path() + u'/' + name; }

  QTemporaryDir dir;
  FormsDatabase base;
  ScriptedUi script;
  TF_AmostraRelatorio* form = nullptr;
  TF_Print_Form5::TAbreArquivo abreOriginal;
};

TEST_F(PrintFormsTest, ASecondClickWhileAReportRunsIsIgnored) {
  form->DuranteVisualizacao = [&] {
    // The user clicks again while the report is produced.
    EXPECT_TRUE(ui::UserClick(form->B_Visualiza));
    // Both clicks must report true, meaning the buttons took them. The clicks are then dropped by
    // the guard and not by a disabled button, which would report false.
    EXPECT_TRUE(ui::UserClick(form->B_Imprime));
    // Runs whatever the clicks left in the queue while the first handler is still on the stack, so
    // a click that was merely postponed would be caught as well.
    Application().ProcessMessages();
  };
  ui::UserClick(form->B_Visualiza);
  // A nested run would have raised the count to 2 or more, because the hook clicks the same button
  // again.
  EXPECT_EQ(form->Visualizacoes, 1);
  EXPECT_EQ(form->Impressoes, 0);
  EXPECT_FALSE(form->BotaoClicado);

  // A failing report frees the buttons too.
  form->DuranteVisualizacao = [] { throw Exception(QStringLiteral("Falha ao gerar o relatório")); };
  script.ExpectMessage(mrOk).Containing(QStringLiteral("Falha ao gerar o relatório"));
  ui::UserClick(form->B_Visualiza);
  EXPECT_FALSE(form->BotaoClicado);
  // Uses the other button after the failure: its count reaches 1 only if the exception really
  // released the guard that both buttons share.
  ui::UserClick(form->B_Imprime);
  EXPECT_EQ(form->Impressoes, 1);
  formstest::SaveFormPicture(form, QStringLiteral("TF_Print_Form5"));
}

TEST_F(PrintFormsTest, PreviewPagesKeysZoomAndPrint) {
  // Has to come before the click, since the report's Preview call inside the hook is expected to
  // show a TF_Preview.
  UsaTF_PreviewNaVisualizacao();
  const QString printed = Path(QStringLiteral("impresso.pdf"));
  form->DuranteVisualizacao = [&] { form->Relatorio.Preview(form); };
  script.ExpectForm<TF_Preview>([&](TF_Preview& f) {
    TReportViewer* v = f.ppViewer1;
    EXPECT_EQ(f.Caption(), QStringLiteral("Visualização"));
    EXPECT_EQ(v->PageCount(), 5);
    EXPECT_EQ(f.AdrockComboBox1->Text(), QStringLiteral("Largura da Página"));
    EXPECT_EQ(f.L_Status->Caption(), v->StatusText());
    EXPECT_EQ(f.NumEdit1->text(), QStringLiteral("1"));
    formstest::SaveFormPicture(&f, QStringLiteral("TF_Preview"));

    // A typed page and Enter.
    f.FocusControl(f.NumEdit1);
    f.NumEdit1->setText(QStringLiteral("3"));
    ui::PressKey(&f, Qt::Key_Return);
    EXPECT_EQ(v->CurrentPage(), 3);
    EXPECT_FALSE(f.L_Status->Caption().isEmpty());
    // Page Down at the bottom of a page: the next page from its top.
    ui::PressKey(&f, Qt::Key_End);
    // Page Down turns the page only from the bottom, so the scroll position is confirmed first.
    // Otherwise the next key might just scroll within page 3.
    EXPECT_EQ(v->verticalScrollBar()->value(), v->verticalScrollBar()->maximum());
    ui::PressKey(&f, Qt::Key_PageDown);
    EXPECT_EQ(v->CurrentPage(), 4);
    EXPECT_EQ(v->verticalScrollBar()->value(), 0);
    EXPECT_EQ(f.NumEdit1->text(), QStringLiteral("4"));
    ui::PressKey(&f, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v->CurrentPage(), 1);
    ui::PressKey(&f, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);  // Ctrl not alone: the page's bottom
    EXPECT_EQ(v->CurrentPage(), 1);
    // Jumps from page 1 straight to the last page, 5; the next button then steps back by one to 4.
    ui::UserClick(f.SpeedButton6);
    EXPECT_EQ(v->CurrentPage(), 5);
    ui::UserClick(f.SpeedButton4);
    EXPECT_EQ(v->CurrentPage(), 4);

    f.AdrockComboBox1->SelectByUser(1);
    EXPECT_EQ(v->ZoomMode(), TZoomMode::WholePage);
    // Choosing a zoom hands the focus back to the page box, so the combo box does not keep the
    // keys that follow.
    EXPECT_EQ(f.ActiveControl(), f.NumEdit1);

    // Takes the place of the printer dialog. Returning true goes ahead with printing, and the file
    // name ending in .pdf makes QPrinter write a PDF instead of using a printer.
    f.OpcoesImpressao.Dialog = [&](QPrinter& p) {
      p.setOutputFileName(printed);
      return true;
    };
    ui::PressKey(&f, Qt::Key_P, Qt::ControlModifier);
    ui::PressKey(&f, Qt::Key_Escape);
  });
  ui::UserClick(form->B_Visualiza);
  EXPECT_EQ(script.Shown(ui::ShownKind::Form).last().answer, mrCancel);
  // The "-" sends the extracted text to standard output, which is the only stream RunTool returns.
  const QString text = RunTool(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Relação de Produtos — Conferência"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Página 5 de 5"))) << text.toStdString();
}

TEST_F(PrintFormsTest, PdfExportWritesThePathWithPdf) {
  // The save dialog proposes a workbook name; the PDF takes its place.
  ExpectExportDialog([&](TF_RelatorioExportar& f) {
    // Opens the save dialog, answered by the ExpectSaveFile entry below. All script entries must
    // be queued before Export(), because the dialogs run inside that call.
    ui::UserClick(f.b_arquivo);
    EXPECT_EQ(f.caminho->Text(), Path(QStringLiteral("produtos.xlsx")));
    f.cxComboFormaExportar->SelectByUser(1);
    formstest::SaveFormPicture(&f, QStringLiteral("TF_RelatorioExportar"));
    ui::UserClick(f.B_Localiza);
  });
  script.ExpectSaveFile(Path(QStringLiteral("produtos.xlsx")));
  script.ExpectMessage(mrOk).Text(QStringLiteral("Relatório exportado com sucesso")).Icon(ui::MsgIcon::Information);
  Export();
  const QString pdf = Path(QStringLiteral("produtos.pdf"));
  ASSERT_TRUE(QFileInfo::exists(pdf));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("produtos.xlsx"))));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("produtos.xlsx.pdf"))));
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Acém em cubos"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1.222,000"))) << text.toStdString();

  // An existing file: No writes nothing, Yes replaces it.
  const QByteArray before = ReadAll(pdf);
  const QString ask = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
  ExpectExportDialog([&](TF_RelatorioExportar& f) {
    f.caminho->SetText(Path(QStringLiteral("produtos")));  // typed without extension
    f.cxComboFormaExportar->SelectByUser(1);
    // Without an extension the path resolves to produtos.pdf, the file from the first export, so
    // the question appears. This click is answered No and the bytes are compared; the second click
    // is answered Yes and is the one that leads to the success message.
    ui::UserClick(f.B_Localiza);
    EXPECT_EQ(ReadAll(pdf), before);
    ui::UserClick(f.B_Localiza);
  });
  script.ExpectMessage(mrNo).Text(ask).Icon(ui::MsgIcon::Warning);
  script.ExpectMessage(mrYes).Text(ask);
  script.ExpectMessage(mrOk).Text(QStringLiteral("Relatório exportado com sucesso"));
  Export();
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Pages:")));
}

// The cells of a workbook's sheet, read back from its parts.
QString SheetXml(const QString& xlsx) {
  // Three parts are joined because a workbook spreads its content: numbers sit in the sheet, texts
  // usually in the shared strings, and the sheet's name in the workbook part. The -p option writes
  // a part to standard output.
  return RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")}) +
         RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")}) +
         RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/workbook.xml")});
}

TEST_F(PrintFormsTest, SpreadsheetExportAndOpeningIt) {
  const QString xlsx = Path(QStringLiteral("produtos.xlsx"));
  QStringList opened;
  bool opens = false;
  // Records each path and fails until `opens` is set, so one dialog can go through both outcomes.
  // The error pointer is tested before use because a caller may pass null.
  TF_Print_Form5::AbreArquivo() = [&](const QString& p, QString* erro) {
    opened << p;
    if (!opens && erro) *erro = QStringLiteral("no program for the type");
    return opens;
  };
  const QString done = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
  ExpectExportDialog([&](TF_RelatorioExportar& f) {
    f.caminho->SetText(xlsx);
    ui::UserClick(f.B_Localiza);
    const QString sheet = SheetXml(xlsx);
    for (const char* part : {"Relatório", "CODIGO", "DESCRICAO", "Contrafilé resfriado", "Fígado d'boi 50%_A", "1222"})
      EXPECT_TRUE(sheet.contains(QString::fromUtf8(part))) << part;
    // An existing workbook is replaced without asking; the program cannot start.
    ui::UserClick(f.B_Localiza);
    // The desktop's program takes it.
    opens = true;
    ui::UserClick(f.B_Localiza);
  });
  // The four answers belong to three clicks: No, so nothing is opened; Yes with a failing opener,
  // followed by the warning; Yes with a working opener. That leaves exactly two entries in
  // `opened`.
  script.ExpectMessage(mrNo).Text(done).Title(QStringLiteral(".:: Processo Concluído ::.")).Icon(ui::MsgIcon::Question);
  script.ExpectMessage(mrYes).Text(done);
  script.ExpectMessage(mrOk)
      .Text(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                           "softwares estão instalado!"))
      .Title(QStringLiteral(".:: Advertência ::."))
      .Icon(ui::MsgIcon::Warning);
  script.ExpectMessage(mrYes).Text(done);
  Export();
  EXPECT_EQ(opened, (QStringList{xlsx, xlsx}));
  ASSERT_TRUE(QFileInfo::exists(xlsx));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("produtos.xlsx.pdf"))));
}

TEST_F(PrintFormsTest, ExportWithoutPathOrIntoAMissingFolder) {
  ExpectExportDialog([&](TF_RelatorioExportar& f) {
    // A path of blanks counts as no path. The dialog stays open with the focus on the path box, so
    // the next attempt can be made in the same dialog.
    f.caminho->SetText(QStringLiteral("   "));
    ui::UserClick(f.B_Localiza);
    EXPECT_EQ(f.ActiveControl(), f.caminho);
    f.caminho->SetText(Path(QStringLiteral("nao-existe/produtos.xlsx")));
    ui::UserClick(f.B_Localiza);
  });
  script.ExpectMessage(mrOk)
      .Text(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"))
      .Icon(ui::MsgIcon::Information);
  script.ExpectMessage(mrOk).Containing(
      QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."));
  Export();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A workbook extension is replaced whatever its case, an existing PDF extension is kept as typed,
// and anything else gets .pdf appended, so a.txt becomes a.txt.pdf.
TEST(CaminhoPdf, TakesThePlaceOfTheWorkbookExtension) {
  EXPECT_EQ(CaminhoPdf(QStringLiteral("/tmp/a.xlsx")), QStringLiteral("/tmp/a.pdf"));
  EXPECT_EQ(CaminhoPdf(QStringLiteral("/tmp/a.XLSX")), QStringLiteral("/tmp/a.pdf"));
  EXPECT_EQ(CaminhoPdf(QStringLiteral("/tmp/a.PDF")), QStringLiteral("/tmp/a.PDF"));
  EXPECT_EQ(CaminhoPdf(QStringLiteral("/tmp/a")), QStringLiteral("/tmp/a.pdf"));
  EXPECT_EQ(CaminhoPdf(QStringLiteral("/tmp/a.txt")), QStringLiteral("/tmp/a.txt.pdf"));
}

}  // namespace
