#pragma once
// The host's certificate forms, whose layout host and plug-in share: the host
// creates a form, fills its queries and fields and opens one of its text
// reports; a print entry point of the plug-in gets the address of the host's
// variable that holds the form (a TForm*), prints on that very object and
// returns; the host then closes or previews the report.
//
//   TForm* form = TForm::Create<TF_CertificadoInspecao>(nullptr);
//   ... open the queries, set NumeroDocumento, open RDprint1 ...
//   entryPoint(&form);              // the routine reads *(TForm**) once
//
// Everything the print routines read or write is a public member under its
// own name. The class, its controls and its queries belong to the host; of
// its methods, the ones the routines share (VerificaDiversos,
// RemoveQuebraLinha, the footers) are the plug-in's and defined there, so the
// host never calls them.

#include <QString>

#include "platform/data/DBTables.h"
#include "platform/print/RDprint.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/StdCtrls.h"

// What both forms share: the window (a fixed frame, centred on the screen)
// and its tool bar of preview, print and close. The host binds the first two.
struct TBarraCertificado {
  TBarraCertificado(TForm* form, const QString& name, const QString& caption, int width, int height);
  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TToolButton* B_Visualiza;
  TToolButton* B_Imprime;
  TToolButton* B_Sair;
};

// The certificate form: the orders of a shipping list, the document's
// parameters and its two text reports.
class TF_CertificadoInspecao : public TForm, public TBarraCertificado {
  Q_OBJECT
 public:
  explicit TF_CertificadoInspecao(QObject* owner = nullptr);
  ~TF_CertificadoInspecao() override;

  // ---- queries, all on "Data_Base" (the host gives their SQL) ----
  TQuery* Q_Empresa;                 // CIDADE ("city - state"), NOME_EMPRESA
  TQuery* Q_Relatorio;               // one row per product line of the printed orders
  TQuery* Q_Pedidos;                 // the orders of the chosen shipping list
  TQuery* Q_Verifica_Imprime_Dados;  // IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA (1 = on)
  TQuery* Q_SIF;                     // SIF: the inspection numbers of the printed orders' lots
  TDataSource* DS_Pedidos;

  // ---- text reports ----
  TRDprint* RDprint1;  // 44 lines of 136 columns at 17 cpi
  TRDprint* RDprint2;  // 50 lines of 92 columns at 10 cpi

  // ---- selection and choice ----
  TPanel* Panel_Pedidos;           // the orders grid; the host puts its shipping-list choice above it
  TDBGrid* DBGrid2;                // Q_Pedidos, several rows selectable
  TRadioGroup* AdrockRadioGroup1;  // 0 transit guide, 1 sanitary certificate, 2 additional certificate

  // ---- document parameters ----
  TEdit* edSerie;
  TEdit* edGrau1;  // temperature value, "0"
  TEdit* edGrau2;  // its unit, "GRAUS"
  TNumEdit* edVias;
  TEdit* edit_notas;
  TEdit* edit_consignatario;
  TEdit* edit_destino;
  TEdit* edit_remetente;
  TEdit* edit_embarcador;
  TDateEdit* edit_data_emissao;    // a zero date: none given
  TTimeEdit* AdrockDateTimeEdit3;  // seal time, hours and minutes
  TCheckBox* CheckBox1;            // "Imprime Data de Validade"
  TCheckBox* CheckBox2;            // "Com Desdobramento de Transferência": the five edits below replace the report's
  TEdit* edtPontoEmbarque;
  TEdit* edtMarca;
  TEdit* edtEstabelecimentoOrigem;
  TEdit* edtRemetente;
  TEdit* edtEmbarcador;
  TEdit* EdtSIF;
  TEdit* edObsGeral;  // upper case
  TMemo* Memo1;       // lines wrapped at 74 characters
  TMemo* MemoObsComplementar;

  // ---- the document's state (host-set unless said otherwise) ----
  int DeslocamentoColuna = 0;       // column offset of the form's own footers
  bool ImprimeDiversos = false;     // consignee and destination print "DIVERSOS" (VerificaDiversos)
  bool DiversosVerificado = false;  // ImprimeDiversos is decided (VerificaDiversos)
  QString PrimeiroConsignatario;    // of the first printed order
  QString PrimeiroDestino;
  QString ConsignatarioAtual;  // of the current report row (VerificaDiversos)
  QString DestinoAtual;
  double TotalQuantidade = 0;  // totals the form's footers print
  double TotalPeso = 0;
  QString ConsignatarioGuardado;  // kept by the small print drivers after each item
  QString DestinoGuardado;
  double TotalQuantidadeGuardado = 0;
  double TotalPesoGuardado = 0;
  int NumeroDocumento = 0;      // written onto the inbound lots of the printed orders
  int QuantidadeRegistros = 0;  // orders in the document; "DIVERSOS" needs more than 1
  int LayoutGuia = 0;           // layout switch of one guide

  // ---- the print routines' own methods (defined in the plug-in) ----
  // Decides ImprimeDiversos once, from the first order and every row of the report.
  void VerificaDiversos();
  // Texto with its line breaks turned into blanks, as far as its trimmed length reaches.
  QString RemoveQuebraLinha(const QString& Texto);
  // The footers and the page block that several layouts share, on RDprint1 at
  // their places plus DeslocamentoColuna (unchanged when they return).
  void ImprimeRodapeGuiaLumbra();
  void ImprimeRodapeGuiaMervanu();
  void ImprimeRodapeGuiaAlternativo();
  void ImprimeRodapeGuiaArvik();
  void ImprimeBlocoCertificadoMervanu();

  // The host's page handler of RDprint1 (bound to OnNewPage): it prints nothing.
  void RDprint1NewPage(TObject* Sender);
};

// The stand-alone form: a guide or certificate typed whole, its items in a
// grid over KESTO_VEN.TEMP_CERTIFICADO_AVULSA.
class TF_CertificadoInspecaoAvulsa : public TForm, public TBarraCertificado {
  Q_OBJECT
 public:
  explicit TF_CertificadoInspecaoAvulsa(QObject* owner = nullptr);
  ~TF_CertificadoInspecaoAvulsa() override;

  TQuery* Q_Certificado_Avulsa;  // DESCRICAO, PESO, VOLUME, NATUREZA
  TQuery* Q_Empresa;             // DESCRICAO_CIDADE ("city - state")
  TDataSource* DS_Certificado_Avulsa;
  TDBGrid* DBGrid1;  // the items, typed
  TRDprint* RDprint1;

  TEdit* EditNotaFiscal;
  TEdit* EditSerie;         // "1"
  TEdit* EditGraus;         // "0"
  TEdit* EditUnidadeGraus;  // "GRAUS"
  TEdit* EditPontoEmbarque;
  TEdit* EditRemetente;
  TEdit* EditConsignatario;
  TEdit* EditEstabelecimentoOrigem;
  TEdit* EditEmbarcador;
  TEdit* EditMeioTransporte;  // "PLACA: "
  TEdit* EditDestino;
  TEdit* EditHoraLacre;  // "00:00:00"
  TEdit* EditNumeroLacre;
  TEdit* EditVias;  // "03"
  TMemo* Memo1;

  // Defined in the plug-in; the same as the certificate form's.
  QString RemoveQuebraLinha(const QString& Texto);
};
