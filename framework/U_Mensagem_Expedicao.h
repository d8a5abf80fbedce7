#pragma once
// TF_Mensagem_Expedicao: the barcode message. A large red text, always on
// top, with two status bars under it that show what the last read barcode
// holds (EAN code, product, net weight, production date, cut by the barcode
// layout of its length) and the quantities the caller stored with it
// (ordered, shipped, minimum, maximum). The error sound plays when it shows.
//
// The barcode and quantities are kept between calls (one set for the
// library): a message shown without new data shows those of the previous call.
// Both routines may be called from any thread; the message shows on the main
// thread and a label job waits for it.

#include "platform/data/DBTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Sounds.h"
#include "platform/ui/StdCtrls.h"

class TF_Mensagem_Expedicao : public TForm {
  Q_OBJECT
 public:
  explicit TF_Mensagem_Expedicao(QObject* owner);

  TPanel* PanelMsg;
  TLabel* lblMensagem;
  TStatusBar* BarProduto;     // code, product, weight, date
  TStatusBar* BarQuantidade;  // ordered, shipped, minimum, maximum
  TQuery* Q_ParametoCodigoBarras;
  TQuery* Q_LocalizaProduto;
  TMediaPlayer* PlayerErro;
  unsigned char ID = 1;  // the display mode

  // The fields of the barcode layout whose key (the barcode's length) is
  // campo_chave: the one named coluna_relacionada, or all of them when it is
  // empty. Columns COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS.
  void LocalizaParametros(const QString& coluna_relacionada, double campo_chave);
  // Fills both status bars from the stored barcode and quantities.
  void PreencheBarras();

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void SomErro();

  QString ScriptText() const override { return lblMensagem->Caption(); }

 private:
  // The text of a layout field cut from the barcode; empty when the layout
  // has no such field. `posicao` receives the field's position (0 when none).
  QString CampoDoCodigo(const QString& coluna, double chave, const QString& codigo, int* posicao = nullptr);
  QString ProdutoDoEan(const QString& ean);
};

// Stores the barcode and quantities the next barcode messages show.
void SetarDadosMensagemExpedicao(const QString& CodigoBarras, const QString& Formato, double QtdPedida,
                                 double QtdExpedida, double QtdMinima, double QtdMaxima);
// Shows Texto in TamanhoFonte points with the stored barcode's data, modally.
void MostrarMensagemExpedicao(const QString& Texto, int TamanhoFonte);

// A text as a LIKE pattern that matches it literally: "%", "_" and the escape
// character "\" are escaped (the statement says ESCAPE '\').
QString EscapaPadraoLike(const QString& texto);
