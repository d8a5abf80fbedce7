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

// A text holding a control character (a NUL, a line break inside) is no
// barcode: a reader's noise must not reach the box lookups.
bool RetornoGravTemControle(const QString& texto) {
  for (QChar c : texto)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

// A two-digit part of a YYMMDD date; 1 when it is no number.
int RetornoGravParteData(const QString& texto, int inicio) {
  int v = 0;
  return TryStrToInt(texto.mid(inicio, 2), v) ? v : 1;
}

// The entries' first check: a barcode with control characters, or of a
// length without layout rows, is refused with the barcode message.
bool RetornoGravCodigoParametrizado(TF_RecepcaoProdutoDetalheRetornoEstoque& f) {
  if (RetornoGravTemControle(f.vDadosEntrada)) {
    MostrarMensagemExpedicao(QString::fromUtf8("Código de Barras inválido!\rO código lido contém caracteres de controle."), 14);
    return false;
  }
  const int tamanho = int(f.vDadosEntrada.size());
  f.LocalizaParametros(tamanho, QString());
  if (!f.Q_ParametoCodigoBarras->IsEmpty()) return true;
  MostrarMensagemExpedicao(QString::fromUtf8("É necessário parametrizar o Código de Barras no Parâmetros de Código de "
                                             "Barra!\n\rCódigo de Barras lido com ") +
                               QString::number(tamanho) + QString::fromUtf8(" posições."),
                           14);
  return false;
}

}  // namespace

// ---------------------------------------------------------------- entries

void TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketLeitorPacket(TObject*, const QString& Str) {
  vDadosEntrada = Trim(Str);
  const auto limpa = qScopeGuard([this] { vDadosEntrada.clear(); });
  if (!RetornoGravCodigoParametrizado(*this)) return;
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
  GravaItemRecepcao();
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
  if (!RetornoGravCodigoParametrizado(*this)) return false;
  return GravaItemRecepcao();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::LocalizaParametros(double campo_chave, const QString& coluna_relacionada) {
  AbreParametroCodigoBarras(*Q_ParametoCodigoBarras, campo_chave, coluna_relacionada);
}

// ---------------------------------------------------------------- recording

bool TF_RecepcaoProdutoDetalheRetornoEstoque::GravaItemRecepcao() {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  if (!MainTable || !lista) return false;
  auto parametro = [&](const char* nome) { return lista->Parametro(QString::fromUtf8(nome)); };
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  // A refusal: the barcode message, nothing written.
  auto recusa = [&](const QString& texto, int tamanho) {
    MostrarMensagemExpedicao(texto, tamanho);
    return false;
  };
  const bool balanca = IndiceFormaEntrada() == 1;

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

  // The box number, by the layout of the barcode's length.
  const int L = int(vDadosEntrada.size());
  LocalizaParametros(L, QString());
  const cb::Layout layout = LayoutDaConsulta(*Q_ParametoCodigoBarras);
  const QString codigoEmpresa = CodigoEmpresaEtiqueta();
  cb::Campo caixaCampo;
  if (!cb::CortaNumeroCaixa(vDadosEntrada, layout, codigoEmpresa, caixaCampo))
    return recusa(QString::fromUtf8("Problemas ao pegar o número da caixa do Código de barras de ") + QString::number(L) +
                      QString::fromUtf8(" posições!"),
                  22);
  const QString numeroCaixa = caixaCampo.valor;
  if (!caixaCampo.Completo())
    return recusa(QString::fromUtf8("Número da caixa (") + numeroCaixa + QString::fromUtf8(") inválido!\rCódigo de Barras de ") +
                      QString::number(L) + QString::fromUtf8(" posições exige caixa com ") +
                      QString::number(caixaCampo.largura) + QString::fromUtf8(" dígitos."),
                  20);
  // Further pieces are padded to the box number's own row, without the
  // company digits.
  const cb::LinhaLayout* linhaCaixa = cb::Linha(layout, QString::fromLatin1(cb::kNumeroCaixa));
  const int larguraNovas = linhaCaixa ? linhaCaixa->qtdDigitos : caixaCampo.largura;
  const std::map<QString, cb::Campo> campos = cb::CortaCampos(vDadosEntrada, layout, codigoEmpresa);
  auto campoBarra = [&](const char* nome) -> const cb::Campo* {
    auto it = campos.find(QString::fromLatin1(nome));
    return it == campos.end() ? nullptr : &it->second;
  };
  // Each field the layout reads as a number holds digits only (both forms' box paths check alike).
  if (const cb::CampoRecusado numerico = cb::VerificaCamposNumericos(campos); numerico.Recusado())
    return recusa(numerico.mensagem, numerico.tamanho);

  // The box as the plant knows it, by its number in the company; it must be one
  // the document shipped.
  const Variant empresa = lista->EmpresaSelecionada();
  Q_LocalizaCaixa->Close();
  AbreConsulta(*Q_LocalizaCaixa, RetornoGravSqlLocalizaCaixa(),
               {{QStringLiteral("NUMERO_CAIXA"), Variant(numeroCaixa)}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
  Q_LocalizaCaixa->First();
  if (!validaCaixa(IndiceFormaEntrada(), numeroCaixa)) return false;
  const bool conhecida = !Q_LocalizaCaixa->IsEmpty();
  auto caixa = [&](const char* nome) { return Q_LocalizaCaixa->FieldByName(QString::fromUtf8(nome)); };
  auto n = [&](const char* nome) { return caixa(nome)->IsNull() ? 0.0 : caixa(nome)->AsFloat(); };

  // The product: the known box's (refused when cancelled, returned already or
  // never shipped), else the one the barcode's EAN names.
  double produto = 0;
  QString codigoProduto;
  if (conhecida) {
    produto = caixa("SEQUENCIAL_PRODUTO")->AsFloat();
    codigoProduto = caixa("CODIGO_PRODUTO")->AsString();
    if (n("CANCELADO") == 1)
      return recusa(QString::fromUtf8("Esta caixa está cancelada. Não será possível recepcioná-la!"), 18);
    if (n("DEVOLVIDO") != 0 && n("DEVOLVIDO") >= n("EXPEDIDO"))
      return recusa(QString::fromUtf8("Este produto já Retornou ao Estoque!"), 28);
    if (n("TEM_ITEM_LOTE") != 0 && (n("EXPEDIDO") == 0 || n("TEM_ITEM_LOTE") < n("TEM_RECEPCAO")))
      return recusa(QString::fromUtf8("Tipo Recepção inválido! Este produto não foi expedido!"), 18);
  } else {
    const QString eanRecusado =
        QString::fromUtf8("Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no "
                          "cadastro de \"Parâmetros de Código de Barras\"!");
    const cb::Campo* ean = campoBarra(cb::kEan13);
    TQuery q;
    try {
      // A blank field matches nothing; "%" and "_" stand for themselves.
      if (!ean || !AbreProdutoPorEan(q,
                                     {QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO"),
                                      QStringLiteral("  FROM KESTO_VEN.PRODUTO_EAN E"),
                                      QStringLiteral("  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO"),
                                      QStringLiteral(" WHERE TRIM(E.CODIGO_EAN) LIKE :PADRAO ESCAPE '\\'"),
                                      QStringLiteral(" ORDER BY P.SEQUENCIAL_PRODUTO, E.CODIGO_EAN")},
                                     ean->valor, {}))
        return recusa(eanRecusado, 19);
    } catch (const EAbort&) {
      throw;
    } catch (...) {
      return recusa(eanRecusado, 19);
    }
    produto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
    codigoProduto = q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
  }

  // The header's warehouse, else the product's.
  {
    const Variant doCabecalho = ValorConsulta(
        {QStringLiteral("SELECT CODIGO_ALMOXARIFADO FROM KESTO_MAT.V_ALMOXARIFADO"),
         QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO")},
        {{QStringLiteral("CODIGO_EMPRESA"), empresa},
         {QStringLiteral("CODIGO_ALMOXARIFADO"), campo("Código Almoxarifado")->Value()}});
    if (doCabecalho.IsNull()) {
      const Variant doProduto = AlmoxarifadoAtivoDoProduto(produto, empresa);
      if (doProduto.IsNull()) return recusa(QString::fromUtf8("Almoxarifado não encontrado ou inativo!"), 28);
      if (!MainTable->Editing()) MainTable->Edit();
      campo("Código Almoxarifado")->SetValue(doProduto);
      edtAlmoxarifadoExit(edtAlmoxarifado);
    }
  }

  // Decimals of the barcode's weights.
  const int decimais = cb::DecimaisDoPeso(campos, 2);
  const double divisor = std::pow(10.0, decimais);

  // The weight: the known box's, else the barcode's.
  double pesoBarra = 0;
  if (const cb::Campo* c = campoBarra(cb::kPesoLiquido)) {
    double v = 0;
    if (!c->valor.isEmpty() && TryStrToFloat(c->valor, v)) pesoBarra = v / divisor;
  }
  const double peso = conhecida ? n("PESO") : pesoBarra;
  if (!(peso > 0)) return recusa(QString::fromUtf8("Peso do produto deve ser maior que zero!"), 26);

  // Pieces to record and the quantity of each.
  double quantidade = 1;
  if (conhecida) {
    quantidade = n("QUANTIDADE");
  } else if (const cb::Campo* c = campoBarra("QUANTIDADE"); c && c->posicao > 0 && c->largura > 0) {
    if (!TryStrToFloat(c->valor, quantidade)) quantidade = 1;
  }
  if (!(quantidade > 0)) quantidade = 1;
  int pecas = 1;
  const bool gancheira = cbGancheira->Checked();
  if (gancheira) {
    pecas = std::max(1, SpinGancheira->Value());
    quantidade = 1;
  }
  if (edtPecas->Visible() && balanca) {
    double v = 0;
    if (!TryStrToFloat(Trim(edtPecas->Text()), v))
      return recusa(QString::fromUtf8("Problemas com o valor informado no campo \"Peças\" !"), 26);
    if (!(v > 0)) return recusa(QString::fromUtf8("O valor informado no campo Peças deve ser maior que zero!"), 26);
    quantidade = v;
  }
  // A single box weighed outside the scale's limits would be recorded at 0 kg.
  if (balanca && !gancheira && (vPesoForaLimites || !(vPesoGravar > 0)))
    return recusa(retorno_estoque::TextoPesoForaLimites(double(vPesoForaLimites ? vLiquidoForaLimites : vPesoGravar)), 26);

  // Tares: the known box's, else the product's.
  CalcularTaraProduto(codigoProduto);
  auto tara = [&](const char* coluna, long double padrao, double& valor) {
    if (conhecida) {
      valor = n(coluna);
      return true;
    }
    const cb::Campo* c = campoBarra(coluna);
    if (c && c->posicao > 0 && c->largura > 0) {
      double v = 0;
      if (!TryStrToFloat(c->valor, v)) return false;
      valor = v / divisor;
    } else {
      valor = double(padrao);
    }
    return true;
  };
  double taraEmbalagem = 0, taraCaixa = 0, taraTotal = 0;
  if (!tara("TARA_EMBALAGEM", p_tara_embalagem, taraEmbalagem))
    return recusa(QString::fromUtf8("Problemas ao obter a \"Tara Embalagem\" !"), 26);
  if (!tara("TARA_CAIXA", p_tara_caixa, taraCaixa)) return recusa(QString::fromUtf8("Problemas ao obter a \"Tara Caixa\" !"), 26);
  if (!tara("TARA_TOTAL", p_tara_total_und, taraTotal))
    return recusa(QString::fromUtf8("Problemas ao obter a \"Tara Total\" !"), 26);
  if (conhecida) v_id_linha_producao = n("ID_LINHA_PRODUCAO");

  // Dates: the known box's, else the barcode's.
  TDateTime dataProducao = 0;
  if (conhecida) {
    dataProducao = caixa("DATA_PRODUCAO")->AsDateTime();
  } else if (const cb::Campo* c = campoBarra("DATA_PRODUCAO"); c && c->posicao != 0) {
    const QString texto = vDadosEntrada.mid(c->posicao - 1, 6);
    if (!TryEncodeDate(2000 + RetornoGravParteData(texto, 0), RetornoGravParteData(texto, 2),
                       RetornoGravParteData(texto, 4), dataProducao))
      return recusa(QString::fromUtf8("Data inválida!"), 28);
  } else {
    dataProducao = RetornaDataServidor();
  }
  const TDateTime dataAbate = conhecida ? caixa("DATA_ABATE")->AsDateTime() : edtDataAbate->Date();

  // The destination, by the station's cold rooms.
  const Variant destino = ValorConsulta(
      {QStringLiteral("SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM KESTO_VEN.DESTINO_RECEPCAO_PRODUTO"),
       QStringLiteral(" WHERE CODIGO_DESTINO = :CODIGO_DESTINO AND "),
       vPermiteEnderecarCamara ? QStringLiteral(" ID_CAMARA IS NOT NULL") : QStringLiteral(" ID_CAMARA IS NULL")},
      {{QStringLiteral("CODIGO_DESTINO"), campo("CODIGO_DESTINO")->Value()}});
  if (destino.IsNull()) return recusa(QString::fromUtf8("Destino da Recepção inválido!"), 18);

  // Palletizing and the label.
  const LinhaRetorno linha = RetornoGravLinha(produto);
  const bool paletizarAutomatico = RetornoGravPaletizaAutomatico(lista, linha);
  vIdLayoutEtiqueta = linha.origem == QLatin1String("T") ? parametro("ID_LAYOUT_TENDAL_RECEPCAO")
                                                         : parametro("ID_LAYOUT_TESTEIRA_RECEPCAO");
  const bool imprimir =
      ckbImprimeEtiqueta->Checked() && !Trim(cmbPortaImpressora->Text()).isEmpty() && vIdLayoutEtiqueta != 0;
  Variant idioma = Variant::Null();
  if (imprimir) {
    auto focaIdioma = [&] {
      if (edtIdioma->Visible() && edtIdioma->Enabled() && edtIdioma->CanFocus()) edtIdioma->SetFocus();
      return false;
    };
    double idIdioma = 0;
    if (!TryStrToFloat(Trim(edtIdioma->Text()), idIdioma) && !Trim(edtIdioma->Text()).isEmpty()) {
      recusa(QString::fromUtf8("Problemas ao localizar o Idioma da Etiqueta a ser Impressa!"), 23);
      return focaIdioma();
    }
    idioma = Trim(edtIdioma->Text()).isEmpty()
                 ? Variant::Null()
                 : ValorConsulta({QStringLiteral("SELECT ID_IDIOMA FROM KESTO_PCP.IDIOMA WHERE ID_IDIOMA = :ID_IDIOMA")},
                                 {{QStringLiteral("ID_IDIOMA"), Variant(idIdioma)}});
    if (idioma.IsNull()) {
      recusa(QString::fromUtf8("Idioma da Etiqueta a ser Impressa não localizado!"), 23);
      return focaIdioma();
    }
  }

  // Everything below is one transaction; its messages wait until it ends.
  TMensagensAdiadas mensagens;  // kept until the transaction has ended
  TDatabaseRef db = TDatabase::Find(QStringLiteral("Data_Base"));
  if (!db) throw Exception(QStringLiteral("Database 'Data_Base' not found"));
  if (!db->InTransaction()) db->StartTransaction();
  pesoGancheiraLancado = 0;
  const double idRecepcao = campo("ID_RECEPCAO_PRODUTO")->AsFloat();
  const Variant almoxarifado = campo("Código Almoxarifado")->Value();
  const QString forma = balanca ? QStringLiteral("B") : QStringLiteral("L");
  const double sif = [&] {
    double v = 0;
    return TryStrToFloat(Trim(edtSif->Text()), v) ? v : 0.0;
  }();
  double idGancheira = 0;
  int gravadas = 0;
  std::vector<double> palletsEncerrados;
  QString falha;
  bool falhou = false;
  // Refused with its own message: nothing more is said, nothing is kept.
  bool recusada = false;
  const QString jaRecepcionada = QStringLiteral("Atenção!\rEsta Caixa ja foi recepcionada!");
  try {
    PreparaLinhaCaixa(*Q_AddItemRecepcao);
    // The closing stamp and the box checked again once no other station can
    // record into this header.
    if (!TravaRecepcaoAberta(idRecepcao)) {
      MostrarMensagemExpedicaoAdiada(QString::fromUtf8("Recepção encerrada!\rImpossível adicionar algum item."), 20);
      RecusaGravacao();
    }
    const Variant recebida = ValorConsulta(
        {QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO"),
         QStringLiteral(" WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND NUMERO_CAIXA = :NUMERO_CAIXA")},
        {{QStringLiteral("ID_RECEPCAO_PRODUTO"), Variant(idRecepcao)}, {QStringLiteral("NUMERO_CAIXA"), Variant(numeroCaixa)}});
    if (!recebida.IsClear() && recebida.AsDouble() > 0) {
      MostrarMensagemExpedicaoAdiada(jaRecepcionada, 28);
      RecusaGravacao();
    }
    // One row per piece; every piece after the first gets a new box number.
    for (int i = 1; i <= pecas; ++i) {
      QString numero = numeroCaixa;
      if (i > 1) {
        const Variant seq = ValorConsulta({QStringLiteral("SELECT /*PRG #315*/ KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")}, {});
        numero = cb::NovoNumeroCaixa(seq.IsClear() ? 0 : seq.AsInt64(), codigoEmpresa, larguraNovas);
        // A number wider than its field would not read back from a label.
        if (numero.isEmpty()) throw Exception(QString::fromUtf8("Problemas ao gerar um numero de caixa novo."));
      }
      if (i == 1 && verificaGancheira()) idGancheira = CriarGancheira(produto);
      // On the scale a single box weighs the last stable net, the pieces of a
      // rack what the weighing put in the barcode; without rounding the last
      // piece takes what the others left of the weighing.
      double pesoPeca = peso;
      if (balanca && !gancheira)
        pesoPeca = double(vPesoGravar);
      else if (balanca && vArredondaPesoGancheira == 0 && pecas > 1 && i == pecas)
        pesoPeca = double(vPesoItem - pesoGancheiraLancado);
      else if (balanca)
        pesoPeca = pesoBarra;

      double idPallet = 0;
      if (cbPaletizar->Checked() && pnlPaletizar->Visible())
        idPallet = F_FramePaletizar1->RetornaPallet(produto, almoxarifado.IsNull() ? 0 : almoxarifado.AsDouble(), idRecepcao, 0);

      const double idItem = ProximoValorSequence(QStringLiteral("KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO"));
      TLinhaCaixa linha;
      linha.idItem = idItem;
      linha.idRecepcao = idRecepcao;
      linha.produto = produto;
      linha.numeroCaixa = numero;
      linha.almoxarifado = almoxarifado;
      linha.quantidade = quantidade;
      linha.peso = pesoPeca;
      linha.formaEntrada = forma;
      linha.dataProducao = Variant::FromDate(dataProducao);
      linha.destino = destino;
      linha.taraEmbalagem = taraEmbalagem;
      linha.taraCaixa = taraCaixa;
      linha.taraTotal = taraTotal;
      if (imprimir) linha.idioma = idioma;
      linha.dataAbate = dataAbate;
      if (!edtDataValidade->IsEmpty()) linha.dataValidade = edtDataValidade->Date();
      linha.numeroLote = edtNumeroLote->Text();
      linha.idGancheira = idGancheira;
      linha.quantidadeGancheira = SpinGancheira->Value();
      linha.sif = sif;
      linha.idPallet = idPallet;
      // A stock return names no entry invoice nor station on its rows.
      GravaLinhaCaixa(*Q_AddItemRecepcao, linha);
      ++gravadas;
      pesoGancheiraLancado += pesoPeca;

      if (imprimir && idGancheira == 0) ImprimeEtiquetaCaixa(idItem);
      if (paletizarAutomatico) ReiniciaPesagem();
      // A pallet this box filled is closed now; its label waits for the
      // transaction's end.
      if (pnlPaletizar->Visible() &&
          EncerraPalletCompleto(*F_FramePaletizar1, produto, idRecepcao, idPallet,
                                [](const QString& situacao) { return situacao != QLatin1String("C"); }))
        palletsEncerrados.push_back(idPallet);
      TocaSomOk();
    }
  } catch (const ERecusaGravacao&) {
    falhou = recusada = true;
  } catch (const EAbort&) {
    falhou = true;
  } catch (const Exception& e) {
    falhou = true;
    falha = e.Message();
    // The database refused the first box as recorded already: the station's
    // own refusal, and nothing of the attempt (its hook rack) is kept.
    if (gravadas == 0 && CaixaJaGravada(falha)) {
      MostrarMensagemExpedicaoAdiada(jaRecepcionada, 28);
      recusada = true;
    }
  } catch (const std::exception& e) {
    falhou = true;
    falha = QString::fromLocal8Bit(e.what());
  }
  // What was recorded before the error stays.
  if (falhou && !recusada)
    MessageDlgAdiada(QString::fromUtf8("Problemas ao Gravar o Item da Recepção!\r") + MensagemFalhaBanco(falha),
                     TMsgDlgType::mtError);
  // A rack that stopped part way holds only the pieces recorded: its boxes
  // carry that count, and a rack left with none is not kept (nor labelled).
  if (falhou && !recusada && idGancheira != 0) {
    if (gravadas == 0) {
      recusada = true;
    } else if (gravadas < pecas) {
      try {
        ExecutaComando({QStringLiteral("UPDATE KESTO_VEN.ITEM_RECEPCAO_PRODUTO SET QUANTIDADE_GANCHEIRA = :QUANTIDADE"),
                        QStringLiteral(" WHERE ID_GANCHEIRA = :ID_GANCHEIRA")},
                       {{QStringLiteral("QUANTIDADE"), Variant(gravadas)}, {QStringLiteral("ID_GANCHEIRA"), Variant(idGancheira)}});
      } catch (const Exception& e) {
        MessageDlgAdiada(QString::fromUtf8("Problemas ao Gravar o Item da Recepção!\r") + MensagemFalhaBanco(e.Message()),
                         TMsgDlgType::mtError);
        gravadas = 0;
        recusada = true;
      }
    }
  }
  if (recusada) {
    try {
      if (db->InTransaction()) db->Rollback();
    } catch (...) {
    }
    idGancheira = 0;
    palletsEncerrados.clear();
  }
  try {
    if (db->InTransaction()) db->Commit();
  } catch (const Exception& e) {
    try {
      if (db->InTransaction()) db->Rollback();
    } catch (...) {
    }
    MessageDlgAdiada(QString::fromUtf8("Problemas ao Gravar o Item da Recepção!\r") + MensagemFalhaBanco(e.Message()),
                     TMsgDlgType::mtError);
    falhou = true;
    gravadas = 0;
    idGancheira = 0;
    palletsEncerrados.clear();
  }
  mensagens.Mostrar();

  // After the commit the rack's label starts at once.
  if (idGancheira != 0) ImprimeEtiquetaGancheira(idGancheira);
  const Variant empresaCabecalho = campo("Código Empresa")->Value();
  ImprimeEtiquetasPallets(*F_FramePaletizar1, palletsEncerrados, empresaCabecalho.IsNull() ? 0 : empresaCabecalho.AsDouble(),
                          cmbPortaImpressora->Text());
  ReabreProdutos(produto);
  return !falhou && gravadas == pecas;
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

void TF_RecepcaoProdutoDetalheRetornoEstoque::ImprimeEtiquetaCaixa(double IdItemRecepcao) {
  TQuery lote;
  AbreConsulta(lote,
               {QStringLiteral("SELECT ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_IDIOMA FROM KESTO_PCP.LOTE_ENTRADA"),
                QStringLiteral(" WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO")},
               {{QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), Variant(IdItemRecepcao)}});
  if (lote.IsEmpty()) {
    MostrarMensagemExpedicaoAdiada(QString::fromUtf8("Etiqueta recém criada não localizada !!!"), 23);
    return;
  }
  if (vIdLayoutEtiqueta == 0) {
    MostrarMensagemExpedicaoAdiada(
        QString::fromUtf8("É necessário configurar o Layout de Etiqueta no Cadastro de \"Parâmetros de Vendas\"!!!"), 19);
    return;
  }
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  TEtiqueta etq = EtiquetaRecepcao(vIdLayoutEtiqueta, cmbPortaImpressora->Text(),
                                   lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual(),
                                   parametroPeriferico.UsaSpoolImpressaoEtiqueta);
  etq.idLoteEntrada = lote.FieldByName(QStringLiteral("ID_LOTE_ENTRADA"))->Value();
  etq.numeroCaixa = lote.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString();
  etq.idIdioma = lote.FieldByName(QStringLiteral("ID_IDIOMA"))->Value();
  // Held by the job until the recording commits.
  vGeraEtiqueta = TGeraEtiquetaTesteira::CriarEtq(etq, false);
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
  if (!(layout > 0)) {
    MostrarMensagemExpedicaoAdiada(
        QString::fromUtf8("É necessário configurar o Layout de Gancheira no Cadastro de \"Parâmetros da Produção\"!"), 19);
    return;
  }
  TEtiqueta etq = EtiquetaRecepcao(layout, cmbPortaImpressora->Text(),
                                   lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual(),
                                   parametroPeriferico.UsaSpoolImpressaoEtiqueta);
  etq.idGancheira = Variant(IdGancheira);
  vGeraEtiqueta = TGeraEtiquetaTesteira::CriarEtq(etq, false);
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
