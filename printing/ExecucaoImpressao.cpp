#include "printing/ExecucaoImpressao.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <QScopeGuard>

#include "framework/U_KESTO.h"
#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "printing/FormularioCertificado.h"
#include "printing/MemoImpressao.h"
#include "printing/PassosBanco.h"

namespace impressao {

Execucao::Execucao(TF_CertificadoInspecao& form, const Layout& l)
    : formulario(form),
      certificado(&form),
      avulsa(nullptr),
      layout(l),
      rd(l.componente == Componente::RDprint2 ? *form.RDprint2 : *form.RDprint1),
      consulta(*form.Q_Relatorio),
      empresa(*form.Q_Empresa),
      memo(*form.Memo1),
      C(l.deslocamento) {}

// The stand-alone form has one report.
Execucao::Execucao(TF_CertificadoInspecaoAvulsa& form, const Layout& l)
    : formulario(form),
      certificado(nullptr),
      avulsa(&form),
      layout(l),
      rd(*form.RDprint1),
      consulta(*form.Q_Certificado_Avulsa),
      empresa(*form.Q_Empresa),
      memo(*form.Memo1),
      C(l.deslocamento) {}

TF_CertificadoInspecao& Execucao::f() const {
  if (!certificado)
    throw Exception(QStringLiteral("%1: o formulário avulso não tem os campos do certificado.")
                        .arg(QLatin1String(layout.rotina)));
  return *certificado;
}

// A run that ended normally has placed its last page; one that an error
// ends places what its page held, and the error it is unwinding is the one
// the caller gets (the component's error event may raise too).
Execucao::~Execucao() {
  try {
    Descarrega();
  } catch (...) {
    // A destructor must not throw: the error this run is unwinding is the one the caller gets.
  }
}

void Execucao::Imprime(int linha, int coluna, int fonte, const QString& texto, Corte corte, int grupo,
                       const void* origem) const {
  const int deslocamento = layout.deslocamentoDoFormulario ? f().DeslocamentoColuna : C;
  DonaDaPagina().pagina.push_back({linha, coluna + deslocamento, fonte, texto, corte, grupo, origem});
}

namespace {

// The text in `espaco` characters; the transport text keeps " PLACA: " and
// the plate whole and gives up the end of the vehicle's description.
QString Cortado(const QString& texto, int espaco, Execucao::Corte corte) {
  if (texto.size() <= espaco) return texto;
  if (corte == Execucao::Corte::Veiculo) {
    const qsizetype placa = texto.lastIndexOf(QLatin1String(" PLACA: "));
    const qsizetype fim = placa < 0 ? 0 : texto.size() - placa;
    if (placa >= 0 && fim <= espaco) return texto.left(espaco - fim) + texto.mid(placa);
  }
  return texto.left(espaco);
}

}  // namespace

// A page-block row's value as it reads on this page: cut as an earlier page
// cut the same value, when that was shorter; a value cut here is kept for
// the pages after.
QString Execucao::ComoNasOutrasPaginas(const Colocacao& p, const QString& texto) const {
  for (auto& [origem, valor, lido] : cortados) {
    if (origem != p.origem || valor != p.texto) continue;
    if (lido.size() < texto.size()) return lido;
    lido = texto;
    return texto;
  }
  if (texto.size() < p.texto.size()) cortados.emplace_back(p.origem, p.texto, texto);
  return texto;
}

// A page holds some dozens of prints, a line a few: the prints of a line are
// found by one sort of the page.
void Execucao::Descarrega() const {
  if (dona || pagina.empty()) return;
  std::vector<std::size_t> ordem(pagina.size());
  for (std::size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
  std::stable_sort(ordem.begin(), ordem.end(),
                   [&](std::size_t a, std::size_t b) { return pagina[a].linha < pagina[b].linha; });
  // Where a print's first character stands (its leading blanks print nothing); -1: blank.
  std::vector<int> inicio(pagina.size(), -1);
  for (std::size_t i = 0; i < pagina.size(); ++i)
    for (qsizetype k = 0; k < pagina[i].texto.size(); ++k)
      if (!pagina[i].texto[k].isSpace()) {
        inicio[i] = pagina[i].coluna + int(k);
        break;
      }
  // Each print's room: up to the next print's first character on its line,
  // and never past the page's last column (a dot-matrix printer would wrap
  // the rest onto the next line and push the page down the form). A text
  // that reaches past its neighbour is cut one column short of that
  // character, so that the two read apart; one that ends before it (its
  // closing blanks print nothing) stays as it is.
  const int borda = rd.TamanhoQteColunas + 1;  // the first column past the paper
  for (std::size_t primeira = 0, fim = 0; primeira < ordem.size(); primeira = fim) {
    fim = primeira;
    while (fim < ordem.size() && pagina[ordem[fim]].linha == pagina[ordem[primeira]].linha) ++fim;
    for (std::size_t k = primeira; k < fim; ++k) {
      const std::size_t c = ordem[k];
      const Colocacao& p = pagina[c];
      QString texto = p.texto;
      if (inicio[c] >= 0) {
        int alcance = 0;  // the first column its text may not reach (0: any)
        int corte = 0;    // where a cut text ends (the column after its last)
        for (std::size_t j = primeira; j < fim; ++j) {
          const std::size_t d = ordem[j];
          if (d == c || inicio[d] < inicio[c] || (p.grupo && pagina[d].grupo == p.grupo)) continue;
          // A later print that starts where this one does takes the place: this one prints nothing.
          if (inicio[d] == inicio[c] && d < c) continue;
          if (alcance == 0 || inicio[d] < alcance) {
            alcance = inicio[d];
            corte = inicio[d] == inicio[c] ? p.coluna : inicio[d] - 1;
          }
        }
        // (One that starts past the page is the component's to refuse, as it stands.)
        if (p.coluna < borda && (alcance == 0 || borda < alcance)) alcance = corte = borda;
        qsizetype visivel = texto.size();
        while (visivel > 0 && texto[visivel - 1].isSpace()) --visivel;
        if (alcance > 0 && p.coluna + visivel > alcance) texto = Cortado(texto, std::max(0, corte - p.coluna), p.corte);
        if (p.origem) texto = ComoNasOutrasPaginas(p, texto);
      }
      pagina[c].texto = texto;
    }
  }
  for (const Colocacao& c : pagina) rd.ImpF(c.linha, c.coluna, clNone, c.fonte, c.texto);
  pagina.clear();
}

TField* Execucao::Coluna(const char* nome) const { return consulta.FieldByName(QLatin1String(nome)); }

QString Execucao::Texto(const char* coluna) const { return Coluna(coluna)->AsString(); }

TEdit& Execucao::Edicao(const char* nome) const {
  for (const auto& [chave, edit] : edicoes)
    if (std::strcmp(chave, nome) == 0) return *edit;
  auto* edit = formulario.findChild<TEdit*>(QLatin1String(nome));
  if (!edit)
    throw Exception(QStringLiteral("%1: o formulário não tem o campo %2.")
                        .arg(QLatin1String(layout.rotina), QLatin1String(nome)));
  edicoes.emplace_back(nome, edit);
  return *edit;
}

QString Execucao::RemoveQuebraLinha(const QString& texto) const {
  return certificado ? certificado->RemoveQuebraLinha(texto) : avulsa->RemoveQuebraLinha(texto);
}

TDateTime DataDocumento(const Execucao& x) {
  const FonteData fonte = x.layout.capturas.data;
  if (fonte == FonteData::Hoje) return Date();
  const TDateTime emissao = x.f().edit_data_emissao->Date();
  if (fonte != FonteData::Faturamento && emissao > 0) return emissao;
  switch (fonte) {
    case FonteData::EmissaoOuLinha: {
      // A report without rows (or a row without its date) gives no date: the
      // form's date field stays empty, for a plausible date on an official
      // document would hide the missing one (never today, never the epoch).
      TField* linha = x.Coluna("DATA_EMISSAO");
      return linha->IsNull() ? TDateTime(0) : linha->AsDateTime();
    }
    case FonteData::EmissaoOuFaturamento:
    case FonteData::Faturamento:
      return DataFaturamento(x.Coluna("CODIGO_EMPRESA")->Value());
    case FonteData::EmissaoOuServidor:
      return RetornaDataServidor();
    default:
      return Date();
  }
}

namespace {
void CapturaConsignatario(Execucao& x);
}  // namespace

// Each invoice is a document of its own: its consignee and destination, and
// its "DIVERSOS" decided over its own rows (the report's next rows with its
// NOTAS), whatever an earlier document left on the form.
void CapturaNota(Execucao& x) {
  if (!x.certificado) return;
  TF_CertificadoInspecao& f = *x.certificado;
  CapturaConsignatario(x);
  TQuery& relatorio = x.consulta;
  const int primeira = relatorio.RecNo() - 1;
  const int notas = x.Coluna("NOTAS")->Index();
  int fim = primeira + 1;
  while (fim < relatorio.RecordCount() && relatorio.ValueAt(fim, notas).AsDouble() == x.notaAtual) ++fim;
  f.ImprimeDiversos = f.QuantidadeRegistros > 1 &&
                      OutroConsignatarioEOutroDestino(relatorio, primeira, fim, x.Texto("CONSIGNATARIO"), x.destino);
  f.DiversosVerificado = true;
}

namespace {

void EscreveGeometria(const Execucao& x) {
  const Geometria& g = x.layout.geometria;
  if (g.espacamento >= 0) x.rd.EspacamentoLinhas = std::uint8_t(g.espacamento);
  if (g.linhas > 0) x.rd.TamanhoQteLinhas = g.linhas;
  if (g.colunas > 0) x.rd.TamanhoQteColunas = g.colunas;
  if (g.tamanho >= 0) x.rd.FonteTamanhoPadrao = TFonteTamanho(g.tamanho);
}

// The edible check chooses the layout; a document without products ends here.
void EscolheVariante(Execucao& x) {
  const Layout& l = x.layout;
  bool comestivel = true;
  if (l.comestivel.forma == Verificacao::PorPedido)
    comestivel = ComestivelPorPedido(*l.comestivel.sql, x.Coluna("SEQUENCIAL_PEDIDO")->Value()) == 1.0;
  else if (l.comestivel.forma == Verificacao::PorListaChaves)
    comestivel = ComestivelListaChaves(*l.comestivel.sql) == 1;
  x.comestivel = comestivel;
  if (l.varianteDoLayoutGuia)
    x.variante = x.f().LayoutGuia != 0 ? 1 : 0;
  else
    x.variante = comestivel || l.variantes[1].N == 0 ? 0 : 1;
  FixaJanela(x);
  x.L = x.F;
}

QString Substituido(const TEdit& edit, Substituto regra, const QString& daLinha) {
  const QString texto = edit.Text();
  if (regra == Substituto::NaoVazio && !texto.isEmpty()) return texto;
  if (regra == Substituto::NaoEmBranco && !Trim(texto).isEmpty()) return texto;
  if (regra == Substituto::AparadoNaoEmBranco && !Trim(texto).isEmpty()) return Trim(texto);
  return daLinha;
}

// The consignee and destination of the current row (the override edit where the layout reads it).
void CapturaConsignatario(Execucao& x) {
  const Capturas& c = x.layout.capturas;
  x.consignatario = Substituido(*x.f().edit_consignatario, c.consignatario, x.Texto("CONSIGNATARIO"));
  if (c.larguraConsignatario > 0) x.consignatario.truncate(c.larguraConsignatario);
  x.destino = x.Texto("DESTINO");
}

// The stand-alone form's values are its edits as shown: nothing to capture.
void CapturaDocumento(Execucao& x) {
  const Capturas& c = x.layout.capturas;
  x.consulta.First();
  x.data = DataDocumento(x);
  if (x.certificado) {
    TF_CertificadoInspecao& f = *x.certificado;
    CapturaConsignatario(x);
    x.remetente = Substituido(*f.edit_remetente, c.remetente, x.Texto("REMETENTE"));
    x.embarcador = Substituido(*f.edit_embarcador, c.embarcador, x.Texto(c.colunaEmbarcador));
    if (c.prefixoEmpresa) {
      const QString prefixo = x.Texto(c.prefixoEmpresa) + QStringLiteral(" - ");
      x.remetente.prepend(prefixo);
      x.embarcador.prepend(prefixo);
    }
  }
  if (x.layout.porNota.ativo && !x.consulta.IsEmpty()) {
    x.notaAtual = x.Coluna("NOTAS")->AsFloat();
    CapturaNota(x);
  }
  const Observacao& o = x.layout.observacao;
  if (o.estilo == EstiloObservacao::Reserva) ReservaObservacao(x);
  if (o.estilo == EstiloObservacao::PedacosFixos && o.antesDosItens) TomaObservacao(x);
  if (o.estilo == EstiloObservacao::Passagens) MontaPassagem(x);
  if (x.layout.ganchos.aposCaptura) x.layout.ganchos.aposCaptura(x);
}

void ExecutaNoFormulario(Execucao& x) {
  const Layout& layout = x.layout;
  // The stand-alone form asks no "DIVERSOS" decision: no billing method to read.
  const auto metodo = x.certificado ? FixaMetodoFaturamento() : nullptr;
  x.metodoC = x.certificado && MetodoFaturamentoC();
  if (layout.deslocamentoSoNoMetodoC && !x.metodoC) x.C = 0;
  if (layout.preparo.listaChavesDaGrade) ListaChavesDaGrade(x.f());
  if (layout.preparo.relatorio) layout.preparo.relatorio(x.consulta);
  if (!layout.geometria.aposVerificacao) EscreveGeometria(x);
  EscolheVariante(x);
  if (layout.geometria.aposVerificacao) EscreveGeometria(x);
  CapturaDocumento(x);
  // The memo holds the joined text while the document prints and gets its
  // exact text back however the run ends.
  std::optional<TMemoTextScope> memo;
  if (const MemoNaImpressao m = layout.observacao.memo; m != MemoNaImpressao::Intacto)
    memo.emplace(x.memo, MemoComObservacao(x.memo, x.Texto("OBSERVACAO_CERTIFICADO"),
                                           m == MemoNaImpressao::AparadoComObservacao ? MemoNaJuncao::Aparado
                                                                                      : MemoNaJuncao::ComoEsta));
  if (layout.marcacao.uso == Marcacao::PorDocumento && !x.consulta.IsEmpty())
    MarcaLotesPorDocumento(*layout.marcacao.sql, TipoDocumento(*x.f().AdrockRadioGroup1), x.f().NumeroDocumento);
  if (layout.marcacao.uso == Marcacao::PorLinhaAntesDosItens) MarcaLinhasAntesDosItens(x);
  ImprimeItens(x);
  ImprimeObservacao(x);
  if (layout.ganchos.antesDoFim) layout.ganchos.antesDoFim(x);
  ImprimeBloco(x, ContextoBloco::Final);
  x.Descarrega();
  if (layout.ganchos.aoTerminar) layout.ganchos.aoTerminar(x);
}

}  // namespace

namespace {

// The run under way (main thread only), whose page the form's blocks print on.
const Execucao* execucaoAtiva = nullptr;

void ExecutaAtiva(Execucao& x) {
  const Execucao* anterior = execucaoAtiva;
  execucaoAtiva = &x;
  const auto volta = qScopeGuard([&] { execucaoAtiva = anterior; });
  ExecutaNoFormulario(x);
}

}  // namespace

void Executa(void* formVariable, const Layout& layout) {
  if (layout.formulario == Formulario::Avulso) {
    Execucao x(LeFormularioCertificadoAvulsa(formVariable, layout.rotina), layout);
    ExecutaAtiva(x);
  } else {
    Execucao x(LeFormularioCertificado(formVariable, layout.rotina), layout);
    ExecutaAtiva(x);
  }
}

void ImprimeRodape(TF_CertificadoInspecao& form, const Layout& layout, int variante) {
  Execucao x(form, layout);
  if (execucaoAtiva && &execucaoAtiva->rd == &x.rd) x.dona = execucaoAtiva;
  x.variante = variante;
  x.metodoC = MetodoFaturamentoC();
  x.data = DataDocumento(x);
  if (layout.totaisGuardadosNoMetodoC && x.metodoC) {
    form.TotalQuantidade = form.TotalQuantidadeGuardado;
    form.TotalPeso = form.TotalPesoGuardado;
  }
  ImprimeBloco(x, ContextoBloco::Final);
  x.Descarrega();
}

}  // namespace impressao
