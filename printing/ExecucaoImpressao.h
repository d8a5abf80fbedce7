#pragma once
// One run of the print engine: the state of a document being printed and the
// frame's steps, each in a file of its own (the window, the item line, the
// observation, the field sources and page block, the database steps). A
// print routine is
//
//   void ImpressaoCertificadoSanitarioX(void* formVariable) { impressao::Executa(formVariable, kX); }
//
// Hooks (LayoutImpressao.h) get the run and may use everything declared here.

#include <QString>

#include "platform/rtl/DateUtils.h"
#include "printing/LayoutImpressao.h"

class TF_CertificadoInspecao;
class TField;
class TRDprint;

namespace impressao {

struct Execucao {
  Execucao(TF_CertificadoInspecao& form, const Layout& layout);

  TF_CertificadoInspecao& f;
  const Layout& layout;
  TRDprint& rd;
  int C = 0;               // the column offset of the run
  int variante = 0;        // the layout the edible check chose
  bool comestivel = true;  // its answer (also where both answers print one layout)
  int F = 0, N = 0;
  int L = 0;                // the current line
  int itens = 0;            // items printed in the whole document
  int ultimaLinhaItem = 0;  // line of the last item line printed
  double totalQuantidade = 0, totalPeso = 0;  // of the page
  // Document values, captured from the first row.
  QString consignatario, destino, remetente, embarcador;
  TDateTime data = 0;
  // Observation text still to print and, in the reserving style, the reserved
  // lines b and the last line e before them.
  QString observacao;
  int reservadas = 0, ultimaRiscada = 0;
  int tamanhoObservacao = 0;  // the fixed-chunk style's count
  ContextoBloco contexto = ContextoBloco::DuranteItens;
  int linhaObservacao = 0;  // 1-based, while AntesObservacao

  const Variante& V() const { return layout.variantes[variante]; }
  // ImpF at the line and column + C (font set and text as given); the
  // component's refusals are not the routine's concern.
  void Imprime(int linha, int coluna, int fonte, const QString& texto) const;
  // The current row's column, by name (an Exception names a missing one).
  TField* Coluna(const char* nome) const;
  QString Texto(const char* coluna) const;
};

// The routine: reads the host's form from its variable and prints the layout.
void Executa(void* formVariable, const Layout& layout);

// ---- window (JanelaItens.cpp) ----
// The layout's window test before an item (linhaDeItem) or an observation
// line; every test reads both alike.
bool JanelaCheia(const Execucao& x, bool linhaDeItem);
// The lines of the observation's window (the item window's unless the variant gives its own).
int JanelaObservacao(const Execucao& x);
// The page block for the page that ends, the continuation text, L := F,
// NovaPagina, page totals := 0.
void QuebraPagina(Execucao& x, ContextoBloco contexto);
// A page break when the window is full.
void TestaJanela(Execucao& x, bool linhaDeItem, ContextoBloco contexto);

// ---- items (LinhaItem.cpp) ----
void ImprimeItens(Execucao& x);
// Marks every row's lots by its order and product, then goes back to the first row.
void MarcaLinhasAntesDosItens(Execucao& x);

// ---- observation (Observacao.cpp) ----
// The observation text from the layout's sources (the current row's).
QString MontaObservacao(const Execucao& x);
// The fixed-chunk style's text and count, from the layout's sources.
void TomaObservacao(Execucao& x);
// Reserving style: the text of the first row and its reserved lines.
void ReservaObservacao(Execucao& x);
// Reserving style: the reserved lines under the item that leaves them free.
void ObservacaoNaFaixa(Execucao& x);
// After the items, in the layout's style.
void ImprimeObservacao(Execucao& x);

// ---- fields and page block (CamposBloco.cpp) ----
QString TextoCampo(const Execucao& x, const LinhaBloco& linha);
// The company prints its data on the certificate (IMPRIME_DADOS_CERTIFICADO 1), read now.
bool ImprimeDadosCertificado(const Execucao& x);
void ImprimeBloco(Execucao& x, ContextoBloco contexto);
// Formats of the item line and the totals.
QString Peso(double valor, int largura, const char* formato = nullptr);
QString Quantidade(double valor, int largura, const char* formato = nullptr);

}  // namespace impressao
