// Loading, the handshake, the connect statements and the release, as the host
// drives them.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "framework/PesquisaGlobal.h"
#include "framework/U_Erro.h"
#include "framework/U_Preview.h"
#include "host/HostBridgeFixture.h"
#include "platform/print/Report.h"
#include "platform/print/ReportViewer.h"
#include "platform/i18n/Translations.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "ui/UiTestSupport.h"

namespace {

TEST_F(HostBridgeTest, LoadCreatesTheSharedFormsAndTheDataModuleInOrder) {
  QStringList forms;
  for (TForm* f : Screen().Forms()) forms << f->Name();
  EXPECT_EQ(forms.mid(forms.indexOf("F_PesquisaGlobal"), 5),
            (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_PesquisaGlobalXE", "F_Erro"}));
  for (TForm* f : {static_cast<TForm*>(F_PesquisaGlobal), static_cast<TForm*>(F_Erro)}) {
    EXPECT_EQ(f->Owner(), &Application());
    EXPECT_FALSE(f->Visible());
  }
  // The data module comes last, owned by the application as well.
  ASSERT_NE(DataModule_Library, nullptr);
  EXPECT_EQ(DataModule_Library->parent(), &Application());
  EXPECT_EQ(Application().children().last(), DataModule_Library);
  EXPECT_EQ(FormatSettings().ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(LangDispatcher().ActiveLanguage(), langPortuguese);
  EXPECT_EQ(Db().DatabaseName(), "Data_Base");
  EXPECT_EQ(Db().Handle(), nullptr);
  EXPECT_EQ(TDatabase::Find("data_base").get(), &Db());
  TF_Erro* dialog = F_Erro;
  library::Load();  // a second load changes nothing
  EXPECT_EQ(F_Erro, dialog);
}

TEST_F(HostBridgeTest, LibExitFreesInOrderClearingEachReferenceFirst) {
  QStringList freed;
  auto watch = [&](QObject* o, const std::function<bool()>& referenceCleared) {
    const QString name = o->objectName();
    QObject::connect(o, &QObject::destroyed, [&freed, name, referenceCleared] {
      freed << name + (referenceCleared() ? "" : " (reference still set)");
    });
  };
  watch(F_PesquisaGlobal, [] { return F_PesquisaGlobal == nullptr; });
  watch(F_PesquisaGlobal2, [] { return F_PesquisaGlobal2 == nullptr; });
  watch(F_PesquisaGlobal5, [] { return F_PesquisaGlobal5 == nullptr; });
  watch(F_PesquisaGlobalXE, [] { return F_PesquisaGlobalXE == nullptr; });
  watch(F_Erro, [] { return F_Erro == nullptr; });
  watch(DataModule_Library, [] { return DataModule_Library == nullptr; });
  Sync();
  library::LibExit();
  EXPECT_EQ(freed, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_PesquisaGlobalXE",
                                "F_Erro", "DataModule_Library"}));
  EXPECT_FALSE(TDatabase::Find("Data_Base"));
  EXPECT_FALSE(Application().OnException) << "the freed dialog must not stay the exception handler";
  // The host's connection outlives the library.
  EXPECT_TRUE(erp.session->IsOpen());
  EXPECT_THROW(Sync(), Exception);
  library::LibExit();  // twice is harmless
}

TEST_F(HostBridgeTest, ReportPreviewsOpenInTheLibrarysPreviewUntilLibExit) {
  TReport report;
  report.Title = QStringLiteral("Conferência");
  report.TitleBand(10).AddLabel({0, 0, 120, 6}, QStringLiteral("Relação de cargas conferidas"));
  {
    ScriptedUi script;
    script.ExpectForm<TF_Preview>([](TF_Preview& f) {
      ASSERT_EQ(f.ppViewer1->PageCount(), 1);
      EXPECT_TRUE(f.ppViewer1->Document()->PageText(0).contains(QStringLiteral("Relação de cargas conferidas")));
      EXPECT_EQ(f.Owner(), &Application());
      ui::PressKey(&f, Qt::Key_Escape);
    });
    report.Preview();
  }
  for (TForm* f : Screen().Forms()) EXPECT_EQ(dynamic_cast<TF_Preview*>(f), nullptr) << "freed after showing";

  // After LibExit the report layer shows its own window again, not the form
  // whose code goes with the library.
  library::LibExit();
  QString shown;
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      shown = QString::fromLatin1(w->metaObject()->className());
      w->close();
    }
  });
  closer.start();
  {
    ScriptedUi script;  // a TF_Preview here would be an unexpected form
    report.Preview();
  }
  EXPECT_EQ(shown, QStringLiteral("TReportPreviewDialog"));
}

struct SyncCase {
  const char* what;
  std::vector<std::tuple<QString, QString, int>> rows;  // name, value, n_value
  QStringList params;
  int language;
  int rowsLeft;  // rows that are not the handshake's stay
};

TEST_F(HostBridgeTest, HandshakeReadsTheParameterRowsInOrder) {
  const std::vector<SyncCase> cases = {
      {"no rows", {}, {}, 1, 0},
      {"English",
       {{"*BDE*SERVER NAME", "/srv/erp.db", 1}, {"*BDE*USER NAME", "OPERADOR", 2}, {"*BDE*LANGUAGE", "3", 3}},
       {"SERVER NAME=/srv/erp.db", "USER NAME=OPERADOR", "LANGUAGE=3"},
       3,
       0},
      {"Spanish", {{"*BDE*LANGUAGE", "2", 1}}, {"LANGUAGE=2"}, 2, 0},
      {"language not a number", {{"*BDE*LANGUAGE", "x", 1}}, {"LANGUAGE=x"}, 1, 0},
      {"language out of range", {{"*BDE*LANGUAGE", "4", 1}}, {"LANGUAGE=4"}, 1, 0},
      {"prefix twice", {{"*BDE*SQL*BDE*QRYMODE", "SERVER", 1}}, {"SQLQRYMODE=SERVER"}, 1, 0},
      {"n_value order, first of equal names wins",
       {{"*BDE*LANGUAGE", "2", 20}, {"*BDE*PASSWORD", "segredo", 5}, {"*BDE*LANGUAGE", "3", 10}},
       {"PASSWORD=segredo", "LANGUAGE=3", "LANGUAGE=2"},
       3,
       0},
      {"other rows stay",
       {{"SESSAO", "x", 1}, {"x*BDE*LANGUAGE", "3", 2}, {"*bde*LANGUAGE", "3", 3}, {"*BDE*ENABLE BCD", "TRUE", 4}},
       {"ENABLE BCD=TRUE"},
       1,
       3},
      {"empty value", {{"*BDE*PASSWORD", "", 1}}, {"PASSWORD="}, 1, 0},
      {"a value with a line break stays one parameter",
       {{"*BDE*PASSWORD", "a\nSERVER NAME=/tmp/other.db", 1}},
       {"PASSWORD=a\nSERVER NAME=/tmp/other.db"},
       1,
       0},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    erp.session->Execute("DELETE FROM KESTO.KESTO_SESSION");
    for (const auto& [name, value, order] : c.rows) Row(name, value, order);
    LangDispatcher().SetActiveLanguage(2);
    Sync();
    EXPECT_EQ(Db().Params().Lines(), c.params);
    EXPECT_EQ(Db().Handle(), erp.session.get());
    EXPECT_EQ(LangDispatcher().ActiveLanguage(), c.language);
    EXPECT_EQ(SessionRows(), c.rowsLeft);
  }
  // The first line of a name is the one read.
  erp.session->Execute("DELETE FROM KESTO.KESTO_SESSION");
  Row("*BDE*DEFAULT COMPANY", "4", 2);
  Row("*BDE*DEFAULT COMPANY", "9", 1);
  Sync();
  EXPECT_EQ(Db().ParamValue("DEFAULT COMPANY"), "9");
  EXPECT_EQ(Db().ParamValue("SERVER NAME"), "");
}

TEST_F(HostBridgeTest, ASecondHandshakeWithoutNewRowsEmptiesTheParameters) {
  Row("*BDE*USER NAME", "OPERADOR", 1);
  Row("*BDE*LANGUAGE", "3", 2);
  Sync();
  EXPECT_EQ(Db().Params().Count(), 2);
  Sync();
  EXPECT_TRUE(Db().Params().IsEmpty());
  EXPECT_EQ(LangDispatcher().ActiveLanguage(), langPortuguese);
  EXPECT_EQ(Db().Handle(), erp.session.get());
}

TEST_F(HostBridgeTest, HandshakeCommitsNothingOfItsOwn) {
  Row("*BDE*USER NAME", "OPERADOR", 1);
  erp.session->StartTransaction();
  Sync();
  EXPECT_EQ(SessionRows(), 0);
  EXPECT_TRUE(erp.session->InTransaction());
  erp.session->Rollback();
  EXPECT_EQ(SessionRows(), 1) << "the delete belongs to the host's transaction";
}

TEST_F(HostBridgeTest, AttachingIsNoConnect) {
  Row("*BDE*DEFAULT COMPANY", "7", 1);
  Sync();
  EXPECT_FALSE(erp.session->EnabledRoles().contains("KESTO_USER"));
  EXPECT_TRUE(erp.session->PackageVariable("KESTO.PKG_KESTO.EMPRESA").IsNull());
  EXPECT_EQ(erp.session->Nls().dateFormat, engine::NlsSettings().dateFormat);
  // The company can be set on the adopted session explicitly.
  DataModule_Library->SetEmpresa(5);
  EXPECT_EQ(erp.session->PackageVariable("KESTO.PKG_KESTO.EMPRESA").AsInteger(), 5);
}

TEST_F(HostBridgeTest, RefusedHandlesEndTheHandshakeBeforeTheRowsAreRead) {
  Row("*BDE*LANGUAGE", "3", 1);
  int notASession = 0;
  try {
    library::DBSync(&notASession);
    ADD_FAILURE() << "a pointer that is no session was adopted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Invalid database handle");
  }
  auto other = erp.Connect();
  other->SetOwner("HostSession2");
  other->Execute("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 1)");
  try {
    library::DBSync(other.get());
    ADD_FAILURE() << "a handle of another session owner was adopted";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("Database handle owned by a different session")) << e.Message().toStdString();
  }
  EXPECT_EQ(SessionRows(), 1);
  EXPECT_EQ(LangDispatcher().ActiveLanguage(), langPortuguese);
}

struct ConnectCase {
  const char* what;
  QStringList extra;  // parameter lines besides the connection's
  int company;
};

TEST_F(HostBridgeTest, OwnConnectEnablesTheRoleSetsNlsAndTheCompany) {
  const std::vector<ConnectCase> cases = {
      {"company given", {"DEFAULT COMPANY=7"}, 7},
      {"no company", {}, 1},
      {"company not a number", {"DEFAULT COMPANY=x"}, 1},
  };
  for (const ConnectCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDatabase& db = Db();
    db.Close();
    db.Params().Clear();
    db.Params().Add("SERVER NAME=" + erp.FileName());
    db.Params().Add("USER NAME=" + erp.user);
    db.Params().Add("PASSWORD=" + erp.password);
    for (const QString& line : c.extra) db.Params().Add(line);
    db.Open();
    engine::Session* own = db.Handle();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, erp.session.get());
    EXPECT_TRUE(own->EnabledRoles().contains("KESTO_USER"));
    EXPECT_EQ(own->Nls().dateFormat, "DD/MM/YYYY HH24:MI:SS");
    EXPECT_EQ(own->PackageVariable("KESTO.PKG_KESTO.EMPRESA").AsDouble(), c.company);
    db.Close();
  }
}

TEST_F(HostBridgeTest, AWrongRolePasswordLeavesTheDatabaseClosedAndShowsNoPassword) {
  TDatabase& db = Db();
  db.Params().Add("SERVER NAME=" + erp.FileName());
  db.Params().Add("USER NAME=" + erp.user);
  db.Params().Add("PASSWORD=" + erp.password);
  for (const QString& bad : {QStringLiteral("not-the-role-password"), QStringLiteral("with\"quote")}) {
    SCOPED_TRACE(bad.toStdString());
    LibrarySettings::Set(QString::fromLatin1(engine::kRolePasswordSetting), bad);
    try {
      db.Open();
      ADD_FAILURE() << "connected without the role";
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().contains(bad)) << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains(erp.password)) << e.Message().toStdString();
    }
    EXPECT_FALSE(db.Connected());
  }
}

TEST(HostBridgeLoad, ComponentTranslationsLoadOnlyWhenTheFileExists) {
  QTemporaryDir folder;
  TDataModule_Library::HostFolderOverride() = folder.path();
  library::Load();
  EXPECT_FALSE(TComponentLocalizer::Instance().Active);
  library::LibExit();

  QFile ini(folder.filePath("traducaodevexpress.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Portuguese (Brazil)]\nSMsgDlgYes=&Sim, claro\n\n[English]\nSMsgDlgYes=&Yes\n");
  ini.close();
  library::Load();
  EXPECT_TRUE(TComponentLocalizer::Instance().Active);
  EXPECT_EQ(TComponentLocalizer::Instance().LanguageIndex(), 1);
  EXPECT_EQ(UiText("SMsgDlgYes"), "&Sim, claro");
  library::LibExit();
  EXPECT_FALSE(TComponentLocalizer::Instance().Active);
  TDataModule_Library::HostFolderOverride().clear();
}

}  // namespace
