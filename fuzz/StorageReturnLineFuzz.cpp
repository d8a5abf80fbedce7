// Fuzzing the storage return file's check: any bytes as the file (valid or
// broken UTF-8, Windows-1252, NUL, lone CRs, no final line end) over a layout
// the first bytes shape (the barcode field's position and width as a database
// row may hold them, up to the limits of an int, and the other fields'
// widths). Beyond not crashing: lines and their lengths agree with the text,
// an accepted file has one barcode per line, each no longer than its field
// and with no blank at either end, and a refusal names a line that does not
// fit (every line before it does).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "reception/LinhaArquivoArmazenagem.h"

namespace {

using namespace arquivo_armazenagem;

void Check(bool ok) {
  if (!ok) std::abort();
}

int Numero(const uint8_t*& data, size_t& size) {
  if (size < 1) return 0;
  const uint8_t tipo = *data++;
  --size;
  if (tipo < 0xF0 || size < 4) {
    if (size < 1) return tipo;
    const int v = int(int8_t(*data++));
    --size;
    return v;
  }
  if (tipo < 0xF8) {
    uint32_t v;
    std::memcpy(&v, data, 4);
    data += 4;
    size -= 4;
    return int32_t(v);
  }
  static const int kExtremos[] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0, -1};
  return kExtremos[tipo % std::size(kExtremos)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Layout layout;
  const int antes = Numero(data, size);
  const int posicao = Numero(data, size);
  const int tamanho = Numero(data, size);
  const int depois = Numero(data, size);
  if (antes != 0) layout.push_back({QStringLiteral("TIPO"), 1, antes});
  layout.push_back({QStringLiteral("CODIGO_BARRA"), posicao, tamanho});
  if (depois != 0) layout.push_back({QStringLiteral("RESTO"), 1, depois});

  const Arquivo arquivo = LeArquivo(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  qsizetype fim = 0;
  for (const Arquivo::Linha& l : arquivo.linhas) {
    Check(l.inicio >= fim && l.unidades >= 0 && l.inicio + l.unidades <= arquivo.texto.size());
    Check(l.caracteres <= l.unidades && l.caracteres >= (l.unidades + 1) / 2);
    Check(!arquivo.LinhaTexto(int(&l - arquivo.linhas.data())).contains(u'\n'));
    fim = l.inicio + l.unidades;
  }

  const Conferencia c = ConfereArquivo(arquivo, layout);
  Check(c.tamanhoLinha == qint64(antes) + tamanho + depois);
  switch (c.resultado) {
    case Resultado::Aceito:
      Check(c.linhas == arquivo.Linhas() && c.codigos.size() == c.linhas && c.linhaRecusada == 0);
      for (int i = 0; i < c.linhas; ++i) {
        Check(arquivo.linhas[size_t(i)].caracteres == c.tamanhoLinha);
        const QString& codigo = c.codigos[i];
        Check(codigo.size() <= 2 * qsizetype(tamanho));
        Check(codigo.isEmpty() || (codigo.front().unicode() > 0x20 && codigo.back().unicode() > 0x20));
      }
      break;
    case Resultado::LinhaForaDoTamanho:
      Check(c.linhaRecusada >= 1 && c.linhaRecusada <= arquivo.Linhas() && c.codigos.isEmpty());
      Check(arquivo.linhas[size_t(c.linhaRecusada - 1)].caracteres != c.tamanhoLinha);
      for (int i = 0; i + 1 < c.linhaRecusada; ++i) Check(arquivo.linhas[size_t(i)].caracteres == c.tamanhoLinha);
      break;
    case Resultado::CampoForaDaLinha:
      Check(posicao < 1 || tamanho < 1 || qint64(posicao) - 1 + tamanho > c.tamanhoLinha);
      Check(c.linhas == 0 && c.codigos.isEmpty());
      break;
    case Resultado::SemCodigoBarra:
      Check(false);
  }
  // The cut alone, anywhere over any line.
  if (!arquivo.linhas.empty()) {
    const Arquivo::Linha& l = arquivo.linhas.front();
    const QString campo = CortaCampo(arquivo.LinhaTexto(0), l.caracteres, posicao, tamanho);
    Check(campo.size() <= l.unidades);
  }
  return 0;
}
