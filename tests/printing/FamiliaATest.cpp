// The fixed-block certificates and guides: Dunvik, Dunvik Para and Yarnsdel
// certificates; Ortemiran, Vashkelin, Dunvik, Dunvik Para and Tuvenlar Norte
// guides. Each scenario that places text has a golden placement log and page
// grid and asserts its few facts; the chunk rules, the memo held for a print,
// the memo's wrapped lines, the Ortemiran guide's "DIVERSOS" reset and the
// billing date are tables across the routines.

#include <gtest/gtest.h>

#include "framework/Rotinas.h"
#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"
#include "ui/UiTestSupport.h"

namespace familiaatest {
namespace {

using printtest::At;
using printtest::LinesOf;
using printtest::Placement;
using printtest::Placements;
using printtest::Range;

struct Rotina {
  const char* exportName;
  void (*routine)(void*);
};
const Rotina kCertificadoDunvik{"ex_impressao_certificado_sanitario_dunvik", &ImpressaoCertificadoSanitarioDunvik};
const Rotina kCertificadoDunvikPara{"ex_impressao_certificado_sanitario_dunvik_para",
                                    &ImpressaoCertificadoSanitarioDunvikPara};
const Rotina kYarnsdel{"ex_impressao_certificado_sanitario_yarnsdel", &ImpressaoCertificadoSanitarioYarnsdel};
const Rotina kOrtemiran{"ex_impressao_guia_transito_ortemiran", &ImpressaoGuiaTransitoOrtemiran};
const Rotina kVashkelin{"ex_impressao_guia_transito_vashkelin", &ImpressaoGuiaTransitoVashkelin};
const Rotina kGuiaDunvik{"ex_impressao_guia_transito_dunvik", &ImpressaoGuiaTransitoDunvik};
const Rotina kGuiaDunvikPara{"ex_impressao_guia_transito_dunvik_para", &ImpressaoGuiaTransitoDunvikPara};
const Rotina kTuvenlarNorte{"ex_impressao_guia_transito_tuvenlarnorte", &ImpressaoGuiaTransitoTuvenlarNorte};

// A text of n characters without blanks, every position telling its place.
QString Marcado(int n) {
  QString t;
  for (int i = 0; i < n; ++i) t += QChar(u'A' + i % 26);
  return t;
}

using Prepara = std::function<void(TF_CertificadoInspecao&)>;

class FamiliaATest : public printtest::RoutineTest {
 protected:
  void SetUp() override {
    RoutineTest::SetUp();
    Clock::Set(EncodeDateTime(2026, 1, 15, 10, 30, 0, 0));
    erp.db->SetNow(EncodeDateTime(2026, 1, 15, 10, 30, 0, 0));  // the server's day, which bills
    ObservacaoDoPedido(QString());
  }
  // Report rows as the host's query gives them, with the columns these layouts add.
  static printtest::ReportRows Linhas(int n, const QString& observacao = {}) {
    printtest::ReportRows rows;
    rows.Items(n, 7005, observacao);
    const std::pair<const char*, Variant> extra[] = {{"SIF_EMPRESA", 2207},
                                                     {"NOME_FANTASIA", QStringLiteral("CORVASSEL")},
                                                     {"EMBALAGEM", QStringLiteral("CX PAPELAO")}};
    for (const auto& [column, value] : extra) {
      rows.columns << QLatin1String(column);
      for (auto& r : rows.rows) r.push_back(value);
    }
    rows.columns << QStringLiteral("NUMERO_VOLUMES");
    for (std::size_t i = 0; i < rows.rows.size(); ++i) rows.rows[i].push_back(double(2 * (i + 1)));
    return rows;
  }
  // The certificate observation of order 7004, the current order of Q_Pedidos in every run.
  void ObservacaoDoPedido(const QString& observacao) const {
    erp.session->Execute(QStringLiteral("UPDATE KESTO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :1 WHERE SEQUENCIAL_PEDIDO = 7004"),
                         {{QStringLiteral("1"), observacao.isEmpty() ? Variant::Null() : Variant(observacao)}});
  }
  // The routine on the rows, `prepare` run on the form first; `vezes` prints
  // in a row on the one form, the runs in order.
  std::vector<testsupport::CertificateRun> RunOn(const Rotina& r, const printtest::ReportRows& rows,
                                                 const Prepara& prepare = {}, int vezes = 1,
                                                 const std::function<void(void*)>& routine = {}) {
    testsupport::CertificateForm cf(erp, QLatin1String(r.exportName));
    cf.SelectOrders(5003, {7004});
    cf.FromRows(rows.columns, rows.rows, {7005}, 3);
    if (prepare) prepare(cf.Form());
    std::vector<testsupport::CertificateRun> runs;
    for (int i = 0; i < vezes; ++i) runs.push_back(cf.Run(routine ? routine : r.routine));
    return runs;
  }
  testsupport::CertificateRun Run(const Rotina& r, const printtest::ReportRows& rows, const Prepara& prepare = {}) {
    auto run = RunOn(r, rows, prepare).at(0);
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    return run;
  }
};

// The placements of a page at a column from a line on, in order, but for the
// closing temperature lines.
std::vector<Placement> PedacosEm(const std::vector<Placement>& log, int coluna, int depoisDe) {
  std::vector<Placement> out;
  for (const Placement& p : log)
    if (p.page == 1 && p.column == coluna && p.line > depoisDe && !p.text.startsWith(QStringLiteral("Temp.: ")) &&
        p.text != QStringLiteral("0 GRAUS"))
      out.push_back(p);
  return out;
}

// ---------------------------------------------------------------- chunks

// The three fixed-chunk observations on one item: how many lines each length
// makes and that the lines hold the text up to the layout's last character.
// The chunk after the second of Dunvik Para (over 252) and the third of
// Yarnsdel (over 172) start at the character after the chunk before, so no
// character is lost at the border.
TEST_F(FamiliaATest, FixedChunksCutTheTextWithoutLosingACharacterAtTheirBorders) {
  const struct {
    int tamanho, dunvik, dunvikPara, yarnsdel;
  } cases[] = {{1, 0, 0, 0},   {2, 1, 1, 1},   {86, 1, 1, 1},  {87, 1, 1, 2},  {126, 1, 1, 2},  {127, 2, 2, 2},
               {172, 2, 2, 2}, {173, 2, 2, 3}, {174, 2, 2, 3}, {252, 2, 2, 3}, {253, 3, 3, 3},  {254, 3, 3, 3},
               {258, 3, 3, 3}, {259, 3, 3, 3}, {378, 3, 3, 3}, {379, 4, 3, 3}};
  const struct {
    const Rotina& rotina;
    int coluna, separador, colunaSeparador, estrelas, ultimo;  // ultimo: the last character printed
    int (*linhas)(int tamanho, int dunvik, int dunvikPara, int yarnsdel);
  } rotinas[] = {
      {kCertificadoDunvik, 6, 16, 6, 73, 100000, [](int, int d, int, int) { return d; }},
      {kCertificadoDunvikPara, 4, 16, 4, 73, 378, [](int, int, int p, int) { return p; }},
      {kYarnsdel, 4, 13, 3, 90, 258, [](int, int, int, int y) { return y; }},
  };
  for (const auto& r : rotinas) {
    for (const auto& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2 characters").arg(QLatin1String(r.rotina.exportName)).arg(c.tamanho).toStdString());
      const QString texto = Marcado(c.tamanho);
      const auto log = Placements(Run(r.rotina, Linhas(1), [&](TF_CertificadoInspecao& f) { f.Memo1->SetText(texto); }).log);
      EXPECT_EQ(At(log, 1, r.separador, r.colunaSeparador), QString(r.estrelas, u'*'));
      const auto pedacos = PedacosEm(log, r.coluna, r.separador);
      ASSERT_EQ(int(pedacos.size()), r.linhas(c.tamanho, c.dunvik, c.dunvikPara, c.yarnsdel));
      QString impresso;
      for (const Placement& p : pedacos) impresso += p.text;
      EXPECT_EQ(impresso, c.tamanho > 1 ? texto.left(std::min(c.tamanho, r.ultimo)) : QString());
    }
  }
}

// ---------------------------------------------------------------- Dunvik certificates

// 11 items, no observation: the first page's block without totals and
// "CONTINUA..." beside its last item; item 11 on page 2, then the star line,
// the temperature line and the final block with item 11's totals.
TEST_F(FamiliaATest, DunvikCertificateElevenItemsContinueBesideTheTenthAndTotalTheLastPage) {
  const auto run = Run(kCertificadoDunvik, Linhas(11), [](TF_CertificadoInspecao& f) {
    f.edVias->SetValue(2);
    f.edit_remetente->SetText(QStringLiteral("   "));  // blank: the row's sender
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(15, 24));
  EXPECT_EQ(At(log, 1, 24, 124), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 1, 25, 68), QStringLiteral("<none>"));  // no totals during the items
  EXPECT_EQ(At(log, 2, 16, 6), QString(73, u'*'));
  EXPECT_EQ(At(log, 2, 17, 6), QStringLiteral("Temp.: 0 GRAUS"));
  EXPECT_EQ(At(log, 2, 25, 68), QStringLiteral("        110,000"));
  EXPECT_EQ(At(log, 2, 27, 90), QStringLiteral("2207 - REMETENTE R"));
  EXPECT_EQ(At(log, 2, 29, 90), QStringLiteral("2207 - REMETENTE R"));  // the shipper falls back to the sender
  printtest::ExpectGolden(QStringLiteral("dunvik_certificado_11_itens"), run);
}

// Ten items fill the window; an order observation then breaks the page before
// its first chunk, whose block repeats "CONTINUA..." at the last item's line.
// The boarding point of the split comes from its edit in every copy.
TEST_F(FamiliaATest, DunvikCertificateBreaksBeforeAnObservationThatFindsTheWindowFull) {
  ObservacaoDoPedido(QStringLiteral("OK"));
  const auto log = Placements(Run(kCertificadoDunvik, Linhas(10), [](TF_CertificadoInspecao& f) {
                                f.CheckBox2->SetChecked(true);
                                f.edtPontoEmbarque->SetText(QStringLiteral("PONTO DO DESDOBRAMENTO ABC"));
                              }).log);
  EXPECT_EQ(At(log, 1, 24, 124), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 2, 15, 6), QStringLiteral("OK"));
  EXPECT_EQ(At(log, 2, 16, 6), QStringLiteral("Temp.: 0 GRAUS"));
  EXPECT_EQ(At(log, 1, 35, 54), QStringLiteral("PONTO DO DESDOBRAMENT"));
  EXPECT_EQ(At(log, 2, 35, 54), QStringLiteral("PONTO DO DESDOBRAMENT"));
}

// 300 characters of memo and observation: three chunk lines, the bare
// temperature, then the "Temp.: " line; every block carries its page totals.
TEST_F(FamiliaATest, DunvikParaCertificateThreeChunksThenBothTemperatureLines) {
  const QString memo = Marcado(200);
  ObservacaoDoPedido(QString(99, u'z'));
  const auto run = Run(kCertificadoDunvikPara, Linhas(3), [&](TF_CertificadoInspecao& f) {
    f.Memo1->SetText(memo + QStringLiteral("\r\n"));
    f.edit_consignatario->SetText(QStringLiteral("  CONSIGNATARIO DIGITADO  "));
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  const QString texto = memo + QStringLiteral("\r\n ") + QString(99, u'z');
  EXPECT_EQ(At(log, 1, 18, 4), QString(73, u'*'));
  EXPECT_EQ(At(log, 1, 19, 4), texto.left(126));
  EXPECT_EQ(At(log, 1, 20, 4), QString(texto.mid(126, 126)).replace(u'\r', u' ').replace(u'\n', u' '));
  EXPECT_EQ(At(log, 1, 21, 4), texto.mid(252));
  EXPECT_EQ(At(log, 1, 22, 4), QStringLiteral("0 GRAUS"));
  EXPECT_EQ(At(log, 1, 23, 4), QStringLiteral("Temp.: 0 GRAUS"));
  EXPECT_EQ(At(log, 1, 33, 88), QStringLiteral("CONSIGNATARIO DIGITADO"));  // trimmed
  EXPECT_EQ(At(log, 1, 30, 66), QStringLiteral("         60,000"));
  printtest::ExpectGolden(QStringLiteral("dunvik_para_certificado_observacao_302"), run);
}

// ---------------------------------------------------------------- Yarnsdel

// 8 items and 200 characters: the star line under the items, the first line,
// then a full window: the block, "CONTINUA..." under the last item (over the
// star line) and the other two lines on page 2. Dated with the company's
// billing day; the description cut to 50, the boarding point to 21.
TEST_F(FamiliaATest, YarnsdelEightItemsAndTwoHundredCharactersContinueOnPageTwo) {
  erp.session->Execute(QStringLiteral(
      "UPDATE KESTO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('12/01/2026', 'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 3"));
  auto rows = Linhas(8);
  rows.Set(0, QStringLiteral("DESCRICAO"), QString(60, u'd'));
  rows.Set(7, QStringLiteral("PONTO_EMBARQUE"), QStringLiteral("PRIMAVERA DO LESTE - MATO GROSSO"));
  const QString memo = Marcado(200);
  const auto run = Run(kYarnsdel, rows, [&](TF_CertificadoInspecao& f) {
    f.Memo1->SetText(memo);
    f.edVias->SetValue(2);
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 12, 4), QString(50, u'd'));
  EXPECT_EQ(At(log, 1, 20, 3), QString());  // the continuation at column 4 leaves the star line no room
  EXPECT_EQ(At(log, 1, 21, 4), memo.left(86));
  EXPECT_EQ(At(log, 1, 20, 4), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 2, 12, 4), memo.mid(86, 86));
  EXPECT_EQ(At(log, 2, 13, 4), memo.mid(172));
  EXPECT_EQ(At(log, 2, 34, 47), QStringLiteral("PRIMAVERA DO LESTE"));  // cut before the day at 66
  EXPECT_EQ(At(log, 2, 34, 66), QStringLiteral("12"));
  EXPECT_EQ(At(log, 2, 32, 55), QStringLiteral("2"));  // the text the edit shows
  printtest::ExpectGolden(QStringLiteral("yarnsdel_8_itens_observacao_200"), run);
}

// ---------------------------------------------------------------- guides

// 18 items and a memo: the star line on line 37, a full window, the footer and
// the memo from line 19 of page 2 ("OBS:" at 4, the justified line at 8).
TEST_F(FamiliaATest, OrtemiranEighteenItemsPutTheMemoOnPageTwo) {
  auto rows = Linhas(18, QStringLiteral("PEDIDO COM LACRE"));
  rows.Set(17, QStringLiteral("CIDADE"), QStringLiteral("SAO JOSE DOS QUATRO MARCOS"));
  const auto run = Run(kOrtemiran, rows, [](TF_CertificadoInspecao& f) {
    f.Memo1->SetText(QStringLiteral("CARGA RESFRIADA"));
    f.edit_data_emissao->SetDate(EncodeDate(2026, 1, 9));
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 37, 2), QString(78, u'*'));
  EXPECT_EQ(At(log, 1, 24, 95), QStringLiteral("    12,00"));  // NUMERO_VOLUMES of the sixth row
  EXPECT_EQ(At(log, 1, 24, 115), QStringLiteral("CX PAPELAO"));
  EXPECT_EQ(At(log, 2, 19, 4), QStringLiteral("OBS:"));
  const QString linha = At(log, 2, 19, 8);  // one blank and the line justified to 74
  EXPECT_EQ(linha.size(), 75);
  EXPECT_EQ(linha.simplified(), QStringLiteral("CARGA RESFRIADA PEDIDO COM LACRE"));
  EXPECT_EQ(At(log, 2, 54, 66), QStringLiteral("SAO JOSE DOS QUATRO "));
  EXPECT_EQ(At(log, 2, 54, 97), QStringLiteral("09"));
  EXPECT_EQ(run.memo1, QStringLiteral("CARGA RESFRIADA"));
  printtest::ExpectGolden(QStringLiteral("ortemiran_18_itens_memo"), run);
}

// 3 items, an empty memo and a row observation of 15: the memo holds it for
// the print only; a split brand edit left empty keeps the plant's brand line.
TEST_F(FamiliaATest, VashkelinPrintsTheRowObservationAsTheMemoForThePrintOnly) {
  const auto run = Run(kVashkelin, Linhas(3, QStringLiteral("MANTER REFRIG. ")), [](TF_CertificadoInspecao& f) {
    f.CheckBox2->SetChecked(true);
    f.edtRemetente->SetText(QStringLiteral("REMETENTE DO DESDOBRAMENTO"));
    f.edVias->SetValue(0);
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(At(log, 1, 17, 6), QString(74, u'*'));
  EXPECT_EQ(At(log, 1, 18, 6), QStringLiteral("OBS:"));
  EXPECT_EQ(At(log, 1, 18, 12), QStringLiteral(" MANTER REFRIG."));
  EXPECT_EQ(At(log, 1, 28, 25), QStringLiteral("VASHKELIN - S.I.F.: 5183"));
  EXPECT_EQ(At(log, 1, 27, 90), QStringLiteral("REMETENTE DO DESDOBRAMENTO"));
  EXPECT_EQ(At(log, 1, 32, 80), QStringLiteral("0"));  // the edit's text, also at 0
  EXPECT_EQ(run.memo1, QString());
  printtest::ExpectGolden(QStringLiteral("vashkelin_3_itens_observacao_15"), run);
}

// 4 items and 8 memo lines: items 15-18, star 19, memo lines 20-24, the block,
// and lines 6-8 from line 15 of page 2 with "OBS:" again; no "CONTINUA...".
TEST_F(FamiliaATest, DunvikGuideCarriesTheMemoLinesOverAPageBreak) {
  QStringList memo;
  for (int i = 1; i <= 8; ++i) memo << QStringLiteral("LINHA %1 DA OBSERVACAO").arg(i);
  const auto run = Run(kGuiaDunvik, Linhas(4), [&](TF_CertificadoInspecao& f) { f.Memo1->SetText(memo.join(QStringLiteral("\r\n"))); });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 19, 6), QString(74, u'*'));
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral(" LINHA ")), Range(20, 24));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral(" LINHA ")), Range(15, 17));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("OBS:")), std::vector<int>{15});
  EXPECT_EQ(At(log, 1, 20, 12), u' ' + JustificarTexto(QStringLiteral("LINHA 1 DA OBSERVACAO"), 72));
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("CONTINUA")).empty());
  EXPECT_EQ(At(log, 1, 27, 90), QStringLiteral("2207 - REMETENTE R"));
  printtest::ExpectGolden(QStringLiteral("dunvik_guia_4_itens_8_linhas"), run);
}

// A page break during the memo lines puts the invoices and the series aside
// (27 and 50); the break after the items and the final block do not.
TEST_F(FamiliaATest, DunvikParaGuideKeepsTheMemoBreaksOwnInvoicePlaces) {
  QStringList memo;
  for (int i = 1; i <= 6; ++i) memo << QStringLiteral("LINHA %1").arg(i);
  const auto run = Run(kGuiaDunvikPara, Linhas(10), [&](TF_CertificadoInspecao& f) {
    f.Memo1->SetText(memo.join(QStringLiteral("\r\n")));
    f.edSerie->SetText(QStringLiteral("1"));
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 25, 4), QString(74, u'*'));
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral(" LINHA")), Range(26, 28));
  EXPECT_EQ(At(log, 1, 30, 27), QStringLiteral("13002"));
  EXPECT_EQ(At(log, 1, 30, 50), QStringLiteral("1"));
  EXPECT_EQ(At(log, 1, 30, 23), QStringLiteral("<none>"));
  EXPECT_EQ(At(log, 2, 30, 23), QStringLiteral("13002"));
  EXPECT_EQ(At(log, 2, 30, 53), QStringLiteral("1"));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral(" LINHA")), Range(15, 17));
  EXPECT_EQ(At(log, 2, 40, 125), QStringLiteral("2024"));  // the first row's emission date
  printtest::ExpectGolden(QStringLiteral("dunvik_para_guia_10_itens_6_linhas"), run);
}

// 13 items: block N at the break of the items (origin at 24), item 13 on
// page 2, the star line, "OBS:" and the eight padded lines, the final block
// (origin at 30). The memo keeps its text.
TEST_F(FamiliaATest, TuvenlarNorteThirteenItemsPrintThePaddedMemoUnderTheLastItem) {
  auto rows = Linhas(13);
  for (int i = 0; i < 13; ++i) rows.Set(i, QStringLiteral("ESTABELECIMENTO_ORIGEM"), QStringLiteral("UNIDADE NORTE"));
  const auto run = Run(kTuvenlarNorte, rows, [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QStringLiteral("CARGA")); });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 28, 24), QStringLiteral("UNIDADE NORTE"));
  EXPECT_EQ(At(log, 1, 28, 30), QStringLiteral("<none>"));
  EXPECT_EQ(At(log, 2, 28, 30), QStringLiteral("UNIDADE NORTE"));
  EXPECT_EQ(At(log, 2, 12, 9), QString(74, u'*'));
  EXPECT_EQ(At(log, 2, 13, 9), QStringLiteral("OBS:"));
  std::vector<int> linhas;
  for (const Placement& p : log)
    if (p.page == 2 && p.column == 13) linhas.push_back(p.line);
  EXPECT_EQ(linhas, Range(13, 20));
  EXPECT_TRUE(At(log, 2, 13, 13).startsWith(QStringLiteral(" CARGA X X")));
  EXPECT_EQ(At(log, 2, 31, 61), QStringLiteral("03"));
  EXPECT_EQ(run.memo1, QStringLiteral("CARGA"));
  printtest::ExpectGolden(QStringLiteral("tuvenlar_norte_13_itens"), run);
}

// The copy printed when the window fills before Dunvik Para's third chunk
// names the same shipper as every other copy.
TEST_F(FamiliaATest, DunvikParaCertificateNamesOneShipperInEveryCopy) {
  ObservacaoDoPedido(Marcado(300));
  const auto log = Placements(Run(kCertificadoDunvikPara, Linhas(11)).log);
  EXPECT_EQ(At(log, 1, 27, 4), Marcado(300).left(126));
  EXPECT_EQ(At(log, 1, 28, 4), Marcado(300).mid(126, 126));
  EXPECT_EQ(At(log, 1, 25, 122), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 1, 34, 88), QStringLiteral("2207 - REMETENTE R"));
  EXPECT_EQ(At(log, 2, 34, 88), QStringLiteral("2207 - REMETENTE R"));
  EXPECT_EQ(At(log, 2, 16, 4), QStringLiteral("0 GRAUS"));
}

// ---------------------------------------------------------------- the memo

// The guides print the memo with the first row's observation joined in and
// give the memo its exact text back (blanks and the closing break included),
// after a normal run and after one a missing report column ended; a second
// print on the same form gives the same pages. The Tuvenlar Norte guide pads
// a copy and never writes the memo.
TEST_F(FamiliaATest, TheMemoIsLentForThePrintAndGivenBackExactlyHoweverTheRunEnds) {
  const QString a = QStringLiteral("  OBS DO MEMO  \r\n");
  const QString b = QStringLiteral("OBSERVACAO DO PEDIDO");
  const struct {
    const Rotina& rotina;
    int coluna;
    QString impresso;  // the memo lines, their blanks made single, as they start
  } cases[] = {
      {kOrtemiran, 8, QStringLiteral("OBS DO MEMO OBSERVACAO DO PEDIDO")},
      {kVashkelin, 12, QStringLiteral("OBS DO MEMO OBSERVACAO DO PEDIDO")},
      {kGuiaDunvik, 12, QStringLiteral("OBS DO MEMO OBSERVACAO DO PEDIDO")},
      {kGuiaDunvikPara, 10, QStringLiteral("OBS DO MEMO OBSERVACAO DO PEDIDO")},
      {kTuvenlarNorte, 13, QStringLiteral("OBS DO MEMO X X X")},
  };
  const Prepara memo = [&](TF_CertificadoInspecao& f) { f.Memo1->SetText(a); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotina.exportName);
    const auto runs = RunOn(c.rotina, Linhas(2, b), memo, 2);
    ASSERT_TRUE(runs[0].error.isEmpty()) << runs[0].error.toStdString();
    QString impresso;
    for (const Placement& p : Placements(runs[0].log))
      if (p.column == c.coluna) impresso += p.text + u' ';
    EXPECT_TRUE(impresso.simplified().startsWith(c.impresso)) << impresso.toStdString();
    EXPECT_EQ(runs[0].memo1, a);
    EXPECT_EQ(runs[1].memo1, a);
    EXPECT_EQ(runs[1].log, runs[0].log);
    EXPECT_EQ(runs[1].pages, runs[0].pages);

    const auto falhou = RunOn(c.rotina, Linhas(2, b).Without(QStringLiteral("NUMERO_LACRE")), memo).at(0);
    EXPECT_TRUE(falhou.error.contains(QStringLiteral("NUMERO_LACRE"))) << falhou.error.toStdString();
    EXPECT_EQ(falhou.memo1, a);
  }
}

// Memo lines are the memo's lines at its 74 characters: a word of 100 breaks
// into 74 and 26, printed cut to 72 (Vashkelin), justified to 72 (Dunvik
// guides, a word without blanks cut) or to 74; a typed break makes a line; an
// empty memo still gives the Tuvenlar Norte guide "OBS:" and eight " X" lines.
TEST_F(FamiliaATest, MemoLinesAreTheMemosWrappedLinesCutOrJustified) {
  const QString w100 = QString(100, u'w');
  const struct {
    const Rotina& rotina;
    QString memo;
    int coluna;
    QStringList linhas;  // the first ones printed at the column
  } cases[] = {
      {kVashkelin, w100, 12, {u' ' + QString(72, u'w'), u' ' + QString(26, u'w')}},
      {kGuiaDunvik, w100, 12, {u' ' + QString(72, u'w'), u' ' + QString(26, u'w')}},
      {kGuiaDunvikPara, w100, 10, {u' ' + QString(72, u'w'), u' ' + QString(26, u'w')}},
      {kOrtemiran, w100, 8, {u' ' + QString(74, u'w'), u' ' + QString(26, u'w')}},
      {kTuvenlarNorte, w100, 13, {u' ' + QString(74, u'w')}},
      {kVashkelin, QStringLiteral("AB\r\nCD"), 12, {QStringLiteral(" AB"), QStringLiteral(" CD")}},
      {kTuvenlarNorte, QString(), 13, {u' ' + JustificarTexto(QStringLiteral(" X").repeated(37) + u' ', 74)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QLatin1String(c.rotina.exportName), c.memo.left(4)).toStdString());
    const auto log = Placements(Run(c.rotina, Linhas(1), [&](TF_CertificadoInspecao& f) { f.Memo1->SetText(c.memo); }).log);
    QStringList impresso;
    for (const Placement& p : log)
      if (p.column == c.coluna && p.line > 15 - (c.rotina.routine == kTuvenlarNorte.routine ? 4 : 0)) impresso << p.text;
    ASSERT_GE(impresso.size(), c.linhas.size());
    EXPECT_EQ(impresso.mid(0, c.linhas.size()), c.linhas);
    if (c.rotina.routine == kTuvenlarNorte.routine) {
      EXPECT_EQ(impresso.size(), 8);
      EXPECT_EQ(LinesOf(log, 1, QStringLiteral("OBS:")), std::vector<int>{13});
    }
  }
}

// ---------------------------------------------------------------- Ortemiran's decision

// A guide printed to its end clears "DIVERSOS" and its latch (the next
// document decides afresh); one that fails leaves them as they were.
TEST_F(FamiliaATest, OrtemiranGivesUpTheDiversosDecisionOnlyAtANormalEnd) {
  const Prepara decidido = [](TF_CertificadoInspecao& f) {
    f.ImprimeDiversos = true;
    f.DiversosVerificado = true;
  };
  const auto run = Run(kOrtemiran, Linhas(2), decidido);
  EXPECT_EQ(At(Placements(run.log), 1, 44, 88), QStringLiteral("DIVERSOS"));
  EXPECT_FALSE(run.imprimeDiversos);
  EXPECT_FALSE(run.diversosVerificado);
  const auto falhou = RunOn(kOrtemiran, Linhas(2).Without(QStringLiteral("MEIO_TRANSPORTE")), decidido).at(0);
  EXPECT_FALSE(falhou.error.isEmpty());
  EXPECT_TRUE(falhou.imprimeDiversos);
  EXPECT_TRUE(falhou.diversosVerificado);
}

// ---------------------------------------------------------------- billing date

// Yarnsdel and Ortemiran ask for the billing date only without an emission
// date, Vashkelin always; the first row's company is bound; a failing or
// empty answer dates the document today, logged, and the run goes on with
// nothing shown.
TEST_F(FamiliaATest, TheBillingDateOfTheFirstRowsCompanyDatesTheDocument) {
  erp.session->Execute(QStringLiteral(
      "UPDATE KESTO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('12/01/2026', 'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 3"));
  const struct {
    const Rotina& rotina;
    bool emissao;
    int empresa;
    bool falha;
    int perguntas;
    Placement dia;  // where the day prints and what
  } cases[] = {
      {kYarnsdel, false, 3, false, 1, {.page = 1, .line = 34, .column = 66, .text = QStringLiteral("12")}},
      {kYarnsdel, true, 3, false, 0, {.page = 1, .line = 34, .column = 66, .text = QStringLiteral("09")}},
      {kOrtemiran, false, 3, false, 1, {.page = 1, .line = 54, .column = 97, .text = QStringLiteral("12")}},
      {kOrtemiran, true, 3, false, 0, {.page = 1, .line = 54, .column = 97, .text = QStringLiteral("09")}},
      {kVashkelin, true, 3, false, 1, {.page = 1, .line = 35, .column = 88, .text = QStringLiteral("12")}},
      {kVashkelin, false, 99, false, 1, {.page = 1, .line = 35, .column = 88, .text = QStringLiteral("15")}},  // Null
      {kYarnsdel, false, 3, true, 1, {.page = 1, .line = 34, .column = 66, .text = QStringLiteral("15")}},
  };
  ScriptedUi script;  // nothing may be shown
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.rotina.exportName)).arg(c.emissao).arg(c.falha).toStdString());
    erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO"),
                              c.falha ? QStringLiteral("falha no faturamento") : QString());
    auto rows = Linhas(2);
    rows.Set(0, QStringLiteral("CODIGO_EMPRESA"), c.empresa);
    printtest::StatementLog sent(*erp.session);
    const auto run = Run(c.rotina, rows, [&](TF_CertificadoInspecao& f) {
      if (c.emissao) f.edit_data_emissao->SetDate(EncodeDate(2026, 1, 9));
    });
    const auto perguntas = sent.Containing(QStringLiteral("data_faturamento"));
    ASSERT_EQ(int(perguntas.size()), c.perguntas);
    if (c.perguntas) {
      EXPECT_EQ(printtest::BindList(perguntas[0].binds), QStringList{QStringLiteral("CODIGO_EMPRESA=%1").arg(c.empresa)});
    }
    EXPECT_EQ(At(Placements(run.log), c.dia.page, c.dia.line, c.dia.column), c.dia.text);
  }
  erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO"), QString());
}

// ---------------------------------------------------------------- page and bad input

// At RDprint2's design width of 92 columns the far fields are refused with
// #09 and everything else prints, up to the 92nd column.
TEST_F(FamiliaATest, AtTheDesignsNinetyTwoColumnsOnlyTheFarFieldsAreRefused) {
  const auto estreito = [](void* formVariable) {
    dynamic_cast<TF_CertificadoInspecao&>(**static_cast<TForm**>(formVariable)).RDprint2->TamanhoQteColunas = 92;
    ImpressaoGuiaTransitoDunvik(formVariable);
  };
  const auto run = RunOn(kGuiaDunvik, Linhas(3), {}, 1, estreito).at(0);
  ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  const auto log = Placements(run.log);
  int recusados = 0;
  for (const Placement& p : log) {
    EXPECT_EQ(p.placed, p.column <= 92) << p.column << " " << p.text.toStdString();
    recusados += p.status == QLatin1String("rej#09");
  }
  EXPECT_GT(recusados, 0);
  EXPECT_EQ(At(log, 1, 35, 132), QStringLiteral("24"));  // refused, still logged
  EXPECT_EQ(At(log, 1, 28, 90), QStringLiteral("CLI"));  // starts inside, cut at the 92nd column
}

// No report row: zero totals, the Ortemiran memo from line 19 with no star
// line; a Dunvik observation that overflows a page of no item puts
// "CONTINUA..." at line 0, where the component refuses it.
TEST_F(FamiliaATest, AnEmptyReportPrintsTheObservationFromTheFirstLineAndZeroTotals) {
  printtest::ReportRows vazio = Linhas(0);
  const auto ortemiran = Placements(Run(kOrtemiran, vazio, [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QStringLiteral("MEMO")); }).log);
  EXPECT_EQ(At(ortemiran, 1, 19, 4), QStringLiteral("OBS:"));
  EXPECT_TRUE(printtest::Starting(ortemiran, QString(78, u'*')).empty());
  EXPECT_EQ(At(ortemiran, 1, 39, 73), QStringLiteral("          0,000"));

  const auto dunvik = Placements(Run(kCertificadoDunvik, vazio, [](TF_CertificadoInspecao& f) {
                                   f.Memo1->SetText(Marcado(11 * 126));
                                 }).log);
  EXPECT_EQ(LinesOf(dunvik, 1, QStringLiteral("ABC")).front(), 15);
  const auto continua = printtest::Starting(dunvik, QStringLiteral("CONTINUA..."));
  ASSERT_EQ(continua.size(), 1u);
  EXPECT_EQ(continua[0].line, 0);
  EXPECT_EQ(continua[0].status, QStringLiteral("rej#09"));
  EXPECT_EQ(At(dunvik, 2, 25, 68), QStringLiteral("          0,000"));
  EXPECT_EQ(At(dunvik, 2, 35, 92), QString());  // no row, no emission date: the date's fields empty
}

// On the demo plant as the host prepares it: company 1's transfer, dated with
// company 1's billing day, its observation of 300 characters in three lines of
// 86, cut after the 258th.
TEST_F(FamiliaATest, YarnsdelOnTheDemoTransferTakesItsCompanysBillingDay) {
  testsupport::CertificateForm cf(erp, QLatin1String(kYarnsdel.exportName));
  cf.FromHost(5002, {7003});
  const auto run = cf.Run(kYarnsdel.routine);
  ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  const auto log = Placements(run.log);
  const QString observacao = cf.Form().Q_Pedidos->FieldByName(QStringLiteral("OBSERVACAO_CERTIFICADO"))->AsString();
  ASSERT_EQ(observacao.size(), 300);
  QString impresso;
  int linhas = 0;
  for (const Placement& p : log)
    if (p.column == 4 && observacao.contains(p.text)) {
      impresso += p.text;
      ++linhas;
    }
  EXPECT_EQ(linhas, 3);
  EXPECT_EQ(impresso.remove(u' '), observacao.left(258).remove(u' '));
  EXPECT_EQ(At(log, run.pages.size(), 34, 66), QStringLiteral("15"));
  EXPECT_EQ(At(log, run.pages.size(), 34, 71), QStringLiteral("Março"));
}

}  // namespace
}  // namespace familiaatest
