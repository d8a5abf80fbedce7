#pragma once
// The print engine's tables: what one certificate or guide layout is, as
// data. A print routine is one const Layout handed to impressao::Executa; the
// engine runs the frame every routine shares (the form read once, geometry,
// the database checks, the document values, the item window with its page
// breaks, the observation, the final block) and the table says where and
// what. What a layout does that no value here says is a hook (Ganchos, or a
// page-block row of Campo::Gancho): a small function that works on the run
// (Execucao, ExecucaoImpressao.h) at a fixed point of the frame.
//
// Positions are the columns of the pre-printed form before the layout's
// column offset C is added (the engine adds it to every print). A routine
// that holds two layouts chosen by the edible check gives both in one table:
// Variante [0] and the first position of each row are the edible layout's,
// [1] and the second position the other's; a second position left {0, 0}
// means "as the first". docs/ARCHITECTURE.md tells how to add a layout.

#include <QString>
#include <cstdint>
#include <span>

#include "framework/TextoSql.h"
#include "platform/print/RDprint.h"

class TQuery;

// Layout tables name only what differs from the defaults below (designated
// initializers), in every file that writes one.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace impressao {

struct Execucao;

// A hook: runs on the run's state at its point of the frame.
using Gancho = void (*)(Execucao&);
// A page-block row whose text no field source gives.
using TextoGancho = QString (*)(const Execucao&);

struct Lugar {
  short linha = 0;
  short coluna = 0;
  constexpr bool Vazio() const { return linha == 0 && coluna == 0; }
};

enum class Componente : std::uint8_t { RDprint1, RDprint2 };

// Written into the component before the first print, each value that is set;
// what is not set stays as the host opened the report.
struct Geometria {
  short linhas = 0;              // TamanhoQteLinhas; 0: not written
  short colunas = 0;             // TamanhoQteColunas; 0: not written
  std::int8_t espacamento = -1;  // the one-byte page setting; -1: not written
  std::int8_t tamanho = -1;      // FonteTamanhoPadrao's code (TFonteTamanho); -1: not written
  // Before the edible check (it stays when the check refuses the document), or
  // only once the check has found a product.
  bool aposVerificacao = false;
};

// The edible check the routine runs before it prints (each with its statement).
enum class Verificacao : std::uint8_t {
  Nenhuma,
  PorPedido,       // the order of the report's current row; exactly 1 chooses variant 0
  PorListaChaves,  // the orders of key list 0; 1 chooses variant 0
};

// When the inbound lots of the printed orders get the document's mark. By
// order and product, each pair is marked once for the document, at its first
// row (later rows of the pair would write the same values again).
enum class Marcacao : std::uint8_t {
  Nenhuma,
  PorItem,       // by each item row's order and product, before its window test
  PorDocumento,  // once, over key list 0, before the items, when the report has rows
  // By every row's order and product, all before the first item (the kind
  // read once); the report query back on its first row. A failing mark ends
  // the run before anything is printed.
  PorLinhaAntesDosItens,
};

// The window test before an item (and before an observation line where the
// style runs one).
enum class TesteJanela : std::uint8_t {
  Cheia,             // L - F = N
  CheiaOuAlem,       // L - F >= N
  Nenhum,            // no page break at all
};

// Where the continuation text stands at a page break.
enum class LugarContinuacao : std::uint8_t {
  Nenhum,              // no continuation text
  UltimaLinhaItem,     // the line of the page's last item line
  LinhaAposUltimoItem, // the line after it
  LinhaAtual,          // the current line, as the page block left it
  LinhaFixa,           // Continuacao::linha
};

struct Continuacao {
  LugarContinuacao lugar = LugarContinuacao::Nenhum;
  bool soAposItens = false;  // only at the breaks after the items (not between two items)
  short coluna = 0;
  short linha = 0;  // LinhaFixa
  short fonte = rdTamanho12cpp;
  const char* texto = "CONTINUA...";
  // At a break before an observation line: the current line instead of `lugar`.
  bool linhaAtualNaObservacao = false;
};

// What an observation is made of, in the layout's order. The form's texts
// are trimmed each; the row's observation is taken as it stands.
enum class FonteObs : std::uint8_t {
  Nenhuma,
  ObsGeral,             // edObsGeral
  Memo1,                // Memo1's text
  Memo1SemAparar,       // Memo1's text as it stands: its closing blanks and line breaks count
  MemoObsComplementar,  // MemoObsComplementar's text
  ObservacaoPedido,     // OBSERVACAO_CERTIFICADO of the report's current row
  ObservacaoPedidos,    // OBSERVACAO_CERTIFICADO of Q_Pedidos' current row, as it stands
};

// What Memo1 holds while the routine prints (TMemoTextScope puts the exact
// text back at the end, also when an error ends the run).
enum class MemoNaImpressao : std::uint8_t {
  Intacto,
  // The memo's text, a blank and the first row's OBSERVACAO_CERTIFICADO, the
  // whole trimmed, when that is not blank.
  ComObservacao,
  AparadoComObservacao,  // the same with the memo's text trimmed first
};

// Memo lines made of a padded copy of Memo1 (MemoPreenchido): the memo's text
// trimmed and `vezes` times `unidade`, its first `linhas` lines; vezes 0: the
// memo's own lines.
struct PreenchimentoMemo {
  const char* unidade = "";
  short vezes = 0;
  short linhas = 0;
};

enum class EstiloObservacao : std::uint8_t {
  Nenhum,
  // The text in chunks of W padded with the fill character, after the items,
  // each behind a window test; then the window's free lines struck with W fill
  // characters.
  Pedacos,
  // The memo's lines, each behind a window test, the label on the first line
  // of the memo and of every page, each line after six blanks; no struck lines.
  LinhasMemo,
  // Up to `pedacos` chunks of W (0: as many as the text makes) cut from the
  // text (Memo1's as it stands, or the sources'; a count of one character or
  // less: none), each trimmed, without line breaks and behind a window test.
  PedacosFixos,
  // Lines of W reserved in the item window from the first row's text: printed
  // under the item that leaves them free, the rest of the last page struck
  // with W fill characters and the text (read again from the last row) below.
  Reserva,
  // The separator, then the text as it stands (line breaks count, a prefix
  // before a text that is not blank) in chunks of W, each completed with the
  // fill character: lines go on while text is left or the band has room, a
  // page breaking when L - F reaches the band (`linhasFaixa`, else N). Once
  // the text is used up the band's lines hold W fill characters.
  PedacosX,
  // Passes in the item window: the text O (a line of W `linhaInicial`, the
  // prefix and the sources) in X-fill chunks under the item that `gatilho`
  // names, O and its line count K built again after each pass; K is 0 for a
  // blank text. After the items the separator for a blank text when the page
  // holds items and has room, then (linhasAposItens, text of two characters
  // or more) X-fill lines to the window's end.
  Passagens,
  // The memo's padded copy (`enchimento`; an empty memo has no lines), each
  // line behind the window test, the label at `coluna` on the first and at
  // the top of a page; line i prints, at `colunaTexto`, the piece of W
  // starting at i W of the copy's lines joined by CR LF, for the first
  // `pedacos` lines. The memo itself is left as typed.
  PedacosMemo,
};

// Where a pass of the Passagens style prints.
enum class GatilhoPassagem : std::uint8_t {
  LinhasRestantes,             // after the item that leaves exactly K lines of the window (L - F = N - K)
  LinhasRestantesOuFimDaNota,  // or after an invoice's last item (QTDE_ITEM_NOTA of its row)
};

// A padded copy of Memo1: its trimmed text and `vezes` times `unidade`, laid
// out by the memo's own wrap model, its first `linhas` lines.
struct Enchimento {
  const char* unidade = "";
  short vezes = 0;
  short linhas = 0;
};

// How the reserved lines follow from the text's length.
enum class RegraFaixa : std::uint8_t {
  // 0: none, all struck; 2 .. 8 W: one line a W; 1 or more than 8 W: none, one
  // struck line at F; a text that does not fit goes on over new pages.
  Certificado,
  // 0: none; 1 .. 8 W: one line a W; more than 8 W: none, and (as in the
  // certificates' rule) one struck line at F; a text that does not fit goes on
  // over new pages.
  Guia,
};

// A line of fill characters under the items (LinhasMemo, PedacosFixos): when
// the memo has lines or the window is not full; a full window breaks first;
// printed when the page holds anything.
struct Separador {
  char caractere = 0;  // 0: no separator
  short tamanho = 0;
  short coluna = 0;
  short fonte = rdTamanho12cpp;
  // An empty memo gets no separator once L - F reaches this many lines (0: the window).
  short janela = 0;
};

struct Observacao {
  EstiloObservacao estilo = EstiloObservacao::Nenhum;
  FonteObs fontes[4] = {};
  const char* juncao = "";   // between the sources
  const char* prefixo = "";  // Pedacos: before a text that is not blank; LinhasMemo: the label
  short largura = 0;         // W
  char preenchimento = '*';
  short coluna = 0;
  short fonte = rdTamanho12cpp;
  Separador separador;
  RegraFaixa faixa = RegraFaixa::Certificado;
  short linhasFaixa = 0;  // PedacosX: the band's lines (0: N)
  // Passagens
  char linhaInicial = 0;
  GatilhoPassagem gatilho = GatilhoPassagem::LinhasRestantes;
  // A pass goes on with X lines to the window's end, each behind the window
  // test (a full window breaks the page and the pass goes on on the next);
  // else it prints O's lines only and never breaks a page.
  bool faixaCheia = false;
  bool linhasAposItens = false;
  // PedacosMemo
  Enchimento enchimento;
  short colunaTexto = 0, fonteTexto = rdTamanho12cpp;
  MemoNaImpressao memo = MemoNaImpressao::Intacto;
  // PedacosFixos.
  short pedacos = 0;
  bool antesDosItens = false;     // the text taken with the document values, else after the items
  bool contagemSeparada = false;  // the count is the sources' trimmed lengths added, else the text's
  bool separaPorTexto = false;    // the separator's test: the text is not empty, else Memo1 has lines
  bool temperaturaAposUltimo = false;  // after the last of `pedacos` chunks: edGrau1, a blank, edGrau2
  const char* linhaTemperatura = nullptr;  // then this and the temperature, with no window test
  // LinhasMemo: each line at its own column (0: the label's), after `antesLinha`,
  // cut to `corteLinha` or justified to `justifica` characters (0: as it stands).
  short colunaLinha = 0;
  const char* antesLinha = "      ";
  short corteLinha = 0;
  short justifica = 0;
  PreenchimentoMemo preenchimentoMemo;
};

// The field a page-block row prints. "Split" means: with CheckBox2 ticked the
// transfer-split edit, else the source after it.
// A row's composite is texto, the current row's `coluna` (kDaEmpresa: Q_Empresa's),
// `meio`, the current row's `coluna2`, each where given.
enum class Campo : std::uint8_t {
  Texto,            // the row's texto
  Coluna,           // the composite
  Notas,            // edit_notas when not empty, else NOTAS (kSemSubstituto: NOTAS)
  Serie,            // edSerie
  TotalPeso,        // the page's weight total, formato (",0.000") right-aligned in largura
  TotalQuantidade,  // the page's quantity total, formato (",0.00") right-aligned in largura
  Temperatura,      // texto, edGrau1, a blank, edGrau2
  PontoEmbarque,    // split edtPontoEmbarque / PONTO_EMBARQUE
  Marca,            // split edtMarca / the composite when the row gives one, else MARCA
  Origem,           // split edtEstabelecimentoOrigem; ESTABELECIMENTO_ORIGEM when not empty (kOrigemSemComposto:
                    // also when empty); else MARCA " - S.I.F " SIF, or with kOrigemEdtSif "SIF - " EdtSIF (not blank) / SIF,
                    // or with kOrigemFixa texto SIF
  Remetente,        // split edtRemetente / the composite, then (kComSubstituto: edit_remetente when not empty, else)
                    // the document sender (kDaLinha: REMETENTE)
  Embarcador,       // split edtEmbarcador / the composite, then (kComSubstituto: edit_embarcador when not empty,
                    // else) the document shipper (kDaLinha: EMBARCADOR)
  Consignatario,    // edit_consignatario when not empty; "DIVERSOS" when ImprimeDiversos; the document consignee
                    // (kDaLinha: the row's; kDoFormulario: PrimeiroConsignatario)
  Destino,          // edit_destino when not empty; "DIVERSOS" when ImprimeDiversos; DESTINO of the current row
                    // (kDoDocumento: the document destination)
  HoraLacre,        // AdrockDateTimeEdit3 in the long time format
  Vias,             // edVias "00" (kViasComoTexto: the text the edit shows)
  Cidade,           // Q_Empresa's CIDADE (kDaLinha: the row's) and texto, right-aligned in largura
  Dia,              // the document date "DD"
  Mes,              // its month's name
  Ano,              // formato "yy" or "yyyy"
  Gancho,           // the row's gancho
  ReabreSif,        // Q_SIF closed and opened again; prints nothing
  Edicao,           // the composite of the form's edits named `coluna` and `coluna2`, as shown
  ColunaDados,      // texto and Q_Verifica_Imprime_Dados' column `coluna`
  ListaSif,         // Q_SIF reopened: for each row texto and its SIF, DeslocamentoColuna 5 further each
  PedacoObservacao, // piece 1 (kSegundoPedaco: 2) of `largura` characters of the row's OBSERVACAO_CERTIFICADO,
                    // trimmed and without line breaks; piece 2 only when the trimmed rest is not empty
};

// When a row prints (all that are set must hold).
enum : std::uint32_t {
  kSoVariante0 = 1 << 0,
  kSoVariante1 = 1 << 1,
  kSeTemperatura = 1 << 2,  // edGrau1's text is not "0"
  kSeVias = 1 << 3,         // edVias greater than 0
  kSeHoraLacre = 1 << 4,    // the seal time is not zero
  kSoNaQuebra = 1 << 5,     // only in a page break's copy
  kSoNoFim = 1 << 6,        // only in the final copy
  kSemHoraLacre = 1 << 7,   // the seal time is zero
  kSeColuna = 1 << 8,       // the current row's `coluna` is not empty
  kSeMetodoC = 1 << 9,      // the billing method is "METODO_C"
  kSeOutroMetodo = 1 << 10, // any other (also Null or no configuration row)
  kSeDadosEmpresa = 1 << 11,   // IMPRIME_DADOS_CERTIFICADO of Q_Verifica_Imprime_Dados is 1
  kSemDadosEmpresa = 1 << 12,  // it is not
  kSeDesdobramento = 1 << 13,  // CheckBox2 ticked
  kSeSemDesdobramento = 1 << 14,
  kSeTexto = 1 << 15,       // the row's text is not blank
  kSeDiversos = 1 << 16,    // ImprimeDiversos is set
  kSemDiversos = 1 << 17,   // it is not
};
// How a row reads its source.
enum : std::uint32_t {
  kSemSubstituto = 1 << 0,     // no override edit (Notas, Consignatario, Destino)
  kSubstitutoAparado = 1 << 1, // the override counts when not blank (else: when not empty)
  kDaLinha = 1 << 2,           // the current row's column instead of the document value
  kOrigemEdtSif = 1 << 3,      // Origem's composite from EdtSIF
  kDoDocumento = 1 << 4,       // Destino: the document destination instead of the current row's
  kOrigemSif = 1 << 5,         // Origem's composite "SIF - " SIF, without EdtSIF
  kCortaNaLargura = 1 << 6,    // the text cut to its first `largura` characters
  kSemDesdobramento = 1 << 7,  // the split edit is not read
  kDesdobraComTexto = 1 << 8,  // the split edit only when it holds text, else the other source
  kOrigemSemComposto = 1 << 9, // Origem: ESTABELECIMENTO_ORIGEM even when empty
  kViasComoTexto = 1 << 10,    // Vias: the text the edit shows
  kDaEmpresa = 1 << 11,        // the composite's `coluna` from Q_Empresa
  kDoFormulario = 1 << 12,     // totals: the form's TotalPeso / TotalQuantidade; Consignatario: PrimeiroConsignatario
  kComSubstituto = 1 << 13,    // Remetente, Embarcador: their override edit when not empty
  kOrigemFixa = 1 << 14,       // Origem: texto before SIF when ESTABELECIMENTO_ORIGEM is empty
  kSegundoPedaco = 1 << 15,    // PedacoObservacao: the second piece
  kCortaSubstituto = 1 << 16,  // Consignatario: the override edit's text alone cut to `largura`
};

// Which copy of the page block is printing.
enum class ContextoBloco : std::uint8_t {
  DuranteItens,     // a page break before an item
  AposItens,        // a page break after the items (before a separator)
  AntesObservacao,  // a page break before observation line Execucao::linhaObservacao
  Final,            // the last copy
  TrocaNota,        // the block that closes an invoice's document (PorNota)
};
// A set of copies (LinhaBloco::copias); none: every copy.
constexpr std::uint8_t Copia(ContextoBloco c) { return std::uint8_t(1u << unsigned(c)); }
constexpr std::uint8_t kForaDosItens =
    Copia(ContextoBloco::AposItens) | Copia(ContextoBloco::AntesObservacao) | Copia(ContextoBloco::Final);

struct LinhaBloco {
  Campo campo = Campo::Texto;
  Lugar em;     // line (or offset from the base line of a relative block) and column
  Lugar outra;  // in variant 1; {0, 0}: as `em`
  short largura = 0;
  std::uint32_t condicao = 0;
  std::uint32_t variacao = 0;
  short fonte = rdTamanho12cpp;  // 0: the component's default set (Imp)
  const char* texto = "";
  const char* coluna = nullptr;
  const char* formato = nullptr;
  TextoGancho gancho = nullptr;
  // In the final copy of an edible document (the check's answer), when the
  // company prints its data on the certificate (IMPRIME_DADOS_CERTIFICADO 1):
  // this column instead.
  short colunaFinalComDados = 0;
  // The composite's (Coluna, Edicao and the fields that take one): `meio`,
  // then the second source `coluna2`.
  const char* meio = nullptr;
  const char* coluna2 = nullptr;
  std::uint8_t copias = 0;        // the copies it prints in (Copia(...)); 0: every one
};

// The page block: printed at every page break and once at the end. A paper
// several layouts print on has one position table; a layout that reads some
// of its fields elsewhere gives those rows in `trocas`: each replaces the
// table's row at its place, or the row of its field on its line (and then
// moves it to its column).
struct Bloco {
  std::span<const LinhaBloco> linhas;
  bool relativo = false;  // lines are offsets from the current line (after the variant's avanco)
  std::span<const LinhaBloco> trocas;
  std::span<const LinhaBloco> mais = {};  // printed after linhas (a block that shares another's rows)
  // In place of rows: one of the form's own blocks or footers (or the choice
  // of one), called at each print.
  Gancho metodo = nullptr;
  // The first line that `metodo` prints on for the run (0: none in the item
  // window), which ends the item window above it.
  int (*primeiraLinha)(const Execucao&) = nullptr;
};

// A text after the last item, at its line, when the document has so many items.
struct FimDosItens {
  const char* texto = nullptr;  // nullptr: none
  short coluna = 0;
  short fonte = rdTamanho12cpp;
  short minimoItens = 0;
};

// One of the routine's layouts: its window and item columns.
struct Variante {
  short F = 0;  // first item line
  short N = 0;  // item lines per page
  short descricao = 0, peso = 0, quantidade = 0, natureza = 0;  // item columns
  short avancoBloco = 0;  // lines a relative block adds to L before it prints
  short avancoAposBloco = 0;  // and after it (past its first line), where the continuation text stands
  short Nobservacao = 0;  // lines of the observation's window test and struck lines (0: N)
};

// A second line under an item: the row's column, trimmed, filled to `largura`
// with the fill character (a longer text is never cut), at L + 1 with no
// window test; only while CheckBox1 ("Imprime Data de Validade") is ticked and
// the text is not blank. It counts as the item's last printed line.
struct SegundaLinha {
  const char* campo = nullptr;  // nullptr: none
  short coluna = 0;
  short largura = 0;
  char preenchimento = '*';
};

// Where a document value comes from: its override edit, then the first row.
enum class Substituto : std::uint8_t {
  Nenhum,
  NaoVazio,           // the edit's text when not empty
  NaoEmBranco,        // the edit's text as typed when not blank
  AparadoNaoEmBranco, // the edit's text trimmed when not blank
};
enum class FonteData : std::uint8_t {
  Hoje,
  // edit_data_emissao when greater than zero, else the first row's DATA_EMISSAO;
  // neither: no date (the date fields print empty)
  EmissaoOuLinha,
  EmissaoOuHoje,         // edit_data_emissao when greater than zero, else today
  EmissaoOuFaturamento,  // edit_data_emissao when greater than zero, else the billing date
  Faturamento,           // the billing date of the first row's CODIGO_EMPRESA
  EmissaoOuServidor,     // edit_data_emissao when greater than zero, else the server's date
};
// The date the page block prints (Dia, Mes, Ano), read as the block prints.
enum class DataBloco : std::uint8_t {
  Documento,            // the document date
  DadosOuHoje,          // the document date when IMPRIME_DADOS_CERTIFICADO is 1, else today
  DadosOuHojeNaQuebra,  // so in an edible document's page-break copies; the document date in the others
};
struct Capturas {
  Substituto consignatario = Substituto::Nenhum;  // edit_consignatario / CONSIGNATARIO
  Substituto remetente = Substituto::Nenhum;      // edit_remetente / REMETENTE
  Substituto embarcador = Substituto::Nenhum;     // edit_embarcador / colunaEmbarcador
  FonteData data = FonteData::Hoje;
  DataBloco dataBloco = DataBloco::Documento;
  const char* colunaEmbarcador = "EMBARCADOR";
  // The first row's column and " - " before the captured sender and shipper.
  const char* prefixoEmpresa = nullptr;
  short larguraConsignatario = 0;  // the captured consignee cut to so many characters (0: whole)
};

// The two-layout family's values: the observation from Memo1 (trimmed, or as
// it stands), a blank and the order's observation, in lines of W reserved in
// the window and struck with "x", from column 8; the consignee, sender and
// shipper overridden by edits that are not blank.
constexpr Observacao ObservacaoReservada(RegraFaixa faixa, short largura = 120, FonteObs memo = FonteObs::Memo1) {
  return {.estilo = EstiloObservacao::Reserva,
          .fontes = {memo, FonteObs::ObservacaoPedido},
          .juncao = " ",
          .largura = largura,
          .preenchimento = 'x',
          .coluna = 8,
          .faixa = faixa};
}
// The small drivers' observation: edObsGeral, Memo1 and MemoObsComplementar
// joined as given, after "OBS: ", in chunks of W struck with "*".
constexpr Observacao ObservacaoTresFontes(short largura, short coluna, const char* juncao = "") {
  return {.estilo = EstiloObservacao::Pedacos,
          .fontes = {FonteObs::ObsGeral, FonteObs::Memo1, FonteObs::MemoObsComplementar},
          .juncao = juncao,
          .prefixo = "OBS: ",
          .largura = largura,
          .coluna = coluna};
}
constexpr Capturas CapturasNaoEmBranco(FonteData data, DataBloco dataBloco = DataBloco::Documento) {
  return {.consignatario = Substituto::NaoEmBranco,
          .remetente = Substituto::NaoEmBranco,
          .embarcador = Substituto::NaoEmBranco,
          .data = data,
          .dataBloco = dataBloco};
}

struct Ganchos {
  Gancho aposCaptura = nullptr;    // after the document values (a sender rule, ...)
  Gancho aposLinhaItem = nullptr;  // after an item line, before its totals (a second line, ...)
  Gancho antesDoFim = nullptr;     // after the observation, before the final block
  Gancho aoTerminar = nullptr;     // after the final block, when the run ended normally
};

// A database step and its statement (TextosSql.h).
struct PassoComestivel {
  Verificacao forma = Verificacao::Nenhuma;
  const TextoSql* sql = nullptr;
};
struct PassoMarcacao {
  Marcacao uso = Marcacao::Nenhuma;
  const TextoSql* sql = nullptr;
};

// What a layout that prints from a selection of its own does before the
// document values: key list 0 refilled from the orders grid's selected rows
// (SEQUENCIAL_PEDIDO of Q_Pedidos, as floating values; Q_Pedidos back on its
// row), and Q_Relatorio closed, its SQL replaced by the statement's lines and
// opened. Any error reaches the host before anything is placed.
struct Preparo {
  bool listaChavesDaGrade = false;
  void (*relatorio)(TQuery& relatorio) = nullptr;  // InstalaRelatorio with its statement
};

// One document per invoice. Before each row its NOTAS, as a floating value,
// against the current invoice; at a change `bloco` closes the invoice's
// document (its rows read the closing invoice's last row, its invoice field
// the closing invoice's number), with no continuation text, then NovaPagina,
// L := F, page totals and the invoice's item count 0. No rows: the layout's
// page block.
struct PorNota {
  bool ativo = false;
  Bloco bloco;
};

// The form a routine prints from; its item query follows from it.
enum class Formulario : std::uint8_t {
  Certificado,  // TF_CertificadoInspecao: Q_Relatorio
  Avulso,       // TF_CertificadoInspecaoAvulsa: Q_Certificado_Avulsa
};

// The item query's columns.
struct ColunasItens {
  const char* descricao = "DESCRICAO";
  const char* peso = "PESO";
  const char* quantidade = "QUANTIDADE";
  const char* natureza = "NATUREZA_VOLUME";
};

struct Layout {
  const char* rotina = "";
  Formulario formulario = Formulario::Certificado;
  ColunasItens colunas;
  Preparo preparo;
  Componente componente = Componente::RDprint1;
  Geometria geometria;
  PassoComestivel comestivel;
  PassoMarcacao marcacao;
  // After each item: ConsignatarioGuardado, DestinoGuardado, TotalQuantidadeGuardado, TotalPesoGuardado.
  bool guardaNoFormulario = false;
  short deslocamento = 0;  // C
  bool deslocamentoSoNoMetodoC = false;  // C only under the billing method "METODO_C" (else 0)
  // The form's own footers: DeslocamentoColuna, read at each placement, in place of C.
  bool deslocamentoDoFormulario = false;
  // Under "METODO_C": TotalQuantidade, TotalPeso := the kept totals before the block prints.
  bool totaisGuardadosNoMetodoC = false;
  Variante variantes[2];   // variantes[1].N == 0: one layout
  // The host's LayoutGuia chooses the variant (not 0: variant 1) in place of the edible check.
  bool varianteDoLayoutGuia = false;
  TesteJanela teste = TesteJanela::Cheia;
  // Widths of the item line's weight and quantity, its font set (0: the
  // component's default), the description's own set (-1: the line's) and cut
  // (0: whole).
  short larguraPeso = 15, larguraQuantidade = 9, fonteItem = rdTamanho12cpp;
  short fonteDescricao = -1, corteDescricao = 0;
  SegundaLinha segundaLinha;
  FimDosItens fimDosItens;
  // The totals are the document's: a page break does not set them back to 0.
  bool totaisDoDocumento = false;
  Continuacao continuacao;
  Observacao observacao;
  Bloco bloco;
  PorNota porNota;
  Capturas capturas;
  Ganchos ganchos;
  // Under "METODO_C": the page totals := the kept ones (TotalQuantidadeGuardado,
  // TotalPesoGuardado) before the page block prints, so a page the
  // observation opens shows the totals of the last item.
  bool totaisDaPaginaGuardadosNoMetodoC = false;
};

// The transit guides' memo lines: a star line, then "OBS:" at `coluna` on the
// first line and on every new page, each memo line after one blank at a column
// of its own, cut to `corte` or justified to `justifica` characters.
struct MemoDeGuia {
  short coluna = 0, colunaLinha = 0, fonte = rdTamanho12cpp;
  Separador separador;
  MemoNaImpressao memo = MemoNaImpressao::Intacto;
  short corte = 0, justifica = 0;
  PreenchimentoMemo preenchimento;
};
constexpr Observacao LinhasDeGuia(const MemoDeGuia& m) {
  return {.estilo = EstiloObservacao::LinhasMemo,
          .prefixo = "OBS:",
          .coluna = m.coluna,
          .fonte = m.fonte,
          .separador = m.separador,
          .memo = m.memo,
          .colunaLinha = m.colunaLinha,
          .antesLinha = " ",
          .corteLinha = m.corte,
          .justifica = m.justifica,
          .preenchimentoMemo = m.preenchimento};
}

}  // namespace impressao
