#include "framework/U_MensagemPadrao.h"

#include "framework/FormularioTemporario.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"

void TocaSomErro(TMediaPlayer& player) {
  try {
    player.PlayOrBeep();
  } catch (...) {
    // A sound must never stop a message.
  }
}

TLabel* CriaRotuloMensagem(QWidget* parent, const QString& name) {
  auto* l = new TLabel(parent, name);
  l->ShowAccelChar = false;
  l->SetAutoSize(false);
  l->SetWordWrap(true);
  l->SetAlignment(TAlignment::taCenter);
  l->SetLayout(TTextLayout::tlCenter);
  return l;
}

void FonteMensagem(TFont font, const QString& face, int pixels, TColor color) {
  font.SetName(face);
  font.SetHeight(-pixels);
  font.SetBold(true);
  font.SetColor(color);
}

TF_MensagemPadrao::TF_MensagemPadrao(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("F_MensagemPadrao"));
  SetCaption(QStringLiteral("Mensagem"));
  SetBorderStyle(TBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientSize(710, 295);
  KeyPreview = true;

  pnlMsg = new TPanel(this, QStringLiteral("pnlMsg"));
  pnlMsg->SetBevelWidth(3);
  pnlMsg->SetAlign(TAlign::alClient);

  lblMsg = CriaRotuloMensagem(pnlMsg, QStringLiteral("lblMsg"));
  lblMsg->SetBounds(12, 10, 686, 222);
  FonteMensagem(lblMsg->Font(), QStringLiteral("Verdana"), 19, clRed);

  btnSim = new TButton(pnlMsg, QStringLiteral("btnSim"), QStringLiteral("&Sim"));
  btnSim->SetBounds(205, 245, 90, 32);
  btnSim->ModalResult = mrYes;
  btnOk = new TButton(pnlMsg, QStringLiteral("btnOk"), QStringLiteral("Ok"));
  btnOk->SetBounds(310, 245, 90, 32);
  btnOk->SetDefault(true);
  btnOk->ModalResult = mrOk;
  btnNao = new TButton(pnlMsg, QStringLiteral("btnNao"), QStringLiteral("&Não"));
  btnNao->SetBounds(415, 245, 90, 32);
  btnNao->ModalResult = mrNo;
  for (TButton* b : {btnSim, btnOk, btnNao}) b->Font().SetBold(true);

  PlayerErro = new TMediaPlayer(this, QStringLiteral("PlayerErro"));
  PlayerErro->FileName = QStringLiteral("c:\\work\\Erro.wav");

  SetActiveControl(btnOk);
  OnShow = Bind(this, &TF_MensagemPadrao::FormShow);
}


void TF_MensagemPadrao::SomErro() { TocaSomErro(*PlayerErro); }

void TF_MensagemPadrao::FormShow(TObject*) {
  if (DisparaSomErro) SomErro();
  Application().ProcessMessages();
}

void MostrarMensagemPadrao(const QString& Texto, int TamanhoFonte, bool DisparaSomErro) {
  // A label job's call runs on the main thread; the job waits for the answer.
  Synchronize([&] {
    FormularioTemporario<TF_MensagemPadrao> f(Application().CreateForm<TF_MensagemPadrao>());
    f->lblMsg->Font().SetSize(TamanhoFonte);
    f->lblMsg->SetCaption(Trim(Texto));
    f->DisparaSomErro = DisparaSomErro;
    f->btnSim->Hide();
    f->btnNao->Hide();
    f->btnOk->Show();
    f->ShowModal();
  });
}

void ExibirMensagemPadrao(const QString& Texto, int TamanhoFonte, bool SomErro) {
  MostrarMensagemPadrao(Texto, TamanhoFonte, SomErro);
}
