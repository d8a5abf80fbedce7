// The header validation every save of a reception header passes: the rules as
// one table of cases (what the header holds, what the plant's data and
// switches say, the message and its kind), each refusal leaving the header in
// edit with nothing written; and the warehouse question on the detail form.

#include <functional>

#include "framework/U_Mensagem_Expedicao.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

// Picks what the loop expects of a save. Nenhuma means it must go through, and the other three
// mean a refusal. Erro is checked by its icon alone, while Aviso and Advertencia share the warning
// icon and are told apart by the window title.
enum class Caixa { Nenhuma, Erro, Aviso, Advertencia };

// The stored row of a header, every column as text ("" without the row).
QString LinhaGravada(const testsupport::ErpTestDatabase& erp, int id) {
  // Selecting every column lets the tests notice a change in any of them without naming them. The
  // row is read from the database and not from the form's dataset, so edits that were never posted
  // do not show up here.
  engine::Result r =
      erp.session->Execute(QStringLiteral("SELECT * FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1").arg(id));
  // A new header has no row until it is saved, so its text is empty before the save and still
  // empty after a refused one. That lets new and existing headers share the same before-and-after
  // comparison.
  if (r.rows.empty()) return {};
  QStringList cols;
  for (const Variant& v : r.rows[0]) cols << v.AsString();
  // The joined text is only compared with another reading of the same row and is never split
  // again, so a separator occurring inside a value does no harm.
  return cols.join(u'|');
}

// Adds two helpers to the reception fixture: one fills the open dataset with a header that passes
// validation, the other changes the plant's switches in the database. Both are const because they
// change data outside the fixture object, not its members.
class HeaderValidationTest : public ReceptionTest {
 protected:
  // A new transfer on a shipping list that exists, as the detail form fills it.
  void CabecalhoValido() const {
    // The dataset must already be in insert or edit when this runs. Each case for a new header
    // starts from these values and then alters what it is about, so a refusal can be traced to
    // that alteration. Reception type, entry form and reception day are left as the insert gave
    // them.
    Campo("Código Entidade")->SetAsInteger(1005);
    Campo("TIPO_DOCUMENTO")->SetAsString(QStringLiteral("R"));
    Campo("NUMERO_ROMANEIO")->SetAsString(QStringLiteral("5001"));
    Campo("Código Almoxarifado")->SetAsInteger(1);
  }
  // The text lands directly after SET, so one call can change several columns when they are
  // separated by commas. The change stays in the database after the case that made it, which is
  // why the loop clears the switches at the start of each round.
  void Parametros(const QString& sets) const {
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ") + sets + QStringLiteral(" WHERE CODIGO_EMPRESA = 1"));
  }
};

// Runs the whole table against one database: each round resets the shared data, opens a fresh
// list, prepares the case, edits a header, tries to save it and compares the stored row before and
// after. Rows saved by one case remain for the next ones.
TEST_F(HeaderValidationTest, EveryRuleInItsOrder) {
  using Set = std::function<void()>;
  // Returns a step to run later, because no header is open while the table is being built. The
  // field is looked up when the step runs, so it reaches the dataset of that round. Only the
  // pointer to the field name is kept, so names must be string literals; the value is copied.
  auto set = [this](const char* campo, const Variant& v) { return [this, campo, v] { Campo(campo)->SetValue(v); }; };
  auto todos = [](std::initializer_list<Set> passos) {
    // The array behind an initializer_list does not outlive the call, so the steps are copied into
    // a vector that the returned function owns. They run in the order written, and a later step on
    // the same field wins.
    std::vector<Set> v(passos);
    return [v] {
      for (const Set& s : v) s();
    };
  };
  // An invoice as the header's document.
  auto nota = [&](int entidade, int numero, const char* serie = "1") {
    // The steps are built at once and hold their own copies, so nothing refers to the arguments
    // after the return. On a new header, N replaces the document type R set by CabecalhoValido,
    // while shipping list 5001 stays in its field beside the invoice number.
    return todos({set("TIPO_DOCUMENTO", QStringLiteral("N")), set("Código Entidade", entidade),
                  set("Número Nota Entrada", numero), set("Série", QString::fromLatin1(serie))});
  };
  const Variant nulo = Variant::Null();
  // Expected when a plate is typed but no ID_PESAGEM is given; the plate is then emptied as well.
  // With an ID_PESAGEM the outcome depends on the weighing: 71 and 72 fill in the plate, while 73,
  // four days old, is refused with a different message.
  const QString placaPesagem = QStringLiteral(
      "ATENÇÃO! É necessário informar a Pesagem Balanção, pois o Parâmetro \"Solicita Placa do "
      "Caminhão\" está marcado. Por favor verifique.");
  // Belongs to the check behind VALIDA_DOC_REC_TRANSF_PRODUTO. Shipping list 5003, with no box
  // left to come, leads to it on a new header and on one moved to that list, and so does invoice
  // 12099; list 5002, with a box still to come, passes.
  const QString semConsistencia = QStringLiteral(
      "ATENÇÃO! Não foi encontrado Consistência Entrada na Trasnferência de Produtos para o "
      "Documento informado. Por favor Verifique.");
  // Belongs to the invoice check made without that switch, under stock-control version 2. The
  // entity counts as well as the number: invoice 12003 saves for entity 1005 in an earlier case
  // but is refused with this text for entity 1002.
  const QString notaNaoLocalizada = QStringLiteral(
      "Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a "
      "Entidade Informada. Por favor verifique.");
  // Shared by the two documents: an invoice header without its number and a shipping list header
  // without its number are refused in the same words.
  const QString informeDocumento = QStringLiteral("É necessário informar o número do documento! ");
  // Common ending of the six messages about an inactive or unknown entity, carrier or farmer.
  const QString cadastro = QStringLiteral("Verificar o Cadastro de Entidades! ");

  // One row per case. The table lives inside the test so that its functions can use the fixture
  // and the helpers above; they capture by reference and must not outlast the test body.
  const struct Caso {
    const char* what;
    // Passed to AbreLista, so every case opens the list anew under its own type.
    int tipo;          // item of the type choice: 0 E, 1 N, 2 X, 3 C, 4 R, 5 A
    // An existing header is edited as it is stored, without the values of CabecalhoValido, so such
    // a case depends on what the test data and earlier cases left in that row.
    int id;            // 0: a new header
    // The loop calls this once the list is open, since several cases set members of lista, and
    // before the grid is refreshed, so rows written here with SQL are what the edit starts from.
    Set prepara;       // plant data, switches and form state, before the list opens
    // Runs last before the save, over the valid values of a new header or the stored ones of an
    // existing one. An existing header that should save needs a real change here, because the loop
    // requires its stored row to differ afterwards.
    Set campos;        // what the header holds
    QString mensagem;  // empty: the header saves
    // This value, not an empty message, decides whether the loop expects a refusal, so the two
    // must be kept in step when a case is added.
    Caixa caixa;
    // Called after a save and after a refusal alike, while the header is still current. That is
    // how the plate case can see that the field was emptied although nothing was written. Cases
    // without further checks leave it out.
    std::function<void()> confere = nullptr;
  } casos[] = {
      // What every save sets: category, descriptions, purchase order.
      {"a valid new transfer saves with its category, descriptions and purchase order",
       0,
       0,
       nullptr,
       todos({set("CODIGO_CATEGORIA", 5), set("Ano Ordem Compra", 2024), set("Número Ordem Compra", 15)}),
       {},
       Caixa::Nenhuma,
       [&] {
         // Only category code 5 is set by the case; the save has to find the matching key, 50, by
         // itself.
         EXPECT_EQ(Campo("ID_CATEGORIA_RECEPCAO_PRODUTO")->AsInteger(), 50);
         EXPECT_EQ(Campo("Descrição Tipo Recepção")->AsString(), QStringLiteral("Transferência Produto"));
         EXPECT_EQ(Campo("Descrição Forma Entrada")->AsString(), QStringLiteral("Leitor"));
         // The year and the number are joined with a hyphen: 2024 and 15 give 2024-15.
         EXPECT_EQ(Campo("Ordem Compra")->AsString(), QStringLiteral("2024-15"));
       }},
      {"an entry form without its description keeps the one it had",
       0,
       0,
       nullptr,
       todos({set("Forma Entrada", QStringLiteral("P")), set("Descrição Forma Entrada", QStringLiteral("antes"))}),
       {},
       Caixa::Nenhuma,
       [&] { EXPECT_EQ(Campo("Descrição Forma Entrada")->AsString(), QStringLiteral("antes")); }},
      // Returns and the return bulletin.
      {"a return while returns go through the bulletin", 0, 0, [&] { lista->vDevolucaoSaidaBoletim = true; },
       set("Tipo Recepção", QStringLiteral("D")),
       QStringLiteral("Não é possível efetuar a Devolução por este programa. Utilize o Boletim de Ocorrência de Devoluções!"),
       Caixa::Aviso},
      {"a return without the bulletin saves", 0, 0, nullptr, set("Tipo Recepção", QStringLiteral("D")), {}, Caixa::Nenhuma},
      // Traced receptions are not made here.
      {"a new traced reception", 4, 0, nullptr, nullptr,
       QStringLiteral("Não é possível informar uma Recepção de Rastreados! Utilize o Cadastro de Recepção Produto."),
       Caixa::Aviso},
      {"an existing traced reception stays traced",
       4,
       106,
       nullptr,
       set("OBSERVACAO", QStringLiteral("revisto")),
       {},
       Caixa::Nenhuma},
      {"an existing transfer turned traced", 0, 101, nullptr, set("Tipo Recepção", QStringLiteral("R")),
       QStringLiteral("Não é possível informar uma Recepção de Rastreados! Utilize o Cadastro de Recepção Produto."),
       Caixa::Aviso},
      // A closed header.
      {"a closed header", 0, 102, nullptr, set("OBSERVACAO", QStringLiteral("x")),
       QStringLiteral("Não é permitido alterar uma recepção já encerrada!"), Caixa::Erro},
      // The entity.
      {"no entity", 0, 0, nullptr, set("Código Entidade", nulo), QStringLiteral("O campo entidade é obrigatório. Verifique!"),
       Caixa::Erro},
      // The purchase order, where the plant requires it.
      {"the purchase order required", 0, 0, [&] { lista->F_Recepcao_Produto_Detalhe->vObrigatorioOC = 1; }, nullptr,
       QStringLiteral("A ordem de compra é campo obrigatório. Verifique!"), Caixa::Erro},
      {"the purchase order required, but not of a return",
       0,
       0,
       [&] { lista->F_Recepcao_Produto_Detalhe->vObrigatorioOC = 1; },
       set("Tipo Recepção", QStringLiteral("D")),
       {},
       Caixa::Nenhuma},
      {"the purchase order required and given",
       0,
       0,
       [&] { lista->F_Recepcao_Produto_Detalhe->vObrigatorioOC = 1; },
       set("Número Ordem Compra", 15),
       {},
       Caixa::Nenhuma},
      // The reception day.
      {"no reception day", 0, 0, nullptr, set("Data Recepção", nulo),
       QStringLiteral("O campo Data Recepção é obrigatório. Verifique!"), Caixa::Erro},
      // The warehouse of received boxes: the boxes of the header being saved
      // count, whatever a form shows.
      {"boxes received and no warehouse", 0, 112, nullptr, set("OBSERVACAO", QStringLiteral("x")),
       QStringLiteral("O campo Almoxarifado é obrigatório. Verifique!"), Caixa::Erro},
      {"no boxes and no warehouse", 0, 101, nullptr, set("Código Almoxarifado", nulo), {}, Caixa::Nenhuma},
      // The local export order of a triangular transfer.
      {"a triangular transfer without its local export order", 2, 0, nullptr, set("SEQUENCIAL_PEDIDO_EXPORT_LOCAL", 7999),
       QStringLiteral("Pedido Exportação Local informado não encontrado!"), Caixa::Advertencia},
      {"a triangular transfer with its local export order skips the document check",
       2,
       0,
       nullptr,
       todos({set("SEQUENCIAL_PEDIDO_EXPORT_LOCAL", 7010), set("NUMERO_ROMANEIO", QStringLiteral("9999"))}),
       {},
       Caixa::Nenhuma,
       [&] { EXPECT_EQ(Campo("Descrição Tipo Recepção")->AsString(), QStringLiteral("Exportação")); }},
      // The document: invoice or shipping list.
      {"an invoice without its number", 3, 0, nullptr, set("TIPO_DOCUMENTO", QStringLiteral("N")), informeDocumento, Caixa::Erro},
      {"a closed entry invoice", 3, 0, nullptr, nota(1002, 3001),
       QStringLiteral("Documento Inválido! Nota Entrada informada já está Fechada! Verifique!"), Caixa::Aviso},
      {"an entry invoice entered another day", 3, 0, nullptr, nota(1002, 3002),
       QStringLiteral(
           "Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota Entrada no. "
           "3002 com data de entrada: 14/03/2024! A data de entrada da nota e a data da recepção física precisam ser as "
           "mesmas!"),
       Caixa::Erro},
      {"an entry invoice entered the same day", 3, 0, nullptr, nota(1002, 3003), {}, Caixa::Nenhuma},
      {"a shipping list without its number", 0, 0, nullptr, set("NUMERO_ROMANEIO", nulo), informeDocumento, Caixa::Erro},
      {"a shipping list nobody knows", 0, 0, nullptr, set("NUMERO_ROMANEIO", QStringLiteral("9999")),
       QStringLiteral("O documento(Romaneio 9999) informado não existe! \r\nÉ obrigatório informar o documento!"),
       Caixa::Advertencia},
      {"letters for a shipping list", 0, 0, nullptr, set("NUMERO_ROMANEIO", QStringLiteral("5O01")),
       QStringLiteral("O documento(Romaneio 5O01) informado não existe! \r\nÉ obrigatório informar o documento!"),
       Caixa::Advertencia},
      {"a shipping list known by its expected boxes only",
       0,
       0,
       nullptr,
       set("NUMERO_ROMANEIO", QStringLiteral("5002")),
       {},
       Caixa::Nenhuma},
      // A stock return and the release of its lots.
      {"a stock return whose lot waits for its production order", 1, 0, nullptr, nota(1002, 12005),
       QStringLiteral("Operação não permitida! É necessário primeiro encerrar a OP 55 Por favor, verifique!"),
       Caixa::Advertencia},
      {"a stock return whose lot waits for an entry invoice", 1, 0, nullptr, nota(1002, 12006),
       QStringLiteral("Operação não permitida! É necessário primeiro encerrar a Nota de Entrada 4321 Por favor, verifique!"),
       Caixa::Advertencia},
      {"a stock return of released lots, its invoice number being no entry invoice's",
       1,
       0,
       nullptr,
       nota(1002, 12007),
       {},
       Caixa::Nenhuma},
      // The truck weighing of the plate.
      {"the plate asked for and no weighing", 0, 0, [&] { Parametros(QStringLiteral("SOLICITA_PLACA_RECEPCAO = 1")); },
       set("PLACA_VEICULO", QStringLiteral("ABC1234")), placaPesagem, Caixa::Aviso,
       [&] { EXPECT_TRUE(Campo("PLACA_VEICULO")->IsNull()) << "the plate is cleared"; }},
      {"a weighing four days old", 0, 0, [&] { Parametros(QStringLiteral("SOLICITA_PLACA_RECEPCAO = 1")); },
       set("ID_PESAGEM", 73), QStringLiteral("ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique."), Caixa::Erro},
      {"a weighing three days old gives the plate",
       0,
       0,
       [&] { Parametros(QStringLiteral("SOLICITA_PLACA_RECEPCAO = 1")); },
       set("ID_PESAGEM", 72),
       {},
       Caixa::Nenhuma,
       [&] { EXPECT_EQ(Campo("PLACA_VEICULO")->AsString(), QStringLiteral("QRV2B34")); }},
      {"a weighing made this morning gives the plate",
       0,
       0,
       [&] { Parametros(QStringLiteral("SOLICITA_PLACA_RECEPCAO = 1")); },
       set("ID_PESAGEM", 71),
       {},
       Caixa::Nenhuma,
       [&] { EXPECT_EQ(Campo("PLACA_VEICULO")->AsString(), QStringLiteral("QRV1A23")); }},
      {"a traced reception needs no weighing",
       4,
       106,
       [&] { Parametros(QStringLiteral("SOLICITA_PLACA_RECEPCAO = 1")); },
       set("OBSERVACAO", QStringLiteral("x")),
       {},
       Caixa::Nenhuma},
      // The carrier.
      {"the carrier required and missing", 0, 0, [&] { Parametros(QStringLiteral("OBRIG_INF_TRANSP_RECEPCAO = 1")); }, nullptr,
       QStringLiteral("ATENÇÃO. É Obrigatório informar a Transportadora. Por favor verifique."), Caixa::Aviso},
      {"a carrier without a name", 0, 0, [&] { Parametros(QStringLiteral("OBRIG_INF_TRANSP_RECEPCAO = 1")); },
       set("SEQUENCIAL_TRANSPORTADORA", 3), QStringLiteral("ATENÇÃO! Transportadora inválida. Por favor verifique."),
       Caixa::Aviso},
      {"the carrier required and given",
       0,
       0,
       [&] { Parametros(QStringLiteral("OBRIG_INF_TRANSP_RECEPCAO = 1")); },
       set("SEQUENCIAL_TRANSPORTADORA", 1),
       {},
       Caixa::Nenhuma},
      // A transfer's document and its expected boxes: checked when a header takes
      // its document, not on every later save.
      {"a new transfer on a shipping list that is all in", 0, 0,
       [&] { Parametros(QStringLiteral("VALIDA_DOC_REC_TRANSF_PRODUTO = 1")); }, set("NUMERO_ROMANEIO", QStringLiteral("5003")),
       semConsistencia, Caixa::Aviso},
      {"a new transfer on a shipping list with a box to come",
       0,
       0,
       [&] { Parametros(QStringLiteral("VALIDA_DOC_REC_TRANSF_PRODUTO = 1")); },
       set("NUMERO_ROMANEIO", QStringLiteral("5002")),
       {},
       Caixa::Nenhuma},
      {"a transfer whose shipping list came in since saves again",
       0,
       101,
       [&] {
         Parametros(QStringLiteral("VALIDA_DOC_REC_TRANSF_PRODUTO = 1"));
         // Writing list 5003 with SQL makes it the document the header already had. The edit then
         // touches only the remark, so the document check is not repeated. The next case sets the
         // same 5003 in the edit itself, moving away from 5002, and is refused.
         Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET NUMERO_ROMANEIO = '5003' WHERE ID_RECEPCAO_PRODUTO = 101"));
       },
       set("OBSERVACAO", QStringLiteral("conferido")),
       {},
       Caixa::Nenhuma},
      {"an existing transfer moved to a shipping list that is all in", 0, 101,
       [&] { Parametros(QStringLiteral("VALIDA_DOC_REC_TRANSF_PRODUTO = 1")); }, set("NUMERO_ROMANEIO", QStringLiteral("5003")),
       semConsistencia, Caixa::Aviso},
      {"a transfer on the sister plant's invoice",
       0,
       0,
       [&] { Parametros(QStringLiteral("VALIDA_DOC_REC_TRANSF_PRODUTO = 1")); },
       nota(1005, 12003),
       {},
       Caixa::Nenhuma},
      {"a transfer on an invoice nobody sent", 0, 0,
       [&] {
         Parametros(QStringLiteral("VALIDA_DOC_REC_TRANSF_PRODUTO = 1"));
         // Leaving version 2 turns off the other invoice check, which would refuse 12099 with its
         // own message. The refusal expected here can then come only from the check that the
         // switch turns on.
         lista->VERSAO_CONTROLE_ESTOQUE = 1;
       },
       nota(1005, 12099), semConsistencia, Caixa::Aviso},
      // Entity, carrier and farmer registered and active.
      {"an inactive entity", 0, 0, nullptr, set("Código Entidade", 1004),
       QStringLiteral("Atenção! Essa Entidade encontra-se inativada no Sistema. ") + cadastro, Caixa::Erro},
      {"an unknown entity", 0, 0, nullptr, set("Código Entidade", 9999),
       QStringLiteral("Atenção! Entidade 9999 não cadastrada no Sistema. ") + cadastro, Caixa::Erro},
      {"an inactive carrier", 0, 0, nullptr, set("SEQUENCIAL_TRANSPORTADORA", 2),
       QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. ") + cadastro, Caixa::Erro},
      {"an unknown carrier", 0, 0, nullptr, set("SEQUENCIAL_TRANSPORTADORA", 99),
       QStringLiteral("Atenção! Transportadora 99 não cadastrada no Sistema. ") + cadastro, Caixa::Erro},
      {"an inactive farmer", 0, 0, nullptr, set("CODIGO_PECUARISTA", 1004),
       QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. ") + cadastro, Caixa::Erro},
      {"an unknown farmer", 0, 0, nullptr, set("CODIGO_PECUARISTA", 9999),
       QStringLiteral("Atenção! Pecuarista 9999 não cadastrado no Sistema. ") + cadastro, Caixa::Erro},
      {"an active farmer and carrier",
       0,
       0,
       nullptr,
       todos({set("CODIGO_PECUARISTA", 1007), set("SEQUENCIAL_TRANSPORTADORA", 1)}),
       {},
       Caixa::Nenhuma},
      // A transfer's invoice among the entity's expected boxes.
      {"a transfer's invoice not among the entity's expected boxes", 0, 0, nullptr, nota(1005, 12099), notaNaoLocalizada,
       Caixa::Aviso},
      {"a transfer's invoice among another entity's expected boxes", 0, 0, nullptr, nota(1002, 12003), notaNaoLocalizada,
       Caixa::Aviso},
      {"a transfer's invoice in a storage return file", 0, 0, nullptr, nota(1005, 777, "2"), {}, Caixa::Nenhuma},
      {"a transfer weighed on the scale is not checked",
       0,
       0,
       nullptr,
       todos({set("Forma Entrada", QStringLiteral("b")), nota(1005, 12099)}),
       {},
       Caixa::Nenhuma},
      {"outside stock-control version 2 it is not checked",
       0,
       0,
       [&] { lista->VERSAO_CONTROLE_ESTOQUE = 1; },
       nota(1005, 12099),
       {},
       Caixa::Nenhuma},
      {"an existing transfer keeping its invoice is not checked again",
       0,
       101,
       [&] {
         // Invoice 12099 is among nobody's expected boxes and would be refused on a new transfer.
         // Stored beforehand and left alone by the edit, it must not stop the save.
         Exec(
             QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET NUMERO_NOTA_ENTRADA = 12099 WHERE ID_RECEPCAO_PRODUTO = 101"));
       },
       set("OBSERVACAO", QStringLiteral("x")),
       {},
       Caixa::Nenhuma},
      {"an existing transfer changing the invoice's series", 0, 101,
       [&] {
         // The same stored invoice as in the case before, but now the series changes while the
         // number stays. The series is part of what identifies the invoice, so this counts as
         // taking a new document and the check runs.
         Exec(
             QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET NUMERO_NOTA_ENTRADA = 12099 WHERE ID_RECEPCAO_PRODUTO = 101"));
       },
       set("Série", QStringLiteral("2")), notaNaoLocalizada, Caixa::Aviso},
  };

  // Covers the switches that the cases turn on. A case that uses another column of PARAMETROS
  // needs it added here, or its value leaks into the cases that follow.
  const QString limpa =
      QStringLiteral("SOLICITA_PLACA_RECEPCAO = 0, OBRIG_INF_TRANSP_RECEPCAO = 0, VALIDA_DOC_REC_TRANSF_PRODUTO = 0");
  for (const Caso& c : casos) {
    // All cases fail on the same source lines, so the case's description is attached to each
    // failure to tell them apart.
    SCOPED_TRACE(c.what);
    Parametros(limpa);
    // Header 101 serves several cases, some of which change its document with SQL. Only the two
    // document columns are put back; its other columns keep what an earlier case saved.
    Exec(
        QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET NUMERO_ROMANEIO = '5002', NUMERO_NOTA_ENTRADA = NULL "
                       "WHERE ID_RECEPCAO_PRODUTO = 101"));
    // Closing the previous list also discards the members a case changed on it, such as
    // vDevolucaoSaidaBoletim or VERSAO_CONTROLE_ESTOQUE. In the first round there may be no list
    // yet.
    if (lista) lista->Free();
    TF_Recepcao_Produto* f = AbreLista(c.tipo);
    // The lines below use the form, so a list that fails to open ends the whole test and not just
    // this case.
    ASSERT_TRUE(f);
    // One case edits header 102, which is closed, so the list has to include closed headers. The
    // box is ticked before the refresh below so that the reload takes it into account.
    f->cbRecepcaoEncerrada->SetChecked(true);
    if (c.prepara) c.prepara();
    f->AtualizaGrid(nullptr);  // what the preparation wrote
    const int id = c.id;
    int novo = 0;
    if (id == 0) {
      f->MainTable->Insert();
      // The insert already gives the header its key, before anything is saved. It is kept so that
      // the row can be looked up after the save attempt.
      novo = Campo("ID_RECEPCAO_PRODUTO")->AsInteger();
      CabecalhoValido();
    } else {
      VaiPara(id);
      f->MainTable->Edit();
    }
    // Taken after the preparation, so that its SQL changes are not mistaken for the work of the
    // save, and before the save is tried.
    const QString antes = LinhaGravada(erp, id ? id : novo);
    if (c.campos) c.campos();
    if (c.caixa != Caixa::Nenhuma) {
      // The answer must be registered before the save, because the message box opens while Grava
      // is running.
      ui::Expectation& e = script->ExpectMessage(mrOk).Text(c.mensagem);
      if (c.caixa == Caixa::Erro)
        e.Icon(ui::MsgIcon::Error);
      else if (c.caixa == Caixa::Aviso)
        e.Icon(ui::MsgIcon::Warning).Title(QStringLiteral("Aviso"));
      else
        e.Icon(ui::MsgIcon::Warning).Title(QStringLiteral(".:: Advertência ::."));
      // The user has already been told by the message box; EAbort then only breaks off the save,
      // and nothing is posted.
      EXPECT_THROW(Grava(), EAbort);
      // Checked as "not browsing" because a new header stays in insert and an existing one in
      // edit.
      EXPECT_NE(f->MainTable->State(), TDataSetState::dsBrowse) << "the header stays in edit";
      EXPECT_EQ(LinhaGravada(erp, id ? id : novo), antes) << "nothing written";
      // The row comparison sees only the database. This covers the dataset's own side: no change
      // may be left waiting to be written later.
      EXPECT_FALSE(f->MainTable->UpdatesPending());
    } else {
      EXPECT_NO_THROW(Grava());
      EXPECT_EQ(f->MainTable->State(), TDataSetState::dsBrowse);
      // A new header goes from empty text to a row. For an existing one the values must really
      // change, which is why the two cases that save header 106 write different remarks, "revisto"
      // and then "x".
      EXPECT_NE(LinhaGravada(erp, id ? id : novo), antes) << "the header is written";
    }
    if (c.confere) c.confere();
    // Catches a save that was broken off without showing its message, which the exception check
    // alone would accept.
    EXPECT_EQ(script->PendingExpectations(), 0);
    // A refused header is still being edited. It is dropped here, along with any held changes,
    // before the next round frees the form.
    f->MainTable->Cancel();
    f->MainTable->CancelUpdates();
  }
}

// On the detail form, a header without a warehouse is refused with the big
// message and the warehouse box takes the focus; with one it saves.
TEST_F(HeaderValidationTest, TheDetailFormAsksForTheWarehouseWhereItShowsIt) {
  TF_Recepcao_Produto* f = AbreLista();
  // This function runs only when the detail form opens, during the click on B_Novo further down.
  // Both forms are therefore announced before that click.
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& d) {
    CabecalhoValido();
    // Filling in the valid header and then clearing one field leaves the warehouse as the only
    // thing for the save to object to.
    Campo("Código Almoxarifado")->Clear();
    ui::UserClick(d.B_Grava);
    EXPECT_TRUE(d.isVisible());
    // The first save click has brought up the message form announced below and returned, with the
    // detail form still open and the focus moved to the missing field.
    EXPECT_EQ(d.ActiveControl(), d.dbAlmoxarifado);
    EXPECT_EQ(f->MainTable->State(), TDataSetState::dsInsert);
    d.dbAlmoxarifado->SelectAll();
    // The key is sent to the form and not to the warehouse box, so it also depends on the focus
    // being where the check above expects it. Selecting the text first makes the 1 replace any
    // content.
    ui::TypeText(&d, QStringLiteral("1"));
    ui::UserClick(d.B_Grava);
  });
  script->ExpectForm(QStringLiteral("TF_Mensagem_Expedicao"), mrOk).Text(QStringLiteral("Atenção! Informe o Almoxarifado!"));
  ASSERT_TRUE(ui::UserClick(f->B_Novo));
  // Key 1 is the one the first new header of this test receives. The warehouse is read from the
  // database, and since the preset 1 was cleared, the stored 1 must be the one typed by the user.
  EXPECT_EQ(Valor(QStringLiteral("SELECT CODIGO_ALMOXARIFADO FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1"))
                .AsInteger(),
            1);
}

}  // namespace
