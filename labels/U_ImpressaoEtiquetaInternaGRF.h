#pragma once
// U_ImpressaoEtiquetaInternaGRF: TF_ImpressaoEtiquetaInternaGRF ("Selecionar
// Pacotes GRF"), where the operator uploads printer graphics (logos, seals,
// fonts kept in the label printer's memory) before printing labels that use
// them. It lists the graphics packages, ticks those that the caller's label
// layouts use (key list 99, filled by the caller), and "&Arquivos" opens the
// send form on the files of the ticked packages (key list 1) for the port of
// ".\PORT.INI". "&Porta" chooses that port; "&Sair" clears key list 99.
//
// Ticks live only in the form's rows (cached, never written anywhere).

#include "framework/C_Form5.h"
#include "platform/data/DB.h"
#include "platform/data/DBTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TDBGrid;

class TF_ImpressaoEtiquetaInternaGRF : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_ImpressaoEtiquetaInternaGRF(QObject* owner);
  ~TF_ImpressaoEtiquetaInternaGRF() override;

  // ---- controls ----
  TToolButton* btnConfirmar;  // "&Arquivos"
  TToolButton* btnPorta;      // "&Porta"
  TPageControl* pgcGRF;
  TTabSheet* tsPacotes;  // "Pacotes"
  TTabSheet* tsLayouts;  // "Layouts Utilizados"
  TPanel* pnlSelecao;
  TButton* b_SelecionarTodos;
  TButton* b_DesmarcarTodos;
  TButton* b_InverterSelecao;
  TDBGrid* grdGRF;     // tick, "Código Pacote", "Descrição Pacote"
  TDBGrid* grdLayout;  // "Código", "Descrição"

  // ---- data ----
  TQuery* Q_Grf;      // the packages, SELECIONADO 0
  TDataSource* DS_Grf;
  TQuery* Q_Layout;   // the layouts of key list 99
  TDataSource* DS_Layout;
  TQuery* Q_ExpGRF;   // the packages those layouts use
  TQuery* Q_GrfItem;  // the files of the packages of key list 1, SELECIONADO 1
  TDataSource* DS_GrfItem;

  // ---- handlers ----
  void FormShow(TObject* Sender);
  void btnConfirmarClick(TObject* Sender);
  void btnPortaClick(TObject* Sender);
  void B_SairClick(TObject* Sender) override;
  void b_SelecionarTodosClick(TObject* Sender);
  void b_DesmarcarTodosClick(TObject* Sender);
  void b_InverterSelecaoClick(TObject* Sender);

 private:
  void MarcaPacotes(int (*novo)(int));
  void PreMarcaPacotes();
};
