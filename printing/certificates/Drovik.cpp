// The Drovik sanitary certificate: the Brensol certificate's form moved four
// columns to the right, with a city and date line of its own; an edible
// window of 16 lines and an inedible one of 14; every item marks its lots.
// The memo joins the observation as typed (its closing blanks and breaks
// count), the date line prints the emission date only for a company that
// prints its data on the certificate, and two companies ship their inedible
// products under a fixed firm.

#include "platform/data/DBTables.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "printing/certificates/BlocoBrensol.h"

namespace impressao {
namespace {

// Edible layout first, inedible second (the inedible's are the Brensol form's).
const LinhaBloco kDataCertificadoDrovik[] = {
    {.campo = Campo::Cidade, .em = {49, 53}, .outra = {49, 62}, .largura = 30},
    {.campo = Campo::Dia, .em = {49, 92}, .outra = {49, 101}},
    {.campo = Campo::Mes, .em = {49, 108}, .outra = {49, 115}},
    {.campo = Campo::Ano, .em = {49, 142}, .outra = {49, 150}},
};

// The inedible layout's shipper of companies 2 and 6.
void EmbarcadorDrovik(Execucao& x) {
  if (x.variante != 1) return;
  TField* empresa = x.Coluna("CODIGO_EMPRESA");
  const int codigo = empresa->IsNull() ? 0 : empresa->AsInteger();
  if (codigo == 2)
    x.embarcador = QStringLiteral("FRIGORIFICO QUELMARIS S/A");
  else if (codigo == 6)
    x.embarcador = QStringLiteral("IND. COM. ALIM. NOVA ZANDERIK LTDA");
}

const Layout kCertificadoDrovik{
    .rotina = "ImpressaoCertificadoSanitarioDrovik",
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorItem, &kMarcacaoPorLinhaDrovik},
    .deslocamento = 4,
    .variantes = {{.F = 18, .N = 16, .descricao = 8, .peso = 80, .quantidade = 103, .natureza = 122},
                  {.F = 18, .N = 14, .descricao = 8, .peso = 78, .quantidade = 100, .natureza = 119}},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Guia, 120, FonteObs::Memo1SemAparar),
    .bloco = {.linhas = std::span<const LinhaBloco>(kBlocoBrensol, kLinhasBlocoBrensolAteVias), .mais = kDataCertificadoDrovik},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuLinha, DataBloco::DadosOuHoje),
    .ganchos = {.aposCaptura = EmbarcadorDrovik},
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioDrovik(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoDrovik);
}
