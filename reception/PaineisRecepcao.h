#pragma once
// The parts both reception detail forms share: the header panel bound to the
// reception list's header dataset, the barcode strip, the weighing group and
// the "&Detalhes" and "&Estornar" buttons that the list enables or disables
// for the header it hands over.

#include "platform/data/DB.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TForm;

struct TPaineisRecepcao {
  TPanel* pnlCabecalho = nullptr;   // header panel
  TPanel* pnlTopoCodBar = nullptr;  // barcode strip
  TGroupBox* GroupBoxPesagem = nullptr;
  TPanel* pnlBotoes = nullptr;  // "&Detalhes" and "&Estornar"
  TButton* b_Detalhe = nullptr;
  TButton* btnEstornar = nullptr;
};

// Builds the parts on the form below its tool bar: the header panel with the
// reception code and type (read-only, from `cabecalho`), the barcode strip,
// the weighing group filling the rest and the button strip at the bottom.
TPaineisRecepcao MontaPaineisRecepcao(TForm* form, TDataSource* cabecalho);

// The reception list's header data source when the owner is a list form (the
// detail forms are created by it); null otherwise.
TDataSource* CabecalhoDaLista(QObject* owner);
