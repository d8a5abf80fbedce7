// The two-layout certificates and guides on their reference scenarios, each
// against a golden placement log and page grid; the reserved observation's
// bands by rule and width, the observation that does not fit, and the values
// that differ between the routines (shippers, dates, years, cuts, fixed
// texts, the memo as typed, the design's 136 columns).

#include <gtest/gtest.h>

#include "platform/data/DBTables.h"
#include "printing/FamiliaBSupport.h"

namespace familiabtest {

using namespace familiab;
using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;
using printtest::Starting;

struct Cenario {
  const char* golden;
  const Rotina* rotina;
  int itens;
  int order;        // 7005 edible, 9101 inedible (company 3), 9102 inedible (company 2)
  int observacao;   // length of the order's observation (0: none)
  int pages;
  // On the last page:
  std::vector<int> items, struck, obs;
  int line, column;  // a block field and its text
  const char* text;
  int dados = 1;  // the company's IMPRIME_DADOS_CERTIFICADO
  std::function<void(TF_CertificadoInspecao&)> prepare = {};
};

class FamiliaBGoldenTest : public FamiliaBTest {};

TEST_F(FamiliaBGoldenTest, EachScenarioPlacesItsItemsObservationAndBlockWhereItsFormSays) {
  const Cenario cenarios[] = {
      {"olvarine_12_itens", &kOlvarine, 12, 7005, 0, 1, Range(17, 28), {}, {}, 29, 85, "        780,000"},
      {"olvarine_13_itens_200_nao_comestivel", &kOlvarine, 13, 9101, 200, 2, Range(17, 19), Range(20, 26), {27, 28},
       47, 150, "2026"},
      {"qanderos_16_itens_100", &kQanderos, 16, 7005, 100, 2, {20}, Range(21, 34), {35}, 42, 112,
       "CONSIGNATARIO DE NOME MUITO COMPRIDO", 1,
       [](TF_CertificadoInspecao& f) {
         f.edit_consignatario->SetText(QStringLiteral("CONSIGNATARIO DE NOME MUITO COMPRIDO PARA O QUADRO"));
       }},
      {"arvik_20_itens_100", &kArvik, 20, 7005, 100, 2, Range(16, 18), Range(19, 32), {33}, 35, 80, "        570,000"},
      {"drovik_15_itens_100", &kDrovik, 15, 7005, 100, 1, Range(18, 32), {}, {33}, 49, 112, "Janeiro", 0},
      {"drovik_10_itens_300_nao_comestivel", &kDrovik, 10, 9102, 300, 1, Range(18, 27), {28}, Range(29, 31), 40, 110,
       "FRIGORIFICO QUELMARIS S/A"},
      {"pellori_18_itens", &kPellori, 18, 7005, 0, 2, Range(20, 21), Range(22, 35), {}, 53, 115, "Dezembro", 0,
       [](TF_CertificadoInspecao& f) { f.edit_data_emissao->SetDate(EncodeDate(2025, 12, 1)); }},
      {"pellori_3_itens_200_nao_comestivel", &kPellori, 3, 9101, 200, 1, Range(24, 26), Range(27, 32), {33, 34}, 39,
       106, "FRIGORIFICO PELLORI LTDA", 1,
       [](TF_CertificadoInspecao& f) {
         f.edit_remetente->SetText(QStringLiteral("OUTRO REMETENTE"));
         f.EdtSIF->SetText(QStringLiteral("9999"));
       }},
      {"velmorad_14_itens_100", &kVelmorad, 14, 7005, 100, 2, {17}, Range(18, 29), {30}, 33, 68, "        140,000"},
      {"velmorad_5_itens_200", &kVelmorad, 5, 7005, 200, 1, Range(17, 21), Range(22, 28), {29, 30}, 49, 123, "2024"},
      {"guia_brensol_10_itens", &kGuiaBrensol, 10, 7005, 0, 1, Range(17, 26), Range(27, 34), {}, 51, 148, "2026"},
      {"guia_brensol_16_itens_200_nao_comestivel", &kGuiaBrensol, 16, 9101, 200, 2, {17}, Range(18, 31), {32, 33}, 50,
       150, "2026"},
      {"guia_olvarine_13_itens_nao_comestivel", &kGuiaOlvarine, 13, 9101, 0, 2, {17}, Range(18, 28), {}, 39, 37,
       "ROD: VEI5678"},
      {"guia_arvik_5_itens_200", &kGuiaArvik, 5, 7005, 200, 1, Range(16, 20), Range(21, 31), {32, 33}, 50, 148, "2026"},
  };
  for (const Cenario& c : cenarios) {
    SCOPED_TRACE(c.golden);
    ImprimeDados(c.dados);
    printtest::ReportRows rows;
    rows.Items(c.itens, c.order, c.observacao ? Numerada(c.observacao) : QString());
    if (c.order == 9102)
      for (int i = 0; i < c.itens; ++i) rows.Set(i, QStringLiteral("CODIGO_EMPRESA"), 2);
    const auto run = Run(*c.rotina, rows, c.prepare);
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    ASSERT_EQ(int(run.pages.size()), c.pages);
    const int last = c.pages, col = c.rotina->colunaObservacao;
    EXPECT_EQ(LinesOf(log, last, QStringLiteral("ITEM ")), c.items);
    EXPECT_EQ(LinhasRiscadas(log, last, col), c.struck);
    EXPECT_EQ(LinhasObservacao(log, last, col), c.obs);
    EXPECT_EQ(At(log, last, c.line, c.column), QString::fromUtf8(c.text));
    printtest::ExpectGolden(QString::fromLatin1(c.golden), run);
  }
}

// Lengths 0, 1, W, W + 1, 8 W and 8 W + 1 under one item: the certificates'
// rule (a single character and more than 8 W reserve nothing and strike
// nothing) and the guides' (a single character takes a line), at W 120 and 131.
TEST_F(FamiliaBTest, TheReservedBandsFollowTheLengthByRuleAndWidth) {
  const struct {
    const Rotina* rotina;
    int length;
    std::vector<int> struck, obs;
  } casos[] = {
      {&kOlvarine, 0, Range(18, 28), {}},      {&kOlvarine, 1, {}, {18}},
      {&kOlvarine, 120, Range(18, 27), {28}},  {&kOlvarine, 121, Range(18, 26), {27, 28}},
      {&kOlvarine, 960, Range(18, 20), Range(21, 28)}, {&kOlvarine, 961, {}, Range(18, 26)},
      {&kGuiaArvik, 0, Range(17, 33), {}},     {&kGuiaArvik, 1, Range(17, 32), {33}},
      {&kGuiaArvik, 120, Range(17, 32), {33}}, {&kGuiaArvik, 121, Range(17, 31), {32, 33}},
      {&kGuiaArvik, 960, Range(17, 25), Range(26, 33)}, {&kGuiaArvik, 961, {}, Range(17, 25)},
      {&kVelmorad, 0, Range(18, 30), {}},      {&kVelmorad, 1, Range(18, 29), {30}},
      {&kVelmorad, 131, Range(18, 29), {30}},  {&kVelmorad, 132, Range(18, 28), {29, 30}},
      {&kVelmorad, 1048, Range(18, 22), Range(23, 30)}, {&kVelmorad, 1049, {}, Range(18, 26)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.rotina->exportName) + " " + std::to_string(c.length));
    const auto run = Run(*c.rotina, printtest::ReportRows().Items(1, 7005, c.length ? Numerada(c.length) : QString()));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_EQ(LinhasRiscadas(log, 1, c.rotina->colunaObservacao), c.struck);
    EXPECT_EQ(LinhasObservacao(log, 1, c.rotina->colunaObservacao), c.obs);
  }
}

// A text the window cannot hold (a last order's longer observation, or one
// past 8 W) goes on over new pages: each continuation page carries text and a
// block with totals 0, and the run ends.
TEST_F(FamiliaBTest, AnObservationTheWindowCannotHoldGoesOnOverNewPagesAndTheRunEnds) {
  const auto zero = QStringLiteral("          0,000");
  {
    SCOPED_TRACE("first row without, last with 300");
    const auto run = Run(kGuiaArvik, printtest::ReportRows().Items(5, 7005).Items(1, 7004, Numerada(300), 102));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(LinhasRiscadas(log, 1, 8), Range(22, 33));
    EXPECT_EQ(LinhasRiscadas(log, 2, 8), std::vector<int>{16});
    EXPECT_EQ(LinhasObservacao(log, 2, 8), Range(17, 19));
    EXPECT_EQ(At(log, 2, 19, 8), Numerada(300).mid(240));
    EXPECT_EQ(At(log, 2, 35, 80), zero);
    printtest::ExpectGolden(QStringLiteral("guia_arvik_ultima_observacao_300"), run);
  }
  {
    SCOPED_TRACE("100, then 600");
    const auto run = Run(kGuiaArvik, printtest::ReportRows().Items(5, 7005, Numerada(100)).Items(1, 7004, Numerada(600), 102));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 5u);
    for (int page = 2; page <= 5; ++page) {
      SCOPED_TRACE(page);
      EXPECT_EQ(LinhasRiscadas(log, page, 8), Range(16, 32));
      EXPECT_EQ(LinhasObservacao(log, page, 8), std::vector<int>{33});
      EXPECT_EQ(At(log, page, 35, 80), zero);
    }
    EXPECT_EQ(At(log, 5, 33, 8), Numerada(600).mid(480));
  }
  {
    SCOPED_TRACE("1,100");
    const auto run = Run(kVelmorad, printtest::ReportRows().Items(12, 7005, Numerada(1100)));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(LinhasObservacao(log, 1, 1), (std::vector<int>{29, 30}));
    EXPECT_EQ(LinhasRiscadas(log, 2, 1), std::vector<int>{17});
    EXPECT_EQ(LinhasObservacao(log, 2, 1), Range(18, 24));
    EXPECT_EQ(At(log, 2, 24, 1), Numerada(1100).mid(131 * 8));
    EXPECT_EQ(At(log, 2, 33, 68), zero);
  }
}

// Drovik's inedible shipper by the first row's company; the edible layout and
// the transfer split keep the usual sources.
TEST_F(FamiliaBTest, DroviksInedibleShipperOfCompanies2And6IsAFixedFirm) {
  const struct {
    int order, company;
    bool split;
    const char* edit;
    int line;
    const char* shipper;
  } casos[] = {
      {9102, 2, false, "EMB EDIT", 40, "FRIGORIFICO QUELMARIS S/A"},
      {9106, 6, false, "EMB EDIT", 40, "IND. COM. ALIM. NOVA ZANDERIK LTDA"},
      {9101, 3, false, "EMB EDIT", 40, "EMB EDIT"},
      {9101, 3, false, "   ", 40, "EMBARCADOR E"},
      {7005, 2, false, "EMB EDIT", 41, "EMB EDIT"},
      {7005, 6, false, "", 41, "EMBARCADOR E"},
      {9102, 2, true, "EMB EDIT", 40, "SPLIT"},
      {7005, 2, true, "EMB EDIT", 41, "SPLIT"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.order) + " " + std::to_string(c.company) + (c.split ? " split" : ""));
    printtest::ReportRows rows;
    rows.Items(2, c.order).Set(0, QStringLiteral("CODIGO_EMPRESA"), c.company).Set(1, QStringLiteral("CODIGO_EMPRESA"), c.company);
    const auto run = Run(kDrovik, rows, [&c](TF_CertificadoInspecao& f) {
      f.edit_embarcador->SetText(QString::fromUtf8(c.edit));
      f.CheckBox2->SetChecked(c.split);
      f.edtEmbarcador->SetText(QStringLiteral("SPLIT"));
    });
    EXPECT_EQ(At(Placements(run.log), 1, c.line, 110), QString::fromUtf8(c.shipper));
  }
}

// The date of the block's city line and the year's column by the company's
// switch, read as each block prints: Drovik every block; Pellori the edible
// page-break blocks; the year of the edible guides' last block at 148.
TEST_F(FamiliaBTest, TheCompanysSwitchDecidesTheBlocksDateAndTheLastYearsColumn) {
  const QString hoje = QStringLiteral("Janeiro"), emissao = QStringLiteral("Março");
  const struct {
    const Rotina* rotina;
    int itens, order, dados;
    int line, column;
    QString page1, page2;
  } casos[] = {
      {&kDrovik, 17, 7005, 1, 49, 112, emissao, emissao},
      {&kDrovik, 17, 7005, 0, 49, 112, hoje, hoje},
      {&kDrovik, 15, 9101, 0, 49, 119, hoje, hoje},
      {&kPellori, 17, 7005, 1, 53, 115, emissao, emissao},
      {&kPellori, 17, 7005, 0, 53, 115, hoje, emissao},
      {&kPellori, 12, 9101, 0, 53, 105, emissao, emissao},
      {&kGuiaBrensol, 19, 7005, 1, 51, 150, QStringLiteral("2026"), QStringLiteral("<none>")},
      {&kGuiaBrensol, 19, 7005, 1, 51, 148, QStringLiteral("<none>"), QStringLiteral("2026")},
      {&kGuiaBrensol, 19, 7005, 0, 51, 150, QStringLiteral("2026"), QStringLiteral("2026")},
      {&kGuiaBrensol, 18, 9101, 1, 50, 150, QStringLiteral("2026"), QStringLiteral("2026")},
      {&kGuiaOlvarine, 13, 7005, 1, 47, 148, QStringLiteral("<none>"), QStringLiteral("2026")},
      {&kGuiaOlvarine, 13, 9101, 1, 47, 150, QStringLiteral("2026"), QStringLiteral("2026")},
      {&kGuiaArvik, 19, 7005, 1, 50, 148, QStringLiteral("<none>"), QStringLiteral("2026")},
      {&kGuiaArvik, 19, 9101, 1, 50, 150, QStringLiteral("2026"), QStringLiteral("2026")},
      {&kGuiaArvik, 19, 7005, 0, 50, 150, QStringLiteral("2026"), QStringLiteral("2026")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.rotina->exportName) + " " + std::to_string(c.order) + " dados " + std::to_string(c.dados) +
                 " col " + std::to_string(c.column));
    ImprimeDados(c.dados);
    const auto run = Run(*c.rotina, printtest::ReportRows().Items(c.itens, c.order));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(At(log, 1, c.line, c.column), c.page1);
    EXPECT_EQ(At(log, 2, c.line, c.column), c.page2);
  }
}

TEST_F(FamiliaBTest, QanderosCutsTheConsigneeAndCrossesOutASealWithoutTime) {
  const auto run = Run(kQanderos, printtest::ReportRows().Items(2), [](TF_CertificadoInspecao& f) {
    f.AdrockDateTimeEdit3->SetTime(EncodeTime(6, 15, 0, 0));
  });
  const auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 48, 49), QStringLiteral("06:15:00"));
  EXPECT_EQ(Starting(log, QStringLiteral("XXXXXX")).size(), 0u);
  EXPECT_EQ(At(log, 1, 42, 112), QStringLiteral("CLIENTE A"));
  EXPECT_EQ(At(log, 1, 53, 150), QStringLiteral("26"));
}

// Where both answers of the edible check print one layout, the edible and
// the inedible run of the same rows give the same pages (the Brensol Arvik
// guide differs only in its last year, above).
TEST_F(FamiliaBTest, OneLayoutRoutinesPrintTheSameForEdibleAndInedibleOrders) {
  for (const Rotina* r : {&kArvik, &kVelmorad}) {
    SCOPED_TRACE(r->exportName);
    const auto comestivel = Run(*r, printtest::ReportRows().Items(20, 7005, Numerada(100)));
    const auto naoComestivel = Run(*r, printtest::ReportRows().Items(20, 9101, Numerada(100)));
    ASSERT_EQ(comestivel.pages.size(), 2u);
    EXPECT_EQ(comestivel.log, naoComestivel.log);
  }
}

// Drovik and Pellori join the memo as typed: its closing line break and
// blanks count towards the text's lines and print as blanks.
TEST_F(FamiliaBTest, AMemoEndingInABreakAndBlanksKeepsThemInDroviksAndPellorisText) {
  const QString pedido = QString(113, u'o');
  for (const Rotina* r : {&kDrovik, &kPellori, &kArvik}) {
    SCOPED_TRACE(r->exportName);
    const auto run = Run(*r, printtest::ReportRows().Items(1, 7005, pedido),
                         [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QStringLiteral("ABC\r\n  ")); });
    const auto log = Placements(run.log);
    const auto obs = LinhasObservacao(log, 1, r->colunaObservacao);
    if (r == &kArvik) {  // trimmed: "ABC " and the order's 113 characters, one line
      ASSERT_EQ(obs.size(), 1u);
      EXPECT_EQ(At(log, 1, obs[0], r->colunaObservacao), QStringLiteral("ABC ") + pedido);
      continue;
    }
    ASSERT_EQ(obs.size(), 2u);  // 7 + 1 + 113 = 121 characters
    EXPECT_EQ(At(log, 1, obs[0], r->colunaObservacao), QStringLiteral("ABC     ") + pedido.left(112));
    EXPECT_EQ(At(log, 1, obs[1], r->colunaObservacao), QStringLiteral("o"));
  }
}

// At the design's 136 columns the years (and Drovik's far fields) are refused
// with #09 and the rest of the document prints.
TEST_F(FamiliaBTest, AtTheDesignsColumnsTheYearsAreRefusedAndTheRestPrints) {
  for (const Rotina* r : {&kOlvarine, &kQanderos, &kArvik, &kGuiaBrensol, &kGuiaOlvarine, &kGuiaArvik}) {
    SCOPED_TRACE(r->exportName);
    const auto run = Run(*r, printtest::ReportRows().Items(3), {}, "ex_impressao_certificado_sanitario_zelkora");
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    std::vector<QString> refused;
    for (const auto& p : log)
      if (!p.placed) refused.push_back(p.text);
    EXPECT_EQ(refused.size(), 1u);
    if (!refused.empty()) {
      EXPECT_TRUE(refused[0] == QLatin1String("2026") || refused[0] == QLatin1String("26"));
    }
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")).size(), 3u);
  }
}

}  // namespace familiabtest

namespace familiabtest {

// The demo's shipping lists through the host's own queries: company 2's and
// company 6's inedible orders (the fixed shippers, an observation of two
// lines) and a list of twenty lines over two pages, every lot marked.
TEST_F(FamiliaBTest, TheDemoShippingListsPrintThroughTheHostsQueriesAndMarkEveryLot) {
  const struct {
    int romaneio;
    std::vector<int> orders;
    const Rotina* rotina;
    int pages, line, column;
    const char* text;
  } casos[] = {
      {5802, {7802}, &kDrovik, 1, 40, 110, "FRIGORIFICO QUELMARIS S/A"},
      {5806, {7806}, &kDrovik, 1, 40, 110, "IND. COM. ALIM. NOVA ZANDERIK LTDA"},
      {5802, {7802}, &kPellori, 1, 39, 106, "FRIGORIFICO PELLORI LTDA"},
      // Two customers in two cities, the first order of nine lines: "DIVERSOS".
      {5820, {7820, 7821, 7822}, &kVelmorad, 2, 38, 83, "DIVERSOS"},
      {5820, {7820, 7821, 7822}, &kGuiaArvik, 2, 39, 106, "DIVERSOS"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.rotina->exportName) + " " + std::to_string(c.romaneio));
    testsupport::CertificateForm cf(erp, QString::fromLatin1(c.rotina->exportName));
    cf.FromHost(c.romaneio, c.orders);
    const auto run = cf.Run(c.rotina->routine);
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    EXPECT_EQ(int(run.pages.size()), c.pages);
    EXPECT_EQ(At(log, c.pages, c.line, c.column), QString::fromUtf8(c.text));
    if (c.romaneio == 5802) {  // the order's observation of 216 characters takes the window's last two lines
      const auto obs = Starting(log, QStringLiteral("SUBPRODUTOS NAO COMESTIVEIS"));
      ASSERT_EQ(obs.size(), 1u);
      EXPECT_EQ(obs[0].line, c.rotina == &kDrovik ? 30 : 33);
    }
    engine::Binds binds{{QStringLiteral("1"), cf.Form().NumeroDocumento}};
    QString in;
    for (int order : c.orders) in += (in.isEmpty() ? "" : ", ") + QString::number(order);
    const engine::Result open = erp.session->Execute(
        QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA LE, KESTO_VEN.ITEM_PEDIDO_LOTE IPL, KESTO_VEN.ITEM_PEDIDO IP "
                       "WHERE IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
                       "AND IP.SEQUENCIAL_PEDIDO IN (%1) AND (LE.NUMERO_DOCUMENTO IS NULL OR LE.NUMERO_DOCUMENTO <> :1)")
            .arg(in),
        binds);
    EXPECT_EQ(open.rows[0][0].AsInteger(), 0);
  }
}

}  // namespace familiabtest
