// The stock-return form's product and box checks: only a product the
// document shipped, only a box of the document not received yet.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include <algorithm>
#include <cmath>

#include "framework/U_Mensagem_Expedicao.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/caixa/ConferenciaCaixa.h"
#include "reception/sql/TextosRetornoEstoque.h"

using namespace recepcao_produto;

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnProdutoClick(TObject*) {
  if (!btnProduto->Enabled()) return;
  PesquisaCampo(nullptr, edtProduto,
                recepcao_sql::kPesquisaProdutoExpedido.Linhas(),
                2, 1, 3,
                {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), Variant(SequencialNotaSaida())}},
                [this](const Variant& v) { edtProduto->SetText(v.AsString()); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtProdutoKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) {
    Key = 0;
    btnProdutoClick(btnProduto);
  }
}

double TF_RecepcaoProdutoDetalheRetornoEstoque::CodigoProdutoDigitado() const {
  double codigo = 0;
  if (!TryStrToFloat(Trim(edtProduto->Text()), codigo) || codigo != std::floor(codigo)) return 0;
  return codigo;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtProdutoExit(TObject*) {
  const double codigo = CodigoProdutoDigitado();
  if (codigo > 0) {
    // The product is checked against the document: without its number it cannot be.
    if (NumeroDocumento().isEmpty()) {
      MensagemAviso(QStringLiteral("ATENÇÃO! É necessário informar o Número do Documento. Por favor verifique."));
      Foca(edtNumeroDocumento);
      return;
    }
    // Only the products the document shipped.
    TQuery q;
    AbreConsulta(
        q,
        recepcao_sql::kProdutoExpedido.Linhas(),
        {{QStringLiteral("CODIGO_PRODUTO"), Variant(QString::number(qint64(codigo)))},
         {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), Variant(SequencialNotaSaida())}});
    if (q.IsEmpty()) {
      MensagemAviso(QStringLiteral("O Produto informado não foi expedido no documento ") + NumeroDocumento() +
                    QStringLiteral(". Por Favor verifique."));
      edtPesoBruto->SetText(FormatFloat(QStringLiteral("0.000"), 0));
      edtTara->SetText(FormatFloat(QStringLiteral("0.000"), 0));
      txtProduto->SetCaption(QString());
      vSequencialProduto = 0;
      Foca(edtProduto);
      return;
    }
    // The product's tare and name, and the least reading that counts as it on
    // the scale.
    edtTara->SetText(FormatFloat(QStringLiteral("0.000"), q.FieldByName(QStringLiteral("TARA"))->AsFloat()));
    txtProduto->SetCaption(q.FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    vSequencialProduto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
    vPesoMinimoProduto = retorno_estoque::PesoMinimoProduto(q.FieldByName(QStringLiteral("PESO_BRUTO"))->AsFloat());
    // Another product starts a new weighing.
    if (vCodigoPesagemAntigo.IsNull() || vCodigoPesagemAntigo.AsDouble() != codigo) {
      vNovaPesagem = true;
      vCodigoPesagemAntigo = Variant(codigo);
    }
    // What the weighing and the barcode need of the product: group, family,
    // hook racks, bone-in line and the decimals its weights take.
    lblGrupo->SetCaption(q.FieldByName(QStringLiteral("GRUPO"))->AsString());
    lblFamilia->SetCaption(q.FieldByName(QStringLiteral("FAMILIA"))->AsString());
    vUtilizaGancheira = q.FieldByName(QStringLiteral("UTILIZA_GANCHEIRA"))->AsInteger() == 1;
    vQuantidadePecaGancheira = q.FieldByName(QStringLiteral("QUANTIDADE_CAIXA_PALLET"))->AsFloat();
    vProdutoComOsso = q.FieldByName(QStringLiteral("CARNE_COM_OSSO"))->AsInteger() == 1;
    vDecimaisPeso = vArredondaPesoGancheira == 1 && (cbGancheira->Checked() || vProdutoComOsso) ? 1 : 3;
  }
  // A hook rack of a labelled scale box counts its pieces; anything else one.
  SpinGancheira->setValue(verificaGancheira() ? std::max(1, int(vQuantidadePecaGancheira)) : 1);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroCaixaClick(TObject*) {
  if (!btnNumeroCaixa->Enabled()) return;
  const TextoSql* sql = &recepcao_sql::kPesquisaCaixaExpedida;
  TValoresPesquisa valores = {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), Variant(SequencialNotaSaida())},
                              {QStringLiteral("ID_RECEPCAO_PRODUTO"), Variant(IdRecepcao())}};
  const double codigo = CodigoProdutoDigitado();
  if (codigo > 0 && !vCodigoPesagemAntigo.IsNull() && vCodigoPesagemAntigo.AsDouble() == codigo) {
    sql = &recepcao_sql::kPesquisaCaixaExpedidaDoProduto;
    valores.push_back({QStringLiteral("CODIGO_PRODUTO"), Variant(QString::number(qint64(codigo)))});
  }
  PesquisaCampo(nullptr, edtNumeroCaixa, sql->Linhas(), 1, 1, 3, valores,
                [this](const Variant& v) { edtNumeroCaixa->SetText(v.AsString()); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroCaixaKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) {
    Key = 0;
    btnNumeroCaixaClick(btnNumeroCaixa);
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroCaixaExit(TObject*) {
  const QString numero = Trim(edtNumeroCaixa->Text());
  if (!numero.isEmpty()) validaCaixa(IndiceFormaEntrada(), numero);
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::validaCaixa(std::int16_t FormaEntrada, const QString& NumeroCaixa) {
  // The box on the document, and whether this reception has it already.
  const conferencia_caixa::TCaixaNoDocumento documento =
      conferencia_caixa::LeCaixaNoDocumento(Variant(IdRecepcao()), NumeroCaixa, Variant(SequencialNotaSaida()));
  if (const auto recusa = conferencia_caixa::RecusaDocumentoRetorno(documento); recusa.Recusada()) {
    MostrarMensagemExpedicao(recusa.mensagem, recusa.tamanho);
    return false;
  }
  if (FormaEntrada == 1) MostraCaixaDoDocumento(documento);
  return true;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::MostraCaixaDoDocumento(const conferencia_caixa::TCaixaNoDocumento& documento) {
  // On the scale the box fills in its product and pieces.
  edtPecas->SetText(documento.quantidade);
  edtProduto->SetText(documento.codigoProduto);
  edtProdutoExit(edtProduto);
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::verificaGancheira() {
  return IndiceFormaEntrada() == 1 && cbGancheira->Checked() && ckbImprimeEtiqueta->Checked() && vUtilizaGancheira;
}
