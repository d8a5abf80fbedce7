/*
 * Adapts the shared received-items form to the lines of one material and deletes them on request.
 * The constructor sets the statements, columns, totals and handlers but opens nothing; Abre
 * supplies the reception and material and opens the query, whose AfterOpen handler formats the
 * weights. FormShow allows deletion according to whether the reception is open. A deletion is
 * first made in the query's cache, then applied and committed, and is taken back on both sides if
 * a step fails.
 */
#include "reception/U_Recepcao_Produto_Detalhe_Material_Item.h"

#include "reception/RecepcaoDialogos.h"
#include "reception/sql/TextosCabecalho.h"

TF_Recepcao_Produto_Detalhe_Material_Item::TF_Recepcao_Produto_Detalhe_Material_Item(QObject* owner)
    : TCF_Recepcao_Produto_Detalhe_Item(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Detalhe_Material_Item"));
  SetCaption(QStringLiteral("Materiais Recepcionados"));
  SetClientSize(480, 420);
  lblProduto->SetCaption(QStringLiteral("Material :"));

  Q_Item_Recepcao->SQL.Assign(recepcao_sql::kMateriaisRecebidos.Linhas());
  UpdateSQL1 = new TUpdateSQL(this);
  UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
  UpdateSQL1->DeleteSQL.Assign(recepcao_sql::kExcluiMaterialRecebido.Linhas());
  // ApplyUpdates takes its statement from this object. The constructor fills in DeleteSQL alone,
  // which is what B_ExcluiClick needs.
  Q_Item_Recepcao->SetUpdateObject(UpdateSQL1);
  Q_Item_Recepcao->AfterOpen = Bind(this, &TF_Recepcao_Produto_Detalhe_Material_Item::Q_Item_RecepcaoAfterOpen);

  DBGrid1->AddColumn(QStringLiteral("SEQUENCIA"), QStringLiteral("Seq."), 60);
  DBGrid1->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 100);
  Total(QStringLiteral("Peso Total :"), QStringLiteral("PESO_TOTAL"), 0, 0);
  Total(QStringLiteral("Peso Médio :"), QStringLiteral("PESO_MEDIO"), 0, 1);

  B_Exclui->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe_Material_Item::B_ExcluiClick);
  OnShow = Bind(this, &TF_Recepcao_Produto_Detalhe_Material_Item::FormShow);
}

TF_Recepcao_Produto_Detalhe_Material_Item::~TF_Recepcao_Produto_Detalhe_Material_Item() {
  // The query belongs to the base class and outlives this part of the object. Detaching the
  // handler keeps anything that happens to the query during teardown from calling a method of an
  // object already half destroyed.
  Q_Item_Recepcao->AfterOpen = nullptr;
}

void TF_Recepcao_Produto_Detalhe_Material_Item::Abre(const Variant& idRecepcao, const QString& codigoMaterial,
                                                     const QString& nomeMaterial) {
  lblDescricao->SetCaption(nomeMaterial);
  // Opening a query that is already open does nothing, so it is closed first; otherwise a second
  // call would keep showing the previous material's lines.
  Q_Item_Recepcao->Close();
  Q_Item_Recepcao->ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetAsFloat(idRecepcao.AsDouble());
  Q_Item_Recepcao->ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsString(codigoMaterial);
  Q_Item_Recepcao->Open();
}

void TF_Recepcao_Produto_Detalhe_Material_Item::FormShow(TObject*) {
  // Asked again whenever the form is shown, and applied to the button and Excluir1 together so
  // that both ways to delete agree.
  const bool aberta = RecepcaoAberta();
  B_Exclui->SetEnabled(aberta);
  Excluir1->Enabled = aberta;
}

void TF_Recepcao_Produto_Detalhe_Material_Item::Q_Item_RecepcaoAfterOpen(TDataSet& DataSet) {
  // The statement has to return all three fields, since FieldByName raises for a missing one. A
  // weight of 12.5 is shown with three decimals, as 12.500.
  for (const char* campo : {"PESO", "PESO_MEDIO", "PESO_TOTAL"})
    DataSet.FieldByName(QString::fromLatin1(campo))->DisplayFormat = QStringLiteral("0.000");
  // The totals panel read the row before the formats were set.
  emit DataSet.dataChanged(nullptr);
}

void TF_Recepcao_Produto_Detalhe_Material_Item::B_ExcluiClick(TObject*) {
  TQuery& q = *Q_Item_Recepcao;
  if (!q.Active() || q.IsEmpty()) return;
  if (!recepcao_produto::Confirma(QStringLiteral("Deseja excluir registro?"))) return;
  TDatabaseRef db = q.Database();
  try {
    // A transaction already under way is joined, not nested, so the commit or rollback below also
    // settles whatever it held before.
    if (!db->InTransaction()) db->StartTransaction();
    // Delete takes the line out of the cache and ApplyUpdates sends it to the database.
    // CommitUpdates clears the pending change and comes after Commit, so a commit that fails can
    // still be undone by CancelUpdates.
    q.Delete();
    q.ApplyUpdates();
    db->Commit();
    q.CommitUpdates();
  } catch (...) {
    // Rollback undoes the database side and CancelUpdates brings the line back into the grid. The
    // exception goes on, so the caller learns that nothing was deleted.
    if (db->InTransaction()) db->Rollback();
    q.CancelUpdates();
    throw;
  }
}
