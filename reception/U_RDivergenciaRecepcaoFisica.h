#pragma once
// TF_RDivergenciaRecepcaoFisica ("EST11 - Divergências da Recepção Física"):
// the report that compares, per entry invoice and product, what the invoice
// says with what the physical reception counted, the adjustments,
// complementary and return invoices, the difference left and how to resolve
// it. The person chooses the company, the period and one reception (0: every
// reception of the period); the reception list opens it for its current
// header and previews the report at once.
//
// The rows come from the server's table function
// KESTO_VEN.PKG_RECEPCAO_PRODUTO.PPL_DIVERGENCIA_RECEPCAO; every value of the
// form reaches it, and the reception search, as a bound value.

#include <QImage>
#include <memory>

#include "framework/C_Print_Form5.h"
#include "platform/ui/NumEdit.h"
#include "platform/data/DBTables.h"
#include "platform/print/Report.h"
#include "platform/print/ReportOutput.h"

class TF_RDivergenciaRecepcaoFisica : public TF_Print_Form5 {
  Q_OBJECT
 public:
  explicit TF_RDivergenciaRecepcaoFisica(QObject* owner);
  ~TF_RDivergenciaRecepcaoFisica() override;

  // ---- controls ----
  TLabel* lblEmpresa;
  TComboBox* cbEmpresa;  // "(01) name" of each company granted to the user
  TLabel* lblPeriodo;
  TDateEdit* edtDataInicial;
  TLabel* lblAte;
  TDateEdit* edtDataFinal;
  TLabel* lblTituloRecepcao;
  TNumEdit* edtRecepcao;       // 0: every reception of the period
  TSpeedButton* btnRecepcao;   // the reception search (F3 in the box)
  TLabel* lblRecepcao;         // the chosen reception's entity, "<Todas>" for none

  // ---- data ----
  TQuery* Q_Empresa;
  TQuery* Q_Relatorio;
  std::unique_ptr<TReport> ppReport1;
  // Where "&Imprime" prints: by default the printer the person picks in the
  // dialog (which also offers printing to a file).
  TPrintOptions PrintOptions;

  // ---- handlers ----
  void FormShow(TObject* Sender);
  void B_VisualizaClick(TObject* Sender) override;
  void B_ImprimeClick(TObject* Sender) override;
  void btnRecepcaoClick(TObject* Sender);
  void edtRecepcaoExit(TObject* Sender);
  void ppReport1BeforePrint(TReport& Report);

  // Without showing the form: the report of one reception of the company,
  // its reception day as the period, in the preview.
  void VisualizaRecepcao(const Variant& empresa, const Variant& idRecepcao, TDateTime dataRecepcao);

  // The company in the box; Null when none is chosen.
  Variant EmpresaSelecionada() const;

 private:
  // Refuses a period that is missing a date or runs backwards; then the
  // report to the printer or the preview.
  void Executa(bool imprime);
  void AbreRelatorio(const Variant& empresa, const Variant& idRecepcao, TDateTime inicial, TDateTime final_);
  // Fills the company box and chooses the company (none when it is not listed).
  void AbreEmpresas(const Variant& escolhida);
  void MontaRelatorio();

  QImage logotipo_;
  bool logotipoCarregado_ = false;
  TRImage* logo_ = nullptr;
  TRLabel* lblEmpresaRelatorio_ = nullptr;
  TRLabel* lblRecepcaoRelatorio_ = nullptr;
  TRLabel* lblUsuario_ = nullptr;
};
