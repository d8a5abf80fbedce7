#include "reception/caixa/ConferenciaCaixa.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/U_KESTO.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/caixa/GravacaoCaixa.h"
#include "reception/caixa/RegrasCaixa.h"
#include "reception/sql/TextosCaixa.h"
#include "reception/sql/TextosRetornoEstoque.h"

namespace conferencia_caixa {

namespace cb = codigo_barras_caixa;
using leitura_caixa::TTaraBarra;

namespace {

TRecusa Recusa(const char* texto, int tamanho, TFoco foco = TFoco::Nenhum, bool mantem = false) {
  return {QString::fromUtf8(texto), tamanho, foco, mantem};
}

}  // namespace

TRecusa RecusaDoCabecalho(const TCabecalhoCaixa& c) {
  if (c.faltaValidade) return Recusa("Atenção! Informe a Data de Validade!", 22, TFoco::DataValidade, true);
  if (c.faltaLote) return Recusa("Atenção! Informe o Número do Lote!", 22, TFoco::NumeroLote, true);
  if (c.encerrada && c.encerrada()) return Recusa("Recepção encerrada!\rImpossível adicionar algum item.", 20);
  if (c.exportacao)
    return Recusa("No tipo de recepção \"Exportação\" não é possível adicionar algum item.\rInforme o Pedido e "
                  "Grave para recepcionar as etiquetas do pedido automaticamente.",
                  16);
  return {};
}

TBarraLida LeBarraDaCaixa(const QString& texto, const cb::Layout& layout, const QString& codigoEmpresa, int decimaisPadrao) {
  TBarraLida lida;
  lida.recusa = leitura_caixa::NumeroDaCaixa(texto, layout, codigoEmpresa, lida.numero);
  if (lida.recusa.Recusada()) return lida;
  const cb::LinhaLayout* linha = cb::Linha(layout, QString::fromLatin1(cb::kNumeroCaixa));
  lida.larguraLinha = linha ? linha->qtdDigitos : lida.numero.largura;
  const auto campos = cb::CortaCampos(texto, layout, codigoEmpresa);
  if (const cb::CampoRecusado numerico = cb::VerificaCamposNumericos(campos); numerico.Recusado()) {
    lida.recusa = {numerico.mensagem, numerico.tamanho};
    return lida;
  }
  lida.barra = leitura_caixa::LeBarraCaixa(texto, layout, cb::DecimaisDoPeso(campos, decimaisPadrao));
  return lida;
}

TRecusa RecusaEan() {
  return Recusa("Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no "
                "cadastro de \"Parâmetros de Código de Barras\"!",
                19);
}

namespace {

// The expected-box statements of the document's kind (none: the document
// has no lookup).
const recepcao_sql::TEsperadaDocumento* EsperadaDoDocumento(const QString& tipoDocumento) {
  if (tipoDocumento == QLatin1String("R")) return &recepcao_sql::kEsperadaRomaneio;
  if (tipoDocumento == QLatin1String("P")) return &recepcao_sql::kEsperadaPedido;
  if (tipoDocumento == QLatin1String("N")) return &recepcao_sql::kEsperadaNota;
  return nullptr;
}

}  // namespace

bool TEtiquetaLida::Idioma(double id, Variant& lido) const {
  if (idiomaPedido.IsClear() || idiomaPedido.AsDouble() != id) return false;
  lido = idioma;
  return true;
}

bool TEtiquetaLida::Descricao(const Variant& layout, Variant& lida) const {
  if (layout.IsClear()) return false;
  for (int i = 0; i < 3; ++i)
    if (!layouts[i].IsClear() && layouts[i].AsDouble() == layout.AsDouble()) {
      lida = descricoes[i];
      return true;
    }
  return false;
}

TAlmoxarifadoDestino LeAlmoxarifadoEDestino(const Variant& empresa, const Variant& almoxarifado,
                                            const Variant& codigoDestino, bool enderecaCamara,
                                            const TEtiquetaPedida* etiqueta, const TDocumentoCaixa* documento) {
  // The codes go as the numbers they are: compared with a number column, a
  // text would be converted on every row where a number takes the index.
  QStringList sql =
      (enderecaCamara ? recepcao_sql::kAlmoxarifadoDestinoCamara : recepcao_sql::kAlmoxarifadoDestino).Linhas();
  recepcao_produto::TValoresConsulta valores = {{QStringLiteral("ALMOXARIFADO"), almoxarifado},
                                                {QStringLiteral("EMPRESA"), empresa},
                                                {QStringLiteral("DESTINO"), codigoDestino}};
  // What has one row to read comes from a derived table of its own, so each
  // table is read once for all its columns (one product and its line, the
  // three layouts, the document's expected box), where a lookup per column
  // read each again; a server sets up every lookup of a statement before it
  // runs it. An aggregate without GROUP BY gives its one row, found or not.
  if (etiqueta) {
    sql << recepcao_sql::kColunasEtiqueta.Linhas();
    valores.emplace_back(QStringLiteral("PRODUTO"), Variant(etiqueta->produto));
    valores.emplace_back(QStringLiteral("IDIOMA"), etiqueta->idioma);
    valores.emplace_back(QStringLiteral("EMPRESA_LAYOUT"), etiqueta->empresa);
    for (int i = 0; i < 3; ++i) valores.emplace_back(QStringLiteral("LAYOUT") + QString::number(i), etiqueta->layouts[i]);
  }
  // The document's first expected box of the number, as its own lookup
  // orders them, and whether it is received.
  const recepcao_sql::TEsperadaDocumento* esperada =
      documento && documento->numeroValido ? EsperadaDoDocumento(documento->tipo) : nullptr;
  if (esperada) {
    sql << recepcao_sql::kColunasEsperada.Linhas();
    valores.emplace_back(QStringLiteral("NUMERO_CAIXA"), Variant(documento->numeroCaixa));
    valores.emplace_back(QStringLiteral("DOCUMENTO"), Variant(documento->numero));
  }
  if (etiqueta) sql << recepcao_sql::kDeEtiqueta.Linhas();
  if (esperada) sql << (etiqueta ? esperada->maisDe : esperada->de).Linhas();
  if (!etiqueta && !esperada) sql << recepcao_sql::kDeDual.Linhas();
  TQuery q;
  recepcao_produto::AbreConsulta(q, sql, valores);
  TAlmoxarifadoDestino r;
  r.almoxarifado = !q.FieldByName(QStringLiteral("ALMOXARIFADO"))->IsNull();
  r.destino = q.FieldByName(QStringLiteral("DESTINO"))->Value();
  if (etiqueta) {
    TEtiquetaLida& l = r.lida;
    l.linha.produto = etiqueta->produto;
    l.linha.existe = q.FieldByName(QStringLiteral("PRODUTO"))->AsInteger() > 0;
    l.linha.movimentacao = q.FieldByName(QStringLiteral("FORMA_MOVIMENTACAO"))->AsString();
    l.linha.origem = q.FieldByName(QStringLiteral("ORIGEM"))->AsString();
    l.linha.validaPalletizacao = q.FieldByName(QStringLiteral("VALIDA_PALLETIZACAO_EXPEDICAO"))->AsInteger() == 1;
    l.idiomaPedido = etiqueta->idioma;
    l.idioma = q.FieldByName(QStringLiteral("IDIOMA"))->Value();
    for (int i = 0; i < 3; ++i) {
      l.layouts[i] = etiqueta->layouts[i];
      l.descricoes[i] = q.FieldByName(QStringLiteral("DESCRICAO") + QString::number(i))->Value();
    }
  }
  if (esperada) {
    TField* primeira = q.FieldByName(QStringLiteral("ESPERADA"));
    r.caixaDocumento.encontrada = !primeira->IsNull();
    r.caixaDocumento.idEsperada = primeira->IsNull() ? 0 : primeira->AsFloat();
    r.caixaDocumento.recebida = q.FieldByName(QStringLiteral("ESPERADA_RECEBIDA"))->AsInteger() > 0;
  }
  return r;
}

TCaixaListada CaixaListadaDaConsulta(TDataSet& q) {
  auto n = [&](const char* nome) {
    TField* f = q.FieldByName(QString::fromUtf8(nome));
    return f->IsNull() ? 0.0 : f->AsFloat();
  };
  TCaixaListada c;
  c.peso = n("PESO");
  c.quantidade = n("QUANTIDADE");
  c.taraEmbalagem = n("TARA_EMBALAGEM");
  c.taraCaixa = n("TARA_CAIXA");
  c.taraTotal = n("TARA_TOTAL");
  c.idLinhaProducao = n("ID_LINHA_PRODUCAO");
  c.dataProducao = q.FieldByName(QStringLiteral("DATA_PRODUCAO"))->AsDateTime();
  c.dataAbate = q.FieldByName(QStringLiteral("DATA_ABATE"))->AsDateTime();
  return c;
}

TCaixaLocalizada CaixaLocalizadaDaConsulta(TDataSet& q) {
  TCaixaLocalizada c;
  c.listada = q.Active() && !q.IsEmpty();
  if (!c.listada) return c;
  c.produto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
  c.codigoProduto = q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
  c.movimentacao = q.FieldByName(QStringLiteral("MOVIMENTACAO_PRODUCAO"))->AsString();
  c.classificacao = q.FieldByName(QStringLiteral("TIPO_CLASSIFICACAO"))->AsString();
  c.estado = regras_caixa::EstadoDaConsulta(q);
  c.valores = CaixaListadaDaConsulta(q);
  return c;
}

TCaixaLocalizada LocalizaCaixaInterna(TQuery& q, const QString& numeroCaixa, const Variant& empresa, bool transferencia) {
  q.Close();
  recepcao_produto::AbreConsulta(q, recepcao_sql::kLocalizaCaixa.Linhas(),
                                 {{QStringLiteral("NUMERO_CAIXA"), Variant(numeroCaixa)},
                                  {QStringLiteral("CODIGO_EMPRESA"), empresa},
                                  {QStringLiteral("TRANSFERENCIA"), Variant(transferencia ? 1 : 0)}});
  q.First();
  return CaixaLocalizadaDaConsulta(q);
}

TRecusa RecusaMovimentacaoManual(const QString& movimentacao) {
  if (movimentacao != QLatin1String("M")) return {};
  return Recusa("Atenção! Produto informado está parametrizado como movimentação manual, verifique o cadastro do Produto.",
                19);
}

TRecusa ProdutoDaCaixaInterna(const TCaixaLocalizada& localizada, const leitura_caixa::TBarraCaixa& barra, TQuery& q,
                              const Variant& empresa, double codigoFiltro, double& produto, QString& codigoProduto) {
  if (localizada.listada) {
    produto = localizada.produto;
    codigoProduto = localizada.codigoProduto;
    return RecusaMovimentacaoManual(localizada.movimentacao);
  }
  if (!barra.temEan || barra.ean.isEmpty()) return RecusaEan();
  try {
    recepcao_produto::AbreProdutoPorEan(
        q,
        recepcao_sql::kProdutoPorEanDaEmpresa.Linhas(),
        barra.ean, {{QStringLiteral("CODIGO_EMPRESA"), empresa}, {QStringLiteral("CODIGO_PRODUTO"), Variant(codigoFiltro)}});
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    return RecusaEan();
  }
  if (!q.Active() || q.IsEmpty()) return RecusaEan();
  q.First();
  produto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
  codigoProduto = q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
  return RecusaMovimentacaoManual(q.FieldByName(QStringLiteral("MOVIMENTACAO_PRODUCAO"))->AsString());
}

TRecusa PesosDaCaixa(const TPesagemCaixa& p, const leitura_caixa::TBarraCaixa& barra, const TCaixaListada* listada,
                     const QString& codigoProduto, TCaixaRecebida& caixa) {
  caixa.peso = listada ? listada->peso : barra.peso;
  if (!(caixa.peso > 0)) return Recusa("Peso do produto deve ser maior que zero!", 26);
  // Pieces: the box's, one each on a hook rack, or the operator's.
  caixa.quantidade = listada ? listada->quantidade : barra.pecas;
  if (!(caixa.quantidade > 0)) caixa.quantidade = 1;
  caixa.etiquetas = 1;
  if (p.gancheira) {
    caixa.etiquetas = p.pecasGancheira;
    caixa.quantidade = 1;
  }
  if (p.pecasDigitadas) {
    double v = 0;
    if (!TryStrToFloat(Trim(p.textoPecas), v)) return Recusa("Problemas com o valor informado no campo \"Peças\" !", 26);
    if (!(v > 0)) return Recusa("O valor informado no campo Peças deve ser maior que zero!", 26);
    caixa.quantidade = v;
  }
  if (p.recusaBalanca.Recusada()) return p.recusaBalanca;
  // Tares: the box's, else the barcode's field, else the product's (the
  // tare routine runs only for a box that may need it).
  const TTarasPadrao padrao = !listada && p.taras ? p.taras(codigoProduto, caixa.etiquetas) : TTarasPadrao{};
  auto tara = [&](double daCaixa, const TTaraBarra& t, double porPadrao, double& valor) {
    if (listada)
      valor = daCaixa;
    else if (t.estado == TTaraBarra::Invalida)
      return false;
    else
      valor = t.estado == TTaraBarra::Lida ? t.valor : porPadrao;
    return true;
  };
  if (!tara(listada ? listada->taraEmbalagem : 0, barra.taraEmbalagem, padrao.embalagem, caixa.taraEmbalagem))
    return Recusa("Problemas ao obter a \"Tara Embalagem\" !", 26);
  if (!tara(listada ? listada->taraCaixa : 0, barra.taraCaixa, padrao.caixa, caixa.taraCaixa))
    return Recusa("Problemas ao obter a \"Tara Caixa\" !", 26);
  if (!tara(listada ? listada->taraTotal : 0, barra.taraTotal, padrao.total, caixa.taraTotal))
    return Recusa("Problemas ao obter a \"Tara Total\" !", 26);
  caixa.idLinhaProducao = listada ? listada->idLinhaProducao : 0;
  // Dates: a traced piece is produced today; any other box carries its
  // production date, else it takes the server's.
  if (p.pecaRastreada || (!listada && !barra.temDataProducao))
    caixa.dataProducao = RetornaDataServidor();
  else if (listada)
    caixa.dataProducao = listada->dataProducao;
  else if (barra.dataInvalida)
    return Recusa("Data inválida!", 28);
  else
    caixa.dataProducao = barra.dataProducao;
  if (!p.pecaRastreada) caixa.dataAbate = listada ? listada->dataAbate : p.dataAbate;
  return {};
}

TCaixaDocumentoInterna LeCaixaDocumentoInterna(const TDocumentoCaixa& documento) {
  const recepcao_sql::TEsperadaDocumento* esperada = EsperadaDoDocumento(documento.tipo);
  TCaixaDocumentoInterna d;
  if (!esperada || !documento.numeroValido) return d;
  TQuery q;
  recepcao_produto::AbreConsulta(
      q,
      esperada->caixas.Linhas(),
      {{QStringLiteral("NUMERO_CAIXA"), Variant(documento.numeroCaixa)},
       {QStringLiteral("DOCUMENTO"), Variant(documento.numero)}});
  d.encontrada = q.Active() && !q.IsEmpty();
  if (!d.encontrada) return d;
  d.recebida = q.FieldByName(QStringLiteral("RECEBIDA"))->AsInteger() == 1;
  d.codigoProduto = q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
  d.peso = q.FieldByName(QStringLiteral("PESO"))->AsString();
  d.quantidade = q.FieldByName(QStringLiteral("QUANTIDADE"))->AsString();
  d.idEsperada = q.FieldByName(QStringLiteral("ID_CONSISTENCIA_ITEM_RECEPCAO"))->AsFloat();
  return d;
}

TRecusa RecusaCaixaDocumentoInterna(const TCaixaDocumentoInterna& d) {
  if (!d.encontrada) return Recusa("Atenção!\rEtiqueta não encontrada!", 28, TFoco::Nenhum, true);
  if (d.recebida) return Recusa("Atenção!\rEsta etiqueta ja foi recepcionada!", 28, TFoco::Nenhum, true);
  return {};
}

TRecusa ConferePecaRastreada(const Variant& idRecepcao, double produto, const TPecaRastreada& peca, double& idMapa) {
  const QString textoPeca = QString::number(peca.sequencia);
  const QString textoData = DateToStr(peca.dataAbate);
  const Variant mapa = recepcao_produto::ValorConsulta(
      recepcao_sql::kMapaDaPeca.Linhas(),
      {{QStringLiteral("ID"), idRecepcao},
       {QStringLiteral("SEQUENCIA"), Variant(peca.sequencia)},
       {QStringLiteral("BANDA"), Variant(peca.banda)},
       {QStringLiteral("DATA"), Variant::FromDate(DateOf(peca.dataAbate))},
       {QStringLiteral("PRODUTO"), Variant(produto)}});
  if (mapa.IsNull())
    return {QStringLiteral("Sequencia ") + textoPeca + QStringLiteral(" - ") + QString::number(peca.banda) +
                QStringLiteral(" - ") + textoData + QString::fromUtf8(" da peça não foi encontrada no mapa de rastreabilidade!"),
            14, TFoco::CodigoBarras, true};
  idMapa = mapa.AsDouble();
  const Variant recebidas = recepcao_produto::ValorConsulta(
      recepcao_sql::kPecaRecebida.Linhas(),
      {{QStringLiteral("ID"), idRecepcao},
       {QStringLiteral("SEQUENCIA"), Variant(peca.sequencia)},
       {QStringLiteral("BANDA"), Variant(peca.banda)},
       {QStringLiteral("PRODUTO"), Variant(produto)},
       {QStringLiteral("DATA"), Variant::FromDate(DateOf(peca.dataAbate))}});
  if (!recebidas.IsNull() && recebidas.AsInteger() > 0)
    return {QString::fromUtf8("A peça sequencia ") + textoPeca + QStringLiteral("-") + QString::number(peca.banda) +
                QStringLiteral("-") + textoData + QString::fromUtf8(" já foi recepcionada! !"),
            14, TFoco::CodigoBarras, true};
  return {};
}

TRecusa ConferePecaDaPesagem(const Variant& idRecepcao, const QString& codigoProduto, const TPecaRastreada& peca) {
  const double data = DateOf(peca.dataAbate);
  const QString textoData = DateToStr(data);
  // The piece: reception, sequence, side and the chosen product.
  const recepcao_produto::TValoresConsulta valoresPeca = {{QStringLiteral("ID"), idRecepcao},
                                                          {QStringLiteral("SEQUENCIA"), Variant(peca.sequencia)},
                                                          {QStringLiteral("BANDA"), Variant(peca.banda)},
                                                          {QStringLiteral("CODIGO"), Variant(codigoProduto)}};
  recepcao_produto::TValoresConsulta valoresMapa = valoresPeca;
  valoresMapa.emplace_back(QStringLiteral("DATA"), Variant::FromDate(data));
  const Variant idMapa = recepcao_produto::ValorConsulta(
      recepcao_sql::kMapaDaPecaPorCodigo.Linhas(),
      valoresMapa);
  if (idMapa.IsNull())
    return {QStringLiteral("Sequencia ") + QString::number(peca.sequencia) + QStringLiteral(" - ") +
                QString::number(peca.banda) + QStringLiteral(" - ") + textoData +
                QString::fromUtf8(" da peça não foi encontrada no mapa de rastreabilidade!"),
            14, TFoco::Nenhum, true};
  TQuery recebidas;
  recepcao_produto::AbreConsulta(
      recebidas,
      recepcao_sql::kPecasRecebidasPorCodigo.Linhas(),
      valoresPeca);
  if (recebidas.IsEmpty()) return {};
  recebidas.First();
  const TField* dataRecebida = recebidas.FieldByName(QStringLiteral("DATA_ABATE"));
  const QString textoPeca = QString::number(peca.sequencia) + QStringLiteral("-") + QString::number(peca.banda);
  if (!dataRecebida->IsNull() && DateOf(dataRecebida->AsDateTime()) != data)
    return {QString::fromUtf8("A peça com a sequencia ") + textoPeca + QString::fromUtf8(" não encontrada na data de abate ") +
                textoData + QStringLiteral("!"),
            14, TFoco::Nenhum, true};
  return {QString::fromUtf8("A peça sequencia ") + textoPeca + QStringLiteral("-") + textoData +
              QString::fromUtf8(" já foi recepcionada! !"),
          14, TFoco::Nenhum, true};
}

TLayoutEtiqueta LayoutDaEtiqueta(const QString& origem, const QString& movimentacao, double layoutTendal,
                                 double layoutTesteira, const QString& digitado) {
  TLayoutEtiqueta l;
  if (origem == QLatin1String("T")) {
    l.layout = layoutTendal;
    return l;
  }
  l.layout = layoutTesteira;
  l.digitavel = (origem == QLatin1String("E") || origem == QLatin1String("I")) && movimentacao == QLatin1String("L");
  double typed = 0;
  if (l.digitavel && !Trim(digitado).isEmpty()) l.layout = TryStrToFloat(Trim(digitado), typed) ? typed : 0;
  return l;
}

TRecusa IdiomaDaEtiqueta(const QString& texto, const std::function<Variant(double)>& le, Variant& idioma) {
  const QString digitado = Trim(texto);
  double id = 0;
  if (!TryStrToFloat(digitado, id) && !digitado.isEmpty())
    return Recusa("Problemas ao localizar o Idioma da Etiqueta a ser Impressa!", 23, TFoco::Idioma);
  idioma = digitado.isEmpty() ? Variant::Null() : le(id);
  if (idioma.IsNull()) return Recusa("Idioma da Etiqueta a ser Impressa não localizado!", 23, TFoco::Idioma);
  return {};
}

// ---------------------------------------------------------------- the weighing

TRecusa RecusaValidadeDaPesagem(double validade, double abate) {
  if (!(DateOf(validade) < DateOf(abate))) return {};
  return Recusa("Operação Não Permitida! A Data Validade deve ser maior ou igual a Data Abate.", 0, TFoco::DataValidade);
}

double ArredondaDecimo(double valor) {
  const double inteiro = std::trunc(valor);
  const double fracao = valor - inteiro;
  // The ten-thousandth puts a half that the binary fraction holds just below
  // it (3.35) on the upper side.
  return inteiro + std::round(fracao * 10 + 0.0001) / 10;
}

double GramasPar(double peso) {
  // The binary fraction of a half is taken within a millionth of a gram.
  const double g = peso * 1000.0;
  const double baixo = std::floor(g);
  const double fracao = g - baixo;
  double gramas;
  if (std::fabs(fracao - 0.5) < 1e-6)
    gramas = std::fmod(baixo, 2.0) == 0 ? baixo : baixo + 1;
  else
    gramas = std::round(g);
  return gramas / 1000.0;
}

TPesoDaPesagem PesoDaPesagem(const TLinhaPesagem& linha, double peso, bool gancheira, int pecasGancheira, bool comOsso,
                             bool arredondaDecimo) {
  TPesoDaPesagem p;
  p.pesoLinha = peso;
  p.pesoItem = peso;
  if (linha.componente || linha.tipo != QLatin1String("C")) {
    p.pesoLinha = peso * linha.percentual / 100.0;
    p.pesoItem = p.pesoLinha;
    p.compostoPai = linha.sequencialPai;
  }
  auto arredonda = [&](double v) { return arredondaDecimo ? ArredondaDecimo(v) : GramasPar(v); };
  p.pesoBarra = p.pesoLinha;
  if (gancheira)
    p.pesoBarra = arredonda(p.pesoItem / std::max(1, pecasGancheira));
  else if (comOsso)
    p.pesoBarra = arredonda(p.pesoLinha);
  return p;
}

// ---------------------------------------------------------------- the supplier label

TEtiquetaFornecedorLida LeEtiquetaFornecedor(const QString& barra, int tamanho, double entidade) {
  TEtiquetaFornecedorLida lida;
  // A read the box row cannot keep is refused before any layout, dialog or
  // question: no layout or operator can make it fit later.
  const int coluna = recepcao_produto::TamanhoColunaTexto(recepcao_sql::kTamanhoEtiquetaFornecedor);
  if (coluna > 0 && barra.size() > coluna) {
    lida.recusa = {QString::fromUtf8("Código de Barras inválido!\rO código lido tem mais de ") + QString::number(coluna) +
                       QString::fromUtf8(" caracteres."),
                   19};
    return lida;
  }
  // A supplier label is received once, unless its layout allows repeated reads.
  TQuery linhas;
  recepcao_produto::AbreConsulta(linhas, recepcao_sql::kLayoutEtiquetaFornecedor.Linhas(),
                                 {{QStringLiteral("CODIGO_ENTIDADE"), Variant(entidade)},
                                  {QStringLiteral("TAMANHO"), Variant(double(tamanho))},
                                  {QStringLiteral("CAMPO"), Variant::Null()}});
  lida.permiteRepetida =
      !linhas.IsEmpty() && linhas.FieldByName(QStringLiteral("PERMITE_LEITURA_ETQ_REPETIDA"))->AsInteger() == 1;
  if (!lida.permiteRepetida) {
    const QString lidaEm = gravacao_caixa::EtiquetaFornecedorLidaEm(barra);
    if (!lidaEm.isEmpty()) {
      lida.recusa = {lidaEm, 28};
      return lida;
    }
  }
  // The fields are cut out of the barcode by the supplier's layout for its
  // length; the product comes from the supplier's material code.
  etiqueta_fornecedor::TLayout layout;
  for (linhas.First(); !linhas.Eof(); linhas.Next()) {
    auto f = [&](const char* nome) { return linhas.FieldByName(QLatin1String(nome)); };
    layout.push_back({f("CAMPO")->AsString(), int(f("POSICAO")->AsInteger()), int(f("TAMANHO")->AsInteger()),
                      f("TIPO")->AsString().trimmed(), f("FORMATO")->AsString(), f("CASO_NULO")->AsString(),
                      int(f("CALCULA_CAMPO")->AsInteger())});
  }
  TQuery material;
  const auto busca = [&](double codigo) -> std::optional<etiqueta_fornecedor::TProduto> {
    material.Close();
    recepcao_produto::AbreConsulta(material, recepcao_sql::kProdutoDoMaterialFornecedor.Linhas(),
                                   {{QStringLiteral("CODIGO_ENTIDADE"), Variant(entidade)},
                                    {QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"), Variant(codigo)}});
    if (material.IsEmpty()) return std::nullopt;
    return etiqueta_fornecedor::TProduto{material.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString(),
                                         material.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat(),
                                         material.FieldByName(QStringLiteral("DIAS_VALIDADE"))->AsFloat(),
                                         material.FieldByName(QStringLiteral("PESO_BRUTO"))->AsFloat()};
  };
  const etiqueta_fornecedor::TResultado lido = etiqueta_fornecedor::Extrai(layout, barra, busca);
  if (!lido.Ok()) {
    lida.erroLayout = lido.erro;
    return lida;
  }
  lida.valores = lido.valores;
  return lida;
}

// ---------------------------------------------------------------- the stock-return box

namespace {

TCaixaNoDocumento DocumentoDaConsulta(TDataSet& q) {
  TCaixaNoDocumento d;
  d.noDocumento = !q.FieldByName(QStringLiteral("NO_DOCUMENTO"))->IsNull();
  d.recepcionada = q.FieldByName(QStringLiteral("RECEPCIONADA"))->AsInteger() > 0;
  d.codigoProduto = q.FieldByName(QStringLiteral("DOC_CODIGO_PRODUTO"))->AsString();
  d.quantidade = q.FieldByName(QStringLiteral("DOC_QUANTIDADE"))->AsString();
  return d;
}

recepcao_produto::TValoresConsulta ValoresDoDocumento(const Variant& idRecepcao, const QString& numero,
                                                      const Variant& notaSaida) {
  return {{QStringLiteral("ID_RECEPCAO_PRODUTO"), idRecepcao},
          {QStringLiteral("CAIXA_DOCUMENTO"), Variant(Trim(numero))},
          {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), notaSaida}};
}

// The product of a box without history, by its barcode's EAN: a blank field
// matches nothing; "%" and "_" stand for themselves.
bool ProdutoPorEan(const leitura_caixa::TBarraCaixa& barra, double& produto, QString& codigo) {
  TQuery q;
  try {
    if (!barra.temEan || !recepcao_produto::AbreProdutoPorEan(
                             q,
                             recepcao_sql::kProdutoPorEanRetorno.Linhas(),
                             barra.ean, {}))
      return false;
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    return false;
  }
  produto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
  codigo = q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
  return true;
}

// What the header and the product answer, in one statement: the header's
// warehouse for the company, the header's destination for the station's
// cold rooms, the label's language as typed, and the product's line (its
// origin, "T" hanging, and whether it palletizes).
struct TDestinoRetorno {
  bool almoxarifado = false;
  Variant destino, idioma;
  QString origem;
  bool validaPalletizacao = false;
};
TDestinoRetorno LeDestinoRetorno(const TLeituraRetorno& l, double produto) {
  double idIdioma = 0;
  const bool idiomaNumero = TryStrToFloat(Trim(l.textoIdioma), idIdioma);
  TQuery q;
  recepcao_produto::AbreConsulta(
      q,
      (l.enderecaCamara ? recepcao_sql::kDestinoRetornoCamara : recepcao_sql::kDestinoRetorno).Linhas(),
      {{QStringLiteral("CODIGO_EMPRESA"), l.empresa},
       {QStringLiteral("CODIGO_ALMOXARIFADO"), l.almoxarifado},
       {QStringLiteral("CODIGO_DESTINO"), l.codigoDestino},
       {QStringLiteral("ID_IDIOMA"), idiomaNumero ? Variant(idIdioma) : Variant::Null()},
       {QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(produto)}});
  TDestinoRetorno d;
  d.almoxarifado = !q.FieldByName(QStringLiteral("ALMOXARIFADO"))->IsNull();
  d.destino = q.FieldByName(QStringLiteral("DESTINO"))->Value();
  d.idioma = q.FieldByName(QStringLiteral("IDIOMA"))->Value();
  d.origem = q.FieldByName(QStringLiteral("ORIGEM"))->AsString();
  d.validaPalletizacao = q.FieldByName(QStringLiteral("VALIDA_PALLETIZACAO_EXPEDICAO"))->AsInteger() == 1;
  return d;
}

}  // namespace

TCaixaNoDocumento LeCaixaNoDocumento(const Variant& idRecepcao, const QString& numeroCaixa, const Variant& notaSaida) {
  TQuery q;
  recepcao_produto::AbreConsulta(q, recepcao_sql::kCaixaNoDocumento.Linhas(),
                                 ValoresDoDocumento(idRecepcao, numeroCaixa, notaSaida));
  return DocumentoDaConsulta(q);
}

TRecusa RecusaDocumentoRetorno(const TCaixaNoDocumento& d) {
  // A box the document did not ship is refused; a box is received once.
  if (!d.noDocumento)
    return Recusa("Atenção!\rCaixa não encontrada no sistema ou não foi expedido para o documento informado!", 14);
  if (d.recepcionada) return Recusa("Atenção!\rEsta Caixa ja foi recepcionada!", 28);
  return {};
}

TCaixaRetornoConferida ConfereCaixaRetorno(const TLeituraRetorno& l, TFormularioRetorno& formulario) {
  TCaixaRetornoConferida r;
  TCaixaRecebida& caixa = r.caixa;
  auto recusa = [&](TRecusa x) {
    r.recusa = std::move(x);
    return r;
  };
  // The box number and the fields by the layout of the barcode's length;
  // further pieces are padded to the box number's own row.
  const TBarraLida lida = LeBarraDaCaixa(l.texto, *l.layout, l.codigoEmpresaEtiqueta, 2);
  if (lida.recusa.Recusada()) return recusa(lida.recusa);
  caixa.numeroCaixa = lida.numero.numero;
  caixa.larguraNumero = lida.larguraLinha;
  const leitura_caixa::TBarraCaixa& barra = lida.barra;

  // The box on the document and as the plant knows it, in one statement.
  TQuery q;
  auto valores = ValoresDoDocumento(l.idRecepcao, caixa.numeroCaixa, l.notaSaida);
  valores.push_back({QStringLiteral("NUMERO_CAIXA"), Variant(caixa.numeroCaixa)});
  valores.push_back({QStringLiteral("CODIGO_EMPRESA"), l.empresa});
  recepcao_produto::AbreConsulta(q, recepcao_sql::kCaixaNoDocumentoComHistorico.Linhas(), valores);
  q.First();
  const TCaixaNoDocumento documento = DocumentoDaConsulta(q);
  if (const TRecusa x = RecusaDocumentoRetorno(documento); x.Recusada()) return recusa(x);
  if (l.balanca) formulario.CaixaDoDocumentoNaBalanca(documento);
  r.conhecida = !q.FieldByName(QStringLiteral("ID_LOTE_ENTRADA"))->IsNull();

  // The product: the known box's (refused when cancelled, returned already
  // or never shipped), else the one the barcode's EAN names.
  QString codigoProduto;
  TCaixaListada listada;
  if (r.conhecida) {
    caixa.produto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
    codigoProduto = q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
    if (const auto x = regras_caixa::RecusaRetornoPeloEstado(regras_caixa::EstadoDaConsulta(q)); x.Recusada())
      return recusa(x);
    listada = CaixaListadaDaConsulta(q);
  } else if (!ProdutoPorEan(barra, caixa.produto, codigoProduto)) {
    return recusa(RecusaEan());
  }

  // The header's warehouse, else the product's.
  const TDestinoRetorno destino = LeDestinoRetorno(l, caixa.produto);
  caixa.destino = destino.destino;
  if (!destino.almoxarifado) {
    const Variant doProduto = recepcao_produto::AlmoxarifadoAtivoDoProduto(caixa.produto, l.empresa);
    if (doProduto.IsNull()) return recusa(Recusa("Almoxarifado não encontrado ou inativo!", 28));
    formulario.AlmoxarifadoDoProduto(doProduto);
  }

  // Weight, pieces, tares and dates: the known box's, else the barcode's.
  r.pesoBarra = barra.peso;
  TPesagemCaixa pesagem = formulario.Pesagem();
  r.gancheira = pesagem.gancheira;
  if (const TRecusa x = PesosDaCaixa(pesagem, barra, r.conhecida ? &listada : nullptr, codigoProduto, caixa); x.Recusada())
    return recusa(x);

  // The destination, by the station's cold rooms.
  if (caixa.destino.IsNull()) return recusa(Recusa("Destino da Recepção inválido!", 18));

  // Palletizing and the label: a hanging product's layout is the rail one.
  caixa.paletizarAutomatico = l.palletizaAutomatico && destino.validaPalletizacao;
  caixa.idLayoutEtiqueta = LayoutDaEtiqueta(destino.origem, QString(), l.layoutTendal, l.layoutTesteira, QString()).layout;
  caixa.imprimirEtiqueta = l.imprimeEtiqueta && caixa.idLayoutEtiqueta != 0;
  caixa.idioma = Variant::Null();
  if (caixa.imprimirEtiqueta) {
    const Variant idiomaLido = destino.idioma;
    if (const TRecusa x = IdiomaDaEtiqueta(l.textoIdioma, [&](double) { return idiomaLido; }, caixa.idioma); x.Recusada())
      return recusa(x);
  }
  return r;
}

}  // namespace conferencia_caixa
