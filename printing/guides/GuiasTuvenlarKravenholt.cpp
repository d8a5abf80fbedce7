// The Tuvenlar and Kravenholt transit guides on RDprint2, on the guide paper:
// fifteen item lines from line 12 and the footer on lines 27 to 39. Each
// installs its own report query first. They write nothing to the database
// but key list 0 (Kravenholt).
//
// Tuvenlar: one document for the selected orders (the invoices of all of
// them in NOTAS); the observation in X-fill passes over the last K lines of
// every page its items reach, and under the last item.
// Kravenholt: one document per invoice, each with its own consignee, closed
// by the certificate paper's footer (lines 24 to 34) when another follows, so
// such an invoice's last page holds twelve items above it; the memo's padded
// copy in five pieces after the last.

#include <array>

#include "printing/ExecucaoImpressao.h"
#include "printing/LayoutsPorNota.h"
#include "printing/PapeisImpressao.h"
#include "printing/PassosBanco.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

void RecarregaRelatorioGuiaTuvenlar(TQuery& relatorio) {
  impressao::InstalaRelatorio(relatorio, impressao::kRelatorioGuiaTuvenlar);
}

namespace impressao {
namespace {

// The guide footer. `desdobramento`: 0 where the transfer split is read,
// kSemDesdobramento where it is not; `vias`: the copies' condition;
// `cidade`: the city's place ({0, 0}: none).
constexpr std::array<LinhaBloco, 21> RodapeGuia(std::uint32_t desdobramento, std::uint32_t vias, Lugar cidade) {
  const Papel& p = kPapelGuia;
  return {{
      {.campo = Campo::Notas, .em = p.notas, .variacao = kSemSubstituto},
      {.campo = Campo::Serie, .em = p.serie},
      {.campo = Campo::TotalPeso, .em = p.peso, .largura = p.larguraPeso},
      {.campo = Campo::TotalQuantidade, .em = p.quantidade, .largura = p.larguraQuantidade},
      {.campo = Campo::Temperatura, .em = p.temperatura},
      {.campo = Campo::PontoEmbarque, .em = p.pontoEmbarque, .variacao = desdobramento},
      {.campo = Campo::Remetente, .em = p.remetente, .variacao = desdobramento},
      {.campo = Campo::Texto, .em = p.carimbo, .texto = "CARIMBO OFICIAL"},
      {.campo = Campo::Consignatario, .em = p.consignatario, .variacao = kSemSubstituto},
      {.campo = Campo::Origem, .em = p.origem, .variacao = desdobramento | kOrigemFixa, .texto = "S.I.F "},
      {.campo = Campo::Embarcador, .em = p.embarcador, .variacao = desdobramento},
      {.campo = Campo::Coluna, .em = p.transporte, .coluna = "MEIO_TRANSPORTE"},
      {.campo = Campo::Destino, .em = p.destino, .condicao = kSemDiversos, .variacao = kSemSubstituto},
      {.campo = Campo::Destino, .em = p.destinoDiversos, .condicao = kSeDiversos, .variacao = kSemSubstituto},
      {.campo = Campo::HoraLacre, .em = p.horaLacre},
      {.campo = Campo::Coluna, .em = p.lacre, .coluna = "NUMERO_LACRE", .meio = " / S.I.F ", .coluna2 = "SIF"},
      {.campo = Campo::Vias, .em = p.vias, .condicao = vias},
      {.campo = Campo::Coluna, .em = cidade, .coluna = "CIDADE"},
      {.campo = Campo::Dia, .em = p.dia, .fonte = rdTamanho05cpp},
      {.campo = Campo::Mes, .em = p.mes, .fonte = rdTamanho05cpp},
      {.campo = Campo::Ano, .em = p.ano, .fonte = rdTamanho05cpp, .formato = p.formatoAno},
  }};
}

constexpr auto kRodapeGuiaTuvenlar = RodapeGuia(0, kSeVias, kPapelGuia.cidade);
constexpr auto kRodapeGuiaKravenholt = RodapeGuia(kSemDesdobramento, 0, {});

constexpr Variante kJanelaPapelGuia{.F = 12, .N = 15, .descricao = 5, .peso = 76, .quantidade = 96, .natureza = 115};

const Layout kGuiaTuvenlar{
    .rotina = "ImpressaoGuiaTransitoTuvenlar",
    .preparo = {.relatorio = RecarregaRelatorioGuiaTuvenlar},
    .componente = Componente::RDprint2,
    .variantes = {kJanelaPapelGuia},
    .observacao = {.estilo = EstiloObservacao::Passagens,
                   .fontes = {FonteObs::Memo1},
                   .prefixo = "Obs:",
                   .largura = 126,
                   .preenchimento = 'X',
                   .coluna = 5,
                   .separador = {.caractere = '*', .tamanho = 74, .coluna = 5, .fonte = rdTamanho05cpp},
                   .linhaInicial = '*',
                   .linhasAposItens = true},
    .bloco = {kRodapeGuiaTuvenlar},
    .capturas = {.consignatario = Substituto::NaoEmBranco,
                 .remetente = Substituto::NaoEmBranco,
                 .embarcador = Substituto::NaoEmBranco,
                 .data = FonteData::EmissaoOuHoje},
    .ganchos = {.aposCaptura = RegraRemetenteCorvassel},
};

const Layout kGuiaKravenholt{
    .rotina = "ImpressaoGuiaTransitoKravenholt",
    .preparo = {.listaChavesDaGrade = true, .relatorio = Instala<kRelatorioPorNota>},
    .componente = Componente::RDprint2,
    .variantes = {kJanelaPapelGuia},
    .observacao = {.estilo = EstiloObservacao::PedacosMemo,
                   .prefixo = "OBS:",
                   .largura = 126,
                   .coluna = 5,
                   .separador = {.caractere = '*', .tamanho = 74, .coluna = 5, .fonte = rdTamanho05cpp},
                   .enchimento = {.unidade = " X", .vezes = 2016, .linhas = 10},
                   .colunaTexto = 9,
                   .fonteTexto = rdTamanho05cpp,
                   .pedacos = 5},
    .bloco = {kRodapeGuiaKravenholt},
    .porNota = {.ativo = true, .bloco = {.linhas = kPapelCertificadoTuvenlar, .trocas = kRemetenteSemDesdobramento}},
    .ganchos = {.aposCaptura = RegraRemetenteCorvassel},
};

}  // namespace

const Layout& kLayoutGuiaKravenholt = kGuiaKravenholt;
const Layout& kLayoutGuiaTuvenlar = kGuiaTuvenlar;

}  // namespace impressao

void ImpressaoGuiaTransitoTuvenlar(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaTuvenlar); }
void ImpressaoGuiaTransitoKravenholt(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaKravenholt); }
