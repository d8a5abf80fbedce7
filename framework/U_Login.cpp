#include "framework/U_Login.h"

#include "datamodule/DataModule.h"
#include "framework/U_KESTO.h"
#include "platform/ui/Dialogs.h"

namespace {
const QString kSenha = QStringLiteral("PASSWORD");
}

TF_Login::TF_Login(QObject* owner) : TCF_Login(owner) {
  setObjectName(QStringLiteral("F_Login"));
  SetCaption(QStringLiteral("Login"));
  KeyPreview = true;

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  Ok1 = PopupMenu1->Add(QStringLiteral("Ok1"), QStringLiteral("&Ok"), TextToShortCut(QStringLiteral("Enter")));
  Cancel1 = PopupMenu1->Add(QStringLiteral("Cancel1"), QStringLiteral("&Cancel"), TextToShortCut(QStringLiteral("Esc")));
  Ok1->OnClick = Bind(this, &TF_Login::B_OkClick);
  Cancel1->OnClick = Bind(this, &TF_Login::B_CancelClick);
  PopupMenu = PopupMenu1;

  SpeedButton2->OnClick = Bind(this, &TF_Login::B_OkClick);
  SpeedButton1->OnClick = Bind(this, &TF_Login::B_CancelClick);

  Q_ServerName = new TQuery(this);
  Q_ServerName->setObjectName(QStringLiteral("Q_ServerName"));
  Q_ServerName->DatabaseName = kDataBaseName;
  Q_ServerName->SQL.Add(QStringLiteral("select * from dual"));

  OnShow = Bind(this, &TF_Login::FormShow);
  OnActivate = Bind(this, &TF_Login::FormActivate);
  OnKeyDown = Bind(this, &TF_Login::FormKeyDown);
  OnClose = Bind(this, &TF_Login::FormClose);
}

TF_Login::~TF_Login() { Edit2->Clear(); }

TAvisoLogin& AvisoLogin() {
  static TAvisoLogin aviso;
  return aviso;
}

void TF_Login::Informa(bool conectou) { emit AvisoLogin().Informado(this, conectou); }

void TF_Login::FormShow(TObject*) {
  MrResult = 0;
  Informa(false);
}

void TF_Login::FormActivate(TObject*) {
  Edit1->SetText(RetornaUsuarioBanco());
  FocusControl(Edit2);
}

void TF_Login::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    B_OkClick(this);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    B_CancelClick(this);
  }
}

void TF_Login::FormClose(TObject*, TCloseAction&) { Edit2->Clear(); }

bool TF_Login::ConectaSegundaConexao() {
  const QString senha = Edit2->Text();
  Edit2->Clear();
  try {
    Q_ServerName->Close();
    Q_ServerName->Open();
    Database_Login->Close();
    TDatabaseRef principal = TDatabase::Find(kDataBaseName);
    TStringList& params = Database_Login->Params();
    params.Clear();
    if (principal) params = principal->Params();
    params.SetValue(QStringLiteral("SERVER NAME"),
                    principal ? principal->ParamValue(QStringLiteral("SERVER NAME")) : QString());
    params.SetValue(QStringLiteral("USER NAME"), Edit1->Text());
    params.SetValue(kSenha, senha);
    Database_Login->Open();
  } catch (...) {
    // Every failure (a wrong password, an unknown or locked user, no server)
    // reads the same to the user.
  }
  // The open connection no longer needs the password, and a failed one must
  // not keep it (the copy of the main parameters holds the host's password).
  TStringList& params = Database_Login->Params();
  const int i = params.IndexOfName(kSenha);
  if (i >= 0) params.Delete(i);
  return Database_Login->Connected();
}

void TF_Login::B_OkClick(TObject*) {
  if (ConectaSegundaConexao()) {
    MrResult = mrYes;
    conectou = true;
    current_user = Edit1->Text();
    Informa(true);
    TQuery q;
    q.DatabaseName = kDataBaseName;
    q.SQL.Add(QStringLiteral("SELECT USER_ID FROM ALL_USERS WHERE USERNAME = :USERNAME"));
    q.ParamByName(QStringLiteral("USERNAME")).SetAsString(current_user);
    q.Open();
    codigo_user = q.IsEmpty() ? 0 : q.Fields(0)->AsInteger();
    q.Close();
    SetModalResult(mrOk);
    return;
  }
  MrResult = mrNo;
  conectou = false;
  current_user.clear();
  Informa(false);
  MessageDlg(QStringLiteral("Senha e usuário não combinam !"), TMsgDlgType::mtError, mbOK);
  FocusControl(Edit2);
}

void TF_Login::B_CancelClick(TObject*) {
  MrResult = mrCancel;
  Database_Login->Close();
  Informa(false);
  Close();
}
