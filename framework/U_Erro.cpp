#include "framework/U_Erro.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <exception>
#include <memory>

#include "datamodule/DataModule.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/data/DBTables.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

TF_Erro* F_Erro = nullptr;

namespace {

// Runs one statement of its own on "Data_Base".
void ExecutarNoBanco(const QString& sql) {
  TQuery q;
  q.DatabaseName = kDataBaseName;
  q.SQL.Add(sql);
  q.ExecSQL();
}

QPixmap FaixaTitulo(int width, int height) {
  QPixmap pm(width, height);
  pm.fill(QColor(0x1f, 0x3a, 0x68));
  QPainter p(&pm);
  QFont f = QApplication::font();
  f.setBold(true);
  f.setPointSize(11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(12, 0, width - 12, height), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Mensagem"));
  return pm;
}

}  // namespace

TF_Erro::TF_Erro(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("F_Erro"));
  SetCaption(QStringLiteral("Mensagem"));
  SetBorderStyle(TBorderStyle::bsNone);
  Position = TPosition::poScreenCenter;
  SetColor(clWhite);
  SetClientSize(460, 210);

  Image2 = new TImage(this, QStringLiteral("Image2"));
  Image2->SetBounds(0, 0, 460, 30);
  Image2->SetPicture(FaixaTitulo(460, 30));

  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetBounds(14, 46, 48, 48);
  Image1->SetPicture(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

  Memo1 = new TMemo(this, QStringLiteral("Memo1"));
  Memo1->SetBounds(74, 42, 372, 118);
  Memo1->SetReadOnly(true);
  Memo1->SetColor(clWhite);

  SpeedButton1 = new TSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
  SpeedButton1->SetBounds(356, 170, 90, 28);
  SpeedButton1->Font().SetBold(true);
  SpeedButton1->OnClick = Bind(this, &TF_Erro::SpeedButton1Click);

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  Copiarinformaestcnicas1 =
      PopupMenu1->Add(QStringLiteral("Copiarinformaestcnicas1"), QStringLiteral("Copiar informações técnicas"));
  Copiarinformaestcnicas1->OnClick = Bind(this, &TF_Erro::Copiarinformaestcnicas1Click);
  Fechar1 = PopupMenu1->Add(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), TextToShortCut(QStringLiteral("Enter")));
  Fechar1->OnClick = Bind(this, &TF_Erro::SpeedButton1Click);
  Memo1->PopupMenu = PopupMenu1;
}

void TF_Erro::SpeedButton1Click(TObject*) { SetModalResult(mrOk); }

QString TF_Erro::InformacoesTecnicas() const {
  return QStringList{QStringLiteral("****** Mensagem Exibida ******"), Memo1->Text(), QString(),
                     QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica}
      .join(QStringLiteral("\r\n"));
}

void TF_Erro::Copiarinformaestcnicas1Click(TObject*) { Clipboard().SetAsText(InformacoesTecnicas()); }

void TF_Erro::Translate(TObject*, const Exception& E) {
  const QString mensagem = E.Message();
  if (mensagem.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive))
    ProcessarContabilizacao(mensagem);
  else
    MostrarMensagem(mensagem);
}

void TF_Erro::MostrarMensagem(const QString& mensagem) {
  if (Visible()) {
    // An error raised while the dialog is up (a timer, a job) cannot reuse it.
    Application().ShowException(Exception(mensagem));
    return;
  }
  sMensagemTecnica = mensagem;
  QString exibida;
  try {
    TQuery q;
    q.DatabaseName = kDataBaseName;
    q.SQL.Add(QStringLiteral("select kesto.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    q.ParamByName(QStringLiteral("1")).SetAsString(mensagem);
    q.Open();
    if (!q.IsEmpty()) exibida = q.FieldByName(QStringLiteral("mensagem"))->AsString();
  } catch (...) {
    exibida.clear();
  }
  // No translation (or an empty one) shows the message as it came.
  Memo1->SetText(exibida.isEmpty() ? mensagem : exibida);
  ShowModal();
}

void TF_Erro::ProcessarContabilizacao(const QString& mensagem) {
  try {
    ExecutarNoBanco(QStringLiteral("BEGIN") + QStringLiteral("  KESTO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                    QStringLiteral("END;"));
  } catch (...) {
    // The inconsistencies could not be recorded: the accounting error itself
    // is shown, and the recording failure after it.
    MostrarMensagem(mensagem);
    throw;
  }
  std::exception_ptr falha;
  try {
    auto* form = TForm::Create<TF_ProcessarContabilizacaoInconsistencia>(&Application());
    try {
      form->Q_Inconsistencia->Close();
      form->Q_Inconsistencia->Open();
      if (!form->Q_Inconsistencia->IsEmpty()) form->ShowModal();
    } catch (...) {
      form->Free();
      throw;
    }
    form->Free();
  } catch (...) {
    falha = std::current_exception();
  }
  // The list is cleared also when showing it failed.
  ExecutarNoBanco(QStringLiteral("BEGIN") + QStringLiteral("  KESTO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                  QStringLiteral("  DELETE KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
  if (falha) std::rethrow_exception(falha);
}
