#pragma once
// The statements of the reception list form and of what it opens: the header
// list and its save, the reception report, closing and reopening, the
// inconsistency history and its justification, the divergence report, the
// reversal form, and the scale choice, traceability and label-quantity
// dialogs (framework/TextoSql.h says how they are written).

#include <QString>

#include "framework/TextoSql.h"

namespace recepcao_sql {

// ---- the reception list form ----
// The headers of a company and type (program tag "/*PRG #315*/"), with their
// lookups and the texts a form writes into a header, in the states ticked and
// the period, newest first; binds :CODIGO_EMPRESA, :TIPO_RECEPCAO,
// :ID_RECEPCAO_PRODUTO (0 for all), :ABERTOS, :ENCERRADOS, :FINALIZADOS,
// :PERIODO, :DATA_INICIAL, :DATA_FINAL. It carries the WHERE and ORDER BY
// markers the sorts rewrite.
extern const TextoSql kCabecalhosDaLista;
// The same columns for the one header read again (tag "/*PRG #315*/"),
// whatever the criteria; binds :OLD_ID_RECEPCAO_PRODUTO.
extern const TextoSql kCabecalhoRelido;
// The header's insert: every written column, the start stamp (SYSDATE), the
// user and the origin; binds the header's fields by name.
extern const TextoSql kInsereCabecalho;
// The header's modification, the printed mark included, only while its
// closing stamp is what was read; binds the header's fields and their OLD_
// values.
extern const TextoSql kAlteraCabecalho;
// The header's delete, only when open and without boxes or materials; binds
// :OLD_ID_RECEPCAO_PRODUTO.
extern const TextoSql kExcluiCabecalho;
// The company's reception switches of KESTO_VEN.PARAMETROS; binds :CODIGO_EMPRESA.
extern const TextoSql kParametrosRecepcao;
// The company's entry-invoice number mask; binds :CODIGO_EMPRESA.
extern const TextoSql kMascaraNotaEntrada;
// QUANTIDADE, the reception's history rows not justified; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kJustificativasPendentes;
// The companies granted to the connected user: CODIGO_EMPRESA, RAZAO_SOCIAL
// ("1 - name") and EMPRESA ("(01) name"), unordered; no binds.
extern const TextoSql kEmpresasPermitidas;
// The same ordered by the company's name (the list form) and by EMPRESA (the
// divergence report).
extern const TextoSql kEmpresasPorRazaoSocial;
extern const TextoSql kEmpresasPorNome;
// The connected user's right to print receptions; no binds.
extern const TextoSql kDireitoImprimir;
// The header's stored closing stamp; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kDataEncerramento;
// N, the header's boxes plus its material lines; binds :ID.
extern const TextoSql kItensDoCabecalho;
// The number of the header's boxes; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kCaixasDoCabecalho;
// The local export order when it exists; binds :SEQUENCIAL_PEDIDO.
extern const TextoSql kPedidoExportacaoLocal;
// The lots of an outgoing invoice not released yet, with their production
// table and the entry invoice of the reception holding them; binds
// :NOTA_SAIDA, :SERIE, :CODIGO_ENTIDADE.
extern const TextoSql kLotesNaoLiberadosDaNota;
// The plate of a truck weighing of the company made in the last three days;
// binds :ID_PESAGEM, :CODIGO_EMPRESA.
extern const TextoSql kPlacaDaPesagem;
// The entry invoice a physical reception may name, open ones first: number,
// situation and entry date; binds :NOTA_ENTRADA, :SERIE, :CODIGO_ENTIDADE.
extern const TextoSql kNotaEntradaDoDocumento;
// A row when a shipping list has expected boxes not received; binds
// :SEQUENCIAL_ROMANEIO.
extern const TextoSql kConsistenciaDoRomaneio;
// A row when an outgoing invoice of the entity's plant to the company has
// expected boxes; binds :NUMERO_NOTA_SAIDA, :SERIE, :CODIGO_EMPRESA,
// :CODIGO_ENTIDADE.
extern const TextoSql kConsistenciaDaNotaSaida;
// A row when a document is among the entity's expected boxes or the imported
// items; binds :NUMERO_DOCUMENTO, :SERIE, :CODIGO_ENTIDADE.
extern const TextoSql kDocumentoNaConsistencia;

// ---- the reception report ----
// The report's header of one reception; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kRelatorioCabecalho;
// The reception's boxes and material lines by product; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kRelatorioItens;
// Marks the reception printed; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kMarcaImpresso;

// ---- closing and reopening ----
// "count:sum:highest" of the reception's box identifiers; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kCaixasDaRecepcao;
// The entry invoice's situation and the company's RECEPCAO_FISICA; binds
// :NOTA_ENTRADA, :SERIE, :CODIGO_ENTIDADE, :CODIGO_EMPRESA.
extern const TextoSql kNotaEntradaDoEncerramento;
// Closes an open pallet; binds :ID_PALLET.
extern const TextoSql kEncerraPallet;
// The entry invoice's weight and quantity differences not applied directly;
// binds :P_SEQUENCIAL_NOTA_ENTRADA.
extern const TextoSql kDivergenciaNotaEntrada;
// The reception's open pallets, per pallet and product; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kPalletsAbertos;
// Builds the reception's inconsistency history and commits; binds :p_id_recepcao_produto.
extern const TextoSql kGeraHistorico;
// The number of the reception's incomplete labels of products that update
// them; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kEtiquetasIncompletas;

// ---- the inconsistency history and its justification ----
// The reception's history rows (program tag "/*PRG# 7789*/"), the received
// box beside the expected or shipped one, with the search's markers
// "/*XXX*/" and "/*YYY*/"; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kHistoricoRecepcao;
// Justifies the history rows of key list 1 and commits; binds :p_justificativa.
extern const TextoSql kJustifica;
// Undoes the reception's justifications and commits; binds :p_id_recepcao_produto.
extern const TextoSql kDesfazJustificativa;
// The history's search replaces the lines from the first marker up to the
// second with the first marker and its filter line, whose typed value is
// bound by the name kParametroPesquisaHistorico.
extern const QString kMarcaInicioFiltroHistorico;
extern const QString kMarcaFimFiltroHistorico;
extern const QString kParametroPesquisaHistorico;
// How the filter compares: a number with the column (Numero), a number with a
// column held as text, converted in the statement as the server would convert
// it on its own (NumeroEmTexto), or a text with the column, an empty one as ''
// (Texto).
enum class TComparacaoHistorico { Numero, NumeroEmTexto, Texto };
// The filter line on a column of the history's grid (a closed set) by an
// operator of the search's list (a closed set): "Contendo", "Iniciado" and
// "Finalizado" a LIKE on the value, another operator that comparison.
QString FiltroHistorico(const QString& coluna, const QString& operador, TComparacaoHistorico comparacao);

// ---- the divergence report ----
// The invoice and reception side by side, per material, with the period as
// P_PERIODO; binds :P_CODIGO_EMPRESA, :P_ID_RECEPCAO_PRODUTO, :P_DATA_INICIAL,
// :P_DATA_FINAL.
extern const TextoSql kDivergencias;
// The return lots and receptions of the company, in the period when :PERIODO
// is 1, as "Código", "Data", "Entidade", newest first; binds :EMPRESA,
// :PERIODO, :DATA_INICIAL, :DATA_FINAL.
extern const TextoSql kRecepcoesParaPesquisa;
// The "Entidade" of one of those by its "Código"; binds :CODIGO and the same.
extern const TextoSql kEntidadeDaRecepcao;

// ---- the reversal form (program tag "/*PRG #316*/" unless told) ----
// The box's lot entries, newest first, with what the form shows; binds :NUMERO_CAIXA.
extern const TextoSql kLoteEntradaDaCaixa;
// What decides on a box of a hook rack under confirmation; binds :NUMERO_CAIXA.
extern const TextoSql kCaixaDaGancheira;
// The hook rack with its boxes neither shipped nor on an order lot, summed;
// binds :ETIQUETA_GANCHEIRA.
extern const TextoSql kGancheira;
// The boxes of a hook rack in order; binds :ID_GANCHEIRA.
extern const TextoSql kEtiquetasDaGancheira;
// The hook rack of a box, newest first; binds :NUMERO_CAIXA.
extern const TextoSql kGancheiraDaCaixa;
// One box of each pallet the hook rack's boxes sit on (no tag); binds :ID_GANCHEIRA.
extern const TextoSql kPalletsDaGancheira;
// The connected user's right to take boxes out (no tag); no binds.
extern const TextoSql kPermiteEstornar;
// Whether the company's label numbers carry the plant code (tag
// "/*PRG# 6626*/"); binds :CODIGO_EMPRESA.
extern const TextoSql kImprimeEmpresaEtiqueta;

// ---- the scale choice, the traceability and label-quantity dialogs ----
// The station's scales, the default first; binds :CODIGO_EMPRESA, :ESTACAO.
extern const TextoSql kBalancasDaEstacao;
// Makes a scale item the default; binds :id_parametro_balanca_item.
extern const TextoSql kTornaBalancaPadrao;
// Clears the default of the station's other scale items; binds :id_parametro_balanca_item.
extern const TextoSql kDesmarcaOutrasBalancas;
// The reception's earliest slaughter date of its traced pieces; binds :ID_RECEPCAO_PRODUTO.
extern const TextoSql kPrimeiraDataAbate;
// The company's cap of multiple labels (tag "/* 6447 */"); binds :CODIGO_EMPRESA.
extern const TextoSql kMaximoEtiquetasMultiplas;

}  // namespace recepcao_sql
