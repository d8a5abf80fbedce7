#pragma once
// A small browse / record-edit pair over the sample product table, built the
// way the reception forms build theirs on the framework's bases.

#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "platform/ui/DBCtrls.h"

namespace amostra {

// The product list's text and update statements.
void PreparaQueryProdutos(TQuery& query, TUpdateSQL& update);

// The product list's query with its update object, open (on "Data_Base").
struct TProdutosAbertos {
  TProdutosAbertos() {
    PreparaQueryProdutos(q, upd);
    q.Open();
  }
  TUpdateSQL upd;
  TQuery q;
};

// The record-edit form of one product: its controls edit the list's query.
class TF_ProdutoDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_ProdutoDetalhe(QObject* owner);

  TDataSource* DS_Produto;
  TLabel* lblCodigo;
  TDBEdit* DBEdit_CODIGO;
  TLabel* lblDescricao;
  TDBEdit* DBEdit_DESCRICAO;
  TLabel* lblPeso;
  TDBEdit* DBEdit_PESO;
  TLabel* lblData;
  TDBEdit* DBEdit_DATA_CADASTRO;
  TLabel* lblObservacao;
  TDBMemo* DBMemo_OBSERVACAO;

  // Which transactions OnCommit saw (0 save, 1 delete).
  QList<int> Commits;
  // Makes the next OnCommit fail (a stored routine refusing, say).
  bool FalharNoCommit = false;

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
};

// The product list: its grid sorts by title, "Novo", "Altera" and "Exclui"
// open the record-edit form over its query, and a header without a
// description is refused before it is saved.
class TF_ProdutoLista : public TF_EntryGrid5 {
 public:
  explicit TF_ProdutoLista(QObject* owner);

  TDBGrid* DBGrid1;
  TF_ProdutoDetalhe* F_ProdutoDetalhe;

  void B_NovoClick(TObject* Sender) override;
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
  // Finds a product by the search dialog and makes it the current row.
  void B_LocalizaClick(TObject* Sender) override;
  void MainTableBeforePost(TDataSet& DataSet);
};

}  // namespace amostra
