/*
 * Builds the supplier label dialog and decides when its values may be accepted. The constructor
 * lays out seven rows, and the function keys reach their buttons through FormKeyDown. The product
 * code is looked up when the dialog shows, when its edit is left, after a search and again at
 * confirmation. A refusal warns, moves the focus and raises EAbort, which ends the running handler
 * with the dialog still open. The caller fills the edits and CodigoEntidade before showing the
 * form, and reads Confirmado and the numbers after it closes.
 */
#include "reception/U_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.h"

#include <cmath>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/sql/TextosEntrada.h"

using namespace recepcao_produto;

namespace {

// Reads an edit as a number. Empty text, text that is no number and infinite or NaN values all
// give 0, which the "greater than 0" checks of B_OkClick then refuse: "12x" counts as missing.
double NumeroDoEditFornecedor(const TEdit* e) {
  double v = 0;
  return TryStrToFloat(Trim(e->Text()), v) && std::isfinite(v) ? v : 0;
}

// The warning, the focus on the control and the end of the handler.
[[noreturn]] void RecusaDialogoFornecedor(const char* texto, TControl* controle) {
  MensagemAviso(QString::fromUtf8(texto));
  // A disabled edit cannot take the focus, and the product may be refused while its edit is
  // disabled.
  if (controle->CanFocus()) controle->SetFocus();
  // Raises EAbort, so the lines after a refusal in the calling handler do not run.
  Abort();
}

}  // namespace

TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor(QObject* owner)
    : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor"));
  SetCaption(QStringLiteral("Etiqueta do Fornecedor"));
  SetClientSize(470, 320);
  Position = TPosition::poScreenCenter;

  B_Ok = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Ok"), QStringLiteral("&Ok-F9"), QStringLiteral("Confirma os valores"));
  B_Sair->SetCaption(QStringLiteral("&Cancelar-F10"));
  B_Sair->SetHint(QStringLiteral("Não recebe a etiqueta"));
  for (TToolButton* b : {B_Ok, B_Sair}) b->SetWidth(100);
  // raise() moves B_Sair after the new B_Ok in the child order before the toolbar is arranged
  // again.
  B_Sair->raise();
  ToolBar1->Arrange();

  // One row of the dialog. The last two members point at the form's own pointers, so the loop
  // below can create the controls and store them in their fields.
  struct Linha {
    const char* rotulo;
    const char* nomeRotulo;
    const char* nomeBotao;
    const char* tecla;
    TLabel** label;
    TSpeedButton** botao;
  };
  const Linha linhas[] = {
      {"Produto", "lblTitProduto", "B_Produto", "F2", &lblTitProduto, &B_Produto},
      {"Data Produção", "lblDataProducao", "B_DataProducao", "F3", &lblDataProducao, &B_DataProducao},
      {"Data Validade", "lblDataValidade", "B_DataValidade", "F4", &lblDataValidade, &B_DataValidade},
      {"Peso Líquido", "lblPesoLiquido", "B_PesoLiquido", "F5", &lblPesoLiquido, &B_PesoLiquido},
      {"Peso Bruto", "lblPesoBruto", "B_PesoBruto", "F6", &lblPesoBruto, &B_PesoBruto},
      {"Quantidade", "lblQuantidade", "B_Quantidade", "F7", &lblQuantidade, &B_Quantidade},
      {"Tara Total", "lblTaraTotal", "B_TaraTotal", "F8", &lblTaraTotal, &B_TaraTotal},
  };
  // Rows are 36 pixels apart from 52 on, which puts the seven at 52, 88, 124, 160, 196, 232 and
  // 268. The edits below repeat these positions by hand, so a change here must be made there too.
  int top = 52;
  for (const Linha& l : linhas) {
    *l.label = new TLabel(this, QLatin1String(l.nomeRotulo), QString::fromUtf8(l.rotulo));
    (*l.label)->SetBounds(12, top + 4, 110, 18);
    *l.botao = new TSpeedButton(this, QLatin1String(l.nomeBotao), QLatin1String(l.tecla));
    (*l.botao)->SetBounds(124, top, 36, 26);
    top += 36;
  }
  edtProduto = new TEdit(this, QStringLiteral("edtProduto"));
  edtProduto->SetBounds(166, 52, 90, 26);
  lblProduto = new TLabel(this, QStringLiteral("lblProduto"));
  lblProduto->SetBounds(262, 56, 200, 18);
  edtDataProducao = new TDateEdit(this, QStringLiteral("edtDataProducao"));
  edtDataProducao->SetBounds(166, 88, 130, 26);
  edtDataValidade = new TDateEdit(this, QStringLiteral("edtDataValidade"));
  edtDataValidade->SetBounds(166, 124, 130, 26);
  // The four numeric edits start at the fourth row: 52 + 3 * 36 = 160.
  top = 160;
  for (auto [edit, nome] : {std::pair{&edtPesoLiquido, "edtPesoLiquido"}, std::pair{&edtPesoBruto, "edtPesoBruto"},
                            std::pair{&edtQuantidade, "edtQuantidade"}, std::pair{&edtTaraTotal, "edtTaraTotal"}}) {
    *edit = new TEdit(this, QLatin1String(nome));
    (*edit)->SetBounds(166, top, 130, 26);
    (*edit)->SetAlignment(TAlignment::taRightJustify);
    top += 36;
  }

  // F3 to F8 focus their edit and select its text.
  auto foca = [](TWinControl<QDateEdit>* data, TEdit* edit) {
    // The control pointers are copied when foca is called, so the edits must already exist by
    // then. Exactly one of the two is given in the calls below; the other is null.
    return [data, edit](QObject*) {
      if (edit) {
        if (edit->CanFocus()) edit->SetFocus();
        edit->SelectAll();
      } else if (data) {
        if (data->CanFocus()) data->SetFocus();
        data->selectAll();
      }
    };
  };
  B_DataProducao->OnClick = foca(edtDataProducao, nullptr);
  B_DataValidade->OnClick = foca(edtDataValidade, nullptr);
  B_PesoLiquido->OnClick = foca(nullptr, edtPesoLiquido);
  B_PesoBruto->OnClick = foca(nullptr, edtPesoBruto);
  B_Quantidade->OnClick = foca(nullptr, edtQuantidade);
  B_TaraTotal->OnClick = foca(nullptr, edtTaraTotal);
  B_Produto->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::B_ProdutoClick);
  B_Ok->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::B_OkClick);
  edtProduto->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::edtProdutoExit);
  OnShow = Bind(this, &TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::FormShow);
  OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::FormKeyDown);
}

double TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::PesoLiquido() const { return NumeroDoEditFornecedor(edtPesoLiquido); }
double TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::PesoBruto() const { return NumeroDoEditFornecedor(edtPesoBruto); }
double TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::Quantidade() const { return NumeroDoEditFornecedor(edtQuantidade); }
double TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::TaraTotal() const { return NumeroDoEditFornecedor(edtTaraTotal); }

// FloatToStr writes the decimal separator that TryStrToFloat expects, so a value written here is
// read back by the getters above.
void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(TEdit* edit, double valor) {
  edit->SetText(FloatToStr(valor));
}

void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::FormShow(TObject*) {
  // Cleared at each show, so an answer left from an earlier showing cannot pass as a confirmation.
  Confirmado = false;
  try {
    // Shows the description of a product filled in before the form opened. A wrong code raises
    // EAbort, which is caught so that the dialog still opens.
    edtProdutoExit(edtProduto);
  } catch (const EAbort&) {
    // The warning has been shown; the operator corrects the product here.
  }
}

void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::B_OkClick(TObject*) {
  // Only what the operator was asked for is checked, in this order.
  if (edtProduto->Enabled() && Trim(edtProduto->Text()).isEmpty())
    RecusaDialogoFornecedor("É Necessário Informar o Produto!", edtProduto);
  if (edtDataProducao->Enabled() && edtDataProducao->IsEmpty())
    RecusaDialogoFornecedor("É Necessário Informar a Data de Produção!", edtDataProducao);
  // Written as "not greater than 0" to refuse an empty edit, a text that is no number, zero and
  // negative values in one test.
  if (edtPesoLiquido->Enabled() && !(PesoLiquido() > 0))
    RecusaDialogoFornecedor("É Necessário Informar o Peso Liquido!", edtPesoLiquido);
  if (edtPesoBruto->Enabled() && !(PesoBruto() > 0))
    RecusaDialogoFornecedor("É Necessário Informar o Peso Bruto!", edtPesoBruto);
  if (edtQuantidade->Enabled() && !(Quantidade() > 0))
    RecusaDialogoFornecedor("É Necessário Informar a Quantidade!", edtQuantidade);
  if (edtTaraTotal->Enabled() && !(TaraTotal() > 0))
    RecusaDialogoFornecedor("É Necessário Informar a Tara Total!", edtTaraTotal);
  // The product, whether it was asked for or not.
  const Variant produto =
      ValorConsulta(recepcao_sql::kSequencialDoProduto.Linhas(),
                    {{QStringLiteral("CODIGO_PRODUTO"), Variant(Trim(edtProduto->Text()))}});
  // F9 does not by itself move the focus out of edtProduto, so the exit check may not have seen
  // the last code typed. A refusal leaves Confirmado false and the form open.
  if (produto.IsNull()) RecusaDialogoFornecedor("Produto Inválido!", edtProduto);
  // Set before Close, so the caller finds it when the modal showing returns.
  Confirmado = true;
  Close();
}

void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::B_SairClick(TObject*) {
  Confirmado = false;
  Close();
}

void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::B_ProdutoClick(TObject*) {
  if (edtProduto->CanFocus()) edtProduto->SetFocus();
  edtProduto->SelectAll();
  // The search is limited by CodigoEntidade, which the caller must have set before the form is
  // shown.
  const Variant v = F_PesquisaGlobal5->Open(
      recepcao_sql::kPesquisaProdutosFornecedor.Linhas().join(u'\n'),
      1, 2, 3, pgWordSearch, QString(), {{QStringLiteral("CODIGO_ENTIDADE"), CodigoEntidade}});
  // A null result means nothing was chosen: the code and description stay as they were.
  if (v.IsNull()) return;
  edtProduto->SetText(v.AsString());
  // Setting the text from code is not leaving the edit, so the check is called directly to refresh
  // the description.
  edtProdutoExit(edtProduto);
}

void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::edtProdutoExit(TObject*) {
  const QString codigo = Trim(edtProduto->Text());
  // An empty code is no error here, so the operator can move on to other edits; B_OkClick asks for
  // it later.
  if (codigo.isEmpty()) {
    lblProduto->SetCaption(QString());
    return;
  }
  const Variant descricao =
      ValorConsulta(recepcao_sql::kDescricaoDoProduto.Linhas(),
                    {{QStringLiteral("CODIGO_PRODUTO"), Variant(codigo)}});
  if (descricao.IsClear()) {
    // Blanked before the refusal, or the previous product's description would stay beside the
    // wrong code.
    lblProduto->SetCaption(QString());
    RecusaDialogoFornecedor("Produto Inválido!", edtProduto);
  }
  lblProduto->SetCaption(descricao.AsString());
}

void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::FormKeyDown(TObject*, Word& Key, TShiftState) {
  auto clica = [&](TSpeedButton* b) {
    // The key of a disabled button is left unhandled.
    if (!b->Enabled()) return;
    // The key is marked as handled before the click, because a refusal in B_OkClick raises EAbort
    // and would skip anything after it.
    Key = 0;
    b->Click();
  };
  switch (Key) {
    case VK_F2: clica(B_Produto); break;
    case VK_F3: clica(B_DataProducao); break;
    case VK_F4: clica(B_DataValidade); break;
    case VK_F5: clica(B_PesoLiquido); break;
    case VK_F6: clica(B_PesoBruto); break;
    case VK_F7: clica(B_Quantidade); break;
    case VK_F8: clica(B_TaraTotal); break;
    case VK_F9: clica(B_Ok); break;
    case VK_F10: clica(B_Sair); break;
    default: break;
  }
}
