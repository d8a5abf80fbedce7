// The host ended while a fast reader's labels are still queued: each label
// job holds the label lock for its confirmation pause, so ten boxes read at
// once leave nine labels waiting. Each case is a host process of its own
// (this program run again, see HostFilho below): the host's window, the
// library loaded and synchronised, ten box labels asked for on LPT1, which
// the settings put on a file, and the host ended at once
//
//   - by closing its window: the clerk waits; ten labels in order;
//   - by SIGTERM: the signal ends the loop only; ten labels in order;
//   - by closing its window, the clerk cancelling in the count window: the
//     labels printed and the boxes the message names are the ten, in order.
//
// In every case the count of labels still to print was on screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "host/HostBridgeFixture.h"
#include "hostsim/MainWindow.h"
#include "hostsim/PluginLoader.h"
#include "hostsim/Termination.h"
#include "labels/U_EtiquetasPendentes.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/data/DBTables.h"
#include "ui/UiTestSupport.h"

namespace {

const char* const kPasta = "QV_FIM_PASTA";
const char* const kModo = "QV_FIM_MODO";
constexpr int kCaixas = 10;

QString Caixa(int n) { return QStringLiteral("%1").arg(5301000 + n, 8, 10, QLatin1Char('0')) + QStringLiteral("002"); }

void Escreve(const QString& arquivo, const QString& texto) {
  QFile f(arquivo);
  if (f.open(QIODevice::WriteOnly)) f.write(texto.toUtf8());
}

QString Le(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ---------------------------------------------------------------- the host process

// The host as quorvane-host runs it: its window, its loop ended by the
// window or a signal, then LibExit. Writes to the folder: "pronto" once the
// ten labels are asked for, "contagem" (the first count the window showed)
// and "mensagens" (what the clerk was told, one per line).
class HostFilho : public HostBridgeTest {};

TEST_F(HostFilho, DISABLED_Roda) {
  const QString pasta = qEnvironmentVariable(kPasta);
  const QString modo = qEnvironmentVariable(kModo);
  ASSERT_FALSE(pasta.isEmpty());
  int ordem = 0;
  for (const auto& [nome, valor] : {std::pair{"SERVER NAME", erp.FileName()}, std::pair{"USER NAME", erp.user},
                                    std::pair{"PASSWORD", erp.password}})
    Row(QStringLiteral("*BDE*") + QString::fromLatin1(nome), valor, ++ordem);
  Sync();
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, "
                                      "LAYOUT_ETIQUETA) VALUES (60, 'CAIXA', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, "
                                      "'^XA^FD<<CAIXA>>^FS^XZ')"));
  // Short pauses keep the case quick; ten of them still outlast the host's end.
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(150);

  ScriptedUi script;
  QStringList ditas;
  script.OnForm(QStringLiteral("TF_MensagemPadrao"), [&](TForm& f) {
    ditas << f.ScriptText().replace(u'\r', u'|');
    f.SetModalResult(mrOk);
  });

  PluginLoader plugin;  // the library is linked in: the loader only names it
  MainWindow window(plugin, erp.session, 1, QStringLiteral("teste"));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  hostsim::QuitOnTerminationSignals();

  // The clerk at the count window: notes the count, and cancels when asked to.
  QString contagem;
  QTimer clerk;
  QObject::connect(&clerk, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* janela = qobject_cast<TF_EtiquetasPendentes*>(w);
      if (!janela || !janela->isVisible() || !contagem.isEmpty()) continue;
      contagem = janela->lblContagem->Caption();
      if (modo == QLatin1String("cancela")) QTest::mouseClick(janela->btnCancelar, Qt::LeftButton);
    }
  });
  clerk.start(5);

  for (int n = 1; n <= kCaixas; ++n) {
    TEtiqueta etq;
    etq.numeroCaixa = Caixa(n);
    etq.idLayoutImpressao = 60;
    etq.portaImpressora = QStringLiteral("LPT1");
    etq.imprimeTesteira = true;
    etq.codigoEmpresa = 1;
    etq.qtdEtiquetas = 1;
    TGeraEtiquetaTesteira::CriarEtq(etq, false);
  }
  if (modo != QLatin1String("sigterm")) QTimer::singleShot(0, &window, [&] { window.close(); });
  Escreve(pasta + QStringLiteral("/pronto"), QString());
  QApplication::exec();
  library::LibExit();  // as the host's main does once its loop has ended
  clerk.stop();
  Escreve(pasta + QStringLiteral("/contagem"), contagem);
  Escreve(pasta + QStringLiteral("/mensagens"), ditas.join(u'\n'));
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
}

// ---------------------------------------------------------------- the test

struct Host {
  QString modo;
  QTemporaryDir pasta;
  QProcess processo;
  QString Arquivo(const char* nome) const { return pasta.filePath(QLatin1String(nome)); }
};

TEST(HostShutdown, QueuedLabelsArePrintedOrNamedWhenTheHostEnds) {
  std::vector<std::unique_ptr<Host>> hosts;
  for (const char* modo : {"fecha", "sigterm", "cancela"}) {
    auto h = std::make_unique<Host>();
    h->modo = QLatin1String(modo);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPasta), h->pasta.path());
    env.insert(QString::fromLatin1(kModo), h->modo);
    env.insert(QStringLiteral("QUORVANE_PORTS_LPT1"), h->Arquivo("lpt1.zpl"));
    h->processo.setProcessEnvironment(env);
    h->processo.setProcessChannelMode(QProcess::MergedChannels);
    h->processo.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=HostFilho.DISABLED_Roda"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(h->processo.waitForStarted());
    hosts.push_back(std::move(h));
  }
  for (auto& h : hosts) {
    SCOPED_TRACE(h->modo.toStdString());
    if (h->modo == QLatin1String("sigterm")) {
      QElapsedTimer t;
      t.start();
      while (!QFile::exists(h->Arquivo("pronto")) && h->processo.state() == QProcess::Running && t.elapsed() < 60000)
        h->processo.waitForReadyRead(5);
      ASSERT_TRUE(QFile::exists(h->Arquivo("pronto"))) << h->processo.readAll().toStdString();
      h->processo.terminate();  // SIGTERM
    }
  }
  for (auto& h : hosts) {
    SCOPED_TRACE(h->modo.toStdString());
    ASSERT_TRUE(h->processo.waitForFinished(120000));
    const std::string saida = h->processo.readAll().right(4000).toStdString();
    ASSERT_EQ(h->processo.exitStatus(), QProcess::NormalExit) << "the signal ended the loop, not the process\n" << saida;
    EXPECT_EQ(h->processo.exitCode(), 0) << saida;

    const int contagem = Le(h->Arquivo("contagem")).section(u':', 1).trimmed().toInt();
    EXPECT_GT(contagem, 0) << "the labels still to print were counted on screen: " << Le(h->Arquivo("contagem")).toStdString();
    EXPECT_LE(contagem, kCaixas);

    // The labels at the port, in the order they came out.
    QStringList impressas;
    const QString porta = Le(h->Arquivo("lpt1.zpl"));
    const QRegularExpression rotulo(QStringLiteral("\\^XA\\^FD(\\d{11})\\^FS\\^XZ\\r\\n"));
    for (auto it = rotulo.globalMatch(porta); it.hasNext();) impressas << it.next().captured(1);
    QString inteiras;
    for (const QString& c : impressas) inteiras += QStringLiteral("^XA^FD%1^FS^XZ\r\n").arg(c);
    EXPECT_EQ(porta.toStdString(), inteiras.toStdString()) << "nothing but whole labels";
    const QString mensagens = Le(h->Arquivo("mensagens"));
    QStringList todas;
    for (int n = 1; n <= kCaixas; ++n) todas << Caixa(n);
    if (h->modo != QLatin1String("cancela")) {
      EXPECT_EQ(impressas.join(u' ').toStdString(), todas.join(u' ').toStdString());
      EXPECT_EQ(mensagens.toStdString(), "") << "nothing to tell";
      continue;
    }
    // Cancelled: the labels printed, then the boxes the clerk was told of.
    ASSERT_LT(impressas.size(), kCaixas) << "the clerk cancelled while labels were queued";
    QStringList naoImpressas;
    const QRegularExpression caixa(QStringLiteral("caixa (\\d{11})"));
    for (auto it = caixa.globalMatch(mensagens); it.hasNext();) naoImpressas << it.next().captured(1);
    EXPECT_EQ((impressas + naoImpressas).join(u' ').toStdString(), todas.join(u' ').toStdString()) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.startsWith(QStringLiteral("Etiquetas não impressas: %1|").arg(naoImpressas.size())))
        << mensagens.toStdString();
    EXPECT_EQ(mensagens.count(u'\n'), 0) << "one message";
  }
}

}  // namespace
