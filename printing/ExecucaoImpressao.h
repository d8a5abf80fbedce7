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
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "printing/LayoutImpressao.h"

class TEdit;
class TF_CertificadoInspecao;
class TF_CertificadoInspecaoAvulsa;
class TField;
class TForm;
class TMemo;
class TQuery;
class TRDprint;

namespace impressao {

struct Execucao {
  Execucao(TF_CertificadoInspecao& form, const Layout& layout);
  Execucao(TF_CertificadoInspecaoAvulsa& form, const Layout& layout);

  // The certificate form (an Exception on the stand-alone form, which has
  // none of its fields).
  TF_CertificadoInspecao& f() const;

  TForm& formulario;
  TF_CertificadoInspecao* const certificado;  // null on the stand-alone form
  TF_CertificadoInspecaoAvulsa* const avulsa;  // null on the certificate form
  const Layout& layout;
  TRDprint& rd;
  TQuery& consulta;  // the item query (Q_Relatorio, Q_Certificado_Avulsa)
  TQuery& empresa;  // Q_Empresa
  TMemo& memo;      // Memo1
  bool metodoC = false;    // the billing method is "METODO_C" (read once for the run or the footer)
  int C = 0;               // the column offset of the run
  int variante = 0;        // the layout the edible check chose
  bool comestivel = true;  // its answer (also where both answers print one layout)
  // The item window: F, and N lines, ended above the first line of the page
  // block that can print on the page (a footer never lands on an item).
  int F = 0, N = 0;
  // PorNota: the lines of the window on an invoice's last page, above the
  // block that closes it (N when that block starts under the window).
  int NTrocaNota = 0;
  int L = 0;                // the current line
  int itens = 0;            // items printed in the whole document
  int ultimaLinhaItem = 0;  // line of the last item line printed
  double notaAtual = 0;     // PorNota: the invoice being printed (NOTAS of its first row)
  int itensNota = 0;        // PorNota: items printed of it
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
  // The (order, product, kind) whose lots this document has marked.
  std::set<std::tuple<qint64, qint64, QString>> marcados;
  int linhaObservacao = 0;  // 1-based, while AntesObservacao

  Execucao(const Execucao&) = delete;
  Execucao& operator=(const Execucao&) = delete;
  ~Execucao();

  const Variante& V() const { return layout.variantes[variante]; }
  // How a print is cut to its room.
  enum class Corte : std::uint8_t {
    Texto,    // its first characters
    Veiculo,  // the transport text "vehicle PLACA: plate": the vehicle, the plate whole
  };
  // ImpF at the line and column + C (font set and text as given), once the
  // page is complete (Descarrega): each print has its room, up to one column
  // before the next print on its line (prints of one `grupo` do not bound
  // each other) and at most to the page's last column (the component's
  // TamanhoQteColunas), and a longer text is cut to it. The component's
  // refusals are not the routine's concern.
  // A page-block row gives itself as `origem`: a value it prints cut on one
  // page is cut the same way on the document's later pages, so that it reads
  // alike on all of them (a break's "CONTINUA..." shortens the value beside it).
  void Imprime(int linha, int coluna, int fonte, const QString& texto, Corte corte = Corte::Texto,
               int grupo = 0, const void* origem = nullptr) const;
  // The page's prints placed, in the order they were made; before NovaPagina,
  // before a block of the form's own prints on the component, and at the end.
  void Descarrega() const;
  struct Colocacao {
    int linha, coluna, fonte;
    QString texto;
    Corte corte;
    int grupo;
    const void* origem;
  };
  mutable std::vector<Colocacao> pagina;
  // Q_SIF has been opened again for this document (its blocks read it from then on).
  mutable bool sifLido = false;
  // Per page-block row, the value it printed cut and how it read.
  mutable std::vector<std::tuple<const void*, QString, QString>> cortados;
  QString ComoNasOutrasPaginas(const Colocacao& p, const QString& texto) const;
  mutable int grupos = 0;  // the last group given out
  // A form's block called by a run prints on that run's page, so that the
  // rooms see its prints and the run's alike (null: its own).
  const Execucao* dona = nullptr;
  const Execucao& DonaDaPagina() const { return dona ? *dona : *this; }
  // The current row's column, by name (an Exception names a missing one).
  TField* Coluna(const char* nome) const;
  QString Texto(const char* coluna) const;
  // The form's edit of that name (an Exception names a missing one), looked
  // up once a run: the form's tree is large while its grid shows many rows.
  TEdit& Edicao(const char* nome) const;
  mutable std::vector<std::pair<const char*, TEdit*>> edicoes;
  // The form's own RemoveQuebraLinha.
  QString RemoveQuebraLinha(const QString& texto) const;
};

// The document date of the layout's captures (today, or the emission date).
TDateTime DataDocumento(const Execucao& x);

// One of the certificate form's own footers: the layout's page block on its
// form, the billing method read once, the kept totals copied first where the
// layout says so, DeslocamentoColuna as the form had it afterwards.
// `variante` chooses the places of a table that holds two footers.
void ImprimeRodape(TF_CertificadoInspecao& form, const Layout& layout, int variante = 0);
// The first line of the form's footers in the run's window (Bloco::primeiraLinha).
int PrimeiraLinhaRodapeLumbraMervanu(const Execucao& x, int variante);
int PrimeiraLinhaRodapeAlternativoArvik(const Execucao& x, int variante);
int PrimeiraLinhaBlocoMervanu(const Execucao& x);

// The routine: reads the host's form from its variable and prints the layout.
void Executa(void* formVariable, const Layout& layout);

// ---- window (JanelaItens.cpp) ----
// The first line at or below `apartirDe` on which a table block's rows can
// print in the run's variant and billing method (0: none); a block of the
// form's own gives it through its `primeiraLinha`, a relative block has none.
int PrimeiraLinhaBloco(const Execucao& x, const Bloco& bloco, int apartirDe);
// The rows of a form footer's table, its first line at or below `apartirDe` in that variant.
int PrimeiraLinhaTabela(std::span<const LinhaBloco> linhas, int variante, bool metodoC, int apartirDe);
// F, N and NTrocaNota of the chosen variant, the window ended above the blocks.
void FixaJanela(Execucao& x);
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

// PorNota, on an invoice's first row: its consignee and destination
// captured, its "DIVERSOS" decided over its own rows.
void CapturaNota(Execucao& x);

// ---- items (LinhaItem.cpp) ----
void ImprimeItens(Execucao& x);
// PorNota: closes the current invoice's document when the current row starts another.
void TestaNota(Execucao& x);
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
// Passagens: O and K from the current row.
void MontaPassagem(Execucao& x);
// Passagens: after an item (fimDaNota: it was its invoice's last), a pass
// where the layout's trigger says; O and K built again after it and at an
// invoice's end.
void PassagemNaFaixa(Execucao& x, bool fimDaNota);
// One X-fill chunk: the text completed with the fill character to W, its
// first W characters trimmed and without line breaks at the observation
// column, removed from the text; L + 1. No window test.
void ImprimePedacoX(Execucao& x);

// ---- fields and page block (CamposBloco.cpp) ----
QString TextoCampo(const Execucao& x, const LinhaBloco& linha);
// The company prints its data on the certificate (IMPRIME_DADOS_CERTIFICADO 1), read now.
bool ImprimeDadosCertificado(const Execucao& x);
// A switch of Q_Verifica_Imprime_Dados' current row, read now as a floating
// value (Null: 0), for the footers that choose by its exact value.
double ChaveDados(const Execucao& x, const char* coluna);
void ImprimeBloco(Execucao& x, ContextoBloco contexto);
// Formats of the item line and the totals.
QString Peso(double valor, int largura, const char* formato = nullptr);
QString Quantidade(double valor, int largura, const char* formato = nullptr);

}  // namespace impressao
