// The host program's window with the plug-in loaded at run time, as a person
// uses it on the demo data: every print button opens its entry point's form,
// and previewing a document there shows what the library answers: the
// document is previewed (a picture of it goes to the artefacts), printed raw
// on the printer queue, and the lots it marks carry the document's number.

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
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
