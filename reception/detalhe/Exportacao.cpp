// The reception detail form's export and storage-return receptions, the
// received-items list behind "&Detalhes" and the dialogs the form keeps.

#include "framework/FormularioTemporario.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"
#include "reception/U_Recepcao_Produto_Detalhe_Material_Item.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"
#include "reception/sql/TextosEntrada.h"
#include "reception/sql/TextosLista.h"

using namespace recepcao_produto;

namespace recepcao_detalhe_exportacao {

// The caption doubles as the button's state: btnRecepcionaExpClick compares it with this text to
// choose the procedure, and any other caption runs the undo. A changed wording must therefore stay
// shared through this constant.
const QString kRecepcionar = QStringLiteral("Recepcionar Produtos");
const QString kDesfazer = QStringLiteral("Desfazer Recepção");
const QString kDicaRecepcionar =
    QStringLiteral("Realiza a Recepção Física das etiquetas transferidas e a Expedição contra o pedido informado.");
const QString kDicaDesfazer =
    QStringLiteral("Desfaz a Expedição contra o pedido informado e a Recepção Física das etiquetas transferidas.");

// The entry form "Arquivo" (the fifth item of the radio) and "Leitor".
constexpr int kItemEntradaArquivo = 4;
// The same "A" is compared with three different values: the list's reception type, the radio's
// form of entry and the warehouse's FORMA_INTEGRACAO. Changing it for one changes it for the
// others.
const QString kEntradaArquivo = QStringLiteral("A");
const QString kEntradaLeitor = QStringLiteral("L");

// A refusal in the warning box, with the focus on the edit at fault.
[[noreturn]] void RecusaCampo(const QString& texto, QWidget* campo) {
  // The message comes before the focus, so the focus lands on the edit once the box is closed; a
  // control that cannot take it is skipped. Abort throws, which is why callers need no return
  // after a refusal.
  CaixaAdvertencia(texto);
  if (TControl* c = TControl::Of(campo); c && c->CanFocus()) c->SetFocus();
  Abort();
}

}  // namespace recepcao_detalhe_exportacao

using namespace recepcao_detalhe_exportacao;

// Offers entry by file only where the header's entity has a warehouse that integrates that way;
// other reception types leave the form untouched. abortar_processo matters only when an entity is
// given but has no warehouse: without an entity the method returns quietly even when it is true.
void TF_Recepcao_Produto_Detalhe::localizaArmazenagem(bool abortar_processo) {
  TF_Recepcao_Produto* lista = Lista();
  if (!lista || lista->TipoRecepcaoSelecionado() != kEntradaArquivo) return;
  // Null when the radio has fewer than five items; the panel is still switched then.
  QRadioButton* arquivo = rgFormaEntrada->Count() > kItemEntradaArquivo ? rgFormaEntrada->Buttons(kItemEntradaArquivo) : nullptr;
  auto mostra = [&](bool item, bool painel) {
    if (arquivo) arquivo->setVisible(item);
    pnlImportacaoProdutosArmazenagem->SetVisible(painel);
    // A form of entry the warehouse cannot serve falls back to the reader.
    if (!painel && rgFormaEntrada->Value() == kEntradaArquivo) rgFormaEntrada->SetValue(kEntradaLeitor);
  };
  // A missing field, a null and a zero code all count as no entity chosen.
  const TField* entidade = MainTable ? MainTable->FindField(QStringLiteral("Código Entidade")) : nullptr;
  const double codigo = entidade && !entidade->IsNull() ? entidade->AsFloat() : 0;
  if (codigo <= 0) {
    mostra(false, false);
    return;
  }
  Q_Armazem->Close();
  AbreConsulta(*Q_Armazem, recepcao_sql::kArmazemDaEntidade.Linhas(), {{QStringLiteral("CODIGO_ENTIDADE"), codigo}});
  if (Q_Armazem->IsEmpty()) {
    MensagemErro(QStringLiteral("ATENÇÃO! É necessário vincular a Entidade a um Armazém. Por favor verifique."));
    // Hidden before the abort, which would otherwise leave the file option and its panel on show.
    mostra(false, false);
    if (abortar_processo) Abort();
    return;
  }
  const bool porArquivo = Q_Armazem->FieldByName(QStringLiteral("FORMA_INTEGRACAO"))->AsString() == kEntradaArquivo;
  // The item depends on the warehouse alone, the panel also on the operator's choice. With
  // FORMA_INTEGRACAO "A" and the radio on "L" this is mostra(true, false): the option is offered,
  // the panel stays hidden and the radio keeps "L".
  mostra(porArquivo, porArquivo && rgFormaEntrada->Value() == kEntradaArquivo);
}

void TF_Recepcao_Produto_Detalhe::GerarConsistenciaArmazenagem(const QString& NumeroCaixa, double IdRecepcaoProduto) {
  // Without the expected box the box check below still decides; a failure
  // here only means the box is checked as it stands.
  try {
    ExecutaComando(
        recepcao_sql::kGeraConsistenciaArmazenagem.Linhas(),
        {{QStringLiteral("p_id_recepcao_produto"), IdRecepcaoProduto}, {QStringLiteral("p_numero_caixa"), NumeroCaixa}});
  } catch (const std::exception&) {
    // The expected box is only prepared here: without it the box check still decides, and tells its own refusal.
  }
}

// Runs the reception or its undo for the whole header. Both directions pass the same warehouse and
// destination checks, and a refusal leaves by Abort before anything is saved or executed.
void TF_Recepcao_Produto_Detalhe::btnRecepcionaExpClick(TObject*) {
  TF_Recepcao_Produto* lista = Lista();
  TDataSet& cab = *MainTable;
  const Variant almoxarifado = cab.FieldByName(QStringLiteral("Código Almoxarifado"))->AsVariant();
  // A null warehouse is refused without a query; otherwise it must be found for the company
  // selected in the list.
  if (almoxarifado.IsClear() ||
      ValorConsulta(recepcao_sql::kAlmoxarifadoDaEmpresa.Linhas(),
                    {{QStringLiteral("CODIGO_ALMOXARIFADO"), almoxarifado},
                     {QStringLiteral("CODIGO_EMPRESA"), lista->EmpresaSelecionada()}})
          .IsClear())
    RecusaCampo(QStringLiteral("Almoxarifado não encontrado ou inativo!"), dbAlmoxarifado);

  const Variant destino = cab.FieldByName(QStringLiteral("CODIGO_DESTINO"))->AsVariant();
  const TextoSql& destinoSql =
      permite_enderecar_camara == 1 ? recepcao_sql::kExisteDestinoComCamara : recepcao_sql::kExisteDestinoSemCamara;
  if (destino.IsClear() ||
      ValorConsulta(destinoSql.Linhas(),
                    {{QStringLiteral("CODIGO_DESTINO"), destino}})
          .IsClear())
    RecusaCampo(QStringLiteral("\"Destino recepção\" não encontrado!"), dbDestino);

  // The procedures read the header from the database: it is saved first, and
  // when it cannot be saved nothing runs (the save's error is shown).
  if (cab.Editing()) {
    Grava();
    cab.Edit();
  }
  const Variant id = cab.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsVariant();
  if (btnRecepcionaExp->Caption() == kRecepcionar)
    ExecutaComando(recepcao_sql::kFazRecepcaoExportacao.Linhas(), {{QStringLiteral("p_id_recepcao_produto"), id}});
  else
    ExecutaComando(recepcao_sql::kDesfazRecepcaoExportacao.Linhas(), {{QStringLiteral("p_id_recepcao_produto"), id}});
  // The grids are refreshed before the button, which reads its new state from the rows of
  // Q_Item_Recepcao_Produto.
  HabilitaAlmoxarifadoDestino();
  AtualizaGridsItens();
  AtualizarBotaoRecepcaoExportacao();
}

void TF_Recepcao_Produto_Detalhe::AtualizarBotaoRecepcaoExportacao() {
  if (!pnlTopoProdutos->Visible() || !MainTable) return;
  const Variant pedido = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_EXPORT_LOCAL"))->AsVariant();
  // Without a linked order nothing counts as pending, and the query is not run.
  const bool pendentes =
      !pedido.IsClear() &&
      !ValorConsulta(recepcao_sql::kCaixasPedidoNaoRecebidas.Linhas(), {{QStringLiteral("SEQUENCIAL_PEDIDO"), pedido}})
           .IsClear();
  // A closed query counts as having no items. With no items but boxes still pending, caption and
  // hint stay as they were.
  const bool comItens = Q_Item_Recepcao_Produto->Active() && !Q_Item_Recepcao_Produto->IsEmpty();
  if (comItens) {
    // Boxes here: the button undoes; with boxes of the order still to come
    // (a partly received order) it cannot.
    btnRecepcionaExp->SetCaption(kDesfazer);
    btnRecepcionaExp->SetHint(kDicaDesfazer);
    if (pendentes) btnRecepcionaExp->SetEnabled(false);
  } else if (!pendentes) {
    btnRecepcionaExp->SetCaption(kRecepcionar);
    btnRecepcionaExp->SetHint(kDicaRecepcionar);
  }
}

void TF_Recepcao_Produto_Detalhe::b_DetalheClick(TObject*) {
  TDataSet& cab = *MainTable;
  // Read once, before the dialog opens, so that the reader is resumed exactly when it was paused,
  // even if the header changes meanwhile.
  const bool leitor = cab.FieldByName(QStringLiteral("Forma Entrada"))->AsString() == kEntradaLeitor;
  if (leitor) PausaLeitor();
  try {
    const Variant id = cab.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsVariant();
    // Asked of the database rather than the open header, so a closing made at another workstation
    // counts too. The details still open, but without deletion or alteration.
    const bool encerrada =
        !ValorConsulta(recepcao_sql::kDataEncerramento.Linhas(),
                       {{QStringLiteral("ID_RECEPCAO_PRODUTO"), id}})
             .IsClear();
    if (gbProdutos->Visible()) {
      TQuery& grade = *Q_Item_Recepcao_Produto;
      // With no current row the dialog opens with a null product and empty texts.
      const bool linha = grade.Active() && !grade.IsEmpty();
      const Variant produto = linha ? grade.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsVariant() : Variant::Null();
      {
        FormularioTemporario<TF_Recepcao_Produto_Detalhe_Item> f(TForm::Create<TF_Recepcao_Produto_Detalhe_Item>(this));
        f->Abre(id, produto, linha ? grade.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString() : QString(),
                linha ? grade.FieldByName(QStringLiteral("DESCRICAO"))->AsString() : QString());
        f->B_Exclui->SetEnabled(!encerrada);
        f->B_Altera->SetEnabled(!encerrada);
        f->ShowModal();
      }
      // The dialog can alter or delete boxes, so the grid is read again. Reopening loses the
      // position, hence the product kept beforehand; if its row is gone, the failed Locate is
      // ignored.
      grade.Close();
      grade.Open();
      if (!produto.IsClear()) grade.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto);
    } else {
      TQuery& grade = *Q_Item_Recepcao_Material;
      const bool linha = grade.Active() && !grade.IsEmpty();
      // Materials are keyed by a text code, so an empty string stands for no row here, where the
      // product branch uses null.
      const QString material = linha ? grade.FieldByName(QStringLiteral("CODIGO_MATERIAL"))->AsString() : QString();
      {
        FormularioTemporario<TF_Recepcao_Produto_Detalhe_Material_Item> f(
            TForm::Create<TF_Recepcao_Produto_Detalhe_Material_Item>(nullptr));
        f->Abre(id, material, linha ? grade.FieldByName(QStringLiteral("NOME"))->AsString() : QString());
        f->B_Exclui->SetEnabled(!encerrada);
        f->ShowModal();
      }
      grade.Close();
      grade.Open();
      if (!material.isEmpty()) grade.Locate(QStringLiteral("CODIGO_MATERIAL"), material);
    }
    // Kept inside the try so that a failure here also resumes the reader.
    HabilitarNotaEntrada();
  } catch (...) {
    // Also reached by an Abort, which is an exception like the others; without it the reader would
    // stay paused after a failed dialog.
    if (leitor) RetomaLeitor();
    throw;
  }
  if (leitor) RetomaLeitor();
}

void TF_Recepcao_Produto_Detalhe::CriaDialogosRecepcao() {
  // The dialog receives the address of v_dataAbate, not a copy, so that variable must live as long
  // as the dialog does.
  F_Recepcao_Produto_Sequencia = TForm::Create<TF_Recepcao_Produto_Sequencia>(this, &v_dataAbate);
}
