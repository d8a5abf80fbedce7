#include "reception/U_Recepcao_Produto_Sequencia.h"

#include "framework/U_KESTO.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/sql/TextosLista.h"

TF_Recepcao_Produto_Sequencia::TF_Recepcao_Produto_Sequencia(QObject* owner, TDateTime* dataAbate)
    : TForm(owner), dataAbate_(dataAbate) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Sequencia"));
  SetCaption(QStringLiteral("Rastreabilidade"));
  SetClientSize(330, 150);
  Position = TPosition::poScreenCenter;
  SetBorderStyle(TBorderStyle::bsDialog);

  lblSequencia = new TLabel(this, QStringLiteral("lblSequencia"), QStringLiteral("Sequência"));
  lblSequencia->SetBounds(12, 12, 100, 18);
  Edit_Sequencia = new TEdit(this, QStringLiteral("Edit_Sequencia"));
  Edit_Sequencia->SetBounds(120, 10, 190, 24);
  lblBanda = new TLabel(this, QStringLiteral("lblBanda"), QStringLiteral("Banda"));
  lblBanda->SetBounds(12, 52, 100, 18);
  Edit_Banda = new TEdit(this, QStringLiteral("Edit_Banda"));
  Edit_Banda->SetBounds(120, 50, 60, 24);
  Edit_Banda->SetText(QStringLiteral("1"));
  lblDataAbate = new TLabel(this, QStringLiteral("lblDataAbate"), QStringLiteral("Data de Abate"));
  lblDataAbate->SetBounds(12, 92, 100, 18);
  cxDataAbate = new TDateEdit(this, QStringLiteral("cxDataAbate"));
  cxDataAbate->SetBounds(120, 90, 130, 24);

  Edit_Sequencia->OnKeyPress = Bind(this, &TF_Recepcao_Produto_Sequencia::Edit_SequenciaKeyPress);
  Edit_Banda->OnKeyPress = Bind(this, &TF_Recepcao_Produto_Sequencia::Edit_BandaKeyPress);
  Edit_Banda->OnExit = Bind(this, &TF_Recepcao_Produto_Sequencia::Edit_BandaExit);
  cxDataAbate->OnKeyPress = Bind(this, &TF_Recepcao_Produto_Sequencia::cxDataAbateKeyPress);
  OnShow = Bind(this, &TF_Recepcao_Produto_Sequencia::FormShow);
  OnClose = Bind(this, &TF_Recepcao_Produto_Sequencia::FormClose);
}

void TF_Recepcao_Produto_Sequencia::FormShow(TObject*) {
  if (*dataAbate_ == 0) {
    // The earliest slaughter date of the reception's traced pieces.
    TF_Recepcao_Produto* lista = ListaDona(this);
    if (lista && lista->MainTable->Active()) {
      const Variant data = recepcao_produto::ValorConsulta(
          recepcao_sql::kPrimeiraDataAbate.Linhas(),
          {{QStringLiteral("ID_RECEPCAO_PRODUTO"),
            lista->MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsVariant()}});
      if (!data.IsClear()) *dataAbate_ = data.AsDateTime();
    }
  }
  cxDataAbate->SetDate(*dataAbate_ != 0 ? *dataAbate_ : DateOf(RetornaDataServidor()));
  if (Edit_Sequencia->CanFocus()) Edit_Sequencia->SetFocus();
}

void TF_Recepcao_Produto_Sequencia::FormClose(TObject*, TCloseAction&) { *dataAbate_ = cxDataAbate->Date(); }

void TF_Recepcao_Produto_Sequencia::Edit_SequenciaKeyPress(TObject*, QChar& Key) {
  if (Key != QChar(u'\r')) return;
  Key = QChar();
  if (Edit_Banda->CanFocus()) Edit_Banda->SetFocus();
}

void TF_Recepcao_Produto_Sequencia::Edit_BandaKeyPress(TObject*, QChar& Key) {
  if (Key != QChar(u'\r')) return;
  Key = QChar();
  // Enter closes the dialog without leaving the side, so it is checked here too.
  if (BandaValida()) SetModalResult(mrOk);
}

void TF_Recepcao_Produto_Sequencia::cxDataAbateKeyPress(TObject*, QChar& Key) {
  if (Key != QChar(u'\r')) return;
  Key = QChar();
  SetModalResult(mrOk);
}

void TF_Recepcao_Produto_Sequencia::Edit_BandaExit(TObject*) { BandaValida(); }

bool TF_Recepcao_Produto_Sequencia::BandaValida() {
  const QString banda = Trim(Edit_Banda->Text());
  if (banda == QLatin1String("1") || banda == QLatin1String("2")) return true;
  recepcao_produto::MensagemErro(QStringLiteral("Valor inválido! Informar 1 = 'A' ou 2 = 'B'."));
  if (Edit_Banda->CanFocus()) Edit_Banda->SetFocus();
  return false;
}

conferencia_caixa::TPecaRastreada TF_Recepcao_Produto_Sequencia::Peca() const {
  conferencia_caixa::TPecaRastreada peca;
  TryStrToInt(Trim(Edit_Sequencia->Text()), peca.sequencia);
  TryStrToInt(Trim(Edit_Banda->Text()), peca.banda);
  peca.dataAbate = cxDataAbate->Date();
  return peca;
}
