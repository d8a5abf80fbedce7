#pragma once
// The pieces both reception detail forms share and the helpers both build
// their panels with: the header panel bound to the reception list's header
// dataset, the barcode strip, the weighing group and the "&Detalhes" and
// "&Estornar" buttons that the list enables or disables for the header it
// hands over.

#include "platform/data/DB.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TDBEdit;
class TDBText;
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

// The small controls of the detail forms' panels, built alike on both forms:
// captions, edits (free, or bound to a field of `fonte`), search buttons,
// field texts and plain panels, each at its place in the forms' standard
// heights.
struct TMontagemCampos {
  TDataSource* fonte = nullptr;  // what bound edits and texts show
  int larguraRotulo = 90;        // a caption's width when none is given

  TLabel* Rotulo(QWidget* pai, const char* nome, const char* texto, int left, int top, int largura = 0) const;
  TEdit* Edita(QWidget* pai, const char* nome, int left, int top, int largura) const;
  TDBEdit* Edita(QWidget* pai, const char* nome, const char* campo, int left, int top, int largura) const;
  // The "..." button of a field's search.
  TSpeedButton* Botao(QWidget* pai, const char* nome, int left, int top) const;
  TDBText* Texto(QWidget* pai, const char* nome, const char* campo, int left, int top, int largura) const;
  // A panel without caption or border that groups fields.
  TPanel* Painel(QWidget* pai, const char* nome, int left, int top, int largura, int altura) const;
};
