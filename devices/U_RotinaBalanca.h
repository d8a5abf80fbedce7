#pragma once
// TBalanca: the generic scale parser. It cuts frames out of the text a TCP
// scale delivers in arbitrary pieces (geraStringLeitura) and turns one frame
// into a weight with a stability verdict (processarString). The forms copy
// their peripheral settings into the fields marked "caller", feed it every
// frame and read FPeso and FPesoEstavel. No operation raises: a malformed frame
// gives the previous weight and stability, and processing a frame allocates
// nothing. Main thread only.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"

class TBalanca {
 public:
  TBalanca();

  std::int16_t FPosicaoCaracterEstabilizacao = 0;  // caller: in the frame as received
  QString FCaracterPesoEstavel;                    // caller
  std::int16_t FPosicaoInicioPeso = 0;             // caller: in the frame without CR and LF
  std::int16_t FTamanhoPeso = 0;                   // caller
  std::int16_t FCasasDecimaisPeso = 0;             // caller
  std::int16_t FUtilizaEstabilizacaoBalanca = 0;   // caller: 1 by character, 0 by repeats, else never
  std::int16_t FQuantidadeVerificacoesPeso = 0;    // caller: repeats that make a weight stable
  long double FPesoAnterior = 0;
  long double FPeso = 0;
  bool FPesoEstavel = false;
  bool FStringProcessada = false;
  bool FPesoEstavelAnterior = false;
  bool FUtilizaProtocoloPrt1 = false;  // caller: every processed frame is stable
  QString FStringSerial;               // TCP text not yet cut into frames (at most 200 kept)
  int FCaracterInicioString = 0;       // caller: character code of the frame's start
  TDateTime FUltimaLeituraBalanca = 0;  // caller
  std::int16_t FTamanhoBuffer = 0;     // caller: fixed frame length (0: none; 25 for cutting)
  int QuantidadeVezesPesoVerificado = 0;

  void processarString(const Variant& stringBalanca);
  void processarString(const QString& frame);
  // Appends str and returns the next complete frame ("" when none is).
  QString geraStringLeitura(const QString& str);
  // Appends str and returns every complete frame it now holds, in order; an
  // incomplete tail stays buffered for the next read. A read that brings
  // several frames at once loses none of them, and the last is the newest.
  QStringList geraStringsLeitura(const QString& str);

  // Drops the buffered text (what came while an error was shown is stale);
  // Descartes() counts the drops, so a caller can tell one happened.
  void DescartarStringSerial() {
    FStringSerial.clear();
    ++descartes_;
  }
  int Descartes() const { return descartes_; }

 private:
  int descartes_ = 0;
  QString CortarQuadro();
  void LimitarStringSerial();
};

// The weight field of a frame read as the parser reads it: false when the
// field is not a plain number (a sign, a letter, a second comma...).
bool LerCampoPeso(const QString& frame, int inicio, int tamanho, int decimais, long double& peso);
