// Loading a station's peripheral settings from its station, item and model rows.

#include "devices/Perifericos.h"
#include "tests/devices/DevicesFixture.h"

namespace {

using devicestest::DevicesDatabase;

class ParametrizacaoTest : public ::testing::Test {
 protected:
  TParametrizacaoPeriferico Load(int item = 0, const QString& estacao = QStringLiteral("RECEPCAO01"), int empresa = 1) {
    TParametrizacaoPeriferico p;
    CarregarParametrizacaoPeriferico(empresa, estacao, item, p);
    return p;
  }
  DevicesDatabase d;
};

TEST_F(ParametrizacaoTest, StationWithoutItemsGivesTheStationsValues) {
  d.Station(1, "RECEPCAO01",
            {"BALANCA='toledo prix'", "PORTA='com3'", "BITS_SEGUNDOS=9600", "BITS_DADOS=7", "BITS_PARADA=1.5",
             "PARIDADE='Par'", "CONTROLE_FLUXO='hardware'", "CARACTER_ESTAB='SS'", "CARACTER_ZERADA='Z'",
             "POSICOES_PESO=4", "TAMANHO_STRING=7", "NUMERO_DECIMAIS=3", "SLEEP=50", "INICIO_STRING=2",
             "FIM_STRING=13", "VARIACAO_VERIFICACAO_PESO=2.7", "TIPO_LEITOR='S'", "PORTA_LEITOR='com5'",
             "STRING_FIM_LEITOR=CHR(13)||CHR(10)", "BITS_PARADA_LEITOR=2", "PARIDADE_LEITOR='MARCA'",
             "USA_SPOOL_IMPRESSAO_ETIQUETA=1", "EQUIP_CLAS_BITS_PARADA=1.5", "EQUIP_CLAS_INICIO_LOMBO=12",
             "PORTA_IMPRESSORA_1='LPT1'", "UTILIZA_RFID=1", "TERMINAL_DIF=1"});
  const TParametrizacaoPeriferico p = Load();
  EXPECT_TRUE(p.Parametrizado);
  EXPECT_EQ(p.Balanca, "TOLEDO PRIX") << "the station's model text, upper case";
  EXPECT_EQ(p.TipoRotinaBalanca, "G") << "no model row: the generic parser";
  EXPECT_EQ(p.PortaComunicacao, "COM3");
  EXPECT_EQ(p.BitsSegundos, 9600);
  EXPECT_EQ(p.BitsDados, 7);
  EXPECT_DOUBLE_EQ(p.BitsParada, 1.5) << "stop bits keep their fraction";
  EXPECT_EQ(p.Paridade, ppPar);
  EXPECT_EQ(p.ControleFluxo, cfHardware);
  EXPECT_EQ(p.CaracterEstab, "S") << "first character only";
  EXPECT_EQ(p.CaracterOsc, "Z");
  EXPECT_EQ(p.PosicoesInicioPeso, 4);
  EXPECT_EQ(p.TempoEspera, 50);
  EXPECT_EQ(p.CaracterInicio, 2);
  EXPECT_EQ(p.CaracterFim, 13);
  EXPECT_DOUBLE_EQ(p.VariacaoVerificacaoPeso, 3) << "read as a whole number";
  EXPECT_EQ(p.TipoLeitor, "S");
  EXPECT_EQ(p.PortaComunicacaoLeitor, "COM5");
  EXPECT_EQ(p.StringFimLeitor, "\r\n");
  EXPECT_EQ(p.ParidadeLeitor, ppMarca);
  EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta);
  EXPECT_DOUBLE_EQ(p.EquipClasBitsParada, 2) << "read as a whole number";
  EXPECT_EQ(p.PosicaoInicialLombo, 12);
  EXPECT_EQ(p.portaImpressora1, "LPT1");
  EXPECT_EQ(p.utilizaRFID, 1);
  EXPECT_EQ(p.terminalDIF, 1);
  EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0) << "a null column reads as 0, not the reset value";
  // Item-only fields without an item.
  EXPECT_EQ(p.TamanhoBuffer, 0);
  EXPECT_EQ(p.ComandoLeituraPrix, 0);
  EXPECT_EQ(p.balancaComunicacao, "");
  EXPECT_EQ(p.balancaIpPorta, 0);
  EXPECT_EQ(p.id_parametro_balanca_item.AsInteger(), 0);
  EXPECT_EQ(p.id_parametro_balanca.AsInteger(), 1);
}

TEST_F(ParametrizacaoTest, ItemOverridesTheStationAndModelSuppliesItsColumns) {
  d.Insert("KESTO_PCP.BALANCA", {"ID_BALANCA=7", "NOME_MODELO_BALANCA='Lider'", "ROTINA='f'", "FORMA_ENVIO_PESO=2",
                                  "POSICAO_INICIO_SEQ_PESAGEM=9", "TAMANHO_SEQ_PESAGEM=3"});
  d.Station(1, "RECEPCAO01", {"BALANCA='GENERICA'", "PORTA='COM3'", "SLEEP=40", "NUMERO_DECIMAIS=2"});
  d.Item(10, 1, {"PADRAO=1", "ID_BALANCA=7", "SLEEP=80", "TAMANHO_BUFFER=18", "COMUNICACAO='I'",
                 "IP='10.0.0.5'", "IP_PORTA=40000", "COMANDO_LEITURA_BALANCA=80", "PROTOCOLO_CAPTURA_PESO=1",
                 "DETECTAR_PORTA_SERIAL=1", "TAMANHO_SEQ_PESAGEM=4"});
  d.Item(11, 1, {"PADRAO=0", "PORTA='COM8'"});
  TParametrizacaoPeriferico p = Load();
  EXPECT_EQ(p.PortaComunicacao, "COM3") << "an item without PORTA takes the station's";
  EXPECT_EQ(p.TempoEspera, 80);
  EXPECT_EQ(p.NumeroDecimais, 2);
  EXPECT_EQ(p.Balanca, "LIDER");
  EXPECT_EQ(p.TipoRotinaBalanca, "F");
  EXPECT_EQ(p.FormaEnvioPeso, 2);
  EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 9);
  EXPECT_EQ(p.TamanhoIndicadorPesagem, 4) << "the item's value before the model's";
  EXPECT_EQ(p.TamanhoBuffer, 18);
  EXPECT_EQ(p.balancaComunicacao, "I");
  EXPECT_EQ(p.balancaIP, "10.0.0.5");
  EXPECT_EQ(p.balancaIpPorta, 40000) << "a port above 32767 stays positive";
  EXPECT_EQ(p.ComandoLeituraPrix, 80);
  EXPECT_EQ(p.protocoloBalancaPrix, 1);
  EXPECT_EQ(p.protocoloCapturaPeso, 1);
  EXPECT_EQ(p.detectar_porta_serial, 1);
  EXPECT_EQ(p.id_parametro_balanca_item.AsInteger(), 10);

  p = Load(11);
  EXPECT_EQ(p.PortaComunicacao, "COM8") << "an item's PORTA overrides the station's";
  EXPECT_EQ(p.TempoEspera, 40);
  EXPECT_EQ(p.id_parametro_balanca_item.AsInteger(), 11);

  d.Station(2, "EXPEDICAO02");
  d.Item(20, 2, {"PADRAO=1"});
  EXPECT_FALSE(Load(20).Parametrizado) << "another station's item";
}

TEST_F(ParametrizacaoTest, DefaultItemIsAMarkedOneBeforeAnUnmarkedOneThenTheOldest) {
  struct Case {
    const char* what;
    QList<QPair<int, QString>> items;  // id, PADRAO
    int expected;                       // 0: not set up
  } cases[] = {
      {"marked before unmarked", {{30, "NULL"}, {31, "1"}}, 31},
      {"two marked: the lowest id", {{42, "1"}, {41, "1"}}, 41},
      {"two unmarked: the lowest id", {{52, "NULL"}, {51, "NULL"}}, 51},
      {"0 never counts", {{61, "0"}, {62, "NULL"}}, 62},
      {"only 0: not set up", {{71, "0"}, {72, "0"}}, 0},
  };
  int station = 100;
  for (const Case& c : cases) {
    const QString name = QStringLiteral("ESTACAO%1").arg(++station);
    d.Station(station, name);
    for (const auto& [id, padrao] : c.items) d.Item(id, station, {"PADRAO=" + padrao});
    const TParametrizacaoPeriferico p = Load(0, name);
    EXPECT_EQ(p.Parametrizado, c.expected != 0) << c.what;
    if (c.expected) { EXPECT_EQ(p.id_parametro_balanca_item.AsInteger(), c.expected) << c.what; }
  }
}

TEST_F(ParametrizacaoTest, ParityAndFlowTexts) {
  struct Case {
    const char* parity;
    TParidadePeriferico expected;
    const char* flow;
    TControleFluxo flowExpected;
  } cases[] = {
      {"'Nenhum'", ppNenhum, "'nenhum'", cfNenhum},   {"'par'", ppPar, "'Hardware'", cfHardware},
      {"'ímpar'", ppImpar, "'SOFTWARE'", cfSoftware}, {"'IMPAR'", ppEspaco, "'XON'", cfNenhum},
      {"'Marca'", ppMarca, "NULL", cfNenhum},         {"NULL", ppEspaco, "''", cfNenhum},
      {"'Espaço'", ppEspaco, "'hw'", cfNenhum},
  };
  int id = 0;
  for (const Case& c : cases) {
    const QString name = QStringLiteral("PARIDADE%1").arg(++id);
    d.Station(id, name, {QStringLiteral("PARIDADE=%1").arg(c.parity), QStringLiteral("PARIDADE_LEITOR_2=%1").arg(c.parity),
                         QStringLiteral("CONTROLE_FLUXO_LEITOR=%1").arg(c.flow),
                         QStringLiteral("EQUIP_CLAS_CONTROLE_FLUXO=%1").arg(c.flow)});
    const TParametrizacaoPeriferico p = Load(0, name);
    EXPECT_EQ(p.Paridade, c.expected) << c.parity;
    EXPECT_EQ(p.ParidadeLeitor2, c.expected) << c.parity;
    EXPECT_EQ(p.ControleFluxoLeitor, c.flowExpected) << c.flow;
    EXPECT_EQ(p.EquipClasControleFluxo, c.flowExpected) << c.flow;
  }
}

TEST_F(ParametrizacaoTest, NoRowResetsAllButTheTcpFields) {
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.PortaComunicacao = "COM9";
  p.BitsSegundos = 4800;
  p.Paridade = ppMarca;
  p.UtilizaEstabilizacaoBalanca = 0;
  p.id_parametro_balanca_item = Variant(12);
  p.protocoloCapturaPeso = 1;
  p.balancaComunicacao = "I";
  p.balancaIP = "10.1.1.1";
  p.balancaIpPorta = 50000;
  CarregarParametrizacaoPerifericoPadrao(1, "SEM_CADASTRO", p);
  EXPECT_FALSE(p.Parametrizado);
  EXPECT_EQ(p.PortaComunicacao, "");
  EXPECT_EQ(p.BitsSegundos, 0);
  EXPECT_EQ(p.Paridade, ppNenhum);
  EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
  EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
  EXPECT_EQ(p.id_parametro_balanca_item.AsInteger(), 0);
  EXPECT_EQ(p.protocoloCapturaPeso, 1);
  EXPECT_EQ(p.balancaComunicacao, "I");
  EXPECT_EQ(p.balancaIP, "10.1.1.1");
  EXPECT_EQ(p.balancaIpPorta, 50000);
}

TEST_F(ParametrizacaoTest, RowFullOfNullsLoadsAsZerosAndEmptyTexts) {
  d.Station(1, "RECEPCAO01");
  d.Item(5, 1);
  const TParametrizacaoPeriferico p = Load();
  EXPECT_TRUE(p.Parametrizado);
  EXPECT_EQ(p.Balanca, "");
  EXPECT_EQ(p.TipoRotinaBalanca, "G");
  EXPECT_EQ(p.PortaComunicacao, "");
  EXPECT_EQ(p.CaracterEstab, "");
  EXPECT_DOUBLE_EQ(p.BitsParada, 0);
  EXPECT_EQ(p.Paridade, ppEspaco) << "an empty parity text is space parity";
  EXPECT_EQ(p.ControleFluxo, cfNenhum);
  EXPECT_EQ(p.id_parametro_balanca_item.AsInteger(), 5);
}

TEST_F(ParametrizacaoTest, DatabaseErrorReachesTheCaller) {
  // The database is gone: the query cannot run.
  d.db.SetHandle(nullptr);
  TParametrizacaoPeriferico p;
  EXPECT_THROW(CarregarParametrizacaoPeriferico(1, "RECEPCAO01", 0, p), Exception);
  EXPECT_FALSE(p.Parametrizado);
}

}  // namespace
