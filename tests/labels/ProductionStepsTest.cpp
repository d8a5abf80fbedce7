// The production steps of the label job, switched on by the request: the
// checks, the inbound lot, slaughter lots, shelves, second copies, the
// slaughter record and their undoing.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <memory>
#include <optional>

#include "LabelsFixture.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routines.h"
#include "platform/rtl/DateUtils.h"
#include "support/PortCapture.h"
#include "ui/UiTestSupport.h"

using labelstest::BoxLabel;
using labelstest::LabelsDatabase;
using labelstest::Strip;
using testsupport::PortCapture;
using testsupport::WaitForLabelJobs;

namespace {

// Drives label jobs from request to printer and checks what the optional steps write, print and
// take back. ProducaoFixture seeds an order, Producao builds a request that passes the checks
// against it, and a test then switches steps on or spoils a field. RunJob starts the job and waits
// for it, after which the test reads the tables through LabelsDatabase and the printed bytes
// through PortCapture. Messages the job will show must be queued in ScriptedUi before it starts.
// TesteRowHook makes a chosen table write fail in the middle of a job. The fixed moment below
// anchors the dates.
const TDateTime kAgora = EncodeDateTime(2024, 3, 15, 10, 0, 0, 0);

// An order 55 with item 5501 of product 4512, lot number 12, layout 50
// printing the box number and a field layout 60 printing it too.
void ProducaoFixture(LabelsDatabase& base) {
  // The database clock is pinned to the moment the requests are built from, so the date checks
  // give the same answer whatever day the tests run.
  base.erp.db->SetNow(kAgora);
  base.ZplLayout(50, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM DUAL"), QStringLiteral("CX<<CAIXA>>"));
  base.FieldLayout(60, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM DUAL"));
  base.Record(60, 601, 1, 0);
  // Field derives its key from the record and the order, here 601 * 100 + 1 = 60101, so a record
  // can hold orders up to 99 before keys run into the next record's.
  base.Field(601, 1, QStringLiteral("V"), QStringLiteral("CAIXA"));
  // The item's numbers feed the expected messages: 3 heads times factor 2 allow 6 pieces, and a
  // plan of 100 with 10 percent tolerance allows 110.
  base.Run(QStringLiteral(
      "INSERT INTO KESTO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, SITUACAO_PRODUCAO) VALUES (55, 1, 'Iniciada');\n"
      "INSERT INTO KESTO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, SITUACAO,"
      " QUANTIDADE_PRODUZIDA, QUANTIDADE_PLANEJADA, PERCENTUAL_TOLERANCIA, QUANTIDADE_CABECAS, FATOR_RASTREABILIDADE)"
      " VALUES (5501, 55, 101, '4512', 'A', 0, 100, 10, 3, 2);\n"
      "INSERT INTO KESTO_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, NUMERO_LOTE, CODIGO_EMPRESA) VALUES (7, 12, 1);\n"));
}

// The baseline request: order, item, lot number and product match the rows of ProducaoFixture, and
// pieces, weight and dates are valid. A test that changes one field therefore knows which check
// answers. Changing a value here or in the fixture shifts the numbers in the expected messages.
TEtiqueta Producao(int layout = 50, const QString& caixa = QStringLiteral("CX1")) {
  TEtiqueta etq = BoxLabel(layout, QStringLiteral("LPT1"), caixa);
  // Switches the checks on; BoxLabel alone leaves this unset, and the tests that are not about
  // checks start from BoxLabel.
  etq.validaTesteira = true;
  etq.origemProcessoLinha = QStringLiteral("D");
  etq.idTabelaPcp = 55.0;
  etq.idItemTabelaPcp = 5501.0;
  etq.numeroLote = 12;
  etq.codigoProduto = QStringLiteral("4512");
  etq.sequencialProduto = 101;
  etq.qtdPC = 4;
  etq.pesoLiquido = 20;
  etq.dataProducao = DateOf(kAgora);
  etq.dataValidade = DateOf(kAgora) + 30;
  // Null means no traced item. An unassigned Variant is a different state and is tried separately
  // in ChecksThatPassOrApplyOnlyWhereTheyShould.
  etq.idRastreioOrigem = Variant::Null();
  etq.nomeTerminal = QStringLiteral("BALANCA01");
  return etq;
}

// Queues one expected message form with its exact text and font size, and answers it with OK. The
// size is captured by value because the handler runs later, during the job, when this call has
// long returned.
void ExpectMsg(ScriptedUi& script, const QString& text, int size) {
  script.ExpectForm<TF_MensagemPadrao>([size](TF_MensagemPadrao& f) {
    EXPECT_EQ(f.lblMsg->Font().Size(), size);
    ui::UserClick(f.btnOk);
  }).Text(text);
}

// A row hook for the life of a test: the stand-in of a server trigger that
// fails or watches; replaced by one that does nothing when the test ends. On
// the server, which runs no hook written in C++, it is the server's own
// trigger with `corpoServidor` (PL/pgSQL, NEW and OLD the row), dropped when
// the test ends.
class TesteRowHook {
 public:
  // Takes the same behaviour twice, as a C++ body and as PL/pgSQL, and installs the one that fits
  // the storage. The names come as SCHEMA.NAME and eventos is a bit mask of RowChange values.
  // corpoServidor may be null only where the hook is never built on the server.
  TesteRowHook(const LabelsDatabase& base, const char* nome, const char* tabela, int eventos, engine::RowHookBody corpo,
               const char* corpoServidor)
      : base_(base) {
    def_.name = QString::fromLatin1(nome);
    def_.table = QString::fromLatin1(tabela);
    def_.events = eventos;
    if (base_.erp.Storage() == testsupport::ErpStorage::Server) {
      // The mask becomes the trigger's event list: Insert and Delete together give INSERT OR
      // DELETE. A mask without a known bit would leave the list empty and the statement invalid.
      QStringList quando;
      if (eventos & engine::RowChange::Insert) quando << QStringLiteral("INSERT");
      if (eventos & engine::RowChange::Update) quando << QStringLiteral("UPDATE");
      if (eventos & engine::RowChange::Delete) quando << QStringLiteral("DELETE");
      // The four texts go in with one arg call, so a percent sign inside the body is not taken for
      // another placeholder. RETURN NULL is fine because the result of an AFTER row trigger is
      // ignored. The trigger name is fixed, so a table can carry only one such hook at a time.
      base_.erp.RunOnServer(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 RETURN NULL; "
                                           "END $$; CREATE TRIGGER teste_row_hook AFTER %3 ON %4 FOR EACH ROW EXECUTE FUNCTION %1()")
                                .arg(Quoted(def_.name), QString::fromUtf8(corpoServidor),
                                     quando.join(QStringLiteral(" OR ")), Quoted(def_.table)));
      return;
    }
    // Only the engine branch fills the body; on the server it stays empty and nothing is
    // registered.
    def_.body = std::move(corpo);
    engine::RoutineRegistry::Instance().RegisterRowHook(def_);
  }
  ~TesteRowHook() {
    if (base_.erp.Storage() == testsupport::ErpStorage::Server) {
      // The trigger goes first, because PostgreSQL refuses to drop a function a trigger still
      // depends on.
      base_.erp.RunOnServer(QStringLiteral("DROP TRIGGER teste_row_hook ON %1; DROP FUNCTION %2()")
                                .arg(Quoted(def_.table), Quoted(def_.name)));
      return;
    }
    // Registers the same name and table again with an empty body. This also lets go of what the
    // test's lambda captured by reference, which would otherwise outlive the test's locals.
    def_.body = [](engine::Session&, const engine::RowChange&) {};
    engine::RoutineRegistry::Instance().RegisterRowHook(def_);
  }

 private:
  // SCHEMA.NAME as the server spells the engine's objects.
  static QString Quoted(const QString& nome) {
    // Quotes the schema and the rest separately: KESTO_PCP.LOTE_ENTRADA becomes
    // "KESTO_PCP"."LOTE_ENTRADA". The quotes keep the upper case, which PostgreSQL would otherwise
    // fold to lower case.
    return u'"' + nome.section(u'.', 0, 0) + QStringLiteral("\".\"") + nome.section(u'.', 1) + u'"';
  }
  // Held by reference and used again in the destructor, so a hook has to be declared after its
  // database and be gone before it.
  const LabelsDatabase& base_;
  engine::RowHookDef def_;
};

// Runs one request outside internal-label mode and returns once the jobs are done, so the caller
// can read tables right away. The assertion leaves only this helper: after a timeout the test is
// marked failed but carries on.
void RunJob(const TEtiqueta& etq) {
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
  ASSERT_TRUE(WaitForLabelJobs());
}

// Walks through the checks one at a time. Each case changes the baseline request, the tables or
// both, then expects its message for both labels, no printed line and no new lot. The cases share
// one database, so their order matters.
TEST(ProductionSteps, EachCheckRefusesTheLabelWithItsMessageAndTheNextLabelFollows) {
  LabelsDatabase base;
  ProducaoFixture(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  struct Case {
    const char* nome;
    // Changes the baseline request; an empty function leaves it as it is, for cases that only need
    // a change in the tables.
    std::function<void(TEtiqueta&)> pedido;
    const char* sql;  // run before the job
    QString mensagem;
    // Font size the message form must use; it differs from check to check.
    int tamanho;
  };
  const QString ontem = DateToStr(DateOf(kAgora) - 1);
  // Where the numbers come from: in "1 produced" the 6 allowed pieces lose 1 of product 101 and 2
  // * 2 of product 102, whose composition is 2, which leaves 1. In "14" the baseline weight 20
  // lies above 19.5. In "15" production is 3 days ahead where 2 are allowed. In "19" 30 Kg came in
  // and 12.5 are produced, so another 20 would make 32.5.
  const std::vector<Case> cases = {
      {"1", [](TEtiqueta& e) { e.validaPcPrdRastreabilidade = true; e.qtdPC = 7; }, nullptr,
       QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (7) ultrapassou a quantidade "
                      "restante possível(6) em Relação a Matéria Prima que Entrou na Produção!"), 18},
      {"1 produced", [](TEtiqueta& e) { e.validaPcPrdRastreabilidade = true; e.qtdPC = 2; },
       "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, GRUPO_RASTREABILIDADE, PECAS_COMPOSICAO) VALUES (102, '4513', NULL, 2);\n"
       "UPDATE KESTO_VEN.PRODUTO SET GRUPO_RASTREABILIDADE = 9 WHERE SEQUENCIAL_PRODUTO IN (101, 102);\n"
       "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE, ID_TABELA_PCP) VALUES (900, 101, 1, 55);\n"
       "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE, ID_TABELA_PCP) VALUES (901, 102, 2, 55);\n",
       QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (2) ultrapassou a quantidade "
                      "restante possível(1) em Relação a Matéria Prima que Entrou na Produção!"), 18},
      {"2", [](TEtiqueta& e) { e.origemProcessoLinha = QStringLiteral("T"); e.imprimeCodigoFabricaCodBar = true; e.idLinhaProducao = 5; e.idTabelaPcp = Variant(); }, nullptr,
       QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código => 5"), 20},
      {"3", [](TEtiqueta& e) { e.idTabelaPcp = 56.0; }, nullptr, QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24},
      {"4", [](TEtiqueta& e) { e.numeroLote = 13; }, nullptr, QStringLiteral("Informe o Lote!"), 35},
      {"5", [](TEtiqueta& e) { e.codigoProduto = QStringLiteral("  "); }, nullptr, QStringLiteral("Informe o Produto!"), 35},
      {"6", [](TEtiqueta& e) { e.qtdPC = 0; }, nullptr, QStringLiteral("Informe a Quantidade de Peças!"), 35},
      {"7", [](TEtiqueta& e) { e.validaTara = true; e.tara = -0.1L; }, nullptr, QStringLiteral("Tara inválida, não pode ser negativa!"), 30},
      {"8", [](TEtiqueta& e) { e.validaPeso = true; e.pesoLiquido = 0; }, nullptr, QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30},
      {"9", [](TEtiqueta& e) { e.validaQtdMinima = true; e.qtdPcMinima = 5; }, nullptr,
       QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 5 )"), 20},
      {"10", [](TEtiqueta& e) { e.validaQtdMaxima = true; e.qtdPcMaxima = 3; }, nullptr,
       QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 3 )"), 20},
      {"11 P", nullptr, "UPDATE KESTO_PCP.ITEM_TABELA_PCP SET SITUACAO = 'P';", QStringLiteral("Item em Pausa!"), 35},
      {"11 C", nullptr, "UPDATE KESTO_PCP.ITEM_TABELA_PCP SET SITUACAO = 'C';", QStringLiteral("Item já concluído!"), 35},
      {"11 manual", nullptr, "UPDATE KESTO_PCP.ITEM_TABELA_PCP SET SITUACAO = 'A', QUANTIDADE_PRODUZIDA = 3;",
       QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este produto 4512 e OP 55 !"), 18},
      {"13", [](TEtiqueta& e) { e.validaIdiomaProduto = true; e.idIdioma = 2.0; }, "UPDATE KESTO_PCP.ITEM_TABELA_PCP SET QUANTIDADE_PRODUZIDA = 0;",
       QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20},
      {"14", [](TEtiqueta& e) { e.validaPesoMinimoMaximo = true; e.pesoMinimo = 5; e.pesoMaximo = 19.5L; }, nullptr,
       QStringLiteral("Peso inválido!\rDeve estar entre %1 e %2").arg(FormatFloat(QStringLiteral("0.000 Kg"), 5), FormatFloat(QStringLiteral("0.000 Kg"), 19.5)), 23},
      {"15", [](TEtiqueta& e) { e.validarDataValidade = true; e.dataProducao = DateOf(kAgora) + 3; },
       "INSERT INTO KESTO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (4, 1, 'CAMARA');\n"
       "INSERT INTO KESTO_MAT.PARAMETROS (CODIGO_EMPRESA, DIAS_FUTUROS_ESTOQUE) VALUES (1, 2);\n"
       "UPDATE KESTO_VEN.PRODUTO SET CODIGO_ALMOXARIFADO = 4 WHERE SEQUENCIAL_PRODUTO = 101;",
       QStringLiteral("Data de Produção(%1) inválida!!\rA maior data possível setada nos parâmetros de Materiais (parâmetro "
                      "\"Dias Futuro Estoque\") é %2.\rAltere o parâmetro ou modifique a data de produção na Ordem de Produção.")
           .arg(DateToStr(DateOf(kAgora) + 3), DateToStr(DateOf(kAgora) + 2)), 20},
      {"16 today at midnight", [](TEtiqueta& e) { e.dataValidade = DateOf(kAgora); }, nullptr,
       QStringLiteral("Data de Validade(%1) inválida!!").arg(DateToStr(DateOf(kAgora))), 20},
      {"17", [](TEtiqueta& e) { e.utilizaRendimento = true; }, "UPDATE KESTO_PCP.TABELA_PCP SET SITUACAO_PRODUCAO = 'Parada';",
       QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25},
      {"18", [](TEtiqueta& e) { e.utilizaRendimento = true; e.producao = 1; e.operacaoProcessoTela = QStringLiteral("RE"); }, nullptr,
       QStringLiteral("Rendimento ativado!!!\rProduto 4512 não possui \"parâmetro de rendimento\" cadastrado.\rProcesso abortado!"), 25},
      {"19", [](TEtiqueta& e) { e.idRastreioOrigem = 77.0; e.operacaoProcessoTela = QStringLiteral("RP"); e.idTabelaPcp = 56.0; },
       "UPDATE KESTO_VEN.PRODUTO SET UNIDADE_MEDIDA = 'kg' WHERE SEQUENCIAL_PRODUTO = 101;\n"
       "INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO) VALUES (3, DATE '2024-03-10');\n"
       "INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO) VALUES (77, 3, 101);\n"
       "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, PESO, ID_RASTREIO_ORIGEM, ID_ITEM_RECEPCAO_PRODUTO) VALUES (910, 30, 77, 1);\n"
       "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, PESO, ID_RASTREIO_ORIGEM, ID_TABELA_PCP) VALUES (911, 12.5, 77, 54);\n",
       QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 30%1 Kg, Quantidade Produzida 12%2 Kg. "
                      "Ordem de Recebimento 3 de %3 ID. Rastreio: 77")
           .arg(FormatFloat(QStringLiteral(".00"), 0), FormatFloat(QStringLiteral(".00"), 0.5), DateToStr(EncodeDate(2024, 3, 10))), 18},
  };
  // Table changes carry over to later cases. "11 manual" must set the item back to 'A' after 'C'
  // and leaves a produced quantity, which "13" resets to 0 before its own check can be reached.
  // "17" leaves the order 'Parada' for the cases after it. Moving or inserting a case means
  // checking what the earlier ones left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    if (c.sql) base.Run(QString::fromUtf8(c.sql));
    // Counted after the case's script, which may insert lots of its own, and before the job, so a
    // difference can only come from the job.
    const double lotes = base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")).AsDouble();
    TEtiqueta etq = Producao(50, QStringLiteral("ISENTO"));
    // With lot creation on, a label that slipped past its check would show up in the count below
    // as well as on the port.
    etq.geraLoteEntrada = true;
    etq.qtdEtiquetas = 2;
    // Applied last, so a case can override whatever was set above.
    if (c.pedido) c.pedido(etq);
    {
      ScriptedUi script;
      ExpectMsg(script, c.mensagem, c.tamanho);
      ExpectMsg(script, c.mensagem, c.tamanho);  // the second label is checked as well
      RunJob(etq);
    }
    // The capture is shared by the cases and never cleared, so a line from an earlier case would
    // fail here too.
    EXPECT_TRUE(lpt.Lines().isEmpty());
    EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")).AsDouble(), lotes);
  }
}

// The counterpart of the refusals: requests that would be refused if a check ran where it does not
// apply. No message is queued until the last job, and the printed labels prove that the others
// went through.
TEST(ProductionSteps, ChecksThatPassOrApplyOnlyWhereTheyShould) {
  LabelsDatabase base;
  ProducaoFixture(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  // Screen operations RE and RP skip the checks against the order; a rail line
  // (origin T) runs the factory-code check in their place.
  for (const char* op : {"RE", "RP"}) {
    // Order 56 does not exist and 0 pieces are invalid; with another screen operation either one
    // would bring up a message, as cases "3" and "6" show.
    TEtiqueta etq = Producao();
    etq.operacaoProcessoTela = QString::fromLatin1(op);
    etq.idTabelaPcp = 56.0;
    etq.qtdPC = 0;
    RunJob(etq);
  }
  TEtiqueta t = Producao();
  // Lot number 99 is not in PARAMETRO_LOTE, which origin D would refuse. The factory-code check
  // passes because the request does not ask for that code in the barcode.
  t.origemProcessoLinha = QStringLiteral("T");
  t.numeroLote = 99;
  RunJob(t);
  // No traced item: no unit, so the traced balance check passes; unassigned
  // counts as given.
  TEtiqueta r = Producao();
  r.idRastreioOrigem = Variant();
  RunJob(r);
  // A generic order's item past plan and tolerance is closed; the box passes.
  base.Run(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, PESO, ID_ITEM_TABELA_PCP) VALUES (920, 95, 5501);"));
  // The 95 already booked stay below the plan; only with this box's 20 does the sum reach 115 and
  // pass the limit of 110. The label is still printed, and closing the item shows in the tables
  // alone.
  TEtiqueta g = Producao();
  g.OrdemProducaoGenerica = true;
  RunJob(g);
  EXPECT_EQ(base.Value(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.ITEM_TABELA_PCP WHERE ID_ITEM_TABELA_PCP = 5501")).AsString(),
            QStringLiteral("C"));
  // Two labels from RE and RP, then one each from the rail line, the unassigned trace and the
  // generic order. The template puts CX before the box number CX1, hence CXCX1.
  ASSERT_TRUE(lpt.WaitForLines(5));
  EXPECT_EQ(Strip(lpt.Lines()), (QList<QByteArray>{"CXCX1", "CXCX1", "CXCX1", "CXCX1", "CXCX1"}));

  // A failing query of the pieces-left check is told, never a silent refusal.
  base.Run(QStringLiteral("UPDATE KESTO_PCP.ITEM_TABELA_PCP SET SITUACAO = 'A';"));
  // The item was closed by the generic order, so it is opened again first. The id "x" cannot be
  // turned into a number, which makes the check itself fail rather than refuse.
  TEtiqueta e = Producao();
  e.validaPcPrdRastreabilidade = true;
  e.idItemTabelaPcp = QStringLiteral("x");
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Containing(QStringLiteral("Could not convert variant"));
  RunJob(e);
}

// Runs one box with nearly every production step on and compares the whole lot row, then repeats
// the request with a failing write to see it undone. The last job proves that a failed one does
// not block its successors.
TEST(ProductionSteps, TheInboundLotHoldsEveryColumnAndAFailureEndsTheJob) {
  LabelsDatabase base;
  ProducaoFixture(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  // Lot 800 is the one the new box reprocesses; its weight 18 differs from the box's 19.85, so the
  // booking shows which of the two was used. Of the three internal labels the query below picks
  // two.
  base.Run(QStringLiteral(
      "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (800, 'OLD', 18, 3);\n"
      "INSERT INTO KESTO_PCP.ETIQUETA_INTERNA (ID, CODIGO_BARRAS) VALUES (1, 'A');\n"
      "INSERT INTO KESTO_PCP.ETIQUETA_INTERNA (ID, CODIGO_BARRAS) VALUES (2, 'B');\n"
      "INSERT INTO KESTO_PCP.ETIQUETA_INTERNA (ID, CODIGO_BARRAS) VALUES (3, 'C');\n"));
  TEtiqueta etq = Producao();
  etq.geraLoteEntrada = true;
  etq.geraProducaoAutomatica = true;
  etq.PreEtiquetaID = 321;
  etq.PreEtiquetaQtdePecas = 4;
  etq.PreEtiquetasLeitura = QStringLiteral("L1");
  etq.pesoLiquido = 19.85L;
  etq.tara = 1.5L;
  etq.taraEmbalagem = 0.5L;
  etq.taraCaixa = 1;
  // The three dates carry a time of day on purpose: 10:00, 16:00 and 22:00. The lot must hold them
  // at midnight, so the expected row shows 00:00 in each.
  etq.dataProducao = kAgora;
  etq.dataImpressa = kAgora + 0.25;
  etq.dataValidade = kAgora + 30.5;
  etq.dataAbate = Variant::FromDate(EncodeDate(2024, 3, 13));
  etq.tipoMovimento = 3;
  etq.especieMovimento = QStringLiteral("PR");
  etq.idParametroLote = 7;
  etq.reprocessamento = 1;
  // Links the box to lot 800, which the job marks as reprocessed and cancelled and books out.
  etq.idLoteAnteriorRep = 800.0;
  etq.sexo = QStringLiteral("M");
  etq.codigoSif = QStringLiteral("1234");
  etq.idLinhaProducao = 5;
  etq.idPallet = 0.0;  // none
  etq.utilizaProcessoProducao = true;
  // Zero stands for no process here, as it does for the pallet, and reads back as null.
  etq.idProcesso = 0;
  etq.qtdeVara = 2;
  // The request only holds a pointer to this local query, so it has to stay alive until the jobs
  // are done.
  TQuery internas;
  internas.SQL.Add(QStringLiteral("SELECT ID FROM KESTO_PCP.ETIQUETA_INTERNA WHERE ID < 3"));
  internas.Open();
  etq.Q_EtiquetaInterna = &internas;
  TGeraEtiquetaTesteira::CriarEtq(etq, true);
  ASSERT_TRUE(WaitForLabelJobs());
  EXPECT_FALSE(internas.Active()) << "the internal-label query is closed";
  // Dates are read through TO_CHAR so that a leftover time of day becomes visible. The lot's key
  // comes last in the list because it is taken off again before the comparison.
  const engine::Result lote = base.erp.session->Execute(QStringLiteral(
      "SELECT NUMERO_CAIXA, TO_CHAR(DATA_PRODUCAO, 'YYYY-MM-DD HH24:MI'), TO_CHAR(DATA_VALIDADE, 'YYYY-MM-DD HH24:MI'),"
      " TO_CHAR(DATA_IMPRESSA, 'YYYY-MM-DD HH24:MI'), TO_CHAR(DATA_ABATE, 'YYYY-MM-DD'), DATA_CONGELAMENTO, SEQUENCIAL_PRODUTO,"
      " PESO, TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, ID_PARAMETRO_LOTE, QUANTIDADE, TIPO_EMBALAGEM, TARA_TOTAL, TARA_EMBALAGEM,"
      " TARA_CAIXA, PRODUCAO, REIMPRESSAO, REPROCESSAMENTO, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, ID_IDIOMA, ID_LOTE_ANTERIOR,"
      " SEXO, CODIGO_SIF, ID_LOCAL_PRODUCAO, ID_LINHA_PRODUCAO, ID_ORDEM_VENDA, ID_PALLET, NOME_TERMINAL, PESO_PADRAO,"
      " ID_PROCESSO, AGRUPAR_PROCESSO, UTILIZA_PROCESSO, QUANTIDADE_VARA, ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA,"
      " PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM, ID_LOTE_ENTRADA"
      " FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = 'CX1'"));
  // Must be a fatal check: the lines below index the first row.
  ASSERT_EQ(lote.rows.size(), 1u);
  QStringList got;
  // Nulls are spelled out, so a column left null cannot pass for one holding an empty text.
  for (const Variant& v : lote.rows[0]) got << (v.IsNull() ? QStringLiteral("null") : v.AsString());
  // The key is drawn by the job and not known beforehand; it is kept to find the rows that belong
  // to this lot.
  const QString id = got.takeLast();
  // The order follows the SELECT above. A column added there needs its value inserted at the same
  // place here, before the key.
  EXPECT_EQ(got.join(u'|').toStdString(),
            std::string("CX1|2024-03-15 00:00|2024-04-14 00:00|2024-03-15 00:00|2024-03-13|null|101|19,85|3|PR|7|4|null|1,5|0,5|1|1|0|1|55|5501|null|800|M|1234|null|5|null|null|BALANCA01|null|null|null|1|2|null|null|null|null|null"));
  // The two flags are read side by side: 11 means reprocessed and cancelled.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT REPROCESSAMENTO || CANCELADO FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 800")).AsString(),
            QStringLiteral("11"));
  // The booking takes out the old lot's own 18, not the weight of the new box.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT TIPO || '/' || PESO FROM KESTO_PCP.CONTA_CORRENTE_LOTE WHERE ID_LOTE_ENTRADA = 800")).AsString(),
            QStringLiteral("S/18"));
  // Labels 1 and 2 now belong to the lot; label 3 was outside the query and stays free.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.ETIQUETA_INTERNA WHERE ID_LOTE_ENTRADA = %1").arg(id)).AsInteger(), 2);
  // The reading is put together from the request: L1, then the 4 pieces as two digits, then 19.85
  // Kg as 19850 g.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT LEITURA_CLP || '|' || MENSAGEM || '|' || ID_PRE_ETIQUETA || '|' || ORIGEM || '|' || ID_TABELA_PCP "
                                      "FROM KESTO_PCP.PRODUCAO_AUTOMATICA WHERE ID_LOTE_ENTRADA = %1").arg(id)).AsString(),
            QStringLiteral("L1%04%19850g|Gerado Lote Entrada (Saída de Produção)|321|0|55"));

  // A failing insert: its message, the cancel with "05-" (the reprocessed
  // lot given back), the job ended with the lock free for the next one.
  auto hook = std::make_unique<TesteRowHook>(
      base, "KESTO_PCP.TESTE_LOTE_CANCELADO", "KESTO_PCP.PRODUCAO_AUTOMATICA", engine::RowChange::Insert,
      [](engine::Session&, const engine::RowChange&) { throw engine::OracleError(20001, QStringLiteral("linha parada")); },
      "PERFORM \"QV_ORA\".ora_raise(20001, 'linha parada');");
  // A copy of the full request, so the same steps run up to the failing one. The internal labels
  // are left out, as their query was closed by the first job.
  TEtiqueta falha = etq;
  falha.numeroCaixa = QStringLiteral("CX2");
  falha.qtdEtiquetas = 2;
  falha.Q_EtiquetaInterna = nullptr;
  // One message for two requested labels: unlike a refused check, a failed write ends the job
  // before the second label.
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \rORA-20001: linha parada"));
  RunJob(falha);
  // The hook goes before the next job, which has to meet a table that works again.
  hook.reset();
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = 'CX2'")).AsInteger(), 0);
  // The first box had set both flags; cancelling the second clears them.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT REPROCESSAMENTO || CANCELADO FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 800")).AsString(),
            QStringLiteral("00"));
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.CONTA_CORRENTE_LOTE WHERE ID_LOTE_ENTRADA = 800")).AsInteger(), 1)
      << "the booking of the first box stays; the failed one's went";
  // This job needs neither order nor lot. It would not finish in time if the failed one still held
  // the lock.
  RunJob(BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("CX3")));
  ASSERT_TRUE(lpt.WaitForLines(2));
  // CX2 is missing between the two: its label was not printed.
  EXPECT_EQ(Strip(lpt.Lines()), (QList<QByteArray>{"CXCX1", "CXCX3"}));
}

// A Variant can be Null or never assigned, and forms hand over both. Either one has to end up as
// NULL in the lot, without a conversion error; as no message is queued, none is expected.
TEST(ProductionSteps, NullAndUnassignedOptionalFieldsWriteNulls) {
  LabelsDatabase base;
  ProducaoFixture(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  TEtiqueta etq = BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("CXN"));
  etq.geraLoteEntrada = true;
  // Pointers to the members let one loop reset them; a new optional field of the request belongs
  // in this list.
  for (Variant* v : {&etq.idMotivoSegundaVia, &etq.dataAbate, &etq.dataCongelamento, &etq.sexo, &etq.idLocalProducao,
                     &etq.tipoEmbalagem, &etq.idOrdemVenda, &etq.idTabelaPcp, &etq.idItemTabelaPcp, &etq.idLoteAnteriorRep,
                     &etq.idCarcacaPesagem, &etq.idLoteEntrada, &etq.codigoEmpresa, &etq.idIdioma, &etq.codigoCliente,
                     &etq.idPallet, &etq.idRecepcaoOrigem, &etq.idRastreioOrigem})
    *v = Variant::Null();
  RunJob(etq);
  etq.numeroCaixa = QStringLiteral("CXU");
  // The second box turns four of the fields into unassigned ones; the others stay Null from the
  // first round.
  for (Variant* v : {&etq.dataAbate, &etq.sexo, &etq.idTabelaPcp, &etq.idRastreioOrigem}) *v = Variant();
  RunJob(etq);
  // Both boxes have to match, so a count of 1 means that one of the two states was not written as
  // NULL.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA IN ('CXN', 'CXU')"
                                      " AND DATA_ABATE IS NULL AND SEXO IS NULL AND ID_TABELA_PCP IS NULL AND ID_RASTREIO_ORIGEM IS NULL"))
                .AsInteger(),
            2);
}

// First a box whose slaughter lots repeat, then one whose second entry cannot be stored, to show
// that entries are merged and that a failure takes the whole box back.
TEST(ProductionSteps, SlaughterLotsAddUpAndAFailureEndsTheJob) {
  LabelsDatabase base;
  ProducaoFixture(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  TEtiqueta etq = BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("CXA"));
  etq.geraLoteEntrada = true;
  etq.atualizaLoteAbate = 1;
  // Pairs of slaughter lot and pieces. Lot 31 comes twice, so its 2 and 3 pieces have to end up as
  // 5 in a single row.
  etq.listaLoteAbate = {{31.0, 2.0}, {31.0, 3.0}, {32.0, 1.0}};
  RunJob(etq);
  EXPECT_EQ(base.Value(QStringLiteral("SELECT SUM(QUANTIDADE_PECA) || '/' || COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA_LOTE_ABATE "
                                      "WHERE ID_LOTE_ABATE = 31")).AsString(),
            QStringLiteral("5/1"));
  // The three entries used keys 1 to 3 although only two rows exist, so the next key is 4. The
  // query itself draws a key, so asking twice gives another number.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT KESTO_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE.NEXTVAL FROM DUAL")).AsInteger(), 4)
      << "a key is drawn for every entry";

  etq.numeroCaixa = QStringLiteral("CXB");
  // The entry for lot 33 is valid and comes first; the text in the second one then fails, which
  // leaves something to take back.
  etq.listaLoteAbate = {{33.0, 2.0}, {34.0, QStringLiteral("muitas")}};
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Containing(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r"));
  RunJob(etq);
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = 'CXB'")).AsInteger(), 0);
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA_LOTE_ABATE WHERE ID_LOTE_ABATE = 33")).AsInteger(), 0)
      << "a box's slaughter lots go in all together or not at all";
  // Only the first box was printed; the failed job ended before its label.
  ASSERT_TRUE(lpt.WaitForLines(1));
  EXPECT_EQ(Strip(lpt.Lines()), QList<QByteArray>{"CXCXA"});
}

// Places boxes one after another and follows which slot each one gets. The steps build on each
// other, as a slot taken by one box decides where the next one goes.
TEST(ProductionSteps, ShelvesTakeTheNextSlotByKind) {
  LabelsDatabase base;
  ProducaoFixture(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  // Product shelves 1 (corridor 1) and 2 (corridor 2) of product 101, loose shelf 3.
  base.Run(QStringLiteral(
      "INSERT INTO KESTO_PCP.PRATELEIRA (ID_PRATELEIRA, NUMERO_PRATELEIRA, CORREDOR, SEQUENCIAL_PRODUTO) VALUES (1, 1, 1, 101);\n"
      "INSERT INTO KESTO_PCP.PRATELEIRA (ID_PRATELEIRA, NUMERO_PRATELEIRA, CORREDOR, SEQUENCIAL_PRODUTO) VALUES (2, 2, 2, 101);\n"
      "INSERT INTO KESTO_PCP.PRATELEIRA (ID_PRATELEIRA, NUMERO_PRATELEIRA, CORREDOR, SEQUENCIAL_PRODUTO) VALUES (3, 3, 1, NULL);\n"
      "INSERT INTO KESTO_PCP.ITEM_PRATELEIRA (ID_ITEM_PRATELEIRA, ID_PRATELEIRA, ORDEM, ID_LOTE_ENTRADA) VALUES (11, 1, 1, 700101);\n"
      "INSERT INTO KESTO_PCP.ITEM_PRATELEIRA (ID_ITEM_PRATELEIRA, ID_PRATELEIRA, ORDEM) VALUES (12, 1, 2);\n"
      "INSERT INTO KESTO_PCP.ITEM_PRATELEIRA (ID_ITEM_PRATELEIRA, ID_PRATELEIRA, ORDEM) VALUES (13, 1, 3);\n"
      "INSERT INTO KESTO_PCP.ITEM_PRATELEIRA (ID_ITEM_PRATELEIRA, ID_PRATELEIRA, ORDEM) VALUES (21, 2, 1);\n"
      "INSERT INTO KESTO_PCP.ITEM_PRATELEIRA (ID_ITEM_PRATELEIRA, ID_PRATELEIRA, ORDEM) VALUES (31, 3, 1);\n"));
  // Gives the slot that holds a box, or Null if no slot does, since Value returns Null for a query
  // without rows.
  auto slot = [&](const char* caixa) {
    return base.Value(QStringLiteral("SELECT I.ID_ITEM_PRATELEIRA FROM KESTO_PCP.ITEM_PRATELEIRA I, KESTO_PCP.LOTE_ENTRADA L "
                                     "WHERE I.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA AND L.NUMERO_CAIXA = '%1'")
                          .arg(QLatin1String(caixa)));
  };
  // Product 101 is what ties the box to shelves 1 and 2. The lot has to be created as well,
  // because the slot refers to it by key.
  auto box = [&](const char* caixa, const char* tipo) {
    TEtiqueta etq = BoxLabel(50, QStringLiteral("LPT1"), QString::fromLatin1(caixa));
    etq.sequencialProduto = 101;
    etq.geraLoteEntrada = true;
    etq.atualizaPrateleira = true;
    etq.tipoPrateleira = QString::fromLatin1(tipo);
    RunJob(etq);
  };
  box("P1", "P");  // last slots free: after the last one taken (slot 12)
  EXPECT_EQ(slot("P1").AsInteger(), 12);
  // Kind A looks for a shelf without a product, which is shelf 3 with its single slot 31.
  box("A1", "A");
  EXPECT_EQ(slot("A1").AsInteger(), 31);
  box("X1", "X");  // another kind places nothing
  EXPECT_TRUE(slot("X1").IsNull());
  // Slots 11 and 12 are taken, so 13 follows, the last one on shelf 1.
  box("P2", "P");
  EXPECT_EQ(slot("P2").AsInteger(), 13);
  box("P4", "P");  // shelf 1's last slot now taken: the first free slot, by corridor and shelf
  EXPECT_EQ(slot("P4").AsInteger(), 21);
  // A failing block cancels with "01-" and the label still prints.
  base.Run(QStringLiteral("UPDATE KESTO_PCP.ITEM_PRATELEIRA SET ID_LOTE_ENTRADA = NULL WHERE ID_ITEM_PRATELEIRA = 21;"));
  {
    // Slot 21 was freed just before, so the job finds a place and really attempts the update. The
    // hook throws only when a lot is put in; clearing a slot still works, which the cancel may
    // need.
    TesteRowHook travada(
        base, "KESTO_PCP.TESTE_PRATELEIRA", "KESTO_PCP.ITEM_PRATELEIRA", engine::RowChange::Update,
        [](engine::Session&, const engine::RowChange& r) {
          if (!r.New(QStringLiteral("ID_LOTE_ENTRADA")).IsNull())
            throw engine::OracleError(20002, QStringLiteral("prateleira travada"));
        },
        "IF NEW.\"ID_LOTE_ENTRADA\" IS NOT NULL THEN PERFORM \"QV_ORA\".ora_raise(20002, 'prateleira travada'); END IF;");
    // No message is queued: this failure is not shown to the user.
    box("P3", "P");
  }
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = 'P3'")).AsInteger(), 0)
      << "the cancel took the lot back";
  // Labels in the order of the jobs: X1 printed without a slot, and P3 although its lot was taken
  // back.
  ASSERT_TRUE(lpt.WaitForLines(6));
  EXPECT_EQ(Strip(lpt.Lines()), (QList<QByteArray>{"CXP1", "CXA1", "CXX1", "CXP2", "CXP4", "CXP3"}));
}

// Follows the printed and second-copy marks through a first print, a repeat, a late first print
// and a failed one. The jobs share their rows, so each expectation depends on the marks left
// before it.
TEST(ProductionSteps, SecondCopiesAndTheSlaughterRecord) {
  LabelsDatabase base;
  ProducaoFixture(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  // Records 1 and 2 share a day and differ only in the badge's last letter; record 3 has the badge
  // of record 1 on the next day, to show that the date counts too.
  base.Run(QStringLiteral(
      "INSERT INTO KESTO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, DATA_ABATE, CRACHA, IMPRIMIU) VALUES (1, 1, DATE '2024-03-13', '1234A', 0);\n"
      "INSERT INTO KESTO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, DATA_ABATE, CRACHA, IMPRIMIU) VALUES (2, 1, DATE '2024-03-13', '1234B', 0);\n"
      "INSERT INTO KESTO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, DATA_ABATE, CRACHA, IMPRIMIU) VALUES (3, 1, DATE '2024-03-14', '1234A', 0);\n"));
  // Joins printed, second copy and its user; the part after the last slash stays empty while no
  // user is recorded.
  auto registro = [&](int id) {
    return base.Value(QStringLiteral("SELECT IMPRIMIU || '/' || SEGUNDA_VIA || '/' || USUARIO_SEGUNDA_VIA FROM KESTO_PEC.REGISTRO_ABATE "
                                     "WHERE ID_REGISTRO_ABATE = %1").arg(id)).AsString();
  };
  TEtiqueta etq = BoxLabel(60, QStringLiteral("LPT1"), QStringLiteral("00010001001"));
  etq.setaImpressaoClassificacaoFinalRastreabilidade = true;
  // This exact badge is in no record; it can only match through its first four characters.
  etq.cracha = QStringLiteral("1234Z");
  etq.dataAbate = Variant::FromDate(EncodeDate(2024, 3, 13));
  RunJob(etq);
  EXPECT_EQ(registro(1), QStringLiteral("1/0/"));
  EXPECT_EQ(registro(2), QStringLiteral("1/0/")) << "badges match by their first four characters";
  EXPECT_EQ(registro(3), QStringLiteral("0/0/"));

  // A second copy: the lot marked and logged, the records marked as copies.
  etq.seta2ViaImpressa = true;
  etq.idMotivoSegundaVia = 4.0;
  etq.nomeTerminal = QStringLiteral("BALANCA01");
  RunJob(etq);
  // Both marks are now set, because the records were already printed by the job before. The
  // database reports the user in upper case.
  EXPECT_EQ(registro(1), QStringLiteral("1/1/%1").arg(base.erp.user.toUpper()));
  EXPECT_EQ(base.Value(QStringLiteral("SELECT SEGUNDA_VIA FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 700101")).AsInteger(), 1);
  EXPECT_EQ(base.Value(QStringLiteral("SELECT ID_LOTE_ENTRADA || '/' || ID_MOTIVO_SEGUNDA_VIA || '/' || ESTACAO FROM KESTO_PCP.SEGUNDA_VIA")).AsString(),
            QStringLiteral("700101/4/BALANCA01"));
  // A second copy of a badge never printed marks it printed.
  etq.dataAbate = Variant::FromDate(EncodeDate(2024, 3, 14));
  RunJob(etq);
  // The request asks for a second copy, but for this record it is the first print, so the copy
  // mark and the user stay empty.
  EXPECT_EQ(registro(3), QStringLiteral("1/0/"));

  // A failed print takes the mark back; the log row stays.
  TEtiqueta falha = BoxLabel(60, QStringLiteral("/nao/existe/LPT9"), QStringLiteral("00010001001"));
  // No lot is created here, the box exists already; that is why the message says it is recorded.
  falha.seta2ViaImpressa = true;
  falha.idMotivoSegundaVia = 4.0;
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("Problemas ao abrir a porta /nao/existe/LPT9 da impressora !\rMotivo: %1.\rA caixa 00010001001 "
                           "está gravada; a etiqueta não foi impressa.")
                .arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
  RunJob(falha);
  // The mark had been set by the earlier copies and is cleared even so.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT SEGUNDA_VIA FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 700101")).AsInteger(), 0);
  // Two copies that printed and the one that failed.
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.SEGUNDA_VIA")).AsInteger(), 3);
}

// Makes three jobs fail after their lot is created, each at another point, and checks that the lot
// is deleted every time. Where the storage allows it, a hook on the delete also records which
// motive the cancel announced.
TEST(ProductionSteps, CancelOfEachMotiveReachesTheLotDeleteWithThePackageVariables) {
  LabelsDatabase base;
  ProducaoFixture(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  // The job records the box itself, and a failed label cancels it: the
  // message does not say it is recorded.
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("Problemas ao abrir a porta /nao/existe/LPT9 da impressora !\rMotivo: %1.\rA etiqueta da caixa C04 "
                           "não foi impressa.")
                .arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
  // The inactive layout brings up two messages, this one and the next, which names the layout by
  // number and by the description FieldLayout gives it. The last one belongs to layout 62. They
  // are queued in the order the jobs run.
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("O Layout Informado(61) encontra-se inativo! Por favor, verifique!"));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Containing(QStringLiteral("61 - CAMPOS!"));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Containing(QStringLiteral("Layout (62)"));
  // What the delete sees of the package variables: a trigger of the server
  // is handed only those a getter reads, and these have none, so only the
  // file shows them.
  const bool arquivo = base.erp.Storage() == testsupport::ErpStorage::File;
  // Declared before the hook, whose body writes into it by reference, so that the hook is gone
  // first at the end of the test.
  QStringList vistos;
  // Optional, because the hook is installed for the file storage only and would have no server
  // body to run.
  std::optional<TesteRowHook> apagado;
  if (arquivo)
    apagado.emplace(base, "KESTO_PCP.TESTE_LOTE_APAGADO", "KESTO_PCP.LOTE_ENTRADA", engine::RowChange::Delete,
                    [&vistos](engine::Session& s, const engine::RowChange&) {
                      // Only the first three characters of the motive are kept, the code such as
                      // "04-"; the free text behind it is not part of this test.
                      vistos << s.PackageVariable(QStringLiteral("KESTO_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO")).AsString() +
                                    u':' +
                                    s.PackageVariable(QStringLiteral("KESTO_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"))
                                        .AsString()
                                        .left(3);
                    },
                    nullptr);
  // "04-": the label file cannot reach its port.
  TEtiqueta etq = BoxLabel(60, QStringLiteral("/nao/existe/LPT9"), QStringLiteral("C04"));
  // Without a lot of its own the job would have nothing to cancel, and the delete hook would not
  // fire.
  etq.geraLoteEntrada = true;
  RunJob(etq);
  // "03-": an inactive field layout; "02-": a layout without rows.
  base.FieldLayout(61, QStringLiteral("SELECT 1 A FROM DUAL"), 0);
  // The request is built anew rather than changed, so the port and box of the previous job do not
  // carry over.
  etq = BoxLabel(61, QStringLiteral("LPT1"), QStringLiteral("C03"));
  etq.geraLoteEntrada = true;
  RunJob(etq);
  base.FieldLayout(62, QStringLiteral("SELECT 1 A FROM DUAL WHERE 1 = 0"));
  etq = BoxLabel(62, QStringLiteral("LPT1"), QStringLiteral("C02"));
  etq.geraLoteEntrada = true;
  RunJob(etq);
  // One entry for each job, in the order they ran: port, inactive layout, no rows.
  if (arquivo) EXPECT_EQ(vistos, (QStringList{QStringLiteral("1:04-"), QStringLiteral("1:03-"), QStringLiteral("1:02-")}));
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA LIKE 'C0%'")).AsInteger(), 0);
}

}  // namespace

namespace {

// Internal-label mode: the count (also as REPRESENTANTE), the product code as
// EMPRESA, the barcode and the form's extra parameters reach a ZPL layout.
TEST(ProductionSteps, InternalLabelsBindTheirParameters) {
  // ProducaoFixture is not needed, since these requests neither run the checks nor create a lot.
  LabelsDatabase base;
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  // The template prints each parameter in its own place, so a wrong or missing binding can be told
  // from its position.
  base.ZplLayout(70,
                 QStringLiteral("SELECT :QUANTIDADE_ETIQUETAS Q, :REPRESENTANTE R, :EMPRESA E, :CODIGO_BARRA B, :TURNO T, "
                                ":NUMERO_CAIXA C FROM DUAL"),
                 QStringLiteral("<<Q>>|<<R>>|<<E>>|<<B>>|<<T>>|<<C>>"));
  // Each row gives a parameter name and its value, under the quoted lower-case column names. The
  // second row tries to replace the box number, which the request already sets; the label must
  // still show ISENTO.
  TQuery extras;
  extras.SQL.Add(QStringLiteral("SELECT 'TURNO' \"parametro\", 'NOITE' \"valor\" FROM DUAL UNION ALL "
                                "SELECT 'NUMERO_CAIXA', 'OUTRA' FROM DUAL"));
  extras.Open();
  TEtiqueta etq = BoxLabel(70, QStringLiteral("LPT1"), QStringLiteral("ISENTO"));
  // In this mode the count is a value on the label and not the number of labels to print.
  etq.qtdEtiquetas = 3;
  etq.codigoProduto = QStringLiteral("4512");
  etq.codigoBarrasEtiquetaInterna = QStringLiteral("0199");
  // Passed as a pointer, so the query has to stay open and alive until the jobs have finished.
  etq.Q_ParametrosAdicionais = &extras;
  TGeraEtiquetaTesteira::CriarEtq(etq, true);
  ASSERT_TRUE(WaitForLabelJobs());
  ASSERT_TRUE(lpt.WaitForLines(1));
  // Read from the left: the count, the count again as representative, the product code in the
  // place of the company, the barcode, the extra TURNO and the request's own box number.
  EXPECT_EQ(Strip(lpt.Lines()), QList<QByteArray>{"3|3|4512|0199|NOITE|ISENTO"}) << "one label for the whole count";

  // Outside internal-label mode none of them is bound.
  lpt.Clear();
  // The capture was cleared first, so the wait below counts only the new label.
  base.ZplLayout(71, QStringLiteral("SELECT :EMPRESA E FROM DUAL"), QStringLiteral("E<<E>>"));
  etq.idLayoutImpressao = 71;
  etq.qtdEtiquetas = 1;
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
  ASSERT_TRUE(WaitForLabelJobs());
  ASSERT_TRUE(lpt.WaitForLines(1));
  // Here EMPRESA is the request's company, 1, and not the product code 4512, which is still set in
  // the same request.
  EXPECT_EQ(Strip(lpt.Lines()), QList<QByteArray>{"E1"});
}

}  // namespace
