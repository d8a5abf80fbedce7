// Label output: a whole label (request, job thread, lookups over the full
// demo plant's 2,000,000 inbound lots, the layout, a FIFO port) for a ZPL and
// a field layout, with the confirmation pause at 0; the ZPL fill of a 2 KB
// template with 40 columns against a plain QString::replace loop; and
// CriarEtq while another job holds the label lock.
//
//   labels_bench --benchmark_filter=Label     the whole labels (builds the plant cache once)
//   labels_bench --benchmark_filter=Fill      the template fill only

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/engine/Engine.h"
#include "platform/rtl/Paths.h"
#include "support/PlantGenerator.h"
#include "support/PortCapture.h"

namespace {

const char* kBenchSetUp = "BEGIN KESTO.SET_NLS_PARAMETERS; KESTO.PKG_KESTO.SET_EMPRESA(1); END;";

// A copy of the full plant (the jobs stamp layouts and draw numbers) with a
// user, the two layouts and "Data_Base" on it.
struct LabelPlant {
  QTemporaryDir dir;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  std::unique_ptr<TDatabase> database;
  std::unique_ptr<testsupport::PortCapture> lpt;
  std::int64_t lots = 0;

  LabelPlant() {
    const testsupport::PlantDatabase plant = testsupport::PlantDatabaseFile({});
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    QFile::copy(plant.file, file);
    lots = plant.counts.lotes;
    db = engine::Database::Open(file);
    db->CreateUser(QStringLiteral("BENCH"), QStringLiteral("bench-pass"), {});
    auto admin = db->ConnectInternal();
    const QString dados = QStringLiteral(
        "SELECT L.NUMERO_CAIXA, L.PESO, L.QUANTIDADE, L.DATA_PRODUCAO, P.CODIGO_PRODUTO, P.DESCRICAO "
        "FROM KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.PRODUTO P "
        "WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA");
    admin->Execute(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, "
                                  "LAYOUT_ETIQUETA) VALUES (901, 'ZPL', :SQL, 1, 1, :T)"),
                   {{QStringLiteral("SQL"), dados},
                    {QStringLiteral("T"), QStringLiteral("^XA^CI28^FO40,30^A0N,36,36^FD<<CODIGO_PRODUTO>> - <<DESCRICAO>>^FS"
                                                         "^FO40,80^FDPeso <<PESO>> Pecas <<QUANTIDADE>>^FS"
                                                         "^FO40,170^BCN,100,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ")}});
    admin->Execute(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT) "
                                  "VALUES (902, 'CAMPOS', :SQL, 1, 0)"),
                   {{QStringLiteral("SQL"), dados}});
    admin->ExecuteScript(QStringLiteral(
        "INSERT INTO KESTO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM, FIXO) VALUES (9021, 902, 1, 1);\n"
        "INSERT INTO KESTO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM, FIXO) VALUES (9022, 902, 2, 0);\n"
        "INSERT INTO KESTO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, CONTEUDO, FORMATO, TAMANHO) "
        "VALUES (1, 9021, 1, 'V', 'NUMERO_CAIXA', NULL, 14);\n"
        "INSERT INTO KESTO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, CONTEUDO, FORMATO, TAMANHO) "
        "VALUES (2, 9021, 2, 'V', 'PESO', '9990D000', 10);\n"
        "INSERT INTO KESTO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, CONTEUDO, FORMATO, TAMANHO) "
        "VALUES (3, 9021, 3, 'V', 'QUANTIDADE', '990', 4);\n"
        "INSERT INTO KESTO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, CONTEUDO) "
        "VALUES (4, 9022, 1, 'V', 'DESCRICAO');\n"
        "INSERT INTO KESTO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, CONTEUDO, FORMATO) "
        "VALUES (5, 9022, 2, 'V', 'DATA_PRODUCAO', ' DD/MM/YYYY');\n"
        "INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA) "
        "VALUES (903, 'VAZIO', 'SELECT 1 A FROM DUAL', 1, 1, 'A<<A>>');\n"));
    session = db->Connect(QStringLiteral("BENCH"), QStringLiteral("bench-pass"));
    session->Execute(QString::fromLatin1(kBenchSetUp));
    database = std::make_unique<TDatabase>();
    database->SetDatabaseName(QStringLiteral("Data_Base"));
    database->Params().SetText(QStringLiteral("SERVER NAME=%1\nUSER NAME=BENCH\nPASSWORD=bench-pass").arg(file));
    database->AfterConnect = [](TDatabase& d) {
      TQuery q;
      q.DatabaseName = d.DatabaseName();
      q.SQL.Add(QString::fromLatin1(kBenchSetUp));
      q.ExecSQL();
    };
    database->SetHandle(session.get());
    lpt = std::make_unique<testsupport::PortCapture>(QStringLiteral("LPT1"));
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
  }
};

LabelPlant& plant() {
  static LabelPlant p;
  return p;
}

bool waitForJobs() {
  return WaitWhileProcessing([] { return EtiquetasPendentes() == 0; }, 30000);
}

void BM_Label(benchmark::State& state) {
  LabelPlant& p = plant();
  const int layout = int(state.range(0));
  std::int64_t n = 0;
  for (auto _ : state) {
    TEtiqueta etq;
    etq.numeroCaixa = QStringLiteral("ISENTO");
    etq.idLoteEntrada = double((n++ * 7919) % p.lots + 1);
    etq.idLayoutImpressao = layout;
    etq.portaImpressora = QStringLiteral("LPT1");
    etq.imprimeTesteira = true;
    etq.codigoEmpresa = 1;
    etq.qtdEtiquetas = 1;
    TGeraEtiquetaTesteira::CriarEtq(etq, false);
    if (!waitForJobs()) state.SkipWithError("a label job did not end");
  }
  if (p.lpt->Labels().isEmpty()) state.SkipWithError("nothing reached the port");
  p.lpt->Clear();
  state.SetLabel(layout == 901 ? "ZPL" : "field layout");
}
BENCHMARK(BM_Label)->Arg(901)->Arg(902)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A 2 KB template with 40 placeholders, filled from one row.
struct FillCase {
  QString modelo;
  QStringList colunas, valores;
  FillCase() {
    for (int i = 0; i < 40; ++i) {
      colunas << QStringLiteral("COLUNA_%1").arg(i);
      valores << QStringLiteral("valor %1").arg(i);
    }
    while (modelo.size() < 2048)
      for (int i = 0; i < 40 && modelo.size() < 2048; ++i)
        modelo += QStringLiteral("^FO10,%1^A0N,20,20^FD<<%2>>^FS").arg(i * 20).arg(colunas[i]);
  }
};

void BM_FillZpl(benchmark::State& state) {
  const FillCase c;
  for (auto _ : state) benchmark::DoNotOptimize(PreencherModeloZPL(c.modelo, c.colunas, c.valores));
}
BENCHMARK(BM_FillZpl);

void BM_FillPlainReplace(benchmark::State& state) {
  const FillCase c;
  for (auto _ : state) {
    QString texto = c.modelo;
    for (qsizetype i = 0; i < c.colunas.size(); ++i)
      texto.replace(QStringLiteral("<<") + c.colunas[i] + QStringLiteral(">>"), c.valores[i]);
    benchmark::DoNotOptimize(texto);
  }
}
BENCHMARK(BM_FillPlainReplace);

void BM_CriarEtqWhileLocked(benchmark::State& state) {
  LabelPlant& p = plant();
  TEtiqueta etq;
  etq.numeroCaixa = QStringLiteral("ISENTO");
  etq.idLayoutImpressao = 903;
  etq.portaImpressora = QStringLiteral("/dev/null");
  etq.imprimeTesteira = true;
  etq.qtdEtiquetas = 1;
  SecaoCriticaEtiqueta().Enter();  // another job's run, as far as these jobs can tell
  for (auto _ : state) benchmark::DoNotOptimize(TGeraEtiquetaTesteira::CriarEtq(etq, false));
  SecaoCriticaEtiqueta().Leave();
  if (!waitForJobs()) state.SkipWithError("the jobs did not end");
  (void)p;
}
BENCHMARK(BM_CriarEtqWhileLocked)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
