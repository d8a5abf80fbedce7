#pragma once
// TF_Login: asks the user connected to the ERP database to type the database
// password again before a sensitive step, and proves it by opening a second
// connection with that user name and password. Callers disable the user-name
// box so that only the connected user can be confirmed, show the dialog
// modally and read MrResult; a form that keeps the outcome for later (the
// reception list) follows AvisoLogin() instead.
//
// The password is used for that connection only: it is neither logged, shown
// nor kept; the box is emptied after every try and when the dialog closes,
// and the connection's parameters lose it as soon as it has connected.

#include "framework/C_Login.h"
#include "platform/ui/Menus.h"

class TF_Login : public TCF_Login {
  Q_OBJECT
 public:
  explicit TF_Login(QObject* owner);
  ~TF_Login() override;

  TPopupMenu* PopupMenu1;
  TMenuItem* Ok1;      // "&Ok", Enter
  TMenuItem* Cancel1;  // "&Cancel", Esc
  TQuery* Q_ServerName;

  // 0 while shown; 6 after a confirmed login, 7 after a refused one, 2 after Cancel.
  int MrResult = 0;
  bool conectou = false;
  // The confirmed user name; empty after a refusal.
  QString current_user;
  // The confirmed user's database user id.
  int codigo_user = 0;

  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void B_OkClick(TObject* Sender);
  void B_CancelClick(TObject* Sender);

 private:
  // Connects Database_Login as Edit1's user with Edit2's password; false on
  // any failure (the reason is not shown: every failure reads the same).
  bool ConectaSegundaConexao();
  // Tells AvisoLogin()'s listeners the outcome as it stands.
  void Informa(bool conectou);
};

// Every login dialog's outcome, for the forms that keep it: the dialog names
// none of them, they connect here. Informado comes with false when a dialog
// shows (an earlier confirmation does not count for a new showing) and after a
// refusal or a cancel, and with true once the password is proved (current_user
// is then the confirmed user). The dialog's owner says who asked for it.
class TAvisoLogin : public QObject {
  Q_OBJECT
 signals:
  void Informado(TF_Login* login, bool conectou);
};

// The one announcer of the process.
TAvisoLogin& AvisoLogin();
