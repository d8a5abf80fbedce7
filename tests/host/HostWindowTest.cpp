// The host program's window with the plug-in loaded at run time, as a person
// uses it on the demo data: every print button opens its entry point's form,
// and previewing a document there shows what the library answers (for a
// routine not built yet, its refusal, through the library's error dialog).

#include <gtest/gtest.h>

#include <QPushButton>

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
        }
        script.ExpectForm("TF_Erro", mrOk).Containing(QLatin1String(ep.routineName));
        auto* bar = dynamic_cast<TBarraCertificado*>(&f);
        EXPECT_TRUE(ui::UserClick(bar->B_Visualiza));
        // The refused document was discarded: nothing stays open on the form.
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
