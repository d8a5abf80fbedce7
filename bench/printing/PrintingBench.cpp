// The print engine on 1,000 item rows: the whole Zelkora certificate and guide into a
// memory report against a loop placing the same texts with ImpF and against
// its item lines written by hand; the Vashkelin guide with a memo of 20 lines
// and the stand-alone certificate with a memo of 2,000 characters against
// ImpF of their texts likewise; the whole Brensol and Brensol Arvik
// certificates and the Velmorad guide (which mark each order and product of
// the rows once: three pairs here) against 1,000 marking blocks alone (what
// marking every row cost), and the Velmorad guide with and without its
// marks, through the host's print step (its transaction and its commit); the
// Tuvenlar layout, which runs no statement of its own, in item lines a
// second; the layouts that install a query of their own (per invoice, the
// Kravenholt ones and the Tuvenlar Norte certificate, and the Tuvenlar guide)
// on 1,000 rows in 100 invoices against their query alone, and their
// layouts on rows in memory; every other layout of the certificate form, and
// the stand-alone pair, on the 1,000 rows against their report query alone
// (BM_ConsultaRelatorio, BM_ConsultaAvulsa).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRegularExpression>

#include "host/Library.h"
#include "platform/data/DBTables.h"
#include "platform/engine/Engine.h"
#include "platform/rtl/Paths.h"
#include "framework/Rotinas.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/FormularioCertificado.h"
#include "printing/LayoutsPorNota.h"
#include "printing/PassosBanco.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "hostsim/CertificatePrint.h"
#include "hostsim/PageProfiles.h"
#include "printing/PrintTestSupport.h"
#include "support/CertificateForm.h"

namespace {

constexpr int kItens = 1000;

// One database with the demo data, the library given its session, and a
// certificate form whose report query gives 1,000 rows kept in memory.
struct Bancada {
  Bancada() {
    LibrarySettings::Set(QString::fromLatin1(engine::kRolePasswordSetting), erp.rolePassword);
    testsupport::LoadDemoData(erp);
    library::Load();
    library::DBSync(erp.session.get());
    erp.session->Execute(QStringLiteral(
        "BEGIN FOR I IN 1 .. %1 LOOP INSERT INTO KESTO_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, "
        "NATUREZA) VALUES (I, 'CARNE BOVINA CONGELADA - ITEM ' || I, 10.5 * I, I, 'CAIXA'); END LOOP; END;")
                             .arg(kItens));
  }
  std::unique_ptr<testsupport::CertificateForm> Formulario(const char* exportName) {
    auto cf = std::make_unique<testsupport::CertificateForm>(erp, QString::fromLatin1(exportName));
    cf->FromHost(5003, {7005});
    TQuery& r = *cf->Form().Q_Relatorio;
    r.Close();
    r.SQL.SetText(QStringLiteral(
        "SELECT DESCRICAO, PESO, VOLUME QUANTIDADE, NATUREZA NATUREZA_VOLUME, '13002' NOTAS, 'CLIENTE A' CONSIGNATARIO, "
        "'CIDADE A - GO' DESTINO, 'REMETENTE R' REMETENTE, 'EMBARCADOR E' EMBARCADOR, 'PONTO P' PONTO_EMBARQUE, "
        "'MARCA M' MARCA, ' ' ESTABELECIMENTO_ORIGEM, 2207 SIF, 'PLC1234' PLACAS, 'VEI5678' PLACA_VEICULO, "
        "'CAMINHAO' MEIO_TRANSPORTE, 'L-77' NUMERO_LACRE, 'CIDADE - MT' CIDADE, SYSDATE DATA_EMISSAO, "
        "'OBSERVACAO' OBSERVACAO_CERTIFICADO, DECODE(MOD(SEQUENCIA, 3), 0, 7004, 7005) SEQUENCIAL_PEDIDO, "
        "DECODE(MOD(SEQUENCIA, 3), 2, 102, 101) SEQUENCIAL_PRODUTO, 3 CODIGO_EMPRESA, "
        "'06:45' HORA_LACRE, 2207 SIF_EMPRESA, VOLUME NUMERO_VOLUMES, NATUREZA EMBALAGEM, 'F' NOME_FANTASIA "
        "FROM KESTO_VEN.TEMP_CERTIFICADO_AVULSA ORDER BY SEQUENCIA"));
    r.Open();
    return cf;
  }
  testsupport::ErpTestDatabase erp;
};

Bancada& Compartilhada() {
  static Bancada b;
  return b;
}

// The routine once on its open report, which is kept in memory.
void Imprime(TForm& f, TRDprint& report, void (*routine)(void*)) {
  report.Abrir();
  TForm* variable = &f;
  routine(&variable);
  report.Fechar();
}

// The report the entry's page profile names.
TRDprint& RelatorioDe(TF_CertificadoInspecao& f, const char* exportName) {
  return QLatin1String(hostsim::PageProfileFor(QLatin1String(exportName)).component) == QLatin1String("RDprint2")
             ? *f.RDprint2
             : *f.RDprint1;
}

// A memo of `linhas` lines of 70 characters (the guides print its lines).
void Memo(TF_CertificadoInspecao& f, int linhas) {
  QStringList texto;
  for (int i = 0; i < linhas; ++i) texto << QStringLiteral("LINHA %1 DA OBSERVACAO ").arg(i + 1, 2).leftJustified(70, u'.');
  f.Memo1->SetText(texto.join(QStringLiteral("\r\n")));
}

// A whole routine on the 1,000 rows of its entry's form (with a memo of that many lines).
void BM_Rotina(benchmark::State& state, const char* exportName, void (*routine)(void*), int linhasMemo = 0) {
  auto cf = Compartilhada().Formulario(exportName);
  TF_CertificadoInspecao& f = cf->Form();
  Memo(f, linhasMemo);
  TRDprint& report = RelatorioDe(f, exportName);
  for (auto _ : state) Imprime(f, report, routine);
  state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK_CAPTURE(BM_Rotina, Zelkora, "ex_impressao_certificado_sanitario_zelkora", &ImpressaoCertificadoSanitarioZelkora)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rotina, Brensol, "ex_impressao_certificado_sanitario_brensol", &ImpressaoCertificadoSanitarioBrensol)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rotina, BrensolArvik, "ex_ImpressaoCertificadoSanitarioBrensolArvik",
                  &ImpressaoCertificadoSanitarioBrensolArvik)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rotina, GuiaVelmorad, "ex_impressao_guia_transito_velmorad", &ImpressaoGuiaTransitoVelmorad)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rotina, GuiaZelkora, "ex_ImpressaoGuiaTransitoZelkora", &ImpressaoGuiaTransitoZelkora)
    ->Unit(benchmark::kMillisecond);
// A layout that runs no statement of its own: item lines a second.
BENCHMARK_CAPTURE(BM_Rotina, LayoutTuvenlar, "ex_impressao_certificado_sanitario_tuvenlar",
                  &ImpressaoCertificadoSanitarioTuvenlar)
    ->Unit(benchmark::kMillisecond);
// The memo joined with the order's observation for the print and its 20 lines.
BENCHMARK_CAPTURE(BM_Rotina, VashkelinMemo20, "ex_impressao_guia_transito_vashkelin", &ImpressaoGuiaTransitoVashkelin, 20)
    ->Unit(benchmark::kMillisecond);

// A query opened and walked, every column of every row read as text: what
// the layouts' figures are set against.
void LeConsulta(TQuery& r) {
  r.Close();
  r.Open();
  for (r.First(); !r.Eof(); r.Next())
    for (int c = 0; c < r.FieldCount(); ++c) benchmark::DoNotOptimize(r.Fields(c)->AsString());
}
// The report query of BM_Rotina and BM_Layout (1,000 rows of 28 columns) alone.
void BM_ConsultaRelatorio(benchmark::State& state) {
  auto cf = Compartilhada().Formulario("ex_impressao_certificado_sanitario_zelkora");
  for (auto _ : state) LeConsulta(*cf->Form().Q_Relatorio);
  state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK(BM_ConsultaRelatorio)->Unit(benchmark::kMillisecond);

// Every layout of the certificate form that prints the host's report, on
// its 1,000 rows (the per-invoice ones and the Tuvenlar guide install a
// query of their own: BM_LayoutPorNota): the prints of each page cut to
// their rooms included; the lot marks of the layouts that mark each row
// run with them (BM_SoMarcacao gives their share).
#define QV_BENCH_LAYOUT(exportName, routine, kind, customer)                                                 \
  if (std::string(#exportName).find("avulso") == std::string::npos &&                                     \
      std::string(#exportName).find("kravenholt") == std::string::npos &&                                 \
      std::string(#exportName) != "ex_impressao_certificado_sanitario_tuvenlarnorte" &&                   \
      std::string(#exportName) != "ex_impressao_guia_transito_tuvenlar")                                  \
    benchmark::RegisterBenchmark("BM_Layout/" #exportName, [](benchmark::State& state) {                \
      BM_Rotina(state, #exportName, &routine);                                                            \
    })->Unit(benchmark::kMillisecond);
const bool kTodosOsLayouts = [] {
  QV_PRINT_ENTRY_POINTS(QV_BENCH_LAYOUT)
  return true;
}();
#undef QV_BENCH_LAYOUT

}  // namespace

namespace impressao {
extern const Layout& kLayoutGuiaVelmorad;
}  // namespace impressao

namespace {

// The Velmorad guide as the host prints it (its report kept in memory): the
// routine and the commit of its marks in one transaction, against the same
// layout with no marks (the same rows, window and blocks).
void BM_GuiaVelmoradNoHost(benchmark::State& state, bool marcas) {
  const char* exportName = "ex_impressao_guia_transito_velmorad";
  auto cf = Compartilhada().Formulario(exportName);
  impressao::Layout semMarcas = impressao::kLayoutGuiaVelmorad;
  semMarcas.marcacao = {};
  const std::function<void(void*)> rotina = [&](void* variable) {
    if (marcas)
      ImpressaoGuiaTransitoVelmorad(variable);
    else
      impressao::Executa(variable, semMarcas);
  };
  for (auto _ : state)
    hostsim::PrintThroughEntry(cf->Form(), *Compartilhada().erp.session, QLatin1String(exportName), rotina,
                               TRDOutput::None());
  state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK_CAPTURE(BM_GuiaVelmoradNoHost, ComMarcas, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GuiaVelmoradNoHost, SemMarcas, false)->Unit(benchmark::kMillisecond);

// The texts a routine placed on the report, at the same places, straight into ImpF.
void ReplicaComImpF(benchmark::State& state, TRDprint& report) {
  struct Texto {
    int line, column, font;
    QString text;
  };
  std::vector<std::vector<Texto>> pages(1);
  static const QRegularExpression row(QStringLiteral(R"re(^p\d+ l(-?\d+) c(-?\d+) f(\d+) \S+(?: overlap)?(?: cut)? "(.*)"$)re"));
  for (const QString& line : report.PlacementLog().split(u'\n')) {
    if (line.startsWith(QStringLiteral("newpage"))) pages.emplace_back();
    const auto m = row.match(line);
    if (m.hasMatch())
      pages.back().push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4)});
  }
  for (auto _ : state) {
    report.Abrir();
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (p > 0) report.NovaPagina();
      for (const Texto& t : pages[p]) report.ImpF(t.line, t.column, clNone, t.font, t.text);
    }
    report.Fechar();
  }
  state.SetItemsProcessed(state.iterations() * kItens);
}

// The same texts at the same places as the routine placed them, straight into ImpF.
void BM_SoImpF(benchmark::State& state, const char* exportName, void (*routine)(void*), int linhasMemo = 0) {
  auto cf = Compartilhada().Formulario(exportName);
  Memo(cf->Form(), linhasMemo);
  TRDprint& report = RelatorioDe(cf->Form(), exportName);
  Imprime(cf->Form(), report, routine);
  ReplicaComImpF(state, report);
}
BENCHMARK_CAPTURE(BM_SoImpF, Zelkora, "ex_impressao_certificado_sanitario_zelkora", &ImpressaoCertificadoSanitarioZelkora)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SoImpF, GuiaZelkora, "ex_ImpressaoGuiaTransitoZelkora", &ImpressaoGuiaTransitoZelkora)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SoImpF, VashkelinMemo20, "ex_impressao_guia_transito_vashkelin", &ImpressaoGuiaTransitoVashkelin, 20)
    ->Unit(benchmark::kMillisecond);

// The item lines written by hand: the same rows read, formatted and placed,
// with the same call after each, and no engine between.
void BM_ZelkoraItensAMao(benchmark::State& state) {
  auto cf = Compartilhada().Formulario("ex_impressao_certificado_sanitario_zelkora");
  TF_CertificadoInspecao& f = cf->Form();
  TQuery& r = *f.Q_Relatorio;
  TRDprint& report = *f.RDprint1;
  const auto metodo = FixaMetodoFaturamento();
  for (auto _ : state) {
    report.Abrir();
    int linha = 15;
    for (r.First(); !r.Eof();) {
      if (linha == 25) {
        report.NovaPagina();
        linha = 15;
      }
      report.ImpF(linha, 3, clNone, 64, r.FieldByName(QStringLiteral("DESCRICAO"))->AsString());
      report.ImpF(linha, 71, clNone, 64,
                  AlinharDireita(FormatFloat(QStringLiteral(",0.000"), r.FieldByName(QStringLiteral("PESO"))->AsFloat()), 15));
      report.ImpF(linha, 91, clNone, 64,
                  AlinharDireita(FormatFloat(QStringLiteral(",0.00"), r.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat()), 9));
      report.ImpF(linha, 108, clNone, 64, r.FieldByName(QStringLiteral("NATUREZA_VOLUME"))->AsString());
      r.Next();
      ++linha;
      f.VerificaDiversos();
    }
    report.Fechar();
  }
  state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK(BM_ZelkoraItensAMao)->Unit(benchmark::kMillisecond);

// The stand-alone certificate of the 1,000 items and a memo of 2,000
// characters, and the same texts placed with ImpF.
std::unique_ptr<testsupport::CertificateForm> FormularioAvulso() {
  auto cf = std::make_unique<testsupport::CertificateForm>(
      Compartilhada().erp, QStringLiteral("ex_impressao_certificado_sanitario_avulso_kravenholt"));
  hostsim::OpenStandAloneQueries(cf->StandAloneForm(), 1);
  QString memo;
  for (int i = 0; i < 2000; ++i) memo += QChar(u'a' + i % 26);
  cf->StandAloneForm().Memo1->SetText(memo);
  return cf;
}
void BM_CertificadoAvulso(benchmark::State& state) {
  auto cf = FormularioAvulso();
  for (auto _ : state)
    Imprime(cf->StandAloneForm(), *cf->StandAloneForm().RDprint1, &ImpressaoCertificadoSanitarioAvulsoKravenholt);
  state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK(BM_CertificadoAvulso)->Unit(benchmark::kMillisecond);
void BM_CertificadoAvulsoSoImpF(benchmark::State& state) {
  auto cf = FormularioAvulso();
  TRDprint& report = *cf->StandAloneForm().RDprint1;
  Imprime(cf->StandAloneForm(), report, &ImpressaoCertificadoSanitarioAvulsoKravenholt);
  ReplicaComImpF(state, report);
}
BENCHMARK(BM_CertificadoAvulsoSoImpF)->Unit(benchmark::kMillisecond);
void BM_GuiaAvulsa(benchmark::State& state) {
  auto cf = FormularioAvulso();
  for (auto _ : state) Imprime(cf->StandAloneForm(), *cf->StandAloneForm().RDprint1, &ImpressaoGuiaTransitoAvulsoKravenholt);
  state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK(BM_GuiaAvulsa)->Unit(benchmark::kMillisecond);
// The stand-alone pair's own query (its 1,000 typed items) alone.
void BM_ConsultaAvulsa(benchmark::State& state) {
  auto cf = FormularioAvulso();
  for (auto _ : state) LeConsulta(*cf->StandAloneForm().Q_Certificado_Avulsa);
  state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK(BM_ConsultaAvulsa)->Unit(benchmark::kMillisecond);

// A routine's 1,000 marking blocks alone, one per row.
void BM_SoMarcacao(benchmark::State& state, const TextoSql* sql) {
  Compartilhada();
  for (auto _ : state)
    for (int i = 0; i < kItens; ++i) impressao::MarcaLotesPorLinha(*sql, 7005, 101, QStringLiteral("C"), 1);
  state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK_CAPTURE(BM_SoMarcacao, Brensol, &impressao::kMarcacaoPorLinhaBrensol)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SoMarcacao, BrensolArvik, &impressao::kMarcacaoPorLinhaBrensolArvik)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SoMarcacao, GuiaVelmorad, &impressao::kMarcacaoPorLinha)->Unit(benchmark::kMillisecond);

// ---- the per-invoice Kravenholt layouts: 1,000 rows in 100 invoices ----

constexpr int kNotasPorNota = 100, kLinhasPorNota = 10;

// A shipping list of 100 orders of company 3, one invoice of ten product
// lines each, in the shared database.
const std::vector<int>& PedidosPorNota() {
  static const std::vector<int> pedidos = [] {
    printtest::Remessa r(*Compartilhada().erp.session, 5200);
    std::vector<int> out;
    for (int i = 0; i < kNotasPorNota; ++i) {
      r.Nota(8000 + i, 16000 + i, kLinhasPorNota);
      out.push_back(8000 + i);
    }
    return out;
  }();
  return pedidos;
}

// The host's form for those orders, all selected.
std::unique_ptr<testsupport::CertificateForm> FormularioPorNota(const char* exportName) {
  const std::vector<int>& pedidos = PedidosPorNota();
  auto cf = std::make_unique<testsupport::CertificateForm>(Compartilhada().erp, QString::fromLatin1(exportName));
  cf->FromHost(5200, pedidos);
  return cf;
}

// The whole routine: key list, its query installed, 100 documents.
void BM_RotinaPorNota(benchmark::State& state, const char* exportName, void (*routine)(void*)) {
  auto cf = FormularioPorNota(exportName);
  for (auto _ : state) Imprime(cf->Form(), *cf->Form().RDprint2, routine);
  state.SetItemsProcessed(state.iterations() * kNotasPorNota * kLinhasPorNota);
}
BENCHMARK_CAPTURE(BM_RotinaPorNota, GuiaKravenholt, "ex_impressao_guia_transito_kravenholtbeef",
                  &ImpressaoGuiaTransitoKravenholt)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RotinaPorNota, CertificadoKravenholt, "ex_impressao_certificado_sanitario_kravenholt",
                  &ImpressaoCertificadoSanitarioKravenholt)
    ->Unit(benchmark::kMillisecond);
// The other two layouts that install a query of their own, on the same list.
BENCHMARK_CAPTURE(BM_RotinaPorNota, CertificadoTuvenlarNorte, "ex_impressao_certificado_sanitario_tuvenlarnorte",
                  &ImpressaoCertificadoSanitarioTuvenlarNorte)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RotinaPorNota, GuiaTuvenlar, "ex_impressao_guia_transito_tuvenlar", &ImpressaoGuiaTransitoTuvenlar)
    ->Unit(benchmark::kMillisecond);

// Its query alone: installed, opened and walked, every column read as text.
void BM_ConsultaPorNota(benchmark::State& state, const TextoSql* sql) {
  auto cf = FormularioPorNota("ex_impressao_guia_transito_kravenholtbeef");
  TQuery& r = *cf->Form().Q_Relatorio;
  for (auto _ : state) {
    impressao::InstalaRelatorio(r, *sql);
    for (r.First(); !r.Eof(); r.Next())
      for (int c = 0; c < r.FieldCount(); ++c) benchmark::DoNotOptimize(r.Fields(c)->AsString());
  }
  state.SetItemsProcessed(state.iterations() * kNotasPorNota * kLinhasPorNota);
}
BENCHMARK_CAPTURE(BM_ConsultaPorNota, GuiaKravenholt, &impressao::kRelatorioPorNota)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsultaPorNota, CertificadoKravenholt, &impressao::kRelatorioPorNotaKravenholt)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConsultaPorNota, GuiaTuvenlar, &impressao::kRelatorioGuiaTuvenlar)->Unit(benchmark::kMillisecond);

// The layout alone, on its rows already in memory (no key list, no query).
void BM_LayoutPorNota(benchmark::State& state, const impressao::Layout* layout, const TextoSql* sql) {
  auto cf = FormularioPorNota("ex_impressao_guia_transito_kravenholtbeef");
  TF_CertificadoInspecao& f = cf->Form();
  impressao::InstalaRelatorio(*f.Q_Relatorio, *sql);
  impressao::Layout semPreparo = *layout;
  semPreparo.preparo = {};
  for (auto _ : state) {
    f.RDprint2->Abrir();
    TForm* variable = &f;
    impressao::Executa(&variable, semPreparo);
    f.RDprint2->Fechar();
  }
  state.SetItemsProcessed(state.iterations() * kNotasPorNota * kLinhasPorNota);
}
BENCHMARK_CAPTURE(BM_LayoutPorNota, GuiaKravenholt, &impressao::kLayoutGuiaKravenholt, &impressao::kRelatorioPorNota)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LayoutPorNota, CertificadoKravenholt, &impressao::kLayoutCertificadoKravenholt,
                  &impressao::kRelatorioPorNotaKravenholt)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LayoutPorNota, CertificadoTuvenlarNorte, &impressao::kLayoutCertificadoTuvenlarNorte,
                  &impressao::kRelatorioPorNota)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LayoutPorNota, GuiaTuvenlar, &impressao::kLayoutGuiaTuvenlar, &impressao::kRelatorioGuiaTuvenlar)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
