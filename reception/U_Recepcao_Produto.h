#pragma once
// TF_Recepcao_Produto: the reception list that Ex_F_Recepcao_Produto opens.
// It lists the product receptions of one company and one reception type, from
// which staff create, open, delete, print and close receptions.
//
// Its MainTable (cached updates) is the header dataset of every reception
// form: the detail form and the stock-return form, which this form creates,
// edit its current row, and every save of a header, from any of them, passes
// MainTableBeforePost. The header's fields carry the names the reception forms
// read ("Código Entidade", "Número Nota Entrada", CODIGO_DESTINO, NOTA_SAIDA,
// ...); "Tipo Recepção" and "Forma Entrada" are the codes, their descriptions
// are fields of their own.

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "platform/print/Report.h"
#include "platform/ui/Menus.h"
#include "reception/C_Recepcao_Produto.h"
#include "reception/ParametrosRecepcao.h"

class TF_Recepcao_Produto_Detalhe;
class TF_RecepcaoProdutoDetalheRetornoEstoque;

class TF_Recepcao_Produto : public TCF_Recepcao_Produto {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto(QObject* owner);
  ~TF_Recepcao_Produto() override;

  // ---- controls ----
  TLabel* lblEmpresa;
  TComboBox* cbEmpresa;  // "(01) name" of each company granted to the user
  TGroupBox* gbSituacao;
  TCheckBox* cbAbertos;             // "Abertos"
  TCheckBox* cbRecepcaoEncerrada;   // "Recepção Encerrada"
  TCheckBox* cbProcessoFinalizado;  // "Processo Finalizado"
  TCheckBox* cbPeriodo;             // "Período"
  TDateEdit* edtDataInicial;
  TLabel* lblAte;
  TDateEdit* edtDataFinal;
  TRadioGroup* rgTipoRecepcao;  // E, N, X, C, R, A
  TDBGrid* DBGrid1;
  TToolButton* B_Imprime;
  TToolButton* B_Encerra;
  TToolButton* B_RelDivergencias;
  TMenuItem* Localiza1;
  TMenuItem* Encerrar1;
  TMenuItem* RelatorioDivergencia1;

  // ---- queries ----
  TQuery* Q_Empresa;      // the companies of the box
  // KESTO_VEN.PARAMETROS of the company in the box; its switches are read
  // through reception/ParametrosRecepcao.h.
  TQuery* Q_Parametros;
  TQuery* Q_MascaraNota;  // the company's entry-invoice number mask
  // The reception report: its header and its rows (boxes and material lines).
  TQuery* Q_RelatorioCabecalho;
  TQuery* Q_RelatorioItens;
  std::unique_ptr<TReport> ppReport;
  // The count of the current reception's history rows not yet justified
  // (QUANTIDADE); the inconsistency form reopens it after each justification.
  TQuery* Q_VerificaJustificativa;

  // ---- form state ----
  // The user's right to print receptions (IMPRIME_RECEPCAO_PRODUTO; 0 without a row).
  double V_IMPRIME_RECEPCAO_PRODUTO = 0;
  int VERSAO_CONTROLE_ESTOQUE = 0;
  // Whether the header opened for editing was closed when it was opened.
  bool Encerrou = false;
  // The outcome of the last login dialog this list or one of its forms asked
  // for (AvisoLogin): a confirmed login serves every later switch to typed
  // weights.
  bool vLoginConectou = false;
  // devolucao_saida_boletim = 1: returns go through the return bulletin.
  bool vDevolucaoSaidaBoletim = false;
  Variant codigoPaisEmpresa;
  // The entry invoice whose divergence from the reception the closing checks
  // first; 0 (the default, and what this form keeps) skips the check.
  double FSequencialNotaEntrada = 0;

  TF_Recepcao_Produto_Detalhe* F_Recepcao_Produto_Detalhe = nullptr;
  TF_RecepcaoProdutoDetalheRetornoEstoque* F_RecepcaoProdutoDetalheRetornoEstoque = nullptr;

  // The company in the box (Null when none is chosen) and the chosen type's code.
  Variant EmpresaSelecionada() const;
  QString TipoRecepcaoSelecionado() const;

  // ---- handlers ----
  virtual void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void AtualizaGrid(TObject* Sender);
  void cbPeriodoClick(TObject* Sender);
  void B_NovoClick(TObject* Sender) override;
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
  void B_LocalizaClick(TObject* Sender) override;
  void B_ImprimeClick(TObject* Sender);
  void B_EncerraClick(TObject* Sender);
  void B_RelDivergenciasClick(TObject* Sender);
  void MainTableBeforeOpen(TDataSet& DataSet);
  void MainTableAfterOpen(TDataSet& DataSet) override;
  void MainTableAfterPost(TDataSet& DataSet) override;
  void MainTableAfterDelete(TDataSet& DataSet) override;
  void MainTableAfterInsert(TDataSet& DataSet);
  void MainTableAfterEdit(TDataSet& DataSet);
  void MainTableBeforePost(TDataSet& DataSet);
  void MainTableBeforeDelete(TDataSet& DataSet);
  void MainTableAfterScroll(TDataSet& DataSet);
  void DBGrid1DrawColumnCell(TObject* Sender, int Row, TColumn& Column, const TGridDrawState& State, TCellStyle& Style);
  void ppReportAfterPrint(TReport& Report, TReportDevice Device);

  // ---- closing and undoing a closing ----
  // Whether the operation ("ENCERRAR" or "DESFAZ") may go on: closing a
  // shipping-list or invoice reception waits until its history is justified.
  bool PermiteEncerrar(double v_id_recepcao, const QString& v_operacao);
  // Builds the history of a shipping-list or invoice reception (committed at
  // once) and tells whether every row of it is justified; true for others.
  bool VerificaSeExisteJustificativa(double v_id_recepcao);
  // Refuses, after its warning, while a box of the reception waits for its
  // label to be completed.
  void VerificaEtiquetasIncompletas(double v_id_recepcao);
  // Posts the reception notification to the webhook API when one is
  // registered; a failure is raised as "Erro ao comunicar com o WebHooks "
  // CR + its cause.
  void EnviaWebhookRecepcao(const QString& v_id_recepcao, const QString& v_operacao);
  // The unjustified history rows of the reception, read afresh.
  int QuantidadeNaoJustificada(double v_id_recepcao);

 private:
  // A field of the header by its name as the reception forms spell it.
  TField* CampoCabecalho(const char* nome) const;
  // Header validation steps with queries of their own.
  void validarNotaEntrada();
  bool consistencia(double p_sequencial_romaneio, double p_numero_nota_saida, double p_codigo_empresa, double p_entidade,
                    const QString& p_serie, const QString& p_tipo_documento);
  void ValidaEntidadesAtivas();
  bool DocumentoNaConsistenciaEntrada();
  // The header's document as bound values: its number under `numero`, SERIE
  // and CODIGO_ENTIDADE.
  std::vector<std::pair<QString, Variant>> ValoresDocumento(const QString& numero) const;
  bool CabecalhoNovo() const;
  bool DocumentoAlterado() const;
  // The login confirmation with the user box disabled; true when it confirmed.
  bool ConfirmaLogin();
  // The buttons that follow the current row (close, print) and their menu items.
  void AtualizaBotoesLinha();
  // Reopens the list and goes back to the header with the identifier when it
  // is still listed.
  void ReabreLista(const Variant& idRecepcao);
  // Lays the reception report out over its two queries.
  void MontaRelatorio();
  // The two halves of the close button.
  void Encerra();
  void DesfazEncerramento();
  // The closing's check against the entry invoice's divergence rows.
  void VerificaDivergenciaNotaEntrada(double sequencialNotaEntrada);
  // Offers to close the reception's open pallets, which come back in
  // `pallets` (closed by GravaEncerramento with the stamp, in one
  // transaction); false when the person declines (the closing ends).
  bool EncerraPalletsAbertos(double idRecepcao, std::vector<Variant>& pallets);
  // Stamps the header (closing or undoing) through its cached update, tells
  // the outside ERP and the webhook API, and applies the update. A closing
  // applies it only while the reception still holds `caixas` (as
  // CaixasDaRecepcao gave them when its history was built), closing
  // `pallets` in the same transaction.
  void GravaEncerramento(bool encerrar, const QString& caixas = QString(), const std::vector<Variant>& pallets = {});

  QImage logotipo_;
  bool logotipoCarregado_ = false;
};

// Installs the list form as the reception entry point's form (and takes it out).
void InicializaU_Recepcao_Produto();
void FinalizaU_Recepcao_Produto();

// What makes the form the reception entry point opens as the list, owned by
// `owner`: TF_Recepcao_Produto from this unit's initialisation; a test may put
// a form class of its own in its place. Without one the entry point refuses.
using FabricaListaRecepcao = std::function<TForm*(QObject* owner)>;
void DefineFabricaListaRecepcao(FabricaListaRecepcao fabrica);
const FabricaListaRecepcao& FabricaListaRecepcaoDefinida();

// The reception list the entry point opened last, while it exists: the entry
// point's own record (it sets it and clears it when the form goes). Forms find
// their list through their owners (ListaDona), never here: with two lists
// open each works on its own.
extern TForm* F_Recepcao_Produto;

// The reception list among `form` and its owners (its owner, the owner's
// owner, ...); nullptr when none is a list.
TF_Recepcao_Produto* ListaDona(const QObject* form);
