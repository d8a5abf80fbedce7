#pragma once
// The storage warehouse's return file as the detail form imports it: the
// file's text, its lines, the check of the whole file against the layout
// and the barcode cut from each line. Nothing here touches a form or the
// database, so the import, its fuzz target and its measurement share it.
//
// Reading: the bytes are UTF-8 when they are valid UTF-8 (a leading
// byte-order mark is no character), else Windows-1252, byte by byte. A line
// ends at LF; a CR just before the LF is no part of the line; a final LF adds
// no line (an empty file has none). Lengths and positions count characters:
// a character outside the BMP is one character, not two UTF-16 units.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

namespace arquivo_armazenagem {

// One field of the return file's layout: its name, first character (1 = the
// line's first) and width.
struct CampoLayout {
  QString nome;
  int posicao = 0;
  int tamanho = 0;
};
using Layout = std::vector<CampoLayout>;

// The field that holds each line's box barcode.
inline constexpr char16_t kCampoCodigoBarra[] = u"CODIGO_BARRA";

// The file's lines over its decoded text.
struct Arquivo {
  struct Linha {
    qsizetype inicio = 0;      // UTF-16 offset in texto
    qsizetype unidades = 0;    // UTF-16 units
    qsizetype caracteres = 0;  // characters (a surrogate pair counts once)
  };
  QString texto;
  std::vector<Linha> linhas;

  int Linhas() const { return int(linhas.size()); }
  QStringView LinhaTexto(int indice) const { return QStringView(texto).mid(linhas[indice].inicio, linhas[indice].unidades); }
};

// The bytes as text (UTF-8 when valid, else Windows-1252) cut into lines.
Arquivo LeArquivo(const QByteArray& bytes);

enum class Resultado {
  Aceito,
  SemCodigoBarra,      // the layout has no "CODIGO_BARRA" field
  CampoForaDaLinha,    // the "CODIGO_BARRA" field does not lie inside the line
  LinhaForaDoTamanho,  // a line is not TAMANHO_LINHA characters long
};

// What the check found. On Aceito, codigos holds each line's barcode in line
// order (trimmed as the runtime's Trim does; blank for a blank field).
struct Conferencia {
  Resultado resultado = Resultado::Aceito;
  qint64 tamanhoLinha = 0;  // the sum of every field's width
  int linhas = 0;           // lines of the file (0 on a layout refusal)
  int linhaRecusada = 0;    // LinhaForaDoTamanho: the first such line, from 1
  CampoLayout campo;        // the "CODIGO_BARRA" field (when there is one)
  QStringList codigos;
};

// Called as the check goes: once with the number of lines, then once per line
// checked (from 1).
struct Progresso {
  std::function<void(int linhas)> contadas;
  std::function<void(int linha)> verificada;
};

// The layout alone: its line length and its barcode field, which must lie
// inside the line (refused otherwise; linhas and codigos stay empty).
Conferencia ConfereLayout(const Layout& layout);

// The whole check: the layout's barcode field and line length, every line's
// length, and only when all agree, each line's barcode. A refusal cuts
// nothing. The layout's first "CODIGO_BARRA" row in its order is the field.
Conferencia ConfereArquivo(const Arquivo& arquivo, const Layout& layout, const Progresso& progresso = {});

// The characters of the line from posicao (1 = the first) over tamanho,
// trimmed; what lies outside the line is left out.
QString CortaCampo(QStringView linha, qsizetype caracteres, int posicao, int tamanho);

}  // namespace arquivo_armazenagem
