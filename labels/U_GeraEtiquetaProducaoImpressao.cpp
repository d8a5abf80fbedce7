// The label job's printing: ZPL layouts through U_EtiquetaZPL, field layouts
// through a generated SELECT, a label file and a port or the spooler.

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <map>
#include <optional>

#include "devices/Perifericos.h"
#include "framework/U_KESTO.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/print/LabelPort.h"
#include "platform/print/RawPrintJob.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"

// Turns the current label request into printer data and sends it, reporting failures to the
// operator. ImprimirEtiqueta picks the primary or secondary layout, gets its definition from the
// per-job cache behind LayoutDoJob and branches on novoLayout: value 1 goes to the ZPL parameter
// list, other values to ImprimirEtiquetaCampos. Both routes take parameter values from the request
// through VincularParametros. The field route wraps the data SQL in a SELECT with one formatted
// column per field, then sends Unicode text directly or writes a temporary file that goes to the
// port or the spooler and is deleted. Column types are shared between jobs under a mutex, while
// refused use-date stamps wait in the object until CarimbarLayoutsPendentes retries them.
Q_LOGGING_CATEGORY(lcEtiquetaImpressao, "quorvane.labels.print")

namespace {

// A resolved value with its type code. The code travels with the value because a clear Variant
// cannot say which type the parameter should have.
struct EtiquetaValorParametro {
  int tipo = 1;
  Variant valor;
};

// These codes are handed on unchanged, both to the ZPL parameter list and to
// AtribuirParametroEtiqueta, so they must stay the numbers those two expect.
constexpr int kEtqTexto = 1, kEtqInteiro = 3, kEtqReal = 6, kEtqData = 11;

Variant EtqReal(long double v) { return Variant(double(v)); }
Variant EtqData(TDateTime v) { return Variant::FromDate(v); }
// A clear value is returned as it is, so a missing date stays missing instead of being converted
// into some date. Values of other types go through AsDateTime.
Variant EtqDataVariant(const Variant& v) {
  if (v.IsClear()) return v;
  return v.Type() == VarType::Date ? v : Variant::FromDate(v.AsDateTime());
}

// The value of a label parameter for the request, by the parameter's name
// (upper case); false for a name that is no label parameter.
bool EtqValorParametro(const TEtiqueta& e, const QString& nome, bool zpl, const Variant& empresaConectada,
                       EtiquetaValorParametro& out) {
  // Returns true so that each name test below can fill the output and finish in one statement.
  auto set = [&](int tipo, const Variant& valor) {
    out.tipo = tipo;
    out.valor = valor;
    return true;
  };
  // Runs only when a company parameter is asked for, which spares other parameters the lookup.
  // Without a production line the request's company is used. With a line whose company is clear, a
  // field layout falls back to the request's company, while a ZPL layout receives the clear value.
  auto empresaLinha = [&]() -> Variant {
    if (e.idLinhaProducao == 0) return e.codigoEmpresa;
    const Variant linha = BuscaValorCampo(QStringLiteral("KESTO_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                          QStringLiteral("ID_LINHA_PRODUCAO"), QString(), Variant(double(e.idLinhaProducao)));
    return (!zpl && linha.IsClear()) ? e.codigoEmpresa : linha;
  };
  if (nome == u"ID_LOTE_ENTRADA") return set(kEtqReal, e.idLoteEntrada);
  if (nome == u"NUMERO_CAIXA") return set(kEtqTexto, e.numeroCaixa);
  if (nome == u"ID_IDIOMA") return set(kEtqReal, e.idIdioma);
  // The station name is upper-cased here to match the UPPER(ESTACAO) on the database side of the
  // comparison.
  if (nome == u"MAQUINA")
    return set(kEtqTexto, BuscaValorCampo(QStringLiteral("KESTO_PCP.PARAMETRO_BALANCA"), QStringLiteral("ID_PARAMETRO_BALANCA"),
                                          QStringLiteral("UPPER(ESTACAO)"), QString(), RetornaNomeEstacao().toUpper()));
  if (nome == u"DATA_IMPRESSA") return set(kEtqData, EtqData(e.dataImpressa));
  if (nome == u"DATA_PRODUCAO") return set(kEtqData, EtqData(e.dataProducao));
  // DATA is known to ZPL layouts only. In a field layout the name falls through to the final false
  // and the parameter is left unassigned.
  if (nome == u"DATA" && zpl) return set(kEtqData, EtqData(e.dataProducao));
  if (nome == u"PESO" || nome == u"PESO_LIQUIDO") return set(kEtqReal, EtqReal(e.pesoLiquido));
  if (nome == u"NUMERO_LOTE") return set(kEtqReal, e.numeroLote);
  // A ZPL layout keeps the time of day of the expiry date; a field layout gets the date alone.
  if (nome == u"DATA_VALIDADE") return set(kEtqData, EtqData(zpl ? e.dataValidade : DateOf(e.dataValidade)));
  if (nome == u"QUANTIDADE") return set(kEtqReal, double(e.qtdPC));
  if (nome == u"CODIGO_PRODUTO") return set(kEtqTexto, e.codigoProduto);
  if (nome == u"TARA_CAIXA") return set(kEtqReal, EtqReal(e.taraCaixa));
  if (nome == u"TARA_EMBALAGEM") return set(kEtqReal, EtqReal(e.taraEmbalagem));
  if (nome == u"PESO_BRUTO") return set(kEtqReal, EtqReal(e.pesoBruto));
  if (nome == u"SEQUENCIAL_PRODUTO") return set(kEtqReal, e.sequencialProduto);
  if (nome == u"CODIGO_EMPRESA" || nome == u"EMPRESA") return set(kEtqReal, empresaLinha());
  if (nome == u"CLIENTE") return set(kEtqReal, e.codigoCliente);
  if (nome == u"CODIGO_FABRICA") return set(kEtqTexto, e.codigoFabricaCodBar);
  if (nome == u"PRODUTO_SIMILAR") return set(kEtqTexto, e.codigoProdutoSimilar);
  if (nome == u"SEQUENCIAL_PRODUTO_SIMILAR") return set(kEtqReal, e.sequencialProdutoSimilar);
  if (nome == u"ID_CARCACA_PESAGEM") return set(kEtqReal, e.idCarcacaPesagem);
  if (nome == u"CRACHA") return set(kEtqTexto, e.cracha);
  if (nome == u"DATA_ABATE") return set(kEtqData, EtqDataVariant(e.dataAbate));
  if (nome == u"EMPRESA_CONECTADA") return set(kEtqReal, empresaConectada);
  if (nome == u"ID_PALLET") return set(kEtqReal, e.idPallet);
  if (nome == u"ID_GANCHEIRA") return set(kEtqReal, e.idGancheira);
  if (nome == u"BANDA") return set(kEtqInteiro, e.banda);
  // The last three names also exist for ZPL layouts only.
  if (zpl && nome == u"RASTREABILIDADE") return set(kEtqTexto, e.rastreabilidade);
  if (zpl && nome == u"ID_TABELA_PCP") return set(kEtqReal, e.idTabelaPcp);
  if (zpl && nome == u"ID_ITEM_TABELA_PCP") return set(kEtqReal, e.idItemTabelaPcp);
  return false;
}

// The label file's name may carry only what a file name can hold.
QString EtqNomeArquivoCaixa(const QString& caixa) {
  // Control characters and the reserved characters each become an underscore, so the length is
  // kept: a box named 12/34 gives 12_34. Two boxes can thus end up with one name, which the
  // exclusive creation in EtqCriarArquivo sorts out.
  QString nome = caixa;
  for (QChar& c : nome)
    if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
  return nome;
}

// Creates the label file exclusively (never through a planted link, never
// over another job's): the box's name, then the name with the date and time,
// then that name with "_1", "_2"...; 11 tries after the first.
bool EtqCriarArquivo(const QString& base, QFile& file) {
  file.setFileName(base);
  if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
  // Another name helps only if this one is taken. When nothing stands under it, the cause lies
  // elsewhere, such as a missing folder, and retrying is pointless. The link test is needed
  // because QFile::exists follows links and reports a dangling one as absent.
  if (!QFile::exists(base) && !QFileInfo(base).isSymLink()) return false;
  const QString carimbo = base + FormatDateTime(QStringLiteral("ddmmyy_hh_nn_ss"), Now());
  // Try 0 uses the stamped name itself and tries 1 to 10 add _1 to _10.
  for (int tentativa = 0; tentativa < 11; ++tentativa) {
    file.setFileName(tentativa == 0 ? carimbo : carimbo + QStringLiteral("_%1").arg(tentativa));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
  }
  return false;
}

// The column types of each field layout's data query, as its last label
// found them, by database and text: a label reads its data in one statement
// while they hold, and they are checked against that statement's own columns.
struct TTiposDadosEtiqueta {
  std::vector<TGeraEtiquetaTesteira::TColunaDados> dados;  // of the data query opened alone
  std::vector<TGeraEtiquetaTesteira::TColunaDados> lidas;  // of its columns behind the generated ones
};
// Guards every access to the map below, which is shared by the whole process.
QMutex g_tiposDadosMutex;
std::map<QString, TTiposDadosEtiqueta> g_tiposDados;

// Returns a copy, so the caller holds nothing inside the map once the lock is released and another
// thread may clear it meanwhile.
std::optional<TTiposDadosEtiqueta> TiposDadosGuardados(const QString& chave) {
  QMutexLocker lock(&g_tiposDadosMutex);
  const auto it = g_tiposDados.find(chave);
  if (it == g_tiposDados.end()) return std::nullopt;
  return it->second;
}

// Replacing a known key never clears the map. With 256 entries kept, a new key empties it and then
// stands alone; the other layouts only pay one extra opening of their data query to come back.
void GuardaTiposDados(const QString& chave, TTiposDadosEtiqueta tipos) {
  QMutexLocker lock(&g_tiposDadosMutex);
  if (g_tiposDados.size() >= 256 && !g_tiposDados.count(chave)) g_tiposDados.clear();  // layouts are few; texts made up per call are not
  g_tiposDados[chave] = std::move(tipos);
}

// Builds an SQL text literal by doubling inner quotes: D'OESTE becomes 'D''OESTE'.
QString EtqEntreAspas(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }
// A clear value becomes the bare keyword NULL, not a quoted text.
QString EtqEntreAspasOuNulo(const Variant& v) { return v.IsClear() ? QStringLiteral("NULL") : EtqEntreAspas(v.AsString()); }

}  // namespace

// Matches the parameters declared by the SQL against the request. With a list, the values are
// collected there and params is left alone; with a null list, they are assigned to params
// directly. A name that nothing resolves is skipped, neither added nor assigned.
void TGeraEtiquetaTesteira::VincularParametros(TParams& params, bool zpl, TParametrosEtiquetaList* lista,
                                               const Variant& empresaConectada) {
  // An internal label (ZPL layouts only) also gets its count, its barcode,
  // the product code as EMPRESA and the calling form's extra parameters.
  // REPRESENTANTE has no value of its own: it shares the count.
  const bool interna = zpl && etiqueta.etiquetaInterna;
  // Asked before the general table, so on an internal label its EMPRESA wins over the company
  // number that EtqValorParametro would give.
  auto valorInterno = [&](const QString& nome, EtiquetaValorParametro& out) {
    if (nome == u"QUANTIDADE_ETIQUETAS" || nome == u"REPRESENTANTE") {
      out = {kEtqInteiro, Variant(std::int64_t(quantidadeEtiquetasInternas))};
    } else if (nome == u"EMPRESA") {
      out = {kEtqTexto, etiqueta.codigoProduto};
    } else if (nome == u"CODIGO_BARRA") {
      out = {kEtqTexto, etiqueta.codigoBarrasEtiquetaInterna};
    } else {
      return false;
    }
    return true;
  };
  for (int i = 0; i < params.Count(); ++i) {
    TParam& p = params[i];
    EtiquetaValorParametro v;
    // Matching ignores case, but the list receives the name exactly as the SQL spells it.
    const QString nome = p.Name().toUpper();
    if (!(interna && valorInterno(nome, v)) && !EtqValorParametro(etiqueta, nome, zpl, empresaConectada, v)) continue;
    if (lista)
      lista->Add(p.Name(), v.valor, v.tipo);
    else
      AtribuirParametroEtiqueta(p, v.tipo, v.valor);
  }
  if (!interna || !lista) return;
  // The form's query, read on the main thread; a name the request already
  // gives keeps the request's value.
  std::vector<std::pair<QString, QString>> adicionais;
  // The rows are copied into plain strings inside the call, so the loop after it no longer touches
  // the form's query.
  Synchronize([&] {
    TQuery* q = etiqueta.Q_ParametrosAdicionais.data();
    if (!q || !q->Active()) return;
    for (q->First(); !q->Eof(); q->Next())
      adicionais.emplace_back(q->FieldByName(QStringLiteral("parametro"))->AsString(),
                              q->FieldByName(QStringLiteral("valor"))->AsString());
  });
  for (const auto& [nome, valor] : adicionais)
    if (!lista->GetParam(nome)) lista->Add(nome, valor, kEtqTexto);
}

// Lists names and types from column primeira on. With 3 generated columns before 5 data columns,
// starting at 3 returns the types of columns 3 to 7.
std::vector<TGeraEtiquetaTesteira::TColunaDados> TGeraEtiquetaTesteira::ColunasDados(const TDataSet& dados, int primeira) {
  std::vector<TColunaDados> colunas;
  for (int i = primeira; i < dados.FieldCount(); ++i) colunas.push_back({dados.Fields(i)->FieldName(), dados.Fields(i)->DataType()});
  return colunas;
}

QString TGeraEtiquetaTesteira::MontarColunaLayout(const TCampoLayout& campo, const TDataSet& dados) {
  return MontarColunaLayout(campo, ColunasDados(dados));
}

// Builds one column of the generated SELECT. Types V and U name a data column; any other type is a
// constant. For example, a fixed V field on numeric column PESO with format 990D00, size 10 and
// record order 2 gives RPAD(TRIM(TO_CHAR("PESO", '990D00', ...)), 10, ' ') X2. An empty result
// means the field has no printable column and the caller leaves it out.
QString TGeraEtiquetaTesteira::MontarColunaLayout(const TCampoLayout& campo, const std::vector<TColunaDados>& colunas) {
  const QString tipo = campo.tipo;
  const bool coluna = tipo == u"V" || tipo == u"U";
  QString expressao;
  bool numero = false;
  if (!coluna) {
    expressao = EtqEntreAspasOuNulo(campo.conteudo);
  } else {
    const QString nome = campo.conteudo.IsClear() ? QString() : campo.conteudo.AsString();
    // The comparison is exact, case included. A missing column throws: with kept types that leads
    // to a fresh reading of the data query, with fresh types it cancels the label.
    const auto field = std::find_if(colunas.begin(), colunas.end(), [&](const TColunaDados& c) { return c.nome == nome; });
    if (field == colunas.end())
      throw Exception(QStringLiteral("O campo \"%1\" do layout não é uma coluna do SQL de dados.").arg(nome));
    // Quoting keeps the name's case and special characters in Oracle, which would otherwise fold
    // it to upper case.
    const QString quoted = u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"';
    const TFieldType kind = field->tipo;
    if (IsTextType(kind)) {
      expressao = quoted;
    } else if (IsNumericType(kind)) {
      // BCD included: NUMBER(p,s) columns come as BCD and are numbers too.
      numero = true;
      // The doubled quotes reach Oracle as ',.', meaning decimal comma and group period whatever
      // the session's settings are: 12.5 with format 990D00 prints as 12,50.
      expressao = QStringLiteral("TO_CHAR(%1, %2, 'NLS_NUMERIC_CHARACTERS='',.''')").arg(quoted, EtqEntreAspasOuNulo(campo.formato));
    } else if (IsDateTimeType(kind)) {
      expressao = QStringLiteral("TO_CHAR(%1, %2)").arg(quoted, EtqEntreAspasOuNulo(campo.formato));
    } else {
      return {};  // blob, Boolean and the like: no label shows them
    }
  }
  // Trimming takes precedence: a field marked both as trimmed and as fixed is not padded.
  if (campo.eliminaEspacoVazio) {
    expressao = QStringLiteral("TRIM(%1)").arg(expressao);
  } else if (campo.fixo) {
    const QString largura = campo.tamanho.IsClear() ? QStringLiteral("NULL") : QString::number(campo.tamanho.AsInteger());
    // TO_CHAR puts a blank before a positive number to hold the sign. It is trimmed off first, or
    // it would use up one position of the fixed width.
    expressao = QStringLiteral("RPAD(%1, %2, ' ')").arg(numero ? QStringLiteral("TRIM(%1)").arg(expressao) : expressao, largura);
  }
  // The alias carries information to the printing loops: X plus the record's order tells which
  // line the column belongs to, and the UNICODE suffix marks hexadecimal text to decode. Fields of
  // one record share the same alias.
  return expressao + QStringLiteral(" X%1").arg(campo.ordemRegistro) + (tipo == u"U" ? QStringLiteral("UNICODE") : QString());
}

// Reads a layout once and answers later calls from layouts_. One query brings the header repeated
// on each row together with one field per row.
const TGeraEtiquetaTesteira::TLayoutLido& TGeraEtiquetaTesteira::LayoutDoJob(double id) {
  if (const auto it = layouts_.find(id); it != layouts_.end()) return it->second;
  // The layout's row, what a ZPL layout prints from (its templates and the
  // station's resolution), a field layout's fields in line order and the
  // connection's company: none of it changes between the job's labels.
  TQuery q;
  q.DatabaseName = dataBaseNameThread;
  q.SQL.Add(QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO, L.ID_IDIOMA, L.SQL,"));
  q.SQL.Add(QStringLiteral("       L.ATIVO, NVL(L.NOVO_LAYOUT, 0) NOVO_LAYOUT,"));
  q.SQL.Add(QStringLiteral("       L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300DPI, L.LAYOUT_ETIQUETA_600DPI,"));
  q.SQL.Add(QStringLiteral("       KESTO.PKG_KESTO.GET_EMPRESA EMPRESA_CONECTADA,"));
  q.SQL.Add(QStringLiteral("       (SELECT B.RESOLUCAO_IMPRESSORA_ZEBRA FROM KESTO_PCP.PARAMETRO_BALANCA B"));
  q.SQL.Add(QStringLiteral("         WHERE B.CODIGO_EMPRESA = NVL(KESTO.PKG_KESTO.GET_EMPRESA, 0) AND B.ESTACAO = :ESTACAO"));
  q.SQL.Add(QStringLiteral("           AND ROWNUM = 1) RESOLUCAO,"));
  q.SQL.Add(QStringLiteral("       C.ID_LAYOUT_EXP_CAMPO, R.FIXO, R.ORDEM ORDEM_REGISTRO, C.TIPO TIPO_CAMPO, C.CONTEUDO, C.FORMATO,"));
  q.SQL.Add(QStringLiteral("       C.TAMANHO, C.ELIMINA_ESPACO_VAZIO"));
  q.SQL.Add(QStringLiteral("  FROM KESTO_VEN.LAYOUT_EXP L"));
  // The NOVO_LAYOUT test sits in the join, not in the WHERE: a ZPL layout then brings no records
  // but still returns its header row.
  q.SQL.Add(QStringLiteral("  LEFT JOIN KESTO_VEN.LAYOUT_EXP_REGISTRO R"));
  q.SQL.Add(QStringLiteral("    ON R.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP AND NVL(L.NOVO_LAYOUT, 0) <> 1"));
  q.SQL.Add(QStringLiteral("  LEFT JOIN KESTO_VEN.LAYOUT_EXP_CAMPO C ON C.ID_LAYOUT_EXP_REGISTRO = R.ID_LAYOUT_EXP_REGISTRO"));
  q.SQL.Add(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"));
  // Printing starts a new line whenever the record order changes from one column to the next, so a
  // record's fields must arrive together.
  q.SQL.Add(QStringLiteral(" ORDER BY R.ORDEM, C.ORDEM"));
  q.ParamByName(QStringLiteral("ESTACAO")).SetAsString(RetornaNomeEstacao());
  q.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(id);
  q.Open();
  // The entry is made only after the query opened, so a failed query is not remembered. A layout
  // that was not found is remembered, with existe left unset.
  TLayoutLido& l = layouts_[id];
  if (q.IsEmpty()) return l;
  l.existe = true;
  l.descricao = q.FieldByName(QStringLiteral("DESCRICAO"))->AsString();
  l.sql = q.FieldByName(QStringLiteral("SQL"))->AsString();
  l.ativo = q.FieldByName(QStringLiteral("ATIVO"))->Value();
  l.novoLayout = q.FieldByName(QStringLiteral("NOVO_LAYOUT"))->AsInteger();
  l.zpl.sql = l.sql;
  l.zpl.modelo203 = q.FieldByName(QStringLiteral("LAYOUT_ETIQUETA"))->AsString();
  l.zpl.modelo300 = q.FieldByName(QStringLiteral("LAYOUT_ETIQUETA_300DPI"))->AsString();
  l.zpl.modelo600 = q.FieldByName(QStringLiteral("LAYOUT_ETIQUETA_600DPI"))->AsString();
  l.zpl.resolucao = q.FieldByName(QStringLiteral("RESOLUCAO"))->AsString();
  const TField* empresa = q.FieldByName(QStringLiteral("EMPRESA_CONECTADA"));
  // A null company is kept as Null instead of turning into company 0.
  l.empresaConectada = empresa->IsNull() ? Variant::Null() : Variant(empresa->AsInteger());
  for (q.First(); !q.Eof(); q.Next()) {
    // A layout without records, ZPL ones included, also arrives as a row with a null field id, and
    // campos stays empty.
    if (q.FieldByName(QStringLiteral("ID_LAYOUT_EXP_CAMPO"))->IsNull()) continue;  // a record without fields
    TCampoLayout& c = l.campos.emplace_back();
    c.fixo = q.FieldByName(QStringLiteral("FIXO"))->AsString() == u"1";
    c.tipo = q.FieldByName(QStringLiteral("TIPO_CAMPO"))->AsString();
    c.conteudo = q.FieldByName(QStringLiteral("CONTEUDO"))->Value();
    c.formato = q.FieldByName(QStringLiteral("FORMATO"))->Value();
    c.tamanho = q.FieldByName(QStringLiteral("TAMANHO"))->Value();
    c.eliminaEspacoVazio = q.FieldByName(QStringLiteral("ELIMINA_ESPACO_VAZIO"))->AsString() == u"1";
    c.ordemRegistro = q.FieldByName(QStringLiteral("ORDEM_REGISTRO"))->AsInteger();
  }
  return l;
}

// Prints the primary or secondary label and returns whether it went out, leaving the same answer
// in etiquetaImpressa.
bool TGeraEtiquetaTesteira::ImprimirEtiqueta(bool Secundaria) {
  double id = etiqueta.idLayoutImpressao;
  if (Secundaria) {
    // No secondary layout is not a failure: the return is true and etiquetaImpressa keeps the
    // primary label's outcome. The fraction is dropped first, so an id of 0.5 counts as none.
    if (std::trunc(etiqueta.idLayoutImpressaoSecundaria) <= 0) return true;
    id = etiqueta.idLayoutImpressaoSecundaria;
  }
  const TLayoutLido& layout = LayoutDoJob(id);
  if (!layout.existe) {
    Mensagem(QStringLiteral("Verifique a existência do Layout Informado(%1)!").arg(FloatToStr(id)), 20);
    Abort();  // ends the whole job
  }

  if (layout.novoLayout == 1) {
    TParametrosEtiquetaList lista;
    lista.DatabaseName = dataBaseNameThread;
    // This query is never opened. It is there so that its Params list the names the layout's SQL
    // declares.
    TQuery declarados;
    declarados.SQL.SetText(layout.sql);
    VincularParametros(declarados.Params, true, &lista, layout.empresaConectada);
    // Routes the list's stamping through CarimbarLayout, so ZPL labels share the waiting queue
    // used by field layouts.
    lista.CarimbarLayout = [this](const QString&, double layoutId) { CarimbarLayout(layoutId); };
    try {
      etiquetaImpressa = lista.GerarEtiquetaZPL(etiqueta.portaImpressora, etiqueta.sqlFixaImpressao, id, layout.zpl);
    } catch (const Exception& e) {
      // The failure is shown and reported by the result; unlike the field route, nothing is
      // cancelled here.
      Mensagem(e.Message() + u'\r' + LinhaEtiquetaNaoImpressa(), 20);
      etiquetaImpressa = false;
    }
    return etiquetaImpressa;
  }
  etiquetaImpressa = ImprimirEtiquetaCampos(id, layout);
  return etiquetaImpressa;
}

// Works in three stages: build the label's content, mark the slaughter record when the request
// asks for it, then send the file. Only a file written to its end sets arquivoCompleto, and the
// last stage depends on that flag.
bool TGeraEtiquetaTesteira::ImprimirEtiquetaCampos(double id, const TLayoutLido& layout) {
  const QString textoId = FloatToStr(id);
  const QString& descricao = layout.descricao;
  QFile arquivo;
  bool arquivoCompleto = false;
  bool resultado = false;
  // An empty file name means this job owns no file, so nothing is deleted. The file is closed
  // first if a failure left it open.
  auto apagarArquivo = [&] {
    if (arquivo.isOpen()) arquivo.close();
    if (!arquivo.fileName().isEmpty()) arquivo.remove();
  };
  try {
    const QString pasta = PastaTemporaria();
    if (!EtqCriarArquivo(pasta + QStringLiteral("etiqueta_") + EtqNomeArquivoCaixa(etiqueta.numeroCaixa), arquivo)) {
      arquivo.setFileName(QString());  // another job's file is not ours to delete
      throw Exception(QStringLiteral("Não foi possível criar o arquivo de etiqueta em %1.").arg(pasta));
    }

    // A clear ATIVO counts as inactive, the same as 0.
    if (layout.ativo.IsClear() || layout.ativo.AsInteger() == 0) {
      Mensagem(QStringLiteral("O Layout Informado(%1) encontra-se inativo! Por favor, verifique!").arg(textoId), 20);
      Abort();
    }

    const QString& sqlLayout = layout.sql;
    // A data SQL given by the request replaces the layout's own unless it is blank.
    const QString sqlDados = Trim(etiqueta.sqlFixaImpressao).isEmpty() ? sqlLayout : Trim(etiqueta.sqlFixaImpressao);
    TQuery dados;
    dados.DatabaseName = dataBaseNameThread;
    dados.SQL.SetText(sqlDados);
    VincularParametros(dados.Params, false, nullptr, layout.empresaConectada);

    // A single U field makes the whole label Unicode. A V or U field also means the generated
    // SELECT depends on the data query's column types.
    bool unicode = false, dosTipos = false;
    for (const TCampoLayout& c : layout.campos) {
      unicode = unicode || c.tipo == u"U";
      dosTipos = dosTipos || c.tipo == u"V" || c.tipo == u"U";
    }
    Impressaodll = unicode;
    // The generated SELECT: the fields' columns first (colunasGeradas of
    // them), then, where the data query's column types shape them, the data
    // query's own columns, whose types say whether the ones it was built
    // from still hold.
    std::unique_ptr<TQuery> lida;
    int colunasGeradas = 1;
    // Replaces lida with a newly built and opened statement, so it can be called a second time
    // when the first attempt used outdated types.
    auto abreGerada = [&](const std::vector<TColunaDados>& tipos) {
      QStringList colunas;
      for (const TCampoLayout& c : layout.campos) {
        const QString coluna = MontarColunaLayout(c, tipos);
        if (!coluna.isEmpty()) colunas << coluna;
      }
      colunasGeradas = colunas.isEmpty() ? 1 : int(colunas.size());
      const QString selecao = colunas.isEmpty() ? QStringLiteral("NULL LINHA") : colunas.join(QStringLiteral(", "));
      lida = std::make_unique<TQuery>();
      lida->DatabaseName = dataBaseNameThread;
      // Both texts are inserted by one two-argument arg call. With chained calls, a %2 inside a
      // field's constant would be taken for a placeholder.
      lida->SQL.SetText(!dosTipos ? QStringLiteral("SELECT NULL LINHA FROM (%1)").arg(sqlDados)
                        : colunas.isEmpty()
                            ? QStringLiteral("SELECT NULL LINHA, DADOS_ETIQUETA.* FROM (%1) DADOS_ETIQUETA").arg(sqlDados)
                            : QStringLiteral("SELECT %1, DADOS_ETIQUETA.*\r   FROM (%2) DADOS_ETIQUETA").arg(selecao, sqlDados));
      // The data SQL is embedded as a subquery with its parameters, so the values bound to dados
      // are carried over to the new statement.
      lida->Params.AssignValues(dados.Params);
      lida->Open();
    };
    if (!dosTipos) {
      abreGerada({});
    } else {
      const TDatabaseRef base = TDatabase::Find(dataBaseNameThread);
      // The zero characters keep the three parts apart; plain joining would give AB with C and A
      // with BC the same key.
      const QString chave = (base ? base->ParamValue(QStringLiteral("SERVER NAME")) : QString()) + QChar(0) +
                            dataBaseNameThread + QChar(0) + sqlDados;
      const std::optional<TTiposDadosEtiqueta> guardados = TiposDadosGuardados(chave);
      bool valem = false;
      if (guardados) {
        // Any failure here is the data query's to tell, as it tells it alone.
        try {
          abreGerada(guardados->dados);
          // The statement may open without error and still be built from old types, for instance
          // after a text column became numeric and now needs TO_CHAR. Comparing the data columns
          // behind the generated ones, by name and type, reveals this.
          valem = ColunasDados(*lida, colunasGeradas) == guardados->lidas;
        } catch (const Exception&) {
          // The kept column types are only a shortcut: on any failure the data query is read afresh below.
        }
      }
      if (!valem) {
        // The data query opened alone gives its column types.
        dados.Open();
        TTiposDadosEtiqueta tipos{ColunasDados(dados), {}};
        dados.Close();
        abreGerada(tipos.dados);
        // Taken from the generated statement itself, because that is what the next label's check
        // will be compared with. Storing comes last, so types whose statement failed to open are
        // not kept.
        tipos.lidas = ColunasDados(*lida, colunasGeradas);
        GuardaTiposDados(chave, std::move(tipos));
      }
    }
    TQuery& gerada = *lida;

    // No row means there is nothing to print: the label is cancelled with code 02 and the message
    // lists the parameter values used. The result stays false.
    if (gerada.IsEmpty()) {
      QString msg = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: ").arg(textoId);
      for (int i = 0; i < dados.ParamCount(); ++i)
        msg += dados.Params[i].Name() + QStringLiteral(" = ") + dados.Params[i].AsString() + u'\r';
      msg += QStringLiteral("Total parametros: %1").arg(dados.ParamCount());
      CancelarEtiqueta(QStringLiteral("02-") + msg);
      Mensagem(msg + u'\r' + LinhaEtiquetaNaoImpressa(), 20);
      apagarArquivo();
    } else if (unicode) {
      apagarArquivo();  // a Unicode label leaves no file behind
      QString texto;
      // All rows and columns are joined into one text without line breaks. Only the columns whose
      // alias holds UNICODE are decoded from hexadecimal.
      for (gerada.First(); !gerada.Eof(); gerada.Next())
        for (int c = 0; c < colunasGeradas; ++c) {
          const QString valor = gerada.Fields(c)->AsString();
          texto += gerada.Fields(c)->FieldName().contains(QStringLiteral("UNICODE"))
                       ? HexParaUnicode(DecodeCp1252(EncodeCp1252(valor)))
                       : valor;
        }
      try {
        EnviarImpressora(texto, etiqueta.portaImpressora, true);
        resultado = true;
      } catch (const Exception& e) {
        Mensagem(e.Message() + u'\r' + LinhaEtiquetaNaoImpressa(), 20);  // no cancel: the box stays as recorded
      }
    } else {
      QByteArray conteudo;
      for (gerada.First(); !gerada.Eof(); gerada.Next()) {
        QString linha, chave;
        for (int c = 0; c < colunasGeradas; ++c) {
          const QString nome = gerada.Fields(c)->FieldName();
          // Only the part before the first underscore is compared, so columns X1, X1_1 and X2 give
          // two lines: the first two joined, then the third.
          const QString k = nome.section(u'_', 0, 0);
          if (c > 0 && k != chave) {
            // Trimming the finished line removes padding at its ends; the padding of fixed fields
            // survives between fields.
            conteudo += EncodeCp1252(Trim(linha)) + "\r\n";
            linha.clear();
          }
          chave = k;
          linha += gerada.Fields(c)->AsString();
        }
        // The loop writes a line only when the next one begins, so each row's last line is written
        // here.
        conteudo += EncodeCp1252(Trim(linha)) + "\r\n";
      }
      // A short write or failed flush goes to the handler below, which deletes the file, so a
      // partial label is not sent.
      if (arquivo.write(conteudo) != conteudo.size() || !arquivo.flush())
        throw Exception(QStringLiteral("Falha ao gravar o arquivo de etiqueta: %1").arg(arquivo.errorString()));
      // Closed before the flag is set, because the printing methods open the file again by name.
      arquivo.close();
      arquivoCompleto = true;
    }
  } catch (const Exception& e) {
    const QString msg = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r%1 - %2!\r\r%3")
                            .arg(textoId, descricao, e.Message());
    apagarArquivo();
    // Both flags are reset so that the sending stage is skipped and the method returns false.
    arquivoCompleto = false;
    resultado = false;
    Mensagem(msg + u'\r' + LinhaEtiquetaNaoImpressa(), 9);
    CancelarEtiqueta(QStringLiteral("03-") + msg);
  }

  try {
    // This runs whether or not the content was built, but before the file is sent.
    if (etiqueta.setaImpressaoClassificacaoFinalRastreabilidade && !Trim(etiqueta.cracha).isEmpty())
      MarcarRegistroAbate(etiqueta);
  } catch (...) {
    apagarArquivo();  // the job ends here: its file goes with it
    throw;
  }
  if (arquivoCompleto) {
    const QString nome = arquivo.fileName();
    // The two methods report in opposite ways: the spooler returns 0 for success, the port returns
    // true for failure, hence the negation.
    resultado = etiqueta.usaSpoolImpressora ? ImprimirArquivoSpool(nome, QString()) == 0
                                            : !ImprimirArquivoPorta(nome, etiqueta.portaImpressora);
    // The printing method deals with its own messages, so only the cancellation is added here. The
    // file is removed after success and failure alike.
    if (!resultado) CancelarEtiqueta(QStringLiteral("04-Falha na impressão"));
    QFile::remove(nome);
  }
  // The label is out before the layout's use date is written: a busy
  // database delays the stamp, never the label.
  if (id != 0) CarimbarLayout(id);
  return resultado;
}

// Records the layout's use date, or queues the id when the database refuses. If the stamp for 12
// fails, later calls for 12 and 15 leave 12 and 15 queued without touching the database.
void TGeraEtiquetaTesteira::CarimbarLayout(double id) {
  auto guardar = [&] {
    // An id is queued once, however many labels used the layout.
    if (std::find(carimbosPendentes_.begin(), carimbosPendentes_.end(), id) == carimbosPendentes_.end())
      carimbosPendentes_.push_back(id);
  };
  // Once the database refused a stamp, the job's later ones wait with it:
  // each would hold its label back for the whole busy timeout.
  if (!carimbosPendentes_.empty()) return guardar();
  try {
    SetarDataUtilizacaoLayout(dataBaseNameThread, id);
  } catch (const std::exception&) {
    guardar();
  }
}

void TGeraEtiquetaTesteira::CarimbarLayoutsPendentes() {
  std::vector<double> pendentes;
  // Emptying the member first also ends the waiting state: CarimbarLayout tries the database again
  // once the queue is empty.
  pendentes.swap(carimbosPendentes_);
  for (const double id : pendentes) {
    // Caught per id, so one refusal does not keep the others from being stamped. A refused id is
    // logged and not queued again.
    try {
      SetarDataUtilizacaoLayout(dataBaseNameThread, id);
    } catch (const std::exception& e) {
      // Exception carries its text as a QString in Message; other standard exceptions only offer
      // what in the local encoding.
      const auto* ex = dynamic_cast<const Exception*>(&e);
      qCWarning(lcEtiquetaImpressao).noquote()
          << "label layout" << FloatToStr(id) << "printed; its use date was not recorded (tried twice):"
          << (ex ? ex->Message() : QString::fromLocal8Bit(e.what()));
    }
  }
}

// Returns true on failure and false on success. The file's lines are joined without separators and
// a single line end is added: A and B on two lines are sent as AB plus CR LF. A file that does not
// exist is a failure without a message.
bool TGeraEtiquetaTesteira::ImprimirArquivoPorta(const QString& Arquivo, const QString& Porta) {
  if (!QFile::exists(Arquivo)) return true;
  QFile file(Arquivo);
  const QString citado = u'"' + Arquivo + u'"';
  if (!file.open(QIODevice::ReadOnly)) {
    Mensagem(QStringLiteral("Problemas ao acessar o arquivo de impressão %1!").arg(citado) + u'\r' + LinhaEtiquetaNaoImpressa(), 20);
    return true;
  }
  QByteArray unido;
  while (!file.atEnd()) {
    QByteArray linha = file.readLine();
    // readLine returns an empty array on an error too, so the error state must be checked to tell
    // it from data.
    if (linha.isEmpty() && file.error() != QFileDevice::NoError) {
      // Nothing of a label read only in part is sent.
      Mensagem(QStringLiteral("Problemas ao ler o arquivo de impressão %1!").arg(citado) + u'\r' + LinhaEtiquetaNaoImpressa(), 20);
      return true;
    }
    while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
    unido += linha;
  }
  // A file holding nothing but line ends sends nothing and is not reported as a failure.
  if (unido.isEmpty()) return false;
  // These two names stand for the print system instead of a device; other names are passed on as
  // given.
  const QString destino = (Porta == u"TSPRN" || Porta == u"PRN") ? QStringLiteral("cups:") : Porta;
  try {
    WriteLabelPort(destino, unido + "\r\n");
  } catch (const ELabelPortError& e) {
    qCWarning(lcEtiquetaImpressao).noquote() << "label port" << Porta << "->" << e.Target() << ":" << e.Message();
    // The error is rebuilt with the configured port name, since the write may have used the
    // replaced destination, which the operator never chose.
    Mensagem(MensagemFalhaPortaDetalhada(ELabelPortError(e.Step(), Porta, e.Target(), e.Message())) + u'\r' +
                 LinhaEtiquetaNaoImpressa(),
             20);
    return true;
  }
  return false;
}

// Sends the file to a print queue as raw data, in the fixed order open, add, write, schedule.
// Returns 0 on success and otherwise an error code.
unsigned TGeraEtiquetaTesteira::ImprimirArquivoSpool(const QString& Arquivo, const QString& Impressora) {
  TRawPrintJob job;
  // Falls back to 1 when the job gives no code, so a failure can never be returned as 0 and read
  // as success.
  auto codigo = [&] { return unsigned(job.LastError() ? job.LastError() : 1); };
  auto falha = [&](const QString& texto) {
    Mensagem(texto + QStringLiteral("\r\rCódigo Técnico do Erro => %1").arg(codigo()) + u'\r' + LinhaEtiquetaNaoImpressa(), 9);
    return codigo();
  };
  if (!job.Open(Impressora)) {
    Mensagem(QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use "
                            "impressão diretamente para porta da Impressora selecionando por exemplo a porta "
                            "\"LPT1\"!") +
                 u'\r' + LinhaEtiquetaNaoImpressa(),
             9);
    return codigo();
  }
  if (!job.Add(QStringLiteral("Etiqueta"))) return falha(QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!"));
  QFile file(Arquivo);
  // readAll cannot signal a failure itself, so the file's error state is checked afterwards. By
  // then part of the data may have been written to the job, but returning here leaves it
  // unscheduled.
  if (!file.open(QIODevice::ReadOnly) || !job.Write(file.readAll()) || file.error() != QFileDevice::NoError)
    return falha(QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!"));
  if (!job.Schedule()) return falha(QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!"));
  return 0;
}
