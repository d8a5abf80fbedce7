#pragma once
// What the tests of the two-layout certificates and guides share: the nine
// routines by name, a run on report rows at the fixed clock, the company's
// switch, and the lines of a page that carry observation text.

#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"

namespace familiab {

struct Rotina {
  const char* exportName;
  void (*routine)(void*);
  bool guia;
  int colunaObservacao;  // the observation's printed column (8 + C)
};

inline const Rotina kOlvarine{"ex_impressao_certificado_sanitario_brensol_olvarine",
                              &ImpressaoCertificadoSanitarioBrensolOlvarine, false, 8};
inline const Rotina kQanderos{"ex_impressao_certificado_sanitario_brensol_qanderos",
                              &ImpressaoCertificadoSanitarioBrensolQanderos, false, 8};
inline const Rotina kArvik{"ex_ImpressaoCertificadoSanitarioBrensolArvik", &ImpressaoCertificadoSanitarioBrensolArvik,
                           false, 8};
inline const Rotina kDrovik{"ex_impressao_certificado_sanitario_drovik", &ImpressaoCertificadoSanitarioDrovik, false, 12};
inline const Rotina kPellori{"ex_impressao_certificado_sanitario_pellori", &ImpressaoCertificadoSanitarioPellori, false, 8};
inline const Rotina kVelmorad{"ex_impressao_guia_transito_velmorad", &ImpressaoGuiaTransitoVelmorad, true, 1};
inline const Rotina kGuiaBrensol{"ex_impressao_guia_transito_brensol", &ImpressaoGuiaTransitoBrensol, true, 8};
inline const Rotina kGuiaOlvarine{"ex_impressao_guia_transito_brensol_olvarine", &ImpressaoGuiaTransitoBrensolOlvarine,
                                  true, 8};
inline const Rotina kGuiaArvik{"ex_ImpressaoGuiaTransitoBrensolArvik", &ImpressaoGuiaTransitoBrensolArvik, true, 8};

inline const Rotina* const kTodas[] = {&kOlvarine, &kQanderos, &kArvik, &kDrovik, &kPellori,
                                       &kVelmorad, &kGuiaBrensol, &kGuiaOlvarine, &kGuiaArvik};

// A text whose every tenth character tells its position: "000000001x" ...
inline QString Numerada(int length) {
  QString t;
  for (int i = 1; t.size() < length; ++i) t += QStringLiteral("%1").arg(i % 100, 9, 10, QLatin1Char('0')) + u'x';
  return t.left(length);
}

// The lines of a page that carry observation text at the column: not an item,
// not a struck line, not empty.
inline std::vector<int> LinhasObservacao(const std::vector<printtest::Placement>& log, int page, int column) {
  std::vector<int> lines;
  for (const auto& p : log)
    if (p.page == page && p.column == column && !p.text.isEmpty() && !p.text.startsWith(QStringLiteral("ITEM ")) &&
        p.text != QString(p.text.size(), u'x'))
      lines.push_back(p.line);
  return lines;
}
// The struck lines of a page (a run of "x" at the column).
inline std::vector<int> LinhasRiscadas(const std::vector<printtest::Placement>& log, int page, int column) {
  std::vector<int> lines;
  for (const auto& p : log)
    if (p.page == page && p.column == column && p.text.size() >= 100 && p.text == QString(p.text.size(), u'x'))
      lines.push_back(p.line);
  return lines;
}

class FamiliaBTest : public printtest::RoutineTest {
 protected:
  void SetUp() override {
    RoutineTest::SetUp();
    Clock::Set(EncodeDateTime(2026, 1, 15, 10, 30, 0, 0));
    // An inedible order (tallow) of company 3, one of company 2 and one of company 6.
    printtest::MakeOrder(*erp.session, 9101, {105});
    printtest::MakeOrder(*erp.session, 9102, {105}, 2, QStringLiteral("4630"));
    printtest::MakeOrder(*erp.session, 9106, {105}, 6, QStringLiteral("3306"));
  }
  testsupport::CertificateRun Run(const Rotina& r, const printtest::ReportRows& rows,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {},
                                  const char* exportName = nullptr) {
    return RunRoutine(QString::fromLatin1(exportName ? exportName : r.exportName), r.routine, rows, OrdersOf(rows),
                      prepare);
  }
  // The company's switch of printing its data on the certificate (company 3's rows).
  void ImprimeDados(int value) const {
    erp.session->Execute(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :1 WHERE CODIGO_EMPRESA = 3"),
                         {{QStringLiteral("1"), value}});
  }
};

}  // namespace familiab
