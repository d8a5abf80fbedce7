// The certificates on the Tuvenlar paper, on RDprint2: twelve item lines from
// line 11 and a fixed footer under them on every page; "CONTINUA..." beside
// the last item of a full page; the memo in up to three lines after a star
// line. They write nothing to the database but key list 0 (Tuvenlar Norte).
//
// Tuvenlar Norte and Kravenholt print one document per invoice from a report
// query of their own; each is the Tuvenlar certificate's table with the rows
// it reads elsewhere.

#include "printing/ExecucaoImpressao.h"
#include "printing/Papeis.h"
#include "printing/PassosBanco.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {

namespace {

const LinhaBloco kBlocoTuvenlar[] = {
    {.campo = Campo::Notas, .em = {24, 22}, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = {24, 52}},
    {.campo = Campo::TotalPeso, .em = {24, 76}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {24, 97}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {24, 116}},
    {.campo = Campo::Remetente, .em = {26, 86}},
    {.campo = Campo::Consignatario, .em = {27, 86}, .variacao = kSemSubstituto},
    {.campo = Campo::Embarcador, .em = {28, 86}},
    {.campo = Campo::Coluna, .em = {29, 29}, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {29, 86}, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = {30, 30}},
    {.campo = Campo::Coluna, .em = {30, 86}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {31, 61}},
    {.campo = Campo::Dia, .em = {34, 76}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {34, 86}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {34, 126}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const LinhaBloco kCapturadosSemDesdobramento[] = {
    {.campo = Campo::Remetente, .em = {26, 86}, .variacao = kSemDesdobramento},
    {.campo = Campo::Embarcador, .em = {28, 86}, .variacao = kSemDesdobramento},
};

// Tuvenlar Norte: the row's sender, the company's name as shipper, the
// quantity total one column to the left.
const LinhaBloco kTrocasTuvenlarNorte[] = {
    {.campo = Campo::TotalQuantidade, .em = {24, 96}, .largura = 10},
    {.campo = Campo::Remetente, .em = {26, 86}, .variacao = kSemDesdobramento | kDaLinha},
    {.campo = Campo::Embarcador, .em = {28, 86}, .variacao = kSemDesdobramento | kDaEmpresa, .coluna = "NOME_EMPRESA"},
};

const Layout kTuvenlar{
    .rotina = "ImpressaoCertificadoSanitarioTuvenlar",
    .componente = Componente::RDprint2,
    .variantes = {{.F = 11, .N = 12, .descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110}},
    .larguraQuantidade = 10,
    .continuacao = {.lugar = LugarContinuacao::UltimaLinhaItem, .coluna = 124},
    .observacao = {.estilo = EstiloObservacao::PedacosFixos,
                   .largura = 126,
                   .coluna = 9,
                   .pedacos = 3,
                   .separador = {.caractere = '*', .tamanho = 73, .coluna = 9, .fonte = rdTamanho05cpp}},
    .bloco = {kBlocoTuvenlar},
    .ganchos = {.aposCaptura = RegraRemetenteCorvassel},
};

const Layout kTuvenlarNorte = [] {
  Layout l = kTuvenlar;
  l.rotina = "ImpressaoCertificadoSanitarioTuvenlarNorte";
  l.preparo = {.listaChavesDaGrade = true, .relatorio = &kRelatorioPorNota};
  l.bloco.trocas = kTrocasTuvenlarNorte;
  l.porNota.ativo = true;
  l.ganchos = {};
  return l;
}();

}  // namespace

const std::span<const LinhaBloco> kPapelCertificadoTuvenlar = kBlocoTuvenlar;
const std::span<const LinhaBloco> kRemetenteSemDesdobramento = kCapturadosSemDesdobramento;

}  // namespace impressao

void ImpressaoCertificadoSanitarioTuvenlar(void* formVariable) { impressao::Executa(formVariable, impressao::kTuvenlar); }
void ImpressaoCertificadoSanitarioTuvenlarNorte(void* formVariable) {
  impressao::Executa(formVariable, impressao::kTuvenlarNorte);
}
