/*
 * Loads a station's device settings from the database into one record and uses that record to
 * open, close, probe and re-detect the ports of its balance and reader.
 * CarregarParametrizacaoPeriferico fills the record, and its Parametrizado flag then decides
 * whether the open functions configure a port from the record or from the stored PORT.INI.
 * FecharPorta writes that same PORT.INI while closing a connected serial port, so both open
 * functions close first and load afterwards. DetectarPortaSerialBalanca builds on
 * TestarPortaSerial and saves a newly found port name through GravarPortaSerialBalanca.
 */
#include "datamodule/DataModule.h"
#include "devices/Perifericos.h"

#include <QLoggingCategory>
#include <QThread>
#include <algorithm>

#include "platform/data/DBTables.h"
#include "platform/net/ClientSocket.h"
#include "platform/rtl/Paths.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/SerialDevices.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

Q_LOGGING_CATEGORY(lcDevicePorts, "quorvane.devices")

namespace {

// Columns whose item value, when set, overrides the station's.
const char* const kColunasItemOuEstacao[] = {
    "ARMAZENA_BUFFER", "BITS_DADOS",      "BITS_PARADA",     "BITS_SEGUNDOS",
    "CARACTER_ESTAB",  "CARACTER_ZERADA", "CONTROLE_FLUXO",  "FIM_STRING",
    "INICIO_STRING",   "INTERVALO_PESO",  "MASCARA_STRING_PESO", "NUMERO_DECIMAIS",
    "PARIDADE",        "PORTA",           "POSICOES_ESTAB",  "POSICOES_PESO",
    "QUANTIDADE_VERIFICACAO_PESO", "SLEEP", "TAMANHO_STRING", "UTILIZA_ESTABILIZACAO_BALANCA",
    "VARIACAO_VERIFICACAO_PESO", "CASAS_DECIMAIS_ARREDONDA_PESO"};
// Columns of the item's model unless the item sets them.
const char* const kColunasItemOuModelo[] = {"FORMA_ENVIO_PESO", "POSICAO_INICIO_SEQ_PESAGEM", "TAMANHO_SEQ_PESAGEM"};
// Columns of the item alone.
const char* const kColunasItem[] = {"COMANDO_LEITURA_BALANCA", "PROTOCOLO_CAPTURA_PESO", "COMUNICACAO",
                                    "ID_PARAMETRO_BALANCA_ITEM", "DETECTAR_PORTA_SERIAL", "IP", "IP_PORTA"};
// Columns of the station alone.
const char* const kColunasEstacao[] = {
    "UTILIZA_ESTABILIZACAO_BALANCAO", "TIPO_LEITOR", "PORTA_LEITOR", "STRING_INICIO_LEITOR", "STRING_FIM_LEITOR",
    "BITS_SEGUNDOS_LEITOR", "BITS_DADOS_LEITOR", "BITS_PARADA_LEITOR", "PARIDADE_LEITOR", "CONTROLE_FLUXO_LEITOR",
    "ENVIAR_FEEDBACK_LEITOR_SERIAL", "TAMANHO_STRING_LEITOR", "ATIVA_LEITOR_2", "PORTA_LEITOR_2", "TIPO_LEITOR_2",
    "STRING_INICIO_LEITOR_2", "STRING_FIM_LEITOR_2", "BITS_SEGUNDOS_LEITOR_2", "BITS_DADOS_LEITOR_2",
    "BITS_PARADA_LEITOR_2", "PARIDADE_LEITOR_2", "CONTROLE_FLUXO_LEITOR_2", "ENV_FEEDBACK_LEITOR_SERIAL_2",
    "TAMANHO_STRING_LEITOR_2", "UTILIZA_LEITOR_PH", "PORTA_LEITOR_PH", "TIPO_LEITOR_PH", "BITS_SEGUNDOS_LEITOR_PH",
    "BITS_DADOS_LEITOR_PH", "BITS_PARADA_LEITOR_PH", "PARIDADE_LEITOR_PH", "CONTROLE_FLUXO_LEITOR_PH",
    "STRING_INICIO_LEITOR_PH", "STRING_FIM_LEITOR_PH", "TAMANHO_STRING_LEITOR_PH", "TAMANHO_MEDICAO_PH",
    "POSICAO_INICIO_MEDICAO_PH", "NUMERO_DECIMAIS_MEDICAO_PH", "EQUIP_CLAS_UTILIZA", "EQUIP_CLAS_CONFIRMACAO_AUTO",
    "EQUIP_CLAS_CARC_INI_STR", "EQUIP_CLAS_CARC_FIM_STR", "EQUIP_CLAS_PORTA", "EQUIP_CLAS_BITS_SEGUNDOS",
    "EQUIP_CLAS_BITS_DADOS", "EQUIP_CLAS_BITS_PARADA", "EQUIP_CLAS_PARIDADE", "EQUIP_CLAS_CONTROLE_FLUXO",
    "EQUIP_CLAS_INICIO_TOUCINHO", "EQUIP_CLAS_TAMANHO_TOUCINHO", "EQUIP_CLAS_INICIO_LOMBO",
    "EQUIP_CLAS_TAMANHO_LOMBO", "EQUIP_CLAS_INICIO_PCM", "EQUIP_CLAS_TAMANHO_PCM", "USA_SPOOL_IMPRESSAO_ETIQUETA",
    "TERMINAL_SEM_PORTA_SERIAL", "UTILIZA_RFID", "TROCAR_PROD_BALANCA_ZERADA", "TERMINAL_DIF", "PORTA_IMPRESSORA_1",
    "PORTA_IMPRESSORA_2", "ID_PARAMETRO_BALANCA"};

// The load query, its select list built from the column lists above.
QStringList TextoConsultaParametrizacao(bool itemPadrao) {
  // Each entry of this list becomes one line of the select. The computed columns get an alias
  // equal to the plain column name, so LinhaParametrizacao can read them by that name wherever the
  // value came from: PORTA yields "NVL(PBI.PORTA, P.PORTA) PORTA".
  QStringList select;
  // NVL falls back on null alone. An item that holds 0 therefore still overrides the station: item
  // 0 and station 5 give 0, item null and station 5 give 5.
  for (const char* c : kColunasItemOuEstacao)
    select << QStringLiteral("NVL(PBI.%1, P.%1) %1").arg(QLatin1String(c));
  select << QStringLiteral("NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA")
         << QStringLiteral("NVL(B.ROTINA, 'G') ROTINA");
  for (const char* c : kColunasItemOuModelo) select << QStringLiteral("NVL(PBI.%1, B.%1) %1").arg(QLatin1String(c));
  select << QStringLiteral("NVL(PBI.TAMANHO_BUFFER, 0) TAMANHO_BUFFER");
  for (const char* c : kColunasItem) select << QStringLiteral("PBI.%1").arg(QLatin1String(c));
  for (const char* c : kColunasEstacao) select << QStringLiteral("P.%1").arg(QLatin1String(c));

  QStringList sql{QStringLiteral("SELECT /*ROTINASBALANCA*/")};
  // The comma goes after every entry but the last, since Oracle rejects one right before FROM.
  for (int i = 0; i < select.size(); ++i)
    sql << QStringLiteral("  ") + select[i] + (i + 1 < select.size() ? QStringLiteral(",") : QString());
  // The outer joins keep a station that has no balance item, or an item without a model: the row
  // still comes back, with nulls in the PBI or B columns. Inner joins would lose the reader and
  // printer settings of such a station too.
  sql << QStringLiteral("FROM KESTO_PCP.PARAMETRO_BALANCA P")
      << QStringLiteral("LEFT JOIN KESTO_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA")
      << QStringLiteral("LEFT JOIN KESTO_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA")
      << QStringLiteral("WHERE P.ESTACAO = :NOME_ESTACAO")
      << QStringLiteral("  AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // Item 0 stands for the default item. The IS NULL branch also lets through the station row
  // without an item. The condition on :ITEM_BALANCA, true whenever this variant is built, keeps
  // the parameter in the text, because the caller binds the same three parameters for both
  // variants.
  if (itemPadrao)
    sql << QStringLiteral("  AND (PBI.PADRAO = 1 OR PBI.PADRAO IS NULL)") << QStringLiteral("  AND :ITEM_BALANCA = 0");
  else
    sql << QStringLiteral("  AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
  // Of several default items, a marked one before an unmarked one, then the oldest.
  sql << QStringLiteral("ORDER BY PBI.PADRAO DESC NULLS LAST, PBI.ID_PARAMETRO_BALANCA_ITEM");
  // The reader takes just the first row, so this order decides which item wins. NULLS LAST is
  // needed because Oracle otherwise sorts nulls first in a descending order.
  return sql;
}

// Reads the columns of the first row; a null reads as 0 or an empty text.
class LinhaParametrizacao {
 public:
  // Keeps a reference to the query and copies nothing, so the query must stay open, and on its
  // row, for as long as this reader is used.
  explicit LinhaParametrizacao(TQuery& q) : q_(q) {}
  QString Texto(const char* c) const { return Campo(c)->AsString(); }
  QString Maiusculo(const char* c) const { return Texto(c).toUpper(); }
  int Inteiro(const char* c) const { return Campo(c)->AsInteger(); }
  // Narrows to 16 bits, so only values from -32768 to 32767 arrive unchanged.
  std::int16_t Curto(const char* c) const { return std::int16_t(Campo(c)->AsInteger()); }
  double Real(const char* c) const { return Campo(c)->AsFloat(); }
  // Only exactly 1 counts as yes; 0, 2 and null all read as false.
  bool Sim(const char* c) const { return Campo(c)->AsFloat() == 1; }
  // Keeps the field's own value as a Variant instead of forcing it to an int; null becomes 0, so
  // callers can convert it without a null check.
  Variant Numero(const char* c) const {
    TField* f = Campo(c);
    return f->IsNull() ? Variant(0) : f->Value();
  }
  // Compares in upper case, so "Par" and "PAR" are the same. Whatever matches none of the four
  // names, an empty column included, ends as ppEspaco and not as ppNenhum.
  TParidadePeriferico Paridade(const char* c) const {
    const QString t = Maiusculo(c);
    if (t == u"NENHUM") return ppNenhum;
    if (t == u"PAR") return ppPar;
    if (t == QStringLiteral("ÍMPAR")) return ppImpar;
    if (t == u"MARCA") return ppMarca;
    return ppEspaco;
  }
  // Unlike the parity, an empty or unknown text here means no flow control.
  TControleFluxo Fluxo(const char* c) const {
    const QString t = Maiusculo(c);
    if (t == u"HARDWARE") return cfHardware;
    if (t == u"SOFTWARE") return cfSoftware;
    return cfNenhum;
  }

 private:
  TField* Campo(const char* c) const { return q_.FieldByName(QLatin1String(c)); }
  TQuery& q_;
};

// A load starts from the defaults, so that a station without a settings row
// keeps nothing of an earlier load; the TCP fields and protocoloCapturaPeso
// carry over.
void ReiniciarParametrizacao(TParametrizacaoPeriferico& p) {
  // Building a new record and copying it over the old one resets each field that is not named
  // below, so a field added to the type is reset as well unless it is carried over here.
  TParametrizacaoPeriferico limpo;
  // These two ones last only when no settings row is found. With a row, LerParametrizacao
  // overwrites both, and a null column then reads as 0.
  limpo.UtilizaEstabilizacaoBalanca = 1;
  limpo.UtilizaEstabilizacaoBalancao = 1;
  limpo.protocoloCapturaPeso = p.protocoloCapturaPeso;
  limpo.balancaComunicacao = p.balancaComunicacao;
  limpo.balancaIP = p.balancaIP;
  limpo.balancaIpPorta = p.balancaIpPorta;
  p = limpo;
}

// Copies the row into the record field by field. The names passed here must match the aliases and
// columns of the select: a column added here must also go into one of the lists that build the
// query.
void LerParametrizacao(const LinhaParametrizacao& r, TParametrizacaoPeriferico& p) {
  // Marks that a row was found. Both open functions read this flag to choose the record over
  // PORT.INI.
  p.Parametrizado = true;
  p.ArmazenaBuffer = r.Sim("ARMAZENA_BUFFER");
  p.Balanca = r.Maiusculo("NOME_MODELO_BALANCA");
  p.TipoRotinaBalanca = r.Maiusculo("ROTINA");
  // Port names are kept in upper case, which lets DetectarPortaSerialBalanca compare them directly
  // with the "COM1" to "COM20" it builds.
  p.PortaComunicacao = r.Maiusculo("PORTA");
  p.TempoEspera = r.Inteiro("SLEEP");
  // Only the first character is kept; an empty column leaves an empty text.
  p.CaracterEstab = r.Texto("CARACTER_ESTAB").left(1);
  p.CaracterOsc = r.Texto("CARACTER_ZERADA").left(1);
  p.MascaraStringPeso = r.Texto("MASCARA_STRING_PESO");
  p.UtilizaEstabilizacaoBalanca = r.Inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
  p.UtilizaEstabilizacaoBalancao = r.Inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
  p.TamanhoBuffer = r.Inteiro("TAMANHO_BUFFER");
  p.TamanhoString = r.Inteiro("TAMANHO_STRING");
  p.NumeroDecimais = r.Inteiro("NUMERO_DECIMAIS");
  p.CaracterInicio = r.Inteiro("INICIO_STRING");
  p.CaracterFim = r.Inteiro("FIM_STRING");
  p.PosicoesInicioPeso = r.Inteiro("POSICOES_PESO");
  p.PosicoesInicioEstab = r.Inteiro("POSICOES_ESTAB");
  p.QuantidadeVerificacaoPeso = r.Inteiro("QUANTIDADE_VERIFICACAO_PESO");
  p.VariacaoVerificacaoPeso = r.Inteiro("VARIACAO_VERIFICACAO_PESO");
  p.BitsSegundos = r.Inteiro("BITS_SEGUNDOS");
  p.BitsDados = r.Inteiro("BITS_DADOS");
  // Read as a real number because 1.5 stop bits is a valid setting that AplicarConfiguracaoSerial
  // tells apart from 1 and 2.
  p.BitsParada = r.Real("BITS_PARADA");
  p.Paridade = r.Paridade("PARIDADE");
  p.ControleFluxo = r.Fluxo("CONTROLE_FLUXO");
  p.IntervaloPeso = r.Inteiro("INTERVALO_PESO");
  p.PortaComunicacaoLeitor = r.Maiusculo("PORTA_LEITOR");
  p.TipoLeitor = r.Texto("TIPO_LEITOR");
  p.StringInicioLeitor = r.Texto("STRING_INICIO_LEITOR");
  p.StringFimLeitor = r.Texto("STRING_FIM_LEITOR");
  p.BitsSegundosLeitor = r.Inteiro("BITS_SEGUNDOS_LEITOR");
  p.BitsDadosLeitor = r.Inteiro("BITS_DADOS_LEITOR");
  p.BitsParadaLeitor = r.Real("BITS_PARADA_LEITOR");
  p.ParidadeLeitor = r.Paridade("PARIDADE_LEITOR");
  p.ControleFluxoLeitor = r.Fluxo("CONTROLE_FLUXO_LEITOR");
  p.EnviarFeedBackLeitorSerial = r.Inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
  p.FormaEnvioPeso = r.Inteiro("FORMA_ENVIO_PESO");
  p.PosicaoInicioIndicadorPesagem = r.Inteiro("POSICAO_INICIO_SEQ_PESAGEM");
  p.TamanhoIndicadorPesagem = r.Inteiro("TAMANHO_SEQ_PESAGEM");
  p.AtivaLeitor2 = r.Inteiro("ATIVA_LEITOR_2");
  p.PortaComunicacaoLeitor2 = r.Maiusculo("PORTA_LEITOR_2");
  p.TipoLeitor2 = r.Texto("TIPO_LEITOR_2");
  p.StringInicioLeitor2 = r.Texto("STRING_INICIO_LEITOR_2");
  p.StringFimLeitor2 = r.Texto("STRING_FIM_LEITOR_2");
  p.BitsSegundosLeitor2 = r.Inteiro("BITS_SEGUNDOS_LEITOR_2");
  p.BitsDadosLeitor2 = r.Inteiro("BITS_DADOS_LEITOR_2");
  p.BitsParadaLeitor2 = r.Real("BITS_PARADA_LEITOR_2");
  p.ParidadeLeitor2 = r.Paridade("PARIDADE_LEITOR_2");
  p.ControleFluxoLeitor2 = r.Fluxo("CONTROLE_FLUXO_LEITOR_2");
  p.EnviarFeedBackLeitorSerial2 = r.Inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
  p.PortaComunicacaoLeitorPH = r.Maiusculo("PORTA_LEITOR_PH");
  p.TipoLeitorPH = r.Texto("TIPO_LEITOR_PH");
  p.BitsSegundosLeitorPH = r.Inteiro("BITS_SEGUNDOS_LEITOR_PH");
  p.BitsDadosLeitorPH = r.Inteiro("BITS_DADOS_LEITOR_PH");
  p.BitsParadaLeitorPH = r.Real("BITS_PARADA_LEITOR_PH");
  p.ParidadeLeitorPH = r.Paridade("PARIDADE_LEITOR_PH");
  p.ControleFluxoLeitorPH = r.Fluxo("CONTROLE_FLUXO_LEITOR_PH");
  p.TerminalPossuiLeitorPH = r.Inteiro("UTILIZA_LEITOR_PH");
  p.StringInicioLeitorPH = r.Texto("STRING_INICIO_LEITOR_PH");
  p.StringFimLeitorPH = r.Texto("STRING_FIM_LEITOR_PH");
  p.TamanhoMedicaoPH = r.Inteiro("TAMANHO_MEDICAO_PH");
  p.PosicaoInicioMedicaoPH = r.Inteiro("POSICAO_INICIO_MEDICAO_PH");
  p.NumeroDecimaisMedicaoPH = r.Inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
  p.UsaSpoolImpressaoEtiqueta = r.Sim("USA_SPOOL_IMPRESSAO_ETIQUETA");
  p.TerminalSemPortaSerial = r.Inteiro("TERMINAL_SEM_PORTA_SERIAL");
  p.utilizaRFID = r.Inteiro("UTILIZA_RFID");
  p.EquipClasConfirmacaoAuto = r.Sim("EQUIP_CLAS_CONFIRMACAO_AUTO");
  p.EquipClasCarcIniStr = r.Texto("EQUIP_CLAS_CARC_INI_STR");
  p.EquipClasCarcFimStr = r.Texto("EQUIP_CLAS_CARC_FIM_STR");
  p.EquipClasPortaComunicacao = r.Maiusculo("EQUIP_CLAS_PORTA");
  p.EquipClasBitsSegundos = r.Inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
  p.EquipClasBitsDados = r.Inteiro("EQUIP_CLAS_BITS_DADOS");
  p.EquipClasBitsParada = r.Inteiro("EQUIP_CLAS_BITS_PARADA");
  p.EquipClasParidade = r.Paridade("EQUIP_CLAS_PARIDADE");
  p.EquipClasControleFluxo = r.Fluxo("EQUIP_CLAS_CONTROLE_FLUXO");
  p.PosicaoInicialToucinho = r.Curto("EQUIP_CLAS_INICIO_TOUCINHO");
  p.TamanhoToucinho = r.Curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
  p.PosicaoInicialLombo = r.Curto("EQUIP_CLAS_INICIO_LOMBO");
  p.TamanhoLombo = r.Curto("EQUIP_CLAS_TAMANHO_LOMBO");
  p.PosicaoCarneMagra = r.Curto("EQUIP_CLAS_INICIO_PCM");
  p.TamanhoCarneMagra = r.Curto("EQUIP_CLAS_TAMANHO_PCM");
  p.ComandoLeituraPrix = r.Curto("COMANDO_LEITURA_BALANCA");
  // The same column also feeds protocoloCapturaPeso below. The difference shows on a later load
  // that finds no row: that field carries over, this one returns to its default.
  p.protocoloBalancaPrix = r.Curto("PROTOCOLO_CAPTURA_PESO");
  p.trocarProdBalancaZerada = r.Curto("TROCAR_PROD_BALANCA_ZERADA");
  p.protocoloCapturaPeso = r.Curto("PROTOCOLO_CAPTURA_PESO");
  p.portaImpressora1 = r.Texto("PORTA_IMPRESSORA_1");
  p.portaImpressora2 = r.Texto("PORTA_IMPRESSORA_2");
  p.balancaComunicacao = r.Texto("COMUNICACAO");
  p.balancaIP = r.Texto("IP");
  p.balancaIpPorta = r.Inteiro("IP_PORTA");
  p.terminalDIF = r.Curto("TERMINAL_DIF");
  p.detectar_porta_serial = r.Curto("DETECTAR_PORTA_SERIAL");
  // Null when the station has no item; Numero turns that into 0.
  p.id_parametro_balanca_item = r.Numero("ID_PARAMETRO_BALANCA_ITEM");
  p.id_parametro_balanca = r.Numero("ID_PARAMETRO_BALANCA");
}

void AvisoPorta(const QString& texto) {
  Application().MessageBox(texto, QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
}

void AvisoPortaInexistente(const QString& porta) {
  AvisoPorta(QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.").arg(porta));
}

void AvisoDispositivoDesconhecido() {
  AvisoPorta(QStringLiteral("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!"));
}

// The serial settings of one device of the record.
struct ConfiguracaoSerial {
  QString porta;
  int velocidade;
  // A reference to the caller's list, not a copy, so this record is meant to be built for one call
  // and not stored.
  const std::vector<int>& velocidadesAceitas;
  int bitsDados;
  double bitsParada;
  TParidadePeriferico paridade;
  TControleFluxo fluxo;
};

// Sets up the component without opening it; both callers have run FecharPorta before. A speed or
// data size that is not acceptable is skipped silently, leaving the component's earlier value,
// while port, stop bits, parity and flow control are always set.
void AplicarConfiguracaoSerial(TComPort& com, const ConfiguracaoSerial& c) {
  com.SetPort(c.porta);
  const auto& aceitas = c.velocidadesAceitas;
  // For the reader list, 9600 is applied, but 57600 is not in it and leaves the speed as it was.
  if (std::find(aceitas.begin(), aceitas.end(), c.velocidade) != aceitas.end()) com.SetBaudRate(c.velocidade);
  // The range check comes before the cast, so a null column, read as 0, never becomes a TDataBits
  // value.
  if (c.bitsDados >= 5 && c.bitsDados <= 8) com.SetDataBits(TDataBits(c.bitsDados));
  // Everything other than 1 and 1.5 means two stop bits, and that includes the 0 of an empty
  // column.
  com.SetStopBits(c.bitsParada == 1     ? TStopBits::sbOneStopBit
                  : c.bitsParada == 1.5 ? TStopBits::sbOne5StopBits
                                        : TStopBits::sbTwoStopBits);
  switch (c.paridade) {
    case ppNenhum: com.SetParity(TParityBits::prNone); break;
    case ppPar: com.SetParity(TParityBits::prEven); break;
    case ppImpar: com.SetParity(TParityBits::prOdd); break;
    case ppMarca: com.SetParity(TParityBits::prMark); break;
    default: com.SetParity(TParityBits::prSpace); break;
  }
  com.SetFlowControl(c.fluxo == cfHardware   ? TFlowControl::fcHardware
                     : c.fluxo == cfSoftware ? TFlowControl::fcSoftware
                                             : TFlowControl::fcNone);
}

// The speeds accepted for a reader. The list is static because callers keep a reference to it.
const std::vector<int>& VelocidadesLeitor() {
  static const std::vector<int> v{2400, 4800, 9600, 14400, 19200, 38400};
  return v;
}

// Opens the port and empties its buffers; a failure is logged and answers false.
bool AbrirELimpar(TComPort& com) {
  try {
    com.Open();
    // Drops bytes that were waiting in either direction, so the first read does not start with
    // leftovers from before the open.
    com.ClearBuffer(true, true);
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcDevicePorts, "%s: the port %s did not open: %s", qPrintable(com.Name()), qPrintable(com.Port()),
              e.what());
    // Needed when the open worked but clearing the buffers failed: otherwise the port would stay
    // held although the answer is false.
    com.Close();
    return false;
  }
}

QString ArquivoConfiguracaoPortas() { return PastaTemporaria() + QStringLiteral("PORT.INI"); }

}  // namespace

// Fills the record for one station and company. Item 0 asks for the default item, any other number
// for exactly that item. When nothing matches, no error is raised: Parametros holds the defaults
// and the few carried-over fields, and the open functions then turn to PORT.INI.
void CarregarParametrizacaoPeriferico(int CodigoEmpresa, const QString& NomeEstacao, int IdParametroBalancaItem,
                                      TParametrizacaoPeriferico& Parametros) {
  // Must come before the query: if the database raises, the caller is left with defaults and not
  // with the settings of an earlier station.
  ReiniciarParametrizacao(Parametros);
  TQuery q;
  q.DatabaseName = kDataBaseName;
  q.SQL.SetText(TextoConsultaParametrizacao(IdParametroBalancaItem == 0).join(u'\n'));
  q.ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(NomeEstacao);
  q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(CodigoEmpresa);
  q.ParamByName(QStringLiteral("ITEM_BALANCA")).SetAsInteger(IdParametroBalancaItem);
  q.Open();
  if (!q.IsEmpty()) LerParametrizacao(LinhaParametrizacao(q), Parametros);
  q.Close();
}

void CarregarParametrizacaoPerifericoPadrao(int CodigoEmpresa, const QString& NomeEstacao,
                                            TParametrizacaoPeriferico& Parametros) {
  CarregarParametrizacaoPeriferico(CodigoEmpresa, NomeEstacao, 0, Parametros);
}

// Answers the working folder, ending in a slash because callers append file names directly. The
// system temporary folder is tried first, then the mapped fallback; each must pass
// EnsurePrivateFolder before it is used. If neither passes, an exception is raised and no path is
// returned.
QString PastaTemporaria() {
  QString pasta;
  if (SystemTemporaryFolder(pasta)) {
    pasta += QStringLiteral("QUORVANE/");
    if (EnsurePrivateFolder(pasta)) return pasta;
    qCWarning(lcDevicePorts, "%s is a link or not this user's folder; the fallback folder is used", qPrintable(pasta));
  }
  pasta = MapWindowsPath(QStringLiteral("C:\\TEMP\\KESTO\\"));
  if (!pasta.endsWith(u'/')) pasta += u'/';
  if (EnsurePrivateFolder(pasta)) return pasta;
  throw Exception(QStringLiteral("A pasta de trabalho \"%1\" não pode ser usada.").arg(pasta));
}

// Gives the same path twice, in the argument and as the result.
QString PastaTemporaria(QString& Pasta) {
  Pasta = PastaTemporaria();
  return Pasta;
}

bool PortaExiste(const QString& Dispositivo) { return SerialDeviceAvailable(Dispositivo); }

// Stores the settings of a serial port; other objects, and null, are ignored. A failure caught
// here is only logged, so FecharPorta can go on to close the port. A folder passed in must end
// with a separator, since the file name is joined on as it is.
void SalvarConfiguracaoPorta(QObject* Porta, const QString& Pasta, const QString& NomeArquivo) {
  auto* com = qobject_cast<TComPort*>(Porta);
  if (!com) return;
  try {
    const QString pasta = Pasta.trimmed().isEmpty() ? PastaTemporaria() : Pasta;
    com->StoreSettings(MapWindowsPath(pasta + NomeArquivo));
  } catch (const std::exception& e) {
    qCWarning(lcDevicePorts, "%s: the port settings were not stored: %s", qPrintable(com->Name()), e.what());
  }
}

// Closes a serial port or a TCP socket, whichever the object turns out to be; null and other types
// do nothing.
void FecharPorta(QObject* Componente) {
  if (auto* com = qobject_cast<TComPort*>(Componente)) {
    // A port that is not open leaves PORT.INI untouched, so settings stored earlier are not
    // replaced by those of an unused component.
    if (!com->Connected()) return;
    SalvarConfiguracaoPorta(com, QString(), QStringLiteral("PORT.INI"));
    com->ClearBuffer(true, true);
    com->Close();
  } else if (auto* tcp = qobject_cast<TClientSocket*>(Componente)) {
    if (!tcp->Active()) return;
    try {
      tcp->Close();
    } catch (const std::exception& e) {
      qCWarning(lcDevicePorts, "%s: %s", qPrintable(tcp->Name()), e.what());
    }
  }
}

void FecharPortaSemErro(QObject* Componente) {
  try {
    FecharPorta(Componente);
  } catch (...) {
    // Closing on the way out: a port that cannot close or is gone already must not stop what closes it.
  }
}

// Opens the balance's device, serial or TCP, after closing it. The record is taken by value, so
// the caller's copy does not change. Problems with the port are shown to the user, except a serial
// open that fails in AbrirELimpar, which is only logged.
bool AbrirPortaBalanca(QObject* Componente, TParametrizacaoPeriferico Parametros) {
  // Resolved before the port is touched: if no working folder can be used, the exception leaves
  // the port as it was.
  const QString arquivo = ArquivoConfiguracaoPortas();
  // Has to come before LoadSettings below. If the port was open, this call writes PORT.INI, and
  // the load then reads those same settings back.
  FecharPorta(Componente);
  if (auto* com = qobject_cast<TComPort*>(Componente)) {
    if (Parametros.Parametrizado)
      AplicarConfiguracaoSerial(*com, {Parametros.PortaComunicacao, Parametros.BitsSegundos, StandardBaudRates(),
                                       Parametros.BitsDados, Parametros.BitsParada, Parametros.Paridade,
                                       Parametros.ControleFluxo});
    else
      com->LoadSettings(arquivo);
    // Without a port name nothing opens: the weighing opens the port later
    // with the settings it holds.
    if (Parametros.PortaComunicacao.isEmpty()) return false;
    // Checked before the open so that a missing device gets its own message to the user and not
    // just a log line.
    if (!PortaExiste(Parametros.PortaComunicacao)) {
      AvisoPortaInexistente(Parametros.PortaComunicacao);
      return false;
    }
    return AbrirELimpar(*com);
  }
  if (auto* tcp = qobject_cast<TClientSocket*>(Componente)) {
    try {
      // Host and Port are changed only while the socket is closed, with a quarter of a second
      // between the close and the new connect. The wait blocks the calling thread.
      tcp->Close();
      QThread::msleep(250);
      tcp->Host = Parametros.balancaIP;
      tcp->Port = Parametros.balancaIpPorta;
      tcp->Open();
    } catch (const Exception& e) {
      AvisoPorta(QStringLiteral("Não foi possível abrir a porta de comunicação \"%1:%2\r%3")
                     .arg(Parametros.balancaIP)
                     .arg(Parametros.balancaIpPorta)
                     .arg(e.Message()));
    }
    return false;
  }
  AvisoDispositivoDesconhecido();
  return false;
}

// Opens the reader's serial port and ties it to its data packet. AvisarPorta silences only the
// warning about a missing port; an object that is not a TComPort is always reported.
bool AbrirPortaLeitor(QObject* Porta, TComDataPacket* Pacote, TParametrizacaoPeriferico Parametros, bool AvisarPorta) {
  const QString arquivo = ArquivoConfiguracaoPortas();
  FecharPorta(Porta);
  auto* com = qobject_cast<TComPort*>(Porta);
  if (!com) {
    AvisoDispositivoDesconhecido();
    return false;
  }
  // The name comes from the record, or, without a settings row, from what PORT.INI puts into the
  // component. It has to be settled before the existence check, which covers both sources.
  QString nome = Parametros.PortaComunicacaoLeitor;
  if (!Parametros.Parametrizado) {
    com->LoadSettings(arquivo);
    nome = com->Port();
  }
  if (!PortaExiste(nome)) {
    if (AvisarPorta) AvisoPortaInexistente(nome);
    return false;
  }
  // Applied only once the device is known to exist, so a missing port leaves the component's
  // settings unchanged.
  if (Parametros.Parametrizado)
    AplicarConfiguracaoSerial(*com, {nome, Parametros.BitsSegundosLeitor, VelocidadesLeitor(), Parametros.BitsDadosLeitor,
                                     Parametros.BitsParadaLeitor, Parametros.ParidadeLeitor,
                                     Parametros.ControleFluxoLeitor});
  // The packet is optional. It is attached and given its start and stop texts before the port
  // opens, so the first data to arrive is already framed by them.
  if (Pacote) {
    Pacote->SetComPort(com);
    Pacote->StartString = Parametros.StringInicioLeitor;
    Pacote->StopString = Parametros.StringFimLeitor;
  }
  return AbrirELimpar(*com);
}

// Listens on one port and hands back the first text that arrives, or an empty text for silence or
// a port error. It sends nothing, so a device answers only if it transmits by itself. Speed,
// parity and the like stay as the component has them, and the port remains open after a successful
// open.
void TestarPortaSerial(TComPort* Porta, const QString& Dispositivo, QString& Resposta) {
  Resposta.clear();
  try {
    // The previous probe may have left the component open on another name, so it is closed before
    // the name changes.
    Porta->Close();
    Porta->SetPort(Dispositivo);
    Porta->Open();
    // Up to 31 reads, each after a 4 ms pause: a silent port costs at least 124 ms, while one that
    // talks ends the loop at its first bytes.
    for (int i = 0; i < 31; ++i) {
      QThread::msleep(4);
      QString lido;
      Porta->ReadStr(lido, 1024);
      if (!lido.isEmpty()) {
        Resposta = lido;
        break;
      }
    }
  } catch (const EComPort&) {
    Resposta.clear();
  }
}

// Saves the port name on the balance item from which the record was loaded. A blank name is
// ignored, so a stored port is never overwritten with nothing.
void GravarPortaSerialBalanca(TParametrizacaoPeriferico Parametros, const QString& Dispositivo) {
  if (Dispositivo.trimmed().isEmpty()) return;
  TQuery q;
  q.DatabaseName = kDataBaseName;
  q.SQL.Add(QStringLiteral("BEGIN"));
  q.SQL.Add(QStringLiteral("  KESTO_PCP.pkg_parametro_balanca_item.setar_porta_serial_balanca("));
  q.SQL.Add(QStringLiteral("    p_id_parametro_balanca_item => :p_id_parametro_balanca_item,"));
  q.SQL.Add(QStringLiteral("    p_porta => :p_porta);"));
  q.SQL.Add(QStringLiteral("END;"));
  q.ParamByName(QStringLiteral("p_id_parametro_balanca_item")).SetAsFloat(Parametros.id_parametro_balanca_item.AsDouble());
  q.ParamByName(QStringLiteral("p_porta")).SetAsString(Dispositivo);
  q.ExecSQL();
}

// Looks for the balance when its configured port is silent, if the item asks for detection. On
// success the component stays open on the port that answered and the new name goes to the
// database; the caller's record, passed by value, keeps the old name until it is loaded again.
void DetectarPortaSerialBalanca(TParametrizacaoPeriferico Parametros, TComPort* Porta) {
  if (Parametros.detectar_porta_serial != 1) return;
  // Name and state are noted first because the probes below change both.
  const QString configurada = Porta->Port();
  const bool estavaAberta = Porta->Connected();
  QString resposta;
  TestarPortaSerial(Porta, configurada, resposta);
  if (!resposta.isEmpty()) return;
  QString encontrada;
  // Tries COM1 to COM20 and stops at the first that sends something. If COM5 is the first to talk,
  // the later names are never opened. With all twenty present but silent, the search blocks the
  // caller for about 2.5 seconds (20 × 124 ms).
  for (int i = 1; i <= 20 && encontrada.isEmpty(); ++i) {
    const QString nome = QStringLiteral("COM%1").arg(i);
    TestarPortaSerial(Porta, nome, resposta);
    if (!resposta.isEmpty()) encontrada = nome;
  }
  if (encontrada.isEmpty()) {
    // Back on the configured port as it was, not on the last name probed.
    Porta->Close();
    Porta->SetPort(configurada);
    // Reopened only if it was open on entry, so a failed search does not leave a closed port open.
    if (estavaAberta) AbrirELimpar(*Porta);
    MessageDlg(QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na "
                              "Estação de Trabalho!!"),
               TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // Skips the database call when the record already holds the name that answered.
  if (encontrada != Parametros.PortaComunicacao) GravarPortaSerialBalanca(Parametros, encontrada);
}
