// Label output: a whole label (request, job thread, lookups over the full
// demo plant's 2,000,000 inbound lots, the layout, a FIFO port) for a ZPL and
// a field layout, with the confirmation pause at 0; the ZPL fill of a 2 KB
// template with 40 columns against a plain QString::replace loop; and
// CriarEtq while another job holds the label lock.
//
//   labels_bench --benchmark_filter=Label     the whole labels (builds the plant cache once),
//                                             also with every production step switched on;
//                                             "statements" counts the job connection's per label
//   labels_bench --benchmark_filter=Fill      the template fill only
//   labels_bench --benchmark_filter=WriteLabelPort
//                                             one ZPL label through WriteLabelPort to a TCP
//                                             printer on 127.0.0.1 and to a file port, each
//                                             paired with the same bytes written with write(2)
//                                             directly (mean and p99 of both, and their ratio)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/Fixture.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/engine/Engine.h"
#include "platform/print/LabelPort.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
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
    benchfixture::CopyPlant(plant.file, file);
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

LabelPlant* plant(benchmark::State& state) { return benchfixture::Shared<LabelPlant>(state); }

bool waitForJobs() {
  return WaitWhileProcessing([] { return EtiquetasPendentes() == 0; }, 30000);
}

void BM_Label(benchmark::State& state) {
  LabelPlant* plantOrNull = plant(state);
  if (!plantOrNull) return;
  LabelPlant& p = *plantOrNull;
  const int layout = int(state.range(0));
  std::int64_t n = 0;
  const unsigned long long sent = p.database->WorkerStatementsSent();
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
  // The job's connection's statements per label (its first job's set-up included).
  state.counters["statements"] =
      benchmark::Counter(double(p.database->WorkerStatementsSent() - sent), benchmark::Counter::kAvgIterations);
  state.SetLabel(layout == 901 ? "ZPL" : "field layout");
}
BENCHMARK(BM_Label)->Arg(901)->Arg(902)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The rows the production steps read, put on the plant's copy once: a
// production order with its item, the lot number, the product's language, the
// family of its raw material, a shelf with its slots, the slaughter record,
// and the traced reception the new lots draw on, whose weight is that of a
// received box of its own: a new box row (its id from the boxes' sequence) and
// the inbound lot its trigger makes for it. Answers the failure's text, or
// nothing.
QString setUpProduction(LabelPlant& p) {
  try {
    auto admin = p.db->ConnectInternal();
    admin->ExecuteScript(QStringLiteral(
        "INSERT INTO KESTO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, SITUACAO_PRODUCAO) VALUES (900001, 1, 'Iniciada');\n"
        "INSERT INTO KESTO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, SITUACAO,"
        " QUANTIDADE_PRODUZIDA, QUANTIDADE_PLANEJADA, PERCENTUAL_TOLERANCIA, QUANTIDADE_CABECAS, FATOR_RASTREABILIDADE)"
        " VALUES (900001, 900001, 1, 'B1', 'A', 0, 99999999, 10, 9999999, 4);\n"
        "INSERT INTO KESTO_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, NUMERO_LOTE, CODIGO_EMPRESA) VALUES (900001, 12, 1);\n"
        "INSERT INTO KESTO_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) VALUES (1, 1, 'PRODUTO');\n"
        "INSERT INTO KESTO_MAT.PARAMETROS (CODIGO_EMPRESA, DIAS_FUTUROS_ESTOQUE) VALUES (1, 30);\n"
        "INSERT INTO KESTO_PCP.FAMILIA_RENDIMENTO (ID_FAMILIA_RENDIMENTO, DESCRICAO) VALUES (1, 'BOVINOS');\n"
        "INSERT INTO KESTO_PCP.GRUPO_RENDIMENTO (SEQUENCIAL_PRODUTO, ID_FAMILIA_RENDIMENTO) VALUES (1, 1);\n"
        "INSERT INTO KESTO_PCP.FAMILIA_MATERIA_PRIMA (ID_FAMILIA_RENDIMENTO, SEQUENCIAL_MATERIA_PRIMA) VALUES (1, 2);\n"
        "INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO)"
        " VALUES (900001, 1, 1);\n"
        "INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, NUMERO_CAIXA, PESO)"
        " VALUES (KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL, 1, 'BENCH-PRODUCAO', 999999999);\n"
        "INSERT INTO KESTO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, DATA_ABATE, CRACHA, IMPRIMIU)"
        " VALUES (1, 1, DATE '2024-03-13', '1234A', 1);\n"
        "INSERT INTO KESTO_PCP.PRATELEIRA (ID_PRATELEIRA, NUMERO_PRATELEIRA, CORREDOR, SEQUENCIAL_PRODUTO) VALUES (1, 1, 1, 1);\n"));
    const engine::Result traced = admin->Execute(QStringLiteral(
        "UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_RASTREIO_ORIGEM = 900001 WHERE ID_ITEM_RECEPCAO_PRODUTO ="
        " (SELECT ID_ITEM_RECEPCAO_PRODUTO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO"
        "   WHERE ID_RECEPCAO_PRODUTO = 1 AND NUMERO_CAIXA = 'BENCH-PRODUCAO')"));
    if (traced.rowsAffected != 1)
      return QStringLiteral("the received box BENCH-PRODUCAO has %1 inbound lots, not one").arg(traced.rowsAffected);
    admin->Execute(QStringLiteral("INSERT INTO KESTO_PCP.ITEM_PRATELEIRA (ID_ITEM_PRATELEIRA, ID_PRATELEIRA, ORDEM) "
                                  "SELECT ROWNUM, 1, ROWNUM FROM KESTO_VEN.PRODUTO WHERE ROWNUM <= 2000"));
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

// The same field-layout label with every production step switched on: the
// nineteen checks (all passing), a new inbound lot with its automatic
// production row, two slaughter lots, a shelf slot, a second copy and the
// slaughter record, over the same plant.
void BM_LabelProduction(benchmark::State& state) {
  LabelPlant* plantOrNull = plant(state);
  if (!plantOrNull) return;
  LabelPlant& p = *plantOrNull;
  static const QString failed = setUpProduction(p);
  if (!failed.isEmpty()) {
    state.SkipWithError(("set-up: " + failed).toUtf8().constData());
    return;
  }
  for (auto _ : state) {
    TEtiqueta etq;
    etq.idLoteEntrada = 1.0;
    etq.idLayoutImpressao = 902;
    etq.portaImpressora = QStringLiteral("LPT1");
    etq.imprimeTesteira = true;
    etq.codigoEmpresa = 1;
    etq.qtdEtiquetas = 1;
    etq.validaTesteira = etq.geraLoteEntrada = etq.geraProducaoAutomatica = etq.atualizaPrateleira = true;
    etq.validaPcPrdRastreabilidade = etq.validaTara = etq.validaPeso = etq.validaQtdMinima = etq.validaQtdMaxima = true;
    etq.validaIdiomaProduto = etq.validaPesoMinimoMaximo = etq.validarDataValidade = etq.utilizaRendimento = true;
    etq.OrdemProducaoGenerica = etq.seta2ViaImpressa = etq.setaImpressaoClassificacaoFinalRastreabilidade = true;
    etq.origemProcessoLinha = QStringLiteral("D");
    etq.idTabelaPcp = 900001.0;
    etq.idItemTabelaPcp = 900001.0;
    etq.numeroLote = 12;
    etq.codigoProduto = QStringLiteral("B1");
    etq.sequencialProduto = 1;
    etq.qtdPC = 4;
    etq.qtdPcMinima = 1;
    etq.qtdPcMaxima = 10;
    etq.pesoLiquido = 19.85L;
    etq.pesoMinimo = 1;
    etq.pesoMaximo = 40;
    etq.producao = 1;
    etq.idIdioma = 1.0;
    etq.dataProducao = Date();
    etq.dataValidade = Date() + 30;
    etq.dataAbate = Variant::FromDate(EncodeDate(2024, 3, 13));
    etq.cracha = QStringLiteral("1234A");
    etq.idRastreioOrigem = 900001.0;
    etq.idMotivoSegundaVia = 1.0;
    etq.tipoPrateleira = QStringLiteral("P");
    etq.atualizaLoteAbate = 1;
    etq.listaLoteAbate = {{Variant(31.0), Variant(2.0)}, {Variant(32.0), Variant(2.0)}};
    etq.nomeTerminal = QStringLiteral("BENCH");
    TGeraEtiquetaTesteira::CriarEtq(etq, false);
    if (!waitForJobs()) state.SkipWithError("a label job did not end");
  }
  if (p.lpt->Labels().isEmpty()) state.SkipWithError("nothing reached the port");
  p.lpt->Clear();
}
BENCHMARK(BM_LabelProduction)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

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
  if (!plant(state)) return;  // the jobs' database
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
}
BENCHMARK(BM_CriarEtqWhileLocked)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A network label printer on 127.0.0.1: each connection is read to its end.
struct TcpPrinter {
  int fd = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
  TcpPrinter() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), len);
    ::listen(fd, SOMAXCONN);  // the writers never wait for this reader
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread = std::thread([this] {
      char buf[65536];
      while (!stop) {
        const int c = ::accept(fd, nullptr, nullptr);
        if (c < 0) continue;
        while (::read(c, buf, sizeof buf) > 0) {
        }
        ::close(c);
      }
    });
  }
  ~TcpPrinter() {
    stop = true;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    thread.join();
  }
};

// The direct way: what WriteLabelPort does, without its mapping, deadline
// and signal guard.
void writeDirect(bool tcp, int port, const QByteArray& path, const QByteArray& bytes) {
  int fd;
  if (tcp) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  const char* at = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, size_t(left));
    if (n <= 0) break;
    at += n;
    left -= n;
  }
  ::close(fd);
}

// Arg 0: the TCP printer; 1: a file port. Each iteration writes the label
// both ways, in turns, so a loaded machine slows both alike.
void BM_WriteLabelPort(benchmark::State& state) {
  const bool tcp = state.range(0) == 0;
  const FillCase c;
  const QByteArray label = (PreencherModeloZPL(c.modelo, c.colunas, c.valores) + QStringLiteral("\r\n")).toUtf8();
  TcpPrinter printer;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("etiqueta.prn"));
  const QString port = tcp ? QStringLiteral("socket://127.0.0.1:%1").arg(printer.port) : file;
  std::vector<double> ours, direct;
  QElapsedTimer clock;
  const QByteArray path = QFile::encodeName(file);
  bool oursFirst = true;
  for (auto _ : state) {
    // Which goes first changes every iteration: neither always follows the
    // other's connection still being read.
    for (int turn = 0; turn < 2; ++turn) {
      const bool mine = (turn == 0) == oursFirst;
      clock.start();
      if (mine)
        WriteLabelPort(port, label);
      else
        writeDirect(tcp, printer.port, path, label);
      (mine ? ours : direct).push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    oursFirst = !oursFirst;
  }
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
  };
  auto p99 = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
  };
  state.counters["bytes"] = double(label.size());
  state.counters["mean_us"] = mean(ours);
  state.counters["p99_us"] = p99(ours);
  state.counters["direct_mean_us"] = mean(direct);
  state.counters["direct_p99_us"] = p99(direct);
  state.counters["razao_mean"] = mean(direct) > 0 ? mean(ours) / mean(direct) : 0;
  state.counters["razao_p99"] = p99(direct) > 0 ? p99(ours) / p99(direct) : 0;
}
BENCHMARK(BM_WriteLabelPort)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchfixture::ReleaseAll();
  benchmark::Shutdown();
  return 0;
}
