// The Lumbra, Lumbra Vremontalia and Mervanu guides: their item windows at
// the column offset -5, the memo's lines under "OBS : " after a star line,
// the form's own footers chosen at every footer from the company's switches
// (which never see the driver's offset), the Vremontalia footer of its own
// under each billing method, with the S.I.F. list, the order's observation
// pieces and the kept totals.

#include <gtest/gtest.h>

#include "printing/MotoristaSupport.h"

namespace {

using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;

class GuiaLumbra : public motorista::MotoristaTest {
 protected:
  void SetUp() override {
    MotoristaTest::SetUp();
    // Company 3's switches as the host's query reads them, without its NVL,
    // so a Null reaches the guide as it stands in the row.
    Chaves(0, 0);
  }
  void Chaves(const Variant& dados, const Variant& frete) {
    erp.session->Execute(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :1, "
                                        "SOMA_FRETE_NOTA = :2 WHERE CODIGO_EMPRESA = 3"),
                         {{QStringLiteral("1"), dados}, {QStringLiteral("2"), frete}});
  }
  static void ChavesComoEstao(TF_CertificadoInspecao& f) {
    TQuery& q = *f.Q_Verifica_Imprime_Dados;
    q.Close();
    q.SQL.SetText(
        QStringLiteral("SELECT PAR.IMPRIME_DADOS_CERTIFICADO, PAR.SOMA_FRETE_NOTA FROM KESTO_VEN.PARAMETROS PAR "
                       "WHERE PAR.CODIGO_EMPRESA = 3"));
    q.Open();
  }
  testsupport::CertificateRun Run(const motorista::Rotina& r, const printtest::ReportRows& rows,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {},
                                  const std::vector<int>& orders = {}) {
    return RunRoutine(QString::fromLatin1(r.exportName), r.routine, motorista::ComHoraLacre(rows),
                      orders.empty() ? OrdersOf(rows) : orders,
                      [&](TF_CertificadoInspecao& f) {
                        ChavesComoEstao(f);
                        if (prepare) prepare(f);
                      });
  }
  testsupport::CertificateRun Run(const motorista::Rotina& r, int items,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return Run(r, printtest::ReportRows().Items(items), prepare);
  }
  // Three orders whose lots carry three inspection numbers: Q_SIF's rows.
  std::vector<int> TresSif() {
    printtest::MakeOrder(*erp.session, 8101, {101}, 3, QStringLiteral("2207"));
    printtest::MakeOrder(*erp.session, 8102, {101}, 3, QStringLiteral("3301"));
    printtest::MakeOrder(*erp.session, 8103, {101}, 3, QStringLiteral("4455"));
    return {8101, 8102, 8103};
  }
};

// Where the form's footers stand (at the host's DeslocamentoColuna 0): the
// guides' own put the invoice numbers on line 23, the alternative on 22 with
// its firm's text.
bool RodapeProprio(const std::vector<printtest::Placement>& log, int page) {
  return At(log, page, 23, 25) == QStringLiteral("13002") && At(log, page, 26, 31) != QStringLiteral("MERVANU");
}
bool RodapeAlternativo(const std::vector<printtest::Placement>& log, int page) {
  return At(log, page, 22, 25) == QStringLiteral("13002") && At(log, page, 26, 31) == QStringLiteral("MERVANU");
}

TEST_F(GuiaLumbra, BothGuidesChooseTheirFooterFromTheSwitchesAsFloatingValues) {
  const struct {
    Variant dados, frete;
    bool alternativo;
  } casos[] = {{0, 0, false},
               {1, 0, true},
               {1, 5, false},
               {Variant::Null(), Variant::Null(), false},
               {1, Variant::Null(), true}};  // Null is 0
  for (const motorista::Rotina* r : {&motorista::kGuiaLumbra, &motorista::kGuiaMervanu})
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(r->exportName) + " " + c.dados.AsString().toStdString() + "/" +
                   c.frete.AsString().toStdString());
      Chaves(c.dados, c.frete);
      const auto run = Run(*r, 1);
      ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
      const auto log = Placements(run.log);
      EXPECT_EQ(RodapeAlternativo(log, 1), c.alternativo);
      EXPECT_EQ(RodapeProprio(log, 1), !c.alternativo);
      EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM 1")), std::vector<int>{r == &motorista::kGuiaLumbra ? 11 : 13});
    }
}

TEST_F(GuiaLumbra, TheSwitchesAreReadAgainAtEveryFooter) {
  // The host's page handler runs at the break, after the first footer.
  const auto run = Run(motorista::kGuiaLumbra, 13, [this](TF_CertificadoInspecao& f) {
    f.RDprint1->OnNewPage = [this, &f](TObject*) {
      Chaves(1, 0);
      f.Q_Verifica_Imprime_Dados->Close();
      f.Q_Verifica_Imprime_Dados->Open();
    };
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_TRUE(RodapeProprio(log, 1));
  EXPECT_TRUE(RodapeAlternativo(log, 2));
}

// The alternative footer starts on line 22, the last of the guide's own
// window: with it (the demo's company 3) a page holds eleven items and the
// twelfth opens the next page, so the footer never lands on an item.
TEST_F(GuiaLumbra, LumbraWithTheAlternativeFooterBreaksTheTwelfthItemToANewPage) {
  Chaves(1, 0);
  const struct {
    int itens;
    std::vector<int> pagina1, pagina2;
  } casos[] = {{11, Range(11, 21), {}}, {12, Range(11, 21), {11}}, {13, Range(11, 21), {11, 12}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.itens);
    const auto run = Run(motorista::kGuiaLumbra, c.itens);
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), c.pagina2.empty() ? 1u : 2u);
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), c.pagina1);
    for (int page = 1; page <= int(run.pages.size()); ++page) EXPECT_TRUE(RodapeAlternativo(log, page)) << page;
    if (!c.pagina2.empty()) { EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), c.pagina2); }
    EXPECT_FALSE(run.log.contains(QStringLiteral("overlap")));
  }
}

TEST_F(GuiaLumbra, LumbraTwelveItemsFillOnePageAndTheThirteenthGoesOnAfterTheFooter) {
  auto run = Run(motorista::kGuiaLumbra, 12);
  auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(11, 22));
  EXPECT_EQ(At(log, 1, 11, 68), QStringLiteral("         10,000"));
  EXPECT_TRUE(motorista::Riscadas(log, 1, 8, 73).empty());  // a full window: no star line
  EXPECT_EQ(At(log, 1, 23, 71), QStringLiteral("        780,000"));  // the host's totals
  printtest::ExpectGolden(QStringLiteral("guia_lumbra_12_itens"), run);

  for (bool metodoC : {false, true}) {
    SCOPED_TRACE(metodoC);
    BillingMethod(metodoC ? QStringLiteral("METODO_C") : QStringLiteral("METODO_A"));
    run = Run(motorista::kGuiaLumbra, 13);
    log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(11, 22));
    EXPECT_FALSE(run.log.contains(QStringLiteral("CONTINUA")));
    EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), std::vector<int>{11});
    EXPECT_EQ(motorista::Riscadas(log, 2, 8, 73), std::vector<int>{12});
    EXPECT_TRUE(LinesOf(log, 2, QStringLiteral("OBS : ")).empty());
    // Under "METODO_C" each page's totals as kept after its last item; else the host's.
    EXPECT_EQ(At(log, 1, 23, 71), metodoC ? QStringLiteral("        780,000") : QStringLiteral("        910,000"));
    EXPECT_EQ(At(log, 2, 23, 71), metodoC ? QStringLiteral("        130,000") : QStringLiteral("        910,000"));
    if (metodoC) printtest::ExpectGolden(QStringLiteral("guia_lumbra_13_itens_metodo_c"), run);
  }
}

TEST_F(GuiaLumbra, MervanuNineItemsAndAMemoLineOpenTheObservationOnANewPage) {
  const auto run = Run(motorista::kGuiaMervanu, 9, [](TF_CertificadoInspecao& f) {
    f.Memo1->SetText(QStringLiteral("MANTER ENTRE 0 E 4 GRAUS"));
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(13, 21));
  EXPECT_EQ(At(log, 1, 13, 71), QStringLiteral("         10,000"));
  EXPECT_TRUE(RodapeProprio(log, 1));
  EXPECT_TRUE(motorista::Riscadas(log, 2, 8, 73).empty());  // L = F: no star line
  const auto obs = printtest::Starting(log, QStringLiteral("OBS : "));
  ASSERT_EQ(obs.size(), 1u);
  EXPECT_EQ(obs[0].page, 2);
  EXPECT_EQ(obs[0].line, 13);
  EXPECT_EQ(obs[0].column, 6);
  EXPECT_EQ(obs[0].font, 16);
  EXPECT_EQ(At(log, 2, 13, 6), QStringLiteral("      MANTER ENTRE 0 E 4 GRAUS"));
  EXPECT_TRUE(RodapeProprio(log, 2));
  printtest::ExpectGolden(QStringLiteral("guia_mervanu_9_itens_memo"), run);
}

TEST_F(GuiaLumbra, WithoutRowsTheMemoStartsAtTheFirstItemLineWithoutAStarLine) {
  for (const motorista::Rotina* r : {&motorista::kGuiaLumbra, &motorista::kGuiaLumbraVremontalia}) {
    SCOPED_TRACE(r->exportName);
    const auto run = Run(*r, printtest::ReportRows(), [](TF_CertificadoInspecao& f) {
      f.Memo1->SetText(QStringLiteral("SEM ITENS"));
    });
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("OBS : ")), std::vector<int>{11});
    EXPECT_EQ(At(log, 1, 11, 6), QStringLiteral("      SEM ITENS"));
    EXPECT_TRUE(printtest::Starting(log, QStringLiteral("*****")).empty());
    EXPECT_TRUE(run.marks.empty());
  }
}

// ---- Lumbra Vremontalia (its footer's columns as printed: 5 less) ----

TEST_F(GuiaLumbra, VremontaliaFooterUnderEachBillingMethodWithThreeInspectionNumbers) {
  const auto orders = TresSif();
  for (bool metodoC : {true, false}) {
    SCOPED_TRACE(metodoC);
    BillingMethod(metodoC ? QStringLiteral("METODO_C") : QStringLiteral("METODO_A"));
    const auto run = Run(motorista::kGuiaLumbraVremontalia,
                         printtest::ReportRows().Items(2, 7005, QStringLiteral("MANTER REFRIGERADO")),
                         [](TF_CertificadoInspecao& f) {
                           f.edVias->SetValue(2);
                           f.edit_remetente->SetText(QStringLiteral("REMETENTE DIGITADO"));
                           f.AdrockDateTimeEdit3->SetTime(EncodeTime(10, 15, 0, 0));
                         },
                         orders);
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    EXPECT_EQ(At(log, 1, 11, 2), QStringLiteral("ITEM 1"));
    EXPECT_EQ(At(log, 1, 13, 2), QString(76, u'*'));
    EXPECT_EQ(At(log, 1, 24, 68), QStringLiteral("         30,000"));
    EXPECT_EQ(At(log, 1, 26, 84), QStringLiteral("REMETENTE DIGITADO"));
    if (metodoC) {
      EXPECT_EQ(At(log, 1, 28, 22), QStringLiteral("<none>"));
      EXPECT_EQ(At(log, 1, 28, 28), QStringLiteral("S.I.F."));
      EXPECT_EQ(At(log, 1, 28, 33), QStringLiteral(" 2207"));
      EXPECT_EQ(At(log, 1, 28, 38), QStringLiteral(" 3301"));
      EXPECT_EQ(At(log, 1, 28, 43), QStringLiteral(" 4455"));
      EXPECT_EQ(At(log, 1, 31, 55), QStringLiteral("02"));
      EXPECT_EQ(At(log, 1, 32, 10), QStringLiteral("MANTER REFRIGERADO"));
      EXPECT_EQ(At(log, 1, 34, 115), QStringLiteral("26"));
      printtest::ExpectGolden(QStringLiteral("guia_lumbra_vremontalia_metodo_c"), run);
    } else {
      EXPECT_EQ(At(log, 1, 28, 22), QStringLiteral("MARCA M - S.I.F 2207"));
      EXPECT_TRUE(printtest::Starting(log, QStringLiteral("S.I.F.")).empty());
      EXPECT_EQ(At(log, 1, 28, 47), QStringLiteral(",2207"));
      EXPECT_EQ(At(log, 1, 28, 52), QStringLiteral(",3301"));
      EXPECT_EQ(At(log, 1, 28, 57), QStringLiteral(",4455"));
      EXPECT_EQ(At(log, 1, 28, 84), QStringLiteral("EMBARCADOR E"));  // after the list: its own column
      EXPECT_EQ(At(log, 1, 31, 59), QStringLiteral("02"));
      EXPECT_TRUE(printtest::Starting(log, QStringLiteral("MANTER")).empty());
      EXPECT_EQ(At(log, 1, 36, 120), QStringLiteral("2026"));
      printtest::ExpectGolden(QStringLiteral("guia_lumbra_vremontalia_outro"), run);
    }
  }
}

TEST_F(GuiaLumbra, VremontaliaWithoutInspectionNumbersOrCopies) {
  for (bool metodoC : {true, false}) {
    SCOPED_TRACE(metodoC);
    BillingMethod(metodoC ? QStringLiteral("METODO_C") : QStringLiteral("METODO_A"));
    // Key list 0 holds an order without lots: Q_SIF is empty.
    const auto run = Run(motorista::kGuiaLumbraVremontalia, printtest::ReportRows().Items(1),
                         [](TF_CertificadoInspecao& f) { f.edVias->SetValue(0); }, {99999});
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    std::vector<printtest::Placement> linha28;
    for (const auto& p : log)
      if (p.line == 28) linha28.push_back(p);
    // "METODO_C": the label alone; else the origin alone (and the shipper after it).
    ASSERT_EQ(linha28.size(), 2u);
    EXPECT_EQ(linha28[0].text, metodoC ? QStringLiteral("S.I.F.") : QStringLiteral("MARCA M - S.I.F 2207"));
    EXPECT_EQ(linha28[1].text, QStringLiteral("EMBARCADOR E"));
    EXPECT_TRUE(LinesOf(log, 1, QStringLiteral("00")).empty());
    EXPECT_EQ(At(log, 1, 31, 55), QStringLiteral("<none>"));
    EXPECT_EQ(At(log, 1, 31, 59), QStringLiteral("<none>"));
    EXPECT_TRUE(run.marks.empty());
  }
}

TEST_F(GuiaLumbra, VremontaliaPrintsTwoTrimmedPiecesOfEightyTwoOfTheObservationAndDropsTheRest) {
  BillingMethod(QStringLiteral("METODO_C"));
  // 200 characters: a blank-framed first piece, a second with a line break, 36 more.
  const QString primeiro = u' ' + QString(80, u'a') + u' ';
  const QString segundo = QString(40, u'b') + QStringLiteral("\r\n") + QString(39, u'b') + u' ';
  const QString resto(36, u'c');
  const QString texto = primeiro + segundo + resto;
  ASSERT_EQ(texto.size(), 200);
  const auto run = Run(motorista::kGuiaLumbraVremontalia, printtest::ReportRows().Items(1, 7005, texto));
  const auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 32, 10), QString(80, u'a'));
  EXPECT_EQ(At(log, 1, 33, 10), QString(40, u'b') + QStringLiteral("  ") + QString(39, u'b'));
  EXPECT_FALSE(run.log.contains(QStringLiteral("ccc")));
  printtest::ExpectGolden(QStringLiteral("guia_lumbra_vremontalia_observacao_200"), run);
}

TEST_F(GuiaLumbra, VremontaliaAfterAnObservationBreakShowsTheKeptTotalsOnlyUnderMetodoC) {
  for (bool metodoC : {true, false}) {
    SCOPED_TRACE(metodoC);
    BillingMethod(metodoC ? QStringLiteral("METODO_C") : QStringLiteral("METODO_A"));
    const auto run = Run(motorista::kGuiaLumbraVremontalia, 11, [](TF_CertificadoInspecao& f) {
      f.Memo1->SetText(QStringLiteral("PRIMEIRA LINHA\nSEGUNDA LINHA"));
    });
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(At(log, 1, 22, 2), QString(76, u'*'));
    EXPECT_EQ(At(log, 1, 24, 68), QStringLiteral("        660,000"));
    EXPECT_EQ(At(log, 2, 11, 6), QStringLiteral("      PRIMEIRA LINHA"));
    EXPECT_EQ(LinesOf(log, 2, QStringLiteral("OBS : ")), std::vector<int>{11});
    EXPECT_EQ(At(log, 2, 12, 6), QStringLiteral("      SEGUNDA LINHA"));
    EXPECT_EQ(At(log, 2, 24, 68), metodoC ? QStringLiteral("        660,000") : QStringLiteral("          0,000"));
    EXPECT_EQ(At(log, 2, 24, 91), metodoC ? QStringLiteral("    66,00") : QStringLiteral("     0,00"));
    EXPECT_DOUBLE_EQ(run.totalPesoGuardado, 660);
    if (metodoC) printtest::ExpectGolden(QStringLiteral("guia_lumbra_vremontalia_quebra_observacao"), run);
  }
}

TEST_F(GuiaLumbra, VremontaliaFailingInspectionListReachesTheHostWithThePagesPlacedSoFar) {
  const auto run = Run(motorista::kGuiaLumbraVremontalia, 2, [](TF_CertificadoInspecao& f) {
    f.Q_SIF->Close();
    f.Q_SIF->SQL.SetText(QStringLiteral("SELECT SIF FROM KESTO.TABELA_QUE_NAO_EXISTE"));
  });
  EXPECT_FALSE(run.error.isEmpty());
  const auto log = Placements(run.log);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(11, 12));
  EXPECT_EQ(At(log, 1, 28, 22), QStringLiteral("MARCA M - S.I.F 2207"));  // before the list
  EXPECT_EQ(At(log, 1, 28, 84), QStringLiteral("<none>"));                // the shipper after it
  EXPECT_TRUE(run.marks.empty()) << "the host takes back the marks of the document it discards";
}

TEST_F(GuiaLumbra, VremontaliaOnTheDemoShippingListListsItsThreeInspectionNumbers) {
  BillingMethod(QStringLiteral("METODO_C"));
  testsupport::CertificateForm cf(erp, QString::fromLatin1(motorista::kGuiaLumbraVremontalia.exportName));
  cf.FromHost(5811, {7811, 7812});
  const auto run = cf.Run(motorista::kGuiaLumbraVremontalia.routine);
  ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);  // thirteen product lines
  for (int page : {1, 2}) EXPECT_EQ(At(log, page, 28, 28), QStringLiteral("S.I.F."));
  QStringList sif;
  for (int c : {33, 38, 43}) sif << At(log, 1, 28, c);
  EXPECT_EQ(sif, (QStringList{" 2207", " 3306", " 4512"}));
  EXPECT_EQ(run.marks.size(), 11u);  // the lots of company 3's own S.I.F.
}

}  // namespace
