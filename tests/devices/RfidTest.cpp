// The RFID antenna over TCP and the tag table.

#include "devices/U_RFID.h"
#include "platform/net/ClientSocket.h"
#include "platform/rtl/Exceptions.h"
#include "support/TcpDevicePeer.h"
#include "tests/devices/DevicesFixture.h"
#include "ui/UiTestSupport.h"

using testsupport::TcpDevicePeer;
using testsupport::WaitUntil;

namespace {

TReaderRFID Antena(const QString& delimitador, int tamanho) {
  TReaderRFID r;
  r.delimitador = delimitador;
  r.tamanho_tag = tamanho;
  return r;
}

TEST(RfidTags, CutFromTheAntennasText) {
  struct Case {
    const char* text;
    const char* delimiter;
    int size;
    const char* tag;
  } cases[] = {
      {"#A1B2C3D4E5#\r\n", "#", 20, "#A1B2C3D4E5"},  // the closing delimiter is cut off
      {"#A1B2C3D4E5#\r\n", "#", 5, "#A1B2"},         // one delimiter only in the five examined
      {"A1B2C3D4E5\r\n", "#", 20, "A1B2C3D4E5"},      // no delimiter: all, without line breaks
      {"xx#A1B2#C3#", "#", 64, "#A1B2"},
      {"<<AB<<CD", "<<", 64, "<<A"},  // as many characters as the second delimiter's place in the rest
      {"#A1B2#", "#", 0, ""},         // nothing examined
      {"#A1B2#", "", 64, "#A1B2#"},
      {"\r\n", "#", 64, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LerTagRFID(Variant(c.text), Variant("ignored"), Antena(c.delimiter, c.size)).AsString(), c.tag)
        << c.text << " / " << c.delimiter << " / " << c.size;
  }
  EXPECT_EQ(ExtrairTagRFID(Variant::Null(), "#").AsString(), "");
}

TEST(RfidTags, SocketErrorTexts) {
  ScriptedUi script;
  script.ExpectMessage(mrOk).Text("Atenção!\nA tentativa de conexão expirou").Icon(ui::MsgIcon::Error);
  EXPECT_THROW(TratarErroSocketRFID(10060), EAbort);
  script.ExpectMessage(mrOk).Text("Atenção!\nErro não catalogado.");
  EXPECT_THROW(TratarErroSocketRFID(12345), EAbort);
  EXPECT_EQ(TextoErroSocketRFID(10056), "O soqcket já está conectado") << "the texts as the operators know them";
}

// What the reception form does with the antenna's reads: each goes to the
// read buffer, and a whole tag becomes the last tag.
struct AntennaStation {
  explicit AntennaStation(TClientSocket& s) : socket(s) {
    socket.OnWrite = [](TObject* sender, TCustomWinSocket*) {
      EnviarEnderecoLocalRFID(static_cast<TClientSocket*>(sender));
    };
    socket.OnError = [](TObject*, TCustomWinSocket*, TErrorEvent, int& code) { TratarErroSocketRFID(code); };
    socket.OnRead = [this](TObject*, TCustomWinSocket* c) { buffer.Receber(c->ReceiveText()); };
    buffer.OnTexto = [this](const QString& texto) {
      const QString tag = LerTagRFID(Variant(texto), Variant(ultimaTag), buffer.Reader).AsString();
      if (tag.size() >= 2 && tag.size() <= 128 && tag != ultimaTag) ultimaTag = tag;
      textos << texto;
    };
  }
  TClientSocket& socket;
  TLeituraRFID buffer;
  QString ultimaTag;
  QStringList textos;
};

class RfidTest : public ::testing::Test {
 protected:
  RfidTest() {
    d.Insert("KESTO_PCP.ANTENA_RFID", {"ID_ANTENA_RFID=3", "TIPO_COMUNICACAO='T'", "MODELO_LEITOR=1",
                                       "CODIGO_ANTENA=7", "TEMPO_LEITURA=300", "DELIMITADOR_RFID='#'",
                                       "TAMANHO_TAG=20", "IP='127.0.0.1'",
                                       QStringLiteral("PORTA=%1").arg(antenna.Port())});
    d.Station(1, "RECEPCAO01", {"UTILIZA_RFID=1", "ID_ANTENA_RFID=3"});
  }
  int Count(const QString& sql) const { return d.Value(sql).AsInteger(); }

  devicestest::DevicesDatabase d;
  TcpDevicePeer antenna;
  ScriptedUi script;
  TClientSocket socket{nullptr, "ssClient"};
};

TEST_F(RfidTest, StationConnectsAndSendsItsAddress) {
  AntennaStation station(socket);
  std::uint8_t modelo = 9;
  TReaderRFID reader;
  ASSERT_TRUE(ConectarAntenaRFID("RECEPCAO01", &socket, 1, modelo, reader, "0"));
  EXPECT_EQ(modelo, 1);
  EXPECT_EQ(reader.antena, 7);
  EXPECT_EQ(reader.tempoLeitura, 300);
  EXPECT_EQ(reader.delimitador, "#");
  EXPECT_EQ(reader.tamanho_tag, 20);
  EXPECT_EQ(reader.codigo_empresa, 1);
  const QByteArray expected = "127.0.0.1:" + QByteArray::number(antenna.Port());
  ASSERT_TRUE(antenna.WaitForReceived(expected.size()));
  EXPECT_EQ(antenna.Received(), expected) << "no terminator";

  std::uint8_t none = 9;
  TClientSocket other;
  EXPECT_FALSE(ConectarAntenaRFID("RECEPCAO01", &other, 2, none, reader)) << "another company";
  EXPECT_EQ(none, 0);
  EXPECT_FALSE(ConectarAntenaRFID("", &other, 1, none, reader));
  EXPECT_FALSE(ConectarAntenaRFID("RECEPCAO01", &other, 0, none, reader));
  d.erp.session->Execute("UPDATE KESTO_PCP.ANTENA_RFID SET TIPO_COMUNICACAO = 'S', MODELO_LEITOR = 4");
  EXPECT_FALSE(ConectarAntenaRFID("RECEPCAO01", &other, 1, none, reader)) << "a serial antenna";
  d.erp.session->Execute("UPDATE KESTO_PCP.ANTENA_RFID SET TIPO_COMUNICACAO = 'T'");
  AtivarSocketRFID(&socket, false);
  EXPECT_FALSE(socket.Active());
  ASSERT_TRUE(ConectarAntenaRFID("RECEPCAO01", &socket, 1, modelo, reader));
  EXPECT_EQ(modelo, 2) << "any other model";
}

TEST_F(RfidTest, TagSplitOverTwoSegmentsIsReadWhole) {
  AntennaStation station(socket);
  std::uint8_t modelo = 0;
  ASSERT_TRUE(ConectarAntenaRFID("RECEPCAO01", &socket, 1, modelo, station.buffer.Reader));
  ASSERT_TRUE(antenna.WaitForConnection());
  antenna.SendSplit("#E2003411", "B802011#\r\n", 40);
  ASSERT_TRUE(WaitUntil([&] { return !station.ultimaTag.isEmpty(); }));
  EXPECT_EQ(station.ultimaTag, "#E2003411B802011");
  EXPECT_EQ(station.textos.size(), 1);

  // Bound to the box whole, not as its first half.
  d.erp.session->Execute("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA) VALUES (501, '00012345')");
  EXPECT_EQ(ValidarTagRFID(Variant(station.ultimaTag)), 1);
  VincularTagRFID(station.ultimaTag, 1, 0, 501, 0, 0);
  EXPECT_EQ(BuscarCaixaTagRFID("#E2003411B802011"), "00012345");
  EXPECT_EQ(BuscarCaixaTagRFID("#E2003411"), "");

  // A tag without any end is handed on after a silence.
  antenna.Send("#77");
  ASSERT_TRUE(WaitUntil([&] { return station.textos.size() == 2; }, 2000));
  EXPECT_EQ(station.textos[1], "#77");
  EXPECT_EQ(station.ultimaTag, "#77");
}

// Several tags in one segment are each read, in order, so the last tag is
// the newest; a tail without its end waits for the next segment.
TEST_F(RfidTest, TagsInOneSegmentAreEachReadAndTheTailWaits) {
  AntennaStation station(socket);
  std::uint8_t modelo = 0;
  ASSERT_TRUE(ConectarAntenaRFID("RECEPCAO01", &socket, 1, modelo, station.buffer.Reader));
  ASSERT_TRUE(antenna.WaitForConnection());
  // What follows a tag's second delimiter up to its line break (a signal
  // level) belongs to that tag.
  antenna.Send("#E200000001#\r\n#E200000002#-61\r\n#E200000003#\r\n#E2000");
  ASSERT_TRUE(WaitUntil([&] { return station.textos.size() == 3; }));
  EXPECT_EQ(station.textos, (QStringList{"#E200000001#\r\n", "#E200000002#-61\r\n", "#E200000003#\r\n"}));
  EXPECT_EQ(station.ultimaTag, "#E200000003") << "the newest tag, not the first of the segment";
  EXPECT_EQ(station.buffer.Pendente(), "#E2000");
  antenna.Send("00004#\r\n");
  ASSERT_TRUE(WaitUntil([&] { return station.textos.size() == 4; }));
  EXPECT_EQ(station.ultimaTag, "#E200000004");
  EXPECT_TRUE(station.buffer.Pendente().isEmpty());
}

TEST_F(RfidTest, LongTextWithoutADelimiterStaysBounded) {
  AntennaStation station(socket);
  station.buffer.Reader = Antena("#", 0);
  station.buffer.MaximoTexto = 1024;
  QString ten(10 * 1024, u'Z');
  station.buffer.Receber(ten.left(700));
  EXPECT_TRUE(station.textos.isEmpty());
  station.buffer.Receber(ten.mid(700));
  ASSERT_EQ(station.textos.size(), 1);
  EXPECT_EQ(station.ultimaTag, "") << "nothing examined without a tag length";
  EXPECT_TRUE(station.buffer.Pendente().isEmpty());

  station.buffer.Reader = Antena("#", 20);
  station.buffer.Receber(ten);
  ASSERT_EQ(station.textos.size(), 2);
  EXPECT_EQ(station.ultimaTag, QString(20, u'Z')) << "the examined text, as a tag without delimiters is";
}

TEST_F(RfidTest, RefusedAntennaIsReportedByCode) {
  AntennaStation station(socket);
  d.erp.session->Execute(QStringLiteral("UPDATE KESTO_PCP.ANTENA_RFID SET PORTA = %1").arg(TcpDevicePeer::ClosedPort()));
  script.ExpectMessage(mrOk).Text("Atenção!\nConexão é vigorosamente rejeitada");
  std::uint8_t modelo = 0;
  TReaderRFID reader;
  ASSERT_TRUE(ConectarAntenaRFID("RECEPCAO01", &socket, 1, modelo, reader));
  ASSERT_TRUE(WaitUntil([&] { return script.PendingExpectations() == 0; }));
  EXPECT_FALSE(socket.Active());

  d.erp.session->Execute("UPDATE KESTO_PCP.ANTENA_RFID SET PORTA = 0");
  ASSERT_TRUE(ConectarAntenaRFID("RECEPCAO01", &socket, 1, modelo, reader));
  EXPECT_FALSE(socket.Active()) << "no port: nothing is opened";
  script.ExpectMessage(mrOk)
      .Text("Atenção!\r\nErro : Socket Error # 10049\r\nCannot assign requested address.")
      .Icon(ui::MsgIcon::Error);
  AbrirSocketRFID(&socket, "10.0.0.1", "10.0.0.1", Variant(70000));
  EXPECT_FALSE(socket.Active());
}

TEST_F(RfidTest, ValidationNamesTheChamberOfTheSlaughterRecord) {
  d.Insert("KESTO_MAT.CAMARA", {"ID_CAMARA=1", "DESCRICAO='CAMARA 01'"});
  d.Insert("KESTO_MAT.CAMARA", {"ID_CAMARA=2", "DESCRICAO='CAMARA 02'"});
  d.Insert("KESTO_PEC.HISTORICO_ABERTURA_CAMARA", {"ID_HISTORICO_ABERTURA_CAMARA=10", "ID_CAMARA=1"});
  d.Insert("KESTO_PEC.HISTORICO_ABERTURA_CAMARA", {"ID_HISTORICO_ABERTURA_CAMARA=11", "ID_CAMARA=2"});
  d.Insert("KESTO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
           {"ID_HISTORICO_ABERTURA_CAM_ITEM=1", "ID_HISTORICO_ABERTURA_CAMARA=10", "ID_REGISTRO_ABATE=900"});
  d.Insert("KESTO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
           {"ID_HISTORICO_ABERTURA_CAM_ITEM=2", "ID_HISTORICO_ABERTURA_CAMARA=11", "ID_REGISTRO_ABATE=900"});
  d.Insert("KESTO_PCP.TAG_RFID", {"ID_TAG_RFID=1", "CODIGO_EMPRESA=2", "RFID='#CARCACA'", "ID_REGISTRO_ABATE=900"});
  d.Insert("KESTO_PCP.TAG_RFID", {"ID_TAG_RFID=2", "CODIGO_EMPRESA=1", "RFID='#CAIXA'", "ID_LOTE_ENTRADA=501"});
  d.Insert("KESTO_PCP.TAG_RFID", {"ID_TAG_RFID=3", "CODIGO_EMPRESA=1", "RFID='#LIVRE'"});

  struct Case {
    const char* tag;
    const char* error;  // nullptr: free
  } cases[] = {
      {"#CARCACA", "Atenção!\r\nEste Tag já está cadastrado no sistema e encontra-se alocado na Camara: CAMARA 02"},
      {"#CAIXA", "Atenção!\r\nEste Tag já está cadastrado no sistema e encontra-se alocado."},
      {"#LIVRE", nullptr},
      {"#NOVA", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    if (!c.error) {
      EXPECT_EQ(ValidarTagRFID(Variant(c.tag)), 1) << c.tag;
      continue;
    }
    try {
      ValidarTagRFID(Variant(c.tag));
      ADD_FAILURE() << c.tag;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.error));
    }
  }
  EXPECT_EQ(ValidarTagRFID(Variant::Null()), 1);
}

TEST_F(RfidTest, BindingCreatesReleasesAndNeverOverwrites) {
  d.erp.db->SetNow(EncodeDateTime(2024, 5, 20, 14, 30, 0, 0));
  VincularTagRFID("#NOVA", 1, 0, 501, 0, 0);
  engine::Result r = d.erp.session->Execute(
      "SELECT ID_TAG_RFID, IDENTIFICACAO, ID_LOTE_ENTRADA, USUARIO, CODIGO_EMPRESA FROM KESTO_PCP.TAG_RFID "
      "WHERE RFID = '#NOVA'");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][1].AsString(), "TAG" + r.rows[0][0].AsString());
  EXPECT_EQ(r.rows[0][2].AsInteger(), 501);
  EXPECT_EQ(r.rows[0][3].AsString(), "QUORVANE");

  VincularTagRFID("#NOVA", 1, 0, 777, 0, 0);
  EXPECT_EQ(d.Value("SELECT ID_LOTE_ENTRADA FROM KESTO_PCP.TAG_RFID WHERE RFID = '#NOVA'").AsInteger(), 501)
      << "a tag bound to another box stays as it is";

  VincularTagRFID("#NOVA", 1, 900, 0, 1, 0);
  EXPECT_EQ(d.Value("SELECT BANDA FROM KESTO_PCP.TAG_RFID WHERE RFID = '#NOVA'").AsInteger(), 1);
  VincularTagRFID("#NOVA", 1, 0, 0, 0, 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO_PCP.TAG_RFID WHERE RFID = '#NOVA' AND ID_LOTE_ENTRADA IS NULL AND "
                  "ID_REGISTRO_ABATE IS NULL AND BANDA IS NULL AND ID_CARCACA_PESAGEM IS NULL"),
            1)
      << "released";
  VincularTagRFID("#NOVA", 1, 0, 0, 0, 33);
  EXPECT_EQ(d.Value("SELECT ID_CARCACA_PESAGEM FROM KESTO_PCP.TAG_RFID WHERE RFID = '#NOVA'").AsInteger(), 33);
  EXPECT_THROW(AtualizarTagRFID("RFID = 'x', ID_LOTE_ENTRADA", 1, 1, 0), Exception) << "only a binding column";
}

TEST_F(RfidTest, BindingJoinsTheCallersTransactionAndStopsAfterOneRetry) {
  d.db.StartTransaction();
  VincularTagRFID("#CAIXA", 1, 0, 501, 0, 0);
  d.db.Rollback();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO_PCP.TAG_RFID"), 0) << "nothing committed on its own";

  // A company the table stores otherwise: the new row is never found again.
  try {
    VincularTagRFID("#SEMFIM", 1.5, 0, 501, 0, 0);
    ADD_FAILURE() << "no end";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("#SEMFIM")) << e.Message().toStdString();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO_PCP.TAG_RFID WHERE RFID = '#SEMFIM'"), 1) << "created once";
  EXPECT_THROW(VincularTagRFID("", 1, 0, 501, 0, 0), Exception) << "an empty tag cannot be stored";
}

}  // namespace
