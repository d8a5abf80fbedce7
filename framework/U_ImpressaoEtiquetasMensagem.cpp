#include "framework/U_ImpressaoEtiquetasMensagem.h"

#include "framework/FormularioTemporario.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/ui/Application.h"

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
  SetBorderStyle(TBorderStyle::bsNone);
  Position = TPosition::poScreenCenter;
  SetClientSize(640, 300);

  Panel1 = new TPanel(this, QStringLiteral("Panel1"));
  Panel1->SetAlign(TAlign::alClient);
  Panel1->SetBevelWidth(2);
  Panel1->SetShowAccelChar(false);  // the message as given, "&" included
  FonteMensagem(Panel1->Font(), QStringLiteral("Times New Roman"), 27, clMaroon);

  Label1 = CriaRotuloMensagem(Panel1, QStringLiteral("Label1"));
  Label1->SetBounds(10, 196, 620, 48);

  SpeedButton2 = new TSpeedButton(Panel1, QStringLiteral("SpeedButton2"), QStringLiteral("&Sim"));
  SpeedButton3 = new TSpeedButton(Panel1, QStringLiteral("SpeedButton3"), QStringLiteral("&Não"));
  SpeedButton1 = new TSpeedButton(Panel1, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
  for (TSpeedButton* b : {SpeedButton2, SpeedButton3, SpeedButton1}) {
    b->SetBounds(0, 252, 110, 36);
    b->Font().SetHeight(-16);
  }
  SpeedButton2->OnClick = Bind(this, &TF_ImpressaoEtiquetasMensagem::SpeedButton2Click);
  SpeedButton3->OnClick = Bind(this, &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click);
  SpeedButton1->OnClick = Bind(this, &TF_ImpressaoEtiquetasMensagem::SpeedButton1Click);

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  No2 = PopupMenu1->Add(QStringLiteral("No2"), QStringLiteral("&Não"), TextToShortCut(QStringLiteral("Esc")));
  No2->Visible = false;
  No2->OnClick = Bind(this, &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click);
  PopupMenu = PopupMenu1;

  PlayerErro = new TMediaPlayer(this, QStringLiteral("PlayerErro"));
  PlayerErro->FileName = QStringLiteral("C:\\Work\\Erro.wav");

  OnShow = Bind(this, &TF_ImpressaoEtiquetasMensagem::FormShow);
}


QString TF_ImpressaoEtiquetasMensagem::ScriptText() const {
  const QString principal = Panel1->Caption(), segundo = Label1->Caption();
  if (principal.isEmpty()) return segundo;
  return segundo.isEmpty() ? principal : principal + u'\n' + segundo;
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click(TObject*) {
  SetActiveControl(nullptr);
  resultado = mrYes;
  SetModalResult(mrOk);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click(TObject*) {
  SetActiveControl(nullptr);
  resultado = mrNo;
  SetModalResult(mrCancel);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click(TObject*) {
  resultado = mrOk;
  SetModalResult(mrOk);
}

void TF_ImpressaoEtiquetasMensagem::SomErro() { TocaSomErro(*PlayerErro); }

void TF_ImpressaoEtiquetasMensagem::FormShow(TObject*) {
  std::vector<TSpeedButton*> visiveis;
  for (TSpeedButton* b : {SpeedButton2, SpeedButton3, SpeedButton1})
    if (b->Visible()) visiveis.push_back(b);
  const int espaco = 16;
  const int largura = int(visiveis.size()) * 110 + (int(visiveis.size()) - 1) * espaco;
  int x = (Panel1->Width() - largura) / 2;
  for (TSpeedButton* b : visiveis) {
    b->SetLeft(x);
    x += 110 + espaco;
  }
  SomErro();
}

int MostrarMensagemEtiqueta(QObject* Owner, const QString& Principal, const QString& Secundario, unsigned Botoes) {
  int resultado = 0;
  // A label job's call runs on the main thread; the job waits for the answer.
  Synchronize([&] {
    FormularioTemporario<TF_ImpressaoEtiquetasMensagem> f(TForm::Create<TF_ImpressaoEtiquetasMensagem>(Owner));
    f->Panel1->SetCaption(Principal);
    f->Label1->SetCaption(Secundario);
    f->SpeedButton2->SetVisible(Botoes & bmeSim);
    f->SpeedButton3->SetVisible(Botoes & bmeNao);
    f->SpeedButton1->SetVisible(Botoes & bmeOK);
    f->ShowModal();
    resultado = f->resultado;
  });
  return resultado;
}
