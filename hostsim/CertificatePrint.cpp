#include "hostsim/CertificatePrint.h"

#include <QScopeGuard>

#include "hostsim/CertificateSql.h"
#include "hostsim/PageProfiles.h"
#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

namespace hostsim {

namespace {

// A column of the current row as text, or as a number; "" and 0 when the
// report has no such column (a test's report written as data may lack it).
QString ReportText(TDataSet& dataSet, const char* column) {
  TField* field = dataSet.FindField(QLatin1String(column));
  return field ? field->AsString() : QString();
}
double ReportNumber(TDataSet& dataSet, const char* column) {
  TField* field = dataSet.FindField(QLatin1String(column));
  return field ? field->AsFloat() : 0;
}

void ReopenWithSql(TQuery& query, const QString& sql) {
  query.Close();
  query.SQL.SetText(sql);
  query.Open();
}

void OpenForCompany(TQuery& query, const QString& sql, int company) {
  query.Close();
  query.SQL.SetText(sql);
  query.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(company);
  query.Open();
}

// The print routines read key list 0 through "Data_Base": it must be the
// connection the host filled it on.
void CheckRoutinesConnection(engine::Session& session) {
  TDatabaseRef database = TDatabase::Find(QStringLiteral("Data_Base"));
  if (!database || database->Handle() != &session)
    throw Exception(
        QStringLiteral("O banco \"Data_Base\" da biblioteca não está na conexão do host: "
                       "a biblioteca não recebeu a conexão (DBSync) ou conectou-se por conta própria."));
}

}  // namespace

std::size_t EntryIndexOf(const QString& exportName) {
  for (std::size_t i = 0; i < std::size(hostapi::kPrintEntryPoints); ++i)
    if (exportName == QLatin1String(hostapi::kPrintEntryPoints[i].exportName)) return i;
  throw Exception(QStringLiteral("Ponto de entrada desconhecido: %1").arg(exportName));
}

bool PrintEntry::StandAlone() const { return QByteArray(Info().exportName).contains("_avulso_"); }

PrinterSetting PrinterSetting::FromSettings() {
  PrinterSetting s;
  s.queue = LibrarySettings::Value(QStringLiteral("host/print_queue"));
  const QString mode =
      LibrarySettings::Value(QStringLiteral("host/print_mode"), QStringLiteral("raw")).trimmed().toLower();
  if (mode != QLatin1String("raw") && mode != QLatin1String("graphic"))
    throw Exception(
        QStringLiteral("A configuração host/print_mode deve ser \"raw\" ou \"graphic\", não \"%1\".").arg(mode));
  s.raw = mode == QLatin1String("raw");
  return s;
}

TRDOutput OutputFor(TDestinoDocumento destino, QWidget* parent) {
  if (destino == TDestinoDocumento::Visualizar) return TRDOutput::Preview(parent);
  const PrinterSetting setting = PrinterSetting::FromSettings();
  if (setting.raw) return TRDOutput::RawQueue(setting.queue);
  TPrintOptions options;
  options.PrinterName = setting.queue;
  options.Parent = parent;
  return TRDOutput::Printer(options);
}

void FillOrderKeyList(engine::Session& session, const std::vector<int>& orders) {
  // All or nothing: a list cut short would print a document of fewer orders.
  const bool own = !session.InTransaction();
  if (own) session.StartTransaction();
  try {
    session.Execute(sql::LimpaListaDePedidos());
    for (int order : orders)
      session.Execute(sql::InsereNaListaDePedidos(), {{QStringLiteral("SEQUENCIAL_PEDIDO"), order}});
    if (own) session.Commit();
  } catch (...) {
    if (own) session.Rollback();
    throw;
  }
}

void OpenDocumentQueries(TF_CertificadoInspecao& form, int company) {
  OpenForCompany(*form.Q_Empresa, sql::Empresa(), company);
  OpenForCompany(*form.Q_Verifica_Imprime_Dados, sql::VerificaImprimeDados(), company);
  ReopenWithSql(*form.Q_Relatorio, sql::Relatorio());
  ReopenWithSql(*form.Q_SIF, sql::Sif());
}

void SetDocumentFields(TF_CertificadoInspecao& form, engine::Session& session, int orderCount) {
  form.NumeroDocumento = session.Execute(sql::ProximoNumeroDocumento()).rows.at(0).at(0).AsInteger();
  form.DeslocamentoColuna = 0;
  form.QuantidadeRegistros = orderCount;
  // The plant's choice of guide paper (the Hexford guide's 9 or 12 items).
  form.LayoutGuia = LibrarySettings::Value(QStringLiteral("host/layout_guia"), QStringLiteral("0")).trimmed().toInt();

  TQuery& report = *form.Q_Relatorio;
  report.First();
  form.PrimeiroConsignatario = ReportText(report, "CONSIGNATARIO");
  form.PrimeiroDestino = ReportText(report, "DESTINO");
  double quantity = 0, weight = 0;
  {
    report.DisableControls();
    const auto enable = qScopeGuard([&] {
      report.First();
      report.EnableControls();
    });
    for (; !report.Eof(); report.Next()) {
      quantity += ReportNumber(report, "QUANTIDADE");
      weight += ReportNumber(report, "PESO");
    }
  }
  form.TotalQuantidade = quantity;
  form.TotalPeso = weight;

  // Each document decides "DIVERSOS" afresh and keeps nothing of the one before.
  form.ImprimeDiversos = false;
  form.DiversosVerificado = false;
  form.ConsignatarioAtual.clear();
  form.DestinoAtual.clear();
  form.ConsignatarioGuardado = form.PrimeiroConsignatario;
  form.DestinoGuardado = form.PrimeiroDestino;
  form.TotalQuantidadeGuardado = 0;
  form.TotalPesoGuardado = 0;
}

void PrepareDocument(TF_CertificadoInspecao& form, engine::Session& session, const std::vector<int>& orders,
                     int company) {
  if (orders.empty()) throw Exception(QStringLiteral("Selecione ao menos um pedido do romaneio."));
  CheckRoutinesConnection(session);
  FillOrderKeyList(session, orders);
  OpenDocumentQueries(form, company);
  SetDocumentFields(form, session, int(orders.size()));
}

void OpenStandAloneQueries(TF_CertificadoInspecaoAvulsa& form, int company) {
  TQuery& items = *form.Q_Certificado_Avulsa;
  if (items.State() == TDataSetState::dsEdit || items.State() == TDataSetState::dsInsert) items.Post();
  items.Close();
  items.Open();
  OpenForCompany(*form.Q_Empresa, sql::Empresa(), company);
}

void PrintThroughEntry(TForm& form, const QString& exportName, const std::function<void(void*)>& call,
                       const TRDOutput& output) {
  TRDprint& report = ReportOf(form, PageProfileFor(exportName));
  report.Abrir();
  try {
    TForm* formVariable = &form;
    call(&formVariable);
    // A cancelled print dialog prints nothing: the pages are let go.
    if (!report.Fechar(output)) report.Fechar();
  } catch (...) {
    // Whatever stopped the routine, a partial document is never shown or printed.
    if (report.Aberto()) report.Fechar();
    throw;
  }
}

std::vector<int> SelectedOrders(TF_CertificadoInspecao& form) {
  TQuery& orders = *form.Q_Pedidos;
  TBookmarkList& selected = form.DBGrid2->SelectedRows();
  std::vector<int> out;
  if (!orders.Active() || selected.Count() == 0) return out;
  const TBookmark place = orders.GetBookmark();
  orders.DisableControls();
  const auto restore = qScopeGuard([&] {
    orders.GotoBookmark(place);
    orders.EnableControls();
  });
  for (orders.First(); !orders.Eof(); orders.Next())
    if (selected.Contains(orders.GetBookmark()))
      out.push_back(orders.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsInteger());
  return out;
}

}  // namespace hostsim
