#pragma once
// The fixed scale models' frames: one frame and the station's settings give
// the status character, the gross weight and whether the frame counts at all.
// Pure and allocation-free; the detail form's capture state machine sits on
// top of it (lights, buttons, stability). Any text is accepted: a frame that
// is short, has no start character, carries letters, NULs or a sign gives
// weight 0 (and no status) instead of failing.

#include <QChar>
#include <QString>
#include <QStringView>

namespace leitura_balanca_fixa {

struct Configuracao {
  int caracterInicio = 0;       // frame start character code
  int caracterFim = 0;          // frame end character code (the LIDER value's end)
  int numeroDecimais = 0;       // implied decimals of the weight
  int posicoesInicioEstab = 0;  // DIGITRON: 1-based status position in the raw frame
  int posicoesInicioPeso = 0;   // DIGITRON: 1-based weight start after the start character
  int tamanhoString = 0;        // DIGITRON: weight length
  QChar separadorDecimal = u',';  // the workstation's decimal separator
};

struct Leitura {
  QChar status;         // null when the frame has none
  double peso = 0;      // gross weight; 0 when the text is no number
  bool valida = false;  // the frame has its start character (always, for DIGITRON)
};

// model "TOLEDO", "LIDER" or "DIGITRON"; any other model reads nothing.
Leitura Ler(QStringView modelo, QStringView frame, const Configuracao& c);

// The text of the last complete pair of start and end markers: after each
// start, up to the next end; an end before a start is skipped. Empty when
// there is no complete pair.
QStringView UltimoValor(QChar inicio, QChar fim, QStringView texto);

// A plain number (blanks around it, digits with at most one decimal
// separator; no sign) divided by 10 to the power `decimais`; false otherwise.
bool LerNumero(QStringView texto, QChar separador, int decimais, double& valor);

}  // namespace leitura_balanca_fixa
