/*
 * Builds the window that lists received items and gives derived forms access to the reception they
 * belong to. The constructor creates the query and its data source before the grid that binds to
 * them, and Total() later adds caption and value pairs to the bottom panel over the same source.
 * Lista() finds the reception list through this form's ownership, and RecepcaoAberta() reads that
 * list's current record.
 */
#include "reception/C_Recepcao_Produto_Detalhe_Item.h"

#include "platform/rtl/SysUtils.h"
#include "reception/U_Recepcao_Produto.h"

TCF_Recepcao_Produto_Detalhe_Item::TCF_Recepcao_Produto_Detalhe_Item(QObject* owner) : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("CF_Recepcao_Produto_Detalhe_Item"));
  SetClientSize(900, 480);
  Position = TPosition::poScreenCenter;

  B_Exclui = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                            QStringLiteral("Exclui o registro selecionado"));
  B_Sair->raise();  // stays the last button
  ToolBar1->Arrange();
  Excluir1 = PopupMenu3->Add(QStringLiteral("Excluir1"), QStringLiteral("Excluir"));
  // Going through the button's Click keeps one delete path, so a handler put on B_Exclui serves
  // the menu entry too.
  Excluir1->OnClick = [this](TObject*) { B_Exclui->Click(); };

  pnlProduto = new TPanel(this, QStringLiteral("pnlProduto"));
  pnlProduto->SetHeight(30);
  pnlProduto->SetAlign(TAlign::alTop);
  lblProduto = new TLabel(pnlProduto, QStringLiteral("lblProduto"), QStringLiteral("Produto :"));
  lblProduto->SetBounds(8, 7, 70, 16);
  lblDescricao = new TLabel(pnlProduto, QStringLiteral("lblDescricao"));
  lblDescricao->SetBounds(80, 7, 700, 16);

  Q_Item_Recepcao = new TQuery(this);
  Q_Item_Recepcao->setObjectName(QStringLiteral("Q_Item_Recepcao"));
  Q_Item_Recepcao->CachedUpdates = true;
  DS_Item_Recepcao = new TDataSource(this);
  DS_Item_Recepcao->setObjectName(QStringLiteral("DS_Item_Recepcao"));
  DS_Item_Recepcao->SetDataSet(Q_Item_Recepcao);

  pnlTotais = new TPanel(this, QStringLiteral("pnlTotais"));
  pnlTotais->SetHeight(62);
  pnlTotais->SetAlign(TAlign::alBottom);

  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetDataSource(DS_Item_Recepcao);
  DBGrid1->ReadOnly = true;
  // With editing off, the whole row is the selection, and it stays highlighted when focus leaves
  // the grid.
  DBGrid1->SetOptions((DBGrid1->Options() & ~dgEditing) | dgRowSelect | dgAlwaysShowSelection);
}

TDBText* TCF_Recepcao_Produto_Detalhe_Item::Total(const QString& caption, const QString& field, int column, int row) {
  // Column 1, row 1 puts the caption at 298, 32 and its value at 463. The panel's height of 62
  // holds rows 0 and 1 only, since row 2 would end at 76.
  const int left = 8 + column * 290, top = 6 + row * 26;
  auto* label = new TLabel(pnlTotais, QStringLiteral("lbl") + field, caption);
  label->SetBounds(left, top, 160, 18);
  auto* valor = new TDBText(pnlTotais, QStringLiteral("txt") + field);
  valor->SetBounds(left + 165, top, 110, 18);
  valor->SetDataSource(DS_Item_Recepcao);
  valor->SetDataField(field);
  return valor;
}

// Throws rather than returning null, so callers can dereference the result directly.
TF_Recepcao_Produto* TCF_Recepcao_Produto_Detalhe_Item::Lista() const {
  TF_Recepcao_Produto* lista = ListaDona(this);
  if (!lista) throw Exception(QStringLiteral("A lista de recepções não está aberta."));
  return lista;
}

// Answers for the record the list stands on at the time of the call, so the result can change when
// the list moves.
bool TCF_Recepcao_Produto_Detalhe_Item::RecepcaoAberta() const {
  return Lista()->MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull();
}
