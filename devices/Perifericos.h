#pragma once
// A workstation's peripheral settings and the opening and closing of its scale
// and barcode-reader ports.
//
// The settings live in the ERP database: one station row of
// KESTO_PCP.PARAMETRO_BALANCA per company and station name, its scale items
// (KESTO_PCP.PARAMETRO_BALANCA_ITEM, whose values override the station's) and
// each item's scale model (KESTO_PCP.BALANCA). They are loaded into a flat
// record that the forms keep and read; the port routines take it by value.
//
// The ports are TComPort (serial) and TClientSocket (TCP scale). A serial
// port's settings are kept in "PORT.INI" in the workstation's working folder
// (PastaTemporaria), in the section named after the port component; the file
// is read back only for a station without settings. Everything runs on the
// main thread.

#include <QObject>
#include <QString>
#include <cstdint>

#include "platform/rtl/Variant.h"

class TComPort;
class TComDataPacket;

// Parity of a serial line.
enum TParidadePeriferico : std::uint8_t { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
// Flow control of a serial line.
enum TControleFluxo : std::uint8_t { cfNenhum, cfHardware, cfSoftware };

// The peripheral settings of a station, with the scale item chosen. Fields
// marked "carried" are loaded and kept for the forms but not acted on here.
struct TParametrizacaoPeriferico {
  bool Parametrizado = false;  // a settings row was found
  bool ArmazenaBuffer = false;  // carried
  QString Balanca;              // scale model name, upper case
  QString TipoRotinaBalanca;    // "G": the generic parser; anything else: a fixed model
  QString PortaComunicacao;     // the scale's serial port ("COM3")
  int TempoEspera = 0;          // milliseconds to wait before parsing each frame
  QString CaracterEstab;        // the character that marks a stable weight
  QString CaracterOsc;          // carried
  QString MascaraStringPeso;    // carried
  int UtilizaEstabilizacaoBalanca = 0;  // 1: by the stable character; 0: by repeated readings
  int UtilizaEstabilizacaoBalancao = 0;  // carried
  int TamanhoBuffer = 0;        // fixed frame length; 0: any
  int TamanhoString = 0;        // length of the weight field
  int NumeroDecimais = 0;       // implied decimals of the weight
  int CaracterInicio = 0;       // character code of the frame's start; 0: none
  int CaracterFim = 0;          // character code of the frame's end; 0: none
  int PosicoesInicioPeso = 0;   // 1-based start of the weight field
  int PosicoesInicioEstab = 0;  // 1-based position of the stability character
  int QuantidadeVerificacaoPeso = 0;  // repeated equal readings that make a weight stable
  double VariacaoVerificacaoPeso = 0;  // carried
  int BitsSegundos = 0;
  int BitsDados = 0;
  double BitsParada = 0;
  TParidadePeriferico Paridade = ppNenhum;
  TControleFluxo ControleFluxo = cfNenhum;
  int IntervaloPeso = 0;  // carried
  QString PortaComunicacaoLeitor;  // the barcode reader's serial port
  QString TipoLeitor;              // "S": serial reader; "L": a reader that types into the form
  QString StringInicioLeitor;
  QString StringFimLeitor;
  int BitsSegundosLeitor = 0;
  int BitsDadosLeitor = 0;
  double BitsParadaLeitor = 0;
  TParidadePeriferico ParidadeLeitor = ppNenhum;
  TControleFluxo ControleFluxoLeitor = cfNenhum;
  int EnviarFeedBackLeitorSerial = 0;  // carried, as everything down to the printers but where noted
  int FormaEnvioPeso = 0;
  int PosicaoInicioIndicadorPesagem = 0;
  int TamanhoIndicadorPesagem = 0;
  int AtivaLeitor2 = 0;
  QString PortaComunicacaoLeitor2;
  QString TipoLeitor2;
  QString StringInicioLeitor2;
  QString StringFimLeitor2;
  int BitsSegundosLeitor2 = 0;
  int BitsDadosLeitor2 = 0;
  double BitsParadaLeitor2 = 0;
  TParidadePeriferico ParidadeLeitor2 = ppNenhum;
  TControleFluxo ControleFluxoLeitor2 = cfNenhum;
  int EnviarFeedBackLeitorSerial2 = 0;
  QString PortaComunicacaoLeitorPH;
  QString TipoLeitorPH;
  int BitsSegundosLeitorPH = 0;
  int BitsDadosLeitorPH = 0;
  double BitsParadaLeitorPH = 0;
  TParidadePeriferico ParidadeLeitorPH = ppNenhum;
  TControleFluxo ControleFluxoLeitorPH = cfNenhum;
  int TerminalPossuiLeitorPH = 0;
  QString StringInicioLeitorPH;
  QString StringFimLeitorPH;
  int TamanhoMedicaoPH = 0;
  int PosicaoInicioMedicaoPH = 0;
  int NumeroDecimaisMedicaoPH = 0;
  bool UsaSpoolImpressaoEtiqueta = false;  // the label job's spooler switch (stock-return form)
  int TerminalSemPortaSerial = 0;
  int utilizaRFID = 0;
  bool EquipClasConfirmacaoAuto = false;
  QString EquipClasCarcIniStr;
  QString EquipClasCarcFimStr;
  QString EquipClasPortaComunicacao;
  int EquipClasBitsSegundos = 0;
  int EquipClasBitsDados = 0;
  double EquipClasBitsParada = 0;
  TParidadePeriferico EquipClasParidade = ppNenhum;
  TControleFluxo EquipClasControleFluxo = cfNenhum;
  std::int16_t PosicaoInicialToucinho = 0;
  std::int16_t TamanhoToucinho = 0;
  std::int16_t PosicaoInicialLombo = 0;
  std::int16_t TamanhoLombo = 0;
  std::int16_t PosicaoCarneMagra = 0;
  std::int16_t TamanhoCarneMagra = 0;
  std::int16_t ComandoLeituraPrix = 0;    // character code written to ask the scale for a weight
  std::int16_t protocoloBalancaPrix = 0;  // 1: the scale answers one frame per request
  std::int16_t trocarProdBalancaZerada = 0;
  std::int16_t protocoloCapturaPeso = 0;  // carried; kept by a load that finds no row
  QString portaImpressora1;
  QString portaImpressora2;
  QString balancaComunicacao;  // "S" serial, "I" TCP; kept by a load that finds no row
  QString balancaIP;           // kept by a load that finds no row
  // A TCP port may be anything up to 65535; kept by a load that finds no row.
  std::int32_t balancaIpPorta = 0;
  std::int16_t terminalDIF = 0;
  std::int16_t detectar_porta_serial = 0;  // 1: search the scale's port when it opens
  Variant id_parametro_balanca_item = Variant(0);  // the item row (0: the station has none)
  Variant id_parametro_balanca = Variant(0);       // the station row
};

// Loads the settings of the station for the company. Item 0 is the station's
// default item: of the items whose PADRAO is 1 or null, one with 1 before
// one without, then the lowest item id (a station without items qualifies;
// one whose items all have PADRAO 0 loads as not set up). No row leaves the
// record reset (but for the TCP fields and protocoloCapturaPeso, which keep
// their values) with Parametrizado false. Database errors reach the caller.
void CarregarParametrizacaoPeriferico(int CodigoEmpresa, const QString& NomeEstacao, int IdParametroBalancaItem,
                                      TParametrizacaoPeriferico& Parametros);
void CarregarParametrizacaoPerifericoPadrao(int CodigoEmpresa, const QString& NomeEstacao,
                                            TParametrizacaoPeriferico& Parametros);

// The working folder: "QUORVANE/" in the system's temporary folder, or
// "C:\TEMP\KESTO\" (mapped) when that cannot be had; it always ends with "/"
// and is created, for this user only, each time it is asked for. A folder
// there that is a link or another user's is never used.
QString PastaTemporaria();
QString PastaTemporaria(QString& Pasta);

// Whether the device can be opened now (exists, is a serial device, nobody
// holds it).
bool PortaExiste(const QString& Dispositivo);
// Stores a serial port's settings in Pasta + NomeArquivo (a blank folder: the
// working folder). Other components, and any failure, are ignored.
void SalvarConfiguracaoPorta(QObject* Porta, const QString& Pasta, const QString& NomeArquivo);
// Closes a serial port (storing its settings in "PORT.INI" first) or a TCP
// socket; a closed component is not touched.
void FecharPorta(QObject* Componente);
// FecharPorta where a failure to close is no error (the port goes with its
// form, or is closed before another mode or its setup opens it again).
void FecharPortaSemErro(QObject* Componente);
// (Re)opens the scale's connection: a serial port from the settings (or from
// "PORT.INI" without settings), or a TCP socket to balancaIP:balancaIpPorta.
// True when a serial port was opened.
bool AbrirPortaBalanca(QObject* Componente, TParametrizacaoPeriferico Parametros);
// Opens the reader's serial port with its packet framing; true when it opened.
// A missing or busy port is shown as the port's warning, unless the caller
// says it in its own words (AvisarPorta false).
bool AbrirPortaLeitor(QObject* Porta, TComDataPacket* Pacote, TParametrizacaoPeriferico Parametros,
                      bool AvisarPorta = true);
// Opens the port on the name and waits briefly (about 124 ms) for data; the
// reply is what came, or empty. The port is left open on that name when it opened.
void TestarPortaSerial(TComPort* Porta, const QString& Dispositivo, QString& Resposta);
// Records the name as the scale item's port in the database.
void GravarPortaSerialBalanca(TParametrizacaoPeriferico Parametros, const QString& Dispositivo);
// Searches the port on which the scale sends data (the current name, then
// COM1 to COM20) and records a port found under another name. When none
// answers, the port goes back to its name, open when it was, and a warning says so.
void DetectarPortaSerialBalanca(TParametrizacaoPeriferico Parametros, TComPort* Porta);
