#pragma once
// The workstation's RFID antenna and the tag table KESTO_PCP.TAG_RFID.
//
// The antenna is a TCP peer: the station row (KESTO_PCP.PARAMETRO_BALANCA,
// UTILIZA_RFID = 1) names it in KESTO_PCP.ANTENA_RFID. Once connected, the
// station sends its own address and the antenna's port ("10.1.2.3:6000"); the
// antenna then sends what it reads. A read of the socket may hold part of a
// tag only, so every read goes to a TLeituraRFID, which hands the text on
// once it holds a whole tag; LerTagRFID cuts the tag out of it.
//
// The tag routines run on "Data_Base" and never commit: called while a box is
// recorded, they are part of its transaction. Database errors reach the caller.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "platform/rtl/Variant.h"

class TClientSocket;

// The antenna settings.
struct TReaderRFID {
  std::int16_t antena = 0;  // CODIGO_ANTENA
  int tempoLeitura = 0;     // TEMPO_LEITURA
  QString delimitador;      // marks the start and end of a tag in the antenna's text
  int tamanho_tag = 0;      // characters of the antenna's text examined for a tag
  double codigo_empresa = 0;
};

// Connects the station's TCP antenna (an empty station or company 0: none).
// ModeloLeitor is 1 for MODELO_LEITOR 1, else 2 (0 without an antenna). The
// stock-and-slaughter restriction the reception form passes ("0") is taken
// and not used. True when the station has a TCP antenna.
bool ConectarAntenaRFID(const QString& NomeEstacao, TClientSocket* Socket, double CodigoEmpresa,
                        std::uint8_t& ModeloLeitor, TReaderRFID& Reader,
                        const QString& RestricaoEstoqueAbate = QStringLiteral("0"));
// Connects the socket when a host and a port are given and it is not active;
// a failure is shown ("Atenção!" CR LF "Erro : " and its text), not raised.
void AbrirSocketRFID(TClientSocket* Socket, const QString& Endereco, const QString& Host, const Variant& Porta);
void AtivarSocketRFID(TClientSocket* Socket, bool Ativo);
// Sends the station's address, ":" and the antenna's port, without a terminator.
void EnviarEnderecoLocalRFID(TClientSocket* Socket);
// The tag in the first tamanho_tag characters of the text.
Variant LerTagRFID(const Variant& Texto, const Variant& UltimaTag, const TReaderRFID& Reader);
// From the first delimiter up to (not including) the next one; the whole text
// when the delimiter does not occur twice. Without CR and LF either way.
Variant ExtrairTagRFID(const Variant& Texto, const QString& Delimitador);
// The Portuguese text of a Winsock code ("Erro não catalogado." when unknown).
QString TextoErroSocketRFID(int Codigo);
// Shows "Atenção!" and the code's text in an error dialog, then aborts silently.
[[noreturn]] void TratarErroSocketRFID(int Codigo);

// 1 when the tag is free or unknown; raises naming its chamber (or its box)
// when it is bound.
int ValidarTagRFID(const Variant& Tag);
// The box number bound to the tag; empty when none.
QString BuscarCaixaTagRFID(const QString& Tag);
// Binds the tag (created first when the company has no such row) to the first
// non-zero of slaughter record, inbound lot, carcass weighing; all zero
// releases it. A tag whose row cannot be found after creating it raises,
// naming the tag.
void VincularTagRFID(const QString& Tag, double CodigoEmpresa, double IdRegistroAbate, double IdLoteEntrada,
                     double Banda, double IdCarcacaPesagem);
// Binds one column ("id_registro_abate", "id_lote_entrada" or
// "id_carcaca_pesagem") of the tag row while it is unbound.
void AtualizarTagRFID(const QString& Coluna, double IdTagRfid, double IdAlvo, double Banda);
void InserirTagRFID(const QString& Tag, double CodigoEmpresa);

// Collects the antenna's reads until they hold a whole tag: the delimiter
// twice, tamanho_tag characters, or a line break; after SilencioMs without a
// read, what came is handed on as it is. A read that holds several tags,
// each ended by its line break, hands each on at once, in order (the last is
// the newest); only the text after the last line break waits. Text beyond MaximoTexto characters is handed on too,
// so the buffer stays bounded.
class TLeituraRFID : public QObject {
  Q_OBJECT
 public:
  explicit TLeituraRFID(QObject* owner = nullptr);

  TReaderRFID Reader;
  int SilencioMs = 100;
  int MaximoTexto = 4096;
  // The text of one tag (for LerTagRFID).
  std::function<void(const QString& Texto)> OnTexto;

  // Every read of the socket.
  void Receber(const QString& Texto);
  void Limpar();
  const QString& Pendente() const { return buffer_; }

 private:
  // The length of the first tag's text ended by a line break (with the line
  // breaks that follow); -1 when no line break has come.
  qsizetype FimPrimeiraTag() const;
  bool Completo() const;
  void Entregar();
  QString buffer_;
  QTimer silencio_;
};
