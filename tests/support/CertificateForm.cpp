/*
 * Puts a host certificate form on a test database, fills its queries, runs one print routine and
 * collects what that left on the report, in the database and on the form. A test constructs
 * CertificateForm, calls one of the From methods that suits the form's kind, then Run, and may
 * pass the result to ExpectGolden. The session belongs to the test database and is shared by the
 * form, the queries and the checks, so rows written by one call are still seen by the next.
 */
#include "datamodule/DataModule.h"
#include "support/CertificateForm.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>


#include "hostsim/ErpSession.h"
#include "hostsim/PageProfiles.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "support/test_support.h"

namespace testsupport {

namespace {

// Q_Relatorio's rows as one SELECT of bound values.
QString RowsSelect(const QStringList& columns, std::size_t rowCount) {
  // Two rows of the columns A and B give SELECT :R0C0 "A", :R0C1 "B" FROM DUAL, then UNION ALL and
  // the same with R1. Without rows one SELECT of NULLs under WHERE 1 = 0 remains, so the query
  // still has its columns but no record. FromRows binds by these same parameter names.
  QStringList selects;
  for (std::size_t r = 0; r < std::max<std::size_t>(rowCount, 1); ++r) {
    QStringList cells;
    for (int c = 0; c < columns.size(); ++c)
      cells << (rowCount ? QStringLiteral(":R%1C%2 ").arg(r).arg(c) : QStringLiteral("NULL ")) + u'"' + columns[c] +
                   u'"';
    selects << QStringLiteral("SELECT ") + cells.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL") +
                   (rowCount ? QString() : QStringLiteral(" WHERE 1 = 0"));
  }
  return selects.join(QStringLiteral("\nUNION ALL\n"));
}

}  // namespace

void ExpectGolden(const QString& name, const CertificateRun& run) {
  // Both checks also run when the stored text is being written anew, but they do not stop it: a
  // run that fails here still replaces the file.
  EXPECT_TRUE(run.paper.isEmpty()) << "golden " << name.toStdString() << ": " << run.paper.toStdString();
  EXPECT_FALSE(run.endedTransaction) << "golden " << name.toStdString() << ": the routine committed on its own";
  QString text = run.log + u'\n';
  for (std::size_t p = 0; p < run.pages.size(); ++p) {
    text += QStringLiteral("=== page %1\n").arg(p + 1);
    for (QString line : run.pages[p]) {
      while (line.endsWith(u' ')) line.chop(1);
      text += line + u'\n';
    }
  }
  const QString path = SourceDir() + QStringLiteral("/tests/golden/printing/") + name + QStringLiteral(".txt");
  if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    return;
  }
  // As text, so that a difference shows line by line.
  EXPECT_EQ(text.toStdString(), ReadTextFile(path).toStdString()) << "golden " << name.toStdString();
}

// The report is looked up by the profile's component name among the form's direct children. When
// there is none, the result stays empty and nothing is raised.
CertificateRun ReportOf(TForm& form, const QString& exportName) {
  CertificateRun run;
  const hostsim::PageProfile& profile = hostsim::PageProfileFor(exportName);
  if (auto* report = form.findChild<TRDprint*>(QLatin1String(profile.component), Qt::FindDirectChildrenOnly)) {
    run.log = report->PlacementLog();
    // A job that does not fit the paper raises. It is caught here so that the page grids are still
    // collected; escp then stays empty and paper holds the reason.
    try {
      run.escp = report->ToEscP({hostsim::PaperLinesFor(exportName), true});
    } catch (const Exception& e) {
      run.paper = e.Message();
    }
    // PageGrid counts pages from 1, while the vector holds page 1 at index 0.
    for (int page = 1; page <= report->PageCount(); ++page) run.pages.push_back(report->PageGrid(page));
  }
  return run;
}

void LoadDemoData(ErpTestDatabase& erp) { LoadDemoScripts(*erp.db); }

CertificateForm::CertificateForm(ErpTestDatabase& erp, const QString& exportName, std::function<void(void*)> call)
    : erp_(erp) {
  entry_.index = hostsim::EntryIndexOf(exportName);
  entry_.session = erp.session;
  entry_.call =
      call ? std::move(call) : [](void*) { throw Exception(QStringLiteral("CertificateForm: no routine given")); };
  // A database already registered under the name is used and given the test's session if it has
  // another. Otherwise the fixture registers one of its own. Both happen before the form is
  // created.
  TDatabaseRef found = TDatabase::Find(kDataBaseName);
  TDatabase* database = found.get();
  if (!database) {
    ownDatabase_ = std::make_unique<TDatabase>();
    ownDatabase_->SetDatabaseName(kDataBaseName);
    database = ownDatabase_.get();
  }
  if (database->Handle() != erp.session.get()) database->SetHandle(erp.session.get());
  form_ = hostsim::CreateCertificateForm(entry_, nullptr);
}

CertificateForm::~CertificateForm() {
  // The form goes first, while its database still has the session. The fixture's own database then
  // lets go of the handle, which belongs to the test database; one that was merely found keeps it.
  form_->Free();
  if (ownDatabase_) ownDatabase_->SetHandle(nullptr);
}

// Throws std::bad_cast when the entry point uses the stand-alone form, so SelectOrders, FromHost
// and FromRows work for the other kind only.
hostsim::TF_CertificadoInspecaoHost& CertificateForm::Form() const {
  return dynamic_cast<hostsim::TF_CertificadoInspecaoHost&>(*form_);
}

hostsim::TF_CertificadoInspecaoAvulsaHost& CertificateForm::StandAloneForm() const {
  return dynamic_cast<hostsim::TF_CertificadoInspecaoAvulsaHost&>(*form_);
}

void CertificateForm::SelectOrders(int romaneio, const std::vector<int>& orders) {
  auto& f = Form();
  if (!f.Q_Romaneios->Locate(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio))
    throw Exception(QStringLiteral("CertificateForm: no shipping list %1").arg(romaneio));
  // Selections add up, so those of an earlier call are cleared first.
  f.DBGrid2->SelectedRows().Clear();
  for (int order : orders) {
    if (!f.Q_Pedidos->Locate(QStringLiteral("SEQUENCIAL_PEDIDO"), order))
      throw Exception(QStringLiteral("CertificateForm: no order %1 on shipping list %2").arg(order).arg(romaneio));
    // Marks the row that Locate has just made current. An order that is not on the list raises
    // above, so a test cannot go on with fewer orders than it named.
    f.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
  }
}

void CertificateForm::FromHost(int romaneio, const std::vector<int>& orders) {
  SelectOrders(romaneio, orders);
  auto& f = Form();
  hostsim::PrepareDocument(f, *erp_.session, hostsim::SelectedOrders(f),
                           f.Q_Romaneios->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger());
}

void CertificateForm::FromRows(const QStringList& columns, const std::vector<std::vector<Variant>>& rows,
                               const std::vector<int>& orders, int company) {
  auto& f = Form();
  // Without orders the key list is left as it stands, not emptied.
  if (!orders.empty()) hostsim::FillOrderKeyList(*erp_.session, orders);
  hostsim::OpenDocumentQueries(f, company);
  TQuery& report = *f.Q_Relatorio;
  // The report query gets its own SQL after the host has opened its queries, and the document
  // fields are set once the new rows are open. Opening the host's queries later could put the
  // host's SQL back.
  report.Close();
  report.SQL.SetText(RowsSelect(columns, rows.size()));
  // A row with fewer values than there are columns throws from at(); surplus values are ignored.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < columns.size(); ++c)
      report.ParamByName(QStringLiteral("R%1C%2").arg(r).arg(c)).SetValue(rows[r].at(std::size_t(c)));
  report.Open();
  hostsim::SetDocumentFields(f, *erp_.session, int(orders.size()));
}

void CertificateForm::FromItems(const std::vector<std::vector<Variant>>& items, int company) {
  // The table is emptied first, so the form shows these items alone, numbered from 1 in the order
  // given.
  erp_.session->Execute(QStringLiteral("DELETE FROM KESTO_VEN.TEMP_CERTIFICADO_AVULSA"));
  int sequence = 0;
  for (const auto& item : items)
    erp_.session->Execute(
        QStringLiteral("INSERT INTO KESTO_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA) "
                       "VALUES (:1, :2, :3, :4, :5)"),
        {{QStringLiteral("1"), ++sequence},
         {QStringLiteral("2"), item.at(0)},
         {QStringLiteral("3"), item.at(1)},
         {QStringLiteral("4"), item.at(2)},
         {QStringLiteral("5"), item.at(3)}});
  hostsim::OpenStandAloneQueries(StandAloneForm(), company);
}

CertificateRun CertificateForm::Run(const std::function<void(void*)>& routine) {
  CertificateRun run;
  const QString exportName = QLatin1String(entry_.Info().exportName);
  // The host's step ends its transaction once; a routine committing on its
  // own would end it once more.
  const unsigned long long ended = erp_.session->TransactionsEnded();
  // With no transaction open beforehand, the step may end one: a count of 1 is fine and 2 means
  // the routine committed as well. If the caller already had one open, a single end is too many.
  const bool own = !erp_.session->InTransaction();
  try {
    hostsim::PrintThroughEntry(*form_, *erp_.session, exportName, routine, TRDOutput::None());
  } catch (const EAbort&) {
    run.aborted = true;
  } catch (const Exception& e) {
    run.error = e.Message();
  }
  run.endedTransaction = erp_.session->TransactionsEnded() - ended > (own ? 1u : 0u);
  // The report is read after a failed run too, so a test can see how far the routine got.
  const CertificateRun report = ReportOf(*form_, exportName);
  run.log = report.log;
  run.paper = report.paper;
  run.pages = report.pages;
  run.escp = report.escp;
  // No printed document may carry a text over another, nor one that runs
  // past the paper's edge: every run of every routine fails on an overlap
  // or a cut at the edge the placement log marks.
  static const QRegularExpression cut(QStringLiteral("^p\\d+ l-?\\d+ c-?\\d+ f\\d+ ok( overlap)? cut "));
  // A line can land in both lists: "p1 l3 c70 f1 ok overlap cut " followed by more text matches
  // either test. The failures are recorded without leaving the function, so the caller still gets
  // its run.
  QStringList overlaps, cuts;
  for (const QString& line : run.log.split(u'\n')) {
    if (line.contains(QLatin1String(" ok overlap"))) overlaps << line;
    if (line.contains(cut)) cuts << line;
  }
  if (!overlaps.isEmpty())
    ADD_FAILURE() << exportName.toStdString() << ": texts over others:\n" << overlaps.join(u'\n').toStdString();
  if (!cuts.isEmpty())
    ADD_FAILURE() << exportName.toStdString() << ": texts past the page's edge:\n" << cuts.join(u'\n').toStdString();

  // Takes in all marked lots, including those marked before this run.
  const engine::Result marks = erp_.session->Execute(QStringLiteral(
      "SELECT ID_LOTE_ENTRADA, NUMERO_CAIXA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KESTO_PCP.LOTE_ENTRADA "
      "WHERE TIPO_DOCUMENTO IS NOT NULL OR NUMERO_DOCUMENTO IS NOT NULL ORDER BY ID_LOTE_ENTRADA"));
  for (const auto& row : marks.rows)
    run.marks.push_back({row[0].AsInt64(), row[1].AsString(), row[2].AsString(), row[3]});
  const engine::Result keys =
      erp_.session->Execute(QStringLiteral("SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY NUMERO"));
  for (const auto& row : keys.rows) run.keyList0.push_back(row[0].AsInt64());

  // The saved values exist on one kind of form only; for the stand-alone form those fields keep
  // their defaults.
  if (auto* f = dynamic_cast<TF_CertificadoInspecao*>(form_)) {
    run.consignatarioGuardado = f->ConsignatarioGuardado;
    run.destinoGuardado = f->DestinoGuardado;
    run.totalQuantidadeGuardado = f->TotalQuantidadeGuardado;
    run.totalPesoGuardado = f->TotalPesoGuardado;
    run.imprimeDiversos = f->ImprimeDiversos;
    run.diversosVerificado = f->DiversosVerificado;
    run.memo1 = f->Memo1->Text();
  } else if (auto* a = dynamic_cast<TF_CertificadoInspecaoAvulsa*>(form_)) {
    run.memo1 = a->Memo1->Text();
  }
  return run;
}

}  // namespace testsupport
