// The certificates on the Tuvenlar paper, on RDprint2: twelve item lines from
// line 11 and a fixed footer under them on every page; "CONTINUA..." beside
// the last item of a full page; the memo in up to three lines after a star
// line. They write nothing to the database but key list 0 (Tuvenlar Norte).
//
// Tuvenlar Norte and Kravenholt print one document per invoice from a report
// query of their own; each is the Tuvenlar certificate's table with the rows
// it reads elsewhere. The Tuvenlar certificate's rows and its sender rule are
// also the Tuvenlar and Kravenholt guides' (PapeisImpressao.h).

#include "printing/ExecucaoImpressao.h"
#include "printing/LayoutsPorNota.h"
#include "printing/PapeisImpressao.h"
#include "printing/PassosBanco.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {

namespace {

const LinhaBloco kBlocoCertificadoTuvenlar[] = {
    {.campo = Campo::Notas, .em = kPapelCertificado.notas, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = kPapelCertificado.serie},
    {.campo = Campo::TotalPeso, .em = kPapelCertificado.peso, .largura = kPapelCertificado.larguraPeso},
    {.campo = Campo::TotalQuantidade,
     .em = kPapelCertificado.quantidade,
     .largura = kPapelCertificado.larguraQuantidade},
    {.campo = Campo::Temperatura, .em = kPapelCertificado.temperatura},
    {.campo = Campo::Remetente, .em = kPapelCertificado.remetente},
    {.campo = Campo::Consignatario, .em = kPapelCertificado.consignatario, .variacao = kSemSubstituto},
    {.campo = Campo::Embarcador, .em = kPapelCertificado.embarcador},
    {.campo = Campo::Coluna, .em = kPapelCertificado.transporte, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = kPapelCertificado.destino, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = kPapelCertificado.horaLacre},
    {.campo = Campo::Coluna, .em = kPapelCertificado.lacre, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = kPapelCertificado.vias},
    {.campo = Campo::Dia, .em = kPapelCertificado.dia, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = kPapelCertificado.mes, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano,
     .em = kPapelCertificado.ano,
     .fonte = rdTamanho05cpp,
     .formato = kPapelCertificado.formatoAno},
};

const LinhaBloco kCapturadosSemDesdobramento[] = {
    {.campo = Campo::Remetente, .em = kPapelCertificado.remetente, .variacao = kSemDesdobramento},
    {.campo = Campo::Embarcador, .em = kPapelCertificado.embarcador, .variacao = kSemDesdobramento},
};

// Tuvenlar Norte: the row's sender, the company's name as shipper, the
// quantity total one column to the left.
const LinhaBloco kTrocasCertificadoTuvenlarNorte[] = {
    {.campo = Campo::TotalQuantidade, .em = {24, 96}, .largura = kPapelCertificado.larguraQuantidade},
    {.campo = Campo::Remetente, .em = kPapelCertificado.remetente, .variacao = kSemDesdobramento | kDaLinha},
    {.campo = Campo::Coluna, .em = kPapelCertificado.embarcador, .variacao = kDaEmpresa, .coluna = "NOME_EMPRESA"},
};

const Layout kCertificadoTuvenlar{
    .rotina = "ImpressaoCertificadoSanitarioTuvenlar",
    .componente = Componente::RDprint2,
    .variantes = {{.F = 11, .N = 12, .descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110}},
    .larguraQuantidade = 10,
    .continuacao = {.lugar = LugarContinuacao::UltimaLinhaItem, .coluna = 124},
    .observacao = {.estilo = EstiloObservacao::PedacosFixos,
                   .largura = 126,
                   .coluna = 9,
                   .separador = {.caractere = '*', .tamanho = 73, .coluna = 9, .fonte = rdTamanho05cpp},
                   .pedacos = 3},
    .bloco = {kBlocoCertificadoTuvenlar},
    .ganchos = {.aposCaptura = RegraRemetenteCorvassel},
};

const Layout kCertificadoTuvenlarNorte = [] {
  Layout l = kCertificadoTuvenlar;
  l.rotina = "ImpressaoCertificadoSanitarioTuvenlarNorte";
  l.preparo = {.listaChavesDaGrade = true, .relatorio = Instala<kRelatorioPorNota>};
  l.bloco.trocas = kTrocasCertificadoTuvenlarNorte;
  l.porNota.ativo = true;
  l.ganchos = {};
  return l;
}();

// Kravenholt: the host's key list; the edits over the first row; the
// emission date or the server's; the observation in X-fill passes that fill
// the band to line 22 where n lines are left and at each invoice's end.
const Layout kCertificadoKravenholt = [] {
  Layout l = kCertificadoTuvenlar;
  l.rotina = "ImpressaoCertificadoSanitarioKravenholt";
  l.preparo = {.relatorio = Instala<kRelatorioPorNotaKravenholt>};
  l.continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 124};
  l.observacao = {.estilo = EstiloObservacao::Passagens,
                  .fontes = {FonteObs::Memo1, FonteObs::ObservacaoPedido},
                  .juncao = " ",
                  .prefixo = "Obs:",
                  .largura = 126,
                  .preenchimento = 'X',
                  .coluna = 9,
                  .separador = {.caractere = '*', .tamanho = 126, .coluna = 9},
                  .linhaInicial = '*',
                  .gatilho = GatilhoPassagem::LinhasRestantesOuFimDaNota,
                  .faixaCheia = true};
  l.bloco.trocas = kCapturadosSemDesdobramento;
  l.porNota.ativo = true;
  l.capturas = {.consignatario = Substituto::NaoEmBranco,
                .remetente = Substituto::NaoEmBranco,
                .embarcador = Substituto::NaoEmBranco,
                .data = FonteData::EmissaoOuServidor};
  return l;
}();

}  // namespace

void RegraRemetenteCorvassel(Execucao& x) {
  if (x.Texto("REMETENTE") != QLatin1String("CORVASSEL")) return;
  x.remetente = RazaoSocialEmpresa3();
  x.embarcador = QStringLiteral("FRIGORIFICO TUVENLAR LTDA");
}

const Layout& kLayoutCertificadoKravenholt = kCertificadoKravenholt;
const Layout& kLayoutCertificadoTuvenlarNorte = kCertificadoTuvenlarNorte;
const std::span<const LinhaBloco> kPapelCertificadoTuvenlar = kBlocoCertificadoTuvenlar;
const std::span<const LinhaBloco> kRemetenteSemDesdobramento = kCapturadosSemDesdobramento;

}  // namespace impressao

void ImpressaoCertificadoSanitarioTuvenlar(void* formVariable) { impressao::Executa(formVariable, impressao::kCertificadoTuvenlar); }
void ImpressaoCertificadoSanitarioTuvenlarNorte(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoTuvenlarNorte);
}
void ImpressaoCertificadoSanitarioKravenholt(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoKravenholt);
}
