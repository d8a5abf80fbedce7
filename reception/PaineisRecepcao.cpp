/*
 * Builds the controls of the reception screens in code, at fixed pixel positions.
 * MontaPaineisRecepcao creates the outer panels and hands back their pointers, and the
 * TMontagemCampos methods create single controls inside a container the caller names. Those
 * methods take the data source and the default label width from the object, so both must be set
 * before the calls that use them.
 */
#include "reception/PaineisRecepcao.h"

#include <algorithm>

#include "framework/C_EntryGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"

// The cast gives null for a null owner or one of another class, so callers must be ready for a
// null source.
TDataSource* CabecalhoDaLista(QObject* owner) {
  auto* lista = dynamic_cast<TF_EntryGrid5*>(owner);
  return lista ? lista->DS_MainTable : nullptr;
}

// Automatic sizing is turned off before the bounds are set, so the label keeps the given rectangle
// and long text wraps inside it.
void DescricaoEmLinhas(TLabel* descricao, int left, int top, int width, int height) {
  descricao->SetAutoSize(false);
  descricao->SetWordWrap(true);
  descricao->SetLayout(TTextLayout::tlCenter);
  descricao->SetBounds(left, top, width, height);
}

// The given width is only a minimum: with width 100, a hint of 140 gives 140 and a hint of 80
// gives 100. The hint is read once, so caption and font must be set before the call.
void MarcaNaLarguraDoTexto(TCheckBox* marca, int left, int top, int width, int height) {
  marca->SetBounds(left, top, std::max(width, marca->sizeHint().width()), height);
}

// The top and bottom panels take fixed heights and the group box fills the rest: a client height
// of 600 leaves 600 - 92 - 34 - 38 = 436. The barcode panel and the group box come back empty for
// the caller to fill.
TPaineisRecepcao MontaPaineisRecepcao(TForm* form, TDataSource* cabecalho) {
  TPaineisRecepcao p;
  p.pnlCabecalho = new TPanel(form, QStringLiteral("pnlCabecalho"));
  p.pnlCabecalho->SetCaption(QString());
  p.pnlCabecalho->SetHeight(92);
  p.pnlCabecalho->SetAlign(TAlign::alTop);

  // Both lambdas read the header panel through p, so it must exist before they are called.
  auto rotulo = [&](const char* name, const char* caption, int left, int top) {
    auto* l = new TLabel(p.pnlCabecalho, QLatin1String(name), QString::fromUtf8(caption));
    l->SetBounds(left, top, 110, 16);
    return l;
  };
  auto texto = [&](const char* name, const char* field, int left, int top, int width) {
    auto* t = new TDBText(p.pnlCabecalho, QLatin1String(name));
    t->SetBounds(left, top, width, 18);
    t->Font().SetBold(true);
    t->SetDataSource(cabecalho);
    // Field names carry accents, so they are decoded as UTF-8; Latin-1 decoding would garble them
    // and the field would not be found.
    t->SetDataField(QString::fromUtf8(field));
    return t;
  };
  rotulo("lblCodigo", "Código", 12, 10);
  texto("txtCodigo", "ID_RECEPCAO_PRODUTO", 12, 28, 100);
  rotulo("lblTipoRecepcao", "Tipo Recepção", 130, 10);
  texto("txtTipoRecepcao", "Descrição Tipo Recepção", 130, 28, 260);

  p.pnlTopoCodBar = new TPanel(form, QStringLiteral("pnlTopoCodBar"));
  p.pnlTopoCodBar->SetCaption(QString());
  p.pnlTopoCodBar->SetHeight(34);
  p.pnlTopoCodBar->SetAlign(TAlign::alTop);

  p.pnlBotoes = new TPanel(form, QStringLiteral("pnlBotoes"));
  p.pnlBotoes->SetCaption(QString());
  p.pnlBotoes->SetHeight(38);
  p.pnlBotoes->SetAlign(TAlign::alBottom);
  p.b_Detalhe = new TButton(p.pnlBotoes, QStringLiteral("b_Detalhe"), QStringLiteral("&Detalhes"));
  p.b_Detalhe->SetBounds(8, 6, 100, 26);
  p.btnEstornar = new TButton(p.pnlBotoes, QStringLiteral("btnEstornar"), QStringLiteral("&Estornar"));
  p.btnEstornar->SetBounds(116, 6, 100, 26);

  p.GroupBoxPesagem = new TGroupBox(form, QStringLiteral("GroupBoxPesagem"), QStringLiteral(" Pesagem "));
  p.GroupBoxPesagem->SetAlign(TAlign::alClient);
  return p;
}

TLabel* TMontagemCampos::Rotulo(QWidget* pai, const char* nome, const char* texto, int left, int top, int largura) const {
  auto* l = new TLabel(pai, QLatin1String(nome), QString::fromUtf8(texto));
  // A width of zero or less selects the default, larguraRotulo.
  l->SetBounds(left, top, largura > 0 ? largura : larguraRotulo, 16);
  return l;
}

// The unbound counterpart of the overload that takes a field name; fonte plays no part here.
TEdit* TMontagemCampos::Edita(QWidget* pai, const char* nome, int left, int top, int largura) const {
  auto* e = new TEdit(pai, QLatin1String(nome));
  e->SetBounds(left, top, largura, 21);
  return e;
}

TDBEdit* TMontagemCampos::Edita(QWidget* pai, const char* nome, const char* campo, int left, int top, int largura) const {
  auto* e = new TDBEdit(pai, QLatin1String(nome));
  e->SetBounds(left, top, largura, 21);
  // The source is read at this moment: changing fonte later affects only controls created
  // afterwards.
  e->SetDataSource(fonte);
  e->SetDataField(QString::fromUtf8(campo));
  return e;
}

TSpeedButton* TMontagemCampos::Botao(QWidget* pai, const char* nome, int left, int top) const {
  auto* b = new TSpeedButton(pai, QLatin1String(nome), QStringLiteral("..."));
  // The height equals that of the edits, so a button given the same top lines up with its edit.
  b->SetBounds(left, top, 23, 21);
  return b;
}

TDBText* TMontagemCampos::Texto(QWidget* pai, const char* nome, const char* campo, int left, int top, int largura) const {
  auto* t = new TDBText(pai, QLatin1String(nome));
  t->SetBounds(left, top, largura, 18);
  t->SetDataSource(fonte);
  t->SetDataField(QString::fromUtf8(campo));
  return t;
}

TPanel* TMontagemCampos::Painel(QWidget* pai, const char* nome, int left, int top, int largura, int altura) const {
  auto* p = new TPanel(pai, QLatin1String(nome));
  p->SetCaption(QString());
  // Without a bevel the panel groups its controls with no visible edge; their positions count from
  // the panel's own corner.
  p->SetBevelOuter(TBevelCut::bvNone);
  p->SetBounds(left, top, largura, altura);
  return p;
}
