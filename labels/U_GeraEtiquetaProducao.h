#pragma once
// U_GeraEtiquetaProducao: the label request (TEtiqueta) and the label job
// (TGeraEtiquetaTesteira), a worker thread that numbers, prints and reports
// one request's labels.
//
//   TEtiqueta etq;                       // every field at its default
//   etq.numeroCaixa = box; etq.idLoteEntrada = lot; etq.idLayoutImpressao = layout;
//   etq.portaImpressora = port; etq.imprimeTesteira = true; etq.qtdEtiquetas = 1;
//   v_gera_etiqueta = TGeraEtiquetaTesteira::CriarEtq(etq, false);
//
// CriarEtq never blocks: the job itself waits for the process-wide label
// lock, so the labels of different jobs never interleave, and takes it in the
// order the jobs were started, so labels come out in the order they were
// asked for (a job with the spooler flag runs beside them without it). Asked while the caller's
// connection has a transaction open (a box being recorded), the job is held
// and starts once that transaction commits; a rollback drops it (logged), so
// no label prints for a box that was never recorded. The job reads through
// its own worker connection, which would not see uncommitted rows anyway.
// On that connection a label costs four statements: the layout, read once
// per job with all that does not change between its labels (the row, a ZPL
// layout's templates and the station's resolution, a field layout's fields,
// the connection's company), the label's data query, and the layout's use
// stamp, a transaction of its own (its statement and its commit) for each
// label that went out; a field layout's data query is opened once more to
// learn its columns' types.
//
// A request may switch on the production steps (checks against the
// production order, the inbound lot, slaughter lots, a shelf slot, second
// copies, the slaughter record, internal labels; U_GeraEtiquetaProducaoEtapas).
// No request this system makes does.
//
// Screen hooks are guarded references: a control or query freed while the
// job runs is skipped. They are touched only in synchronised calls on the
// main thread, and the job holds no transaction open across any such call.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "datamodule/DataModule.h"
#include "labels/U_EtiquetaZPL.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ExtCtrls.h"

// One slaughter lot of a box and the box's pieces from it.
struct TLoteAbate {
  Variant idLoteAbate;
  Variant quantidadePeca;
};

// The request of one label job. Fields in declaration order, grouped: screen
// hooks of the calling form (H), job control (C), printing (P), label data
// bound to layout parameters (D), production labelling (X, the production
// steps) and internal-label mode (I).
struct TEtiqueta {
  QPointer<TGauge> BarraProgressao;              // H
  QPointer<TStatusBar> BarraStatus;              // H
  QPointer<TQuery> Q_Rastreabilidade;            // H
  QPointer<TQuery> Q_Resumo;                     // H
  QPointer<TQuery> Q_BuscaPallet;                // H
  QPointer<TQuery> Q_SaldoProducao;              // H
  int iteracaoEtiquetas = 0;                     // C
  bool geraLoteEntrada = false;                  // X
  bool geraProducaoAutomatica = false;           // X
  bool validaTesteira = false;                   // X
  bool seta2ViaImpressa = false;                 // X
  Variant idMotivoSegundaVia;                    // X
  bool validaPcPrdRastreabilidade = false;       // X
  bool atualizaPrateleira = false;               // X
  bool usaSpoolImpressora = false;               // P
  bool imprimeTesteira = false;                  // P
  bool utilizaRendimento = false;                // X
  bool OrdemProducaoGenerica = false;            // X
  bool retornoValidacaoTesteira = false;         // C
  QString avisoFalha;                            // C: said before a failure that ends the job
  int qtdEtiquetas = 0;                          // C: 0 or less means 1
  bool validaQtdMinima = false;                  // X
  int qtdPcMinima = 0;                           // X
  bool validaQtdMaxima = false;                  // X
  int qtdPcMaxima = 0;                           // X
  bool validaPesoMinimoMaximo = false;           // X
  long double pesoMinimo = 0;                    // X
  long double pesoMaximo = 0;                    // X
  bool ImprimePallet = false;                    // X
  double PreEtiquetaID = 0;                      // X
  double PreEtiquetaQtdePecas = 0;               // X
  QString PreEtiquetasLeitura;                   // X
  Variant idLoteEntradaGerado;                   // X
  QString origemProcessoLinha;                   // X
  QString operacaoProcessoTela;                  // X
  double sequencialProduto = 0;                  // D
  QString codigoProduto;                         // D
  QString unidadeMedidaProduto;                  // X
  QString tipoPrateleira;                        // X
  QString portaImpressora;                       // P
  int qtdPC = 0;                                 // D
  bool validaTara = false;                       // X
  long double tara = 0;                          // D
  long double taraEmbalagem = 0;                 // D
  long double taraCaixa = 0;                     // D
  bool validaPeso = false;                       // X
  long double pesoLiquido = 0;                   // D
  long double pesoBruto = 0;                     // D
  TDateTime dataProducao = 0;                    // D
  TDateTime dataImpressa = 0;                    // D
  bool validarDataValidade = false;              // X
  TDateTime dataValidade = 0;                    // D
  Variant dataAbate;                             // D
  Variant dataCongelamento;                      // X
  Variant sexo;                                  // X
  int producao = 0;                              // X
  int reimpressao = 0;                           // X
  int reprocessamento = 0;                       // X
  int reclassificacao = 0;                       // X
  double tipoMovimento = 0;                      // X
  QString especieMovimento;                      // X
  QString numeroCaixa;                           // D: "ISENTO" (any case) = none
  QString codigoSif;                             // X
  double numeroLote = 0;                         // D
  double idParametroLote = 0;                    // X
  Variant idLocalProducao;                       // X
  Variant tipoEmbalagem;                         // X
  Variant idOrdemVenda;                          // X
  Variant idTabelaPcp;                           // D
  Variant idItemTabelaPcp;                       // D
  Variant idLoteAnteriorRep;                     // X
  QString cracha;                                // D
  Variant idCarcacaPesagem;                      // D
  Variant idLoteEntrada;                         // D
  int banda = 0;                                 // D
  long double idLinhaProducao = 0;               // D: 0 = none
  Variant codigoEmpresa;                         // D
  bool validaIdiomaProduto = false;              // X
  Variant idIdioma;                              // D
  double idLayoutImpressao = 0;                  // P
  double idLayoutImpressaoSecundaria = 0;        // P: printed when its integer part is above 0
  bool imprimeCodigoFabricaCodBar = false;       // X
  QString codigoFabricaCodBar;                   // D
  QString sqlFixaImpressao;                      // P
  Variant codigoCliente;                         // D
  Variant codigoProdutoSimilar;                  // D
  Variant sequencialProdutoSimilar;              // D
  Variant idPallet;                              // D
  Variant idGancheira;                           // D
  short atualizaLoteAbate = 0;                   // X
  QString nomeTerminal;                          // X
  // X: a value of the request: the job's copy holds its own entries and
  // frees them once the slaughter-lot step has run (or failed).
  std::vector<TLoteAbate> listaLoteAbate;
  double pesoPadraoReal = 0;                     // X
  bool utilizaProcessoProducao = false;          // X
  double idProcesso = 0;                         // X
  QString agruparProcesso;                       // X
  QPointer<TPanel> pnlConfirmaPesagem;           // H
  QPointer<TTimer> TimerConfirmaPesagem;         // H: left alone
  double qtdeVara = 0;                           // X
  double idRecipienteIndustrial = 0;             // X
  double taraTotalVara = 0;                      // X
  double pesoRecipiente = 0;                     // X
  QPointer<TQuery> Q_EtiquetaInterna;            // I
  QString rastreabilidade;                       // D
  QPointer<TQuery> Q_ParametrosAdicionais;       // I
  bool etiquetaInterna = false;                  // I
  bool atualizarQuantidadeEtiquetasInternasImpressas = false;  // I
  QString dataBaseName;                          // C: empty = "data_base"
  bool setaImpressaoClassificacaoFinalRastreabilidade = false;  // X
  QString codigoBarrasEtiquetaInterna;           // I
  Variant idRecepcaoOrigem;                      // X
  Variant idRastreioOrigem;                      // X
};

// What a traced reception item still allows to be produced from it.
struct TRastreioOrigem {
  double idOrdemRecebimento = 0;  // the reception
  TDateTime dataRecebimento = 0;
  double idRastreioOrigem = 0;    // the traced item
  double pesoRecepcionado = 0;    // lots received on the item
  double pesoProduzido = 0;       // lots produced from it (production order, no return)
  double saldoProduzir = 0;       // received less produced
  QString unidadeMedida;          // the product's unit
};
// Fills Rastreio for the traced reception item IdRastreio (an item marked
// IGNORAR_RECEPCAO counts as none); without one every number is 0 and the
// unit empty. Runs on the named database.
void SaldoRastreioOrigem(TRastreioOrigem& Rastreio, double IdRastreio,
                         const QString& DatabaseName = QString(kDataBaseName));

// The process-wide label lock, made when the library loads.
TFixCriticalSection& SecaoCriticaEtiqueta();
void InicializaU_GeraEtiquetaProducao();
void FinalizaU_GeraEtiquetaProducao();

class TGeraEtiquetaTesteira;

// What CriarEtq answers: a reference that does not own the job and goes
// empty once the job has freed itself (or was dropped with its transaction).
class TGeraEtiquetaTesteiraRef {
 public:
  TGeraEtiquetaTesteiraRef() = default;
  bool Assigned() const;  // the job still exists (held, waiting or running)
  bool Held() const;      // waiting for the caller's transaction to end
  explicit operator bool() const { return Assigned(); }

 private:
  friend class TGeraEtiquetaTesteira;
  struct State {
    std::atomic<bool> alive{true};
    std::atomic<bool> held{false};
  };
  std::shared_ptr<State> state_;
};

class TGeraEtiquetaTesteira : public TThread {
 public:
  // Starts the job for the request (see the top of this file).
  static TGeraEtiquetaTesteiraRef CriarEtq(const TEtiqueta& etq, bool etqInterna);

  // The confirmation pause after each label that passed (800 ms); tests and
  // benchmarks shorten it.
  static void SetPausaConfirmacaoMs(int ms);
  static int PausaConfirmacaoMs();

  ~TGeraEtiquetaTesteira() override;

  // Field layouts, exposed for their tests.
  struct TCampoLayout {
    bool fixo = false;
    QString tipo;
    Variant conteudo, formato, tamanho;
    bool eliminaEspacoVazio = false;
    int ordemRegistro = 0;
  };
  // A column of the data query as the generated SELECT needs it: its name and type.
  struct TColunaDados {
    QString nome;
    TFieldType tipo = TFieldType::ftUnknown;
    bool operator==(const TColunaDados&) const = default;
  };
  static std::vector<TColunaDados> ColunasDados(const TDataSet& dados, int primeira = 0);
  // One column of the generated SELECT for a field, or empty when the field's
  // column is of a kind no label shows (blob, Boolean, ...). Column names come
  // only from the data query's fields: another CONTEUDO raises.
  static QString MontarColunaLayout(const TCampoLayout& campo, const TDataSet& dados);
  static QString MontarColunaLayout(const TCampoLayout& campo, const std::vector<TColunaDados>& colunas);
  // True on failure (the runtime's convention of this routine).
  bool ImprimirArquivoPorta(const QString& Arquivo, const QString& Porta);
  // 0 when the job was scheduled, else CUPS's status code.
  unsigned ImprimirArquivoSpool(const QString& Arquivo, const QString& Impressora);

 protected:
  explicit TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna);
  void Execute() override;

 private:
  friend class TThread;
  QString GerarNumeroCaixa();
  void CancelarEtiqueta(const QString& Motivo);
  void ExibirMensagemSincronizada();
  void Mensagem(const QString& texto, int tamanho);
  bool ImprimirEtiqueta(bool Secundaria);
  // A label layout as the job reads it, in one statement: its row, a ZPL
  // layout's templates with the station's resolution, a field layout's
  // fields, and the connection's company. Kept for the job's labels of it.
  struct TLayoutLido {
    bool existe = false;
    QString descricao, sql;
    Variant ativo;
    int novoLayout = 0;
    TLayoutZPL zpl;
    Variant empresaConectada;
    std::vector<TCampoLayout> campos;
  };
  const TLayoutLido& LayoutDoJob(double id);
  bool ImprimirEtiquetaCampos(double id, const TLayoutLido& layout);
  // The layout's use date, written after its label went out. A stamp the
  // database refuses now (another station holds the lock) is kept and tried
  // once more when the job's labels are done; it never fails a label.
  void CarimbarLayout(double id);
  void CarimbarLayoutsPendentes();
  void AtualizarTela();
  // What the label is for, as the clerk knows it: "caixa 00010001001",
  // "pallet 42", "gancheira 7".
  QString Identificacao() const;
  // The line a failed label's message ends with: the box, and that it is
  // recorded and its label not printed.
  QString LinhaEtiquetaNaoImpressa() const;
  // Takes the job's turn in the label queue and starts it.
  void Iniciar();
  // Counts labels as done (printed, refused or left) for EtiquetasAImprimir.
  void EtiquetasFeitas(int quantas);
  // The labels the job leaves unprinted when stopped, kept for the clerk.
  void RegistrarNaoImpressas();
  void VincularParametros(TParams& params, bool zpl, TParametrosEtiquetaList* lista, const Variant& empresaConectada);

  // The production steps a request switches on (U_GeraEtiquetaProducaoEtapas).
  void ValidarEtiqueta();
  void GerarLoteEntrada();
  void AtualizarLoteAbate();
  bool AtualizarPrateleira();
  void MarcarRegistroAbate(const TEtiqueta& etq);
  void MarcarSegundaVia(int marca);
  void FalhaValidacao(const QString& texto, int tamanho);

  bool validouEtq = true;
  bool etiquetaImpressa = false;
  bool Impressaodll = false;
  QString mensagemSincronizada;
  int tamanhoFonteMsg = 20;
  bool disparaSomErro = true;
  int quantidadeEtiquetasInternas = 0;
  TEtiqueta etiqueta;
  QString dataBaseNameThread;
  bool FprocessoTerminado = false;
  int qtdEtiquetasSolicitada = 0;
  int etiquetasRestantes_ = 0;  // of this job, still counted in EtiquetasAImprimir
  // The job's turn for the label lock, drawn when it starts (a job with the
  // spooler flag takes none).
  std::uint64_t senha_ = 0;
  bool temSenha_ = false;
  std::vector<double> carimbosPendentes_;
  std::map<double, TLayoutLido> layouts_;  // read once per job
  std::shared_ptr<TGeraEtiquetaTesteiraRef::State> ref_;
};

// The label jobs that exist now: held for a transaction, waiting for the
// lock or running.
int EtiquetasPendentes();
// The labels those jobs have still to print.
int EtiquetasAImprimir();
// While set, a job ends before its next label without printing it, and the
// labels it leaves go to TomarEtiquetasNaoImpressas; a label being printed
// is finished. Jobs asked to terminate (TThread::TerminateAll) do the same.
void CancelarEtiquetasPendentes(bool cancelar);
// The labels stopped jobs left unprinted since the last call ("caixa
// 00010001001", "pallet 42", ...), in the order they were left; the list is
// emptied.
QStringList TomarEtiquetasNaoImpressas();
