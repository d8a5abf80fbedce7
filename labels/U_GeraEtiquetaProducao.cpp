#include "labels/U_GeraEtiquetaProducao.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "labels/U_EtiquetaZPL.h"
#include "platform/rtl/SysUtils.h"

Q_LOGGING_CATEGORY(lcEtiquetaJob, "quorvane.labels.job")

namespace {

std::atomic<int> etiquetaPausaMs{800};
std::atomic<int> etiquetaJobsVivos{0};
// The labels of every job that exists now that are still to come out.
std::atomic<int> etiquetasAImprimir{0};
// Set while the jobs that have not begun a label are to end without it.
std::atomic<bool> etiquetasCanceladas{false};

// What jobs that were stopped left unprinted, until someone tells the clerk.
struct EtiquetasNaoImpressas {
  std::mutex mutex;
  QStringList itens;
};

// The turn of the jobs that take the label lock: in the order they were
// started (the order of the requests), not the order a mutex happens to pick,
// so a fast reader's labels come out in the order of its boxes.
class FilaEtiquetas {
 public:
  std::uint64_t Senha() {
    std::lock_guard lock(mutex_);
    return proxima_++;
  }
  void Esperar(std::uint64_t senha) {
    std::unique_lock lock(mutex_);
    assert(senha < proxima_ && senha >= vez_ && "a job waits only for a turn it drew and has not given back");
    vez_changed_.wait(lock, [&] { return vez_ == senha; });
  }
  // The turn passes on (also for a ticket whose job never ran).
  void Liberar(std::uint64_t senha) {
    {
      std::lock_guard lock(mutex_);
      // A turn is given back once: twice would skip another job's turn.
      assert(senha < proxima_ && senha >= vez_ && desistidas_.count(senha) == 0);
      if (senha != vez_) {
        desistidas_.insert(senha);
        return;
      }
      ++vez_;
      while (desistidas_.erase(vez_)) ++vez_;
    }
    vez_changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable vez_changed_;
  std::uint64_t proxima_ = 0, vez_ = 0;
  std::set<std::uint64_t> desistidas_;
};

// The queue's state is the unit's: made at load, before any job can ask for
// it, and freed by the unit's finalization, which runs after the library's
// release has waited for every job. Left to a static pointer alone it would be
// lost when the library unloads (the pointer goes with the library); a static
// object would instead be destroyed at exit under a job still waiting for its
// turn.
struct EstadoEtiquetas {
  EtiquetasNaoImpressas naoImpressas;
  FilaEtiquetas fila;
};
EstadoEtiquetas* estadoEtiquetas = nullptr;

EstadoEtiquetas& Estado() {
  if (!estadoEtiquetas) estadoEtiquetas = new EstadoEtiquetas;
  return *estadoEtiquetas;
}
EtiquetasNaoImpressas& naoImpressas() { return Estado().naoImpressas; }
FilaEtiquetas& filaEtiquetas() { return Estado().fila; }

// A synchronised call whose errors are the hook's own: ignored.
void EtiquetaSemErro(const std::function<void()>& hook) {
  try {
    hook();
  } catch (...) {
    // The screen hooks only show the job's progress: their errors must not stop a label being printed.
  }
}

}  // namespace

TFixCriticalSection& SecaoCriticaEtiqueta() {
  // A static object of the library, not a heap one: the library's jobs are
  // ended before it unloads, and a heap lock would outlive the only pointer
  // to it once the library is gone.
  static TFixCriticalSection secao;
  return secao;
}

void InicializaU_GeraEtiquetaProducao() {
  // Made at load, before any job can ask for them.
  SecaoCriticaEtiqueta();
  Estado();
}

void FinalizaU_GeraEtiquetaProducao() { delete std::exchange(estadoEtiquetas, nullptr); }

int EtiquetasPendentes() { return etiquetaJobsVivos.load(); }
int EtiquetasAImprimir() { return std::max(etiquetasAImprimir.load(), 0); }
void CancelarEtiquetasPendentes(bool cancelar) { etiquetasCanceladas.store(cancelar); }

QStringList TomarEtiquetasNaoImpressas() {
  EtiquetasNaoImpressas& n = naoImpressas();
  std::lock_guard lock(n.mutex);
  return std::exchange(n.itens, {});
}

bool TGeraEtiquetaTesteiraRef::Assigned() const { return state_ && state_->alive.load(); }
bool TGeraEtiquetaTesteiraRef::Held() const { return state_ && state_->alive.load() && state_->held.load(); }

void TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(int ms) { etiquetaPausaMs.store(ms < 0 ? 0 : ms); }
int TGeraEtiquetaTesteira::PausaConfirmacaoMs() { return etiquetaPausaMs.load(); }

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna)
    : TThread(true), etiqueta(etq), ref_(std::make_shared<TGeraEtiquetaTesteiraRef::State>()) {
  ++etiquetaJobsVivos;
  SetFreeOnTerminate(true);
  if (etqInterna) {
    etiqueta.etiquetaInterna = true;
    quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
    etiqueta.qtdEtiquetas = 1;
  } else {
    etiqueta.Q_ParametrosAdicionais = nullptr;
    etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
    etiqueta.etiquetaInterna = false;
  }
  dataBaseNameThread = Trim(etiqueta.dataBaseName);
  if (dataBaseNameThread.isEmpty()) dataBaseNameThread = QStringLiteral("data_base");
  etiquetasRestantes_ = etiqueta.imprimeTesteira ? std::max(etiqueta.qtdEtiquetas, 1) : 0;
  etiquetasAImprimir += etiquetasRestantes_;
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() {
  ref_->alive.store(false);
  etiquetasAImprimir -= etiquetasRestantes_;
  assert(etiquetaJobsVivos.load() > 0 && "each job counted once, when it was made");
  --etiquetaJobsVivos;
  WakeWaitingThreads();
}

TGeraEtiquetaTesteiraRef TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq, bool etqInterna) {
  auto* job = new TGeraEtiquetaTesteira(etq, etqInterna);
  TGeraEtiquetaTesteiraRef ref;
  ref.state_ = job->ref_;

  // Asked inside the caller's transaction (a box being recorded), the job
  // waits for its end: it reads through its own connection and would not see
  // the rows, and a rolled-back box must not get a label.
  if (TDatabaseRef db = TDatabase::Find(job->dataBaseNameThread); db && db->InTransaction()) {
    job->ref_->held.store(true);
    const QString caixa = job->etiqueta.numeroCaixa;
    bool registered = false;
    try {
      registered = db->NotifyTransactionEnd([job, caixa](bool committed) {
        assert(job->ref_->held.load() && "only a held job waits for its transaction to end");
        job->ref_->held.store(false);
        if (committed) return job->Iniciar();
        qCInfo(lcEtiquetaJob).noquote() << "label job of box" << caixa
                                        << "dropped: the transaction it waited for was rolled back";
        delete job;
      });
    } catch (...) {
      delete job;
      throw;
    }
    if (registered) return ref;
    job->ref_->held.store(false);
  }
  job->Iniciar();
  return ref;
}

void TGeraEtiquetaTesteira::Iniciar() {
  // A held job starts only once the transaction it waited for has ended, and only once.
  assert(!ref_->held.load() && !temSenha_);
  if (!etiqueta.usaSpoolImpressora) {
    senha_ = filaEtiquetas().Senha();
    temSenha_ = true;
  }
  try {
    Start();
  } catch (...) {
    if (temSenha_) filaEtiquetas().Liberar(senha_);
    temSenha_ = false;
    throw;
  }
}

QString TGeraEtiquetaTesteira::Identificacao() const {
  const QString caixa = Trim(etiqueta.numeroCaixa);
  const bool semCaixa = caixa.isEmpty() || caixa.toUpper() == u"ISENTO";
  if (semCaixa && !etiqueta.idPallet.IsClear()) return QStringLiteral("pallet ") + etiqueta.idPallet.AsString();
  if (semCaixa && !etiqueta.idGancheira.IsClear()) return QStringLiteral("gancheira ") + etiqueta.idGancheira.AsString();
  if (!semCaixa) return QStringLiteral("caixa ") + caixa;
  return QStringLiteral("etiqueta do layout ") + FloatToStr(etiqueta.idLayoutImpressao);
}

QString TGeraEtiquetaTesteira::LinhaEtiquetaNaoImpressa() const {
  // A request that records its own box may have undone it; any other job
  // prints for what its caller has recorded already.
  if (etiqueta.geraLoteEntrada) return QStringLiteral("A etiqueta da %1 não foi impressa.").arg(Identificacao());
  const QString quem = Identificacao();
  const bool masculino = quem.startsWith(QLatin1String("pallet"));
  return QStringLiteral("%1 %2 está %3; a etiqueta não foi impressa.")
      .arg(masculino ? QStringLiteral("O") : QStringLiteral("A"), quem, masculino ? QStringLiteral("gravado") : QStringLiteral("gravada"));
}

void TGeraEtiquetaTesteira::EtiquetasFeitas(int quantas) {
  quantas = std::min(quantas, etiquetasRestantes_);
  etiquetasRestantes_ -= quantas;
  etiquetasAImprimir -= quantas;
  WakeWaitingThreads();
}

void TGeraEtiquetaTesteira::RegistrarNaoImpressas() {
  if (etiquetasRestantes_ <= 0) return;
  QString item = Identificacao();
  if (etiquetasRestantes_ > 1) item += QStringLiteral(" (%1 etiquetas)").arg(etiquetasRestantes_);
  qCWarning(lcEtiquetaJob).noquote() << "label job stopped before printing:" << item;
  {
    EtiquetasNaoImpressas& n = naoImpressas();
    std::lock_guard lock(n.mutex);
    n.itens << item;
  }
  EtiquetasFeitas(etiquetasRestantes_);
}

void TGeraEtiquetaTesteira::ExibirMensagemSincronizada() {
  const QString texto = mensagemSincronizada;
  const int tamanho = tamanhoFonteMsg;
  const bool som = disparaSomErro;
  Synchronize([&] { ExibirMensagemPadrao(texto, tamanho, som); });
}

void TGeraEtiquetaTesteira::Mensagem(const QString& texto, int tamanho) {
  mensagemSincronizada = texto;
  tamanhoFonteMsg = tamanho;
  disparaSomErro = true;
  ExibirMensagemSincronizada();
}

QString TGeraEtiquetaTesteira::GerarNumeroCaixa() {
  const Variant linha = double(etiqueta.idLinhaProducao);
  try {
    const Variant fabrica = BuscaValorCampo(QStringLiteral("KESTO_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_FABRICA"),
                                            QStringLiteral("ID_LINHA_PRODUCAO"), QString(), linha);
    etiqueta.codigoFabricaCodBar = fabrica.IsClear() ? QString() : fabrica.AsString();
  } catch (...) {
    // The plant code only completes the box number: a failing read must not stop the label.
  }
  try {
    const Variant empresa = BuscaValorCampo(QStringLiteral("KESTO_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                            QStringLiteral("ID_LINHA_PRODUCAO"), QString(), linha);
    TQuery q;
    q.DatabaseName = dataBaseNameThread;
    q.SQL.Add(QStringLiteral("SELECT P.FORMATO_NUMERO_CAIXA, P.IMPRIME_EMPRESA"));
    q.SQL.Add(QStringLiteral("  FROM KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA P, KESTO_FIS.EMPRESA E"));
    q.SQL.Add(QStringLiteral(" WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND E.CODIGO_EMPRESA = :EMPRESA"));
    AtribuirParametroEtiqueta(q.ParamByName(QStringLiteral("EMPRESA")), 6, empresa);
    q.Open();
    const QString formato = q.IsEmpty() ? QString() : q.Fields(0)->AsString();
    const bool imprimeEmpresa = !q.IsEmpty() && !q.Fields(1)->IsNull() && q.Fields(1)->AsInteger() == 1;
    const double valor = ProximoValorSequence(QStringLiteral("KESTO_PCP.SQ_NUMERO_CAIXA"));
    QString numero = FormatFloat(formato.isEmpty() ? QStringLiteral("00000000") : formato, valor);
    if (imprimeEmpresa) numero += FormatFloat(QStringLiteral("000"), StrToFloat(etiqueta.codigoFabricaCodBar));
    return numero;
  } catch (...) {
    return {};  // the label prints without a box number; a drawn value is lost
  }
}

void TGeraEtiquetaTesteira::AtualizarTela() {
  const int numero = etiqueta.iteracaoEtiquetas;
  const int total = etiqueta.qtdEtiquetas;
  Synchronize([&] {
    if (TGauge* g = etiqueta.BarraProgressao.data()) EtiquetaSemErro([&] { g->AddProgress(1); });
  });
  Synchronize([&] {
    if (TStatusBar* s = etiqueta.BarraStatus.data())
      EtiquetaSemErro([&] {
        s->SetSimpleText(QStringLiteral("Etiquetas Impressas: %1 de %2").arg(numero).arg(total));
      });
  });
  for (QPointer<TQuery>* hook : {&etiqueta.Q_Rastreabilidade, &etiqueta.Q_Resumo})
    Synchronize([&] {
      if (TQuery* q = hook->data())
        EtiquetaSemErro([&] {
          q->Close();
          q->Open();
        });
    });
  bool palletFalhou = false;
  Synchronize([&] {
    TQuery* q = etiqueta.Q_BuscaPallet.data();
    if (!q) return;
    EtiquetaSemErro([&] { q->Close(); });
    try {
      q->Open();
    } catch (...) {
      palletFalhou = true;
    }
  });
  if (palletFalhou) Mensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20);
  Synchronize([&] {
    TQuery* q = etiqueta.Q_SaldoProducao.data();
    if (!q) return;
    EtiquetaSemErro([&] {
      QString produto;
      if (q->Active() && !q->IsEmpty())
        if (TField* f = q->FindField(QStringLiteral("CODIGO_PRODUTO"))) produto = f->AsString();
      q->Close();
      q->Open();
      if (!produto.isEmpty()) q->Locate(QStringLiteral("CODIGO_PRODUTO"), Variant(produto));
      if (q->IsEmpty()) q->Close();
    });
  });
}

void TGeraEtiquetaTesteira::Execute() {
  std::unique_lock<TFixCriticalSection> lock(SecaoCriticaEtiqueta(), std::defer_lock);
  // The turn goes on when the job ends, however it ends.
  struct Vez {
    bool tem;
    std::uint64_t senha;
    ~Vez() {
      if (tem) filaEtiquetas().Liberar(senha);
    }
  };
  Vez vez{temSenha_, senha_};
  // The jobs that take the label lock are exactly those that drew a turn for it.
  assert(temSenha_ == !etiqueta.usaSpoolImpressora);
  if (temSenha_) filaEtiquetas().Esperar(senha_);
  if (!etiqueta.usaSpoolImpressora) lock.lock();
  FprocessoTerminado = false;
  try {
    etiqueta.iteracaoEtiquetas = 0;
    qtdEtiquetasSolicitada = etiqueta.qtdEtiquetas;
    Synchronize([&] {
      if (TStatusBar* s = etiqueta.BarraStatus.data())
        EtiquetaSemErro([&] {
          s->ClearPanels();
          s->SetSimplePanel(true);
          s->SetSimpleText(QStringLiteral("Etiquetas : 1 de %1").arg(qtdEtiquetasSolicitada));
        });
    });
    if (etiqueta.qtdEtiquetas <= 0) etiqueta.qtdEtiquetas = 1;
    Synchronize([&] {
      if (TGauge* g = etiqueta.BarraProgressao.data())
        EtiquetaSemErro([&] {
          g->SetMaxValue(etiqueta.qtdEtiquetas);
          g->SetProgress(0);
        });
    });
    for (int i = 1; i <= etiqueta.qtdEtiquetas; ++i) {
      // Stopped (the library's release, or the clerk cancelling what is
      // queued), the job prints no more; what it leaves is reported.
      if (Terminated() || etiquetasCanceladas.load()) {
        RegistrarNaoImpressas();
        break;
      }
      ++etiqueta.iteracaoEtiquetas;
      if (etiqueta.numeroCaixa.toUpper() != u"ISENTO" && (etiqueta.numeroCaixa.isEmpty() || i >= 2))
        etiqueta.numeroCaixa = GerarNumeroCaixa();
      validouEtq = true;
      etiqueta.retornoValidacaoTesteira = true;
      // The production steps: each only when the request switches it on.
      if (etiqueta.validaTesteira) ValidarEtiqueta();
      if (validouEtq && etiqueta.geraLoteEntrada) {
        etiqueta.producao = 1;
        GerarLoteEntrada();
      }
      if (validouEtq && etiqueta.atualizaLoteAbate == 1) AtualizarLoteAbate();
      if (validouEtq && etiqueta.atualizaPrateleira) AtualizarPrateleira();
      if (validouEtq && etiqueta.imprimeTesteira) {
        if (etiqueta.seta2ViaImpressa) MarcarSegundaVia(1);
        etiquetaImpressa = ImprimirEtiqueta(false);
        if (etiquetaImpressa) etiquetaImpressa = ImprimirEtiqueta(true);
        if (!etiquetaImpressa && etiqueta.seta2ViaImpressa) MarcarSegundaVia(0);
      }
      etiqueta.retornoValidacaoTesteira = validouEtq;
      AtualizarTela();
      if (validouEtq && (etiquetaImpressa || !etiqueta.imprimeTesteira)) {
        Synchronize([&] {
          if (TPanel* p = etiqueta.pnlConfirmaPesagem.data())
            EtiquetaSemErro([&] {
              p->SetVisible(true);
              p->repaint();
            });
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(etiquetaPausaMs.load()));
        Synchronize([&] {
          if (TPanel* p = etiqueta.pnlConfirmaPesagem.data()) EtiquetaSemErro([&] { p->SetVisible(false); });
        });
      } else {
        etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
      }
      Impressaodll = false;
      if (etiqueta.imprimeTesteira) EtiquetasFeitas(1);
    }
  } catch (const EAbort&) {
    // A step that ends the job has shown its own message.
  } catch (const std::exception& e) {
    // Whatever else ended the job is shown, never dropped unseen.
    const auto* ex = dynamic_cast<const Exception*>(&e);
    mensagemSincronizada = etiqueta.avisoFalha + (ex ? ex->Message() : QString::fromLocal8Bit(e.what()));
    tamanhoFonteMsg = 20;
    disparaSomErro = true;
    try {
      ExibirMensagemSincronizada();
    } catch (...) {
      qCWarning(lcEtiquetaJob).noquote() << "label job ended:" << mensagemSincronizada;
    }
  }
  // The next job prints while this one retries the stamps the database refused.
  if (lock.owns_lock()) lock.unlock();
  if (vez.tem) {
    vez.tem = false;
    filaEtiquetas().Liberar(vez.senha);
  }
  CarimbarLayoutsPendentes();
  FprocessoTerminado = true;
}
