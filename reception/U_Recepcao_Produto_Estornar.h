#pragma once
// TF_Recepcao_Produto_Estornar ("Recepção Produto Estornar"): takes received
// boxes back out of the reception that is current on the reception list. The
// operator names one box by its label number, or a whole hook rack by its
// label ("G" and the rack's number), by the serial reader, the detail form's
// RFID antenna or typing; the form shows what it found and, on OK, deletes
// the box rows in one transaction, frees their RFID tags, undoes their export
// order lot, stamps the rack as dismantled and, where a box sat on a closed
// pallet, reopens the pallet first (asking).
//
// Both "Estornar" buttons open it, the reception detail form's and the
// stock-return form's, each time a fresh instance shown modally:
//
//   TF_Recepcao_Produto_Estornar::Executa(lista);   // lista: the reception list
//
// or, to keep the form in hand (tests, pictures):
//
//   FormularioTemporario<TF_Recepcao_Produto_Estornar> f(
//       TForm::Create<TF_Recepcao_Produto_Estornar>(nullptr, lista));
//   f->ShowModal();
//
// Whichever form opens it, the form reads the list's current header
// (ID_RECEPCAO_PRODUTO) and stock-control version, and the list's detail
// form for the barcode layout of a reader packet (LocalizaParametros), the
// station's RFID state (terminal_utiliza_rfid, UltimaTag) and the box counter
// (ContadorCaixa). The caller reopens its own item grid afterwards.
//
// The reader's settings live in ".\PORT.INI" of the working folder, in the
// section "ComPortLeitor" (beside the printer port line of that file).

#include <QHash>
#include <QPointer>

#include "framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Sounds.h"
#include "platform/ui/StdCtrls.h"
#include "devices/Perifericos.h"

class TF_Recepcao_Produto;
class TF_Recepcao_Produto_Detalhe;
class TF_ImpressaoEtiquetasMensagem;
namespace recepcao_produto {
class RegrasPalletGancheira;
}

class TF_Recepcao_Produto_Estornar : public TF_Single_Form5 {
  Q_OBJECT
 public:
  // lista: the reception list whose current header is reversed (the one the
  // entry point opened when null).
  explicit TF_Recepcao_Produto_Estornar(QObject* owner, TF_Recepcao_Produto* lista = nullptr);
  ~TF_Recepcao_Produto_Estornar() override;

  // Creates the form, shows it modally and releases it, also when the showing
  // raises (the error goes on to the caller).
  static void Executa(TF_Recepcao_Produto* lista);

  // ---- state ----
  TParametrizacaoPeriferico parametroPeriferico;
  QString dadosEntrada;
  QString numero_caixa;
  bool lendo_gancheira = false;
  bool consultou = false;
  Variant UltimaTagLocal;

  // ---- controls ----
  TLabel* lblEtiqueta;
  TEdit* edtNumeroCaixa;  // "Etiqueta"
  TButton* btnExecutar;   // "<F9>"
  TCheckBox* cbLeituraManual;  // "Manual"
  TToolButton* btnOk;          // "<F5> &OK"
  TToolButton* btnCancel;      // "<F4> &Cancel"
  TToolButton* btnConfigurar;  // "<F8> Configurar"
  TLabel* lblRecepcao;         // "Recepção"
  TLabel* txtRecepcao;         // the list's current reception, in red
  TGroupBox* gbDetalhes;       // "Detalhes"
  TDBText* txtProduto;
  TDBText* txtLote;
  TDBText* txtDataProducao;
  TDBText* txtQuantidade;
  TDBText* txtNumeroSerie;
  TDBText* txtPesoBruto;
  TDBText* txtTara;
  TDBText* txtPesoLiquido;
  TMediaPlayer* PlayerOK;
  TComPort* ComPortLeitor;
  TComDataPacket* ComDataPacket2;
  TTimer* TimerRFID;
  // The refusals' message form, owned by this form.
  QPointer<TF_ImpressaoEtiquetasMensagem> F_ImpressaoEtiquetasMensagem;

  // ---- queries ----
  TQuery* Q_LoteEntrada;
  // A rack's box looked up again while the rack is confirmed: only what
  // decides, as the details are not shown then.
  TQuery* Q_CaixaGancheira;
  TQuery* Q_Gancheira;
  TQuery* Q_EtiquetaGancheira;
  TQuery* Q_VerificaEtqGancheira;
  TQuery* Q_ExcluiItem;
  TQuery* Q_Funcionario;  // PERMITE_ESTORNAR_RECEPCAO of the connected user
  TDataSource* DS_LoteEntrada;

  // ---- handlers ----
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void btnExecutarClick(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void btnConfigurarClick(TObject* Sender);
  void cbLeituraManualClick(TObject* Sender);
  void ComPortLeitorAfterOpen(TObject* Sender);
  void ComDataPacket2Packet(TObject* Sender, const QString& Str);
  void TimerRFIDTimer(TObject* Sender);
  void Q_LoteEntradaAfterOpen(TDataSet& DataSet);

  // The list and its detail form the form works with.
  TF_Recepcao_Produto* Lista() const;
  TF_Recepcao_Produto_Detalhe* Detalhe() const;

 private:
  void ConsultaCaixa(const QString& Texto, int IdRecepcao);
  void ConsultaGancheira(const QString& Texto);
  // Removes the box of the current row of `Caixa` (Q_LoteEntrada, or
  // Q_CaixaGancheira for a rack); false when it stays. `reabrir`: the
  // answers, by pallet id, to the reopening questions asked before the
  // transaction.
  bool EstornaCaixa(TQuery& Caixa, double IdGancheira, const QHash<QString, bool>& reabrir,
                    recepcao_produto::RegrasPalletGancheira* regras = nullptr);
  // Asks, before the transaction opens, whether to reopen each closed pallet
  // that the box or rack under confirmation sits on (once per pallet, in the
  // order of the removals).
  QHash<QString, bool> PerguntaPallets();
  void LimpaConsulta();
  void ProcessaLeitura();
  void TocaSomOk();
  // A refusal in the message form: font 14, OK only, modal.
  void Recusa(const QString& texto);
  void RearmaRFID();
  // Opens the reader from ".\PORT.INI"; the message when it does not open.
  void AbreLeitor();
  void FocaEdit();
  int RecepcaoAtual() const;

  QPointer<TF_Recepcao_Produto> lista_;
};
