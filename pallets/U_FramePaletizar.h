#pragma once
// U_FramePaletizar: the palletizing frame the reception forms embed as
// F_FramePaletizar1. It lists the reception pallets of the product being
// received (open ones first, newest first), opens a pallet when none is open,
// closes a pallet and prints its label through a label job, reprints the label
// of a closed pallet and opens the pallet addressing.
//
// The embedding form sets sequencial_produto and porta_impressora, calls
// PrepararFrame when the product or the reception is chosen, takes each new
// box's pallet from RetornaPallet and calls AtualizaGridPallet after each box;
// it presses the three buttons for F3, F7 and F8 while they are enabled.
// PrepararFrame must have run before NovoPallet, EncerrarPallet or
// ImprimeEtiquetaPallet.
//
// Transactions: NovoPallet commits only a transaction it opened itself;
// called while the box recording holds one open, the pallet joins it, so a
// rollback of the recording leaves no pallet. A pallet label asked for inside
// that recording is held by the label job until the commit (dropped on
// rollback).

#include <QString>

#include "platform/data/DB.h"
#include "platform/data/DBTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TDBGrid;

class TF_FramePaletizar : public TFrame {
  Q_OBJECT
 public:
  TF_FramePaletizar(QWidget* parent, const QString& name = QStringLiteral("F_FramePaletizar1"));

  TGroupBox* grbPaletizacao;
  TDBGrid* grbPallet;  // the grid (view grbPalletDBTableView1)
  TPanel* pnlBottom;
  TButton* btnEncerrarPallet;
  TButton* btnEnderecarPallet;
  TButton* btnEtiquetaPallet;

  TQuery* Q_Pallet;
  TDataSource* DS_Pallet;
  TQuery* Q_BuscaPallet;
  TQuery* Q_Parametros;
  TQuery* Q_LayoutPallet;
  TQuery* Q_Arquivos;

  double sequencial_produto = 0;
  QString porta_impressora;
  QString origem;

  void PrepararFrame(double codigo_empresa, double sequencial_produto, double recepcao, double devolucao, double vId,
                     const QString& vOrigem);
  void AtualizaGridPallet(double sequencial_produto, double recepcao, double devolucao, double vId);
  // The open pallet of the product for the reception (id_recepcao_produto > 0,
  // id_lote_devolucao 0) or the return lot (the other way round); a new one
  // when there is none. Both or neither above 0 is a caller's fault and raises.
  double RetornaPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                       double id_lote_devolucao);
  double NovoPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                    double id_lote_devolucao, const QString& Origem);
  void EncerrarPallet(double id_pallet, double codigo_empresa, const QString& porta);
  // codigo_empresa has no effect: the label is the connection's company's.
  void ImprimeEtiquetaPallet(double id_pallet, double codigo_empresa, const QString& porta_impressora);

  void btnEncerrarPalletClick(TObject* Sender);
  void btnEnderecarPalletClick(TObject* Sender);
  void btnEtiquetaPalletClick(TObject* Sender);
  void Q_PalletAfterScroll(TDataSet& DataSet);

 private:
  void AbrePallets(double sequencial, double recepcao, double devolucao, double vId);
  bool AtualAberto() const;
};
