#pragma once
// TCF_Login: the OK/Cancel dialog in which a user types a database user name
// and password, with a database component of its own ("Database_Login") on
// which the pair is proved by connecting.

#include "framework/C_Filter5.h"
#include "platform/data/DBTables.h"

class TCF_Login : public TFilter5 {
  Q_OBJECT
 public:
  explicit TCF_Login(QObject* owner);
  ~TCF_Login() override;

  TImage* Image1;
  TLabel* Label1;  // "Digite o nome e a Senha do Usuário"
  TLabel* Label2;  // "Usuário"
  TLabel* Label3;  // "Senha"
  TEdit* Edit1;    // user name
  TEdit* Edit2;    // password, shown as "*"
  TDatabase* Database_Login;
};
