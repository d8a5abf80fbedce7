// The divergence report between entry invoices and their physical
// receptions: the form's refusals, the reception box and its search (every
// value bound), the report's groups and totals read back from its pages and
// its PDF, the list's button for one reception, and the closing's check of an
// entry invoice that differs from its reception.

#include <QTemporaryDir>

#include "framework/PesquisaGlobal.h"
#include "platform/print/ReportOutput.h"
#include "reception/U_RDivergenciaRecepcaoFisica.h"
#include "tests/print/PrintTestTools.h"
#include "tests/reception/ClosingFixture.h"

namespace {

using receptiontest::ClosingTest;

class DivergenceReportTest : public ClosingTest {
 protected:
  void TearDown() override {
    if (form) form->Free();
    ClosingTest::TearDown();
  }
  // The form as the host's menu shows it (company 1, both dates today).
  TF_RDivergenciaRecepcaoFisica* AbreFormulario() {
    form = TForm::Create<TF_RDivergenciaRecepcaoFisica>(nullptr);
    form->Show();
    return form;
  }
  static void Contem(const QString& pagina, std::initializer_list<const char*> textos) {
    for (const char* t : textos) EXPECT_TRUE(pagina.contains(QString::fromUtf8(t))) << t << "\n" << pagina.toStdString();
  }
  // The reception box typed and left.
  void DigitaRecepcao(int id) {
    form->edtRecepcao->SetValue(id);
    form->edtRecepcaoExit(form);
  }

  QPointer<TF_RDivergenciaRecepcaoFisica> form;
};

TEST_F(DivergenceReportTest, APeriodMissingADateOrRunningBackwardsIsRefused) {
  AbreFormulario();
  EXPECT_EQ(form->cbEmpresa->Text(), QStringLiteral("(01) Frigorífico Teste Ltda"));
  EXPECT_DOUBLE_EQ(form->edtDataInicial->Date(), EncodeDate(2024, 3, 15));
  EXPECT_DOUBLE_EQ(form->edtDataFinal->Date(), EncodeDate(2024, 3, 15));
  const struct {
    TDateTime inicial, final_;
    const char* aviso;
  } casos[] = {
      {0, EncodeDate(2024, 3, 15), "ATENÇÃO! É necessário informar a Data inicial. Por favor verifique."},
      {EncodeDate(2024, 3, 15), 0, "ATENÇÃO! É necessário informar a Data final. Por favor verifique."},
      {EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 14),
       "ATENÇÃO! A Data Inicial deverá ser menor ou igual a Data Final. Por favor verifique."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.aviso);
    form->edtDataInicial->SetDate(c.inicial);
    form->edtDataFinal->SetDate(c.final_);
    script->ExpectMessage(mrOk).Text(QString::fromUtf8(c.aviso)).Icon(ui::MsgIcon::Warning);
    EXPECT_FALSE(Previa(form->B_Visualiza)) << "no report";
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_FALSE(form->Q_Relatorio->Active());
  }
}

// Every reception of the period, grouped by invoice and reception, with their
// totals and the grand total; on the screen, and printed to a file.
TEST_F(DivergenceReportTest, EveryReceptionOfThePeriodWithItsGroupsAndTotals) {
  AbreFormulario();
  form->edtDataInicial->SetDate(EncodeDate(2024, 3, 14));
  DigitaRecepcao(0);
  EXPECT_EQ(form->lblRecepcao->Caption(), QStringLiteral("<Todas>"));
  SalvaFigura(form, QStringLiteral("TF_RDivergenciaRecepcaoFisica"));
  std::shared_ptr<const TReportDocument> doc = Previa(form->B_Visualiza);
  ASSERT_TRUE(doc);
  EXPECT_FALSE(form->Q_Relatorio->Active()) << "closed after the preview";
  ASSERT_EQ(doc->PageCount(), 1);
  const QString pagina = doc->PageText(0);
  Contem(pagina, {
                     "Relatório de Divergências da Recepção Física",
                     "EST11",
                     "Período: 14/03/2024 à 15/03/2024",
                     "Empresa: 1 - Frigorífico Teste Ltda",
                     "Recepção Física: 0 - <Todas>",
                     "Nota Fiscal: 3001 Série: 1 Divergencias: SIM",
                     "10101 - PICANHA BOVINA RESFRIADA 0,00% 0 0,0000 1 20,6000 0,0000 0,0000 0 0,0000 0 0,0000 -1 -20,6000 "
                     "Solicitar NF complementar",
                     "Nota Fiscal: 3002 Série: 1 Divergencias: NÃO",
                     "10101 - PICANHA BOVINA RESFRIADA 0,00% 2 20,5000 2 20,5000 0,0000 0,0000 0 0,0000 0 0,0000 0 0,0000",
                     "Total da Recepção: 2 20,5000 2 20,5000 0 0,0000 0 0,0000 0 0,0000",
                     "Nota Fiscal: 3003 Série: 1 Divergencias: SIM",
                     "10101 - PICANHA BOVINA RESFRIADA 0,00% 5 41,0000 5 40,7500 0,0000 0,0000 0 0,0000 0 0,0000 0 0,2500 "
                     "Emitir NF de devolução",
                     "10205 - ACÉM BOVINO CONGELADO 0,00% 5 1.049,5000 5 1.049,5000",
                     "90010 - CAIXA DE PAPELÃO 0,00% 25 12,7500 25 12,7500",
                     "Total da Recepção: 35 1.103,2500 35 1.103,0000 0 0,0000 0 0,0000 0 0,2500",
                     "Total Geral 37 1.123,7500 38 1.144,1000 0 0,0000 0 0,0000 -1 -20,3500",
                     "QUORVANE - Sistemas Corporativos Usuário: QUORVANE Emissão 15/03/2024 Pag.: 1",
                 });
  EXPECT_FALSE(pagina.contains(QStringLiteral("FRETE"))) << "applied directly, never received";
  EXPECT_LT(pagina.indexOf(QStringLiteral("Nota Fiscal: 3001")), pagina.indexOf(QStringLiteral("Nota Fiscal: 3002")));
  EXPECT_LT(pagina.indexOf(QStringLiteral("Nota Fiscal: 3002")), pagina.indexOf(QStringLiteral("Nota Fiscal: 3003")));
  SaveReportPdf(*doc, testsupport::ArtifactDir() + QStringLiteral("/reception/relatorio_divergencias.pdf"), true);
  EXPECT_TRUE(RenderReportPage(doc->Pages[0], 110)
                  .save(testsupport::ArtifactDir() + QStringLiteral("/reception/relatorio_divergencias_p1.png")));

  // Printed to a file: the same rows.
  QTemporaryDir dir;
  form->PrintOptions.OutputFile = dir.filePath(QStringLiteral("divergencias.pdf"));
  ASSERT_TRUE(ui::UserClick(form->B_Imprime));
  const QString texto = fixture::RunTool(QStringLiteral("pdftotext"), {form->PrintOptions.OutputFile, QStringLiteral("-")});
  EXPECT_TRUE(texto.contains(QStringLiteral("Emitir NF de devolução"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Total Geral"))) << texto.toStdString();
  EXPECT_FALSE(form->Q_Relatorio->Active());
}

// The reception box: a return lot or a reception of the company in the
// period names its entity; anything else is refused; the search offers them
// with the company and the period bound, never written into its text.
TEST_F(DivergenceReportTest, TheReceptionBoxAndItsSearch) {
  AbreFormulario();
  DigitaRecepcao(110);
  EXPECT_EQ(form->lblRecepcao->Caption(), QStringLiteral("Fornecedor Serra Azul S.A."));
  DigitaRecepcao(141);
  EXPECT_EQ(form->lblRecepcao->Caption(), QStringLiteral("Serra Azul")) << "a return lot, by the customer's trade name";
  for (const int fora : {136, 142, 111}) {  // yesterday's; a bulletin not received physically; company 2's
    SCOPED_TRACE(fora);
    script->ExpectMessage(mrOk).Text(QStringLiteral("Recepção inválida ou não cadastrada no Sistema!")).Icon(ui::MsgIcon::Warning);
    EXPECT_THROW(DigitaRecepcao(fora), EAbort);
    EXPECT_EQ(form->lblRecepcao->Caption(), QStringLiteral("<Todas>"));
  }
  form->edtDataInicial->SetDate(EncodeDate(2024, 3, 14));
  DigitaRecepcao(136);
  EXPECT_EQ(form->lblRecepcao->Caption(), QStringLiteral("Fornecedor Serra Azul S.A."));

  QStringList codigos;
  script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    EXPECT_FALSE(d.Query->SQL.Text().contains(QStringLiteral("2024"))) << d.Query->SQL.Text().toStdString();
    for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) codigos << d.Query->Fields(0)->AsString();
    ASSERT_TRUE(d.Query->Locate(QStringLiteral("Código"), 110));
    ui::UserClick(d.B_OK);
  });
  ASSERT_TRUE(ui::UserClick(form->btnRecepcao));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(codigos.first(), QStringLiteral("101")) << "the newest day first, then by code";
  EXPECT_TRUE(codigos.contains(QStringLiteral("141")));
  EXPECT_EQ(codigos.last(), QStringLiteral("136"));
  EXPECT_FALSE(codigos.contains(QStringLiteral("142")));
  EXPECT_FALSE(codigos.contains(QStringLiteral("111")));
  EXPECT_FALSE(codigos.contains(QStringLiteral("120"))) << "before the period";
  EXPECT_EQ(form->edtRecepcao->Value(), 110);
  EXPECT_EQ(form->lblRecepcao->Caption(), QStringLiteral("Fornecedor Serra Azul S.A."));

  std::shared_ptr<const TReportDocument> doc = Previa(form->B_Visualiza);
  ASSERT_TRUE(doc);
  const QString pagina = doc->PageText(0);
  Contem(pagina, {"Recepção Física: 110 - Fornecedor Serra Azul S.A.", "Nota Fiscal: 3003"});
  EXPECT_FALSE(pagina.contains(QStringLiteral("Nota Fiscal: 3002")));
}

TEST_F(DivergenceReportTest, TheListsButtonPreviewsItsReceptionOnItsDay) {
  TF_Recepcao_Produto* f = AbreLista(3);
  f->cbRecepcaoEncerrada->SetChecked(true);
  VaiPara(136);
  std::shared_ptr<const TReportDocument> doc = Previa(f->B_RelDivergencias);
  ASSERT_TRUE(doc);
  Contem(doc->PageText(0), {"Período: 14/03/2024 à 14/03/2024", "Recepção Física: 136 - Fornecedor Serra Azul S.A.",
                            "Nota Fiscal: 3002 Série: 1 Divergencias: NÃO"});
  EXPECT_EQ(f->findChildren<TF_RDivergenciaRecepcaoFisica*>().size(), 0) << "released";
}

// The closing checks the entry invoice first when the list is given one: a
// material it does not fully receive refuses; a directly applied one counts for
// nothing.
TEST_F(DivergenceReportTest, TheClosingRefusesAnEntryInvoiceThatDiffersFromItsReception) {
  TF_Recepcao_Produto* f = AbreLista();
  VaiPara(132);
  f->FSequencialNotaEntrada = 8003;
  script->ExpectMessage(mrYes).Text(QStringLiteral("Confirma encerramento ?"));
  script->ExpectMessage(mrOk)
      .Text(QStringLiteral("A Nota Entrada está divergente com esta Recepção Física! Verifique!"))
      .Icon(ui::MsgIcon::Warning);
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Carimbos(132), QStringLiteral("<null>|<null>|<null>|<null>|0"));

  f->FSequencialNotaEntrada = 8002;
  script->ExpectMessage(mrYes).Text(QStringLiteral("Confirma encerramento ?"));
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(Carimbos(132).startsWith(QStringLiteral("15/03/2024 10:00|QUORVANE"))) << Carimbos(132).toStdString();
}

}  // namespace
