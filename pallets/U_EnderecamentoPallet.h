#pragma once
// U_EnderecamentoPallet: TF_EnderecamentoPallet ("Endereçamento Pallets"),
// where the cold-room operator puts closed pallets into a warehouse address
// ("Entrada") or takes them out of theirs ("Saída") with a barcode reader.
//
// Labels read: "C" + a cold room's ID_CAMARA, "E" + an address's
// ID_ENDERECO_ALMOXARIFADO, "P" + the pallet number. The address is checked
// against its kind ("U" one pallet, "C" NUMERO_POSICOES pallets, "L" any), its
// block and, for each pallet, its product rule and destination market (the
// address's ENDERECO_ALMOXARIFADO.ID_DESTINO_ABATE, null = none). Every
// pallet read is listed in the grid, and after each one the whole list is
// allocated (or released) again through KESTO_PCP.PKG_PALLET in one
// transaction: reading three pallets allocates 1 + 2 + 3 times. The list is
// kept until the operation, the room or the address changes or a
// confirmation fails.
//
// Transactions: the confirmation starts, commits and rolls back only a
// transaction it opened itself (a caller's open transaction is joined and
// left open); a failed confirmation leaves nothing of its allocations.
//
// A serial reader's packets always end with CR LF: the stop string is set
// each time the port opens (also after the set-up of F8).

#include <QString>

#include "devices/Perifericos.h"
#include "framework/C_Form5.h"
#include "platform/ui/NumEdit.h"
#include "platform/data/DB.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Variant.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TDBGrid;
class TF_ImpressaoEtiquetasMensagem;

class TF_EnderecamentoPallet : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_EnderecamentoPallet(QObject* owner);

  TRadioGroup* rgOperacao;  // "Entrada" ("E"), "Saída" ("S")
  TPanel* pnlCamara;
  TNumEdit* nEdtCamara;
  TLabel* lblCamara;  // the room's description
  TButton* b_Camara;
  TPanel* pnlEndereco;
  TNumEdit* nEdtEndereco;
  TLabel* lblEndereco;  // the address's description
  TButton* b_endereco;
  TPanel* pnlCodBar;
  TEdit* EdtCodBar;
  TButton* B_CodBarManual;     // "CodBar &Manual"
  TSpeedButton* SpeedButton3;  // "<F8> Configurar"
  TButton* b_consulta;         // "<F2> &Consulta", hidden; F2 still opens the lookup
  TDBGrid* grdEndPallet;

  TComPort* ComPort3;
  TComDataPacket* ComDataPacketLeitor;

  TQuery* Q_EnderecamentoPallet;
  TUpdateSQL* UpdateEnderecamentoPallet;
  TDataSource* DS_EnderecamentoPallet;
  TQuery* Q_BuscaPallet;
  TQuery* Q_Parametros;
  TQuery* Q_Endereco;

  TF_ImpressaoEtiquetasMensagem* F_ImpressaoEtiquetasMensagem = nullptr;

  TParametrizacaoPeriferico parametroPeriferico;
  QString DadosEntrada;
  QString sqlEnderecamentoPallet;
  QString clausula_in;  // the listed pallets' ID_PALLET, ", " between them
  QString ultimo_pallet_lido;
  Variant V_ID_CAMARA;
  Variant V_ID_ENDERECO;
  double v_old_camara = 0;
  double v_old_endereco = 0;
  double V_ID_DESTINO_ABATE_ENDERECO = 0;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // The change handler of rgOperacao.
  void cxRadioGroup1PropertiesChange(TObject* Sender);
  void nEdtCamaraExit(TObject* Sender);
  void edtEnderecoExit(TObject* Sender);
  void EdtCodBarExit(TObject* Sender);
  void b_CamaraClick(TObject* Sender);
  void b_enderecoClick(TObject* Sender);
  void B_CodBarManualClick(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void b_consultaClick(TObject* Sender);
  void b_confirmaClick(TObject* Sender);
  void ComDataPacketLeitorPacket(TObject* Sender, const QString& Str);
  void ComPort3AfterOpen(TObject* Sender);

 private:
  bool ValidarMisturaProdutos(const Variant& pallet, const Variant& endereco, const Variant& camara);
  void AtualizarGridPallets();
  void ReiniciarEnderecamento();
  void ValidarEnderecoBloqueado(const Variant& endereco);
  [[noreturn]] void RecusarEndereco(TNumEdit* edit, const QString& texto);
  void ProcessarLeituraPallet();

  // The OK message form: the text on its panel (main) or on its second line.
  void MensagemPrincipal(const QString& texto);
  void MensagemSegundaLinha(const QString& texto);
  void GaranteMensagem();
  void Focar(QWidget* w);
  void ArrumaPaineis();
  void EsqueceEndereco();
  void AceitaEndereco(const Variant& id, const QString& descricao);
  bool MercadoDifere(const Variant& mercadoPallet) const;
  double InformaCamara() const;

  bool transacaoPropria_ = false;  // the confirmation's own transaction is open
};
