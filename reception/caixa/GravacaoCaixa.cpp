#include "datamodule/DataModule.h"
#include "reception/caixa/GravacaoCaixa.h"

#include "framework/U_KESTO.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/sql/TextosCaixa.h"
#include "reception/sql/TextosEntrada.h"

namespace gravacao_caixa {

using namespace recepcao_produto;

namespace {

// The label jobs a recording asks for, kept by GravaCaixas while it runs and
// started once its boxes are known to be in (the commit answered, or the box
// was read again after a lost answer and found), in the order asked (dropped
// otherwise): asked for inside the transaction, each job would be held by a
// marker row written into it and cleared after it, two more statements a box
// on the station's connection.
thread_local std::vector<TEtiqueta>* etiquetasDaGravacao = nullptr;

void PedeEtiqueta(const TEtiqueta& etq) {
  if (etiquetasDaGravacao)
    etiquetasDaGravacao->push_back(etq);
  else
    TGeraEtiquetaTesteira::CriarEtq(etq, false);
}

class TEtiquetasDaGravacao {
 public:
  TEtiquetasDaGravacao() : anteriores_(etiquetasDaGravacao) { etiquetasDaGravacao = &pedidas_; }
  ~TEtiquetasDaGravacao() { etiquetasDaGravacao = anteriores_; }
  TEtiquetasDaGravacao(const TEtiquetasDaGravacao&) = delete;
  TEtiquetasDaGravacao& operator=(const TEtiquetasDaGravacao&) = delete;
  // The committed boxes' labels; a job that cannot start says so after the
  // recording's messages, as what fails after a commit does.
  void Inicia() {
    etiquetasDaGravacao = anteriores_;
    std::vector<TEtiqueta> pedidas = std::move(pedidas_);
    pedidas_.clear();
    for (const TEtiqueta& etq : pedidas) {
      try {
        TGeraEtiquetaTesteira::CriarEtq(etq, false);
      } catch (const EAbort&) {
        throw;
      } catch (const Exception& e) {
        MessageDlgAdiada(QString::fromUtf8("Caixa gravada na recepção.\rFalha depois da gravação: ") +
                             MensagemFalhaBanco(e.Message()),
                         TMsgDlgType::mtWarning);
      }
    }
  }

 private:
  std::vector<TEtiqueta> pedidas_;
  std::vector<TEtiqueta>* anteriores_;
};

const char* const kRecepcaoEncerrada = "Recepção encerrada!\rImpossível adicionar algum item.";
const char* const kProblemasGravar = "Problemas ao Gravar o Item da Recepção!\r";

// One recording under way: what the steps of its boxes share.
struct TGravacao {
  const leitura_caixa::TCaixaRecebida& caixa;
  const TLinhaCaixa& modelo;
  const TPolitica& politica;
  const TPassos& passos;
  TResultado& r;
  TTravaRecepcao trava;
  double lancado = 0;       // weight of the rack's pieces recorded so far
  long double lancadoLongo = 0;
};

// A refusal: its message kept, the recording taken back.
[[noreturn]] void Recusa(TResultado& r, const TPolitica& p, const QString& texto, int tamanho) {
  r.recusa = texto;
  r.recusaTamanho = tamanho;
  if (p.aviso) p.aviso(texto, tamanho);
  RecusaGravacao();
}

// The header's lock and what it reads; refuses a closed header, a taken
// expected box, a supplier barcode read already and (header lock with a
// number) a box number the header holds.
void Trava(TGravacao& g) {
  const TPolitica& p = g.politica;
  const double idRecepcao = g.modelo.idRecepcao;
  switch (p.trava) {
    case TTrava::Caixas: {
      const TPrimeiraCaixa primeira{g.caixa.produto, g.caixa.numeroCaixa};
      g.trava = TravaRecepcao(idRecepcao, p.idEsperada, g.caixa.etiquetas > 0 ? &primeira : nullptr);
      break;
    }
    case TTrava::Cabecalho:
      g.trava.aberta = TravaRecepcaoAberta(idRecepcao);
      break;
    case TTrava::CabecalhoNumero:
      g.trava = TravaRecepcaoAberta(idRecepcao, g.caixa.numeroCaixa);
      break;
  }
  if (!g.trava.aberta) Recusa(g.r, p, QString::fromUtf8(kRecepcaoEncerrada), 20);
  if (g.trava.esperadaTomada) Recusa(g.r, p, p.jaRecepcionada, 28);
  if (p.trava == TTrava::CabecalhoNumero && g.trava.repetida) Recusa(g.r, p, p.jaRecepcionada, 28);
  if (p.trava == TTrava::Cabecalho && !p.etiquetaFornecedorUnica.isEmpty()) {
    const QString lida = EtiquetaFornecedorLidaEm(p.etiquetaFornecedorUnica);
    if (!lida.isEmpty()) Recusa(g.r, p, lida, 28);
  }
}

qint64 ProximaSequenciaCaixa() {
  const Variant v = ValorConsulta(recepcao_sql::kProximoNumeroCaixa.Linhas(), {});
  return v.IsClear() ? 0 : qint64(v.AsDouble());
}

// The number of the box `i` (from 1).
QString NumeroDaCaixa(const TGravacao& g, int i) {
  const TPolitica& p = g.politica;
  if (i == 1 && !p.numeraPelaSequencia) return g.caixa.numeroCaixa;
  const qint64 sequencia = ProximaSequenciaCaixa();
  if (p.numeraPelaSequencia) {
    if (!(sequencia > 0)) throw Exception(QString::fromUtf8("Problemas ao gerar um numero de caixa novo."));
    return QString::number(sequencia) + p.codigoEmpresa;
  }
  const QString numero = codigo_barras_caixa::NovoNumeroCaixa(sequencia, p.codigoEmpresa, p.largura);
  if (!numero.isEmpty()) return numero;
  // A number wider than its field would not read back from a label.
  if (!p.falhaNumeroComAviso) throw Exception(QString::fromUtf8("Problemas ao gerar um numero de caixa novo."));
  MessageDlgTituloAdiada(QStringLiteral(".:: Advertência ::."),
                         QString::fromUtf8("Problemas ao gerar um numero de caixa novo.\r\nProcesso não concluído na totalidade!"),
                         TMsgDlgType::mtError);
  Abort();
}

// Whether the header holds the product's box number already (found by the
// number, as the first box's guard is).
bool CaixaNoCabecalho(double idRecepcao, double produto, const QString& numero) {
  const Variant n = ValorConsulta(
      recepcao_sql::kCaixaNoCabecalho.Linhas(),
      {{QStringLiteral("ID_RECEPCAO_PRODUTO"), Variant(idRecepcao)},
       {QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(produto)},
       {QStringLiteral("NUMERO_CAIXA"), Variant(numero)}});
  return !n.IsClear() && n.AsDouble() > 0;
}

// The weight of piece `i`: the box's, or on a rack without rounding the last
// piece what the others left of the weighing. A rack read from a label, not
// weighed, has no whole weight to take a rest of: its last piece weighs what
// the label says, as the others do (the rest of nothing would be negative).
double PesoDaPeca(const TGravacao& g, int i) {
  const TPolitica& p = g.politica;
  const bool pesada = p.pesoTotal > 0;
  if (!(p.restoNaUltima && pesada && g.caixa.etiquetas > 1 && i == g.caixa.etiquetas)) return g.caixa.peso;
  return p.pesoTotalLongo ? double(p.pesoTotal - g.lancadoLongo) : double(p.pesoTotal) - g.lancado;
}

// One box: its number and guard, its row and the steps around it.
void GravaUmaCaixa(TGravacao& g, TQuery& insert, int i) {
  const TPolitica& p = g.politica;
  const TPassos& s = g.passos;
  TResultado& r = g.r;
  const QString numero = NumeroDaCaixa(g, i);
  if (i == 1 && s.criaGancheira) r.idGancheira = s.criaGancheira();
  if (p.trava == TTrava::Caixas) {
    // The first box's guard came with the lock.
    const bool repetida = i == 1 ? g.trava.repetida : CaixaNoCabecalho(g.modelo.idRecepcao, g.caixa.produto, numero);
    if (repetida) Recusa(r, p, p.jaRecepcionada, 28);
  }
  const double peso = PesoDaPeca(g, i);
  const double idPallet = s.pallet ? s.pallet() : 0;
  const bool idDaTrava = p.trava == TTrava::Caixas && i == 1;
  TLinhaCaixa linha = g.modelo;
  linha.idItem = idDaTrava ? g.trava.idItem : ProximoValorSequence(QStringLiteral("KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO"));
  linha.numeroCaixa = numero;
  linha.peso = peso;
  linha.idGancheira = r.idGancheira;
  linha.idPallet = idPallet;
  GravaLinhaCaixa(insert, linha);
  r.idsItens.push_back(linha.idItem);
  ++r.gravadas;
  g.lancado += peso;
  g.lancadoLongo += peso;
  if (s.aposLinha) s.aposLinha(linha.idItem, r.idGancheira);
  if (s.encerraPallet && s.encerraPallet(idPallet)) r.palletsEncerrados.push_back(idPallet);
  if (s.aposCaixa) s.aposCaixa(linha.idItem, r.idGancheira);
}

void GravaTudo(TGravacao& g, TQuery& insert) {
  PreparaLinhaCaixa(insert);
  Trava(g);
  for (int i = 1; i <= g.caixa.etiquetas; ++i) GravaUmaCaixa(g, insert, i);
  if (g.passos.fim) g.passos.fim(g.r.idGancheira, g.r.idItem());
}

// An error taken back whole: the transaction's own ending. True when the
// boxes are in: the commit answered, or its answer was lost and the box was
// read again and found.
bool TerminaTudoOuNada(TDatabase& db, TGravacao& g, TQuery& insert) {
  TResultado& r = g.r;
  const TPolitica& p = g.politica;
  const bool gravou = GravaNaTransacao(
      db, [&] { GravaTudo(g, insert); },
      p.avisaDuplicada ? std::function<void()>([&] {
        r.recusa = p.jaRecepcionada;
        r.recusaTamanho = 28;
        if (p.aviso) p.aviso(p.jaRecepcionada, 28);
      })
                       : std::function<void()>(),
      p.confereAoPerderCommit ? std::function<bool()>([&] { return CaixaGravada(r.idItem()); })
                              : std::function<bool()>());
  r.gravou = gravou;
  r.falhou = !gravou;
  r.recusada = !gravou && !r.recusa.isEmpty();
  if (!gravou) {
    r.gravadas = 0;
    r.idsItens.clear();
    r.idGancheira = 0;
    r.palletsEncerrados.clear();
  }
  return gravou;
}

// An error that keeps the pieces recorded before it: what stays is
// committed, the reason said; a refusal, or a rack left with no piece, takes
// everything back; a commit that fails takes it back too.
bool TerminaGuardandoPecas(TDatabase& db, TGravacao& g, bool recusada, const QString& falha) {
  TResultado& r = g.r;
  const int pecas = g.caixa.etiquetas;
  if (r.falhou && !recusada) MessageDlgAdiada(QString::fromUtf8(kProblemasGravar) + MensagemFalhaBanco(falha), TMsgDlgType::mtError);
  // A rack that stopped part way holds only the pieces recorded: its boxes
  // carry that count, and a rack left with none is not kept (nor labelled).
  if (r.falhou && !recusada && r.idGancheira != 0) {
    if (r.gravadas == 0) {
      recusada = true;
    } else if (r.gravadas < pecas) {
      try {
        ExecutaComando(recepcao_sql::kPecasDaGancheira.Linhas(),
                       {{QStringLiteral("QUANTIDADE"), Variant(r.gravadas)},
                        {QStringLiteral("ID_GANCHEIRA"), Variant(r.idGancheira)}});
      } catch (const Exception& e) {
        MessageDlgAdiada(QString::fromUtf8(kProblemasGravar) + MensagemFalhaBanco(e.Message()), TMsgDlgType::mtError);
        r.gravadas = 0;
        recusada = true;
      }
    }
  }
  auto desfaz = [&] {
    db.RollbackAfterFailure("quorvane: the box's transaction could not be rolled back");
    r.idGancheira = 0;
    r.palletsEncerrados.clear();
  };
  if (recusada) desfaz();
  bool respondido = false;
  try {
    if (db.InTransaction()) {
      db.Commit();
      respondido = true;
    }
  } catch (const Exception& e) {
    desfaz();
    MessageDlgAdiada(QString::fromUtf8(kProblemasGravar) + MensagemFalhaBanco(e.Message()), TMsgDlgType::mtError);
    r.falhou = true;
    r.gravadas = 0;
  }
  r.recusada = recusada;
  if (recusada) r.gravadas = 0;
  r.gravou = r.gravadas > 0 || (!r.falhou && pecas == 0);
  if (!r.gravou) r.idsItens.clear();
  else r.idsItens.resize(size_t(r.gravadas));
  return r.gravou && respondido;
}

bool GravaGuardandoPecas(TDatabase& db, TGravacao& g, TQuery& insert) {
  TResultado& r = g.r;
  QString falha;
  bool recusada = false;
  try {
    GravaTudo(g, insert);
  } catch (const ERecusaGravacao&) {
    r.falhou = recusada = true;
  } catch (const EAbort&) {
    r.falhou = true;
  } catch (const Exception& e) {
    r.falhou = true;
    falha = e.Message();
    // The database refused the first box as recorded already: the path's
    // own refusal, and nothing of the attempt (its hook rack) is kept.
    if (r.gravadas == 0 && CaixaJaGravada(falha)) {
      r.recusa = g.politica.jaRecepcionada;
      r.recusaTamanho = 28;
      if (g.politica.aviso) g.politica.aviso(r.recusa, 28);
      recusada = true;
    }
  } catch (const std::exception& e) {
    r.falhou = true;
    falha = QString::fromLocal8Bit(e.what());
  }
  return TerminaGuardandoPecas(db, g, recusada, falha);
}

}  // namespace

TLinhaCaixa LinhaDaCaixa(const leitura_caixa::TCaixaRecebida& caixa) {
  TLinhaCaixa linha;
  linha.produto = caixa.produto;
  linha.numeroCaixa = caixa.numeroCaixa;
  linha.quantidade = caixa.quantidade;
  linha.peso = caixa.peso;
  linha.dataProducao = Variant::FromDate(caixa.dataProducao);
  linha.destino = caixa.destino;
  linha.taraEmbalagem = caixa.taraEmbalagem;
  linha.taraCaixa = caixa.taraCaixa;
  linha.taraTotal = caixa.taraTotal;
  linha.idioma = caixa.idioma;
  linha.dataAbate = caixa.dataAbate;
  linha.sequenciaRastreabilidade = caixa.sequenciaRastreabilidade;
  linha.banda = caixa.banda;
  linha.idRecepcaoItemRastreado = caixa.idRastreado;
  return linha;
}

TResultado GravaCaixas(TQuery& insert, const leitura_caixa::TCaixaRecebida& caixa, const TLinhaCaixa& modelo,
                       const TPolitica& politica, const TPassos& passos) {
  TDatabaseRef db = BaseDados();
  if (!db->InTransaction()) db->StartTransaction();
  TResultado r;
  TGravacao g{caixa, modelo, politica, passos, r, {}};
  TEtiquetasDaGravacao etiquetas;
  const bool gravadas =
      politica.guardaPecasAnteriores ? GravaGuardandoPecas(*db, g, insert) : TerminaTudoOuNada(*db, g, insert);
  if (gravadas) etiquetas.Inicia();
  return r;
}

void PedeEtiquetaCaixa(double idItem, const TEtiquetaCaixa& e) {
  TQuery lote;
  AbreConsulta(lote,
               recepcao_sql::kLoteDaCaixa.Linhas(),
               {{QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), Variant(idItem)}});
  if (lote.IsEmpty()) {
    if (e.aviso) e.aviso(e.semLote, 23);
    return;
  }
  if (e.idLayout == 0) {
    if (e.aviso)
      e.aviso(QString::fromUtf8("É necessário configurar o Layout de Etiqueta no Cadastro de \"Parâmetros de Vendas\"!!!"), 19);
    return;
  }
  TEtiqueta etq = EtiquetaRecepcao(e.idLayout, e.porta, e.empresa, e.usaSpool);
  etq.imprimeTesteira = e.imprimeTesteira;
  etq.idLoteEntrada = lote.FieldByName(QStringLiteral("ID_LOTE_ENTRADA"))->Value();
  etq.numeroCaixa = lote.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString();
  etq.idIdioma = lote.FieldByName(QStringLiteral("ID_IDIOMA"))->Value();
  PedeEtiqueta(etq);
}

void PedeEtiquetaGancheira(double idGancheira, double layoutGancheira, const TEtiquetaCaixa& e) {
  if (!(layoutGancheira > 0)) {
    if (e.aviso)
      e.aviso(QString::fromUtf8("É necessário configurar o Layout de Gancheira no Cadastro de \"Parâmetros da Produção\"!"), 19);
    return;
  }
  TEtiqueta etq = EtiquetaRecepcao(layoutGancheira, e.porta, e.empresa, e.usaSpool);
  etq.imprimeTesteira = e.imprimeTesteira;
  etq.idGancheira = Variant(idGancheira);
  PedeEtiqueta(etq);
}

void PaletizaNaRecepcao(double idItem, double idPalletRecepcao, void (*aviso)(const QString& texto, int tamanho)) {
  auto avisa = [&](const QString& texto) {
    if (aviso) aviso(texto, 22);
  };
  const QString naoEfetuada = QStringLiteral("\r") + QString::fromUtf8("Palletização não efetuada !");
  TQuery caixa;
  AbreConsulta(caixa, recepcao_sql::kCaixaRecepcionada.Linhas(),
               {{QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), Variant(idItem)}});
  const QString numero = caixa.IsEmpty() ? QString() : caixa.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString();
  if (caixa.IsEmpty()) {
    Variant n = ValorConsulta(recepcao_sql::kNumeroDaCaixa.Linhas(),
                              {{QStringLiteral("ID"), idItem}});
    avisa(QStringLiteral("Etiqueta recepcionada (") + n.AsString() + QString::fromUtf8(") não localizada!") + naoEfetuada);
    return;
  }
  if (caixa.FieldByName(QStringLiteral("EXPEDIDO"))->AsInteger() == 1 ||
      !caixa.FieldByName(QStringLiteral("ID_ITEM_PEDIDO_LOTE"))->IsNull()) {
    avisa(QStringLiteral("A etiqueta recepcionada (") + numero + QString::fromUtf8(") está expedida no sistema!") + naoEfetuada);
    return;
  }
  if (caixa.FieldByName(QStringLiteral("CANCELADO"))->AsInteger() == 1) {
    avisa(QStringLiteral("A etiqueta recepcionada (") + numero + QString::fromUtf8(") está cancelada no sistema!") + naoEfetuada);
    return;
  }
  const QString idTexto = QString::number(qint64(idPalletRecepcao));
  TQuery pallet;
  AbreConsulta(pallet, recepcao_sql::kPalletRecepcao.Linhas(), {{QStringLiteral("ID_PALLET"), idPalletRecepcao}});
  if (pallet.IsEmpty()) {
    avisa(QStringLiteral("Pallet ") + idTexto + QString::fromUtf8(" não localizado!") + naoEfetuada);
    return;
  }
  const double produtoCaixa = caixa.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
  TField* produtoPallet = pallet.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"));
  if (pallet.FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("N") && !produtoPallet->IsNull() &&
      produtoPallet->AsFloat() != produtoCaixa) {
    TQuery similar;
    AbreConsulta(similar, recepcao_sql::kProdutoSimilarPallet.Linhas(),
                 {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(produtoCaixa)}});
    if (similar.IsEmpty() || similar.Fields(0)->AsFloat() != produtoPallet->AsFloat()) {
      avisa(QString::fromUtf8("Não é possível inserir este produto no pallet ") + idTexto + QStringLiteral("!") +
            QStringLiteral("\r") + QStringLiteral("Pallet permite somente o Produto ") +
            pallet.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString() + QStringLiteral("!") + naoEfetuada);
      return;
    }
  }
  TField* ordemPallet = pallet.FieldByName(QStringLiteral("ID_ORDEM_VENDA"));
  TField* ordemLote = caixa.FieldByName(QStringLiteral("ID_ORDEM_VENDA"));
  if (!ordemPallet->IsNull() && (ordemLote->IsNull() || ordemLote->AsFloat() != ordemPallet->AsFloat())) {
    avisa(QStringLiteral("A etiqueta recepcionada ") + numero + QString::fromUtf8(" não pertence ao contrato (Ordem Venda) nº ") +
          ordemPallet->AsString() + QStringLiteral(" do Pallet ") + idTexto + QStringLiteral("!") + naoEfetuada);
    return;
  }
  TQuery bloco;
  bloco.SQL.Assign(recepcao_sql::kAdicionaCaixaPallet.Linhas());
  bloco.ParamByName(QStringLiteral("P_ID_PALLET")).SetValue(pallet.FieldByName(QStringLiteral("ID_PALLET"))->AsFloat());
  TField* camara = pallet.FieldByName(QStringLiteral("ID_CAMARA"));
  bloco.ParamByName(QStringLiteral("P_ID_CAMARA")).SetValue(camara->IsNull() ? Variant::Null() : Variant(camara->AsFloat()));
  bloco.ParamByName(QStringLiteral("P_ID_LOTE_ENTRADA"))
      .SetValue(caixa.FieldByName(QStringLiteral("ID_LOTE_ENTRADA"))->AsFloat());
  bloco.ExecSQL();
}

QString EtiquetaFornecedorLidaEm(const QString& etiqueta) {
  const Variant recepcao = ValorConsulta(recepcao_sql::kEtiquetaFornecedorLida.Linhas(),
                                         {{QStringLiteral("ETIQUETA_FORNECEDOR"), Variant(etiqueta)}});
  if (recepcao.IsClear()) return QString();
  return QString::fromUtf8("Etiqueta informada já foi lida na Recepção: ") + recepcao.AsString() + QStringLiteral("!");
}

}  // namespace gravacao_caixa
