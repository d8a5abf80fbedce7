/*
 * Turns flag-style dialog calls into the requests the dialog service takes, and copies the answers
 * back to the caller. A message passes from type and button flags to a caption, an icon, an
 * ordered list of modal results and the Enter and Esc answers, then goes to the service in one
 * blocking call. File dialogs fill a request from their fields and take back just the chosen name.
 * The clipboard functions go straight to Qt.
 */
#include "platform/ui/Dialogs.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/i18n/Translations.h"
#include "platform/ui/Application.h"

namespace {
// The table fixes the button order, whatever the bit values are. A flag with no entry, such as
// mbHelp, gives no button, and an empty result becomes a single OK, so callers may use first() on
// the list.
QList<int> ButtonsOf(TMsgDlgButtons buttons) {
  struct B {
    TMsgDlgBtn flag;
    int result;
  };
  static const B order[] = {{mbYes, mrYes},     {mbNo, mrNo},           {mbOK, mrOk},
                            {mbCancel, mrCancel}, {mbAbort, mrAbort},   {mbRetry, mrRetry},
                            {mbIgnore, mrIgnore}, {mbAll, mrAll},       {mbNoToAll, mrNoToAll},
                            {mbYesToAll, mrYesToAll}, {mbClose, mrClose}};
  QList<int> out;
  for (const B& b : order)
    if (buttons & b.flag) out << b.result;
  if (out.isEmpty()) out << mrOk;
  return out;
}

QString TitleOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return UiText("SMsgDlgWarning");
    case TMsgDlgType::mtError: return UiText("SMsgDlgError");
    case TMsgDlgType::mtInformation: return UiText("SMsgDlgInformation");
    case TMsgDlgType::mtConfirmation: return UiText("SMsgDlgConfirm");
    case TMsgDlgType::mtCustom: break;
  }
  return Application().Title();
}

ui::MsgIcon IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return ui::MsgIcon::Warning;
    case TMsgDlgType::mtError: return ui::MsgIcon::Error;
    case TMsgDlgType::mtInformation: return ui::MsgIcon::Information;
    case TMsgDlgType::mtConfirmation: return ui::MsgIcon::Question;
    case TMsgDlgType::mtCustom: break;
  }
  return ui::MsgIcon::None;
}
}  // namespace

int MessageDlgTitled(const QString& title, const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons) {
  ui::MessageRequest req;
  req.title = title;
  req.text = msg;
  req.icon = IconOf(type);
  req.buttons = ButtonsOf(buttons);
  // OK is preferred to Yes as the default; without either, the first button is taken.
  // mbAbortRetryIgnore therefore defaults to mrAbort.
  for (int r : {mrOk, mrYes}) {
    if (req.buttons.contains(r)) {
      req.defaultButton = r;
      break;
    }
  }
  if (req.defaultButton == mrNone) req.defaultButton = req.buttons.first();
  // With several buttons but no Cancel or No, Esc has no answer: mbAbortRetryIgnore leaves mrNone,
  // while mbYesNoCancel gives mrCancel.
  req.escapeButton = req.buttons.contains(mrCancel) ? mrCancel
                     : req.buttons.contains(mrNo)   ? mrNo
                     : req.buttons.size() == 1      ? req.buttons.first()
                                                    : mrNone;
  return ui::DialogService::Instance().Message(req);
}

int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  return MessageDlgTitled(TitleOf(type), msg, type, buttons);
}

void ShowMessage(const QString& msg) {
  MessageDlgTitled(Application().Title(), msg, TMsgDlgType::mtCustom, mbOK);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  return ui::DialogService::Instance().Input(caption, prompt, value);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
  QString value = defaultValue;
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}

bool TOpenDialog::Execute() {
  ui::FileRequest req;
  req.save = save_;
  req.title = Title.isEmpty() ? UiText(save_ ? "SSaveDialogTitle" : "SOpenDialogTitle") : Title;
  req.filter = Filter;
  req.defaultExt = DefaultExt;
  req.initialDir = InitialDir;
  req.fileName = FileName;
  req.overwritePrompt = overwritePrompt_;
  // The fields stay as they were on cancel, because FileName is written after a successful return.
  if (!ui::DialogService::Instance().File(req)) return false;
  FileName = req.fileName;
  return true;
}

bool TPrintDialog::Execute() { return ui::DialogService::Instance().Print(UiText("SPrintDialogTitle")); }

QString TClipboard::AsText() const { return QGuiApplication::clipboard()->text(); }
void TClipboard::SetAsText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
void TClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

TClipboard& Clipboard() {
  static TClipboard c;
  return c;
}
