// Opening and closing the scale and reader ports from a station's settings,
// on pseudo-terminals behind COM names, with real PORT.INI files.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "devices/Perifericos.h"
#include "platform/net/ClientSocket.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/serial/ComPort.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/devices/DevicesFixture.h"
#include "ui/UiTestSupport.h"

using namespace std::chrono_literals;
using testsupport::PtyDevice;

namespace {

// A working folder of the test's own: TMPDIR and the drive root in a temporary folder.
class PortasTest : public ::testing::Test {
 protected:
  PortasTest() {
    savedTmp_ = qgetenv("TMPDIR");
    hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    LibrarySettings::Set("paths/drive_root", drives.path());
  }
  ~PortasTest() override {
    if (hadTmp_)
      qputenv("TMPDIR", savedTmp_);
    else
      qunsetenv("TMPDIR");
    LibrarySettings::Unset("paths/drive_root");
  }
  QString PortIni() const { return tmp.path() + "/QUORVANE/PORT.INI"; }
  TParametrizacaoPeriferico Balanca(const QString& porta) const {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = porta;
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    p.Paridade = ppNenhum;
    return p;
  }
  QStringList Warnings() const {
    QStringList out;
    for (const auto& item : script.Shown()) out << item.title + ": " + item.text;
    return out;
  }

  QTemporaryDir tmp, drives;
  ScriptedUi script;
  TComPort balanca{nullptr, "ComPortBalanca"};
  TComPort leitor{nullptr, "ComPortLeitor"};

 private:
  QByteArray savedTmp_;
  bool hadTmp_ = false;
};

TEST_F(PortasTest, WorkingFolderIsOursOrTheFallback) {
  QTemporaryDir other, elsewhere;
  const QString expected = tmp.path() + "/QUORVANE/";
  EXPECT_EQ(PastaTemporaria(), expected);
  EXPECT_EQ(QFileInfo(expected).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup), 0);
  QString out;
  EXPECT_EQ(PastaTemporaria(out), expected);
  EXPECT_EQ(out, expected);

  const QString fallback = drives.path() + "/c/TEMP/KESTO/";
  qputenv("TMPDIR", "");
  EXPECT_EQ(PastaTemporaria(), fallback);
  EXPECT_TRUE(QFileInfo(fallback).isDir());
  qputenv("TMPDIR", "/" + QByteArray(300, 't'));
  EXPECT_EQ(PastaTemporaria(), fallback);

  // A link planted where the folder would be never receives PORT.INI.
  ASSERT_TRUE(QFile::link(elsewhere.path(), other.path() + "/QUORVANE"));
  qputenv("TMPDIR", QFile::encodeName(other.path()));
  EXPECT_EQ(PastaTemporaria(), fallback);
  balanca.SetPort("COM3");
  SalvarConfiguracaoPorta(&balanca, "", "PORT.INI");
  EXPECT_FALSE(QFile::exists(elsewhere.path() + "/PORT.INI"));
  EXPECT_TRUE(QFile::exists(fallback + "PORT.INI"));
}

TEST_F(PortasTest, ScaleOpensFromTheSettings) {
  PtyDevice scale("COM3");
  TParametrizacaoPeriferico p = Balanca("COM3");
  struct Case {
    int speed;
    int expectedSpeed;
    int dataBits;
    TDataBits expectedBits;
    double stopBits;
    TStopBits expectedStop;
    TParidadePeriferico parity;
    TParityBits expectedParity;
    TControleFluxo flow;
    TFlowControl expectedFlow;
  } cases[] = {
      {2400, 2400, 7, dbSeven, 2, TStopBits::sbTwoStopBits, ppPar, TParityBits::prEven, cfHardware,
       TFlowControl::fcHardware},
      {256000, 256000, 5, dbFive, 1.5, TStopBits::sbOne5StopBits, ppImpar, TParityBits::prOdd, cfSoftware,
       TFlowControl::fcSoftware},
      {12345, 256000, 9, dbFive, 0, TStopBits::sbTwoStopBits, ppMarca, TParityBits::prMark, cfNenhum,
       TFlowControl::fcNone},  // an odd speed and data bits leave the port's own
      {9600, 9600, 8, dbEight, 3, TStopBits::sbTwoStopBits, ppEspaco, TParityBits::prSpace, cfNenhum,
       TFlowControl::fcNone},
      {9600, 9600, 8, dbEight, 1, TStopBits::sbOneStopBit, ppNenhum, TParityBits::prNone, cfNenhum,
       TFlowControl::fcNone},
  };
  for (const Case& c : cases) {
    p.BitsSegundos = c.speed;
    p.BitsDados = c.dataBits;
    p.BitsParada = c.stopBits;
    p.Paridade = c.parity;
    p.ControleFluxo = c.flow;
    EXPECT_TRUE(AbrirPortaBalanca(&balanca, p)) << c.speed;
    EXPECT_TRUE(balanca.Connected());
    EXPECT_EQ(balanca.BaudRate(), c.expectedSpeed) << c.speed;
    EXPECT_EQ(balanca.DataBits(), c.expectedBits) << c.dataBits;
    EXPECT_EQ(balanca.StopBits(), c.expectedStop) << c.stopBits;
    EXPECT_EQ(balanca.Parity(), c.expectedParity);
    EXPECT_EQ(balanca.FlowControl(), c.expectedFlow);
  }
  EXPECT_TRUE(script.Shown().isEmpty());
  // Reopening closed the port first, and closing stored its settings.
  TIniFile ini(PortIni());
  EXPECT_EQ(ini.ReadString("ComPortBalanca", "Port", ""), "COM3");
  FecharPorta(&balanca);
  EXPECT_FALSE(balanca.Connected());
  EXPECT_EQ(ini.ReadString("ComPortBalanca", "StopBits", ""), "1");
}

TEST_F(PortasTest, MissingBusyOrOddPortsGiveThePortMessage) {
  PtyDevice scale("COM3");
  PtyDevice far("COM12");
  QTemporaryDir dir;
  const QString link = dir.filePath("balanca");
  ASSERT_TRUE(QFile::link(scale.SlavePath(), link));
  const QString file = dir.filePath("regular");
  QFile(file).open(QIODevice::WriteOnly);
  LibrarySettings::Set("ports/COM14", link);
  LibrarySettings::Set("ports/COM15", file);
  TComPort holder(nullptr, "Outro");
  holder.SetPort("COM3");
  holder.Open();

  for (const char* name : {"COM14", "COM3", "COM15", "COM99", "COM7"}) {
    script.ExpectMessage(mrOk)
        .Text(QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.").arg(name))
        .Title(".:: Advertência ::.")
        .Icon(ui::MsgIcon::Warning);
    EXPECT_FALSE(AbrirPortaBalanca(&balanca, Balanca(name))) << name;
    EXPECT_FALSE(balanca.Connected()) << name;
  }
  EXPECT_TRUE(AbrirPortaBalanca(&balanca, Balanca("COM12"))) << "a port above 9";
  holder.Close();
  LibrarySettings::Unset("ports/COM14");
  LibrarySettings::Unset("ports/COM15");
}

// An error once the port passed the existence test is no message, but it is logged.
TEST_F(PortasTest, FailureAfterTheExistenceTestIsLogged) {
  PtyDevice scale("COM3");
  static QStringList logged;
  logged.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
    if (QByteArray(c.category) == "quorvane.devices") logged << m;
  });
  balanca.OnAfterOpen = [](TObject*) { throw Exception("sem resposta do indicador"); };
  EXPECT_FALSE(AbrirPortaBalanca(&balanca, Balanca("COM3")));
  qInstallMessageHandler(previous);
  EXPECT_FALSE(balanca.Connected());
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged[0].contains("COM3") && logged[0].contains("sem resposta do indicador")) << logged[0].toStdString();
}

TEST_F(PortasTest, StationWithoutSettingsUsesTheSettingsFile) {
  PtyDevice reader("COM5");
  QDir().mkpath(tmp.path() + "/QUORVANE");
  QFile f(PortIni());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[ComPortBalanca]\nPort=COM3\nBaudRate=4800\n[ComPortLeitor]\nPort=COM5\nBaudRate=19200\nDataBits=7\n");
  f.close();
  const TParametrizacaoPeriferico none;

  EXPECT_FALSE(AbrirPortaBalanca(&balanca, none));
  EXPECT_FALSE(balanca.Connected()) << "no port name in the settings: nothing opens";
  EXPECT_EQ(balanca.Port(), "COM3");
  EXPECT_EQ(balanca.BaudRate(), 4800);

  TComDataPacket packet(nullptr, "ComDataPacketLeitor");
  EXPECT_TRUE(AbrirPortaLeitor(&leitor, &packet, none));
  EXPECT_TRUE(leitor.Connected());
  EXPECT_EQ(leitor.Port(), "COM5");
  EXPECT_EQ(leitor.BaudRate(), 19200);
  EXPECT_EQ(leitor.DataBits(), dbSeven);
  EXPECT_EQ(packet.ComPort(), &leitor);
  EXPECT_TRUE(script.Shown().isEmpty()) << Warnings().join('\n').toStdString();

  // A value the file cannot hold is a clear error, and the port stays as it was.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[ComPortBalanca]\nPort=COM3\nBaudRate=rapida\n");
  f.close();
  EXPECT_THROW(AbrirPortaBalanca(&balanca, none), EComPort);
  EXPECT_EQ(balanca.BaudRate(), 4800);
}

TEST_F(PortasTest, ReaderOpensWithItsFraming) {
  PtyDevice reader("COM5");
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.PortaComunicacaoLeitor = "COM5";
  p.BitsSegundosLeitor = 110;
  p.BitsDadosLeitor = 8;
  p.BitsParadaLeitor = 2;
  p.StringInicioLeitor = "";
  p.StringFimLeitor = "\r\n";
  leitor.SetBaudRate(9600);
  TComDataPacket packet(nullptr, "ComDataPacketLeitor");
  QStringList packets;
  packet.OnPacket = [&](TObject*, const QString& s) { packets << s; };
  EXPECT_TRUE(AbrirPortaLeitor(&leitor, &packet, p));
  EXPECT_EQ(leitor.BaudRate(), 9600) << "110 is no reader speed";
  EXPECT_EQ(leitor.StopBits(), TStopBits::sbTwoStopBits);
  reader.Write("7891234567895\r\n");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !packets.isEmpty(); }));
  EXPECT_EQ(packets, QStringList{"7891234567895"});

  script.ExpectMessage(mrOk).Text("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!");
  QObject notAPort;
  EXPECT_FALSE(AbrirPortaLeitor(&notAPort, &packet, p));
  p.PortaComunicacaoLeitor = "";
  script.ExpectMessage(mrOk).Containing("\"\" não existe");
  EXPECT_FALSE(AbrirPortaLeitor(&leitor, &packet, p));
}

TEST_F(PortasTest, ClosingAClosedPortWritesNothing) {
  FecharPorta(&balanca);
  EXPECT_FALSE(QFile::exists(PortIni()));
  QObject other;
  FecharPorta(&other);
  SalvarConfiguracaoPorta(&other, "", "PORT.INI");
  EXPECT_FALSE(QFile::exists(PortIni()));
  // A folder given by the caller.
  QTemporaryDir dir;
  balanca.SetPort("COM4");
  SalvarConfiguracaoPorta(&balanca, dir.path() + "/", "SCANNER.INI");
  EXPECT_EQ(TIniFile(dir.path() + "/SCANNER.INI").ReadString("ComPortBalanca", "Port", ""), "COM4");
}

TEST_F(PortasTest, TcpScaleReconnectsOrSaysWhereItCouldNot) {
  testsupport::TcpDevicePeer scale;
  TClientSocket socket(nullptr, "ssClientBalanca");
  bool connected = false;
  socket.OnConnect = [&](TObject*, TCustomWinSocket*) { connected = true; };
  TParametrizacaoPeriferico p;
  p.balancaComunicacao = "I";
  p.balancaIP = "127.0.0.1";
  p.balancaIpPorta = scale.Port();
  EXPECT_FALSE(AbrirPortaBalanca(&socket, p)) << "true only for a serial port";
  ASSERT_TRUE(testsupport::WaitUntil([&] { return connected; }));
  connected = false;
  EXPECT_FALSE(AbrirPortaBalanca(&socket, p));
  ASSERT_TRUE(scale.WaitForConnection(2)) << "the old connection dropped, a new one made";

  for (const auto& [ip, port] : {std::pair<QString, int>{"10.0.0.9", 0}, {"", 4001}, {"10.0.0.9", 70000}}) {
    p.balancaIP = ip;
    p.balancaIpPorta = port;
    script.ExpectMessage(mrOk)
        .Containing(QStringLiteral("Não foi possível abrir a porta de comunicação \"%1:%2\rSocket Error # ").arg(ip).arg(port))
        .Title(".:: Advertência ::.");
    EXPECT_FALSE(AbrirPortaBalanca(&socket, p));
    EXPECT_FALSE(socket.Active());
  }
  script.ExpectMessage(mrOk).Text("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!");
  QObject unknown;
  EXPECT_FALSE(AbrirPortaBalanca(&unknown, p));
}

class DeteccaoTest : public PortasTest {
 protected:
  DeteccaoTest() {
    d.Station(1, "RECEPCAO01", {"PORTA='COM3'"});
    d.Item(10, 1, {"PADRAO=1", "DETECTAR_PORTA_SERIAL=1"});
    CarregarParametrizacaoPerifericoPadrao(1, "RECEPCAO01", p);
  }
  QString PortaGravada() const {
    return d.Value("SELECT PORTA FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM WHERE ID_PARAMETRO_BALANCA_ITEM = 10").AsString();
  }
  devicestest::DevicesDatabase d;
  TParametrizacaoPeriferico p;
};

TEST_F(DeteccaoTest, ConfiguredPortAnsweringRecordsNothing) {
  PtyDevice scale("COM3");
  scale.WriteRepeated("\x02" "0012345\r", 20, 5ms);
  ASSERT_TRUE(AbrirPortaBalanca(&balanca, p));
  DetectarPortaSerialBalanca(p, &balanca);
  EXPECT_EQ(balanca.Port(), "COM3");
  EXPECT_TRUE(balanca.Connected());
  EXPECT_EQ(PortaGravada(), "");
  EXPECT_TRUE(script.Shown().isEmpty());
}

TEST_F(DeteccaoTest, ScaleFoundOnAnotherPortIsRecordedByItsName) {
  PtyDevice silent("COM3");
  PtyDevice scale("COM4");
  scale.Write("\x02" "0012345\r");
  ASSERT_TRUE(AbrirPortaBalanca(&balanca, p));
  DetectarPortaSerialBalanca(p, &balanca);
  EXPECT_EQ(balanca.Port(), "COM4") << "the logical name, not the device";
  EXPECT_TRUE(balanca.Connected());
  EXPECT_EQ(PortaGravada(), "COM4");
  EXPECT_EQ(p.PortaComunicacao, "COM3") << "the settings change at the next load only";
}

TEST_F(DeteccaoTest, NothingFoundLeavesThePortOnItsName) {
  PtyDevice silent("COM3");
  ASSERT_TRUE(AbrirPortaBalanca(&balanca, p));
  script.ExpectMessage(mrOk).Text(
      "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!");
  DetectarPortaSerialBalanca(p, &balanca);
  EXPECT_EQ(balanca.Port(), "COM3");
  EXPECT_TRUE(balanca.Connected()) << "open again, as before the search";
  EXPECT_EQ(PortaGravada(), "");
  // And the port works as before.
  QStringList frames;
  TComDataPacket packet;
  packet.SetComPort(&balanca);
  packet.StopString = "\r";
  packet.OnPacket = [&](TObject*, const QString& s) { frames << s; };
  silent.Write("0001000\r");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !frames.isEmpty(); }));
}

TEST_F(DeteccaoTest, SearchOnlyWhenAskedAndDatabaseFailuresReachTheCaller) {
  PtyDevice silent("COM3");
  PtyDevice scale("COM6");
  scale.Write("\x02" "0012345\r");
  TParametrizacaoPeriferico off = p;
  off.detectar_porta_serial = 0;
  balanca.SetPort("COM3");
  DetectarPortaSerialBalanca(off, &balanca);
  EXPECT_FALSE(balanca.Connected()) << "nothing happens";

  d.erp.db->SetRoutineFailure("KESTO_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA",
                              "ORA-20001: balança bloqueada");
  EXPECT_THROW(DetectarPortaSerialBalanca(p, &balanca), Exception);
  EXPECT_EQ(PortaGravada(), "");
  GravarPortaSerialBalanca(p, "   ");  // a blank name does nothing, also no call
}

}  // namespace
