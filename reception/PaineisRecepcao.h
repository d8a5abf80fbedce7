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

// A looked-up code's description that can run longer than a line (a
// warehouse name): it wraps inside the box given, centred on its edit's row,
// instead of running off the form.
void DescricaoEmLinhas(TLabel* descricao, int left, int top, int width, int height);

// A check box at the place given, at least as wide as its caption needs.
void MarcaNaLarguraDoTexto(TCheckBox* marca, int left, int top, int width, int height);

// The reception list's header data source when the owner is a list form (the
// detail forms are created by it); null otherwise.
TDataSource* CabecalhoDaLista(QObject* owner);
