#pragma once
// A host certificate form for a test: offscreen, on a test database, filled as
// the host fills it (from a shipping list and its orders, through the host's
// SQL) or with report rows written as data, its report opened in memory with
// the entry point's page profile, and one print routine run on it. The run
// tells what the routine left behind.
//
//   testsupport::ErpTestDatabase erp(testsupport::ErpContents::Demo);
//   testsupport::CertificateForm cf(erp, "ex_impressao_certificado_sanitario_zelkora");
//   cf.FromHost(5003, {7004, 7005});
//   testsupport::CertificateRun run = cf.Run(&ImpressaoCertificadoSanitarioZelkora);
//   EXPECT_TRUE(run.log.contains("CONTINUA..."));
//
// "Data_Base" must stand on the test database's session: the library's (when
// a test loaded it and ran DBSync), else the fixture adopts the session in one
// of its own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "hostsim/CertificateForms.h"
#include "platform/rtl/Variant.h"
#include "support/ErpTestDatabase.h"

class TDatabase;

namespace testsupport {

// Loads erpdb/demo into the test database, as the host's first run does (a
// database made with ErpContents::Demo holds it already).
void LoadDemoData(ErpTestDatabase& erp);

// An inbound lot that carries a document mark.
struct LotMark {
  qint64 lote = 0;
  QString caixa;
  QString tipo;
  Variant numero;
};

struct CertificateRun {
  QString error;         // the message of what the routine raised ("" when it returned)
  bool aborted = false;  // it ended with the silent abort
  // The report the routine printed on (the profile's), kept in memory.
  QString log;
  std::vector<QStringList> pages;
  // Why the raw job would refuse the pages on the entry's paper ("" when
  // every page fits it).
  QString paper;
  QByteArray escp;  // the raw job on the entry's paper (empty when it refused)
  // The routine ended the host's transaction itself (a COMMIT or ROLLBACK of its own).
  bool endedTransaction = false;
  // What it left in the database and on the form.
  std::vector<LotMark> marks;  // every marked lot, by lot
  std::vector<qint64> keyList0;
  QString consignatarioGuardado, destinoGuardado;
  double totalQuantidadeGuardado = 0, totalPesoGuardado = 0;
  bool imprimeDiversos = false, diversosVerificado = false;
  QString memo1;
};

// A run's placement log and page grids (lines right-trimmed) against the
// stored text tests/golden/printing/<name>.txt, one for both storages;
// QV_UPDATE_GOLDEN=1 writes it anew. The run must fit its paper and leave
// the host's transaction to the host.
void ExpectGolden(const QString& name, const CertificateRun& run);

// What the entry's report on a host's certificate form holds (its page
// profile's report: the open one, or the last closed): the placement log,
// the page grids and whether its raw job fits the entry's paper.
CertificateRun ReportOf(TForm& form, const QString& exportName);

class CertificateForm {
 public:
  // The form of the entry point (the stand-alone one for the "avulso" exports);
  // `call` is what its report buttons call (by default: nothing may).
  CertificateForm(ErpTestDatabase& erp, const QString& exportName, std::function<void(void*)> call = {});
  ~CertificateForm();
  CertificateForm(const CertificateForm&) = delete;
  CertificateForm& operator=(const CertificateForm&) = delete;

  hostsim::TF_CertificadoInspecaoHost& Form() const;
  hostsim::TF_CertificadoInspecaoAvulsaHost& StandAloneForm() const;
  TForm& AnyForm() const { return *form_; }
  const hostsim::PrintEntry& Entry() const { return entry_; }

  // Chooses the shipping list and selects those of its orders in the grid, as a person does.
  void SelectOrders(int romaneio, const std::vector<int>& orders);
  // The report as the host prepares it for those orders.
  void FromHost(int romaneio, const std::vector<int>& orders);
  // Q_Relatorio selects exactly these rows (values bound, columns named);
  // key list 0 := orders; the other queries on the host's SQL for `company`.
  void FromRows(const QStringList& columns, const std::vector<std::vector<Variant>>& rows,
                const std::vector<int>& orders = {}, int company = 1);
  // Stand-alone form: its items (DESCRICAO, PESO, VOLUME, NATUREZA) typed, the queries opened.
  void FromItems(const std::vector<std::vector<Variant>>& items, int company = 1);

  // Runs the routine as the host's flow does for the entry, the report kept in memory.
  CertificateRun Run(const std::function<void(void* formVariable)>& routine);

 private:
  ErpTestDatabase& erp_;
  hostsim::PrintEntry entry_;
  std::unique_ptr<TDatabase> ownDatabase_;
  TForm* form_ = nullptr;
};

}  // namespace testsupport
