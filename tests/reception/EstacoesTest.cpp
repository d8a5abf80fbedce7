// Stations meeting on one database file, as a plant's reception doors do:
// every other station is a process of its own (this test program run again
// on the test's file, see EstacaoFilha below), with its own connection, its
// own library and forms, recording boxes or closing through the same code a
// clerk drives. Rounds start together at a barrier of files in a folder.
//
// - the same box at two stations at once: one row, one lot, one taken mark;
//   the other station reads its path's message and keeps nothing;
// - a closing while a station records: the box is in before the closing and
//   not listed as missing, or refused as recorded into a closed reception, or
//   the closing refuses to stamp a reception that took a box meanwhile;
// - two lists closing one header: one stamp, one webhook notice, one call of
//   the outside ERP;
// - four stations recording distinct boxes of one reception at once;
// - eight stations filling the pallets of one product and reception;
// - on the server, a station's connections cut at its box's commit (through
//   CorteDeConexoes, a pass-through socket in front of the test server);
// - two clerks saving one header: neither erases the other's columns, the
//   second save of one column is refused and shows the stored row, a delete
//   of a header changed meanwhile is refused;
// - the product grid after a box read at the door shows the other station's
//   boxes as a reopened grid does, its rows changed in place.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPointer>
#include <QProcess>
#include <QRegion>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/ui/DBGrids.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "support/LabelJobs.h"
#include "support/PortCapture.h"
#include "tests/reception/ClosingFixture.h"

namespace {

using receptiontest::ClosingTest;
using D = TF_Recepcao_Produto_Detalhe;

using testsupport::U;

const char* const kPasta = "QV_ESTACAO_PASTA";
const char* const kNome = "QV_ESTACAO_NOME";
const char* const kModo = "QV_ESTACAO_MODO";
// Set when the test holds a station inside its box transaction: the station
// waits for it as long as the test takes, not the usual busy timeout.
const char* const kSegura = "QV_ESTACAO_SEGURA";
// Set when the station prints each box's label (layout 40 on LPT1, which the
// station captures and writes to <name>.etq once its boxes are done).
const char* const kEtiqueta = "QV_ESTACAO_ETIQUETA";
// Set when the station ticks "Paletizar": its boxes go onto the frame's
// pallets, whose labels (layout 41) it captures on LPT1 as above.
const char* const kPaletiza = "QV_ESTACAO_PALETIZA";

// A station's outcome line: what it was told, messages joined by " | ", with
// line breaks as "\r"; "OK" for a box recorded without a word.
QString Linha(const QStringList& mensagens) {
  if (mensagens.isEmpty()) return QStringLiteral("OK");
  QString t = mensagens.join(QStringLiteral(" | "));
  return t.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// Waits (bounded) until the file exists.
bool Espera(const QString& arquivo, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(arquivo)) {
    if (t.elapsed() > ms) return false;
    QThread::usleep(200);
  }
  return true;
}

void Toca(const QString& arquivo) {
  QFile f(arquivo);
  f.open(QIODevice::WriteOnly);
}

// An 11-digit box number: the prefix, the number with zeros, "001".
QString Caixa(const QString& prefixo, int n, int largura = 4) {
  return prefixo + QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0')) + QStringLiteral("001");
}

QString Literal(QString t) { return t.replace(QStringLiteral("\\r"), QStringLiteral("\r")); }

// ---------------------------------------------------------------- a server's connections cut

// Stands between the stations and the test server: a Unix socket of its own
// (ConnectionString gives the server's connection string through it) passing
// every connection's bytes both ways. Armed, it cuts at the next COMMIT a
// station sends: the server runs it and answers; before the answer reaches
// the station (Antes: the commit's answer is lost) or right after it
// (Depois: the work after the commit finds its connections gone), every
// connection through it is closed at once, as a server restart or a network
// failure does. Connections made afterwards pass again.
class CorteDeConexoes {
 public:
  enum class Corte { Nenhum, Antes, Depois };

  explicit CorteDeConexoes(const QString& conninfo) : conninfo_(conninfo) {
    char* erro = nullptr;
    PQconninfoOption* opcoes = PQconninfoParse(conninfo.toUtf8().constData(), &erro);
    QString host, porta = QStringLiteral("5432");
    for (PQconninfoOption* o = opcoes; o && o->keyword; ++o) {
      if (!o->val) continue;
      if (qstrcmp(o->keyword, "host") == 0) host = QString::fromUtf8(o->val);
      if (qstrcmp(o->keyword, "port") == 0) porta = QString::fromUtf8(o->val);
    }
    PQconninfoFree(opcoes);
    PQfreemem(erro);
    servidor_ = host + QStringLiteral("/.s.PGSQL.") + porta;
    proprio_ = pasta_.filePath(QStringLiteral(".s.PGSQL.") + porta);
    escuta_ = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = Endereco(proprio_);
    ok_ = !host.isEmpty() && bind(escuta_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && listen(escuta_, 64) == 0;
    QString texto = conninfo;
    texto.replace(QStringLiteral("host=") + host, QStringLiteral("host=") + pasta_.path());
    conexao_ = texto;
    if (ok_) fio_ = std::thread([this] { Roda(); });
  }
  ~CorteDeConexoes() {
    fim_ = true;
    if (fio_.joinable()) fio_.join();
    for (auto& [c, s] : pares_) {
      close(c);
      close(s);
    }
    close(escuta_);
  }
  bool Ok() const { return ok_ && conexao_.contains(pasta_.path()); }
  QString ConnectionString() const { return conexao_; }
  void Arma(Corte c) { corte_ = c; }
  // True once the armed cut has happened.
  bool Cortou(int ms = 60000) const {
    QElapsedTimer t;
    t.start();
    while (!cortou_ && t.elapsed() < ms) QThread::msleep(5);
    return cortou_;
  }

 private:
  static sockaddr_un Endereco(const QString& caminho) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    qstrncpy(a.sun_path, caminho.toUtf8().constData(), sizeof a.sun_path);
    return a;
  }
  void Roda() {
    std::vector<char> buf(65536);
    while (!fim_) {
      std::vector<pollfd> fds{{escuta_, POLLIN, 0}};
      for (auto& [c, s] : pares_) {
        fds.push_back({c, POLLIN, 0});
        fds.push_back({s, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = accept(escuta_, nullptr, nullptr);
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = Endereco(servidor_);
        if (c >= 0 && connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
          pares_.emplace_back(c, s);
        } else {
          close(c);
          close(s);
        }
      }
      for (size_t i = 0; i < (fds.size() - 1) / 2; ++i) {
        const auto [c, s] = pares_[i];
        bool caiu = false, corta = false;
        if (fds[1 + 2 * i].revents & (POLLIN | POLLHUP)) {
          const ssize_t n = read(c, buf.data(), buf.size());
          if (n <= 0) caiu = true;
          else {
            corta = corte_ != Corte::Nenhum && std::string_view(buf.data(), size_t(n)).find("COMMIT") != std::string_view::npos;
            caiu = write(s, buf.data(), size_t(n)) != n;
          }
        }
        if (!caiu && !corta && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP))) {
          const ssize_t n = read(s, buf.data(), buf.size());
          caiu = n <= 0 || write(c, buf.data(), size_t(n)) != n;
        }
        if (corta) {
          // The server's answer to the commit: dropped, or passed on.
          std::string resposta;
          QElapsedTimer t;
          t.start();
          while (resposta.find("COMMIT") == std::string::npos && t.elapsed() < 10000) {
            pollfd p{s, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = read(s, buf.data(), buf.size());
            if (n <= 0) break;
            resposta.append(buf.data(), size_t(n));
          }
          if (corte_ == Corte::Depois) (void)!write(c, resposta.data(), resposta.size());
          for (auto& [oc, os] : pares_) {
            close(oc);
            close(os);
          }
          pares_.clear();
          corte_ = Corte::Nenhum;
          cortou_ = true;
          break;
        }
        if (caiu) {
          close(c);
          close(s);
          pares_[i] = {-1, -1};
        }
      }
      pares_.erase(std::remove(pares_.begin(), pares_.end(), std::pair{-1, -1}), pares_.end());
    }
  }

  QString conninfo_, servidor_, proprio_, conexao_;
  QTemporaryDir pasta_;
  int escuta_ = -1;
  bool ok_ = false;
  std::atomic<Corte> corte_{Corte::Nenhum};
  std::atomic<bool> cortou_{false}, fim_{false};
  std::vector<std::pair<int, int>> pares_;
  std::thread fio_;
};

// Types over what the edit holds, as a clerk does: into it, the whole text
// selected, the new text.
void Digita(TEdit* edit, const QString& texto) {
  ASSERT_TRUE(edit);
  ASSERT_TRUE(ui::UserClick(edit));
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClicks(edit, texto);
}

// ---------------------------------------------------------------- the other station

// A station process: this program run again with the test's file (see
// ErpTestDatabase) and a folder holding its script and the barrier.
//
//   caixas:  each line of <folder>/<name>.in is "round header number form
//            [delay ms [product]]" (product 101 by default); touches pronto.<name> once its forms are open;
//            waits for <folder>/go.<round> (and the delay), records the box through the box
//            check and the recording (form 1: the scale, without the
//            document check), writes "round<TAB>outcome" to <name>.out and
//            touches <folder>/feito.<round>.<name>.
//   encerra: the list on the header of <name>.in, touches pronto.<name>,
//            waits for go.0 and clicks the close button, writing what it
//            was told to <name>.out.
//   grava:   each line is "round header edit text": touches pronto.<name>
//            once its list is open, waits for go.<round>, clicks "Altera" on
//            the header, types the text into the detail form's edit of that
//            name and clicks "Grava"; writes "round<TAB>outcome" and touches
//            feito.<round>.<name>.
class EstacaoFilha : public ClosingTest {
 protected:
  // The file is the other test's, filled already.
  void CarregaDados() override {}
};

TEST_F(EstacaoFilha, DISABLED_Roda) {
  const QString pasta = qEnvironmentVariable(kPasta);
  const QString nome = qEnvironmentVariable(kNome);
  ASSERT_FALSE(pasta.isEmpty());
  QFile entrada(pasta + u'/' + nome + QStringLiteral(".in"));
  ASSERT_TRUE(entrada.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(entrada.readAll()).split(u'\n', Qt::SkipEmptyParts);
  QFile saida(pasta + u'/' + nome + QStringLiteral(".out"));
  ASSERT_TRUE(saida.open(QIODevice::WriteOnly));

  QStringList ditas;
  script->OnMessage([&](const ui::ShownItem& m) {
    ditas << m.text;
    return m.text.startsWith(QLatin1String("Confirma")) ? mrYes : mrOk;
  });
  script->OnForm(QStringLiteral("TF_MensagemPadrao"), [&](TForm& f) {
    ditas << f.ScriptText();
    f.SetModalResult(mrOk);
  });
  if (qEnvironmentVariableIsSet(kSegura)) erp.db->SetBusyTimeout(120000);

  if (qEnvironmentVariable(kModo) == QLatin1String("grava")) {
    TF_Recepcao_Produto* l = AbreLista();
    Toca(pasta + QStringLiteral("/pronto.") + nome);
    for (const QString& linha : linhas) {
      const QStringList c = linha.split(u' ');
      ASSERT_TRUE(Espera(pasta + QStringLiteral("/go.") + c.value(0)));
      ASSERT_TRUE(l->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), c.value(1).toInt()));
      ditas.clear();
      script->ExpectForm<D>([&](D& d) {
        Digita(d.findChild<TEdit*>(c.value(2)), c.value(3));
        ui::UserClick(d.B_Grava);
      });
      ui::UserClick(l->B_Altera);
      saida.write((c.value(0) + u'\t' + Linha(ditas) + u'\n').toUtf8());
      saida.flush();
      Toca(pasta + QStringLiteral("/feito.") + c.value(0) + u'.' + nome);
    }
    return;
  }

  if (qEnvironmentVariable(kModo) == QLatin1String("encerra")) {
    TF_Recepcao_Produto* l = AbreLista();
    VaiPara(linhas.value(0).toInt());
    Toca(pasta + QStringLiteral("/pronto.") + nome);
    ASSERT_TRUE(Espera(pasta + QStringLiteral("/go.0")));
    ui::UserClick(l->B_Encerra);
    saida.write((Linha(ditas) + u'\n').toUtf8());
    return;
  }

  D& d = Detalhe(linhas.value(0).split(u' ').value(1).toInt());
  const bool etiqueta = qEnvironmentVariableIsSet(kEtiqueta);
  const bool paletiza = qEnvironmentVariableIsSet(kPaletiza);
  std::unique_ptr<testsupport::PortCapture> lpt;
  if (etiqueta || paletiza) {
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
    lpt = std::make_unique<testsupport::PortCapture>(QStringLiteral("LPT1"));
    d.cbPortaImpressora->SetItemIndex(d.cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
  }
  if (etiqueta) d.cbImprimeEtq->SetChecked(true);
  if (paletiza) {
    ASSERT_TRUE(ui::UserClick(d.cbPaletizar));
    ASSERT_TRUE(d.cbPaletizar->Checked() && d.pnlPaletizar->Visible()) << Linha(ditas).toStdString();
  }
  Toca(pasta + QStringLiteral("/pronto.") + nome);
  for (const QString& l : linhas) {
    const QStringList c = l.split(u' ');
    const QString rodada = c.value(0), numero = c.value(2);
    const int forma = c.value(3).toInt();
    ASSERT_TRUE(lista->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), c.value(1).toInt())) << l.toStdString();
    ASSERT_TRUE(Espera(pasta + QStringLiteral("/go.") + rodada));
    // A round may start its box a little after the others.
    QThread::msleep(c.value(4).toULong());
    ditas.clear();
    d.retornoFuncaoLDE = false;
    // The box path: the box check, then the recording.
    if (double esperada = 0; d.ValidaCaixaDocumento(std::int16_t(forma), numero, &esperada)) {
      const double produto = c.size() > 5 ? c.value(5).toDouble() : 101;
      d.GravaItemRecepcao({.larguraNumero = int(numero.size()), .numeroCaixa = numero, .peso = 20, .produto = produto,
                           .taraTotal = 0.5, .taraEmbalagem = 0.2, .taraCaixa = 0.3, .dataProducao = 45360,
                           .destino = Variant(1), .idioma = Variant(0), .imprimirEtiqueta = etiqueta,
                           .idLayoutEtiqueta = etiqueta ? 40.0 : 0.0, .idEsperada = esperada});
    }
    if (lpt) {
      ASSERT_TRUE(testsupport::WaitForLabelJobs());
    }
    const QString resultado = d.retornoFuncaoLDE && ditas.isEmpty() ? QStringLiteral("OK") : Linha(ditas);
    saida.write((rodada + u'\t' + resultado + u'\n').toUtf8());
    saida.flush();
    Toca(pasta + QStringLiteral("/feito.") + rodada + u'.' + nome);
  }
  if (lpt) {
    // The label jobs are done; what they wrote may still be on its way to the capture.
    ASSERT_TRUE(lpt->WaitUntilRead());
    QFile etiquetas(pasta + u'/' + nome + QStringLiteral(".etq"));
    ASSERT_TRUE(etiquetas.open(QIODevice::WriteOnly));
    etiquetas.write(lpt->All());
    lpt.reset();
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
  }
}

// ---------------------------------------------------------------- the tests

class EstacoesTest : public ClosingTest {
 protected:
  void SetUp() override {
    ClosingTest::SetUp();
    // The boxes and lots of the stations numbered past the fixtures' own.
    auto admin = erp.Admin();
    for (const QString& sequencia : {QStringLiteral("KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO"), QStringLiteral("KESTO_PCP.SQ_LOTE_ENTRADA")}) {
      admin->Execute(QStringLiteral("DROP SEQUENCE ") + sequencia);
      admin->Execute(QStringLiteral("CREATE SEQUENCE %1 START WITH 100001").arg(sequencia));
    }
    admin->Close();
  }
  void TearDown() override {
    for (auto& p : estacoes) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
    ClosingTest::TearDown();
  }

  // Starts a station process named `nome` with the lines of its script.
  void Inicia(const QString& nome, const QString& modo, const QStringList& roteiro) {
    QFile f(pasta.filePath(nome + QStringLiteral(".in")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((roteiro.join(u'\n') + u'\n').toUtf8());
    f.close();
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(testsupport::kErpTestFileVariable), conexao.isEmpty() ? erp.FileName() : conexao);
    env.insert(QString::fromLatin1(kPasta), pasta.path());
    env.insert(QString::fromLatin1(kNome), nome);
    env.insert(QString::fromLatin1(kModo), modo);
    if (segura) env.insert(QString::fromLatin1(kSegura), QStringLiteral("1"));
    if (etiquetas) env.insert(QString::fromLatin1(kEtiqueta), QStringLiteral("1"));
    if (paletiza) {
      env.insert(QString::fromLatin1(kPaletiza), QStringLiteral("1"));
      env.insert(QStringLiteral("ClientName"), QStringLiteral("RECEPCAO01"));
    }
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=EstacaoFilha.DISABLED_Roda"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(p->waitForStarted());
    estacoes.push_back(std::move(p));
  }
  // Waits for every station to end well.
  void Termina() {
    for (auto& p : estacoes) {
      if (p->state() != QProcess::NotRunning) EXPECT_TRUE(p->waitForFinished(600000));
      EXPECT_EQ(p->exitCode(), 0) << p->readAll().right(3000).toStdString();
    }
  }
  // What the stations printed (their test output), for a failure's message.
  std::string Saidas() const {
    std::string t;
    for (const auto& p : estacoes) t += p->readAll().right(3000).toStdString();
    return t;
  }
  // Waits until every station has its forms open.
  void Prontas() const {
    for (const auto& p : estacoes) {
      const QString nome = p->processEnvironment().value(QString::fromLatin1(kNome));
      ASSERT_TRUE(Espera(pasta.filePath(QStringLiteral("pronto.") + nome))) << Saidas();
    }
  }
  void Go(int rodada) const { Toca(pasta.filePath(QStringLiteral("go.%1").arg(rodada))); }
  bool Feito(int rodada, const QString& nome) const {
    return Espera(pasta.filePath(QStringLiteral("feito.%1.").arg(rodada) + nome));
  }
  // A station's outcomes by round.
  std::map<int, QString> Resultados(const QString& nome) const {
    QFile f(pasta.filePath(nome + QStringLiteral(".out")));
    std::map<int, QString> r;
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
      r[l.section(u'\t', 0, 0).toInt()] = Literal(l.section(u'\t', 1));
    return r;
  }
  // Read on the test's own session, once the stations are done.
  int Conta(const QString& sql) const { return Valor(sql).AsInteger(); }
  // The lines a station has written so far.
  int LinhasEscritas(const QString& nome) const {
    QFile f(pasta.filePath(nome + QStringLiteral(".out")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
  }

  // On the server: another connection holding the expected box of the
  // number FOR UPDATE, so that a station recording that box waits inside its
  // box transaction (its row hook marks the expected box) until this one ends.
  std::shared_ptr<engine::Session> SeguraEsperada(const QString& caixa) const {
    auto s = erp.Connect();
    s->StartTransaction();
    EXPECT_EQ(s->Execute(QStringLiteral("SELECT ID_CONSISTENCIA_ITEM_RECEPCAO FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO "
                                        "WHERE NUMERO_CAIXA = '%1' FOR UPDATE").arg(caixa)).rows.size(),
              size_t(1));
    return s;
  }
  // The server's own view of the test's database, beside the engine.
  std::unique_ptr<engine::pg::PgConnection> Servidor() const {
    QString erro;
    auto c = engine::pg::PgConnection::Connect(erp.FileName(), {}, {}, &erro);
    EXPECT_TRUE(c) << erro.toStdString();
    return c;
  }
  // Waits (bounded) for the one backend of the database that waits on a
  // lock (a station held by SeguraEsperada); its process id, or 0.
  static int BackendEsperando(engine::pg::PgConnection& servidor) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
      engine::pg::PgResult r = servidor.Exec(QStringLiteral(
          "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'"));
      if (r.Ok() && r.Rows() == 1) return r.Text(0, 0).toInt();
      QThread::msleep(5);
    }
    return 0;
  }
  // An open transfer header like 101, its own shipping list with one expected
  // box (the number given).
  void Cabecalho(int id, int romaneio, const QString& caixa) const {
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, "
                        "DATA_RECEPCAO, TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_ROMANEIO, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, "
                        "IMPRESSO, ORIGEM) VALUES (%1, 1, 1005, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'E', 'L', '%2', "
                        "'R', 1, 0, 'M')")
             .arg(id)
             .arg(romaneio));
    Esperada(romaneio, caixa);
  }
  // An expected box of the shipping list, for company 1.
  void Esperada(int romaneio, const QString& caixa) const {
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA, "
                        "CODIGO_EMPRESA_DESTINO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, SEQUENCIAL_ROMANEIO) "
                        "VALUES ((SELECT NVL(MAX(ID_CONSISTENCIA_ITEM_RECEPCAO), 0) + 1 FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO), "
                        "2, 1, '%1', 101, 20, 1, %2)")
             .arg(caixa)
             .arg(romaneio));
  }

  QTemporaryDir pasta;
  std::vector<std::unique_ptr<QProcess>> estacoes;
  // The stations started next may be held by SeguraEsperada; print labels;
  // palletize.
  bool segura = false, etiquetas = false, paletiza = false;
  // The database the stations started next open (empty: the test's own).
  QString conexao;
};

// Two stations read the same box at the same moment, a hundred times: even
// rounds a box of the header's shipping list read at the door (the box check
// finds its expected box), odd rounds a box off the scale (no document
// check, the recording's own guard). Exactly one row and one lot per box and
// the expected box taken by that row; the other station is told its path's
// message and keeps nothing.
TEST_F(EstacoesTest, TheSameBoxAtTwoStationsIsRecordedOnce) {
  constexpr int kRodadas = 100;
  QStringList roteiro;
  for (int r = 0; r < kRodadas; ++r) {
    const QString caixa = Caixa(QStringLiteral("0900"), r);
    if (r % 2 == 0) Esperada(5002, caixa);
    roteiro << QStringLiteral("%1 101 %2 %3").arg(r).arg(caixa).arg(r % 2 == 0 ? 0 : 1);
  }
  Inicia(QStringLiteral("A"), QStringLiteral("caixas"), roteiro);
  Inicia(QStringLiteral("B"), QStringLiteral("caixas"), roteiro);
  Prontas();
  for (int r = 0; r < kRodadas; ++r) {
    Go(r);
    ASSERT_TRUE(Feito(r, QStringLiteral("A")) && Feito(r, QStringLiteral("B"))) << "round " << r << Saidas();
  }
  Termina();

  const auto a = Resultados(QStringLiteral("A")), b = Resultados(QStringLiteral("B"));
  ASSERT_EQ(a.size(), size_t(kRodadas));
  ASSERT_EQ(b.size(), size_t(kRodadas));
  int ganhasA = 0;
  for (int r = 0; r < kRodadas; ++r) {
    SCOPED_TRACE(r);
    const QString caixa = Caixa(QStringLiteral("0900"), r);
    const QString mensagem = r % 2 == 0 ? U("Atenção!\rEsta etiqueta ja foi recepcionada!")
                                        : U("Atenção!\rEsta etiqueta já foi recepcionada!");
    const QString ok = QStringLiteral("OK");
    EXPECT_TRUE((a.at(r) == ok && b.at(r) == mensagem) || (a.at(r) == mensagem && b.at(r) == ok))
        << a.at(r).toStdString() << " / " << b.at(r).toStdString();
    ganhasA += a.at(r) == ok;
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE NUMERO_CAIXA = '%1'").arg(caixa)), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I "
                                   "WHERE I.NUMERO_CAIXA = '%1' AND L.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO")
                      .arg(caixa)),
              1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '%1'").arg(caixa)), 1);
    if (r % 2 == 0)
      EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I "
                                     "WHERE C.NUMERO_CAIXA = '%1' AND I.ID_ITEM_RECEPCAO_PRODUTO = C.ID_ITEM_RECEPCAO_PRODUTO")
                        .arg(caixa)),
                1);
  }
  // Both stations won rounds: the rounds did meet.
  RecordProperty("rounds_won_by_A", ganhasA);
}

// A hundred headers, each closed at the list while a station records its one
// expected box. Whatever the order, the closing's history and its stamp agree
// with the boxes: a closed reception holds its box and lists nothing missing,
// or was closed without it and the station was refused; a reception that took
// its box during the closing is left open, and the closing says why.
TEST_F(EstacoesTest, AClosingWhileAStationRecordsSeesTheBoxOrRefusesIt) {
  constexpr int kRodadas = 100;
  QStringList roteiro;
  for (int r = 0; r < kRodadas; ++r) {
    const QString caixa = Caixa(QStringLiteral("0800"), r);
    Cabecalho(3000 + r, 80000 + r, caixa);
    // The box read at once, or up to some 70 ms into the closing.
    roteiro << QStringLiteral("%1 %2 %3 0 %4").arg(r).arg(3000 + r).arg(caixa).arg((r % 10) * 8);
  }
  Inicia(QStringLiteral("A"), QStringLiteral("caixas"), roteiro);
  TF_Recepcao_Produto* l = AbreLista();
  const QString caixasRecebidas = U("Caixas foram recebidas durante o encerramento.\rEncerre a recepção novamente.");
  QStringList ditas;
  script->OnMessage([&](const ui::ShownItem& m) {
    ditas << m.text;
    return m.text.startsWith(QLatin1String("Confirma")) ? mrYes : mrOk;
  });
  // The history, when it lists the box as missing, is justified at the form
  // as a clerk does it, and the closing goes on.
  script->OnForm(QStringLiteral("TF_Recepcao_Produto_Inconsistencias"), [&](TForm& f) {
    receptiontest::JustificaTudoEFecha(dynamic_cast<TF_Recepcao_Produto_Inconsistencias&>(f), *script,
                                       QStringLiteral("em transito"));
  });
  std::map<int, QStringList> encerramento;
  Prontas();
  for (int r = 0; r < kRodadas; ++r) {
    VaiPara(3000 + r);
    ditas.clear();
    Go(r);
    // Every other ten rounds the clerk closes some 60 ms late.
    if ((r / 10) % 2 == 1) QThread::msleep(60);
    ui::UserClick(l->B_Encerra);
    encerramento[r] = ditas;
    ASSERT_TRUE(Feito(r, QStringLiteral("A"))) << "round " << r << Saidas();
  }
  Termina();

  const auto a = Resultados(QStringLiteral("A"));
  ASSERT_EQ(a.size(), size_t(kRodadas));
  const QString recusada = U("Recepção encerrada!\rImpossível adicionar algum item.");
  std::map<QString, int> casos;
  for (int r = 0; r < kRodadas; ++r) {
    SCOPED_TRACE(r);
    const int id = 3000 + r;
    const bool encerrada = Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1 "
                                                "AND DATA_ENCERRAMENTO IS NOT NULL").arg(id)) == 1;
    const int caixas = Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1").arg(id));
    const int lotes = Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I "
                                           "WHERE I.ID_RECEPCAO_PRODUTO = %1 AND L.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO").arg(id));
    const int faltou = Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1 "
                                            "AND ID_ITEM_RECEPCAO_PRODUTO IS NULL").arg(id));
    EXPECT_EQ(lotes, caixas);
    if (encerrada && caixas == 1) {
      // In before the closing: nothing missing, the station told nothing.
      EXPECT_EQ(faltou, 0);
      EXPECT_EQ(a.at(r), QStringLiteral("OK"));
      ++casos["in before the closing"];
    } else if (encerrada) {
      // Closed without it: the station was refused and kept nothing.
      EXPECT_EQ(caixas, 0);
      EXPECT_EQ(a.at(r), recusada);
      ++casos["refused by the closed reception"];
    } else {
      // Recorded during the closing: the closing stamped nothing and said so.
      EXPECT_EQ(caixas, 1);
      EXPECT_EQ(a.at(r), QStringLiteral("OK"));
      EXPECT_TRUE(encerramento[r].contains(caixasRecebidas)) << encerramento[r].join(QStringLiteral(" | ")).toStdString();
      ++casos["recorded during the closing"];
    }
  }
  for (const auto& [caso, n] : casos) RecordProperty(caso.toStdString(), n);
}

// One list closes the header while another, in its own process, holds it as
// open; then the other closes it too: it is told once that another station
// closed it, and neither the outside ERP nor the webhook hears of it again.
TEST_F(EstacoesTest, TwoListsCloseOneHeaderOnce) {
  RegistraErpExterno();
  RegistraWebhook();
  peer.Script({testsupport::ScriptedReply(200, R"({"status":"OK","message":"Recebido"})")});
  Inicia(QStringLiteral("B"), QStringLiteral("encerra"), {QStringLiteral("132")});
  Prontas();

  TF_Recepcao_Produto* l = AbreLista();
  VaiPara(132);
  script->ExpectMessage(mrYes).Text(QStringLiteral("Confirma encerramento ?"));
  ASSERT_TRUE(ui::UserClick(l->B_Encerra));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Go(0);
  Termina();

  QFile f(pasta.filePath(QStringLiteral("B.out")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(),
            U("Confirma encerramento ? | Recepção já encerrada por outra estação!"));
  EXPECT_EQ(Carimbos(132), QStringLiteral("15/03/2024 10:00|QUORVANE|<null>|<null>|0"));
  EXPECT_EQ(peer.RequestCount(), 1);
  EXPECT_EQ(ChamadasErpExterno(), QStringList{QStringLiteral("132|I")});
  EXPECT_EQ(Linhas(QStringLiteral("SELECT CHAVE FROM KESTO_MAT.INTEGRACAO_LOG")), QStringList{QStringLiteral("132")});
}

// Four stations record 250 distinct boxes each into one reception at once:
// every box is in once with its lot, and every station was told nothing.
TEST_F(EstacoesTest, FourStationsRecordAThousandBoxesOfOneReception) {
  constexpr int kEstacoes = 4, kCaixas = 250;
  segura = erp.Storage() == testsupport::ErpStorage::Server;
  for (int e = 0; e < kEstacoes; ++e) {
    QStringList roteiro;
    for (int c = 0; c < kCaixas; ++c)
      roteiro << QStringLiteral("0 101 ") + Caixa(QStringLiteral("07%1").arg(e), c, 5) + QStringLiteral(" 1");
    Inicia(QStringLiteral("E%1").arg(e), QStringLiteral("caixas"), roteiro);
  }
  // On the server the first station's first box is held inside its box
  // transaction while the other three record all of theirs: the stations
  // share no one-writer lock there.
  std::shared_ptr<engine::Session> trava;
  std::unique_ptr<engine::pg::PgConnection> servidor;
  const QString segurada = Caixa(QStringLiteral("070"), 0, 5);
  if (erp.Storage() == testsupport::ErpStorage::Server) {
    Esperada(5002, segurada);
    trava = SeguraEsperada(segurada);
    servidor = Servidor();
    ASSERT_TRUE(servidor);
  }
  Prontas();
  Go(0);
  if (trava) {
    const int pid = BackendEsperando(*servidor);
    ASSERT_NE(pid, 0) << Saidas();
    // Some boxes of each of the others committed while it waits.
    int antes[kEstacoes];
    for (int e = 1; e < kEstacoes; ++e) antes[e] = LinhasEscritas(QStringLiteral("E%1").arg(e));
    for (int e = 1; e < kEstacoes; ++e) {
      const QString nome = QStringLiteral("E%1").arg(e);
      const int alvo = std::min(kCaixas, antes[e] + 25);
      QElapsedTimer t;
      t.start();
      while (LinhasEscritas(nome) < alvo && t.elapsed() < 60000) QThread::msleep(5);
      EXPECT_GE(LinhasEscritas(nome), alvo) << nome.toStdString() << Saidas();
    }
    EXPECT_EQ(LinhasEscritas(QStringLiteral("E0")), 0);
    EXPECT_EQ(BackendEsperando(*servidor), pid);
    trava->Rollback();
  }
  Termina();

  for (int e = 0; e < kEstacoes; ++e) {
    QFile f(pasta.filePath(QStringLiteral("E%1.out").arg(e)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(linhas.size(), kCaixas);
    EXPECT_EQ(linhas.filter(QStringLiteral("\tOK")).size(), kCaixas) << linhas.join(u'\n').left(2000).toStdString();
  }
  const QString deles = QStringLiteral(" FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = 101 AND I.NUMERO_CAIXA LIKE '07%'");
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*)") + deles), kEstacoes * kCaixas);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(DISTINCT I.NUMERO_CAIXA)") + deles), kEstacoes * kCaixas);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I"
                                 " WHERE I.ID_RECEPCAO_PRODUTO = 101 AND I.NUMERO_CAIXA LIKE '07%'"
                                 " AND L.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO")),
            kEstacoes * kCaixas);
}

// Eight stations record one product into one reception at once, "Paletizar"
// ticked, the product's pallets holding 13 boxes: every pallet holds exactly
// its capacity but the last, never two are open at once (watched while they
// record), every box is on a pallet with its lot, and each pallet that
// closed was labelled once.
TEST_F(EstacoesTest, EightStationsFillThePalletsOfOneProductToTheirCapacity) {
  constexpr int kEstacoes = 8, kCaixas = 60, kCapacidade = 13;
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = %1 WHERE SEQUENCIAL_PRODUTO = 101").arg(kCapacidade));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA) "
                      "VALUES (41, 'ZPL', 'SELECT :ID_PALLET PALLET FROM DUAL', 1, 1, 'PL<<PALLET>>')"));
  Exec(QStringLiteral("DELETE FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETROS (CODIGO_EMPRESA, LAYOUT_PALLET_HOMOGENEO) VALUES (1, 41)"));
  // Palletizing needs the station's printer.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                      "PORTA_IMPRESSORA_1) VALUES (1, 1, 'RECEPCAO01', 'LPT1')"));
  const QString deste = QStringLiteral(" FROM KESTO_PCP.PALLET P WHERE P.ID_RECEPCAO_PRODUTO = 101 AND P.SEQUENCIAL_PRODUTO = 101");
  ASSERT_EQ(Conta(QStringLiteral("SELECT COUNT(*)") + deste), 0);
  paletiza = true;
  // Eight stations take turns at one write lock: on a slow machine (two
  // cores, the sanitizers) a box can wait past the usual busy timeout and be
  // refused with "Tente novamente", which is not what this case is about.
  segura = true;
  for (int e = 0; e < kEstacoes; ++e) {
    QStringList roteiro;
    for (int c = 0; c < kCaixas; ++c)
      roteiro << QStringLiteral("0 101 ") + Caixa(QStringLiteral("04%1").arg(e), c, 5) + QStringLiteral(" 1");
    Inicia(QStringLiteral("P%1").arg(e), QStringLiteral("caixas"), roteiro);
  }
  Prontas();
  Go(0);
  const QString abertos = QStringLiteral("SELECT COUNT(*)") + deste + QStringLiteral(" AND P.SITUACAO = 'I'");
  int maisDeUm = 0, vistas = 0;
  for (bool correndo = true; correndo;) {
    correndo = false;
    // (waitForFinished lets the process's end be seen.)
    for (const auto& p : estacoes) correndo = correndo || (p->state() != QProcess::NotRunning && !p->waitForFinished(0));
    maisDeUm += Conta(abertos) > 1;
    ++vistas;
    QThread::msleep(20);
  }
  Termina();
  EXPECT_EQ(maisDeUm, 0) << "of " << vistas << " looks";

  for (int e = 0; e < kEstacoes; ++e) {
    QFile f(pasta.filePath(QStringLiteral("P%1.out").arg(e)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(linhas.filter(QStringLiteral("\tOK")).size(), kCaixas) << linhas.join(u'\n').left(2000).toStdString();
  }
  const int total = kEstacoes * kCaixas;
  const QString deles = QStringLiteral(" FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = 101 "
                                       "AND I.NUMERO_CAIXA LIKE '04%'");
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*)") + deles), total);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*)") + deles + QStringLiteral(" AND I.ID_PALLET IS NULL")), 0);
  // Each box's lot is on the box's pallet.
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I "
                                 "WHERE I.ID_RECEPCAO_PRODUTO = 101 AND I.NUMERO_CAIXA LIKE '04%' "
                                 "AND L.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO AND L.ID_PALLET = I.ID_PALLET")),
            total);
  // The pallets in the order opened: full and closed, but the last.
  const QStringList pallets = Linhas(QStringLiteral(
      "SELECT P.ID_PALLET || '|' || P.SITUACAO || '|' || (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L "
      "WHERE L.ID_PALLET = P.ID_PALLET)") + deste + QStringLiteral(" ORDER BY P.ID_PALLET"));
  const int cheios = total / kCapacidade, resto = total % kCapacidade;
  ASSERT_EQ(pallets.size(), cheios + (resto > 0 ? 1 : 0)) << pallets.join(u' ').toStdString();
  QStringList fechados;
  for (int i = 0; i < pallets.size(); ++i) {
    const QStringList c = pallets[i].split(u'|');
    if (i < cheios) {
      EXPECT_EQ(c.value(1) + u'|' + c.value(2), QStringLiteral("C|%1").arg(kCapacidade)) << pallets[i].toStdString();
      fechados << QStringLiteral("PL") + c.value(0);
    } else {
      EXPECT_EQ(c.value(1) + u'|' + c.value(2), QStringLiteral("I|%1").arg(resto)) << pallets[i].toStdString();
    }
  }
  // Each closed pallet's label, once, printed by whichever station filled it.
  QStringList rotulos;
  for (int e = 0; e < kEstacoes; ++e) {
    QFile f(pasta.filePath(QStringLiteral("P%1.etq").arg(e)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    rotulos << QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  for (QString& r : rotulos) r = r.trimmed();
  rotulos.sort();
  fechados.sort();
  EXPECT_EQ(rotulos, fechados);
}

// A station's connection ended by the server while its box transaction is
// open (held at its expected box, see SeguraEsperada): nothing of that box
// stays (no row, lot, expected-box mark or label), the station shows the lost
// connection, and its next box connects again and is recorded and labelled.
// A file has no connection to end: the case exists only in the program's run
// on the server (registered below).
class QuedaDeConexaoTest : public EstacoesTest {
 public:
  void TestBody() override;
};
[[maybe_unused]] const bool quedaDeConexaoRegistrada =
    testsupport::DefaultErpStorage() == testsupport::ErpStorage::Server &&
    ::testing::RegisterTest("EstacoesTest", "AStationWhoseConnectionDropsKeepsNothingAndRecordsTheNextBox", nullptr,
                            nullptr, __FILE__, __LINE__, []() -> EstacoesTest* { return new QuedaDeConexaoTest; });

void QuedaDeConexaoTest::TestBody() {
  const QString perdida = Caixa(QStringLiteral("0600"), 1), seguinte = Caixa(QStringLiteral("0600"), 2);
  Esperada(5002, perdida);
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA) "
                      "VALUES (40, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, 'CX<<CAIXA>>')"));
  segura = etiquetas = true;
  Inicia(QStringLiteral("A"), QStringLiteral("caixas"),
         {QStringLiteral("0 101 %1 1").arg(perdida), QStringLiteral("1 101 %1 1").arg(seguinte)});
  auto trava = SeguraEsperada(perdida);
  auto servidor = Servidor();
  ASSERT_TRUE(servidor);
  Prontas();
  Go(0);
  const int pid = BackendEsperando(*servidor);
  ASSERT_NE(pid, 0) << Saidas();
  engine::pg::PgResult r = servidor->Exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
  ASSERT_TRUE(r.Ok() && r.Text(0, 0) == u"t") << r.Message().toStdString();
  ASSERT_TRUE(Feito(0, QStringLiteral("A"))) << Saidas();
  trava->Rollback();
  Go(1);
  ASSERT_TRUE(Feito(1, QStringLiteral("A"))) << Saidas();
  Termina();

  const auto a = Resultados(QStringLiteral("A"));
  ASSERT_EQ(a.size(), size_t(2));
  EXPECT_TRUE(a.at(0).startsWith(U("Problemas ao Gravar o Item da Recepção!")) && a.at(0).contains(QLatin1String("ORA-0311")))
      << a.at(0).toStdString();
  EXPECT_EQ(a.at(1), QStringLiteral("OK"));
  const QString daCaixa = QStringLiteral(" WHERE NUMERO_CAIXA = '%1'");
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO") + daCaixa.arg(perdida)), 0);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA") + daCaixa.arg(perdida)), 0);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO") + daCaixa.arg(perdida) +
                  QStringLiteral(" AND ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL")),
            0);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO") + daCaixa.arg(seguinte)), 1);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA") + daCaixa.arg(seguinte)), 1);
  // One label, the next box's.
  QFile f(pasta.filePath(QStringLiteral("A.etq")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(f.readAll()).trimmed(), QStringLiteral("CX") + seguinte);
}

// A station's connections cut by the server at its box's commit: once before
// the commit's answer reaches it, once right after (the label job's
// connection and the form's next statements find them gone). The box is in
// once each time, and the clerk reads that it is recorded, with what failed
// after it, never that it failed. On the file there is no connection to cut:
// the case exists only in the program's run on the server (registered below).
class CorteNoCommitTest : public EstacoesTest {
 public:
  void TestBody() override;
};
[[maybe_unused]] const bool corteNoCommitRegistrado =
    testsupport::DefaultErpStorage() == testsupport::ErpStorage::Server &&
    ::testing::RegisterTest("EstacoesTest", "ABoxWhoseCommitLosesItsConnectionIsToldAsRecorded", nullptr, nullptr, __FILE__,
                            __LINE__, []() -> EstacoesTest* { return new CorteNoCommitTest; });

void CorteNoCommitTest::TestBody() {
  const QString antes = Caixa(QStringLiteral("0610"), 1), depois = Caixa(QStringLiteral("0610"), 2),
                seguinte = Caixa(QStringLiteral("0610"), 3);
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA) "
                      "VALUES (40, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, 'CX<<CAIXA>>')"));
  CorteDeConexoes corte(erp.FileName());
  ASSERT_TRUE(corte.Ok()) << corte.ConnectionString().toStdString();
  conexao = corte.ConnectionString();
  etiquetas = true;
  Inicia(QStringLiteral("A"), QStringLiteral("caixas"),
         {QStringLiteral("0 101 %1 1").arg(antes), QStringLiteral("1 101 %1 1").arg(depois),
          QStringLiteral("2 101 %1 1").arg(seguinte)});
  Prontas();
  corte.Arma(CorteDeConexoes::Corte::Antes);
  Go(0);
  ASSERT_TRUE(Feito(0, QStringLiteral("A"))) << Saidas();
  EXPECT_TRUE(corte.Cortou(0));
  corte.Arma(CorteDeConexoes::Corte::Depois);
  Go(1);
  ASSERT_TRUE(Feito(1, QStringLiteral("A"))) << Saidas();
  EXPECT_TRUE(corte.Cortou(0));
  Go(2);
  ASSERT_TRUE(Feito(2, QStringLiteral("A"))) << Saidas();
  Termina();

  const auto a = Resultados(QStringLiteral("A"));
  ASSERT_EQ(a.size(), size_t(3));
  // Every message of those boxes says the box is recorded (the answer lost
  // at the commit says so; after the commit what found the connections gone
  // says so, if anything did: the next statement connects again).
  const QString gravada = U("Caixa gravada na recepção");
  for (int r : {0, 1}) {
    SCOPED_TRACE(r);
    if (a.at(r) == QLatin1String("OK")) continue;
    for (const QString& m : a.at(r).split(QStringLiteral(" | "))) EXPECT_TRUE(m.startsWith(gravada)) << m.toStdString();
  }
  EXPECT_TRUE(a.at(0).startsWith(gravada) && a.at(0).contains(QLatin1String("ORA-0311"))) << a.at(0).toStdString();
  EXPECT_EQ(a.at(2), QStringLiteral("OK"));
  // Each box known to be in has its label, or was told that it has none:
  // the one whose commit's answer was lost too, once it was read again.
  QFile f(pasta.filePath(QStringLiteral("A.etq")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString rotulos = QString::fromLatin1(f.readAll());
  EXPECT_TRUE(rotulos.contains(QStringLiteral("CX") + antes) || a.at(0).contains(U("a etiqueta não foi impressa")))
      << rotulos.toStdString() << " / " << a.at(0).toStdString();
  EXPECT_TRUE(rotulos.contains(QStringLiteral("CX") + depois) || a.at(1).contains(U("a etiqueta não foi impressa")))
      << rotulos.toStdString() << " / " << a.at(1).toStdString();
  EXPECT_TRUE(rotulos.contains(QStringLiteral("CX") + seguinte)) << rotulos.toStdString();
  for (const QString& caixa : {antes, depois, seguinte}) {
    SCOPED_TRACE(caixa.toStdString());
    const QString daCaixa = QStringLiteral(" WHERE NUMERO_CAIXA = '%1'").arg(caixa);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO") + daCaixa), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA") + daCaixa), 1);
  }
}

// The same box number received into two headers of the company at once, its
// one expected box marked by the first: the second's row hook, which on the
// server waits for the first's mark, leaves it with the first (on the file
// the second comes after the first's commit).
TEST_F(EstacoesTest, AnExpectedBoxTakenMeanwhileKeepsItsMark) {
  const QString caixa = Caixa(QStringLiteral("0500"), 1);
  Cabecalho(3900, 89000, caixa);
  Cabecalho(3901, 89001, Caixa(QStringLiteral("0500"), 2));
  const QString linha = QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                                       " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (%1, %2, 101, '%3', 1, 20)");
  auto a = erp.Connect(), b = erp.Connect();
  a->StartTransaction();
  a->Execute(linha.arg(99101).arg(3900).arg(caixa));
  if (erp.Storage() == testsupport::ErpStorage::Server) {
    auto servidor = Servidor();
    ASSERT_TRUE(servidor);
    std::string falha;
    std::thread segunda([&] {
      try {
        b->Execute(linha.arg(99102).arg(3901).arg(caixa));
      } catch (const std::exception& e) {
        falha = e.what();
      }
    });
    EXPECT_NE(BackendEsperando(*servidor), 0);
    a->Commit();
    segunda.join();
    EXPECT_EQ(falha, "");
  } else {
    a->Commit();
    b->Execute(linha.arg(99102).arg(3901).arg(caixa));
  }
  EXPECT_EQ(Linhas(QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = '%1'")
                       .arg(caixa)),
            QStringList{QStringLiteral("99101")});
}

}  // namespace

// Two clerks on one header, the other at a station of its own. A has the
// header open when B saves its observation; A's certificate leaves it alone.
// Then both change the observation: A's save, on the row it read before B's,
// is refused with one message and the form shows what B stored. A delete on a
// picture B changed since is refused, and the header stays.
TEST_F(EstacoesTest, TwoClerksOnOneHeaderNeverEraseEachOthersWork) {
  Cabecalho(201, 9201, Caixa(QStringLiteral("0700"), 1));
  TF_Recepcao_Produto* l = AbreLista();
  VaiPara(201);
  Inicia(QStringLiteral("B"), QStringLiteral("grava"),
         {QStringLiteral("0 201 dbObservacao OBS-B"), QStringLiteral("1 201 dbObservacao OBS-B2"),
          QStringLiteral("2 201 dbObservacao OBS-B3"), QStringLiteral("3 201 dbPlaca QRV1A23")});
  Prontas();
  const QString guardado = QStringLiteral(
      "SELECT NVL(OBSERVACAO, '-') || '/' || NVL(CERTIFICADO_SANITARIO, '-') FROM KESTO_VEN.RECEPCAO_PRODUTO "
      "WHERE ID_RECEPCAO_PRODUTO = 201");

  script->ExpectForm<D>([&](D& d) {
    Go(0);
    ASSERT_TRUE(Feito(0, QStringLiteral("B"))) << Saidas();
    Digita(d.DBEdit7, QStringLiteral("CERT-A"));
    ui::UserClick(d.B_Grava);
  });
  ASSERT_TRUE(ui::UserClick(l->B_Altera));
  EXPECT_EQ(Valor(guardado).AsString(), QStringLiteral("OBS-B/CERT-A"));

  script->ExpectForm<D>([&](D& d) {
    EXPECT_EQ(d.dbObservacao->Text(), QStringLiteral("OBS-B")) << "opened on the stored row";
    Go(1);
    ASSERT_TRUE(Feito(1, QStringLiteral("B"))) << Saidas();
    Digita(d.dbObservacao, QStringLiteral("OBS-A"));
    script->ExpectMessage(mrOk)
        .Text(U("Registro alterado por outra estação. Os dados foram lidos novamente; confira e grave outra vez."))
        .Icon(ui::MsgIcon::Warning);
    ui::UserClick(d.B_Grava);
    EXPECT_TRUE(d.Visible()) << "the form stays open";
    EXPECT_EQ(d.dbObservacao->Text(), QStringLiteral("OBS-B2")) << "the form shows the stored row";
    EXPECT_EQ(d.DBEdit7->Text(), QStringLiteral("CERT-A"));
    ui::UserClick(d.B_Sair);
  });
  ASSERT_TRUE(ui::UserClick(l->B_Altera));
  EXPECT_EQ(Valor(guardado).AsString(), QStringLiteral("OBS-B2/CERT-A"));

  Go(2);
  ASSERT_TRUE(Feito(2, QStringLiteral("B"))) << Saidas();
  script->ExpectMessage(mrYes).Text(QStringLiteral("Deseja excluir registro?"));
  script->ExpectMessage(mrOk)
      .Text(U("Registro alterado por outra estação. Os dados foram lidos novamente; confira antes de excluir."))
      .Icon(ui::MsgIcon::Warning);
  ASSERT_TRUE(ui::UserClick(l->B_Exclui));
  EXPECT_EQ(Valor(guardado).AsString(), QStringLiteral("OBS-B3/CERT-A")) << "nothing removed";
  EXPECT_EQ(Campo("OBSERVACAO")->AsString(), QStringLiteral("OBS-B3")) << "the list shows the stored row";

  // The plate B saves shows when A, on its list as read before, opens the header.
  Go(3);
  ASSERT_TRUE(Feito(3, QStringLiteral("B"))) << Saidas();
  EXPECT_TRUE(Campo("PLACA_VEICULO")->IsNull()) << "A's list was read before";
  script->ExpectForm<D>([&](D& d) {
    EXPECT_EQ(d.dbPlaca->Text(), QStringLiteral("QRV1A23"));
    EXPECT_EQ(d.dbObservacao->Text(), QStringLiteral("OBS-B3"));
    ui::UserClick(d.B_Sair);
  });
  ASSERT_TRUE(ui::UserClick(l->B_Altera));

  Termina();
  const auto b = Resultados(QStringLiteral("B"));
  EXPECT_EQ(b, (std::map<int, QString>{{0, QStringLiteral("OK")}, {1, QStringLiteral("OK")}, {2, QStringLiteral("OK")},
                                       {3, QStringLiteral("OK")}}));
}

namespace {

// What the grid shows, cell by cell.
QStringList Celulas(const TDBGrid& g) {
  QStringList t;
  for (int r = 0; r < g.RowCount(); ++r) {
    QStringList linha;
    for (int c = 0; c < g.ColumnCount(); ++c) linha << g.RowText(r, c);
    t << linha.join(u'|');
  }
  return t;
}

// The places of a view's viewport that were painted, gathered until taken.
class Pinturas : public QObject {
 public:
  explicit Pinturas(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~Pinturas() override {
    if (w_) w_->removeEventFilter(this);
  }
  // Lets the pending paint happen and gives what was painted since last time.
  QRegion Toma() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
    return std::exchange(regiao_, QRegion());
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_ && e->type() == QEvent::Paint) regiao_ += static_cast<QPaintEvent*>(e)->region();
    return false;
  }

 private:
  QPointer<QWidget> w_;
  QRegion regiao_;
};

}  // namespace

// A clerk reads boxes at the door (the label's barcode typed into the reader
// edit and left with Tab) while another station records boxes into the same
// reception. After each of the clerk's boxes the product grid shows what a
// grid opened afresh shows, the other station's boxes included, on the
// clerk's product: the rows that changed are changed in place (only their
// changed cells painted again) and a row that is new comes in; the grid is
// never built anew.
TEST_F(EstacoesTest, TheProductGridShowsTheOtherStationsBoxesChangedInPlace) {
  qputenv("ClientName", "RECEPCAO01");
  // A keyboard reader, the internal label of 41 characters (box number with
  // the company code "001"), picanha's EAN; the header already holds a box of
  // picanha (10101) and one of acém (10205).
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR)"
                      " VALUES (1, 1, 'RECEPCAO01', 'L')"));
  LayoutCodigoBarras(40, {{"NUMERO_CAIXA", 1, 11}, {"EAN13", 12, 13}, {"PESO_LIQUIDO", 25, 7}, {"NUMERO_DECIMAIS", 32, 1},
                          {"DATA_PRODUCAO", 33, 6}});
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) VALUES (101, 1, '7891234567895')"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET ID_DESTINO_RECEPCAO_PRODUTO = 1 WHERE ID_RECEPCAO_PRODUTO = 101"));
  for (auto [id, produto, caixa] : {std::tuple{5101, 101, "00051011001"}, std::tuple{5102, 103, "00051021001"}})
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
                        " NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, ID_DESTINO_RECEPCAO_PRODUTO) VALUES (%1, 101, %2, '%3',"
                        " 1, 1, 18.5, 1)")
             .arg(id)
             .arg(produto)
             .arg(QLatin1String(caixa)));
  const QStringList minhas{Caixa(QStringLiteral("0005"), 2), Caixa(QStringLiteral("0005"), 3), Caixa(QStringLiteral("0005"), 4)};
  for (const QString& c : minhas) Esperada(5002, c);
  // The other station: a box of acém (a row the grid has), then one of
  // cupim (10420, a row it has not).
  Inicia(QStringLiteral("B"), QStringLiteral("caixas"),
         {QStringLiteral("0 101 %1 1 0 103").arg(Caixa(QStringLiteral("0960"), 1)),
          QStringLiteral("1 101 %1 1 0 105").arg(Caixa(QStringLiteral("0960"), 2))});

  D& d = Detalhe(101);
  DefineCodigoEmpresaEtiqueta(QStringLiteral("001"));
  const auto volta = qScopeGuard([] { DefineCodigoEmpresaEtiqueta(QString()); });
  TDBGrid& grade = *d.cxGrid2;
  ASSERT_TRUE(grade.isVisible() && d.edtCodBar->isVisible());
  // A grid built again resets its view's model; a row that comes in is inserted.
  int reconstruida = 0, inseridas = 0;
  QObject::connect(grade.View()->model(), &QAbstractItemModel::modelReset, [&] { ++reconstruida; });
  QObject::connect(grade.View()->model(), &QAbstractItemModel::rowsInserted, [&] { ++inseridas; });
  Pinturas pinturas(grade.View()->viewport());
  auto le = [&](const QString& caixa) {
    ASSERT_TRUE(ui::UserClick(d.edtCodBar));
    ui::TypeText(&d, caixa + QStringLiteral("7891234567895") + QStringLiteral("0020100324031501A"));
    ui::PressKey(&d, Qt::Key_Tab);
    ASSERT_EQ(script->PendingExpectations(), 0);
  };
  // The grid as a grid opened afresh on the header shows it.
  auto reaberta = [&] {
    TQuery q;
    q.SQL.SetText(D::SqlItemRecepcaoProduto().join(u'\n'));
    q.ParamByName(QStringLiteral("id_recepcao_produto")).SetValue(Variant(101));
    q.Open();
    TDataSource fonte;
    fonte.SetDataSet(&q);
    TDBGrid copia(nullptr);
    copia.SetDataSource(&fonte);
    for (int c = 0; c < grade.ColumnCount(); ++c) {
      copia.AddColumn(grade.Columns(c)->FieldName);
      q.FieldByName(grade.Columns(c)->FieldName)->DisplayFormat = grade.Columns(c)->Field()->DisplayFormat;
    }
    return Celulas(copia);
  };
  auto produtoAtual = [&] { return d.Q_Item_Recepcao_Produto->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsInteger(); };

  le(minhas[0]);
  ASSERT_EQ(Celulas(grade).join(u'\n').toStdString(), reaberta().join(u'\n').toStdString());
  ASSERT_EQ(grade.RowCount(), 2);
  ASSERT_EQ(produtoAtual(), 101);
  pinturas.Toma();
  const int reconstruidaAntes = reconstruida;
  Prontas();

  // Round 0: the other station's acém, then the clerk's picanha. Both rows
  // change their weight, average, pieces and boxes; nothing else is painted.
  Go(0);
  ASSERT_TRUE(Feito(0, QStringLiteral("B"))) << Saidas();
  const QStringList antes = Celulas(grade);
  le(minhas[1]);
  const QStringList depois = Celulas(grade);
  EXPECT_EQ(depois.join(u'\n').toStdString(), reaberta().join(u'\n').toStdString());
  EXPECT_EQ(produtoAtual(), 101);
  const QRegion pintada = pinturas.Toma();
  QRegion mudou;
  for (int r = 0; r < grade.RowCount(); ++r) {
    for (int c = 0; c < grade.ColumnCount(); ++c) {
      const bool muda = antes.value(r).split(u'|').value(c) != depois.value(r).split(u'|').value(c);
      EXPECT_EQ(muda, c >= 3) << "row " << r << " column " << c;
      if (muda) mudou += grade.CellRect(r, c);
    }
  }
  EXPECT_FALSE(pintada.isEmpty());
  EXPECT_TRUE((pintada - mudou).isEmpty()) << "painted beyond the changed cells";
  EXPECT_EQ(reconstruida, reconstruidaAntes);

  // Round 1: the other station's cupim, a product new to the header: its row
  // comes in, the grid is not built anew.
  Go(1);
  ASSERT_TRUE(Feito(1, QStringLiteral("B"))) << Saidas();
  le(minhas[2]);
  EXPECT_EQ(Celulas(grade).join(u'\n').toStdString(), reaberta().join(u'\n').toStdString());
  EXPECT_EQ(grade.RowCount(), 3);
  EXPECT_EQ(inseridas, 1);
  EXPECT_EQ(produtoAtual(), 101);
  EXPECT_EQ(reconstruida, reconstruidaAntes);
  Termina();
  EXPECT_EQ(Resultados(QStringLiteral("B")), (std::map<int, QString>{{0, QStringLiteral("OK")}, {1, QStringLiteral("OK")}}));
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101")), 7);
}
