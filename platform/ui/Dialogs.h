#pragma once
// Message boxes, input boxes, file and print dialogs and the clipboard. All of
// them go through the dialog service (DialogService.h), so tests script them.

#include <QObject>
#include <QString>

#include "platform/ui/DialogService.h"

// A message with the caption of its kind ("Aviso", "Erro", "Informação",
// "Confirmação"; the application title for mtCustom); returns the modal result
// of the button chosen. Esc answers Cancel, else No, else the only button.
int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// The same with a caption of the caller's.
int MessageDlgTitled(const QString& title, const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons);
// An information with an OK button, titled with the application title.
void ShowMessage(const QString& msg);
// Asks for a text; false when cancelled (value unchanged).
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// Asks for a text; the default when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);

class TOpenDialog : public QObject {
  Q_OBJECT
 public:
  explicit TOpenDialog(QObject* owner = nullptr, const QString& name = {}) : QObject(owner) { setObjectName(name); }
  QString FileName;
  QString Filter;  // "Excel (*.xlsx)|*.xlsx|Todos (*.*)|*.*"
  QString DefaultExt;
  QString InitialDir;
  QString Title;
  // true when the person chose a file (FileName holds it).
  virtual bool Execute();

 protected:
  bool save_ = false;
  bool overwritePrompt_ = false;
};

class TSaveDialog : public TOpenDialog {
  Q_OBJECT
 public:
  explicit TSaveDialog(QObject* owner = nullptr, const QString& name = {}) : TOpenDialog(owner, name) {
    save_ = true;
  }
  bool OverwritePrompt() const { return overwritePrompt_; }
  void SetOverwritePrompt(bool on) { overwritePrompt_ = on; }
};

class TPrintDialog : public QObject {
  Q_OBJECT
 public:
  explicit TPrintDialog(QObject* owner = nullptr, const QString& name = {}) : QObject(owner) { setObjectName(name); }
  bool Execute();
};

// The system clipboard as text.
class TClipboard {
 public:
  QString AsText() const;
  void SetAsText(const QString& text);
  void Clear();
};
TClipboard& Clipboard();
