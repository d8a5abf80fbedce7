// The Mervanu certificate: ten items a page under the form's own block,
// "FINALIZADO   " beside the last item of a document of ten items or more,
// the memo in up to three pieces of 126 after a star line (a 253-character
// memo prints its last character), the billing method moving only the
// routine's own columns, the page width the layout needs.

#include "printing/MotoristaSupport.h"

namespace {

using namespace printtest;
using motorista::Riscadas;

class MervanuCertificado : public motorista::MotoristaTest {
 protected:
  testsupport::CertificateRun Mervanu(int items, const QString& memo = {},
                                      const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return Run(motorista::kMervanu, items, [&](TF_CertificadoInspecao& f) {
      f.Memo1->SetText(memo);
      if (prepare) prepare(f);
    });
  }
};

// The texts placed at a page's line and column, in order.
std::vector<QString> TextsAt(const std::vector<Placement>& log, int page, int line, int column) {
  std::vector<QString> texts;
  for (const auto& p : log)
    if (p.page == page && p.line == line && p.column == column) texts.push_back(p.text);
  return texts;
}

const QString kEstrelasMervanu(89, u'*');

TEST_F(MervanuCertificado, NineItemsLeaveRoomForTheStarLineAndPrintNoFinalizado) {
  const auto run = Mervanu(9);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(12, 20));
  EXPECT_EQ(At(log, 1, 20, 98), QStringLiteral("         90,000"));
  EXPECT_EQ(At(log, 1, 20, 117), QStringLiteral("        9,00"));  // quantity in 12
  EXPECT_EQ(At(log, 1, 20, 137), QStringLiteral("CAIXA"));
  EXPECT_EQ(Riscadas(log, 1, 15, 89), std::vector<int>{21});
  EXPECT_FALSE(run.log.contains(QStringLiteral("FINALIZADO")));
  EXPECT_EQ(At(log, 1, 23, 77), QStringLiteral("        450,000"));  // the block: the host's totals
  ExpectGolden(QStringLiteral("mervanu_9_itens"), run);
}

TEST_F(MervanuCertificado, TenItemsAndAnEmptyMemoFillOnePageWithFinalizadoAndNoStarLine) {
  const auto run = Mervanu(10);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(12, 21));
  EXPECT_EQ(At(log, 1, 21, 140), QStringLiteral("FINALIZADO   "));
  EXPECT_TRUE(Riscadas(log, 1, 15, 89).empty());
  EXPECT_FALSE(run.log.contains(QStringLiteral("CONTINUA")));
  EXPECT_EQ(At(log, 1, 23, 30), QStringLiteral("13002"));
  ExpectGolden(QStringLiteral("mervanu_10_itens"), run);
}

TEST_F(MervanuCertificado, TenItemsAndAMemoBreakAfterFinalizadoAndTheMemoOpensThePage) {
  const auto run = Mervanu(10, QStringLiteral("CARGA LACRADA NA ORIGEM"));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  // Both at one place: the continuation, printed last, takes it.
  EXPECT_EQ(TextsAt(log, 1, 21, 140), (std::vector<QString>{QString(), QStringLiteral("CONTINUA...")}));
  EXPECT_EQ(At(log, 1, 23, 30), QStringLiteral("13002"));
  EXPECT_TRUE(Riscadas(log, 2, 15, 89).empty());
  EXPECT_EQ(At(log, 2, 12, 15), QStringLiteral("CARGA LACRADA NA ORIGEM"));
  EXPECT_EQ(At(log, 2, 23, 30), QStringLiteral("13002"));
  ExpectGolden(QStringLiteral("mervanu_10_itens_memo"), run);
}

TEST_F(MervanuCertificado, TheItemCountSpansTheDocumentSoASecondPageOfTwoItemsEndsWithFinalizado) {
  const auto run = Mervanu(12);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 21, 140), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), Range(12, 13));
  EXPECT_EQ(At(log, 2, 13, 140), QStringLiteral("FINALIZADO   "));
  EXPECT_EQ(Riscadas(log, 2, 15, 89), std::vector<int>{14});
}

TEST_F(MervanuCertificado, ThreeItemsAndThreeHundredCharactersPrintTheStarLineAndThreePieces) {
  const QString memo = QString(126, u'a') + QString(126, u'b') + QString(48, u'c');
  const auto run = Mervanu(3, memo);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(Riscadas(log, 1, 15, 89), std::vector<int>{15});
  EXPECT_EQ(At(log, 1, 16, 15), QString(126, u'a'));
  EXPECT_EQ(At(log, 1, 17, 15), QString(126, u'b'));
  EXPECT_EQ(At(log, 1, 18, 15), QString(48, u'c'));
  EXPECT_EQ(At(log, 1, 19, 15), QStringLiteral("<none>"));
  ExpectGolden(QStringLiteral("mervanu_3_itens_memo_300"), run);
}

// Character i of the memo is the letter of its piece: 'a' for 1 to 126, 'b'
// for 127 to 252, 'c' for 253 to 378, 'd' after.
QString MemoEmPedacos(int n) {
  QString memo;
  for (int i = 0; i < n; ++i) memo += QChar(u'a' + i / 126);
  return memo;
}

TEST_F(MervanuCertificado, TheMemoPrintsUpToThreePiecesAndNoCharacterBeforeThe379th) {
  const struct {
    int n;
    std::vector<int> pieces;  // the lengths of the pieces printed
  } casos[] = {{1, {}},
               {126, {126}},
               {127, {126, 1}},
               {252, {126, 126}},
               {253, {126, 126, 1}},  // the 253rd character gets its line
               {379, {126, 126, 126}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.n);
    const auto run = Mervanu(1, MemoEmPedacos(c.n));
    const auto log = Placements(run.log);
    EXPECT_EQ(Riscadas(log, 1, 15, 89), std::vector<int>{13});  // a memo of any length has a line
    for (std::size_t k = 0; k < c.pieces.size(); ++k)
      EXPECT_EQ(At(log, 1, 14 + int(k), 15), QString(c.pieces[k], QChar(u'a' + int(k))));
    EXPECT_EQ(At(log, 1, 14 + int(c.pieces.size()), 15), QStringLiteral("<none>"));
    for (const auto& p : log) EXPECT_FALSE(p.column == 15 && p.text.contains(u'd')) << p.line;
    if (c.n == 253) ExpectGolden(QStringLiteral("mervanu_memo_253"), run);
  }

  // The memo as typed: its line break inside a piece prints as blanks.
  const auto run = Mervanu(1, QStringLiteral("  CARGA LACRADA\nNA ORIGEM  "));
  EXPECT_EQ(At(Placements(run.log), 1, 14, 15), QStringLiteral("CARGA LACRADA  NA ORIGEM"));
}

TEST_F(MervanuCertificado, MetodoCMovesTheRoutinesColumnsTenLeftAndTheBlockOnlyByTheFormsOffset) {
  for (bool metodoC : {true, false}) {
    SCOPED_TRACE(metodoC);
    BillingMethod(metodoC ? QStringLiteral("METODO_C") : QStringLiteral("METODO_A"));
    const int c = metodoC ? -10 : 0;
    const auto run = Mervanu(11, QStringLiteral("MEMO"));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(At(log, 1, 12, 20 + c), QStringLiteral("ITEM 1"));
    EXPECT_EQ(At(log, 1, 12, 98 + c), QStringLiteral("         10,000"));
    EXPECT_EQ(At(log, 1, 12, 117 + c), QStringLiteral("        1,00"));
    EXPECT_EQ(At(log, 1, 12, 137 + c), QStringLiteral("CAIXA"));
    EXPECT_EQ(At(log, 1, 21, 140 + c), QStringLiteral("CONTINUA..."));
    EXPECT_EQ(At(log, 2, 12, 140 + c), QStringLiteral("FINALIZADO   "));
    EXPECT_EQ(At(log, 2, 13, 15 + c), kEstrelasMervanu);
    EXPECT_EQ(At(log, 2, 14, 15 + c), QStringLiteral("MEMO"));
    if (metodoC) {
      // The block's own arrangement, at its own columns, with each page's totals.
      EXPECT_EQ(At(log, 1, 22, 80), QStringLiteral("Totais"));
      EXPECT_EQ(At(log, 1, 22, 88), QStringLiteral("        550,000"));
      EXPECT_EQ(At(log, 2, 22, 88), QStringLiteral("        110,000"));
      ExpectGolden(QStringLiteral("mervanu_metodo_c_11_itens"), run);
    } else {
      EXPECT_EQ(At(log, 1, 23, 77), QStringLiteral("        660,000"));
      EXPECT_EQ(At(log, 2, 23, 77), QStringLiteral("        660,000"));
    }
  }

  BillingMethod(QStringLiteral("METODO_C"));
  const auto run = Mervanu(1, {}, [](TF_CertificadoInspecao& f) { f.DeslocamentoColuna = 3; });
  const auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 12, 10), QStringLiteral("ITEM 1"));
  EXPECT_EQ(At(log, 1, 22, 83), QStringLiteral("Totais"));
  EXPECT_EQ(At(log, 1, 22, 91), QStringLiteral("         10,000"));
}

TEST_F(MervanuCertificado, AtTheDesignWidthOnlyThePackingAndTheTextsAtColumn140AreRefused) {
  // An entry without a page profile of its own: the design's 136 columns.
  const QString design = QStringLiteral("ex_impressao_certificado_sanitario_hexford");
  auto run = RunRoutine(design, motorista::kMervanu.routine, ReportRows().Items(11), {7005});
  std::vector<int> refused;
  for (const auto& p : Placements(run.log))
    if (!p.placed) {
      EXPECT_EQ(p.status, QStringLiteral("rej#09"));
      refused.push_back(p.column);
    }
  std::vector<int> expected(10, 137);
  expected.push_back(140);  // CONTINUA...
  expected.push_back(137);
  expected.push_back(140);  // FINALIZADO
  EXPECT_EQ(refused, expected);
  EXPECT_TRUE(run.error.isEmpty());

  // Under "METODO_C" a company that does not print its data on the
  // certificate has the block's year at column 150: the profile's width holds it.
  BillingMethod(QStringLiteral("METODO_C"));
  erp.session->Execute(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = 0 WHERE CODIGO_EMPRESA = 3"));
  run = RunRoutine(design, motorista::kMervanu.routine, ReportRows().Items(1), {7005});
  refused.clear();
  for (const auto& p : Placements(run.log))
    if (!p.placed) refused.push_back(p.column);
  EXPECT_EQ(refused, std::vector<int>{150});
  run = Mervanu(1);
  EXPECT_EQ(At(Placements(run.log), 1, 33, 150), QStringLiteral("2024"));  // the row's emission date
}

TEST_F(MervanuCertificado, TheDemoShippingListPrintsTwoPagesAndMarksItsLots) {
  testsupport::CertificateForm cf(erp, QString::fromLatin1(motorista::kMervanu.exportName));
  cf.FromHost(5811, {7811, 7812});
  const auto run = cf.Run(motorista::kMervanu.routine);
  EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);  // thirteen product lines
  EXPECT_EQ(At(log, 1, 21, 140), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 2, 14, 140), QStringLiteral("FINALIZADO   "));
  EXPECT_EQ(run.marks.size(), 11u);  // the lots of company 3's own S.I.F.
  for (const auto& p : log) EXPECT_TRUE(p.placed) << p.line << " " << p.column;
}

// The form's block reopens Q_SIF for the document once: every page names
// the same inspection numbers, read by one statement for three pages; the
// next document reads it again.
TEST_F(MervanuCertificado, TheInspectionListIsReadOnceForTheDocumentAndTheSameOnEveryPage) {
  for (int documento = 1; documento <= 2; ++documento) {
    SCOPED_TRACE(documento);
    printtest::StatementLog sent(*erp.session);
    const auto run = Mervanu(25);
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    ASSERT_EQ(run.pages.size(), 3u);
    // The host's own open of the form, then the block's one reopen.
    EXPECT_EQ(sent.Containing(QStringLiteral("SELECT DISTINCT LE.CODIGO_SIF SIF")).size(), 2u);
    const auto log = Placements(run.log);
    for (int page = 2; page <= 3; ++page) EXPECT_EQ(TextsAt(log, page, 28, 52), TextsAt(log, 1, 28, 52));
    EXPECT_FALSE(TextsAt(log, 1, 28, 52).empty());
  }
}

}  // namespace
