// The stock-return form's received products: their list, the label and
// palletizing switches with the printer port, and the "&Detalhes" and
// "&Estornar" dialogs that change what was received.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include "framework/FormularioTemporario.h"
#include "framework/U_KESTO.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"
#include "reception/U_Recepcao_Produto_Estornar.h"
#include "reception/sql/TextosLista.h"
#include "reception/sql/TextosRetornoEstoque.h"

using namespace recepcao_produto;

double TF_RecepcaoProdutoDetalheRetornoEstoque::ProdutoAtual() const {
  return Q_ItemRecepcaoProduto->Active() && !Q_ItemRecepcaoProduto->IsEmpty()
             ? Q_ItemRecepcaoProduto->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat()
             : 0;
}

double TF_RecepcaoProdutoDetalheRetornoEstoque::IdRecepcao() const {
  return MainTable ? MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat() : 0;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ReabreProdutos(double SequencialProduto) {
  ReabreGradeDoCabecalho(*Q_ItemRecepcaoProduto, QStringLiteral("ID_RECEPCAO_PRODUTO"), Variant(IdRecepcao()),
                         SequencialProduto != 0 ? Variant(SequencialProduto) : Variant());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::PreparaFramePaletizar() {
  if (!MainTable) return;
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : RetornaEmpresaAtual();
  // A reception's pallets: the reception switch 1, no return lot, the header.
  F_FramePaletizar1->PrepararFrame(empresa.IsNull() ? 0 : empresa.AsDouble(), ProdutoAtual(), 1, 0, IdRecepcao(),
                                   QStringLiteral("R"));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::AtualizaFramePaletizar() {
  F_FramePaletizar1->AtualizaGridPallet(ProdutoAtual(), 1, 0, IdRecepcao());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::Q_ItemRecepcaoProdutoAfterScroll(TDataSet&) {
  const bool temProdutos = Q_ItemRecepcaoProduto->Active() && !Q_ItemRecepcaoProduto->IsEmpty();
  for (TDBEdit* e : {edtDataRecepcao, edtEntidade, edtNumeroDocumento}) e->SetReadOnly(temProdutos);
  btnEntidade->SetEnabled(!temProdutos);
  btnNumeroDocumento->SetEnabled(!temProdutos);
  // A hidden palletizing frame lists the pallets when it shows.
  if (MainTable && vAtivo && pnlPaletizar->Visible()) AtualizaFramePaletizar();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ckbImprimeEtiquetaClick(TObject*) {
  pnlImpressora->SetVisible(ckbImprimeEtiqueta->Checked() || cbPaletizar->Checked());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::cbPaletizarClick(TObject*) {
  const QString porta = PortaImpressoraEstacao();
  // Palletizing prints the pallet's label: without the station's printer it
  // is refused and stays off.
  if (cbPaletizar->Checked() && porta.isEmpty()) {
    cbPaletizar->SetChecked(false);
    pnlPaletizar->SetVisible(false);
    MensagemErro(QStringLiteral("Atenção! É para realizar Paletização é necessário configurar a Impressora nos Parametros "
                                "de Produto/Estação de Trabalho/Impressoras. Por favor, verifique!"));
    Abort();
  }
  // The frame shows while palletizing; the printer panel while a label or a
  // pallet prints.
  pnlPaletizar->SetVisible(cbPaletizar->Checked());
  pnlImpressora->SetVisible(cbPaletizar->Checked() || ckbImprimeEtiqueta->Checked());
  // A port not offered selects none, and the frame gets no port.
  if (pnlPaletizar->Visible()) {
    cmbPortaImpressora->SetItemIndex(cmbPortaImpressora->Items().indexOf(porta));
    PreparaFramePaletizar();
    F_FramePaletizar1->sequencial_produto = ProdutoAtual();
    F_FramePaletizar1->porta_impressora = cmbPortaImpressora->Text();
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::cmbPortaImpressoraChange(TObject*) {
  F_FramePaletizar1->porta_impressora = cmbPortaImpressora->Text();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::b_DetalheClick(TObject*) {
  const bool leitor = CampoCabecalho("Forma Entrada") == QLatin1String("L");
  if (leitor) ComPortLeitor->DiscardNull = true;
  const Variant id = Variant(IdRecepcao());
  const bool encerrada = !ValorConsulta(recepcao_sql::kDataEncerramento.Linhas(),
                                        {{QStringLiteral("ID_RECEPCAO_PRODUTO"), id}})
                              .IsClear();
  if (gbProdutos->Visible()) {
    TQuery& grade = *Q_ItemRecepcaoProduto;
    const bool linha = grade.Active() && !grade.IsEmpty();
    const Variant produto = linha ? grade.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsVariant() : Variant::Null();
    {
      FormularioTemporario<TF_Recepcao_Produto_Detalhe_Item> f(TForm::Create<TF_Recepcao_Produto_Detalhe_Item>(this));
      f->Abre(id, produto, linha ? grade.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString() : QString(),
              linha ? grade.FieldByName(QStringLiteral("DESCRICAO_PRODUTO"))->AsString() : QString());
      f->B_Exclui->SetEnabled(!encerrada);
      f->B_Altera->SetEnabled(!encerrada);
      f->ShowModal();
    }
    ReabreProdutos(produto.IsClear() ? 0 : produto.AsDouble());
  }
  if (leitor && parametroPeriferico.TipoLeitor == QLatin1String("S")) {
    try {
      if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
      ComPortLeitor->ClearBuffer(true, true);
    } catch (...) {
      // A reader that cannot resume must not undo what the product form recorded.
    }
    ComPortLeitor->DiscardNull = false;
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnEstornarClick(TObject*) {
  // The boxes taken out leave the product list; it is reopened also when the
  // reversal form ended in an error.
  auto reabre = [this] {
    if (Q_ItemRecepcaoProduto->Active()) ReabreProdutos(ProdutoAtual());
  };
  try {
    FormularioTemporario<TF_Recepcao_Produto_Estornar> f(TForm::Create<TF_Recepcao_Produto_Estornar>(this, Lista()));
    f->ShowModal();
  } catch (...) {
    reabre();
    throw;
  }
  reabre();
}
