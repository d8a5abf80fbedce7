#include "hostsim/CertificatePrint.h"

#include <QLoggingCategory>
#include <QScopeGuard>

#include "hostsim/CertificateSql.h"
#include "hostsim/PageProfiles.h"
#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

Q_LOGGING_CATEGORY(lcCertificatePrint, "quorvane.host.print")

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

namespace {
// A setting that takes one of two words (any case, blanks around ignored):
// true for the first; another value is refused naming the setting.
bool EitherSetting(const char* key, const char* first, const char* second, const char* def) {
  const QString name = QLatin1String(key);
  const QString value = LibrarySettings::Value(name, QLatin1String(def)).trimmed().toLower();
  if (value != QLatin1String(first) && value != QLatin1String(second))
    throw Exception(QStringLiteral("A configuração %1 deve ser \"%2\" ou \"%3\", não \"%4\".")
                        .arg(name, QLatin1String(first), QLatin1String(second), value));
  return value == QLatin1String(first);
}
}  // namespace

PrinterSetting PrinterSetting::FromSettings() {
  PrinterSetting s;
  s.queue = LibrarySettings::Value(QStringLiteral("host/print_queue"));
  s.raw = EitherSetting("host/print_mode", "raw", "graphic", "raw");
  s.codePage = EitherSetting("host/print_code_page", "on", "off", "on");
  return s;
}

TRDOutput OutputFor(TDestinoDocumento destino, QWidget* parent, const QString& exportName) {
  if (destino == TDestinoDocumento::Visualizar) return TRDOutput::Preview(parent);
  const PrinterSetting setting = PrinterSetting::FromSettings();
  if (setting.raw) return TRDOutput::RawQueue(setting.queue, {PaperLinesFor(exportName), setting.codePage});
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
  if (items.Editing()) items.Post();
  items.Close();
  items.Open();
  OpenForCompany(*form.Q_Empresa, sql::Empresa(), company);
}

void PrintThroughEntry(TForm& form, engine::Session& session, const QString& exportName,
                       const std::function<void(void*)>& call, const TRDOutput& output) {
  TRDprint& report = ReportOf(form, PageProfileFor(exportName));
  // The routine's writes and the document go together. The transaction ends
  // when the pages reach their device (before a modal preview shows, so no
  // write lock is held while the clerk reads it), else when Fechar returns.
  const bool own = !session.InTransaction();
  bool ended = !own;
  auto end = [&](bool commit) {
    if (ended) return;
    commit ? session.Commit() : session.Rollback();
    ended = true;
  };
  const auto previousAfterPrint = report.AfterPrint;
  const auto restore = qScopeGuard([&] { report.AfterPrint = previousAfterPrint; });
  report.AfterPrint = [&](TRDprint& sender, TReportDevice device) {
    end(true);
    if (previousAfterPrint) previousAfterPrint(sender, device);
  };
  if (own) session.StartTransaction();
  report.Abrir();
  try {
    TForm* formVariable = &form;
    const unsigned long long endedBefore = session.TransactionsEnded();
    call(&formVariable);
    // The routines commit nothing: a COMMIT of their own would make what they
    // wrote before it stay whatever happens to the document.
    if (session.TransactionsEnded() != endedBefore)
      qCWarning(lcCertificatePrint, "%s: a rotina encerrou a transação da impressão por conta própria",
                qPrintable(exportName));
    // A cancelled print dialog prints nothing: the pages are let go.
    if (report.Fechar(output)) {
      end(true);
    } else {
      report.Fechar();
      end(false);
    }
  } catch (...) {
    // Whatever stopped the routine or its output, a partial document is never
    // shown or printed, and what the routine wrote is taken back.
    if (report.Aberto()) report.Fechar();
    try {
      end(false);
    } catch (const std::exception& e) {
      qCWarning(lcCertificatePrint, "%s: rollback: %s", qPrintable(exportName), e.what());
    }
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
