/*
 * Lists the boxes received for one product of a reception, lets the user change a box's
 * destination and reverses boxes. Abre sets the parameters and opens the list; FormShow then
 * settles who may delete and which columns appear. A deletion goes from B_ExcluiClick to
 * ExcluiCaixa, which works on the current row of Q_Item_Recepcao, and the list is reopened
 * afterwards. Grid, totals and the change dialog share that one query, so its cursor position
 * decides which box is acted on. EAbort is the signal that a step was refused and already
 * reported.
 */
#include "datamodule/DataModule.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"

#include "framework/FormularioTemporario.h"
#include "framework/U_KESTO.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/EstornoCaixaRecepcao.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item_Altera.h"
#include "reception/sql/TextosCabecalho.h"

namespace recepcao_detalhe_item {

// campo is the query's field name, by which FormShow also finds the columns it hides; titulo is
// the heading, in UTF-8, and largura the width.
struct TColunaItem {
  const char* campo;
  const char* titulo;
  int largura;
};
constexpr TColunaItem kColunasItens[] = {
    {"SEQUENCIA", "Seq.", 40},
    {"NUMERO_CAIXA", "Número Caixa", 110},
    {"PESO", "Peso", 70},
    {"QUANTIDADE_CAIXA", "Qtd Cx", 50},
    {"QUANTIDADE_PC", "Qtd Pcs", 55},
    {"CODIGO_ALMOXARIFADO", "Almoxarifado", 80},
    {"DATA_PRODUCAO", "Data Produção", 90},
    {"DATA_VALIDADE", "Data Validade", 90},
    {"NUMERO_LOTE", "Número Lote", 90},
    {"DESCRICAO_DESTINO", "Destino", 150},
    {"SIF", "S.I.F", 50},
    {"ETIQUETA_FORNECEDOR", "Etiqueta Fornecedor", 160},
    {"ID_PALLET", "Pallet", 70},
};

}  // namespace recepcao_detalhe_item

using namespace recepcao_detalhe_item;
using namespace recepcao_produto;

TF_Recepcao_Produto_Detalhe_Item::TF_Recepcao_Produto_Detalhe_Item(QObject* owner)
    : TCF_Recepcao_Produto_Detalhe_Item(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Detalhe_Item"));
  SetCaption(QStringLiteral("Produtos Recepcionados"));

  B_Altera = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                            QStringLiteral("Altera o destino da caixa selecionada"));
  B_Sair->raise();
  ToolBar1->Arrange();
  b_seleciona = new TButton(pnlProduto, QStringLiteral("b_seleciona"), QStringLiteral("Seleciona &Todos "));
  b_seleciona->SetBounds(760, 3, 130, 24);

  // kCaixasRecebidas has to deliver the fields named in kColunasItens, the totals, and also
  // ID_GANCHEIRA, ID_ITEM_RECEPCAO_PRODUTO, CODIGO_DESTINO and ID_DESTINO_RECEPCAO_PRODUTO, which
  // the handlers read or write.
  Q_Item_Recepcao->SQL.Assign(recepcao_sql::kCaixasRecebidas.Linhas());
  UpdateSQL1 = new TUpdateSQL(this);
  UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
  UpdateSQL1->ModifySQL.Assign(recepcao_sql::kAlteraDestinoCaixa.Linhas());
  UpdateSQL1->DeleteSQL.Assign(recepcao_sql::kExcluiCaixaRecebida.Linhas());
  // The update object gives the query its statements for changed and deleted rows. ExcluiCaixa
  // does not use the delete statement: it runs Q_Exclui_Item.
  Q_Item_Recepcao->SetUpdateObject(UpdateSQL1);
  Q_Item_Recepcao->AfterOpen = Bind(this, &TF_Recepcao_Produto_Detalhe_Item::Q_Item_RecepcaoAfterOpen);
  Q_Item_Recepcao->BeforePost = Bind(this, &TF_Recepcao_Produto_Detalhe_Item::Q_Item_RecepcaoBeforePost);

  Q_Funcionario = new TQuery(this);
  Q_Funcionario->setObjectName(QStringLiteral("Q_Funcionario"));
  Q_Funcionario->SQL.Assign(recepcao_sql::kFuncionarioItens.Linhas());
  Q_Exclui_Item = new TQuery(this);
  Q_Exclui_Item->setObjectName(QStringLiteral("Q_Exclui_Item"));
  Q_Exclui_Item->SQL.Assign(SqlEstornaCaixa());

  for (const TColunaItem& c : kColunasItens)
    DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
  // Multiple selection is what lets SelectedRows hold more than one box for B_ExcluiClick and
  // SelecionaTodos.
  DBGrid1->SetOptions(DBGrid1->Options() | dgMultiSelect);

  // The totals are read from fields of the box query itself, not added up on the form.
  Total(QStringLiteral("Quantidade Pc Total :"), QStringLiteral("QUANTIDADE_PC_TOTAL"), 0, 0);
  Total(QStringLiteral("Peso Total :"), QStringLiteral("PESO_TOTAL"), 1, 0);
  Total(QStringLiteral("Peso Médio Pc :"), QStringLiteral("PESO_MEDIO_PECA"), 2, 0);
  Total(QStringLiteral("Quantidade Caixa Total :"), QStringLiteral("QUANTIDADE_CAIXA_TOTAL"), 0, 1);
  Total(QStringLiteral("Peso Médio Caixa :"), QStringLiteral("PESO_MEDIO_CAIXA"), 1, 1);

  B_Exclui->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe_Item::B_ExcluiClick);
  B_Altera->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe_Item::B_AlteraClick);
  DBGrid1->OnDblClick = Bind(this, &TF_Recepcao_Produto_Detalhe_Item::DBGrid1DblClick);
  b_seleciona->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe_Item::b_selecionaClick);
  OnShow = Bind(this, &TF_Recepcao_Produto_Detalhe_Item::FormShow);
}

// The query is not created by this class, so it may still be in use after this part of the object
// is gone. Its two handlers are bound to this form and must be removed first.
TF_Recepcao_Produto_Detalhe_Item::~TF_Recepcao_Produto_Detalhe_Item() {
  Q_Item_Recepcao->AfterOpen = nullptr;
  Q_Item_Recepcao->BeforePost = nullptr;
}

void TF_Recepcao_Produto_Detalhe_Item::Abre(const Variant& idRecepcao, const Variant& sequencialProduto,
                                            const QString& codigo, const QString& descricao) {
  CodigoProduto = codigo;
  DescricaoProduto = descricao;
  lblDescricao->SetCaption(codigo + QStringLiteral(" - ") + descricao);
  // The parameters are changed while the query is closed, so the next Open fetches the boxes of
  // the new reception and product.
  Q_Item_Recepcao->Close();
  Q_Item_Recepcao->ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetAsFloat(idRecepcao.AsDouble());
  // A reception with no product row yet shows an empty list.
  Q_Item_Recepcao->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
      .SetAsFloat(sequencialProduto.IsClear() ? 0 : sequencialProduto.AsDouble());
  Q_Item_Recepcao->Open();
}

// Fetches the same list again with the parameters left by Abre, which must have run before.
void TF_Recepcao_Produto_Detalhe_Item::Reabre() {
  // The marks are bookmarks into the old result and would mean nothing in the new one.
  DBGrid1->SelectedRows().Clear();
  Q_Item_Recepcao->Close();
  Q_Item_Recepcao->Open();
}

void TF_Recepcao_Produto_Detalhe_Item::FormShow(TObject*) {
  // Closed and reopened so that a change of the user's permission counts at the next showing.
  Q_Funcionario->Close();
  Q_Funcionario->Open();
  // Deleting needs all three: an open reception, a staff row and a nonzero
  // PERMITE_ESTORNAR_RECEPCAO. An open reception with the flag at 0 still leaves the button and
  // the menu item disabled.
  const bool aberta = RecepcaoAberta();
  bool exclui = aberta;
  // Without a staff row, or with the flag unset, the user may not reverse.
  if (Q_Funcionario->IsEmpty() || Q_Funcionario->FieldByName(QStringLiteral("PERMITE_ESTORNAR_RECEPCAO"))->AsFloat() == 0)
    exclui = false;
  B_Exclui->SetEnabled(exclui);
  Excluir1->Enabled = exclui;

  TF_Recepcao_Produto* lista = Lista();
  const QString tipo = lista->MainTable->FieldByName(QStringLiteral("Tipo Recepção"))->AsString();
  auto mostra = [this](const char* campo, bool visivel) {
    DBGrid1->ColumnByField(QString::fromLatin1(campo))->Visible = visivel;
  };
  mostra("DATA_VALIDADE", ParametroLigado(lista, ParametroRecepcao::UtilizaDataValidade));
  mostra("NUMERO_LOTE", ParametroLigado(lista, ParametroRecepcao::UtilizaNumeroLote));
  // The S.I.F. column needs both the parameter and reception type "C"; the other three depend on
  // their parameter alone.
  mostra("SIF", ParametroLigado(lista, ParametroRecepcao::SolicitaSifCompra) && tipo == QLatin1String("C"));
  mostra("ETIQUETA_FORNECEDOR", ParametroLigado(lista, ParametroRecepcao::UtilizaEtiquetaFornecedor));
  DBGrid1->LayoutChanged();
}

// Runs after each opening, Reabre included. Weights get three decimals, so 12.5 shows as 12.500,
// and counts are shown whole.
void TF_Recepcao_Produto_Detalhe_Item::Q_Item_RecepcaoAfterOpen(TDataSet& DataSet) {
  for (const char* campo : {"PESO", "PESO_TOTAL", "PESO_MEDIO_PECA", "PESO_MEDIO_CAIXA"})
    DataSet.FieldByName(QString::fromLatin1(campo))->DisplayFormat = QStringLiteral("0.000");
  for (const char* campo : {"QUANTIDADE_PC", "QUANTIDADE_CAIXA", "QUANTIDADE_PC_TOTAL", "QUANTIDADE_CAIXA_TOTAL"})
    DataSet.FieldByName(QString::fromLatin1(campo))->DisplayFormat = QStringLiteral("0");
  // The totals panel read the row before the formats were set.
  emit DataSet.dataChanged(nullptr);
}

// Turns the typed CODIGO_DESTINO into the id that is stored, just before the row is written.
void TF_Recepcao_Produto_Detalhe_Item::Q_Item_RecepcaoBeforePost(TDataSet& DataSet) {
  const Variant id = BuscaValorCampo(QStringLiteral("KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT"),
                                     QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"), QStringLiteral("CODIGO_DESTINO"),
                                     QString(), DataSet.FieldByName(QStringLiteral("CODIGO_DESTINO"))->AsVariant());
  // A box without a destination would drop out of every list of the
  // reception: an unknown code is refused and the row stays as it was.
  if (id.IsClear()) {
    MensagemErro(QStringLiteral("Destino Inválido !"));
    // Aborting in BeforePost cancels the post, so nothing is written for an unknown code.
    Abort();
  }
  DataSet.FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->SetAsVariant(id);
}

// Reverses the box on the current row, or raises: EAbort when the step was refused, an Exception
// when it failed. A normal return means the box was removed, which the loop in B_ExcluiClick
// relies on.
void TF_Recepcao_Produto_Detalhe_Item::ExcluiCaixa() {
  TQuery& q = *Q_Item_Recepcao;
  const double gancheira = q.FieldByName(QStringLiteral("ID_GANCHEIRA"))->AsFloat();
  if (gancheira != 0) {
    // A hook rack is reversed as a whole, in the reversal form.
    MostrarMensagemExpedicao(QStringLiteral("Esta Etiqueta pertence a Gancheira ") +
                                 q.FieldByName(QStringLiteral("ID_GANCHEIRA"))->AsString() +
                                 QStringLiteral("\r É Necessário Fazer o Estorno da Etiqueta Gancheira."),
                             20);
    Abort();
  }
  const double item = q.FieldByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"))->AsFloat();
  // Set just after the removal statement has run, and tested at the end to tell a refusal from a
  // success.
  bool estornada = false;
  try {
    // The reopening question comes before the transaction: while a person
    // thinks, no other station is kept from writing.
    const RegraPalletEstorno antes = LeRegraPalletEstorno(item);
    // The question is asked just when the rule read beforehand calls for reopening; otherwise
    // reabrir is false and the lambda below does not use it.
    const bool reabrir = antes.caso == RegraPalletEstorno::Reabrir && PerguntaReabrirPallet(antes.idPallet);
    // A pallet closed since the question was asked is asked for here.
    auto resposta = [&antes, reabrir](const Variant& idPallet) {
      // The earlier answer counts for the same pallet alone. If the user agreed to reopen pallet 7
      // and the second reading names 7, that answer is reused; if it names 9, the question is put
      // again.
      return antes.caso == RegraPalletEstorno::Reabrir && idPallet.AsString() == antes.idPallet.AsString()
                 ? reabrir
                 : PerguntaReabrirPallet(idPallet);
    };
    // The box, its pallet's reopening, its lot and tag go together and are
    // committed at once; a failure leaves all of them as they were.
    TDatabaseRef db = BaseDados();
    // Created before the transaction starts, and its Mostrar is called after the commit, so no
    // message holds the transaction open. On a failure the rethrow skips Mostrar.
    TMensagensAdiadas mensagens;
    // If a transaction is already running, it is joined: commit and rollback are then left to
    // whoever started it.
    const bool propria = !db->InTransaction();
    if (propria) db->StartTransaction();
    try {
      EstornaComoUnidade([&] {
        // The rule is read again inside the transaction, because the pallet may have changed while
        // the question was open. A refusal returns without an exception and leaves estornada
        // false.
        if (!VerificaPalletEstorno(LeRegraPalletEstorno(item), resposta)) return;
        Q_Exclui_Item->ParamByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO")).SetAsFloat(item);
        Q_Exclui_Item->ExecSQL();
        estornada = true;
      });
      if (propria) db->Commit();
    } catch (...) {
      // Rolls back just a transaction started here that is still active.
      if (propria && db->InTransaction()) {
        try {
          db->Rollback();
        } catch (...) {
          // The failure of the removal is the one to report.
        }
      }
      throw;
    }
    mensagens.Mostrar();
  } catch (const EAbort&) {
    // Caught ahead of Exception so that a refusal stays an EAbort and is not turned into an error
    // message.
    throw;
  } catch (const Exception& e) {
    // Any more specific exception type is dropped here; callers receive a plain Exception with the
    // same text.
    throw Exception(e.Message());
  }
  // A refused box also stops a deletion of several, since the exception ends the loop in
  // B_ExcluiClick.
  if (!estornada) Abort();
}

void TF_Recepcao_Produto_Detalhe_Item::B_ExcluiClick(TObject*) {
  TQuery& q = *Q_Item_Recepcao;
  if (!q.Active() || q.IsEmpty()) return;
  // Receptions of type "X" are turned away before any question is asked.
  if (Lista()->MainTable->FieldByName(QStringLiteral("Tipo Recepção"))->AsString() == QLatin1String("X")) {
    MostrarMensagemExpedicao(QStringLiteral("Não é possível excluir itens avulsos de Exportação!\r"
                                            "Se precisar exclua a recepção e lance novamente."),
                             20);
    Abort();
  }
  TBookmarkList& selecionadas = DBGrid1->SelectedRows();
  // With no row or one row marked, the current row is the one deleted, after a single question.
  if (selecionadas.Count() < 2) {
    if (!Confirma(QStringLiteral("Deseja excluir o registro?"))) return;
    ExcluiCaixa();
    Reabre();
    return;
  }
  if (!Confirma(QStringLiteral("Deseja excluir todos os registros selecionados?"))) return;
  // Whatever ends the walk, the boxes deleted so far are committed and the
  // list shows what is left.
  q.DisableControls();
  // Controls are switched on again before the reopening, so the grid gets the new rows. It runs on
  // both ways out, success and exception.
  auto reabre = [this] {
    Q_Item_Recepcao->EnableControls();
    Reabre();
  };
  try {
    // The query is not reopened during the walk, so the marked bookmarks keep their meaning. With
    // three boxes marked and the second refused, the first stays reversed, the third is not tried
    // and the list is reloaded.
    for (q.First(); !q.Eof(); q.Next())
      if (selecionadas.Contains(q.GetBookmark())) ExcluiCaixa();
  } catch (...) {
    reabre();
    throw;
  }
  reabre();
}

void TF_Recepcao_Produto_Detalhe_Item::B_AlteraClick(TObject*) {
  if (!Q_Item_Recepcao->Active() || Q_Item_Recepcao->IsEmpty()) return;
  FormularioTemporario<TF_Recepcao_Produto_Detalhe_Item_Altera> altera(
      TForm::Create<TF_Recepcao_Produto_Detalhe_Item_Altera>(this));
  // The dialog receives the list's own query, so it acts on the current row, and a post on it
  // passes through Q_Item_RecepcaoBeforePost.
  altera->AlteraRegistro(*Q_Item_Recepcao);
}

void TF_Recepcao_Produto_Detalhe_Item::DBGrid1DblClick(TObject* Sender) {
  // A double click does no more than the button would allow.
  if (B_Altera->Enabled()) B_AlteraClick(Sender);
}

void TF_Recepcao_Produto_Detalhe_Item::b_selecionaClick(TObject*) { SelecionaTodos(); }

void TF_Recepcao_Produto_Detalhe_Item::SelecionaTodos() {
  TQuery& q = *Q_Item_Recepcao;
  if (!q.Active() || q.IsEmpty()) return;
  q.DisableControls();
  // Marking the rows may move the cursor, so the user's place is kept and restored if its bookmark
  // is still valid. The controls stay off meanwhile to spare the grid the movement.
  const TBookmark atual = q.GetBookmark();
  DBGrid1->SelectedRows().SelectAll();
  if (q.BookmarkValid(atual)) q.GotoBookmark(atual);
  q.EnableControls();
}
