/*
 * Builds a product list form and a product edit form that work on one query. The list prepares the
 * query text, shows it in a read-only grid and hands that same query to the edit form to insert,
 * change or delete a record. Edits are cached in the query and written through its update object's
 * statements. A check before each post, set by the list, therefore also covers what is typed in
 * the edit form.
 */
#include "tests/framework/SampleForms.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/ClausulasSQL.h"
#include "platform/ui/Dialogs.h"

namespace amostra {

// The product SELECT is wrapped as a subquery so that conditions and sorting can name its result
// columns from outside. The two marker lines keep fixed places in the text where a WHERE line and
// an ORDER BY line go, so their order matters.
void PreparaQueryProdutos(TQuery& query, TUpdateSQL& update) {
  query.SQL.Clear();
  query.SQL.Add(QStringLiteral("SELECT * FROM ("));
  query.SQL.Add(QStringLiteral("SELECT CODIGO, DESCRICAO, PESO, DATA_CADASTRO, OBSERVACAO"));
  query.SQL.Add(QStringLiteral("  FROM KESTO.PRODUTO_AMOSTRA"));
  // A product without a weight counts as 0, so the minimum of 0 bound below still lists it; a bare
  // comparison with NULL would drop it.
  query.SQL.Add(QStringLiteral(" WHERE NVL(PESO, 0) >= :PESO_MINIMO)"));
  query.SQL.Add(kClausulaWhere);
  query.SQL.Add(kClausulaOrderBy);
  query.SQL.Add(QStringLiteral("ORDER BY \"CODIGO\""));
  query.ParamByName(QStringLiteral("PESO_MINIMO")).SetAsFloat(0);
  query.CachedUpdates = true;
  update.InsertSQL.Assign({QStringLiteral("INSERT INTO KESTO.PRODUTO_AMOSTRA (CODIGO, DESCRICAO, PESO, DATA_CADASTRO, "
                                          "OBSERVACAO) VALUES (:CODIGO, :DESCRICAO, :PESO, :DATA_CADASTRO, :OBSERVACAO)")});
  // OLD_CODIGO is the key as it was read, so changing code 2 to 7 still updates row 2.
  update.ModifySQL.Assign({QStringLiteral("UPDATE KESTO.PRODUTO_AMOSTRA SET CODIGO = :CODIGO, DESCRICAO = :DESCRICAO, "
                                          "PESO = :PESO, DATA_CADASTRO = :DATA_CADASTRO, OBSERVACAO = :OBSERVACAO "
                                          "WHERE CODIGO = :OLD_CODIGO")});
  update.DeleteSQL.Assign({QStringLiteral("DELETE FROM KESTO.PRODUTO_AMOSTRA WHERE CODIGO = :OLD_CODIGO")});
  query.SetUpdateObject(&update);
}

TF_ProdutoDetalhe::TF_ProdutoDetalhe(QObject* owner) : TF_DetailGrid5(owner) {
  setObjectName(QStringLiteral("F_ProdutoDetalhe"));
  SetCaption(QStringLiteral("Produto"));
  SetClientSize(460, 250);
  DS_Produto = new TDataSource(this);
  // Creates one label and its data control. The control's class comes from the pointer passed in,
  // so the same code makes both edits and the memo.
  auto field = [this](TLabel*& label, const char* caption, auto*& edit, const char* name, int top, int width) {
    label = new TLabel(this, QStringLiteral("lbl") + QLatin1String(name), QString::fromUtf8(caption));
    label->SetBounds(12, top + 3, 90, 16);
    using Edit = std::remove_pointer_t<std::remove_reference_t<decltype(edit)>>;
    edit = new Edit(this, QStringLiteral("DB") + QLatin1String(name));
    edit->SetBounds(110, top, width, 21);
    edit->SetDataSource(DS_Produto);
    // Drops everything up to the first underscore: "Edit_DATA_CADASTRO" gives the field
    // DATA_CADASTRO.
    edit->SetDataField(QString::fromLatin1(name).section(QLatin1Char('_'), 1, -1));
  };
  field(lblCodigo, "Código", DBEdit_CODIGO, "Edit_CODIGO", 50, 80);
  field(lblDescricao, "Descrição", DBEdit_DESCRICAO, "Edit_DESCRICAO", 78, 300);
  field(lblPeso, "Peso", DBEdit_PESO, "Edit_PESO", 106, 100);
  field(lblData, "Cadastro", DBEdit_DATA_CADASTRO, "Edit_DATA_CADASTRO", 134, 100);
  field(lblObservacao, "Observação", DBMemo_OBSERVACAO, "Memo_OBSERVACAO", 162, 300);
  // Must follow the call above, which gives every control a height of 21.
  DBMemo_OBSERVACAO->SetHeight(60);
  SetActiveControl(DBEdit_CODIGO);
}

void TF_ProdutoDetalhe::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  OnCommit = [this](int tipo) {
    // Recorded before the throw, so a refused commit is listed too.
    Commits << tipo;
    if (FalharNoCommit) throw Exception(QStringLiteral("ORA-20001: Movimento bloqueado"));
  };
}

void TF_ProdutoDetalhe::FormShow(TObject* Sender) {
  // The controls get their dataset only here, since the constructor leaves the data source
  // unattached.
  DS_Produto->SetDataSet(MainTable);
  TF_DetailGrid5::FormShow(Sender);
}

TF_ProdutoLista::TF_ProdutoLista(QObject* owner) : TF_EntryGrid5(owner) {
  setObjectName(QStringLiteral("F_ProdutoLista"));
  SetCaption(QStringLiteral("Produtos"));
  PreparaQueryProdutos(*MainTable, *UPD_MainTable);
  MainTable->BeforePost = Bind(this, &TF_ProdutoLista::MainTableBeforePost);
  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetDataSource(DS_MainTable);
  DBGrid1->ReadOnly = true;
  DBGrid1->SetOptions(DBGrid1->Options() | dgRowSelect);
  DBGrid1->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
  DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260);
  DBGrid1->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 90);
  DBGrid1->AddColumn(QStringLiteral("DATA_CADASTRO"), QStringLiteral("Cadastro"), 90);
  DBGrid1->AddColumn(QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 220);
  DBGrid1->OnTitleClick = Bind(static_cast<TF_EntryGrid5*>(this), &TF_EntryGrid5::CliqueTitulo);
  DBGrid1->OnDblClick = Bind(this, &TF_ProdutoLista::B_AlteraClick);
  Grid = DBGrid1;
  F_ProdutoDetalhe = TForm::Create<TF_ProdutoDetalhe>(this);
}

void TF_ProdutoLista::B_NovoClick(TObject*) { F_ProdutoDetalhe->NovoRegistro(*MainTable); }

void TF_ProdutoLista::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_ProdutoDetalhe->AlteraRegistro(*MainTable);
}

void TF_ProdutoLista::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_ProdutoDetalhe->ExcluiRegistro(*MainTable, true);
}

void TF_ProdutoLista::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  // The first number picks the returned column, here CODIGO. The last argument must match the
  // quoted alias, not the table's column name.
  const Variant codigo = F_PesquisaGlobal5->Open(
      QStringLiteral("SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KESTO.PRODUTO_AMOSTRA"), 1, 2, 3,
      pgWordSearch, QStringLiteral("Descrição"));
  // Null, as after a cancelled search, leaves the current row alone.
  if (!codigo.IsNull()) MainTable->Locate(QStringLiteral("CODIGO"), codigo);
}

void TF_ProdutoLista::MainTableBeforePost(TDataSet& DataSet) {
  // Trimming makes a description of only spaces count as empty.
  if (DataSet.FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("O campo Descrição é obrigatório. Verifique!"), TMsgDlgType::mtError, mbOK);
    // Abort raises a silent exception that stops the post, so the record stays in edit; the
    // message has to come first.
    Abort();
  }
}

}  // namespace amostra
