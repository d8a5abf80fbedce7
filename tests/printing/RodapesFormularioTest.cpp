// The certificate form's own footers and page block on RDprint1: their
// places under each billing method, the transfer split and the company
// switch, the S.I.F. list from Q_SIF with the form's column offset, the
// kept totals, the observation pieces, and what they refuse.

#include <gtest/gtest.h>

#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"

namespace {

using printtest::At;
using printtest::Placements;

using Rodape = void (TF_CertificadoInspecao::*)();

enum class Metodo { C, Outro, SemConfiguracao };

class RodapesFormularioTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    Clock::Set(EncodeDateTime(2026, 1, 15, 10, 30, 0, 0));
    // Three orders whose lots carry three inspection numbers.
    printtest::MakeOrder(*erp.session, 8101, {101}, 3, QStringLiteral("2207"));
    printtest::MakeOrder(*erp.session, 8102, {101}, 3, QStringLiteral("3301"));
    printtest::MakeOrder(*erp.session, 8103, {101}, 3, QStringLiteral("4455"));
    rows.Items(1);
    rows.columns << QStringLiteral("HORA_LACRE");
    rows.rows[0].push_back(QStringLiteral("08:45"));
  }
  // The configuration row with that method, or none.
  void Metodo(Metodo m) {
    erp.session->Execute(QStringLiteral("DELETE FROM KESTO.CONFIG_KESTO"));
    if (m == Metodo::SemConfiguracao) return;
    erp.session->Execute(
        QStringLiteral("INSERT INTO KESTO.CONFIG_KESTO (ID_CONFIG_KESTO, CALCULO_FATURAMENTO) VALUES (1, :1)"),
        {{QStringLiteral("1"), m == Metodo::C ? QStringLiteral("METODO_C") : QStringLiteral("METODO_A")}});
  }
  void DadosEmpresa(int idc) {
    erp.session->Execute(
        QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :1 WHERE CODIGO_EMPRESA = 3"),
        {{QStringLiteral("1"), idc}});
  }
  // The footer on the rows, the form prepared as the small drivers leave it.
  testsupport::CertificateRun Run(Rodape rodape, const std::function<void(TF_CertificadoInspecao&)>& prepare = {},
                                  const std::vector<int>& orders = {8101, 8102, 8103}) {
    testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_guia_transito_mervanu"));
    cf.FromRows(rows.columns, rows.rows, orders, 3);
    TF_CertificadoInspecao& f = cf.Form();
    f.TotalPeso = 111;
    f.TotalQuantidade = 11;
    f.TotalPesoGuardado = 999;
    f.TotalQuantidadeGuardado = 99;
    f.PrimeiroConsignatario = QStringLiteral("PRIMEIRO CONSIGNATARIO");
    f.edtEstabelecimentoOrigem->SetText(QStringLiteral("ORIGEM SPLIT"));
    f.edVias->SetValue(2);
    if (prepare) prepare(f);
    auto run = cf.Run([&](void*) { (f.*rodape)(); });
    deslocamento = f.DeslocamentoColuna;
    totalPeso = f.TotalPeso;
    return run;
  }

  printtest::ReportRows rows;
  int deslocamento = 0;
  double totalPeso = 0;
};

struct Lugar {
  int linha, coluna;
};

// Per footer: copies and the first inspection number under "METODO_C" and
// under another method ({0, 0}: not printed), the origin's place, and whether
// "METODO_C" copies the kept totals.
const struct {
  const char* nome;
  Rodape rodape;
  Lugar viasC, viasOutro, sifC, sifOutro, origem;
  bool copiaTotais;
} kRodapes[] = {
    {"Lumbra",
     &TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra,
     {29, 80},
     {29, 75},
     {26, 50},
     {26, 52},
     {26, 39},
     true},
    {"Mervanu",
     &TF_CertificadoInspecao::ImprimeRodapeGuiaMervanu,
     {31, 80},
     {32, 75},
     {28, 58},
     {28, 52},
     {28, 39},
     true},
    {"Alternativo",
     &TF_CertificadoInspecao::ImprimeRodapeGuiaAlternativo,
     {33, 71},
     {33, 71},
     {0, 0},
     {0, 0},
     {28, 31},
     false},
    {"Arvik", &TF_CertificadoInspecao::ImprimeRodapeGuiaArvik, {34, 89}, {34, 89}, {0, 0}, {0, 0}, {31, 40}, false},
    {"BlocoMervanu",
     &TF_CertificadoInspecao::ImprimeBlocoCertificadoMervanu,
     {31, 93},
     {31, 87},
     {27, 58},
     {28, 52},
     {27, 36},
     true},
};

// Every footer under each billing method, with and without the split (and
// the block with the company switch off and on), at column offset 3.
TEST_F(RodapesFormularioTest, EachFooterPlacesItsFieldsByBillingMethodAndSplitAndRestoresTheOffset) {
  for (const auto& r : kRodapes)
    for (const auto m : {Metodo::C, Metodo::Outro, Metodo::SemConfiguracao})
      for (const bool split : {false, true})
        for (const int idc : {0, 1}) {
          if (idc == 1 && r.rodape != &TF_CertificadoInspecao::ImprimeBlocoCertificadoMervanu) continue;
          SCOPED_TRACE(testing::Message() << r.nome << " metodo " << int(m) << " split " << split << " idc " << idc);
          Metodo(m);
          DadosEmpresa(idc);
          const auto run = Run(r.rodape, [&](TF_CertificadoInspecao& f) {
            f.DeslocamentoColuna = 3;
            f.CheckBox2->SetChecked(split);
          });
          ASSERT_EQ(run.error, QString());
          const auto log = Placements(run.log);
          const bool c = m == Metodo::C;
          EXPECT_EQ(deslocamento, 3);
          const Lugar vias = c ? r.viasC : r.viasOutro;
          EXPECT_EQ(At(log, 1, vias.linha, vias.coluna + 3), QStringLiteral("02"));
          const Lugar sif = c ? r.sifC : r.sifOutro;
          if (sif.linha) {
            EXPECT_EQ(At(log, 1, sif.linha, sif.coluna + 3),
                      (c || r.rodape == kRodapes[4].rodape ? u' ' : u',') + QStringLiteral("2207"));
          }
          EXPECT_EQ(totalPeso, r.copiaTotais && c ? 999 : 111);
          // The origin: the split's edit where it counts; Lumbra and Mervanu
          // print none under "METODO_C" without it; the block only under "METODO_C".
          const QString origem = At(log, 1, r.origem.linha, r.origem.coluna + 3);
          if (!r.copiaTotais)
            EXPECT_EQ(origem, r.nome == QLatin1String("Arvik") ? QStringLiteral(" - S.I.F 2207")
                                                               : QStringLiteral("MERVANU - S.I.F 2207"));
          else if (r.rodape == kRodapes[4].rodape)
            EXPECT_EQ(origem, !c ? QStringLiteral("<none>") : split ? QStringLiteral("ORIGEM SPLIT") : QString());
          else  // cut one column short of what follows it: Lumbra's "S.I.F." at 45, the list at 52
            EXPECT_EQ(origem, split ? (c && r.nome == QLatin1String("Lumbra") ? QStringLiteral("ORIGE")
                                                                              : QStringLiteral("ORIGEM SPLIT"))
                              : c   ? QStringLiteral("<none>")
                                    : QStringLiteral("MARCA M - S."));
        }
}

TEST_F(RodapesFormularioTest, TheInspectionListStepsFiveColumnsFromTheFormsOffset) {
  Metodo(Metodo::Outro);
  for (const int offset : {0, 3}) {
    SCOPED_TRACE(offset);
    const auto log = Placements(Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra, [&](TF_CertificadoInspecao& f) {
                                  f.DeslocamentoColuna = offset;
                                }).log);
    EXPECT_EQ(At(log, 1, 26, 52 + offset), QStringLiteral(",2207"));
    EXPECT_EQ(At(log, 1, 26, 57 + offset), QStringLiteral(",3301"));
    EXPECT_EQ(At(log, 1, 26, 62 + offset), QStringLiteral(",4455"));
    EXPECT_EQ(At(log, 1, 26, 97 + offset), QStringLiteral("EMBARCADOR E"));  // after the list: the offset again
    EXPECT_EQ(deslocamento, offset);
  }
  // No inspection number: no list; "METODO_C" still prints the label.
  auto log = Placements(Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra, {}, {99999}).log);
  EXPECT_EQ(printtest::Starting(log, QStringLiteral(",")).size(), 0u);
  Metodo(Metodo::C);
  log = Placements(Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra, {}, {99999}).log);
  EXPECT_EQ(At(log, 1, 26, 45), QStringLiteral("S.I.F."));
  EXPECT_EQ(At(log, 1, 26, 50), QStringLiteral("<none>"));
}

TEST_F(RodapesFormularioTest, TheOrdersObservationPrintsInTwoPiecesOf82UnderMetodoC) {
  Metodo(Metodo::C);
  QString texto;
  for (int i = 0; i < 200; ++i) texto += QChar(u'a' + i % 26);
  rows.Set(0, QStringLiteral("OBSERVACAO_CERTIFICADO"), texto);
  auto log = Placements(Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra).log);
  EXPECT_EQ(At(log, 1, 30, 15), texto.left(82));
  EXPECT_EQ(At(log, 1, 31, 15), texto.mid(82, 82));
  // A short text has no second piece; a break in it prints as a blank.
  rows.Set(0, QStringLiteral("OBSERVACAO_CERTIFICADO"), QStringLiteral("  CURTA\r\nFIM  "));
  log = Placements(Run(&TF_CertificadoInspecao::ImprimeBlocoCertificadoMervanu).log);
  EXPECT_EQ(At(log, 1, 29, 74), QStringLiteral("CURTA  FIM"));
  EXPECT_EQ(At(log, 1, 30, 74), QStringLiteral("<none>"));
}

TEST_F(RodapesFormularioTest, DatesSealTimeAndCopiesFollowTheirConditions) {
  Metodo(Metodo::Outro);
  auto run = Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaAlternativo);
  auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 36, 134), QStringLiteral("26"));
  EXPECT_EQ(At(log, 1, 30, 40), QStringLiteral("08:45"));  // HORA_LACRE; the seal time is zero
  EXPECT_EQ(At(log, 1, 31, 40), QStringLiteral("<none>"));
  printtest::ExpectGolden(QStringLiteral("rodape_guia_alternativo"), run);
  // Arvik's year stands past the 136 columns: refused, the rest placed.
  log = Placements(Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaArvik, [](TF_CertificadoInspecao& f) {
                     f.AdrockDateTimeEdit3->SetTime(EncodeTime(10, 15, 0, 0));
                   }).log);
  const auto ano = printtest::Starting(log, QStringLiteral("26"));
  ASSERT_EQ(ano.size(), 1u);
  EXPECT_EQ(ano[0].status, QStringLiteral("rej#09"));
  EXPECT_EQ(At(log, 1, 33, 49), QStringLiteral("10:15:00"));  // over HORA_LACRE, at the same place
  EXPECT_EQ(At(log, 1, 40, 113), QStringLiteral("Janeiro"));
  // The block's copies only when there are any.
  log = Placements(Run(&TF_CertificadoInspecao::ImprimeBlocoCertificadoMervanu, [](TF_CertificadoInspecao& f) {
                     f.edVias->SetValue(0);
                   }).log);
  EXPECT_EQ(At(log, 1, 31, 87), QStringLiteral("<none>"));
  // The first row's emission date, 2024, cut at the 136th column of the page
  // this test prints on (the Mervanu certificate's own page has 156).
  EXPECT_EQ(At(log, 1, 34, 135), QStringLiteral("20"));
  // Under "METODO_C" without the company's data the block's year stands at 150: refused, the rest placed.
  Metodo(Metodo::C);
  DadosEmpresa(0);
  log = Placements(Run(&TF_CertificadoInspecao::ImprimeBlocoCertificadoMervanu).log);
  EXPECT_EQ(printtest::Starting(log, QStringLiteral("2024")).at(0).status, QStringLiteral("rej#09"));
  EXPECT_EQ(At(log, 1, 33, 121), QStringLiteral("Março"));
}

// One reference page per footer layout, each checked against its table.
TEST_F(RodapesFormularioTest, ReferenceFootersUnderEachBillingMethod) {
  rows.Set(0, QStringLiteral("OBSERVACAO_CERTIFICADO"), QStringLiteral("MANTER REFRIGERADO"));
  Metodo(Metodo::C);
  auto run = Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra);
  auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 23, 71), QStringLiteral("        999,000"));  // the kept totals
  EXPECT_EQ(At(log, 1, 30, 15), QStringLiteral("MANTER REFRIGERADO"));
  EXPECT_EQ(At(log, 1, 32, 126), QStringLiteral("2026"));
  printtest::ExpectGolden(QStringLiteral("rodape_guia_lumbra_metodo_c"), run);

  Metodo(Metodo::Outro);
  run = Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaMervanu);
  log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 23, 71), QStringLiteral("        111,000"));
  EXPECT_EQ(At(log, 1, 30, 15), QStringLiteral("<none>"));
  EXPECT_EQ(At(log, 1, 34, 125), QStringLiteral("2026"));
  printtest::ExpectGolden(QStringLiteral("rodape_guia_mervanu_outro"), run);

  Metodo(Metodo::C);
  DadosEmpresa(1);
  run = Run(&TF_CertificadoInspecao::ImprimeBlocoCertificadoMervanu,
            [](TF_CertificadoInspecao& f) { f.edObsGeral->SetText(QStringLiteral("OBSERVACAO GERAL")); });
  log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 22, 80), QStringLiteral("Totais"));
  EXPECT_EQ(printtest::Starting(log, QStringLiteral("OBSERVACAO GERAL")).at(0).font,
            8 | 128);  // the report's own size added
  EXPECT_EQ(At(log, 1, 26, 27), QStringLiteral("MERVANU"));
  EXPECT_EQ(At(log, 1, 34, 125), QStringLiteral("2024"));
  printtest::ExpectGolden(QStringLiteral("bloco_certificado_mervanu_metodo_c"), run);
}

TEST_F(RodapesFormularioTest, ConsigneeAndDestinationFollowTheDiversosRule) {
  Metodo(Metodo::Outro);
  auto log = Placements(Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra).log);
  EXPECT_EQ(At(log, 1, 25, 98), QStringLiteral("PRIMEIRO CONSIGNATARIO"));
  EXPECT_EQ(At(log, 1, 27, 92), QStringLiteral("CIDADE A - GO"));
  log = Placements(Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra, [](TF_CertificadoInspecao& f) {
                     f.ImprimeDiversos = true;
                     f.edit_consignatario->SetText(QStringLiteral("DIGITADO"));
                   }).log);
  EXPECT_EQ(At(log, 1, 25, 98), QStringLiteral("DIGITADO"));
  EXPECT_EQ(At(log, 1, 27, 92), QStringLiteral("DIVERSOS"));
}

TEST_F(RodapesFormularioTest, FailuresReachTheCallerWithTheOffsetUnchanged) {
  Metodo(Metodo::Outro);
  const auto run = Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra, [](TF_CertificadoInspecao& f) {
    f.DeslocamentoColuna = 3;
    f.Q_SIF->Close();
    f.Q_SIF->SQL.SetText(QStringLiteral("SELECT SIF FROM KESTO.TABELA_QUE_NAO_EXISTE"));
  });
  EXPECT_FALSE(run.error.isEmpty());
  EXPECT_EQ(deslocamento, 3);
  EXPECT_EQ(At(Placements(run.log), 1, 26, 52 + 3), QStringLiteral("<none>"));

  rows.Without(QStringLiteral("HORA_LACRE"));
  const auto semColuna = Run(&TF_CertificadoInspecao::ImprimeRodapeGuiaArvik);
  EXPECT_TRUE(semColuna.error.contains(QStringLiteral("HORA_LACRE"))) << semColuna.error.toStdString();
}

}  // namespace
