#include "reception/GravacaoRecepcaoComum.h"

#include <QHash>
#include <algorithm>
#include <mutex>

#include "framework/U_KESTO.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "reception/MensagensAdiadas.h"
#include "reception/sql/TextosCaixa.h"

namespace recepcao_produto {

void AbreParametroCodigoBarras(TQuery& q, double campoChave, const QString& coluna) {
  const bool porColuna = !coluna.isEmpty();
  TValoresConsulta valores = {{QStringLiteral("CAMPO_CHAVE"), Variant(campoChave)}};
  if (porColuna) valores.emplace_back(QStringLiteral("COLUNA_RELACIONADA"), Variant(coluna));
  q.Close();
  const TextoSql& sql = porColuna ? recepcao_sql::kParametroCodigoBarrasDaColuna : recepcao_sql::kParametroCodigoBarras;
  AbreConsulta(q, sql.Linhas(), valores);
}

codigo_barras_caixa::Layout LayoutDaConsulta(TQuery& q) {
  codigo_barras_caixa::Layout layout;
  for (q.First(); !q.Eof(); q.Next())
    layout.push_back({q.FieldByName(QStringLiteral("COLUNA_RELACIONADA"))->AsString(),
                      int(q.FieldByName(QStringLiteral("POSICAO"))->AsInteger()),
                      int(q.FieldByName(QStringLiteral("QTD_DIGITOS"))->AsInteger())});
  q.First();
  return layout;
}

TTarasProduto CalculaTarasProduto(TQuery& q, const QString& codigoProduto, int caixas, double taraCarretilhaEmpresa,
                                  double taraGancheiraEmpresa) {
  // A count below 1 would divide the tares by nothing.
  caixas = std::max(1, caixas);
  if (q.SQL.Count() == 0) q.SQL.Assign(recepcao_sql::kTarasProduto.Linhas());
  q.Close();
  q.ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetValue(codigoProduto.trimmed());
  q.ParamByName(QStringLiteral("PECAS")).SetValue(1);
  q.ParamByName(QStringLiteral("CAIXAS")).SetValue(caixas);
  q.Open();
  auto valor = [&](const char* coluna) { return q.IsEmpty() ? 0.0 : q.FieldByName(QLatin1String(coluna))->AsFloat(); };
  TTarasProduto t;
  t.total = valor("TARA_TOTAL");
  t.taraEmbalagem = valor("TARA_EMBALAGEM") / caixas;
  t.taraCaixa = valor("PESO_EMBALAGEM");
  t.taraTotalUnd = t.total / caixas;
  if (!q.IsEmpty() && q.FieldByName(QStringLiteral("TIPO_CLASSIFICACAO"))->AsString() == QLatin1String("CCO")) {
    t.carretilha = valor("TARA_CARRETILHA") > 0 ? valor("TARA_CARRETILHA") : taraCarretilhaEmpresa;
    if (valor("UTILIZA_GANCHEIRA") == 1)
      t.gancheira = valor("TARA_GANCHEIRA") > 0 ? valor("TARA_GANCHEIRA") : taraGancheiraEmpresa;
  }
  return t;
}

double CriaGancheira(const Variant& produto, const Variant& idDestino, const Variant& empresa, double& idLinhaProducao) {
  if (idLinhaProducao == 0) {
    // A company without hanging lines leaves the rack without one.
    const Variant linha = ValorConsulta(recepcao_sql::kLinhaGancheira.Linhas(),
                                        {{QStringLiteral("EMPRESA"), empresa}});
    idLinhaProducao = linha.IsClear() ? 0 : linha.AsDouble();
  }
  const double id = ProximoValorSequence(QStringLiteral("KESTO_PCP.SQ_GANCHEIRA"));
  const Variant endereco =
      ValorConsulta(recepcao_sql::kEnderecoDoDestino.Linhas(),
                    {{QStringLiteral("DESTINO"), idDestino}});
  if (endereco.IsClear()) {
    // Raised inside the recording: shown once its transaction has ended.
    MessageDlgAdiada(QStringLiteral("Endereço Almoxarifado não localizado para o Destino Informado!"), TMsgDlgType::mtError);
    Abort();
  }
  const Variant linha = idLinhaProducao == 0 ? Variant::Null() : Variant(idLinhaProducao);
  ExecutaComando(recepcao_sql::kCriaGancheira.Linhas(),
                 {{QStringLiteral("ID"), Variant(id)},
                  {QStringLiteral("PRODUTO"), produto},
                  {QStringLiteral("ENDERECO"), endereco},
                  {QStringLiteral("LINHA"), linha},
                  {QStringLiteral("DATA"), Variant::FromDate(DateOf(RetornaDataServidor()))},
                  {QStringLiteral("USUARIO"), Variant(RetornaUsuarioBanco())}});
  idLinhaProducao = 0;
  return id;
}

bool AbreProdutoPorEan(TQuery& q, const QStringList& sql, const QString& ean, const TValoresConsulta& valores) {
  const QString literal = EscapaPadraoLike(ean.trimmed());
  // A blank field would be the pattern "%": every product.
  if (literal.isEmpty()) {
    q.Close();
    return false;
  }
  for (const QString& padrao : {QStringLiteral("%") + literal, literal + QStringLiteral("%")}) {
    TValoresConsulta v = valores;
    v.emplace_back(QStringLiteral("PADRAO"), Variant(padrao));
    q.Close();
    AbreConsulta(q, sql, v);
    if (!q.IsEmpty()) return true;
  }
  return false;
}

Variant AlmoxarifadoAtivoDoProduto(double produto, const Variant& empresa) {
  return ValorConsulta(
      recepcao_sql::kAlmoxarifadoAtivoDoProduto.Linhas(),
      {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(produto)}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
}

TEtiqueta EtiquetaRecepcao(double idLayout, const QString& porta, const Variant& empresa, bool usaSpool) {
  TEtiqueta etq;
  etq.qtdEtiquetas = 1;
  etq.imprimeTesteira = true;
  etq.geraLoteEntrada = false;
  etq.validaTesteira = false;
  etq.atualizaPrateleira = false;
  etq.usaSpoolImpressora = usaSpool;
  etq.codigoEmpresa = empresa;
  etq.portaImpressora = porta.trimmed();
  etq.idLayoutImpressao = idLayout;
  // The job runs once the recording has committed: a failure of its own is
  // the label's, never the box's.
  etq.avisoFalha = QString::fromUtf8("Caixa gravada na recepção; a etiqueta não foi impressa.\r");
  return etq;
}

bool EncerraPalletCompleto(TF_FramePaletizar& frame, double produto, double recepcao, double idPallet,
                           bool (*fecha)(const QString& situacao)) {
  // The box's own pallet, counted under the lock RetornaPallet took: every
  // box before this one is on it, so its places are not stepped over unseen.
  bool fechou = false;
  if (idPallet > 0) {
    const TF_FramePaletizar::TLugaresPallet lugares = frame.LugaresPallet(idPallet);
    if (lugares.Cheio() && fecha(lugares.situacao)) {
      frame.FechaPallet(idPallet);
      fechou = true;
    }
  }
  frame.AtualizaGridPallet(produto, 1, 0, recepcao);
  return fechou;
}

void ImprimeEtiquetasPallets(TF_FramePaletizar& frame, const std::vector<double>& pallets, double empresa,
                             const QString& porta) {
  for (double idPallet : pallets) {
    try {
      frame.ImprimeEtiquetaPallet(idPallet, empresa, porta.trimmed());
    } catch (const EAbort&) {
      // The frame has shown why there is no label.
    }
  }
  // Committed or rolled back, the grid shows the pallets as stored (a pallet
  // the recording closed, or one it opened and took back).
  frame.ReabreGrid();
}

void RecusaGravacao() { throw ERecusaGravacao(); }

namespace {
TTravaRecepcao LeTrava(double idRecepcao, double idEsperada, const TextoSql& trava, bool travaLinha,
                       const TPrimeiraCaixa* caixa = nullptr) {
  ExecutaComando(trava.Linhas(), {});
  TQuery q;
  QStringList sql = recepcao_sql::kTravaCabecalho.Linhas();
  TValoresConsulta valores = {{QStringLiteral("ID_RECEPCAO_PRODUTO"), Variant(idRecepcao)},
                              {QStringLiteral("ID_ESPERADA"), Variant(idEsperada)}};
  // A sequence is not drawn in a statement that locks rows.
  const bool sorteiaId = caixa && !travaLinha;
  if (caixa) {
    // The first box's own guard (by product and number, or by number alone
    // when no product is given) and its row's identifier, in the same round trip.
    // The number's index finds the row on both storages: a header holds
    // hundreds of boxes of one product ("+ 0" keeps the header's and the
    // product's indexes out of the choice).
    sql << (caixa->produto != 0 ? recepcao_sql::kRepetidaPorProduto : recepcao_sql::kRepetidaPorNumero).Linhas();
    if (sorteiaId) sql << recepcao_sql::kProximoIdItem.Linhas();
    if (caixa->produto != 0) valores.emplace_back(QStringLiteral("PRODUTO"), Variant(caixa->produto));
    valores.emplace_back(QStringLiteral("NUMERO_CAIXA"), Variant(caixa->numeroCaixa));
  }
  sql << (travaLinha ? recepcao_sql::kDoCabecalhoTravado : recepcao_sql::kDoCabecalho).Linhas();
  AbreConsulta(q, sql, valores);
  TTravaRecepcao t;
  if (q.IsEmpty()) return t;
  t.aberta = q.Fields(0)->IsNull();
  t.esperadaTomada = q.Fields(1)->AsInteger() > 0;
  if (caixa) {
    t.repetida = q.Fields(2)->AsInteger() > 0;
    if (sorteiaId) t.idItem = q.Fields(3)->AsFloat();
  }
  return t;
}
}  // namespace

TTravaRecepcao TravaRecepcao(double idRecepcao, double idEsperada, const TPrimeiraCaixa* caixa) {
  return LeTrava(idRecepcao, idEsperada, recepcao_sql::kTravaItensRowExclusive, false, caixa);
}

bool TravaRecepcaoAberta(double idRecepcao) {
  return LeTrava(idRecepcao, 0, recepcao_sql::kTravaItensRowExclusive, true).aberta;
}

TTravaRecepcao TravaRecepcaoAberta(double idRecepcao, const QString& numeroCaixa) {
  const TPrimeiraCaixa caixa{0, numeroCaixa};
  return LeTrava(idRecepcao, 0, recepcao_sql::kTravaItensRowExclusive, true, &caixa);
}

// Two closings of one header both hold SHARE: the header's row decides
// between them.
bool TravaEncerramento(double idRecepcao) {
  return LeTrava(idRecepcao, 0, recepcao_sql::kTravaItensShare, true).aberta;
}

namespace {

Variant NuloSeZeroLinha(double v) { return v != 0 ? Variant(v) : Variant::Null(); }
Variant NuloSeVazioLinha(const QString& v) { return v.trimmed().isEmpty() ? Variant::Null() : Variant(v); }

}  // namespace

void PreparaLinhaCaixa(TQuery& q) {
  if (q.SQL.Count() == 0) q.SQL.Assign(recepcao_sql::kLinhaCaixa.Linhas());
  if (!q.Prepared()) q.Prepare();
}

void GravaLinhaCaixa(TQuery& q, const TLinhaCaixa& c) {
  PreparaLinhaCaixa(q);
  auto p = [&](const char* nome) -> TParam& { return q.ParamByName(QLatin1String(nome)); };
  p("ID_ITEM_RECEPCAO_PRODUTO").SetValue(c.idItem);
  p("ID_RECEPCAO_PRODUTO").SetValue(c.idRecepcao);
  p("SEQUENCIAL_PRODUTO").SetValue(c.produto);
  p("NUMERO_CAIXA").SetValue(c.numeroCaixa);
  p("CODIGO_ALMOXARIFADO").SetValue(c.almoxarifado);
  p("QUANTIDADE").SetValue(c.quantidade);
  p("PESO").SetValue(c.peso);
  p("FORMA_ENTRADA").SetValue(c.formaEntrada);
  p("DATA_PRODUCAO").SetValue(c.dataProducao);
  p("ID_DESTINO_RECEPCAO_PRODUTO").SetValue(c.destino);
  p("TARA_EMBALAGEM").SetValue(c.taraEmbalagem);
  p("TARA_CAIXA").SetValue(c.taraCaixa);
  p("TARA_TOTAL").SetValue(c.taraTotal);
  const Variant& idioma = c.idioma;
  const bool semIdioma = idioma.IsClear() || idioma.AsString().trimmed().isEmpty() ||
                         (idioma.IsNumeric() && idioma.AsDouble() == 0) || idioma.AsString().trimmed() == QLatin1String("0");
  p("ID_IDIOMA").SetValue(semIdioma ? Variant::Null() : idioma);
  p("SEQUENCIA_RASTREABILIDADE").SetValue(c.rastreado ? Variant(c.sequenciaRastreabilidade) : Variant::Null());
  p("BANDA").SetValue(c.rastreado ? Variant(c.banda) : Variant::Null());
  p("ID_RECEPCAO_ITEM_RASTREADO").SetValue(c.rastreado ? NuloSeZeroLinha(c.idRecepcaoItemRastreado) : Variant::Null());
  p("SEQUENCIAL_PRODUTO_ORIGEM").SetValue(NuloSeZeroLinha(c.produtoOrigem));
  p("DATA_ABATE").SetValue(c.dataAbate > 0 ? Variant::FromDate(c.dataAbate) : Variant::Null());
  p("DATA_VALIDADE").SetValue(c.dataValidade > 0 ? Variant::FromDate(c.dataValidade) : Variant::Null());
  p("NUMERO_LOTE").SetValue(NuloSeVazioLinha(c.numeroLote));
  p("ID_GANCHEIRA").SetValue(NuloSeZeroLinha(c.idGancheira));
  p("QUANTIDADE_GANCHEIRA").SetValue(c.idGancheira != 0 ? Variant(c.quantidadeGancheira) : Variant::Null());
  p("SIF").SetValue(NuloSeZeroLinha(c.sif));
  p("ETIQUETA_FORNECEDOR").SetValue(c.etiquetaFornecedor.isEmpty() ? Variant::Null() : Variant(c.etiquetaFornecedor));
  p("ID_PALLET").SetValue(NuloSeZeroLinha(c.idPallet));
  p("NUMERO_NOTA_ENTRADA").SetValue(c.formaEntrada == QLatin1String("L") ? c.notaEntrada : Variant::Null());
  p("NOME_TERMINAL").SetValue(c.nomeTerminal.isEmpty() ? Variant::Null() : Variant(c.nomeTerminal));
  q.ExecSQL();
}

int TamanhoColunaTexto(const TextoSql& coluna) {
  static std::mutex mu;
  static QHash<QString, int> lidos;
  const QStringList sql = coluna.Linhas();
  const QString chave = sql.join(u'\n');
  {
    const std::lock_guard<std::mutex> trava(mu);
    const auto it = lidos.constFind(chave);
    if (it != lidos.constEnd()) return it.value();
  }
  TQuery q;
  AbreConsulta(q, sql, {});
  const TField* f = q.FieldCount() > 0 ? q.Fields(0) : nullptr;
  const int tamanho = f && f->DataType() == TFieldType::ftString ? f->Size() : 0;
  if (tamanho > 0) {
    const std::lock_guard<std::mutex> trava(mu);
    lidos.insert(chave, tamanho);
  }
  return tamanho;
}

bool CaixaJaGravada(const QString& falha) {
  return falha.contains(QLatin1String("ORA-00001")) &&
         (falha.contains(QLatin1String("UK_ITEM_RECEPCAO_CAIXA")) ||
          falha.contains(QLatin1String("UK_LOTE_ENTRADA_ITEM_RECEPCAO")));
}

bool GravaNaTransacao(TDatabase& db, const std::function<void()>& gravar, const std::function<void()>& duplicada,
                      const std::function<bool()>& gravada) {
  QString falha;
  bool recusada = false;
  bool noCommit = false;
  try {
    gravar();
    noCommit = true;
    if (db.InTransaction()) db.Commit();
    return true;
  } catch (const ERecusaGravacao&) {
    recusada = true;
  } catch (const Exception& e) {
    falha = e.Message();
  } catch (const std::exception& e) {
    falha = QString::fromLocal8Bit(e.what());
  }
  db.RollbackAfterFailure("quorvane: the recording's transaction could not be rolled back after its failure");
  if (recusada) return false;
  // The commit went out and its answer did not come back: the box may be in.
  // Read again (the statement connects anew) what the recording wrote.
  if (noCommit && gravada) {
    try {
      if (gravada()) {
        MessageDlgAdiada(QString::fromUtf8("Caixa gravada na recepção.\rA confirmação da gravação não chegou (") +
                             MensagemFalhaBanco(falha) + QString::fromUtf8("), mas a caixa foi conferida e está gravada."),
                         TMsgDlgType::mtWarning);
        return true;
      }
    } catch (const Exception& e) {
      MessageDlgAdiada(QString::fromUtf8("Não foi possível confirmar se a caixa foi gravada: ") + MensagemFalhaBanco(falha) +
                           QString::fromUtf8("\rAo conferir: ") + MensagemFalhaBanco(e.Message()) +
                           QString::fromUtf8("\rConsulte a caixa na recepção antes de lê-la novamente."),
                       TMsgDlgType::mtError);
      return false;
    }
  }
  if (duplicada && CaixaJaGravada(falha)) {
    duplicada();
    return false;
  }
  MessageDlgAdiada(QString::fromUtf8("Problemas ao Gravar o Item da Recepção!\r") + MensagemFalhaBanco(falha),
                   TMsgDlgType::mtError);
  return false;
}

bool CaixaGravada(double idItem) {
  const Variant n = ValorConsulta(recepcao_sql::kCaixaGravada.Linhas(),
                                  {{QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), Variant(idItem)}});
  return idItem != 0 && !n.IsClear() && n.AsDouble() > 0;
}

void DepoisDaGravacao(bool gravou, const std::function<void()>& passos) {
  try {
    passos();
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    if (!gravou) throw;
    // The box is committed: what failed after it must not read as its own
    // failure.
    MessageDlg(QString::fromUtf8("Caixa gravada na recepção.\rFalha depois da gravação: ") + MensagemFalhaBanco(e.Message()),
               TMsgDlgType::mtWarning, mbOK);
  }
}

}  // namespace recepcao_produto
