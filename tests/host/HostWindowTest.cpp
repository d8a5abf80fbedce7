// The host program's window with the plug-in loaded at run time, as a person
// uses it on the demo data: every print button opens its entry point's form,
// and previewing a document there shows what the library answers: the
// document is previewed (a picture of it goes to the artefacts), printed raw
// on the printer queue, and the lots it marks carry the document's number.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QScopeGuard>
#include <QSet>

#include "platform/print/ReportViewer.h"
#include "platform/rtl/Paths.h"
#include "support/CupsTestServer.h"

#include "hostsim/CertificateForms.h"
#include "hostsim/ErpSession.h"
#include "hostsim/MainWindow.h"
#include "hostsim/PluginLoader.h"
#include "support/CertificateForm.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

TEST(HostWindow, EachPrintButtonOpensItsFormOnTheDemoDataAndShowsTheLibrarysAnswer) {
  testsupport::ErpTestDatabase erp;
  testsupport::LoadDemoData(erp);
  hostsim::ConnectionOptions options;
  options.databaseFile = erp.FileName();
  options.user = erp.user;
  options.password = erp.password;
  hostsim::WriteConnectionParameters(*erp.session, options);
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("GUIAS"))) << cups.Failure().toStdString();
  cups.ClearJobs(QStringLiteral("GUIAS"));
  LibrarySettings::Set(QStringLiteral("host/print_queue"), QStringLiteral("GUIAS"));
  const auto unset = qScopeGuard([] { LibrarySettings::Unset(QStringLiteral("host/print_queue")); });
  // The routines the library holds so far: whether they mark lots, and their
  // pages for the demo shipping list.
  struct Built {
    bool marks = false;
    int pages = 2;
  };
  const QHash<QByteArray, Built> built{{"ex_impressao_certificado_sanitario_brensol", {true}},
                                       {"ex_impressao_certificado_sanitario_tuvenlar", {false}},
                                       {"ex_impressao_certificado_sanitario_zelkora", {true}},
                                       {"ex_impressao_certificado_sanitario_tuvenlarnorte", {false}},
                                       {"ex_impressao_certificado_sanitario_kravenholt", {false}},
                                       {"ex_impressao_guia_transito_tuvenlar", {false}},
                                       {"ex_impressao_guia_transito_kravenholtbeef", {false}},
                                       {"ex_impressao_certificado_sanitario_avulso_kravenholt", {false}},
                                       {"ex_impressao_guia_transito_avulso_kravenholt", {false}},
                                       {"ex_impressao_certificado_sanitario_brensol_olvarine", {true}},
                                       {"ex_impressao_certificado_sanitario_brensol_qanderos", {true}},
                                       {"ex_ImpressaoCertificadoSanitarioBrensolArvik", {true}},
                                       {"ex_impressao_certificado_sanitario_drovik", {true}},
                                       {"ex_impressao_certificado_sanitario_pellori", {true}},
                                       {"ex_impressao_guia_transito_velmorad", {true}},
                                       {"ex_impressao_guia_transito_brensol", {true}},
                                       {"ex_impressao_guia_transito_brensol_olvarine", {true}},
                                       {"ex_ImpressaoGuiaTransitoBrensolArvik", {true}},
                                       {"ex_impressao_certificado_sanitario_dunvik", {false, 3}},
                                       {"ex_impressao_certificado_sanitario_dunvik_para", {false}},
                                       {"ex_impressao_certificado_sanitario_yarnsdel", {false, 3}},
                                       {"ex_impressao_guia_transito_tuvenlarnorte", {false, 3}},
                                       {"ex_impressao_guia_transito_ortemiran", {false}},
                                       {"ex_impressao_guia_transito_vashkelin", {false, 3}},
                                       {"ex_impressao_guia_transito_dunvik", {false, 3}},
                                       {"ex_impressao_guia_transito_dunvik_para", {false}},
                                       {"ex_impressao_certificado_sanitario_avulso_kravenholt", {false}},
                                       {"ex_impressao_guia_transito_avulso_kravenholt", {false}},
                                       {"ex_impressao_certificado_sanitario_quintoro", {true, 1}},
                                       {"ex_impressao_certificado_sanitario_hexford", {true}},
                                       {"ex_impressao_certificado_sanitario_wqx_alimentos", {true}},
                                       {"ex_ImpressaoGuiaTransitoZelkora", {true}},
                                       {"ex_impressao_guia_transito_quintoro", {true, 1}},
                                       {"ex_impressao_guia_transito_hexford", {true, 3}},
                                       {"ex_impressao_guia_transito_wqx_alimentos", {true}},
                                       {"ex_impressao_certificado_sanitario_mervanu", {true}},
                                       {"ex_ImpressaoGuiaTransitoLumbra", {true}},
                                       {"ex_impressao_guia_transito_lumbra_vremontalia", {true}},
                                       {"ex_impressao_guia_transito_mervanu", {true, 3}},
                                       {"ex_impressao_guia_transito_arvik", {true}}};
  int jobs = 0;
  PluginLoader plugin;
  ASSERT_TRUE(plugin.Load(testsupport::BinDir() + QStringLiteral("/libquorvane_plugin.so")))
      << plugin.ErrorText().toStdString();
  plugin.dbSync(nullptr, erp.session.get(), nullptr);
  {
    MainWindow window(plugin, erp.session, 1, QStringLiteral("teste"));
    window.show();
    // One script for every button: it gives the library's error dialog its answers.
    ScriptedUi script;
    for (const auto& ep : hostapi::kPrintEntryPoints) {
      SCOPED_TRACE(ep.exportName);
      const bool standAlone = QByteArray(ep.exportName).contains("_avulso_");
      bool opened = false;
      script.ExpectForm(standAlone ? "TF_CertificadoInspecaoAvulsaHost" : "TF_CertificadoInspecaoHost", [&](TForm& f) {
        opened = true;
        if (auto* host = dynamic_cast<hostsim::TF_CertificadoInspecaoHost*>(&f)) {
          EXPECT_GE(host->Q_Romaneios->RecordCount(), 3);  // every demo shipping list
          ASSERT_TRUE(host->Q_Romaneios->Locate(QStringLiteral("SEQUENCIAL_ROMANEIO"), 5003));
          EXPECT_EQ(host->Q_Pedidos->RecordCount(), 2);
          host->DBGrid2->SelectedRows().SelectAll();
          EXPECT_EQ(host->AdrockRadioGroup1->ItemIndex(), ep.kind == hostapi::DocumentKind::Guide ? 0 : 1);
        } else {
          auto& avulsa = dynamic_cast<hostsim::TF_CertificadoInspecaoAvulsaHost&>(f);
          EXPECT_TRUE(avulsa.Q_Certificado_Avulsa->Active());
          EXPECT_EQ(avulsa.Q_Certificado_Avulsa->RecordCount(), 14);  // the demo's sample document
          EXPECT_FALSE(avulsa.Memo1->Text().isEmpty());
        }
        auto* bar = dynamic_cast<TBarraCertificado*>(&f);
        ASSERT_TRUE(built.contains(ep.exportName)) << "every print entry point has its layout";
        {
          script.ExpectForm("TF_Preview", [&](TForm& preview) {
            auto* viewer = preview.findChild<TReportViewer*>();
            ASSERT_NE(viewer, nullptr);
            EXPECT_EQ(viewer->PageCount(), built.value(ep.exportName).pages);
            const QString folder = testsupport::ArtifactDir() + QStringLiteral("/printing");
            QDir().mkpath(folder);
            preview.grab().save(folder + u'/' + QLatin1String(ep.exportName) + QStringLiteral("_preview.png"));
            preview.SetModalResult(mrCancel);
          });
          EXPECT_TRUE(ui::UserClick(bar->B_Visualiza));
          auto* hostForm = dynamic_cast<hostsim::TF_CertificadoInspecaoHost*>(&f);
          const int numero = hostForm ? hostForm->NumeroDocumento : 0;
          EXPECT_TRUE(ui::UserClick(bar->B_Imprime));
          const QList<QByteArray> sent = cups.WaitForJobs(QStringLiteral("GUIAS"), ++jobs);
          ASSERT_EQ(sent.size(), jobs);
          EXPECT_TRUE(sent.last().startsWith("\x1b@"));
          EXPECT_TRUE(sent.last().contains("CARNE BOVINA RESFRIADA - CONTRAFILE"));
          // Printing numbered the document anew; the lots of company 3's S.I.F. carry the printed number
          // and the document's kind. A stand-alone document is numbered by nobody and marks nothing.
          if (hostForm) {
            EXPECT_GT(hostForm->NumeroDocumento, numero);
            const engine::Result marked = erp.session->Execute(
                QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE CODIGO_SIF = '2207' AND "
                               "NUMERO_DOCUMENTO = :1 AND TIPO_DOCUMENTO = :2"),
                {{QStringLiteral("1"), hostForm->NumeroDocumento},
                 {QStringLiteral("2"),
                  ep.kind == hostapi::DocumentKind::Guide ? QStringLiteral("G") : QStringLiteral("C")}});
            EXPECT_EQ(marked.rows[0][0].AsInteger(), built.value(ep.exportName).marks ? 18 : 0);
          }
        }
        // The previewed and printed document was closed: nothing stays open on the form.
        for (TRDprint* report : f.findChildren<TRDprint*>()) EXPECT_FALSE(report->Aberto());
        EXPECT_TRUE(ui::UserClick(bar->B_Sair));
      });
      auto* button = window.findChild<QPushButton*>(QLatin1String(ep.exportName));
      ASSERT_NE(button, nullptr);
      button->click();
      EXPECT_TRUE(opened);
      EXPECT_EQ(script.PendingExpectations(), 0);
    }
  }
  plugin.libExit();
}

namespace {

// The plug-in keeps its own copy of the dialog service, so a test sees its
// forms and message boxes only as Qt windows. While a click runs (and the
// modal loops it starts), this answers each window that shows with the
// handler of its object name (a form) or of a text it holds (a message box),
// and lists what it answered; a message box no handler knows is recorded and
// closed, so the click returns.
class PluginWindows : public QObject {
 public:
  PluginWindows() {
    connect(&timer_, &QTimer::timeout, this, &PluginWindows::poll);
    timer_.start(10);
    qApp->installEventFilter(this);
  }
  ~PluginWindows() override { qApp->removeEventFilter(this); }
  void On(const QString& name, std::function<void(QWidget&)> act) { handlers_.push_back({name, std::move(act)}); }
  // What was answered since the last call, in order; the unknown messages as "?" and their text.
  QStringList TakeSeen() { return std::exchange(seen_, {}); }

  static void Click(QWidget& parent, const char* name) {
    auto* b = parent.findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // The button of a message box by its caption, "&" left out.
  static void Answer(QWidget& box, const QString& caption) {
    for (QAbstractButton* b : qobject_cast<QMessageBox*>(&box)->buttons())
      if (b->text().remove(u'&') == caption) return b->click();
  }

 private:
  struct Handler {
    QString name;
    std::function<void(QWidget&)> act;
  };
  // A form hidden is answered again when it shows next (the list reuses its forms).
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide && o->isWidgetType()) acted_.remove(static_cast<QWidget*>(o));
    return false;
  }
  void poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || acted_.contains(w)) continue;
      auto* box = qobject_cast<QMessageBox*>(w);
      const Handler* handler = nullptr;
      for (const Handler& h : handlers_)
        if (box ? box->text().contains(h.name) : w->objectName() == h.name) handler = &h;
      if (!handler && !box) continue;
      acted_.insert(w);
      // A message box lives on the stack: the next may take its address.
      connect(w, &QObject::destroyed, this, [this, w] { acted_.remove(w); });
      if (!handler) {
        seen_ << QStringLiteral("? ") + box->text();
        box->reject();
        continue;
      }
      seen_ << handler->name;
      handler->act(*w);
    }
  }
  QTimer timer_;
  std::vector<Handler> handlers_;
  QSet<QWidget*> acted_;
  QStringList seen_;
};

}  // namespace

// "Recepção de produtos" on the demo database the host builds, as a person
// uses it: for every type the list offers, "Novo" and "Altera" on its newest
// header open the type's form (the detail form, or the stock return's for
// type N) and it closes again; open headers not read by reader or scale ask
// for the password first, closed ones say they can only be looked at.
TEST(HostWindow, ReceptionOpensTheFormOfEveryTypeForNewAndListedHeaders) {
  testsupport::TemporaryWorkingDir folder;  // the detail form writes its printer port here
  // Both copies of the platform (the test's and the plug-in's) read it.
  qputenv("QUORVANE_DATABASE_ROLE_PASSWORD", "host-window-role");
  const auto unset = qScopeGuard([] { qunsetenv("QUORVANE_DATABASE_ROLE_PASSWORD"); });
  hostsim::ConnectionOptions options;
  options.databaseFile = folder.FilePath(QStringLiteral("quorvane-demo.db"));
  options.user = QStringLiteral("QUORVANE");
  options.password = QStringLiteral("host-window-test");
  std::shared_ptr<engine::Database> db = hostsim::OpenOrCreateDatabase(options);
  std::shared_ptr<engine::Session> session = hostsim::Login(*db, options);
  hostsim::WriteConnectionParameters(*session, options);
  PluginLoader plugin;
  ASSERT_TRUE(plugin.Load(testsupport::BinDir() + QStringLiteral("/libquorvane_plugin.so")))
      << plugin.ErrorText().toStdString();
  plugin.dbSync(nullptr, session.get(), nullptr);
  const QString pictures = testsupport::ArtifactDir() + QStringLiteral("/host");
  QDir().mkpath(pictures);
  {
    MainWindow window(plugin, session, 1, QStringLiteral("teste"));
    window.show();
    PluginWindows windows;
    window.findChild<QPushButton*>(QStringLiteral("B_RecepcaoNaoModal"))->click();
    QWidget* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("F_Recepcao_Produto") && w->isVisible()) list = w;
    ASSERT_NE(list, nullptr) << "the reception list did not open";
    // The list offers closed and finished receptions too.
    for (const char* box : {"cbRecepcaoEncerrada", "cbProcessoFinalizado"})
      if (auto* c = list->findChild<QCheckBox*>(QLatin1String(box)); c && !c->isChecked()) c->click();
    const struct {
      const char* type;  // the list's choice
      const char* letter;
      const char* form;
    } types[] = {
        {"Transferência Produto", "E", "F_Recepcao_Produto_Detalhe"},
        {"Retorno Estoque (NFe Cancelada)", "N", "F_RecepcaoProdutoDetalheRetornoEstoque"},
        {"Transferência Triangular", "X", "F_Recepcao_Produto_Detalhe"},
        {"Compra de Produtos", "C", "F_Recepcao_Produto_Detalhe"},
        {"Produto Rastreado", "R", "F_Recepcao_Produto_Detalhe"},
        {"Retorno de Armazenagem", "A", "F_Recepcao_Produto_Detalhe"},
    };
    // The form, laid out for its type (the letter checked there); it closes without saving.
    const char* letter = nullptr;
    const char* picture = nullptr;
    auto check = [&](QWidget& form) {
      if (QByteArray(letter) != "N") {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Detalhe Recepção Produto"));
        EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("pnlTopoProdutos"))->isVisible(), QByteArray(letter) == "X");
      }
      if (picture)
        EXPECT_TRUE(form.grab().save(
            pictures + QStringLiteral("/recepcao_%1_tipo_%2.png").arg(QLatin1String(picture), QLatin1String(letter))));
      PluginWindows::Click(form, "B_Sair");
    };
    for (const auto& t : types) windows.On(QLatin1String(t.form), check);
    windows.On(QStringLiteral("Deseja gravar o registro?"), [](QWidget& box) { PluginWindows::Answer(box, QStringLiteral("Não")); });
    windows.On(QStringLiteral("F_Login"), [&](QWidget& login) {
      login.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(options.password);
      PluginWindows::Click(login, "SpeedButton2");
    });
    windows.On(QStringLiteral("Será possível somente visualizar os dados."),
               [](QWidget& box) { PluginWindows::Answer(box, QStringLiteral("OK")); });
    for (const auto& t : types) {
      SCOPED_TRACE(t.letter);
      letter = t.letter;
      QRadioButton* choice = nullptr;
      for (QRadioButton* r : list->findChild<QWidget*>(QStringLiteral("rgTipoRecepcao"))->findChildren<QRadioButton*>())
        if (r->text().remove(u'&') == QString::fromUtf8(t.type)) choice = r;
      ASSERT_NE(choice, nullptr);
      choice->click();
      picture = "novo";
      PluginWindows::Click(*list, "B_Novo");
      EXPECT_EQ(windows.TakeSeen().join(u'\n'), QLatin1String(t.form) + QStringLiteral("\nDeseja gravar o registro?"));
      // The newest header of the type, the list's first row.
      picture = "altera";
      PluginWindows::Click(*list, "B_Altera");
      const QStringList seen = windows.TakeSeen();
      EXPECT_EQ(seen.value(seen.size() - 1), QLatin1String(t.form)) << seen.join(u'\n').toStdString();
      EXPECT_LE(seen.size(), 2) << seen.join(u'\n').toStdString();
    }
    PluginWindows::Click(*list, "B_Sair");
  }
  plugin.libExit();
}

// On the demo database, a person opens a new purchase reception from the list
// and switches its entry modes: the weighing group shows for the scale and the
// standard weight and hides for the reader and the file, while the received
// products stay on screen (a picture of each mode goes to the artefacts);
// typed weights are refused on the demo's stock-control version 2.
TEST(HostWindow, TheWeighingPanelFollowsTheEntryModeOfAReception) {
  testsupport::TemporaryWorkingDir folder;
  qputenv("QUORVANE_DATABASE_ROLE_PASSWORD", "host-window-role");
  const auto unset = qScopeGuard([] { qunsetenv("QUORVANE_DATABASE_ROLE_PASSWORD"); });
  hostsim::ConnectionOptions options;
  options.databaseFile = folder.FilePath(QStringLiteral("quorvane-demo.db"));
  options.user = QStringLiteral("QUORVANE");
  options.password = QStringLiteral("host-window-test");
  std::shared_ptr<engine::Database> db = hostsim::OpenOrCreateDatabase(options);
  std::shared_ptr<engine::Session> session = hostsim::Login(*db, options);
  hostsim::WriteConnectionParameters(*session, options);
  PluginLoader plugin;
  ASSERT_TRUE(plugin.Load(testsupport::BinDir() + QStringLiteral("/libquorvane_plugin.so")))
      << plugin.ErrorText().toStdString();
  plugin.dbSync(nullptr, session.get(), nullptr);
  const QString pictures = testsupport::ArtifactDir() + QStringLiteral("/reception");
  QDir().mkpath(pictures);
  {
    MainWindow window(plugin, session, 1, QStringLiteral("teste"));
    window.show();
    PluginWindows windows;
    window.findChild<QPushButton*>(QStringLiteral("B_RecepcaoNaoModal"))->click();
    QWidget* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("F_Recepcao_Produto") && w->isVisible()) list = w;
    ASSERT_NE(list, nullptr) << "the reception list did not open";
    for (QRadioButton* r : list->findChild<QWidget*>(QStringLiteral("rgTipoRecepcao"))->findChildren<QRadioButton*>())
      if (r->text().remove(u'&') == QStringLiteral("Compra de Produtos")) r->click();
    int modes = 0;
    windows.On(QStringLiteral("F_Recepcao_Produto_Detalhe"), [&](QWidget& shown) {
      // From the form's own event loop, so that the windows a click opens
      // are answered as they show.
      QTimer::singleShot(0, &shown, [&, f = &shown] {
        QWidget& form = *f;
        auto* weighing = form.findChild<QWidget*>(QStringLiteral("GroupBoxPesagem"));
        auto* grid = form.findChild<QWidget*>(QStringLiteral("gbProdutos"));
        const struct {
          const char* mode;
          const char* letter;
          bool weighs;
        } steps[] = {{"Leitor", "L", false}, {"Balança", "B", true}, {"Peso Padrão", "P", true},
                     {"Arquivo", "A", false}, {"Manual", "M", false}};
        for (const auto& s : steps) {
          SCOPED_TRACE(s.mode);
          for (QRadioButton* r : form.findChild<QWidget*>(QStringLiteral("rgFormaEntrada"))->findChildren<QRadioButton*>())
            if (r->text() == QString::fromUtf8(s.mode)) r->click();
          EXPECT_EQ(weighing->isVisible(), s.weighs);
          EXPECT_TRUE(grid->isVisible()) << "the received products stay on screen";
          EXPECT_TRUE(
              form.grab().save(pictures + QStringLiteral("/host_recepcao_modo_%1.png").arg(QLatin1String(s.letter))));
          ++modes;
        }
        PluginWindows::Click(form, "B_Sair");
      });
    });
    // The demo controls its stock in version 2, which takes no typed weights.
    windows.On(QStringLiteral("Operação não permitida para a Versão 2 de Controle de Estoque!"),
               [](QWidget& box) { PluginWindows::Answer(box, QStringLiteral("OK")); });
    windows.On(QStringLiteral("Deseja gravar o registro?"), [](QWidget& box) { PluginWindows::Answer(box, QStringLiteral("Não")); });
    PluginWindows::Click(*list, "B_Novo");
    EXPECT_EQ(modes, 5);
    const QStringList seen = windows.TakeSeen();
    EXPECT_TRUE(seen.contains(QStringLiteral("Operação não permitida para a Versão 2 de Controle de Estoque!")))
        << seen.join(u'\n').toStdString();
    PluginWindows::Click(*list, "B_Sair");
  }
  plugin.libExit();
}
