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

using namespace recepcao_produto;

namespace {

// The products the document shipped (the product check and search): those
// of its order's lots and, for a coupon document, those of its coupon's
// items, whose boxes the box check finds too.
const char* const kSqlProdutosExpedidos =
    "SELECT IP.SEQUENCIAL_PRODUTO\n"
    "  FROM KESTO_MAT.NOTA_SAIDA NS\n"
    "  JOIN KESTO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    "  JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n"
    "  JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA\n"
    "UNION\n"
    "SELECT CI.SEQUENCIAL_PRODUTO\n"
    "  FROM KESTO_MAT.NOTA_SAIDA NS\n"
    "  JOIN KESTO_PDV.CUPOM C ON C.ID_CUPOM = NS.ID_CUPOM\n"
    "  JOIN KESTO_PDV.CUPOM_ITEM CI ON CI.ID_CUPOM = C.ID_CUPOM\n"
    " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA";

}  // namespace

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnProdutoClick(TObject*) {
  if (!btnProduto->Enabled()) return;
  PesquisaCampo(nullptr, edtProduto,
                {QStringLiteral("SELECT DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Produto\""),
                 QStringLiteral("  FROM KESTO_VEN.PRODUTO P"),
                 QStringLiteral(" WHERE P.SEQUENCIAL_PRODUTO IN (") + QString::fromUtf8(kSqlProdutosExpedidos) + u')'},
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
        {QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,"),
         QStringLiteral("       NVL(P.TARA_PRODUCAO, 0) + NVL(P.TARA_CARRETILHA, 0) + NVL(P.TARA_GANCHEIRA, 0) TARA,"),
         QStringLiteral("       NVL(P.PESO_BRUTO, 0) PESO_BRUTO, NVL(P.UTILIZA_GANCHEIRA, 0) UTILIZA_GANCHEIRA,"),
         QStringLiteral("       NVL(P.QUANTIDADE_CAIXA_PALLET, 0) QUANTIDADE_CAIXA_PALLET, NVL(L.CARNE_COM_OSSO, 0) CARNE_COM_OSSO,"),
         QStringLiteral("       G.NOME GRUPO, F.NOME FAMILIA"),
         QStringLiteral("  FROM KESTO_VEN.PRODUTO P"),
         QStringLiteral("  LEFT JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA"),
         QStringLiteral("  LEFT JOIN KESTO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
         QStringLiteral("  LEFT JOIN KESTO_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO"),
         QStringLiteral("  LEFT JOIN KESTO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA"),
         QStringLiteral(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"),
         QStringLiteral("   AND P.SEQUENCIAL_PRODUTO IN (") + QString::fromUtf8(kSqlProdutosExpedidos) + u')'},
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
  QStringList sql = {
      QStringLiteral("SELECT LE.NUMERO_CAIXA \"Numero Caixa\", P.CODIGO_PRODUTO \"Código Produto\", IPL.PESO \"Peso\","),
      QStringLiteral("       IPL.QUANTIDADE \"Quantidade\""),
      QStringLiteral("  FROM KESTO_MAT.NOTA_SAIDA NS"),
      QStringLiteral("  JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"),
      QStringLiteral("  JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"),
      QStringLiteral("  JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE"),
      QStringLiteral("  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"),
      QStringLiteral(" WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"),
      QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO IR"),
      QStringLiteral("                    WHERE IR.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND IR.NUMERO_CAIXA = LE.NUMERO_CAIXA)")};
  TValoresPesquisa valores = {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), Variant(SequencialNotaSaida())},
                              {QStringLiteral("ID_RECEPCAO_PRODUTO"), Variant(IdRecepcao())}};
  const double codigo = CodigoProdutoDigitado();
  if (codigo > 0 && !vCodigoPesagemAntigo.IsNull() && vCodigoPesagemAntigo.AsDouble() == codigo) {
    sql << QStringLiteral("   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    valores.push_back({QStringLiteral("CODIGO_PRODUTO"), Variant(QString::number(qint64(codigo)))});
  }
  PesquisaCampo(nullptr, edtNumeroCaixa, sql, 1, 1, 3, valores,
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
