// The two-layout certificates' and guides' statements as the connection
// receives them: each routine's texts, the marks (the certificates one row at
// a time before its window test, the guides every row before the first
// print), the kind, the S.I.F. as text, a reprint; and what bad input does.

#include <gtest/gtest.h>

#include "platform/data/DBTables.h"
#include "printing/FamiliaBSupport.h"
#include "printing/PassosBanco.h"
#include "printing/TextosSql.h"
#include "ui/UiTestSupport.h"

namespace familiabsqltest {

using namespace familiab;
using printtest::BindList;
using printtest::LinesOf;
using printtest::Placements;
using printtest::StatementLog;

// Three rows of one order and product (the lots of order 7005's product 101).
printtest::ReportRows TresLinhas() { return printtest::ReportRows().Items(3, 7005, {}, 101); }

TEST_F(FamiliaBTest, EachRoutineSendsItsOwnEdibleCheckAndMarkingTexts) {
  const struct {
    const Rotina* rotina;
    const char* comestivel;  // the check's first line
    const char* cursor;      // the marking block's line 2
    const char* atualiza;    // its line 15
  } casos[] = {
      {&kOlvarine, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kQanderos, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kArvik, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", "FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
       "   UPDATE /*PRG# 8274*/ KESTO_PCP.LOTE_ENTRADA"},
      {&kDrovik, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA", "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kPellori, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA", "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kVelmorad, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kGuiaBrensol, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kGuiaOlvarine, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kGuiaArvik, "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA", "   UPDATE /*PRG# 8273*/ KESTO_PCP.LOTE_ENTRADA"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.rotina->exportName);
    StatementLog sent(*erp.session);
    const auto run = Run(*c.rotina, printtest::ReportRows().Items(1, 7005, {}, 102),
                         [](TF_CertificadoInspecao& f) { f.NumeroDocumento = 733; });
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto checks = sent.Containing(QStringLiteral("COMESTIVEL"));
    ASSERT_EQ(checks.size(), 1u);
    const QStringList check = checks[0].sql.split(u'\n');
    ASSERT_EQ(check.size() - (check.last().isEmpty() ? 1 : 0), 7);
    EXPECT_EQ(check[0], QString::fromUtf8(c.comestivel));
    EXPECT_EQ(check[6], QStringLiteral("   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO"));
    const auto marks = sent.Containing(QStringLiteral("FOR REG IN"));
    ASSERT_EQ(marks.size(), 1u);
    const QStringList block = marks[0].sql.split(u'\n');
    ASSERT_GE(block.size(), 21);
    EXPECT_EQ(block[1], QString::fromUtf8(c.cursor));
    EXPECT_EQ(block[12], QStringLiteral("               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
    EXPECT_EQ(block[13], QStringLiteral("               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"));
    EXPECT_EQ(block[15], QString::fromUtf8(c.atualiza));
    EXPECT_EQ(BindList(marks[0].binds),
              (QStringList{"SEQUENCIAL_PEDIDO=7005", "SEQUENCIAL_PRODUTO=102", "TIPO_DOCUMENTO=" + QString(c.rotina->guia ? "G" : "C"),
                           "NUMERO_DOCUMENTO=733"}));
  }
}

// Each order and product marks its lots once, at its first row: rows that
// repeat the pair send nothing more. A certificate marks each pair before its
// row's window test, so the row that opens page 2 with a new pair is marked
// before page 1's block prints; a guide marks every pair before its first
// print, and the last rows' lots are marked as well.
TEST_F(FamiliaBTest, CertificatesMarkEachPairBeforeItsLineAndGuidesEveryPairBeforeTheFirstPrint) {
  for (const Rotina* r : kTodas) {
    SCOPED_TRACE(r->exportName);
    StatementLog sent(*erp.session);
    const auto run = Run(*r, TresLinhas());
    EXPECT_EQ(sent.Containing(QStringLiteral("FOR REG IN")).size(), 1u);
    EXPECT_EQ(run.marks.size(), 1u);
  }
  for (const Rotina* r : {&kArvik, &kVelmorad}) {
    SCOPED_TRACE(r->exportName);
    TRDprint* report = nullptr;
    std::vector<QString> logAtMark;
    erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) {
      if (sql.contains(QStringLiteral("FOR REG IN"))) logAtMark.push_back(report->PlacementLog());
    };
    // 19 rows: the 19th opens page 2 in both (18 and 14 lines a page); the
    // last row is another product of the order.
    const auto run = Run(*r, printtest::ReportRows().Items(18, 7005).Items(1, 7005, {}, 102),
                         [&report](TF_CertificadoInspecao& f) { report = f.RDprint1; });
    erp.session->OnStatement = nullptr;
    ASSERT_EQ(logAtMark.size(), 2u);
    EXPECT_EQ(run.marks.size(), 2u);  // products 101 and 102 of order 7005
    if (r == &kArvik) {
      // A page is placed once it is complete (each print cut to its room):
      // at the 19th row's mark page 1 is not yet, and its block has not printed.
      EXPECT_FALSE(logAtMark[1].contains(QStringLiteral("newpage")));
      EXPECT_EQ(printtest::At(Placements(logAtMark[1]), 1, 35, 30), QStringLiteral("<none>"));
      EXPECT_EQ(LinesOf(Placements(run.log), 1, QStringLiteral("ITEM ")).size(), 18u);
    } else {
      for (const QString& log : logAtMark) EXPECT_TRUE(Placements(log).empty());
    }
  }
}

// 1,000 rows over three orders of two products each (one order holds no lot
// of its second product): one marking block per pair, six in all, with the
// pair, kind and number bound, and the lots as marking every row with the
// same block leaves them. The rows come from a table, as the host's query
// gives them.
TEST_F(FamiliaBTest, AThousandRowsOverThreeOrdersMarkEachPairOnceAndLeaveTheLotsAsPerRowMarking) {
  printtest::MakeOrder(*erp.session, 9301, {101, 102});
  printtest::MakeOrder(*erp.session, 9302, {101, 102});
  printtest::MakeOrder(*erp.session, 9303, {101});
  erp.session->Execute(QStringLiteral(
      "BEGIN FOR I IN 1 .. 1000 LOOP INSERT INTO KESTO_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, "
      "NATUREZA) VALUES (I, 'ITEM ' || I, I, 1, 'CAIXA'); END LOOP; END;"));
  // Row i: order 9301, 9302, 9303 in turn, product 101 for three rows, then 102.
  const auto pedido = [](int i) { return 9301 + i % 3; };
  const auto produto = [](int i) { return 101 + (i / 3) % 2; };
  const QString linhas = QStringLiteral(
      "SELECT DESCRICAO, PESO, VOLUME QUANTIDADE, NATUREZA NATUREZA_VOLUME, '13002' NOTAS, 'CLIENTE A' CONSIGNATARIO, "
      "'CIDADE A - GO' DESTINO, 'REMETENTE R' REMETENTE, 'EMBARCADOR E' EMBARCADOR, 'PONTO P' PONTO_EMBARQUE, "
      "'MARCA M' MARCA, ' ' ESTABELECIMENTO_ORIGEM, 2207 SIF, 'PLC1234' PLACAS, 'VEI5678' PLACA_VEICULO, "
      "'CAMINHAO' MEIO_TRANSPORTE, 'L-77' NUMERO_LACRE, 'CIDADE - MT' CIDADE, SYSDATE DATA_EMISSAO, "
      "NULL OBSERVACAO_CERTIFICADO, 9301 + MOD(SEQUENCIA - 1, 3) SEQUENCIAL_PEDIDO, "
      "101 + MOD(TRUNC((SEQUENCIA - 1) / 3), 2) SEQUENCIAL_PRODUTO, 3 CODIGO_EMPRESA "
      "FROM KESTO_VEN.TEMP_CERTIFICADO_AVULSA ORDER BY SEQUENCIA");
  const auto semMarcas = [&] {
    erp.session->Execute(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = NULL, NUMERO_DOCUMENTO = NULL"));
  };
  // Every row marked with the guide's block, one after the other.
  semMarcas();
  for (int i = 0; i < 1000; ++i) impressao::MarcaLotesPorLinha(impressao::kMarcacaoPorLinha, pedido(i), produto(i), QStringLiteral("G"), 4401);
  const auto porLinha = erp.session->Execute(QStringLiteral(
      "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KESTO_PCP.LOTE_ENTRADA "
      "WHERE TIPO_DOCUMENTO IS NOT NULL OR NUMERO_DOCUMENTO IS NOT NULL ORDER BY ID_LOTE_ENTRADA"));
  ASSERT_EQ(porLinha.rows.size(), 5u);  // 9301's and 9302's two, 9303's one
  for (const Rotina* r : {&kVelmorad, &kArvik}) {
    SCOPED_TRACE(r->exportName);
    semMarcas();
    testsupport::CertificateForm cf(erp, QLatin1String(r->exportName));
    cf.FromRows(printtest::ReportRows().columns, {}, {9301, 9302, 9303}, 3);
    TQuery& relatorio = *cf.Form().Q_Relatorio;
    relatorio.Close();
    relatorio.SQL.SetText(linhas);
    relatorio.Open();
    cf.Form().AdrockRadioGroup1->SetItemIndex(0);
    cf.Form().NumeroDocumento = 4401;
    StatementLog sent(*erp.session);
    const auto run = cf.Run(r->routine);
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    QStringList pares;
    for (const auto& b : sent.Containing(QStringLiteral("FOR REG IN"))) pares << BindList(b.binds).join(u',');
    QStringList esperados;
    for (int i = 0; i < 6; ++i)
      esperados << QStringLiteral("SEQUENCIAL_PEDIDO=%1,SEQUENCIAL_PRODUTO=%2,TIPO_DOCUMENTO=G,NUMERO_DOCUMENTO=4401")
                       .arg(pedido(i)).arg(produto(i));
    EXPECT_EQ(pares, esperados);  // in the order of their first rows
    ASSERT_EQ(run.marks.size(), porLinha.rows.size());
    for (std::size_t i = 0; i < run.marks.size(); ++i) {
      EXPECT_EQ(run.marks[i].lote, porLinha.rows[i][0].AsInt64());
      EXPECT_EQ(run.marks[i].tipo, porLinha.rows[i][1].AsString());
      EXPECT_EQ(run.marks[i].numero.AsInteger(), porLinha.rows[i][2].AsInteger());
    }
  }
}

TEST_F(FamiliaBTest, TheKindIsGForTheGuideChoiceAndCOtherwiseAndTheSifMarksAsText) {
  erp.session->Execute(QStringLiteral("UPDATE KESTO_FIS.EMPRESA SET SIF = 123 WHERE CODIGO_EMPRESA = 3"));
  printtest::MakeOrder(*erp.session, 9201, {101}, 3, QStringLiteral("123"));
  printtest::MakeOrder(*erp.session, 9202, {102}, 3, QStringLiteral("0123"));
  const auto rows = printtest::ReportRows().Items(1, 9201).Items(1, 9202, {}, 102);
  const struct {
    int escolha;
    const char* tipo;
  } casos[] = {{0, "G"}, {1, "C"}, {2, "C"}, {-1, "C"}};
  int numero = 800;
  for (const Rotina* r : {&kPellori, &kGuiaArvik})
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(r->exportName) + " " + std::to_string(c.escolha));
      const auto run = Run(*r, rows, [&](TF_CertificadoInspecao& f) {
        f.AdrockRadioGroup1->SetItemIndex(c.escolha);
        f.NumeroDocumento = ++numero;
      });
      ASSERT_EQ(run.marks.size(), 1u);  // the lot coded "123", not "0123"
      EXPECT_EQ(run.marks[0].caixa, QStringLiteral("CX920101"));
      EXPECT_EQ(run.marks[0].tipo, QString::fromLatin1(c.tipo));
      EXPECT_EQ(run.marks[0].numero.AsInteger(), numero);  // a reprint overwrites
    }
}

TEST_F(FamiliaBTest, AnEmptyReportOrAnOrderWithoutInvoicesIsRefusedBeforeAnythingIsPlacedOrMarked) {
  erp.session->Execute(QStringLiteral(
      "INSERT INTO KESTO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO) VALUES (9300, 3, 9300, 'A')"));
  for (const Rotina* r : kTodas)
    for (bool vazio : {true, false}) {
      SCOPED_TRACE(std::string(r->exportName) + (vazio ? " empty" : " without invoices"));
      ScriptedUi script;
      script.ExpectMessage(mrOk).Containing(QStringLiteral("Não há produtos para imprimir!"));
      const auto run = Run(*r, vazio ? printtest::ReportRows() : printtest::ReportRows().Items(3, 9300));
      EXPECT_TRUE(run.aborted);
      EXPECT_TRUE(run.error.isEmpty());
      EXPECT_TRUE(Placements(run.log).empty());
      EXPECT_TRUE(run.marks.empty());
      // The Velmorad guide writes its page before the check; the Pellori certificate only after it.
      EXPECT_EQ(run.log.contains(QStringLiteral("geom lines=48 cols=136 spacing=1")), r == &kVelmorad);
      EXPECT_FALSE(run.log.contains(QStringLiteral("lines=57")));
      EXPECT_EQ(script.PendingExpectations(), 0);
    }
}

TEST_F(FamiliaBTest, AProductWithoutTheEdibleFlagTakesTheInedibleLayout) {
  printtest::MakeOrder(*erp.session, 9103, {107});
  const auto run = Run(kGuiaBrensol, printtest::ReportRows().Items(17, 9103));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);  // 17 lines a page inedible (18 edible)
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")).back(), 33);
  EXPECT_EQ(printtest::At(log, 1, 35, 30), QStringLiteral("13002"));
}

// A failing mark goes to the host as the error: a certificate keeps the pages
// placed before it, a guide, which marks before it prints, prints nothing, and
// the host takes back the marks made before it.
TEST_F(FamiliaBTest, AFailingMarkEndsTheRunACertificateKeepingItsPagesAGuidePrintingNothing) {
  for (const Rotina* r : {&kArvik, &kDrovik, &kVelmorad, &kGuiaBrensol}) {
    SCOPED_TRACE(r->exportName);
    int marks = 0;
    erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) {
      if (sql.contains(QStringLiteral("FOR REG IN")) && ++marks == 2)  // the 19th row's, product 102
        throw engine::OracleError(54, QStringLiteral("resource busy and acquire with NOWAIT specified"));
    };
    const auto run = Run(*r, printtest::ReportRows().Items(18, 7005).Items(2, 7005, {}, 102));
    erp.session->OnStatement = nullptr;
    EXPECT_TRUE(run.error.contains(QStringLiteral("ORA-00054"))) << run.error.toStdString();
    EXPECT_TRUE(run.marks.empty()) << "product 101's lot, marked at the first row, is taken back";
    const auto log = Placements(run.log);
    if (r->guia) {
      EXPECT_TRUE(log.empty());
    } else {
      EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")).size(), r == &kArvik ? 18u : 16u);
    }
    // The host discards what it got; nothing further was sent.
    EXPECT_EQ(marks, 2);
  }
}

}  // namespace familiabsqltest
