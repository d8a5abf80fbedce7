// The stock-return form's recording of a returned box: reader packets, the
// "CodBar" field, the barcode entry, the received-box rows, labels and
// pallets.
//
// Every check before the transaction refuses with its own barcode message
// and writes nothing. The rows of one recording (a box, or every piece of a
// hook rack) go in one transaction of the shared connection; an error in the
// middle keeps the pieces recorded before it (they are committed, with their
// labels). Nothing inside the transaction waits for the operator: its
// messages are kept until it ends, and the label jobs asked for inside it
// start once it commits.

#include <QScopeGuard>
#include <cmath>

#include "framework/U_KESTO.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Sounds.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/caixa/GravacaoCaixa.h"
#include "reception/caixa/RegrasCaixa.h"

using namespace recepcao_produto;
namespace cb = codigo_barras_caixa;

namespace {

TF_Recepcao_Produto* RetornoGravLista(const TF_RecepcaoProdutoDetalheRetornoEstoque& f) {
  return dynamic_cast<TF_Recepcao_Produto*>(f.Owner());
}

// The history of a box number: one row per inbound lot of the number whose
// reception, if any, is the company's, newest first, with the counters the
// checks read. EXPEDIDO is the row's own (shipped, or on an order lot);
// DEVOLVIDO and TEM_RECEPCAO count over every row; TEM_ITEM_LOTE counts the
// order lots of the number that are tied to a lot.
QStringList RetornoGravSqlLocalizaCaixa() {
  return {
      QStringLiteral("SELECT /*PRG #315*/ X.*,"),
      QStringLiteral("       SUM(X.DEVOLVIDO_LINHA) OVER () DEVOLVIDO,"),
      QStringLiteral("       SUM(X.RECEPCAO_LINHA) OVER () TEM_RECEPCAO,"),
      QStringLiteral("       (SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE IPL"),
      QStringLiteral("         WHERE IPL.NUMERO_CAIXA = :NUMERO_CAIXA"),
      QStringLiteral("           AND EXISTS (SELECT 1 FROM KESTO_PCP.LOTE_ENTRADA LL"),
      QStringLiteral("                        WHERE LL.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE)) TEM_ITEM_LOTE"),
      QStringLiteral("  FROM (SELECT L.ID_LOTE_ENTRADA, NVL(L.PESO_EXPEDIDO, L.PESO) PESO, L.DATA_VALIDADE, L.QUANTIDADE,"),
      QStringLiteral("               L.DATA_IMPRESSA, L.DATA_PRODUCAO, L.DATA_ABATE, L.SEQUENCIAL_PRODUTO, L.TIPO_EMBALAGEM,"),
      QStringLiteral("               L.TARA_EMBALAGEM, L.TARA_CAIXA, L.TARA_TOTAL, NVL(L.CANCELADO, 0) CANCELADO,"),
      QStringLiteral("               L.ID_LINHA_PRODUCAO, P.CODIGO_PRODUTO,"),
      QStringLiteral("               CASE WHEN NVL(L.EXPEDIDO, 0) = 1 OR L.ID_ITEM_PEDIDO_LOTE IS NOT NULL THEN 1 ELSE 0 END"),
      QStringLiteral("                 EXPEDIDO,"),
      QStringLiteral("               CASE WHEN R.TIPO_RECEPCAO = 'N' AND NVL(L.EXPEDIDO, 0) = 0"),
      QStringLiteral("                     AND L.ID_ITEM_PEDIDO_LOTE IS NULL THEN 1 ELSE 0 END DEVOLVIDO_LINHA,"),
      QStringLiteral("               CASE WHEN R.ID_RECEPCAO_PRODUTO IS NOT NULL THEN 1 ELSE 0 END RECEPCAO_LINHA"),
      QStringLiteral("          FROM KESTO_PCP.LOTE_ENTRADA L"),
      QStringLiteral("          LEFT JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO"),
      QStringLiteral("          LEFT JOIN KESTO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO"),
      QStringLiteral("          LEFT JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
      QStringLiteral("         WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA"),
      QStringLiteral("           AND (R.ID_RECEPCAO_PRODUTO IS NULL OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)) X"),
      QStringLiteral(" ORDER BY X.ID_LOTE_ENTRADA DESC"),
  };
}

// The line of a product: its origin ("T" hanging) and whether it palletizes.
struct LinhaRetorno {
  QString origem;
  bool validaPalletizacao = false;
};

LinhaRetorno RetornoGravLinha(double produto) {
  TQuery q;
  AbreConsulta(q,
               {QStringLiteral("SELECT L.ORIGEM, NVL(L.VALIDA_PALLETIZACAO_EXPEDICAO, 0) VALIDA_PALLETIZACAO_EXPEDICAO"),
                QStringLiteral("  FROM KESTO_VEN.PRODUTO P"),
                QStringLiteral("  JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA"),
                QStringLiteral(" WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO")},
               {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(produto)}});
  LinhaRetorno l;
  if (!q.IsEmpty()) {
    l.origem = q.FieldByName(QStringLiteral("ORIGEM"))->AsString();
    l.validaPalletizacao = q.FieldByName(QStringLiteral("VALIDA_PALLETIZACAO_EXPEDICAO"))->AsInteger() == 1;
  }
  return l;
}

bool RetornoGravPaletizaAutomatico(const TF_Recepcao_Produto* lista, const LinhaRetorno& linha) {
  return lista && lista->Parametro(QStringLiteral("PALLETIZA_AUTOMATICO_RECEPCAO")) == 1 &&
         lista->Parametro(QStringLiteral("ID_PALLET_RECEPCAO_PRODUTO")) != 0 && linha.validaPalletizacao;
}

// The entries' first check: a barcode with control characters, or of a
// length without layout rows, is refused with the barcode message.
bool RetornoGravCodigoParametrizado(TF_RecepcaoProdutoDetalheRetornoEstoque& f, leitura_caixa::TLayoutsDaLeitura& layouts) {
  leitura_caixa::TRecusa recusa;
  if (leitura_caixa::TemControle(f.vDadosEntrada))
    recusa = leitura_caixa::RecusaControle(14);
  else if (layouts.De(int(f.vDadosEntrada.size())).empty())
    recusa = leitura_caixa::RecusaSemLayoutLeitor(int(f.vDadosEntrada.size()));
  if (!recusa.Recusada()) return true;
  MostrarMensagemExpedicao(recusa.mensagem, recusa.tamanho);
  return false;
}

Variant RetornoGravIdCabecalho(TF_RecepcaoProdutoDetalheRetornoEstoque& f) {
  return f.MainTable ? f.MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value() : Variant();
}

}  // namespace

// ---------------------------------------------------------------- entries

void TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketLeitorPacket(TObject*, const QString& Str) {
  vDadosEntrada = Trim(Str);
  const auto limpa = qScopeGuard([this] { vDadosEntrada.clear(); });
  leitura_caixa::TLayoutsDaLeitura layouts(RetornoGravIdCabecalho(*this));
  if (!RetornoGravCodigoParametrizado(*this, layouts)) return;
  if (MainTable && MainTable->State() == TDataSetState::dsInsert) {
    Grava();
    if (!MainTable->Editing()) MainTable->Edit();
  }
  ComPortLeitor->DiscardNull = true;
  const auto retoma = qScopeGuard([this] {
    try {
      if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
      ComPortLeitor->ClearBuffer(true, true);
      ComPortLeitor->DiscardNull = false;
    } catch (...) {
      // The reader stays paused; the next packet reports nothing new.
    }
  });
  if (gbProdutos->Enabled() && grdProdutos->CanFocus()) grdProdutos->SetFocus();
  GravaItemRecepcao(&layouts);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtCodBarExit(TObject*) {
  const QString texto = Trim(edtCodBar->Text());
  if (!texto.isEmpty()) EntradaCodigoBarras(texto);
  edtCodBar->SetText(QString());
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::EntradaCodigoBarras(const QString& Texto) {
  vDadosEntrada = Trim(Texto);
  const auto fim = qScopeGuard([this] {
    vDadosEntrada.clear();
    if (IndiceFormaEntrada() == 0 && parametroPeriferico.TipoLeitor == QLatin1String("L") && pnlTopoCodBar->Visible() &&
        edtCodBar->Enabled() && edtCodBar->CanFocus())
      edtCodBar->SetFocus();
  });
  leitura_caixa::TLayoutsDaLeitura layouts(RetornoGravIdCabecalho(*this));
  if (!RetornoGravCodigoParametrizado(*this, layouts)) return false;
  return GravaItemRecepcao(&layouts);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::LocalizaParametros(double campo_chave, const QString& coluna_relacionada) {
  AbreParametroCodigoBarras(*Q_ParametoCodigoBarras, campo_chave, coluna_relacionada);
}

// ---------------------------------------------------------------- recording

bool TF_RecepcaoProdutoDetalheRetornoEstoque::GravaItemRecepcao(leitura_caixa::TLayoutsDaLeitura* leitura) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  if (!MainTable || !lista) return false;
  leitura_caixa::TLayoutsDaLeitura propria(RetornoGravIdCabecalho(*this));
  leitura_caixa::TLayoutsDaLeitura& layouts = leitura ? *leitura : propria;
  auto parametro = [&](const char* nome) { return lista->Parametro(QString::fromUtf8(nome)); };
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  // A refusal: the barcode message, nothing written.
  auto recusa = [&](const QString& texto, int tamanho) {
    MostrarMensagemExpedicao(texto, tamanho);
    return false;
  };

  // A validity date the company requires must be given.
  if (edtDataValidade->Visible() && edtDataValidade->IsEmpty() && parametro("OBRIGA_DATA_VALIDADE_RECEPCAO") == 1) {
    recusa(QString::fromUtf8("Atenção! Informe a Data de Validade!"), 22);
    if (edtDataValidade->CanFocus()) edtDataValidade->SetFocus();
    return false;
  }
  if (edtNumeroLote->Visible() && Trim(edtNumeroLote->Text()).isEmpty() && parametro("OBRIGA_NUMERO_LOTE_RECEPCAO") == 1) {
    recusa(QString::fromUtf8("Atenção! Informe o Número do Lote!"), 22);
    if (edtNumeroLote->CanFocus()) edtNumeroLote->SetFocus();
    return false;
  }
  // A closed reception takes no more boxes.
  if (!campo("Data Encerramento")->IsNull())
    return recusa(QString::fromUtf8("Recepção encerrada!\rImpossível adicionar algum item."), 20);
  // A header typed but not saved is saved first, so the boxes have a reception
  // to belong to.
  if (MainTable && MainTable->Editing()) {
    Grava();
    if (!MainTable->Editing()) MainTable->Edit();
  }
  if (vDadosEntrada.isEmpty()) return true;
  SetarDadosMensagemExpedicao(vDadosEntrada, QStringLiteral("0"), 0, 0, 0, 0);

  TCaixaRetorno caixa;
  if (!LeCaixaRetorno(layouts, caixa)) return false;
  return GravaCaixaRetorno(caixa);
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::LeCaixaRetorno(leitura_caixa::TLayoutsDaLeitura& layouts, TCaixaRetorno& r) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  auto recusa = [&](const QString& texto, int tamanho) {
    MostrarMensagemExpedicao(texto, tamanho);
    return false;
  };
  auto recusada = [&](const leitura_caixa::TRecusa& x) { return recusa(x.mensagem, x.tamanho); };
  leitura_caixa::TCaixaRecebida& caixa = r.caixa;

  // The box number, by the layout of the barcode's length (read once for the
  // reading); each field the layout reads as a number holds digits only.
  const cb::Layout& layout = layouts.De(int(vDadosEntrada.size()));
  const QString codigoEmpresa = CodigoEmpresaEtiqueta();
  leitura_caixa::TNumeroCaixa numero;
  if (const auto x = leitura_caixa::NumeroDaCaixa(vDadosEntrada, layout, codigoEmpresa, numero); x.Recusada())
    return recusada(x);
  caixa.numeroCaixa = numero.numero;
  // Further pieces are padded to the box number's own row, without the
  // company digits.
  const cb::LinhaLayout* linhaCaixa = cb::Linha(layout, QString::fromLatin1(cb::kNumeroCaixa));
  caixa.larguraNumero = linhaCaixa ? linhaCaixa->qtdDigitos : numero.largura;
  const std::map<QString, cb::Campo> campos = cb::CortaCampos(vDadosEntrada, layout, codigoEmpresa);
  if (const cb::CampoRecusado numerico = cb::VerificaCamposNumericos(campos); numerico.Recusado())
    return recusa(numerico.mensagem, numerico.tamanho);
  const leitura_caixa::TBarraCaixa barra = leitura_caixa::LeBarraCaixa(vDadosEntrada, layout, cb::DecimaisDoPeso(campos, 2));

  // The box as the plant knows it, by its number in the company; it must be one
  // the document shipped.
  const Variant empresa = lista->EmpresaSelecionada();
  Q_LocalizaCaixa->Close();
  AbreConsulta(*Q_LocalizaCaixa, RetornoGravSqlLocalizaCaixa(),
               {{QStringLiteral("NUMERO_CAIXA"), Variant(caixa.numeroCaixa)}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
  Q_LocalizaCaixa->First();
  if (!validaCaixa(IndiceFormaEntrada(), caixa.numeroCaixa)) return false;
  const bool conhecida = !Q_LocalizaCaixa->IsEmpty();
  auto lida = [&](const char* nome) { return Q_LocalizaCaixa->FieldByName(QString::fromUtf8(nome)); };
  auto n = [&](const char* nome) { return lida(nome)->IsNull() ? 0.0 : lida(nome)->AsFloat(); };

  // The product: the known box's (refused when cancelled, returned already or
  // never shipped), else the one the barcode's EAN names.
  QString codigoProduto;
  if (conhecida) {
    caixa.produto = lida("SEQUENCIAL_PRODUTO")->AsFloat();
    codigoProduto = lida("CODIGO_PRODUTO")->AsString();
    if (const auto x = regras_caixa::RecusaRetornoPeloEstado(regras_caixa::EstadoDaConsulta(*Q_LocalizaCaixa)); x.Recusada())
      return recusada(x);
  } else {
    const QString eanRecusado =
        QString::fromUtf8("Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no "
                          "cadastro de \"Parâmetros de Código de Barras\"!");
    TQuery q;
    try {
      // A blank field matches nothing; "%" and "_" stand for themselves.
      if (!barra.temEan || !AbreProdutoPorEan(q,
                                              {QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO"),
                                               QStringLiteral("  FROM KESTO_VEN.PRODUTO_EAN E"),
                                               QStringLiteral("  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO"),
                                               QStringLiteral(" WHERE TRIM(E.CODIGO_EAN) LIKE :PADRAO ESCAPE '\\'"),
                                               QStringLiteral(" ORDER BY P.SEQUENCIAL_PRODUTO, E.CODIGO_EAN")},
                                              barra.ean, {}))
        return recusa(eanRecusado, 19);
    } catch (const EAbort&) {
      throw;
    } catch (...) {
      return recusa(eanRecusado, 19);
    }
    caixa.produto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
    codigoProduto = q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
  }

  // The header's warehouse, else the product's. The header's destination for
  // the station's cold rooms and the label's language as typed (checked
  // after the weights) come in the same statement.
  Variant idiomaLido;
  {
    double idIdioma = 0;
    const bool idiomaNumero = TryStrToFloat(Trim(edtIdioma->Text()), idIdioma);
    TQuery q;
    AbreConsulta(
        q,
        {QStringLiteral("SELECT (SELECT MIN(A.CODIGO_ALMOXARIFADO) FROM KESTO_MAT.V_ALMOXARIFADO A"),
         QStringLiteral("         WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND A.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO)"),
         QStringLiteral("         ALMOXARIFADO,"),
         QStringLiteral("       (SELECT MIN(D.ID_DESTINO_RECEPCAO_PRODUTO) FROM KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D"),
         QStringLiteral("         WHERE D.CODIGO_DESTINO = :CODIGO_DESTINO AND D.ID_CAMARA IS ") +
             (vPermiteEnderecarCamara ? QStringLiteral("NOT NULL) DESTINO,") : QStringLiteral("NULL) DESTINO,")),
         QStringLiteral("       (SELECT MIN(I.ID_IDIOMA) FROM KESTO_PCP.IDIOMA I WHERE I.ID_IDIOMA = :ID_IDIOMA) IDIOMA"),
         QStringLiteral("  FROM DUAL")},
        {{QStringLiteral("CODIGO_EMPRESA"), empresa},
         {QStringLiteral("CODIGO_ALMOXARIFADO"), campo("Código Almoxarifado")->Value()},
         {QStringLiteral("CODIGO_DESTINO"), campo("CODIGO_DESTINO")->Value()},
         {QStringLiteral("ID_IDIOMA"), idiomaNumero ? Variant(idIdioma) : Variant::Null()}});
    caixa.destino = q.FieldByName(QStringLiteral("DESTINO"))->Value();
    idiomaLido = q.FieldByName(QStringLiteral("IDIOMA"))->Value();
    if (q.FieldByName(QStringLiteral("ALMOXARIFADO"))->IsNull()) {
      const Variant doProduto = AlmoxarifadoAtivoDoProduto(caixa.produto, empresa);
      if (doProduto.IsNull()) return recusa(QString::fromUtf8("Almoxarifado não encontrado ou inativo!"), 28);
      if (!MainTable->Editing()) MainTable->Edit();
      campo("Código Almoxarifado")->SetValue(doProduto);
      edtAlmoxarifadoExit(edtAlmoxarifado);
    }
  }

  // The weight: the known box's, else the barcode's.
  r.pesoBarra = barra.peso;
  caixa.peso = conhecida ? n("PESO") : barra.peso;
  if (!(caixa.peso > 0)) return recusa(QString::fromUtf8("Peso do produto deve ser maior que zero!"), 26);
  if (!PesosCaixaRetorno(barra, conhecida, codigoProduto, r)) return false;

  // The destination, by the station's cold rooms.
  if (caixa.destino.IsNull()) return recusa(QString::fromUtf8("Destino da Recepção inválido!"), 18);
  return EtiquetaCaixaRetorno(caixa, idiomaLido);
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::PesosCaixaRetorno(const leitura_caixa::TBarraCaixa& barra, bool conhecida,
                                                                  const QString& codigoProduto, TCaixaRetorno& r) {
  using leitura_caixa::TTaraBarra;
  auto recusa = [&](const char* texto, int tamanho) {
    MostrarMensagemExpedicao(QString::fromUtf8(texto), tamanho);
    return false;
  };
  auto lida = [&](const char* nome) { return Q_LocalizaCaixa->FieldByName(QString::fromUtf8(nome)); };
  auto n = [&](const char* nome) { return lida(nome)->IsNull() ? 0.0 : lida(nome)->AsFloat(); };
  leitura_caixa::TCaixaRecebida& caixa = r.caixa;
  const bool balanca = IndiceFormaEntrada() == 1;

  // Pieces to record and the quantity of each.
  caixa.quantidade = conhecida ? n("QUANTIDADE") : barra.pecas;
  if (!(caixa.quantidade > 0)) caixa.quantidade = 1;
  caixa.etiquetas = 1;
  r.gancheira = cbGancheira->Checked();
  if (r.gancheira) {
    caixa.etiquetas = std::max(1, SpinGancheira->Value());
    caixa.quantidade = 1;
  }
  if (edtPecas->Visible() && balanca) {
    double v = 0;
    if (!TryStrToFloat(Trim(edtPecas->Text()), v)) return recusa("Problemas com o valor informado no campo \"Peças\" !", 26);
    if (!(v > 0)) return recusa("O valor informado no campo Peças deve ser maior que zero!", 26);
    caixa.quantidade = v;
  }
  // A single box weighed outside the scale's limits would be recorded at 0 kg.
  if (balanca && !r.gancheira && (vPesoForaLimites || !(vPesoGravar > 0))) {
    MostrarMensagemExpedicao(
        retorno_estoque::TextoPesoForaLimites(double(vPesoForaLimites ? vLiquidoForaLimites : vPesoGravar)), 26);
    return false;
  }

  // Tares: the known box's, else the product's.
  CalcularTaraProduto(codigoProduto);
  auto tara = [&](const char* coluna, const TTaraBarra& t, long double padrao, double& valor) {
    if (conhecida)
      valor = n(coluna);
    else if (t.estado == TTaraBarra::Invalida)
      return false;
    else
      valor = t.estado == TTaraBarra::Lida ? t.valor : double(padrao);
    return true;
  };
  if (!tara("TARA_EMBALAGEM", barra.taraEmbalagem, p_tara_embalagem, caixa.taraEmbalagem))
    return recusa("Problemas ao obter a \"Tara Embalagem\" !", 26);
  if (!tara("TARA_CAIXA", barra.taraCaixa, p_tara_caixa, caixa.taraCaixa))
    return recusa("Problemas ao obter a \"Tara Caixa\" !", 26);
  if (!tara("TARA_TOTAL", barra.taraTotal, p_tara_total_und, caixa.taraTotal))
    return recusa("Problemas ao obter a \"Tara Total\" !", 26);
  if (conhecida) v_id_linha_producao = n("ID_LINHA_PRODUCAO");

  // Dates: the known box's, else the barcode's.
  if (conhecida)
    caixa.dataProducao = lida("DATA_PRODUCAO")->AsDateTime();
  else if (!barra.temDataProducao)
    caixa.dataProducao = RetornaDataServidor();
  else if (barra.dataInvalida)
    return recusa("Data inválida!", 28);
  else
    caixa.dataProducao = barra.dataProducao;
  caixa.dataAbate = conhecida ? lida("DATA_ABATE")->AsDateTime() : edtDataAbate->Date();
  return true;
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::EtiquetaCaixaRetorno(leitura_caixa::TCaixaRecebida& caixa,
                                                                   const Variant& idiomaLido) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  auto parametro = [&](const char* nome) { return lista->Parametro(QString::fromUtf8(nome)); };
  // Palletizing and the label.
  const LinhaRetorno linha = RetornoGravLinha(caixa.produto);
  caixa.paletizarAutomatico = RetornoGravPaletizaAutomatico(lista, linha);
  vIdLayoutEtiqueta = linha.origem == QLatin1String("T") ? parametro("ID_LAYOUT_TENDAL_RECEPCAO")
                                                         : parametro("ID_LAYOUT_TESTEIRA_RECEPCAO");
  caixa.imprimirEtiqueta =
      ckbImprimeEtiqueta->Checked() && !Trim(cmbPortaImpressora->Text()).isEmpty() && vIdLayoutEtiqueta != 0;
  caixa.idioma = Variant::Null();
  if (!caixa.imprimirEtiqueta) return true;
  auto recusaIdioma = [&](const char* texto) {
    MostrarMensagemExpedicao(QString::fromUtf8(texto), 23);
    if (edtIdioma->Visible() && edtIdioma->Enabled() && edtIdioma->CanFocus()) edtIdioma->SetFocus();
    return false;
  };
  double idIdioma = 0;
  if (!TryStrToFloat(Trim(edtIdioma->Text()), idIdioma) && !Trim(edtIdioma->Text()).isEmpty())
    return recusaIdioma("Problemas ao localizar o Idioma da Etiqueta a ser Impressa!");
  caixa.idioma = Trim(edtIdioma->Text()).isEmpty() ? Variant::Null() : idiomaLido;
  if (caixa.idioma.IsNull()) return recusaIdioma("Idioma da Etiqueta a ser Impressa não localizado!");
  return true;
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::GravaCaixaRetorno(const TCaixaRetorno& r) {
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  const bool balanca = IndiceFormaEntrada() == 1;
  const bool gancheira = r.gancheira;
  // On the scale a single box weighs the last stable net, the pieces of a
  // rack what the weighing put in the barcode; without rounding the last
  // piece takes what the others left of the weighing.
  leitura_caixa::TCaixaRecebida caixa = r.caixa;
  if (balanca) caixa.peso = gancheira ? r.pesoBarra : double(vPesoGravar);
  const double produto = caixa.produto;
  // Everything below is one transaction; its messages wait until it ends.
  TMensagensAdiadas mensagens;  // kept until the transaction has ended

  gravacao_caixa::TPolitica politica;
  // The closing stamp and the box checked again once no other station can
  // record into this header.
  politica.trava = gravacao_caixa::TTrava::CabecalhoNumero;
  // An error in the middle keeps the pieces recorded before it.
  politica.guardaPecasAnteriores = true;
  politica.aviso = [](const QString& texto, int tamanho) { MostrarMensagemExpedicaoAdiada(texto, tamanho); };
  politica.jaRecepcionada = QStringLiteral("Atenção!\rEsta Caixa ja foi recepcionada!");
  // One row per piece; every piece after the first gets a new box number.
  politica.codigoEmpresa = CodigoEmpresaEtiqueta();
  politica.largura = caixa.larguraNumero;
  politica.restoNaUltima = balanca && vArredondaPesoGancheira == 0;
  politica.pesoTotal = vPesoItem;
  politica.pesoTotalLongo = true;

  TLinhaCaixa linha = gravacao_caixa::LinhaDaCaixa(caixa);
  linha.idRecepcao = campo("ID_RECEPCAO_PRODUTO")->AsFloat();
  linha.almoxarifado = campo("Código Almoxarifado")->Value();
  linha.formaEntrada = balanca ? QStringLiteral("B") : QStringLiteral("L");
  if (!caixa.imprimirEtiqueta) linha.idioma = Variant();
  if (!edtDataValidade->IsEmpty()) linha.dataValidade = edtDataValidade->Date();
  linha.numeroLote = edtNumeroLote->Text();
  linha.quantidadeGancheira = SpinGancheira->Value();
  TryStrToFloat(Trim(edtSif->Text()), linha.sif);
  // A stock return names no entry invoice nor station on its rows.

  const double idRecepcao = linha.idRecepcao;
  const Variant almoxarifado = linha.almoxarifado;
  gravacao_caixa::TPassos passos;
  if (verificaGancheira()) passos.criaGancheira = [&] { return CriarGancheira(produto); };
  if (cbPaletizar->Checked() && pnlPaletizar->Visible())
    passos.pallet = [&] {
      return F_FramePaletizar1->RetornaPallet(produto, almoxarifado.IsNull() ? 0 : almoxarifado.AsDouble(), idRecepcao, 0);
    };
  passos.aposLinha = [&](double idItem, double idGancheira) {
    if (caixa.imprimirEtiqueta && idGancheira == 0) ImprimeEtiquetaCaixa(idItem);
    if (caixa.paletizarAutomatico) ReiniciaPesagem();
  };
  // A pallet this box filled is closed now; its label waits for the
  // transaction's end.
  if (pnlPaletizar->Visible())
    passos.encerraPallet = [&](double idPallet) {
      return EncerraPalletCompleto(*F_FramePaletizar1, produto, idRecepcao, idPallet,
                                   [](const QString& situacao) { return situacao != QLatin1String("C"); });
    };
  passos.aposCaixa = [&](double, double) { TocaSomOk(); };
  const gravacao_caixa::TResultado g = gravacao_caixa::GravaCaixas(*Q_AddItemRecepcao, caixa, linha, politica, passos);
  mensagens.Mostrar();

  // After the commit the rack's label starts at once.
  if (g.idGancheira != 0) ImprimeEtiquetaGancheira(g.idGancheira);
  // The pallets this recording closed; a hidden frame is listed again when it shows.
  const Variant empresaCabecalho = campo("Código Empresa")->Value();
  if (!g.palletsEncerrados.empty() || pnlPaletizar->Visible())
    ImprimeEtiquetasPallets(*F_FramePaletizar1, g.palletsEncerrados,
                            empresaCabecalho.IsNull() ? 0 : empresaCabecalho.AsDouble(), cmbPortaImpressora->Text());
  ReabreProdutos(produto);
  return !g.falhou && g.gravadas == caixa.etiquetas;
}

// ---------------------------------------------------------------- tares, hook rack, labels

void TF_RecepcaoProdutoDetalheRetornoEstoque::CalcularTaraProduto(const QString& CodigoProduto) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  if (!Q_ParametrosProducao->Active()) {
    Q_ParametrosProducao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual());
    Q_ParametrosProducao->Open();
  }
  auto daEmpresa = [&](const char* coluna) {
    return Q_ParametrosProducao->IsEmpty() ? 0.0 : Q_ParametrosProducao->FieldByName(QLatin1String(coluna))->AsFloat();
  };
  TQuery q;
  const TTarasProduto t = CalculaTarasProduto(q, CodigoProduto, cbGancheira->Checked() ? SpinGancheira->Value() : 1,
                                              daEmpresa("TARA_CARRETILHA"), daEmpresa("TARA_GANCHEIRA"));
  p_tara_embalagem = t.taraEmbalagem;
  p_tara_caixa = t.taraCaixa;
  p_tara_total_und = t.taraTotalUnd;
  p_pesoCarretilha = t.carretilha;
  p_pesoGancheira = t.gancheira;
}

double TF_RecepcaoProdutoDetalheRetornoEstoque::CriarGancheira(double SequencialProduto) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  return CriaGancheira(Variant(SequencialProduto), MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->Value(),
                       lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual(), v_id_linha_producao);
}

gravacao_caixa::TEtiquetaCaixa TF_RecepcaoProdutoDetalheRetornoEstoque::EtiquetaDaCaixa() {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  gravacao_caixa::TEtiquetaCaixa e;
  e.idLayout = vIdLayoutEtiqueta;
  e.porta = cmbPortaImpressora->Text();
  e.empresa = lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual();
  e.usaSpool = parametroPeriferico.UsaSpoolImpressaoEtiqueta;
  e.semLote = QString::fromUtf8("Etiqueta recém criada não localizada !!!");
  e.aviso = [](const QString& texto, int tamanho) { MostrarMensagemExpedicaoAdiada(texto, tamanho); };
  return e;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ImprimeEtiquetaCaixa(double IdItemRecepcao) {
  // Held by the job until the recording commits.
  gravacao_caixa::PedeEtiquetaCaixa(IdItemRecepcao, EtiquetaDaCaixa());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ImprimeEtiquetaGancheira(double IdGancheira) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  if (!Q_ParametrosProducao->Active()) {
    Q_ParametrosProducao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual());
    Q_ParametrosProducao->Open();
  }
  const double layout =
      Q_ParametrosProducao->IsEmpty() ? 0 : Q_ParametrosProducao->FieldByName(QStringLiteral("LAYOUT_GANCHEIRA"))->AsFloat();
  gravacao_caixa::PedeEtiquetaGancheira(IdGancheira, layout, EtiquetaDaCaixa());
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::PaletizacaoAutomaticaAtiva(double SequencialProduto) {
  return RetornoGravPaletizaAutomatico(RetornoGravLista(*this), RetornoGravLinha(SequencialProduto));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::TocaSomOk() {
  try {
    if (PlayerOK && PlayerOK->Enabled)
      PlayerOK->PlayOrBeep();
    else
      Beep();
  } catch (...) {
    // A sound never stops a recording.
  }
}
