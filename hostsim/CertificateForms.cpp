#include "hostsim/CertificateForms.h"

#include <QFile>
#include <QScopeGuard>

#include "hostsim/CertificateSql.h"

namespace hostsim {

namespace {

// A report button's work: the focused control hands its text over first, and
// a click that arrives while the work runs (a preview processes messages) is
// ignored.
void ReportButton(TForm& form, bool& busy, const std::function<void()>& work) {
  form.SetActiveControl(nullptr);
  if (busy) return;
  busy = true;
  const auto release = qScopeGuard([&busy] { busy = false; });
  work();
}

}  // namespace

TF_CertificadoInspecaoHost::TF_CertificadoInspecaoHost(QObject* owner, PrintEntry entry)
    : TF_CertificadoInspecao(owner), entry_(std::move(entry)) {
  SetCaption(QStringLiteral("%1 - %2").arg(Caption(), QString::fromUtf8(entry_.Info().customer)));
  Q_Romaneios = new TQuery(this);
  Q_Romaneios->setObjectName(QStringLiteral("Q_Romaneios"));
  Q_Romaneios->SQL.SetText(sql::Romaneios());
  Q_Romaneios->AfterScroll = Bind(this, &TF_CertificadoInspecaoHost::Q_RomaneiosAfterScroll);
  DS_Romaneios = new TDataSource(this);
  DS_Romaneios->setObjectName(QStringLiteral("DS_Romaneios"));
  DS_Romaneios->SetDataSet(Q_Romaneios);
  Q_Pedidos->SQL.SetText(sql::Pedidos());

  DBGrid1 = new TDBGrid(Panel_Pedidos, QStringLiteral("DBGrid1"));
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetDataSource(DS_Romaneios);
  DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) & ~dgEditing);
  DBGrid1->ReadOnly = true;
  DBGrid1->AddColumn(QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("Romaneio"), 70);
  DBGrid1->AddColumn(QStringLiteral("EMPRESA"), QStringLiteral("Empresa"), 140);
  DBGrid1->AddColumn(QStringLiteral("DATA_SAIDA"), QStringLiteral("Saída"), 130);
  DBGrid1->AddColumn(QStringLiteral("PLACA_VEICULO"), QStringLiteral("Placa"), 80);
  DBGrid1->AddColumn(QStringLiteral("NUMERO_LACRE"), QStringLiteral("Lacre"), 100);
  DBGrid2->AddColumn(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Pedido"), 70);
  DBGrid2->AddColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 240);
  DBGrid2->AddColumn(QStringLiteral("DESTINO"), QStringLiteral("Destino"), 190);

  // The document kind starts as the entry's: a guide, or a sanitary certificate.
  AdrockRadioGroup1->SetItemIndex(entry_.Info().kind == hostapi::DocumentKind::Guide ? 0 : 1);
  B_Visualiza->OnClick = [this](TObject*) { Imprime(TDestinoDocumento::Visualizar); };
  B_Imprime->OnClick = [this](TObject*) { Imprime(TDestinoDocumento::Imprimir); };
}

void TF_CertificadoInspecaoHost::AbreRomaneios() { Q_Romaneios->Open(); }

void TF_CertificadoInspecaoHost::Q_RomaneiosAfterScroll(TDataSet&) {
  DBGrid2->SelectedRows().Clear();
  Q_Pedidos->Close();
  Q_Pedidos->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
      .SetAsInteger(Q_Romaneios->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger());
  Q_Pedidos->Open();
}

void TF_CertificadoInspecaoHost::Imprime(TDestinoDocumento destino) {
  ReportButton(*this, imprimindo_, [&] {
    // The issuing company is the shipping list's.
    const int empresa =
        Q_Romaneios->Active() ? Q_Romaneios->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger() : 0;
    PrepareDocument(*this, *entry_.session, SelectedOrders(*this), empresa);
    const QString exportName = QLatin1String(entry_.Info().exportName);
    PrintThroughEntry(*this, *entry_.session, exportName, entry_.call, OutputFor(destino, this, exportName));
  });
}

TF_CertificadoInspecaoAvulsaHost::TF_CertificadoInspecaoAvulsaHost(QObject* owner, PrintEntry entry)
    : TF_CertificadoInspecaoAvulsa(owner), entry_(std::move(entry)) {
  UpdateSQL1 = new TUpdateSQL(this);
  UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
  UpdateSQL1->ModifySQL.SetText(sql::ModificaItemAvulso());
  UpdateSQL1->InsertSQL.SetText(sql::InsereItemAvulso());
  UpdateSQL1->DeleteSQL.SetText(sql::ExcluiItemAvulso());
  Q_Certificado_Avulsa->SQL.SetText(sql::ItensAvulsos());
  Q_Certificado_Avulsa->SetUpdateObject(UpdateSQL1);
  Q_Certificado_Avulsa->OnNewRecord = Bind(this, &TF_CertificadoInspecaoAvulsaHost::Q_Certificado_AvulsaNewRecord);
  DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 280);
  DBGrid1->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 90)->DisplayFormat = QStringLiteral(",0.000");
  DBGrid1->AddColumn(QStringLiteral("VOLUME"), QStringLiteral("Volumes"), 70)->DisplayFormat = QStringLiteral(",0.00");
  DBGrid1->AddColumn(QStringLiteral("NATUREZA"), QStringLiteral("Natureza"), 80);
  B_Visualiza->OnClick = [this](TObject*) { Imprime(TDestinoDocumento::Visualizar); };
  B_Imprime->OnClick = [this](TObject*) { Imprime(TDestinoDocumento::Imprimir); };
}

void TF_CertificadoInspecaoAvulsaHost::AbreItens() {
  // The demo's sample document: its memo, and its items on a connection that has typed none yet.
  Memo1->SetText(QStringLiteral("PRODUTOS MANTIDOS SOB REFRIGERACAO DE 0 A 4 GRAUS DURANTE TODO O TRANSPORTE; "
                                "CARGA LACRADA NA ORIGEM E INSPECIONADA PELO SERVICO DE INSPECAO FEDERAL."));
  Q_Certificado_Avulsa->Open();
  if (!Q_Certificado_Avulsa->IsEmpty()) return;
  QFile demo(QStringLiteral(":/erpdb/demo/07_certificados_avulsos.sql"));
  if (!demo.open(QIODevice::ReadOnly)) return;
  entry_.session->ExecuteScript(QString::fromUtf8(demo.readAll()));
  Q_Certificado_Avulsa->Close();
  Q_Certificado_Avulsa->Open();
}

void TF_CertificadoInspecaoAvulsaHost::Q_Certificado_AvulsaNewRecord(TDataSet& DataSet) {
  const engine::Result next = entry_.session->Execute(sql::ProximaSequenciaAvulsa());
  DataSet.FieldByName(QStringLiteral("SEQUENCIA"))->SetAsInteger(next.rows.at(0).at(0).AsInteger());
}

void TF_CertificadoInspecaoAvulsaHost::Imprime(TDestinoDocumento destino) {
  ReportButton(*this, imprimindo_, [&] {
    OpenStandAloneQueries(*this, entry_.company);
    const QString exportName = QLatin1String(entry_.Info().exportName);
    PrintThroughEntry(*this, *entry_.session, exportName, entry_.call, OutputFor(destino, this, exportName));
  });
}

namespace {
template <class F>
TForm* CreateAndOpen(const PrintEntry& entry, QObject* owner, void (F::*open)()) {
  F* form = TForm::Create<F>(owner, entry);
  auto freeOnFailure = qScopeGuard([form] { form->Free(); });
  (form->*open)();
  freeOnFailure.dismiss();
  return form;
}
}  // namespace

TForm* CreateCertificateForm(const PrintEntry& entry, QObject* owner) {
  if (entry.StandAlone()) return CreateAndOpen(entry, owner, &TF_CertificadoInspecaoAvulsaHost::AbreItens);
  return CreateAndOpen(entry, owner, &TF_CertificadoInspecaoHost::AbreRomaneios);
}

}  // namespace hostsim
