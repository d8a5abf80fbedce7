/*
 * Lets the person replace the destination code of one received box and see the new destination's
 * description. The box's texts and the code edit are bound to the data source of the list that
 * owns the dialog, so they follow the row the list stands on and need no query of their own. A
 * code typed or picked by search ends in CODIGO_DESTINO, and DBEdit5Exit then looks up the
 * matching DESCRICAO_DESTINO. Both handlers write through MainTable and leave the row in edit
 * state; neither posts it.
 */
#include "reception/U_Recepcao_Produto_Detalhe_Item_Altera.h"

#include "framework/C_PesquisaGlobal5.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"
#include "reception/sql/TextosCabecalho.h"

TF_Recepcao_Produto_Detalhe_Item_Altera::TF_Recepcao_Produto_Detalhe_Item_Altera(QObject* owner)
    : TF_DetailGrid5(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Detalhe_Item_Altera"));
  SetCaption(QStringLiteral("Detalhe Produtos Recepcionados"));
  SetClientSize(560, 260);
  Position = TPosition::poScreenCenter;
  // The owner has to be the received-items list. With another owner Itens() gives null, and the
  // controls below are created with no data source.
  TDataSource* fonte = Itens() ? Itens()->DS_Item_Recepcao : nullptr;

  int top = 50;
  // Creates a row's label at the current height and moves top down by 28, so the order of the
  // calls is the order on screen: Produto at 50, Número Caixa at 78, Peso at 106 and so on to
  // Destino at 190.
  auto linha = [&](TLabel*& label, const QString& caption, const char* nome) {
    label = new TLabel(this, QStringLiteral("lbl") + QLatin1String(nome), caption);
    label->SetBounds(12, top, 120, 18);
    top += 28;
  };
  // Takes its height from the label, which linha creates, so linha has to run first for the same
  // row.
  auto texto = [&](TLabel* label, TDBText*& valor, const char* nome, const char* campo) {
    valor = new TDBText(this, QStringLiteral("txt") + QLatin1String(nome));
    valor->SetBounds(140, label->y(), 400, 18);
    valor->SetDataSource(fonte);
    valor->SetDataField(QString::fromLatin1(campo));
  };
  linha(lblProduto, QStringLiteral("Produto"), "Produto");
  lblDescricaoProduto = new TLabel(this, QStringLiteral("lblDescricaoProduto"));
  lblDescricaoProduto->SetBounds(140, lblProduto->y(), 400, 18);
  linha(lblNumeroCaixa, QStringLiteral("Número Caixa"), "NumeroCaixa");
  texto(lblNumeroCaixa, txtNumeroCaixa, "NumeroCaixa", "NUMERO_CAIXA");
  linha(lblPeso, QStringLiteral("Peso"), "Peso");
  texto(lblPeso, txtPeso, "Peso", "PESO");
  linha(lblQuantidade, QStringLiteral("Quantidade"), "Quantidade");
  texto(lblQuantidade, txtQuantidade, "Quantidade", "QUANTIDADE_PC");
  linha(lblDataProducao, QStringLiteral("Data Producao"), "DataProducao");
  texto(lblDataProducao, txtDataProducao, "DataProducao", "DATA_PRODUCAO");
  linha(lblDestino, QStringLiteral("Destino"), "Destino");
  DBEdit5 = new TDBEdit(this, QStringLiteral("DBEdit5"));
  DBEdit5->SetBounds(140, lblDestino->y() - 2, 70, 22);
  DBEdit5->SetDataSource(fonte);
  DBEdit5->SetDataField(QStringLiteral("CODIGO_DESTINO"));
  b_Destino = new TButton(this, QStringLiteral("b_Destino"), QStringLiteral("..."));
  b_Destino->SetBounds(214, lblDestino->y() - 2, 26, 22);
  txtDescricaoDestino = new TDBText(this, QStringLiteral("txtDescricaoDestino"));
  txtDescricaoDestino->SetBounds(248, lblDestino->y(), 300, 18);
  txtDescricaoDestino->SetDataSource(fonte);
  txtDescricaoDestino->SetDataField(QStringLiteral("DESCRICAO_DESTINO"));
  FirstTabField = DBEdit5;

  b_Destino->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe_Item_Altera::b_DestinoClick);
  DBEdit5->OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe_Item_Altera::DBEdit5KeyDown);
  DBEdit5->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe_Item_Altera::DBEdit5Exit);
}

// Null when the owner is of another type; callers test the result before using it.
TF_Recepcao_Produto_Detalhe_Item* TF_Recepcao_Produto_Detalhe_Item_Altera::Itens() const {
  return dynamic_cast<TF_Recepcao_Produto_Detalhe_Item*>(Owner());
}

void TF_Recepcao_Produto_Detalhe_Item_Altera::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // Read when the dialog is shown, not when it is built, so the caption follows the product the
  // list holds at that moment. Code 123 and name Alcatra show as "123 - Alcatra".
  if (TF_Recepcao_Produto_Detalhe_Item* itens = Itens())
    lblDescricaoProduto->SetCaption(itens->CodigoProduto + QStringLiteral(" - ") + itens->DescricaoProduto);
  if (DBEdit5->CanFocus()) DBEdit5->SetFocus();
}

void TF_Recepcao_Produto_Detalhe_Item_Altera::DBEdit5KeyDown(TObject* Sender, Word& Key, TShiftState) {
  if (Key == VK_F3) b_DestinoClick(Sender);
}

void TF_Recepcao_Produto_Detalhe_Item_Altera::b_DestinoClick(TObject* Sender) {
  // Focus returns to the code even if the search is then given up, so leaving the edit later still
  // runs DBEdit5Exit.
  if (DBEdit5->CanFocus()) DBEdit5->SetFocus();
  const Variant codigo = F_PesquisaGlobal5->Open(
      recepcao_sql::kPesquisaDestinoAtivo.Linhas().join(u'\n'),
      2, 1, 1, pgWordSearch);
  // A search that returns nothing leaves the row as it was and does not put it into edit state.
  if (codigo.IsClear()) return;
  TDataSet* ds = MainTable;
  if (!ds) return;
  // A field can be set only while its row is being edited. A row already in edit or insert is left
  // in that state, which keeps its pending changes.
  if (ds->State() == TDataSetState::dsBrowse) ds->Edit();
  ds->FieldByName(QStringLiteral("CODIGO_DESTINO"))->SetAsVariant(codigo);
  // Setting the field in code does not raise the edit's OnExit, so the description is looked up by
  // a direct call.
  DBEdit5Exit(Sender);
}

void TF_Recepcao_Produto_Detalhe_Item_Altera::DBEdit5Exit(TObject*) {
  TDataSet* ds = MainTable;
  // In browse state there is no change to describe. Returning here lets the person tab through the
  // code without running the query or writing to a row that is not being edited.
  if (!ds || ds->State() == TDataSetState::dsBrowse) return;
  const Variant descricao = recepcao_produto::ValorConsulta(
      recepcao_sql::kDescricaoDestinoAtivo.Linhas(),
      {{QStringLiteral("CODIGO_DESTINO"), ds->FieldByName(QStringLiteral("CODIGO_DESTINO"))->AsVariant()}});
  // A code the query does not find blanks the description, so the previous destination's text does
  // not stay beside the new code. The code itself is left as entered.
  ds->FieldByName(QStringLiteral("DESCRICAO_DESTINO"))->SetAsString(descricao.IsClear() ? QString() : descricao.AsString());
}
