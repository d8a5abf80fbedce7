/*
 * Builds the modal form that edits a serial port's settings and carries the values between its
 * controls and a TComPort. RunComSetupDialog drives it: it creates the form, fills it with
 * LoadFrom, shows it and, on OK, writes back with SaveTo. Port name and speed travel as text; the
 * other settings are known by their position in a list, so the lists, their translations and the
 * enumerations must keep the same order.
 */
#include "platform/serial/ComSetupDialog.h"

#include "platform/i18n/Translations.h"
#include "platform/serial/ComPort.h"

TComSetupDialog::TComSetupDialog(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("ComSetupDialog"));
  SetCaption(QStringLiteral("Configuração da porta serial"));
  SetBorderStyle(TBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientSize(300, 250);

  struct Row {
    TLabel** label;
    TComboBox** combo;
    const char* labelName;
    const char* comboName;
    const char* caption;
  };
  // Holds the addresses of the member pointers, so one loop can create each pair and store it in
  // the form's fields. The language table below repeats these object names.
  const Row rows[] = {
      {&lblPorta, &cbPorta, "lblPorta", "cbPorta", "Porta"},
      {&lblVelocidade, &cbVelocidade, "lblVelocidade", "cbVelocidade", "Velocidade"},
      {&lblBitsDados, &cbBitsDados, "lblBitsDados", "cbBitsDados", "Bits de dados"},
      {&lblBitsParada, &cbBitsParada, "lblBitsParada", "cbBitsParada", "Bits de parada"},
      {&lblParidade, &cbParidade, "lblParidade", "cbParidade", "Paridade"},
      {&lblControleFluxo, &cbControleFluxo, "lblControleFluxo", "cbControleFluxo", "Controle de fluxo"},
  };
  // Six rows of 32 bring top from 14 to 206; the buttons then start at 212 and end at 240, inside
  // the client height of 250. Another row needs a taller form.
  int top = 14;
  for (const Row& r : rows) {
    *r.label = new TLabel(this, QLatin1String(r.labelName), QString::fromUtf8(r.caption));
    (*r.label)->SetBounds(14, top + 3, 120, 18);
    *r.combo = new TComboBox(this, QLatin1String(r.comboName));
    (*r.combo)->SetBounds(140, top, 146, 24);
    (*r.combo)->SetStyle(TComboBoxStyle::csDropDownList);
    top += 32;
  }
  // Only the port accepts typed text, for names outside COM1 to COM20.
  cbPorta->SetStyle(TComboBoxStyle::csDropDown);
  QStringList ports;
  for (int i = 1; i <= 20; ++i) ports << QStringLiteral("COM%1").arg(i);
  cbPorta->SetItems(ports);
  QStringList speeds;
  for (int rate : StandardBaudRates()) speeds << QString::number(rate);
  cbVelocidade->SetItems(speeds);
  cbBitsDados->SetItems({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
  cbBitsParada->SetItems({QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")});
  cbParidade->SetItems({QStringLiteral("Nenhuma"), QStringLiteral("Ímpar"), QStringLiteral("Par"),
                        QStringLiteral("Marca"), QStringLiteral("Espaço")});
  cbControleFluxo->SetItems({QStringLiteral("Nenhum"), QStringLiteral("Hardware"), QStringLiteral("Software")});

  btnOk = new TButton(this, QStringLiteral("btnOk"), QStringLiteral("OK"));
  btnOk->SetBounds(110, top + 6, 84, 28);
  btnOk->SetDefault(true);
  btnOk->ModalResult = mrOk;
  btnCancelar = new TButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"));
  btnCancelar->SetBounds(202, top + 6, 84, 28);
  btnCancelar->SetCancel(true);
  btnCancelar->ModalResult = mrCancel;

  siLang_ComSetup = new TLangTable(this, QStringLiteral("siLang_ComSetup"));
  auto& t = *siLang_ComSetup;
  t.Add({}, QStringLiteral("Caption"), Caption(), QStringLiteral("Configuración del puerto serie"),
        QStringLiteral("Serial port set-up"));
  t.Add(QStringLiteral("lblPorta"), QStringLiteral("Caption"), QStringLiteral("Porta"), QStringLiteral("Puerto"),
        QStringLiteral("Port"));
  t.Add(QStringLiteral("lblVelocidade"), QStringLiteral("Caption"), QStringLiteral("Velocidade"),
        QStringLiteral("Velocidad"), QStringLiteral("Baud rate"));
  t.Add(QStringLiteral("lblBitsDados"), QStringLiteral("Caption"), QStringLiteral("Bits de dados"),
        QStringLiteral("Bits de datos"), QStringLiteral("Data bits"));
  t.Add(QStringLiteral("lblBitsParada"), QStringLiteral("Caption"), QStringLiteral("Bits de parada"),
        QStringLiteral("Bits de parada"), QStringLiteral("Stop bits"));
  t.Add(QStringLiteral("lblParidade"), QStringLiteral("Caption"), QStringLiteral("Paridade"),
        QStringLiteral("Paridad"), QStringLiteral("Parity"));
  t.Add(QStringLiteral("lblControleFluxo"), QStringLiteral("Caption"), QStringLiteral("Controle de fluxo"),
        QStringLiteral("Control de flujo"), QStringLiteral("Flow control"));
  // One entry per line, as many and in the same order as the list filled above, because LoadFrom
  // and SaveTo go by position whatever the language.
  t.Add(QStringLiteral("cbParidade"), QStringLiteral("Items"), QStringLiteral("Nenhuma\nÍmpar\nPar\nMarca\nEspaço"),
        QStringLiteral("Ninguna\nImpar\nPar\nMarca\nEspacio"), QStringLiteral("None\nOdd\nEven\nMark\nSpace"));
  t.Add(QStringLiteral("cbControleFluxo"), QStringLiteral("Items"), QStringLiteral("Nenhum\nHardware\nSoftware"),
        QStringLiteral("Ninguno\nHardware\nSoftware"), QStringLiteral("None\nHardware\nSoftware"));
  t.Add(QStringLiteral("btnCancelar"), QStringLiteral("Caption"), QStringLiteral("Cancelar"),
        QStringLiteral("Cancelar"), QStringLiteral("Cancel"));
}

void TComSetupDialog::LoadFrom(const TComPort& port) {
  cbPorta->SetText(port.Port());
  const QString speed = QString::number(port.BaudRate());
  // This combo only selects existing entries, so a rate missing from the standard ones is added
  // first; otherwise findText would give -1.
  if (cbVelocidade->findText(speed) < 0) cbVelocidade->AddItem(speed);
  cbVelocidade->SetItemIndex(cbVelocidade->findText(speed));
  // The first entry is 5 bits, so 8 data bits select index 3; SaveTo adds the 5 back.
  cbBitsDados->SetItemIndex(int(port.DataBits()) - 5);
  // The lists hold the choices in the order of their enumerations.
  cbBitsParada->SetItemIndex(int(port.StopBits()));
  cbParidade->SetItemIndex(int(port.Parity()));
  cbControleFluxo->SetItemIndex(int(port.FlowControl()));
}

bool TComSetupDialog::SaveTo(TComPort& port) const {
  const QString name = cbPorta->Text().trimmed();
  // Text that is not a number gives 0, and the port then keeps its rate.
  const int speed = cbVelocidade->Text().toInt();
  const auto bits = TDataBits(cbBitsDados->ItemIndex() + 5);
  // With nothing selected the index is -1, which qBound turns into 0, the first choice; the upper
  // limits match lists of three, five and three entries.
  const auto stop = TStopBits(qBound(0, cbBitsParada->ItemIndex(), 2));
  const auto parity = TParityBits(qBound(0, cbParidade->ItemIndex(), 4));
  const auto flow = TFlowControl(qBound(0, cbControleFluxo->ItemIndex(), 2));
  // Compared before the setters run, since afterwards no difference would remain to be seen.
  const bool changed = name != port.Port() || speed != port.BaudRate() || bits != port.DataBits() ||
                       stop != port.StopBits() || parity != port.Parity() || flow != port.FlowControl();
  port.SetPort(name);
  if (speed > 0) port.SetBaudRate(speed);
  port.SetDataBits(bits);
  port.SetStopBits(stop);
  port.SetParity(parity);
  port.SetFlowControl(flow);
  return changed;
}

bool RunComSetupDialog(TComPort& port) {
  auto* dialog = TForm::Create<TComSetupDialog>(nullptr);
  // The form has no owner, so this guard frees it on every way out, exceptions included. The
  // result of SaveTo is computed before the guard runs, while the controls still exist.
  struct Freer {
    TComSetupDialog* d;
    ~Freer() { d->Free(); }
  } freer{dialog};
  dialog->LoadFrom(port);
  if (dialog->ShowModal() != mrOk) return false;
  return dialog->SaveTo(port);
}
