// The login confirmation against the engine: the typed password is proved by
// a real second connection, a wrong one is refused with one message, a form
// that keeps the outcome (as the reception list does) follows it, and nothing
// typed is kept or written to the log.

#include <gtest/gtest.h>

#include <QMutex>
#include <vector>

#include "framework/U_Login.h"
#include "tests/framework/FormsFixture.h"

namespace {

using formstest::FormsDatabase;

const QString kRefusal = QStringLiteral("Senha e usuário não combinam !");

// A form that keeps the outcome, as the reception list does: it connects to
// the announcer, the dialog knows nothing of it.
class TF_RecepcaoAmostra : public TForm {
  Q_OBJECT
 public:
  explicit TF_RecepcaoAmostra(QObject* owner) : TForm(owner) {
    connect(&AvisoLogin(), &TAvisoLogin::Informado, this, [this](TF_Login* login, bool conectou) {
      vLoginConectou = conectou;
      avisos.push_back({login, conectou, login->current_user});
    });
  }
  struct Aviso {
    TF_Login* login;
    bool conectou;
    QString usuario;
  };
  bool vLoginConectou = false;
  std::vector<Aviso> avisos;
};

// Everything the process logs while it lives.
class LogCapture {
 public:
  LogCapture() {
    instance() = this;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      QMutexLocker lock(&instance()->mutex_);
      instance()->text_ += m + u'\n';
    });
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    instance() = nullptr;
  }
  QString Text() {
    QMutexLocker lock(&mutex_);
    return text_;
  }

 private:
  static LogCapture*& instance() {
    static LogCapture* c = nullptr;
    return c;
  }
  QtMessageHandler previous_ = nullptr;
  QMutex mutex_;
  QString text_;
};

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host's connection parameters, as the handshake loads them.
    base.db->Params().Add(QStringLiteral("SERVER NAME=") + base.erp.FileName());
    base.db->Params().Add(QStringLiteral("USER NAME=") + base.erp.user);
    base.db->Params().Add(QStringLiteral("PASSWORD=") + base.erp.password);
    recepcao = TForm::Create<TF_RecepcaoAmostra>(nullptr);
  }
  void TearDown() override { recepcao->Free(); }

  // Types a password and clicks "&OK", as the user does.
  static void TryPassword(TF_Login& f, const QString& password) {
    f.FocusControl(f.Edit2);
    ui::TypeText(&f, password);
    ui::UserClick(f.SpeedButton2);
  }

  FormsDatabase base;
  ScriptedUi script;
  TF_RecepcaoAmostra* recepcao = nullptr;
};

TEST_F(LoginTest, RightPasswordOpensASecondConnection) {
  LogCapture log;
  auto* f = TForm::Create<TF_Login>(nullptr);
  f->Edit1->SetEnabled(false);  // only the connected user may be confirmed
  script.ExpectForm<TF_Login>([&](TF_Login& form) {
    EXPECT_EQ(form.Edit1->Text(), base.erp.user);
    EXPECT_EQ(form.ActiveControl(), form.Edit2);
    EXPECT_EQ(form.MrResult, 0);
    form.FocusControl(form.Edit2);
    ui::TypeText(&form, base.erp.password);
    EXPECT_EQ(form.Edit2->Text(), base.erp.password);
    formstest::SaveFormPicture(&form, QStringLiteral("TF_Login"));
    ui::PressKey(&form, Qt::Key_Return);
  });
  f->ShowModal();
  EXPECT_EQ(f->MrResult, 6);
  EXPECT_TRUE(f->conectou);
  EXPECT_EQ(f->current_user, base.erp.user);
  EXPECT_EQ(f->codigo_user,
            base.Value(QStringLiteral("SELECT USER_ID FROM ALL_USERS WHERE USERNAME = '%1'").arg(base.erp.user))
                .AsInteger());
  EXPECT_TRUE(recepcao->vLoginConectou);
  // A real connection of its own, not the host's.
  ASSERT_TRUE(f->Database_Login->Connected());
  EXPECT_NE(f->Database_Login->Session().get(), base.erp.session.get());
  EXPECT_EQ(f->Database_Login->Session()->User(), base.erp.user);
  // Nothing typed is kept.
  EXPECT_TRUE(f->Edit2->Text().isEmpty());
  EXPECT_TRUE(f->Database_Login->ParamValue(QStringLiteral("PASSWORD")).isEmpty());
  std::shared_ptr<engine::Session> second = f->Database_Login->Session();
  f->Free();
  EXPECT_FALSE(second->IsOpen());  // freed with the dialog
  EXPECT_FALSE(log.Text().contains(base.erp.password));
}

// A form's unsaved insert on the host's connection does not stop the check:
// connecting writes nothing and waits for no other connection.
TEST_F(LoginTest, TheCheckConnectsWhileTheHostsConnectionHoldsAnOpenInsert) {
  base.erp.session->StartTransaction();
  base.erp.session->Execute(
      QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, PROCESSO) VALUES (1, 'FORM')"));
  auto* f = TForm::Create<TF_Login>(nullptr);
  script.ExpectForm<TF_Login>([&](TF_Login& form) { TryPassword(form, base.erp.password); });
  f->ShowModal();
  EXPECT_TRUE(f->conectou);
  EXPECT_TRUE(recepcao->vLoginConectou);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message).isEmpty()) << "no refusal";
  f->Free();
  EXPECT_TRUE(base.erp.session->InTransaction()) << "the host's work is left as it was";
  base.erp.session->Rollback();
}

TEST_F(LoginTest, TwoWrongPasswordsThenTheRightOne) {
  LogCapture log;
  script.ExpectForm<TF_Login>([&](TF_Login& form) {
    for (const QString& wrong : {QStringLiteral("senha-errada"), QStringLiteral("quorvane")}) {
      TryPassword(form, wrong);
      EXPECT_EQ(form.MrResult, 7);
      EXPECT_FALSE(form.conectou);
      EXPECT_TRUE(form.current_user.isEmpty());
      EXPECT_FALSE(recepcao->vLoginConectou);
      EXPECT_FALSE(form.Database_Login->Connected());
      EXPECT_TRUE(form.Edit2->Text().isEmpty());
      EXPECT_EQ(form.ActiveControl(), form.Edit2);
      EXPECT_TRUE(form.Visible());
    }
    TryPassword(form, base.erp.password);
  });
  script.ExpectMessage(mrOk).Text(kRefusal).Icon(ui::MsgIcon::Error);
  script.ExpectMessage(mrOk).Text(kRefusal).Icon(ui::MsgIcon::Error);
  auto* f = TForm::Create<TF_Login>(nullptr);
  f->ShowModal();
  EXPECT_EQ(script.Messages(), (QStringList{kRefusal, kRefusal}));
  EXPECT_EQ(f->MrResult, 6);
  EXPECT_TRUE(recepcao->vLoginConectou);
  f->Free();
  const QString logged = log.Text();
  for (const char* typed : {"senha-errada", "quorvane-test"}) EXPECT_FALSE(logged.contains(typed)) << typed;
}

TEST_F(LoginTest, AnUnknownUserReadsLikeAWrongPassword) {
  script.ExpectForm<TF_Login>([&](TF_Login& form) {
    form.Edit1->SetText(QStringLiteral("NINGUEM"));
    TryPassword(form, base.erp.password);
    ui::UserClick(form.SpeedButton1);
  });
  script.ExpectMessage(mrOk).Text(kRefusal);
  auto* f = TForm::Create<TF_Login>(nullptr);
  f->ShowModal();
  EXPECT_EQ(f->MrResult, 2);
  f->Free();
}

TEST_F(LoginTest, ClosedOrCancelledCountsAsNoLogin) {
  // A confirmed login earlier does not count for a later showing.
  recepcao->vLoginConectou = true;
  script.ExpectForm<TF_Login>([](TF_Login& form) {
    ui::TypeText(&form, QStringLiteral("meio digitada"));
    form.close();  // the window's close box
  });
  auto* f = TForm::Create<TF_Login>(nullptr);
  f->ShowModal();
  EXPECT_EQ(f->MrResult, 0);
  EXPECT_FALSE(recepcao->vLoginConectou);
  EXPECT_TRUE(f->Edit2->Text().isEmpty());

  // Cancel after a confirmed login ends the second connection.
  script.ExpectForm<TF_Login>([&](TF_Login& form) {
    TryPassword(form, base.erp.password);
  });
  f->ShowModal();
  ASSERT_TRUE(f->Database_Login->Connected());
  script.ExpectForm<TF_Login>([](TF_Login& form) { ui::PressKey(&form, Qt::Key_Escape); });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(f->MrResult, 2);
  EXPECT_FALSE(f->Database_Login->Connected());
  EXPECT_FALSE(recepcao->vLoginConectou);
  f->Free();
}

// Each showing, refusal and confirmation is announced with the dialog that
// had it (its owner says who asked) and, once confirmed, the user; a listener
// that is gone hears nothing and stops nothing.
TEST_F(LoginTest, EveryOutcomeIsAnnouncedWithItsDialog) {
  auto* ida = TForm::Create<TF_RecepcaoAmostra>(nullptr);
  ida->Free();
  auto* f = TForm::Create<TF_Login>(recepcao);
  script.ExpectForm<TF_Login>([&](TF_Login& form) {
    TryPassword(form, QStringLiteral("senha-errada"));
    TryPassword(form, base.erp.password);
  });
  script.ExpectMessage(mrOk).Text(kRefusal);
  f->ShowModal();
  ASSERT_EQ(recepcao->avisos.size(), 3u);
  const struct {
    const char* what;
    bool conectou;
    QString usuario;
  } esperados[] = {
      {"shown", false, QString()},
      {"refused", false, QString()},
      {"confirmed", true, base.erp.user},
  };
  for (std::size_t i = 0; i < std::size(esperados); ++i) {
    SCOPED_TRACE(esperados[i].what);
    EXPECT_EQ(recepcao->avisos[i].login, f);
    EXPECT_EQ(recepcao->avisos[i].conectou, esperados[i].conectou);
    EXPECT_EQ(recepcao->avisos[i].usuario, esperados[i].usuario);
  }
  EXPECT_EQ(recepcao->avisos.back().login->Owner(), recepcao);
  f->Free();
}

}  // namespace

#include "LoginTest.moc"
