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

#include "platform/print/RDprint.h"

class TQuery;

// Layout tables name only what differs from the defaults below (designated
// initializers), in every file that writes one.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace impressao {

struct Execucao;
struct TextoSql;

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

// Written into the component before the first print; linhas 0: the geometry
// the host opened the report with.
struct Geometria {
  short linhas = 0;
  short colunas = 0;
  std::uint8_t espacamento = 0;
  TFonteTamanho tamanho = S17cpp;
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

// When the inbound lots of the printed orders get the document's mark.
enum class Marcacao : std::uint8_t {
  Nenhuma,
  PorItem,       // each item row, by its order and product, before its window test
  PorDocumento,  // once, over key list 0, before the items, when the report has rows
  // Every row by its order and product, all before the first item (the kind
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
  // Up to `pedacos` chunks of W cut from Memo1's text as it stands (text of
  // one character or less: none), each trimmed and behind a window test.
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
  short pedacos = 0;  // PedacosFixos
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
};

// The field a page-block row prints. "Split" means: with CheckBox2 ticked the
// transfer-split edit, else the source after it.
enum class Campo : std::uint8_t {
  Texto,            // the row's texto
  Coluna,           // texto followed by the current row's `coluna`
  Notas,            // edit_notas when not empty, else NOTAS (kSemSubstituto: NOTAS)
  Serie,            // edSerie
  TotalPeso,        // the page's weight total, formato (",0.000") right-aligned in largura
  TotalQuantidade,  // the page's quantity total, formato (",0.00") right-aligned in largura
  Temperatura,      // edGrau1, a blank, edGrau2
  PontoEmbarque,    // split edtPontoEmbarque / PONTO_EMBARQUE
  Marca,            // split edtMarca / MARCA
  Origem,           // split edtEstabelecimentoOrigem; ESTABELECIMENTO_ORIGEM when not empty; else
                    // MARCA " - S.I.F " SIF, or with kOrigemEdtSif "SIF - " EdtSIF (not blank) / SIF,
                    // or with kOrigemFixa (no split) texto SIF
  Remetente,        // split edtRemetente / (kComSubstituto: edit_remetente when not empty /) the document
                    // sender (kDaLinha: REMETENTE)
  Embarcador,       // split edtEmbarcador / (kComSubstituto: edit_embarcador when not empty /) the document
                    // shipper (kDaLinha: EMBARCADOR)
  Consignatario,    // edit_consignatario when not empty; "DIVERSOS" when ImprimeDiversos; the document consignee
                    // (kDaLinha: the row's; kDoFormulario: PrimeiroConsignatario)
  Destino,          // edit_destino when not empty; "DIVERSOS" when ImprimeDiversos; DESTINO of the current row
                    // (kDoDocumento: the document destination)
  HoraLacre,        // AdrockDateTimeEdit3 in the long time format
  Vias,             // edVias "00"
  Cidade,           // Q_Empresa's CIDADE (kDaLinha: the row's) and texto, right-aligned in largura
  Dia,              // the document date "DD"
  Mes,              // its month's name
  Ano,              // formato "yy" or "yyyy"
  Gancho,           // the row's gancho
  Edicao,           // texto and the form's edit named `coluna` as shown (then texto2 and the edit `coluna2`)
  ColunaEmpresa,    // texto and Q_Empresa's column `coluna`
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
  kSeMetodoC = 1 << 7,      // the billing method is "METODO_C"
  kSeOutroMetodo = 1 << 8,  // any other (also Null or no configuration row)
  kSeDadosEmpresa = 1 << 9,   // IMPRIME_DADOS_CERTIFICADO of Q_Verifica_Imprime_Dados is 1
  kSemDadosEmpresa = 1 << 10, // it is not
  kSeDesdobramento = 1 << 11, // CheckBox2 ticked
  kSemDesdobramento = 1 << 12,
  kSeTexto = 1 << 13,       // the row's text is not blank
  kSeDiversos = 1 << 14,    // ImprimeDiversos is set
  kSemDiversos = 1 << 15,   // it is not
  kSemHoraLacre = 1 << 16,  // the seal time is zero
};
// How a row reads its source.
enum : std::uint16_t {
  kSemSubstituto = 1 << 0,     // no override edit (Notas, Consignatario, Destino)
  kSubstitutoAparado = 1 << 1, // the override counts when not blank (else: when not empty)
  kDaLinha = 1 << 2,           // the current row's column instead of the document value
  kOrigemEdtSif = 1 << 3,      // Origem's composite from EdtSIF
  kDoDocumento = 1 << 4,       // Destino: the document destination instead of the current row's
  kDoFormulario = 1 << 5,      // totals: the form's TotalPeso / TotalQuantidade; Consignatario: PrimeiroConsignatario
  kComSubstituto = 1 << 6,     // Remetente, Embarcador: their override edit when not empty
  kOrigemFixa = 1 << 7,        // Origem without the split, texto before SIF
  kSegundoPedaco = 1 << 8,     // PedacoObservacao: the second piece
  kNaoLeDesdobramento = 1 << 9,  // CheckBox2 not read: the source after the split
  kOrigemTextoSif = 1 << 10,     // Origem's composite: texto before SIF (the split read)
  kOrigemSif = 1 << 11,        // Origem's composite "SIF - " SIF, without EdtSIF
  kCortaNaLargura = 1 << 12,   // the text cut to its first `largura` characters
};

struct LinhaBloco {
  Campo campo = Campo::Texto;
  Lugar em;     // line (or offset from the base line of a relative block) and column
  Lugar outra;  // in variant 1; {0, 0}: as `em`
  short largura = 0;
  std::uint32_t condicao = 0;
  std::uint16_t variacao = 0;
  short fonte = rdTamanho12cpp;
  const char* texto = "";
  const char* coluna = nullptr;
  const char* formato = nullptr;
  TextoGancho gancho = nullptr;
  // Coluna, Edicao: a second source after the first, with its own text before it.
  const char* texto2 = "";
  const char* coluna2 = nullptr;
  // In the final copy of an edible document (the check's answer), when the
  // company prints its data on the certificate (IMPRIME_DADOS_CERTIFICADO 1):
  // this column instead.
  short colunaFinalComDados = 0;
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
};

// One of the routine's layouts: its window and item columns.
struct Variante {
  short F = 0;  // first item line
  short N = 0;  // item lines per page
  short descricao = 0, peso = 0, quantidade = 0, natureza = 0;  // item columns
  short avancoBloco = 0;  // lines a relative block adds to L before it prints
};

// Where a document value comes from: its override edit, then the first row.
enum class Substituto : std::uint8_t { Nenhum, NaoVazio, NaoEmBranco };
enum class FonteData : std::uint8_t {
  Hoje,
  EmissaoOuLinha,  // edit_data_emissao when greater than zero, else the first row's DATA_EMISSAO
  EmissaoOuHoje,   // edit_data_emissao when greater than zero, else today
  EmissaoOuServidor,  // edit_data_emissao when greater than zero, else the server's date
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
  Substituto embarcador = Substituto::Nenhum;     // edit_embarcador / EMBARCADOR
  FonteData data = FonteData::Hoje;
  DataBloco dataBloco = DataBloco::Documento;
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
  // The form's own footers: DeslocamentoColuna, read at each placement, in place of C.
  bool deslocamentoDoFormulario = false;
  // Under "METODO_C": TotalQuantidade, TotalPeso := the kept totals before the block prints.
  bool totaisGuardadosNoMetodoC = false;
  Variante variantes[2];   // variantes[1].N == 0: one layout
  TesteJanela teste = TesteJanela::Cheia;
  // Widths of the item line's weight and quantity, its font set.
  short larguraPeso = 15, larguraQuantidade = 9, fonteItem = rdTamanho12cpp;
  Continuacao continuacao;
  Observacao observacao;
  Bloco bloco;
  PorNota porNota;
  Capturas capturas;
  Ganchos ganchos;
};

}  // namespace impressao
