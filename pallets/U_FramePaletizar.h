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
  // id_lote_devolucao 0) or the return lot (the other way round), with a place
  // left; a new one when there is none. Both or neither above 0 is a caller's
  // fault and raises. Called inside a recording's transaction, it locks the
  // product's pallets of that reception (TravaPallets) until the transaction
  // ends: other stations' boxes of them wait, so a box counted here and the
  // closing of the pallet it fills see every box before it, and a second open
  // pallet is never made beside the first.
  double RetornaPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                       double id_lote_devolucao);
  double NovoPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                    double id_lote_devolucao, const QString& Origem);
  // Lists the pallets again as the last PrepararFrame or AtualizaGridPallet
  // asked, staying on the current pallet: after a pallet was closed,
  // addressed or labelled here, or a recording's transaction ended.
  void ReabreGrid();
  // A pallet's places as stored; full when its product sets a capacity and
  // the boxes on it reach it.
  struct TLugaresPallet {
    double capacidade = 0;
    double caixas = 0;
    QString situacao;
    bool Cheio() const { return capacidade > 0 && caixas >= capacidade; }
  };
  TLugaresPallet LugaresPallet(double id_pallet);
  // Sets the pallet's situation to closed ("C"), in the open transaction if any.
  void FechaPallet(double id_pallet);
  void EncerrarPallet(double id_pallet, double codigo_empresa, const QString& porta);
  // codigo_empresa has no effect: the label is the connection's company's.
  void ImprimeEtiquetaPallet(double id_pallet, double codigo_empresa, const QString& porta_impressora);

  void btnEncerrarPalletClick(TObject* Sender);
  void btnEnderecarPalletClick(TObject* Sender);
  void btnEtiquetaPalletClick(TObject* Sender);
  void Q_PalletAfterScroll(TDataSet& DataSet);

 private:
  void AbrePallets(double sequencial, double recepcao, double devolucao, double vId);
  // The lock of RetornaPallet: the first pallet of the product and the
  // reception (or return lot) FOR UPDATE, or the product's row while they
  // have none.
  void TravaPallets(double sequencial, bool recepcao, bool devolucao, double idRecepcao, double idLote);
  struct {
    double sequencial = 0, recepcao = 0, devolucao = 0, id = 0;
    bool abertos = false;
  } listados;  // what the grid was last opened for
  bool AtualAberto() const;
};
