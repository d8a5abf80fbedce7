// The Arvik transit guide: items and the memo's lines share a window of
// twelve lines from line 15, the form's own Arvik footer (lines 27 to 40)
// closes every page, the star line stands under the items, the memo holds the
// first order's observation while the guide prints and gets its exact text
// back afterwards, also when the run fails.

#include <gtest/gtest.h>

#include <QLocale>

#include "data/QtPrinters.h"
#include "platform/ui/StdCtrls.h"
#include "printing/MotoristaSupport.h"

namespace {

using printtest::At;
using printtest::Placement;
using printtest::Placements;

class GuiaArvik : public motorista::MotoristaTest {};

const QString kEstrelas(73, u'*');

// Each page's lines from 15 down, one letter a line: I an item, S the star
// line, O the label and a memo line, M a memo line alone, . nothing (the
// nothing after the last letter left off). Items print at column 7 and the
// memo at 6 (C = -5); the footer has no field there, so a letter from line
// 27 on is a line run into the footer.
std::vector<QString> Mapa(const std::vector<Placement>& log, int paginas) {
  std::vector<QString> mapas;
  for (int p = 1; p <= paginas; ++p) {
    QString mapa;
    for (int linha = 15; linha <= 44; ++linha) {
      bool item = false, estrelas = false, rotulo = false, memo = false;
      for (const Placement& x : log) {
        if (x.page != p || x.line != linha) continue;
        item |= x.column == 7 && !x.text.isEmpty();
        estrelas |= x.column == 6 && x.text == kEstrelas;
        rotulo |= x.column == 6 && x.text == QStringLiteral("OBS : ");
        memo |= x.column == 6 && x.text.startsWith(QStringLiteral("      "));
      }
      mapa += item ? u'I' : estrelas ? u'S' : rotulo && memo ? u'O' : memo ? u'M' : u'.';
    }
    while (mapa.endsWith(u'.')) mapa.chop(1);
    mapas.push_back(mapa);
  }
  return mapas;
}

// The memo lines as printed, in order, without their six blanks.
QStringList LinhasImpressas(const std::vector<Placement>& log) {
  QStringList linhas;
  for (const Placement& x : log)
    if (x.column == 6 && x.text.startsWith(QStringLiteral("      "))) linhas << x.text.mid(6);
  return linhas;
}

// The memo as typed (blanks and a closing break that the run must give back)
// and the first row's observation.
struct Memo {
  QString texto;
  QString observacao;
  QStringList linhas;  // the lines it prints on a report with rows
};
const Memo kVazio{};
const Memo kDuas{QStringLiteral("  CARGA RESFRIADA  \r\nLACRE CONFERIDO\r\n"), {},
                 {QStringLiteral("  CARGA RESFRIADA  "), QStringLiteral("LACRE CONFERIDO")}};
const Memo kTres{QStringLiteral("PRIMEIRA LINHA\r\n  SEGUNDA LINHA\r\nTERCEIRA LINHA"), {},
                 {QStringLiteral("PRIMEIRA LINHA"), QStringLiteral("  SEGUNDA LINHA"), QStringLiteral("TERCEIRA LINHA")}};
// The observation follows the memo's trimmed text after one blank; the
// joined text wraps at the memo's 74 columns.
const Memo kObservacao{
    QStringLiteral("MEMO DIGITADO\r\n"),
    QStringLiteral("MANTER REFRIGERADO DE 0 A 4 GRAUS, VEICULO HIGIENIZADO E LACRADO NA ORIGEM DO EMBARQUE"),
    {QStringLiteral("MEMO DIGITADO MANTER REFRIGERADO DE 0 A 4 GRAUS, VEICULO HIGIENIZADO E "),
     QStringLiteral("LACRADO NA ORIGEM DO EMBARQUE")}};

struct Caso {
  const char* golden;
  int itens;
  const Memo* memo;
  std::vector<QString> paginas;  // Mapa
};

TEST_F(GuiaArvik, ItemsAndMemoLinesBreakPagesAtTwelveLinesEachPageWithTheFormsFooter) {
  const QString doze(12, u'I');
  const Caso casos[] = {
      {"guia_arvik_0_itens_memo_vazio", 0, &kVazio, {""}},
      {"guia_arvik_0_itens_memo_2_linhas", 0, &kDuas, {"OM"}},
      {"guia_arvik_0_itens_memo_3_linhas", 0, &kTres, {"OMM"}},
      {"guia_arvik_0_itens_observacao", 0, &kObservacao, {"O"}},  // no row, no observation
      {"guia_arvik_3_itens_memo_vazio", 3, &kVazio, {"IIIS"}},     // fewer than 9 lines: the star line
      {"guia_arvik_3_itens_memo_2_linhas", 3, &kDuas, {"IIISOM"}},
      {"guia_arvik_3_itens_memo_3_linhas", 3, &kTres, {"IIISOMM"}},
      {"guia_arvik_3_itens_observacao", 3, &kObservacao, {"IIISOM"}},
      {"guia_arvik_9_itens_memo_vazio", 9, &kVazio, {"IIIIIIIII"}},
      {"guia_arvik_9_itens_memo_2_linhas", 9, &kDuas, {"IIIIIIIIISOM"}},
      {"guia_arvik_9_itens_memo_3_linhas", 9, &kTres, {"IIIIIIIIISOM", "O"}},
      {"guia_arvik_9_itens_observacao", 9, &kObservacao, {"IIIIIIIIISOM"}},
      {"guia_arvik_12_itens_memo_vazio", 12, &kVazio, {doze}},
      {"guia_arvik_12_itens_memo_2_linhas", 12, &kDuas, {doze, "OM"}},
      {"guia_arvik_15_itens_memo_vazio", 15, &kVazio, {doze, "IIIS"}},
      {"guia_arvik_25_itens_memo_vazio", 25, &kVazio, {doze, doze, "IS"}},
      {"guia_arvik_25_itens_memo_2_linhas", 25, &kDuas, {doze, doze, "ISOM"}},
      {"guia_arvik_25_itens_memo_3_linhas", 25, &kTres, {doze, doze, "ISOMM"}},
      {"guia_arvik_25_itens_observacao", 25, &kObservacao, {doze, doze, "ISOM"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.golden);
    auto rows = printtest::ReportRows().Items(c.itens, 7005, c.memo->observacao);
    // Only the first row's observation joins the memo.
    if (c.itens > 1) rows.Set(1, QStringLiteral("OBSERVACAO_CERTIFICADO"), QStringLiteral("SEGUNDA LINHA DO PEDIDO"));
    const auto run = Run(motorista::kGuiaArvik, rows, [&](TF_CertificadoInspecao& f) { f.Memo1->SetText(c.memo->texto); });
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), c.paginas.size());
    EXPECT_EQ(Mapa(log, int(c.paginas.size())), c.paginas);
    EXPECT_EQ(LinhasImpressas(log), c.itens == 0 && c.memo == &kObservacao ? QStringList{QStringLiteral("MEMO DIGITADO")}
                                                                           : c.memo->linhas);
    // Every page's footer with the host's totals of the document; the kept totals are the document's too.
    const double peso = 10.0 * c.itens * (c.itens + 1) / 2;
    for (int p = 1; p <= int(c.paginas.size()); ++p) {
      EXPECT_EQ(At(log, p, 40, 143), QStringLiteral("26"));
      EXPECT_EQ(At(log, p, 27, 80), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(peso, 'f', 3).rightJustified(15));
    }
    EXPECT_DOUBLE_EQ(run.totalPesoGuardado, peso);
    EXPECT_DOUBLE_EQ(run.totalQuantidadeGuardado, peso / 10);
    EXPECT_EQ(run.memo1, c.memo->texto);  // exactly as typed: breaks, blanks, no observation
    printtest::ExpectGolden(QString::fromLatin1(c.golden), run);
  }
}

TEST_F(GuiaArvik, ItemLinesAtTheirColumnsAndTheMemoInTheSmallSet) {
  const auto run = Run(motorista::kGuiaArvik, 1, [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QStringLiteral("M")); });
  const auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 15, 7), QStringLiteral("ITEM 1"));
  EXPECT_EQ(At(log, 1, 15, 80), QStringLiteral("         10,000"));
  EXPECT_EQ(At(log, 1, 15, 101), QStringLiteral("     1,00"));
  EXPECT_EQ(At(log, 1, 15, 117), QStringLiteral("CAIXA"));
  EXPECT_EQ(At(log, 1, 17, 6), QStringLiteral("      M"));  // one character is a memo line like any other
  for (const Placement& x : log) {
    if (x.column != 6) continue;
    SCOPED_TRACE(x.text.toStdString());
    EXPECT_EQ(x.font, 16);
  }
  EXPECT_EQ(printtest::Starting(log, QStringLiteral("ITEM 1")).at(0).font, 64);
}

// The consignee kept on the form: the typed one trimmed, else the row's.
TEST_F(GuiaArvik, KeepsTheTypedConsigneeTrimmedOrTheRows) {
  for (const QString& digitado : {QStringLiteral("  DIGITADO  "), QStringLiteral("   ")}) {
    SCOPED_TRACE(digitado.toStdString());
    const auto run = Run(motorista::kGuiaArvik, 2, [&](TF_CertificadoInspecao& f) { f.edit_consignatario->SetText(digitado); });
    EXPECT_EQ(run.consignatarioGuardado, digitado == QLatin1String("   ") ? QStringLiteral("CLIENTE A") : QStringLiteral("DIGITADO"));
    EXPECT_EQ(run.destinoGuardado, QStringLiteral("CIDADE A - GO"));
    EXPECT_EQ(At(Placements(run.log), 1, 30, 104), digitado);  // an override that is not empty prints as typed
  }
}

// The memo is lent the joined text and gets its own back however the run
// ends: a failing mark (before anything is placed) or a footer that cannot
// read its row (at the first page break, the first page's items placed).
TEST_F(GuiaArvik, TheMemoGetsItsExactTextBackWhenTheRunFails) {
  const QString memo = QStringLiteral("  LINHA UM  \r\n\r\nLINHA TRES\r\n");
  const QString observacao = QStringLiteral("OBSERVACAO DO PEDIDO");
  struct Falha {
    const char* nome;
    int itens;
    bool marca;  // the marking fails, else the footer
    const char* erro;
  };
  const Falha falhas[] = {{"marcacao", 3, true, "ORA-00054"}, {"rodape", 13, false, "HORA_LACRE"}};
  for (const Falha& f : falhas) {
    SCOPED_TRACE(f.nome);
    const auto rows = printtest::ReportRows().Items(f.itens, 7005, observacao);
    testsupport::CertificateForm cf(erp, QString::fromLatin1(motorista::kGuiaArvik.exportName));
    cf.FromRows(rows.columns, rows.rows, {7005}, 3);  // without the host's seal time column
    TMemo& memo1 = *cf.Form().Memo1;
    memo1.SetText(memo);
    QString aoMarcar;
    erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) {
      if (!sql.contains(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA"))) return;
      aoMarcar = memo1.Text();
      if (f.marca) throw engine::OracleError(54, QStringLiteral("resource busy and acquire with NOWAIT specified"));
    };
    const auto run = cf.Run(motorista::kGuiaArvik.routine);
    erp.session->OnStatement = nullptr;
    EXPECT_TRUE(run.error.contains(QLatin1String(f.erro))) << run.error.toStdString();
    EXPECT_EQ(aoMarcar, QStringLiteral("LINHA UM  \r\n\r\nLINHA TRES ") + observacao);  // trimmed, then joined
    EXPECT_EQ(run.memo1, memo);
    EXPECT_EQ(printtest::LinesOf(Placements(run.log), 1, QStringLiteral("ITEM ")),
              f.marca ? std::vector<int>{} : printtest::Range(15, 26));
  }
}

// The demo shipping list through the host's queries: thirteen lines, the
// first order's 200-character observation in the memo's lines on page 2.
TEST_F(GuiaArvik, TheDemoShippingListPrintsOnTwoPagesWithTheOrdersObservation) {
  testsupport::CertificateForm cf(erp, QString::fromLatin1(motorista::kGuiaArvik.exportName));
  cf.FromHost(5811, {7811, 7812});
  cf.Form().Memo1->SetText(QStringLiteral("CARGA CONFERIDA"));
  const auto run = cf.Run(motorista::kGuiaArvik.routine);
  ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(Mapa(log, 2), (std::vector<QString>{QString(12, u'I'), QStringLiteral("ISOMM")}));
  const QStringList linhas = LinhasImpressas(log);
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_EQ(linhas[0], QStringLiteral("CARGA CONFERIDA CARNES BOVINAS RESFRIADAS EMBALADAS A VACUO, MANTIDAS DE 0 "));
  EXPECT_EQ(linhas[2], QStringLiteral("LACRADO NA ORIGEM. LOTES DE TRES ESTABELECIMENTOS SOB INSPECAO OFICIAL"));
  EXPECT_EQ(At(log, 1, 33, 49), QStringLiteral("06:00"));  // the shipping list's seal time
  EXPECT_EQ(run.marks.size(), 11u);                        // the lots of company 3's own S.I.F.
  EXPECT_EQ(run.memo1, QStringLiteral("CARGA CONFERIDA"));
}

}  // namespace
