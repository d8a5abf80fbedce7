// Fuzzing the RFID read buffer and the tag cutting: any antenna text in any
// reads. A tag never holds a line break or more than the examined characters,
// the waiting text stays below its bound and never holds a line break, and a
// read that completes a tag hands the text on at once.

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

#include "devices/U_RFID.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static int argc = 1;
  static char name[] = "rfid_buffer_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);

  TLeituraRFID leitura;
  leitura.Reader.delimitador = QString("#|ab").mid(data[0] % 4, 1 + data[0] / 4 % 2);
  leitura.Reader.tamanho_tag = data[1] % 40 - 4;
  leitura.MaximoTexto = 16 + data[2] % 200;
  int entregues = 0;
  leitura.OnTexto = [&](const QString& texto) {
    ++entregues;
    const QString tag = LerTagRFID(Variant(texto), Variant(), leitura.Reader).AsString();
    if (tag.contains(u'\r') || tag.contains(u'\n')) std::abort();
    if (tag.size() > qMax(0, leitura.Reader.tamanho_tag)) std::abort();
    const QString inteiro = ExtrairTagRFID(Variant(texto), leitura.Reader.delimitador).AsString();
    if (inteiro.size() > texto.size()) std::abort();
  };
  const QString texto = QString::fromLatin1(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
  const int pedaco = 1 + data[2] % 13;
  for (qsizetype at = 0; at < texto.size(); at += pedaco) {
    const QString leitura1 = texto.mid(at, pedaco);
    const QString pendente = leitura.Pendente();
    const int antes = entregues;
    leitura.Receber(leitura1);
    // A line break ends a tag's text: nothing that waits holds one, and a
    // read whose break ends text that came before it hands that text on.
    const qsizetype quebra = leitura1.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    const bool textoAntes = quebra > 0 || (quebra == 0 && !pendente.isEmpty());
    if (textoAntes && entregues == antes) std::abort();
    if (leitura.Pendente().contains(u'\r') || leitura.Pendente().contains(u'\n')) std::abort();
    if (leitura.Pendente().size() >= leitura.MaximoTexto) std::abort();
  }
  return 0;
}
