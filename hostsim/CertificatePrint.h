#pragma once
// The host's print flow for its certificate forms. "Visualiza" and "Imprime"
// run, in this order:
// - refuse when no order is selected;
// - key list 0 := the selected orders, on the connection the host gave DBSync;
// - open the document queries (company, switches, report, S.I.F. list);
// - set the document's fields: a new NumeroDocumento, DeslocamentoColuna 0,
//   the first row's consignee and destination, QuantidadeRegistros, the
//   document's totals, the "DIVERSOS" decision cleared;
// - open the entry's text report with its page profile, call the entry
//   point with the address of the form variable, and close the report to
//   the preview or the printer.
// The entry's call with its report is one transaction of the host's
// connection: what the routine writes (the document's marks on the inbound
// lots) is committed once the document reached the preview or the printer's
// queue, and rolled back when the call or the output fails (a silent abort
// too) or the print dialog is cancelled; the report is then discarded, never
// shown or printed, and the error goes on to the caller. No lot keeps the
// number of a document that does not exist.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/host/entry_points.h"
#include "platform/print/RDprint.h"

class TForm;
class TF_CertificadoInspecao;
class TF_CertificadoInspecaoAvulsa;

namespace hostsim {

// What a print button of the host calls: an entry point by its place in
// hostapi::kPrintEntryPoints and the function behind it (the plug-in's export,
// or a test's stand-in), on the host's connection and company.
struct PrintEntry {
  std::size_t index = 0;
  std::function<void(void* formVariable)> call;
  std::shared_ptr<engine::Session> session;  // the connection the host gave DBSync
  int company = 1;                           // the host's company (stand-alone documents)

  const hostapi::PrintEntryPoint& Info() const { return hostapi::kPrintEntryPoints[index]; }
  bool StandAlone() const;  // one of the two "avulso" exports
};

// The place of an export in hostapi::kPrintEntryPoints (Exception when there is none).
std::size_t EntryIndexOf(const QString& exportName);

// Where "Imprime" sends a document, from the settings "host/print_queue" (the
// CUPS queue; empty: the default destination), "host/print_mode" ("raw":
// ESC/P for a dot-matrix printer, the default; "graphic": the page as drawn)
// and "host/print_code_page" ("on", the default: the raw job selects the code
// page it writes; "off" for printers that refuse the command).
struct PrinterSetting {
  QString queue;
  bool raw = true;
  bool codePage = true;
  static PrinterSetting FromSettings();
};

enum class TDestinoDocumento { Visualizar, Imprimir };
// The output of a destination for the entry's document: the preview over
// `parent`, or the printer of the settings (a raw job on the entry's paper,
// PaperLinesFor).
TRDOutput OutputFor(TDestinoDocumento destino, QWidget* parent, const QString& exportName);

// The preparation before the entry's call (an empty selection is refused
// first). `company` is the issuing company: the shipping list's.
void FillOrderKeyList(engine::Session& session, const std::vector<int>& orders);
void OpenDocumentQueries(TF_CertificadoInspecao& form, int company);
void SetDocumentFields(TF_CertificadoInspecao& form, engine::Session& session, int orderCount);
void PrepareDocument(TF_CertificadoInspecao& form, engine::Session& session, const std::vector<int>& orders,
                     int company);

// The stand-alone form's queries: its items and the company.
void OpenStandAloneQueries(TF_CertificadoInspecaoAvulsa& form, int company);

// The entry's call with its report on a form already prepared, in one
// transaction of `session` (the connection "Data_Base" stands on). `output`
// None keeps the pages in memory (and counts as delivered). Should the
// connection already be in a transaction, the document's work joins it and
// its owner ends it.
void PrintThroughEntry(TForm& form, engine::Session& session, const QString& exportName,
                       const std::function<void(void*)>& call, const TRDOutput& output);

// The selected orders of the form's grid, in the order of the grid.
std::vector<int> SelectedOrders(TF_CertificadoInspecao& form);

}  // namespace hostsim
