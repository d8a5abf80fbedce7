/*
 * Stores the chosen printer port in a small text file and offers the dialog that changes it. The
 * dialog starts from the stored port, and confirming writes the new one back before closing.
 * Reading and writing share one line layout, so a change to the prefix in one has to be matched in
 * the other.
 */
#include "labels/U_PortaImpressao.h"

#include <QFile>
#include <QSaveFile>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

QString ArquivoPortaIni() { return MapWindowsPath(QStringLiteral(".\\PORT.INI")); }

QString PortaArquivoIni() {
  QFile f(ArquivoPortaIni());
  if (!f.open(QIODevice::ReadOnly)) return QString();
  QByteArray linha = f.readLine();
  while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
  // Drops the seven characters of "[PORTA]" and trims the rest: "[PORTA] LPT1" gives " LPT1" and
  // then "LPT1".
  return Trim(QString::fromLocal8Bit(linha).mid(7));
}

void GravaPortaArquivoIni(const QString& porta) {
  const QString nome = ArquivoPortaIni();
  QSaveFile f(nome);
  const QByteArray texto = (QStringLiteral("[PORTA] ") + porta).toLocal8Bit();
  // The checks run in order and stop at the first failure. Without a successful commit, QSaveFile
  // leaves the existing file as it was.
  if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
    throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(nome, f.errorString()));
}

TF_PortaImpressao::TF_PortaImpressao(QObject* owner) : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_PortaImpressao"));
  SetCaption(QStringLiteral("Porta Impressão"));
  SetBounds(0, 0, 300, 140);
  cbPorta = new TComboBox(this, QStringLiteral("cbPorta"));
  cbPorta->SetBounds(16, 48, 180, 24);
  cbPorta->SetItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                     QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("COM1"), QStringLiteral("COM2"),
                     QStringLiteral("COM3"), QStringLiteral("COM4")});
  cbPorta->SetText(QString());
  b_OK = new TButton(this, QStringLiteral("b_OK"), QStringLiteral("&OK"));
  b_OK->SetBounds(204, 48, 80, 26);
  b_OK->OnClick = Bind(this, &TF_PortaImpressao::b_OKClick);
  OnShow = Bind(this, &TF_PortaImpressao::FormShow);
}

void TF_PortaImpressao::FormShow(TObject*) {
  if (QFile::exists(ArquivoPortaIni())) cbPorta->SetText(PortaArquivoIni());
}

void TF_PortaImpressao::b_OKClick(TObject*) {
  if (cbPorta->Text().isEmpty()) {
    MessageDlg(QStringLiteral("A porta de impressão não foi selecionada!"), TMsgDlgType::mtError, mbOK);
    // Abort ends the handler here, so nothing is written and the dialog stays open for another
    // choice.
    Abort();
  }
  GravaPortaArquivoIni(cbPorta->Text());
  Close();
}
