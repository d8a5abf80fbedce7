#pragma once
// What the tests of the small-driver certificates and guides share: the
// routines by name, a run on report rows at the fixed clock (2026-01-15
// 10:30), the struck lines of a page.

#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"

namespace motorista {

struct Rotina {
  const char* exportName;
  void (*routine)(void*);
  bool comestivel;  // runs the edible check over key list 0
  const char* tipo;  // the kind it marks when the host's choice is the entry's own
  bool prg6111 = false;  // its marking's cursor carries the program number 6111
};

inline const Rotina kGuiaZelkora{"ex_ImpressaoGuiaTransitoZelkora", &ImpressaoGuiaTransitoZelkora, true, "G"};
inline const Rotina kHexford{"ex_impressao_certificado_sanitario_hexford", &ImpressaoCertificadoSanitarioHexford, true,
                             "C"};
inline const Rotina kWQX{"ex_impressao_certificado_sanitario_wqx_alimentos", &ImpressaoCertificadoSanitarioWQXAlimentos,
                         true, "C"};
inline const Rotina kGuiaHexford{"ex_impressao_guia_transito_hexford", &ImpressaoGuiaTransitoHexford, false, "G"};
inline const Rotina kGuiaWQX{"ex_impressao_guia_transito_wqx_alimentos", &ImpressaoGuiaTransitoWQXAlimentos, false,
                             "G"};

inline const Rotina kQuintoro{"ex_impressao_certificado_sanitario_quintoro", &ImpressaoCertificadoSanitarioQuintoro,
                              false, "C", true};
inline const Rotina kGuiaQuintoro{"ex_impressao_guia_transito_quintoro", &ImpressaoGuiaTransitoQuintoro, false, "G"};
inline const Rotina kMervanu{"ex_impressao_certificado_sanitario_mervanu", &ImpressaoCertificadoSanitarioMervanu,
                             false, "C", true};

inline const Rotina kGuiaLumbra{"ex_ImpressaoGuiaTransitoLumbra", &ImpressaoGuiaTransitoLumbra, false, "G"};
inline const Rotina kGuiaLumbraVremontalia{"ex_impressao_guia_transito_lumbra_vremontalia",
                                           &ImpressaoGuiaTransitoLumbraVremontalia, false, "G"};
inline const Rotina kGuiaMervanu{"ex_impressao_guia_transito_mervanu", &ImpressaoGuiaTransitoMervanu, false, "G"};

inline const Rotina kGuiaArvik{"ex_impressao_guia_transito_arvik", &ImpressaoGuiaTransitoArvik, false, "G"};

inline const Rotina* const kTodas[] = {&kGuiaZelkora, &kHexford,      &kWQX,       &kGuiaHexford,
                                       &kGuiaWQX,     &kQuintoro,     &kGuiaQuintoro, &kGuiaLumbra,
                                       &kGuiaLumbraVremontalia, &kGuiaMervanu, &kMervanu, &kGuiaArvik};

// The rows with the lots' production and expiry text, row by row ("" for none).
inline printtest::ReportRows ComProducao(printtest::ReportRows rows, const std::vector<QString>& producao) {
  rows.columns << QStringLiteral("producao_validade_produto");
  for (std::size_t i = 0; i < rows.rows.size(); ++i)
    rows.rows[i].push_back(i < producao.size() ? Variant(producao[i]) : Variant(QString()));
  return rows;
}

// The rows with the seal time the host's report gives (HORA_LACRE, which the
// form's own footers print), unless they have it.
inline printtest::ReportRows ComHoraLacre(printtest::ReportRows rows) {
  if (rows.columns.contains(QStringLiteral("HORA_LACRE"))) return rows;
  rows.columns << QStringLiteral("HORA_LACRE");
  for (auto& row : rows.rows) row.push_back(Variant(QStringLiteral("07:40")));
  return rows;
}

// The lines of a page holding a run of `width` stars at the column.
inline std::vector<int> Riscadas(const std::vector<printtest::Placement>& log, int page, int column, int width) {
  std::vector<int> lines;
  for (const auto& p : log)
    if (p.page == page && p.column == column && p.text == QString(width, u'*')) lines.push_back(p.line);
  return lines;
}

class MotoristaTest : public printtest::RoutineTest {
 protected:
  void SetUp() override {
    RoutineTest::SetUp();
    Clock::Set(EncodeDateTime(2026, 1, 15, 10, 30, 0, 0));
  }
  testsupport::CertificateRun Run(const Rotina& r, const printtest::ReportRows& rows,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return RunRoutine(QString::fromLatin1(r.exportName), r.routine, ComHoraLacre(rows), OrdersOf(rows), prepare);
  }
  testsupport::CertificateRun Run(const Rotina& r, int items,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return Run(r, printtest::ReportRows().Items(items), prepare);
  }
};

}  // namespace motorista
