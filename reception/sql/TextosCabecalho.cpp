/*
 * Builds the SQL texts the reception form runs, from its set-up queries to the deletes of its
 * received-items dialogs; nothing is executed here. Inside the inner namespace each statement is
 * an array of line groups, and statements that differ only in a filter share their SELECT group.
 * Groups follow one another in array order, so a filter group starts with AND and relies on the
 * WHERE and the table aliases of the group before it. The TextoSql constants at the end wrap one
 * array each under the names the header publishes. Each line inside a literal ends with a bar, the
 * last one included.
 */
#include "reception/sql/TextosCabecalho.h"

namespace recepcao_sql {

// The statements' line groups, each written once, in a namespace of their own: the build compiles the
// other statement files of this namespace in the same batch as this one.
namespace cabecalho {

// ---- the form's set-up: the user, the parameters, the station and its scales ----

// Equality: a LIKE on the user name would let "_" or "%" in it match another employee's rights.
constexpr LinhasSql kPartesDireitosFuncionario[] = {R"(SELECT PESO_MANUAL, PERMITIR_PESAGEM_RECEPCAO_AUT, PERMITE_ESTORNAR_RECEPCAO|
  FROM KESTO_RH.FUNCIONARIO WHERE USERNAME = :USERNAME|)"};

constexpr LinhasSql kPartesParametrosTara[] = {R"(SELECT TARA_CARRETILHA, TARA_GANCHEIRA, MENSAGEM_AUTOMATICA, LAYOUT_GANCHEIRA|
  FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA|)"};

constexpr LinhasSql kPartesParametroBalancaEstacao[] = {R"(SELECT SLEEP, BALANCA, CARACTER_ESTAB, CARACTER_ZERADA, PORTA, BITS_SEGUNDOS, BITS_DADOS, BITS_PARADA,|
       PARIDADE, CONTROLE_FLUXO, TAMANHO_STRING, INICIO_STRING, FIM_STRING, NUMERO_DECIMAIS, POSICOES_ESTAB,|
       POSICOES_PESO, QUANTIDADE_VERIFICACAO_PESO, UTILIZA_ESTABILIZACAO_BALANCA, TIPO_LEITOR, PORTA_LEITOR,|
       BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, PARIDADE_LEITOR, BITS_PARADA_LEITOR, CONTROLE_FLUXO_LEITOR,|
       TAMANHO_STRING_LEITOR, STRING_INICIO_LEITOR, STRING_FIM_LEITOR, PERMITE_ENDERECAR_CAMARA, PORTA_IMPRESSORA_1|
  FROM KESTO_PCP.PARAMETRO_BALANCA WHERE ESTACAO = :ESTACAO AND CODIGO_EMPRESA = :CODIGO_EMPRESA|)"};

// NVL keeps the default scale on top: Oracle puts nulls first in a descending sort, so PADRAO
// values null, 1, 0 would otherwise list the null one before the default. Scales that tie follow
// in the order of their item id. An item whose scale row is missing is dropped by the inner join.
constexpr LinhasSql kPartesBalancasEstacao[] = {R"(SELECT I.DESCRICAO_BALANCA, B.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM|
  FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM I|
  JOIN KESTO_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA|
  JOIN KESTO_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = I.ID_PARAMETRO_BALANCA|
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.ESTACAO = :ESTACAO|
 ORDER BY NVL(I.PADRAO, 0) DESC, I.ID_PARAMETRO_BALANCA_ITEM|)"};

// The LEFT JOIN keeps the company's row when no layout is set or its layout row is gone. ATIVO is
// then null, so a null ATIVO beside a filled layout number means that the layout was not found.
constexpr LinhasSql kPartesLayoutPalletHomogeneo[] = {R"(SELECT P.LAYOUT_PALLET_HOMOGENEO, L.ATIVO|
  FROM KESTO_PCP.PARAMETROS P|
  LEFT JOIN KESTO_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.LAYOUT_PALLET_HOMOGENEO|
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA|)"};

// The layout ids must be in CLAUSULA_IN under key 33 when this runs; with none there, no package
// comes back. DISTINCT is needed because several layouts can name the same package.
constexpr LinhasSql kPartesPacotesGrf[] = {R"(SELECT DISTINCT G.ID_PACOTE_GRF|
  FROM KESTO_VEN.LAYOUT_EXP_GRF G|
  JOIN KESTO_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = G.ID_PACOTE_GRF|
 WHERE G.ID_LAYOUT_EXP IN (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 33)|)"};

// ---- the header's searches ----

constexpr LinhasSql kSqlPedidosDaEmpresa = R"(SELECT P.NUMERO_PEDIDO "N° Pedido", P.DATA_EMISSAO "Data Emissão", P.CODIGO_EMPRESA "Empresa",|
       C.CODIGO_CLIENTE "Cód. Cliente", C.RAZAO_SOCIAL "Razão Social Cliente",|
       R.CODIGO_REPRESENTANTE "Cód. Agente", R.RAZAO_SOCIAL "Razão Social Agente"|
  FROM KESTO_VEN.PEDIDO P|
  JOIN KESTO_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO|
  LEFT JOIN KESTO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE|
  LEFT JOIN KESTO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE|
 WHERE P.CODIGO_EMPRESA = :EMPRESA|)";
// Continues the WHERE of kSqlPedidosDaEmpresa and needs its alias RO. A null EXPEDIDO counts as
// not shipped, while a null SITUACAO counts as "E" and keeps the order out.
// kPartesClientePedidoVenda repeats these three conditions, so change both together or the list
// will offer orders that the exit check does not find.
constexpr LinhasSql kSqlPedidoVendaAberto = R"(   AND RO.LOCAL_EXPEDICAO = 'A' AND NVL(RO.EXPEDIDO, 0) = 0 AND NVL(RO.SITUACAO, 'E') = 'A'|)";
// Orders issued at the same moment fall back to their sequence, highest first, which keeps the
// list stable between runs. It has to be the last group of a statement.
constexpr LinhasSql kSqlPedidosOrdem = R"( ORDER BY P.DATA_EMISSAO DESC, P.SEQUENCIAL_PEDIDO DESC|)";
// The inner join to ROMANEIO in the shared group also applies here: an order without a shipping
// list is missing even from this unfiltered search.
constexpr LinhasSql kPartesPesquisaPedidosEmpresa[] = {kSqlPedidosDaEmpresa, kSqlPedidosOrdem};
// The filter must stand between the WHERE group and the ORDER BY group; in any other position the
// statement does not parse.
constexpr LinhasSql kPartesPesquisaPedidosVendaEmpresa[] = {kSqlPedidosDaEmpresa, kSqlPedidoVendaAberto, kSqlPedidosOrdem};

// Order numbers are looked up within one company. Nothing limits or sorts the result, so if a
// number were repeated inside the company each match would come back, in no set order.
constexpr LinhasSql kPartesSequencialPedidoPorNumero[] = {R"(SELECT SEQUENCIAL_PEDIDO FROM KESTO_VEN.PEDIDO|
 WHERE CODIGO_EMPRESA = :EMPRESA AND NUMERO_PEDIDO = :NUMERO|)"};

// One row comes back per relationship, not per entity: an entity registered under both type 1 and
// type 3 is listed twice, told apart by the "Tipo" column.
constexpr LinhasSql kSqlEntidades = R"(SELECT REPLACE(REPLACE(REPLACE(E.CPF_CNPJ, '.', ''), '-', ''), '\', '') "CPF/CNPJ",|
       E.CODIGO_ENTIDADE "Código", E.NOME "Razão Social", E.NOME_FANTASIA "Fantasia",|
       T.DESCRICAO "Tipo"|
  FROM KESTO_VEN.V_ENTIDADE E|
  JOIN KESTO_VEN.RELACIONAMENTO_ENTIDADE RE ON RE.ID_ENTIDADE = E.ID_ENTIDADE|
  JOIN KESTO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE|
 WHERE T.CODIGO_TIPO_ENTIDADE IN (1, 3)|)";
// EXISTS, rather than a join, keeps an entity with several warehouses from being repeated once per
// warehouse. The group depends on the alias E of kSqlEntidades.
constexpr LinhasSql kSqlEntidadeComArmazem = R"(   AND EXISTS (SELECT 1 FROM KESTO_VEN.ARMAZEM_EXPORTACAO A WHERE A.ID_ENTIDADE = E.ID_ENTIDADE)|)";
constexpr LinhasSql kPartesPesquisaEntidade[] = {kSqlEntidades};
constexpr LinhasSql kPartesPesquisaEntidadeArmazem[] = {kSqlEntidades, kSqlEntidadeComArmazem};

// Key 0 must hold client codes when this runs. kPartesPesquisaOrdemCompra reads supplier codes
// from the same key, so the list has to be refilled when going from one search to the other. There
// is no company filter: invoiced orders of the client come from whichever company issued them.
constexpr LinhasSql kPartesPesquisaPedidoFaturado[] = {R"(SELECT NUMERO_PEDIDO "Número Pedido", TRUNC(DATA_FATURAMENTO) "Data Faturamento"|
  FROM KESTO_VEN.PEDIDO|
 WHERE SITUACAO = 'F'|
   AND CODIGO_CLIENTE IN (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0)|)"};

// The first column joins year and number for display, so year 2020 and number 15 show as 2020/15.
// The row address goes along so that the chosen line can be read again by
// kPartesOrdemCompraPorLinha without taking that text apart. Key 0 must hold supplier codes here.
constexpr LinhasSql kPartesPesquisaOrdemCompra[] = {R"(SELECT O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA "Ordem Compra",|
       O.ANO_ORDEM_COMPRA "Ano", O.NUMERO_ORDEM_COMPRA "Número", O.DATA_EMISSAO "Data Emissão",|
       O.ROWID "ROWID"|
  FROM KESTO_MAT.ORDEM_COMPRA O|
 WHERE O.APROVADO = 'S' AND O.DATA_BAIXA IS NULL|
   AND O.CODIGO_FORNECEDOR IN (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0)|)"};

// Reads the row directly by its address and does not test again whether the order is approved or
// still open; those conditions belong to the search that supplied the address.
constexpr LinhasSql kPartesOrdemCompraPorLinha[] = {R"(SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KESTO_MAT.ORDEM_COMPRA|
 WHERE ROWID = :LINHA|)"};

// An invoice with a supplier belongs to that supplier's entity only; its client counts just when
// the supplier is null. Both places of :ENTIDADE must receive the same value. The OR stands at the
// top level of the WHERE, so a further condition needs brackets around the two branches, as in
// kPartesNotaEntradaDaEntidade. Invoices without a category are left out by the inner join.
constexpr LinhasSql kPartesPesquisaNotaEntrada[] = {R"(SELECT N.NOTA_ENTRADA "Nota", N.SERIE "Série", N.DATA_ENTRADA "Data Entrada", N.VALOR_TOTAL "Valor"|
  FROM KESTO_MAT.NOTA_ENTRADA N|
  JOIN KESTO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.ID_CATEGORIA_NOTA_ENTRADA = N.ID_CATEGORIA_NOTA_ENTRADA|
 WHERE N.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KESTO_MAT.FORNECEDOR F|
                                 JOIN KESTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE|
                                WHERE E.CODIGO_ENTIDADE = :ENTIDADE)|
    OR (N.CODIGO_FORNECEDOR IS NULL|
        AND N.CODIGO_CLIENTE IN (SELECT C2.CODIGO_CLIENTE FROM KESTO_FIN.CLIENTE C2|
                                  JOIN KESTO_VEN.ENTIDADE E2 ON E2.ID_ENTIDADE = C2.ID_ENTIDADE|
                                 WHERE E2.CODIGO_ENTIDADE = :ENTIDADE))|)"};

constexpr LinhasSql kPartesPesquisaAlmoxarifado[] = {R"(SELECT NOME "Nome", CODIGO_ALMOXARIFADO "Código" FROM KESTO_MAT.V_ALMOXARIFADO|
 WHERE CODIGO_EMPRESA = :EMPRESA|)"};

// No column of V_ENTIDADE is selected; the join serves only to leave out carriers that have no
// entity there. The statement has no WHERE, so an added filter must open one.
constexpr LinhasSql kPartesPesquisaTransportadora[] = {R"(SELECT T.RAZAO_SOCIAL "Razão Social", T.SEQUENCIAL_TRANSPORTADORA "Código"|
  FROM KESTO_VEN.TRANSPORTADORA T|
  JOIN KESTO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE|)"};

// The destinations of a station that addresses cold rooms have one; the others have none.
constexpr LinhasSql kSqlComCamara = R"(   AND ID_CAMARA IS NOT NULL|)";
// Exact opposite of kSqlComCamara, so the two split the active destinations with no overlap.
// ID_CAMARA carries no alias because the statements using it read a single view; joining another
// table with that column would make the name ambiguous.
constexpr LinhasSql kSqlSemCamara = R"(   AND ID_CAMARA IS NULL|)";
// Ends inside a WHERE so that either cold-room group can follow it directly.
constexpr LinhasSql kSqlPesquisaDestinos = R"(SELECT DESCRICAO "Descrição", CODIGO_DESTINO "Código" FROM KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT|
 WHERE ATIVO = 1|)";
constexpr LinhasSql kPartesPesquisaDestinoComCamara[] = {kSqlPesquisaDestinos, kSqlComCamara};
constexpr LinhasSql kPartesPesquisaDestinoSemCamara[] = {kSqlPesquisaDestinos, kSqlSemCamara};

// The headings come from the first branch and the second is matched to it by position, so both
// must keep the same column order. DISTINCT folds the many item rows of a transfer, but a list
// with two production dates still gives two rows. A list found in both sources also appears twice,
// since "Tipo" differs and UNION does not merge the rows.
constexpr LinhasSql kPartesPesquisaRomaneio[] = {R"(SELECT "N° Romaneio", "Data", "Tipo" FROM (|
  SELECT DISTINCT SEQUENCIAL_ROMANEIO "N° Romaneio", DATA_PRODUCAO "Data", 'Transferência' "Tipo"|
    FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL|
  UNION|
  SELECT SEQUENCIAL_ROMANEIO, DATA_SAIDA, 'Local' FROM KESTO_VEN.ROMANEIO)|
 ORDER BY "Data" DESC, "N° Romaneio" DESC|)"};

// The inner join leaves out sales orders that have no destination. There is no company or status
// filter.
constexpr LinhasSql kPartesPesquisaOrdemVenda[] = {R"(SELECT O.ID_ORDEM_VENDA "Código OV", O.NUMERO_REFERENCIA_FRIGORIFICO "Nº Ref. Frigorifico",|
       O.NUMERO_REFERENCIA_CLIENTE "Nº Ref. Cliente", O.DESCRICAO "Descrição OV",|
       D.SIGLA "Sigla Destino", D.DESCRICAO "Descrição Destino"|
  FROM KESTO_VEN.ORDEM_VENDA O|
  JOIN KESTO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = O.ID_DESTINO_ABATE|)"};

// The truck weighings created in the last three days up to today, whatever the hour (the creation day is
// compared, so today's count).
constexpr LinhasSql kSqlJanelaPesagem = R"(   AND TRUNC(P.DATA_CRIACAO) BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE)|)";
// A null CANCELADO counts as not cancelled. The alias P is part of the contract with
// kSqlJanelaPesagem, which is also appended to kSqlPesagemDaEmpresa.
constexpr LinhasSql kSqlPesquisaPesagens = R"(SELECT P.PLACA "Placa", P.UF "UF", P.ID_PESAGEM "Pesagem",|
       P.DATA_PESAGEM_TARA "Data Pesagem Tara", P.OBSERVACAO "Observação"|
  FROM KESTO_PEC.PESAGEM P|
  LEFT JOIN KESTO_PEC.CATEGORIA_PESAGEM C ON C.ID_CATEGORIA_PESAGEM = P.ID_CATEGORIA_PESAGEM|
 WHERE P.CODIGO_EMPRESA = :EMPRESA AND NVL(P.CANCELADO, 0) = 0|)";
constexpr LinhasSql kSqlPesagensOrdem = R"( ORDER BY P.ID_PESAGEM DESC|)";
// Worked example of the window: on the 10th it takes weighings created from the 7th at midnight to
// the end of the 10th, four calendar days counting today.
constexpr LinhasSql kPartesPesquisaPesagem[] = {kSqlPesquisaPesagens, kSqlJanelaPesagem, kSqlPesagensOrdem};

// A null ATIVO counts as active here, unlike the label layouts below, where only an explicit 1
// passes.
constexpr LinhasSql kPartesPesquisaProcedencia[] = {R"(SELECT DESCRICAO "Descrição", ID_DESTINO_ABATE "Código" FROM KESTO_PEC.DESTINO_ABATE|
 WHERE NVL(ATIVO, 1) = 1 AND TIPO_DESTINO = 'P'|)"};

constexpr LinhasSql kPartesPesquisaCategoria[] = {R"(SELECT CODIGO_CATEGORIA "Código", DESCRICAO "Descrição"|
  FROM KESTO_VEN.CATEGORIA_RECEPCAO_PRODUTO|)"};

constexpr LinhasSql kPartesPesquisaLayoutEtiqueta[] = {R"(SELECT ID_LAYOUT_EXP "Código", DESCRICAO "Descrição" FROM KESTO_VEN.LAYOUT_EXP|
 WHERE ATIVO = 1 AND CODIGO_EMPRESA = :EMPRESA|)"};

constexpr LinhasSql kPartesPesquisaIdioma[] = {R"(SELECT DESCRICAO "Descrição", ID_IDIOMA "Código" FROM KESTO_PCP.IDIOMA|)"};

// ---- the header's exit checks and document rules ----

constexpr LinhasSql kPartesSifFornecedor[] = {R"(SELECT F.SIF FROM KESTO_MAT.FORNECEDOR F|
  JOIN KESTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE|
 WHERE E.CODIGO_ENTIDADE = :CODIGO|)"};

constexpr LinhasSql kPartesNomeAlmoxarifado[] = {R"(SELECT NOME FROM KESTO_MAT.V_ALMOXARIFADO|
 WHERE CODIGO_ALMOXARIFADO = :CODIGO AND CODIGO_EMPRESA = :EMPRESA|)"};

// Returns the id besides the code because users enter the code, while the received boxes store
// ID_DESTINO_RECEPCAO_PRODUTO.
constexpr LinhasSql kSqlDestino = R"(SELECT DESCRICAO, CODIGO_DESTINO, ID_DESTINO_RECEPCAO_PRODUTO|
  FROM KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT|
 WHERE CODIGO_DESTINO = :CODIGO AND ATIVO = 1|)";
// Uses the same cold-room groups as the search, so a typed code is accepted only if the matching
// search would also list it.
constexpr LinhasSql kPartesDestinoComCamara[] = {kSqlDestino, kSqlComCamara};
constexpr LinhasSql kPartesDestinoSemCamara[] = {kSqlDestino, kSqlSemCamara};

constexpr LinhasSql kPartesCategoriaPorFaixaPeso[] = {R"(SELECT CLASSIFICAR_POR_FAIXA_PESO FROM KESTO_VEN.CATEGORIA_RECEPCAO_PRODUTO|
 WHERE CODIGO_CATEGORIA = :CODIGO|)"};

constexpr LinhasSql kPartesDescricaoCategoria[] = {R"(SELECT DESCRICAO FROM KESTO_VEN.CATEGORIA_RECEPCAO_PRODUTO|
 WHERE CODIGO_CATEGORIA = :CODIGO|)"};

// The brackets around the supplier and client branches are essential: without them the client
// branch would ignore the invoice number. Both LEFT JOINs keep an invoice that has no category or
// whose company has no parameter row, with nulls in those settings. The number alone may match
// several series, so more than one row can come back, lowest SITUACAO first.
constexpr LinhasSql kPartesNotaEntradaDaEntidade[] = {R"(SELECT N.SERIE, N.SITUACAO, C.POSSUI_RECEPCAO_FISICA, P.RECEPCAO_FISICA|
  FROM KESTO_MAT.NOTA_ENTRADA N|
  LEFT JOIN KESTO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.ID_CATEGORIA_NOTA_ENTRADA = N.ID_CATEGORIA_NOTA_ENTRADA|
  LEFT JOIN KESTO_MAT.NOTA_ENTRADA_PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA|
 WHERE N.NOTA_ENTRADA = :NUMERO|
   AND (N.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KESTO_MAT.FORNECEDOR F|
                                  JOIN KESTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE|
                                 WHERE E.CODIGO_ENTIDADE = :ENTIDADE)|
        OR (N.CODIGO_FORNECEDOR IS NULL|
            AND N.CODIGO_CLIENTE IN (SELECT C2.CODIGO_CLIENTE FROM KESTO_FIN.CLIENTE C2|
                                      JOIN KESTO_VEN.ENTIDADE E2 ON E2.ID_ENTIDADE = C2.ID_ENTIDADE|
                                     WHERE E2.CODIGO_ENTIDADE = :ENTIDADE)))|
 ORDER BY N.SITUACAO|)"};

// There is no DISTINCT: a number is repeated for each box read under it. Boxes without a number
// are skipped, so the first row belongs to the earliest box that has one.
constexpr LinhasSql kPartesNotaEntradaDosItens[] = {R"(SELECT NUMERO_NOTA_ENTRADA FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
 WHERE ID_RECEPCAO_PRODUTO = :ID AND NUMERO_NOTA_ENTRADA IS NOT NULL ORDER BY ID_ITEM_RECEPCAO_PRODUTO|)"};

constexpr LinhasSql kPartesExisteRomaneio[] = {R"(SELECT /*PRG #315*/ 1 FROM DUAL|
 WHERE EXISTS (SELECT 1 FROM KESTO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)|
    OR EXISTS (SELECT 1 FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO|
                WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)|)"};

// An unknown id gives no row rather than a 0, so the caller has to test for the presence of a row.
constexpr LinhasSql kPartesExisteOrdemVenda[] = {R"(SELECT 1 FROM KESTO_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = :ID|)"};

// Tests existence only, whatever the company or state of the order; kPartesClientePedidoVenda is
// the one that checks those.
constexpr LinhasSql kPartesExistePedido[] = {R"(SELECT 1 FROM KESTO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQ|)"};

// A row means that the order qualifies, even if its name is null: the LEFT JOIN keeps orders whose
// client is not found. No row means another company, an unknown order or a shipping list that is
// not open.
constexpr LinhasSql kPartesClientePedidoVenda[] = {R"(SELECT C.RAZAO_SOCIAL FROM KESTO_VEN.PEDIDO P|
  JOIN KESTO_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO|
  LEFT JOIN KESTO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE|
 WHERE P.SEQUENCIAL_PEDIDO = :SEQ AND P.CODIGO_EMPRESA = :EMPRESA|
   AND RO.LOCAL_EXPEDICAO = 'A' AND NVL(RO.EXPEDIDO, 0) = 0|
   AND NVL(RO.SITUACAO, 'E') = 'A'|)"};

// CANCELADO is returned instead of filtered, so a cancelled weighing can be told apart from one
// that does not exist or is too old. The search list hides the cancelled ones.
constexpr LinhasSql kSqlPesagemDaEmpresa = R"(SELECT P.PLACA, P.CANCELADO FROM KESTO_PEC.PESAGEM P|
 WHERE P.CODIGO_EMPRESA = :EMPRESA AND P.ID_PESAGEM = :ID|)";
constexpr LinhasSql kPartesPesagemDaEmpresa[] = {kSqlPesagemDaEmpresa, kSqlJanelaPesagem};

constexpr LinhasSql kPartesDescricaoProcedencia[] = {R"(SELECT DESCRICAO FROM KESTO_PEC.DESTINO_ABATE|
 WHERE ID_DESTINO_ABATE = :ID AND NVL(ATIVO, 1) = 1|)"};

// Applies the same two conditions as the search list, so an inactive layout or one of another
// company gives no row.
constexpr LinhasSql kPartesDescricaoLayoutEtiqueta[] = {R"(SELECT DESCRICAO FROM KESTO_VEN.LAYOUT_EXP|
 WHERE ID_LAYOUT_EXP = :ID AND ATIVO = 1 AND CODIGO_EMPRESA = :EMPRESA|)"};

constexpr LinhasSql kPartesDescricaoIdioma[] = {R"(SELECT DESCRICAO FROM KESTO_PCP.IDIOMA WHERE ID_IDIOMA = :ID|)"};

// The bind is converted, not the column: comparing a text column with a number would make Oracle
// convert every stored code and fail on one with letters. The match is therefore exact as text:
// 123 finds "123" but not "0123".
constexpr LinhasSql kPartesSequencialProdutoDoCodigo[] = {R"(SELECT SEQUENCIAL_PRODUTO FROM KESTO_VEN.PRODUTO WHERE CODIGO_PRODUTO = TO_CHAR(:CODIGO_PRODUTO)|)"};

// ---- the item grids ----

constexpr LinhasSql kSqlItensTotais = R"(SELECT /*PRG#315*/ G.*,|
       SUM(G.PESO) OVER () PESO_TOTAL,|
       SUM(G.QUANTIDADE_PC) OVER () QUANTIDADE_PC_TOTAL,|
       SUM(G.QUANTIDADE_CAIXA) OVER () QUANTIDADE_CAIXA_TOTAL|)";
// The header's rows are summed first, in one pass over its index entries, so the refresh after every box
// joins only the sums. Each sum's product is then looked up by its key: a join lets a server hash the whole
// product table for a dozen rows.
constexpr LinhasSql kSqlItensSomas = R"(  FROM (SELECT S.SEQUENCIAL_PRODUTO,|
               (SELECT P.CODIGO_PRODUTO FROM KESTO_VEN.PRODUTO P|
                 WHERE P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO) CODIGO_PRODUTO,|
               (SELECT P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO FROM KESTO_VEN.PRODUTO P|
                 WHERE P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO) PRODUTO,|
               (SELECT P.DESCRICAO FROM KESTO_VEN.PRODUTO P|
                 WHERE P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO) DESCRICAO,|
               D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO,|
               S.CODIGO_ALMOXARIFADO, A.NOME NOME_ALMOXARIFADO,|
               S.PESO, S.PESO / NULLIF(S.QUANTIDADE_PC, 0) PESO_ITEM,|
               S.QUANTIDADE_PC, S.QUANTIDADE_CAIXA|
          FROM (SELECT I.SEQUENCIAL_PRODUTO, I.ID_DESTINO_RECEPCAO_PRODUTO, I.CODIGO_ALMOXARIFADO,|
                       SUM(I.PESO) PESO, SUM(I.QUANTIDADE) QUANTIDADE_PC, COUNT(*) QUANTIDADE_CAIXA|
                  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
                 WHERE I.ID_RECEPCAO_PRODUTO = :id_recepcao_produto|
                 GROUP BY I.SEQUENCIAL_PRODUTO, I.ID_DESTINO_RECEPCAO_PRODUTO, I.CODIGO_ALMOXARIFADO) S|
          LEFT JOIN KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D|
            ON D.ID_DESTINO_RECEPCAO_PRODUTO = S.ID_DESTINO_RECEPCAO_PRODUTO|
          LEFT JOIN KESTO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = S.CODIGO_ALMOXARIFADO|)";
// A box whose product is not in the table has no row, nor a share of the totals.
constexpr LinhasSql kSqlItensComProduto = R"(         WHERE EXISTS (SELECT 1 FROM KESTO_VEN.PRODUTO P|
                        WHERE P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO)) G|
 ORDER BY G.CODIGO_PRODUTO, G.CODIGO_DESTINO, G.CODIGO_ALMOXARIFADO|)";
// The groups form a statement only in this order: the first selects from G, the second opens the
// subquery and the third closes it and names it G. Three boxes of 10, 12 and 14 kg with 4 pieces
// each give one row of 36 kg, 12 pieces, 3 boxes and 3 kg per piece. With zero pieces NULLIF turns
// the weight per piece into null instead of a division error. The totals are repeated on each row.
constexpr LinhasSql kPartesItensRecepcaoProduto[] = {kSqlItensTotais, kSqlItensSomas, kSqlItensComProduto};

// Without a quantity the weight per unit falls back to the whole weight: 30 kg with quantity 6
// gives 5, with a null or zero quantity it gives 30. The product grid returns null in that case.
// The totals are summed over the grouped rows and repeated on each.
constexpr LinhasSql kPartesItensRecepcaoMaterial[] = {R"(SELECT G.*,|
       SUM(G.PESO) OVER () PESO_TOTAL,|
       SUM(G.QUANTIDADE) OVER () QUANTIDADE_TOTAL|
  FROM (SELECT M.CODIGO_MATERIAL, M.CODIGO_MATERIAL || ' - ' || M.NOME MATERIAL, M.NOME,|
               SUM(I.PESO) PESO,|
               CASE WHEN NVL(SUM(I.QUANTIDADE), 0) = 0 THEN SUM(I.PESO)|
                    ELSE SUM(I.PESO) / SUM(I.QUANTIDADE) END PESO_MATERIAL,|
               SUM(I.QUANTIDADE) QUANTIDADE|
          FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL I|
          JOIN KESTO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL|
         WHERE I.ID_RECEPCAO_PRODUTO = :id_recepcao_produto|
         GROUP BY M.CODIGO_MATERIAL, M.NOME) G|
 ORDER BY G.CODIGO_MATERIAL|)"};

// ---- materials ----

constexpr LinhasSql kPartesMaterial[] = {R"(SELECT M.NOME, NVL(M.PESO_BRUTO, 0) PESO_BRUTO, G.NOME GRUPO, F.NOME FAMILIA|
  FROM KESTO_MAT.MATERIAL M|
  LEFT JOIN KESTO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA|
  LEFT JOIN KESTO_MAT.GRUPO G ON G.CODIGO_GRUPO = M.CODIGO_GRUPO|
                         AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA|
 WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL|)"};

// Returns the material's whole history, so only the first row tells the current state. The id
// settles rows with the same date. No row means the material has no blocking history.
constexpr LinhasSql kPartesBloqueioMaterial[] = {R"(SELECT /*PRG #1497*/ TIPO FROM KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL|
 WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL|
 ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO_MATERIAL DESC|)"};

// The arguments are passed by position, so their order must follow the parameters of INCLUIR. As a
// PL/SQL block it needs the semicolon after END, whereas the plain SQL statements here must go
// without one.
constexpr LinhasSql kPartesIncluiItemMaterial[] = {R"(BEGIN|
  KESTO_VEN.PKG_ITEM_RECEPCAO_MATERIAL.INCLUIR(:p_id_recepcao_produto, :p_codigo_material, :p_peso, :p_quantidade, :p_forma_entrada);|
END;|)"};

// ---- the received-items dialogs ----

constexpr LinhasSql kPartesCaixasRecebidas[] = {R"(SELECT /*PRG #316*/ X.*,|
       CASE WHEN X.QUANTIDADE_PC_TOTAL = 0 THEN 0|
            ELSE X.PESO_TOTAL / X.QUANTIDADE_PC_TOTAL END PESO_MEDIO_PECA,|
       CASE WHEN X.QUANTIDADE_CAIXA_TOTAL = 0 THEN 0|
            ELSE X.PESO_TOTAL / X.QUANTIDADE_CAIXA_TOTAL END PESO_MEDIO_CAIXA|
  FROM (SELECT I.ROWID ID,|
               ROW_NUMBER() OVER (ORDER BY CASE WHEN P.SITUACAO = 'I' THEN 0 ELSE 1 END,|
                                           I.ID_ITEM_RECEPCAO_PRODUTO DESC) SEQUENCIA,|
               I.PESO,|
               NVL(I.QUANTIDADE, 0) QUANTIDADE_PC,|
               1 QUANTIDADE_CAIXA,|
               I.NUMERO_CAIXA,|
               I.SEQUENCIAL_PRODUTO,|
               I.ID_RECEPCAO_PRODUTO,|
               I.ID_ITEM_RECEPCAO_PRODUTO,|
               I.CODIGO_ALMOXARIFADO,|
               R.SEQUENCIAL_PEDIDO_EXPORTACAO,|
               SUM(NVL(I.PESO, 0)) OVER () PESO_TOTAL,|
               SUM(NVL(I.QUANTIDADE, 0)) OVER () QUANTIDADE_PC_TOTAL,|
               COUNT(*) OVER () QUANTIDADE_CAIXA_TOTAL,|
               I.DATA_VALIDADE,|
               I.NUMERO_LOTE,|
               I.DATA_PRODUCAO,|
               I.ID_DESTINO_RECEPCAO_PRODUTO,|
               D.CODIGO_DESTINO,|
               D.DESCRICAO DESCRICAO_DESTINO,|
               NVL(I.ID_GANCHEIRA, 0) ID_GANCHEIRA,|
               I.SIF,|
               I.ETIQUETA_FORNECEDOR,|
               I.ID_PALLET,|
               CASE WHEN P.SITUACAO = 'I' THEN 0 ELSE 1 END ORDEM|
          FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
          JOIN KESTO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO|
          JOIN KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D|
            ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO|
          LEFT JOIN KESTO_PCP.PALLET P ON P.ID_PALLET = I.ID_PALLET|
         WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
           AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) X|
 ORDER BY X.ORDEM, X.ID_ITEM_RECEPCAO_PRODUTO DESC|)"};

// Expects the destination's id, not the code that users see, and finds the box by its item id
// rather than by ROWID as the delete does.
constexpr LinhasSql kPartesAlteraDestinoCaixa[] = {R"(UPDATE /*PRG #316*/ KESTO_VEN.ITEM_RECEPCAO_PRODUTO|
   SET ID_DESTINO_RECEPCAO_PRODUTO = :ID_DESTINO_RECEPCAO_PRODUTO|
 WHERE ID_ITEM_RECEPCAO_PRODUTO = :OLD_ID_ITEM_RECEPCAO_PRODUTO|)"};

// The address is the one kPartesCaixasRecebidas returns as ID. If the row is already gone, the
// delete affects no rows and raises no error.
constexpr LinhasSql kPartesExcluiCaixaRecebida[] = {R"(DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ROWID = :OLD_ID|)"};

// USER is the account of the database session, whereas kPartesDireitosFuncionario takes the name
// as a bind; the two read the same employee only when that bind holds the session's account.
constexpr LinhasSql kPartesFuncionarioItens[] = {R"(SELECT PERMITE_ESTORNAR_RECEPCAO, PESO_MANUAL, PERMITIR_PESAGEM_RECEPCAO_AUT,|
       OBRIGA_NUMERO_CAIXA_RECEPCAO|
  FROM KESTO_RH.FUNCIONARIO|
 WHERE USERNAME = USER|)"};

// Takes active destinations with or without a cold room, unlike the two searches of the header.
constexpr LinhasSql kPartesPesquisaDestinoAtivo[] = {R"(SELECT DESCRICAO "Descrição", CODIGO_DESTINO "Código"  FROM KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT WHERE ATIVO = 1|)"};

constexpr LinhasSql kPartesDescricaoDestinoAtivo[] = {R"(SELECT DESCRICAO FROM KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT|
 WHERE ATIVO = 1 AND CODIGO_DESTINO = :CODIGO_DESTINO|)"};

// Entries without weight count as zero in the mean: 10, 20 and null give 30 / 3 = 10, where a
// plain AVG would give 15. The mean is per entry, not per unit. SEQUENCIA is computed on each run,
// so the numbers close up after a deletion.
constexpr LinhasSql kPartesMateriaisRecebidos[] = {R"(SELECT M.ROWID ID,|
       ROW_NUMBER() OVER (ORDER BY M.ID_ITEM_RECEPCAO_MATERIAL) SEQUENCIA,|
       M.PESO,|
       M.QUANTIDADE,|
       M.ID_ITEM_RECEPCAO_MATERIAL,|
       AVG(NVL(M.PESO, 0)) OVER () PESO_MEDIO,|
       SUM(NVL(M.PESO, 0)) OVER () PESO_TOTAL|
  FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL M|
 WHERE M.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
   AND M.CODIGO_MATERIAL = :CODIGO_MATERIAL|
 ORDER BY M.ID_ITEM_RECEPCAO_MATERIAL|)"};

constexpr LinhasSql kPartesExcluiMaterialRecebido[] = {R"(DELETE FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL WHERE ROWID = :OLD_ID|)"};

}  // namespace cabecalho

// Namespace-level constants are private to their source file by default; the extern declarations
// in the included header are what make these visible elsewhere. The arrays are constexpr and so
// are ready before any run-time initialisation. Each constant must name its own array, since a
// swapped pair would still compile.
const TextoSql kDireitosFuncionario{cabecalho::kPartesDireitosFuncionario};
const TextoSql kParametrosTara{cabecalho::kPartesParametrosTara};
const TextoSql kParametroBalancaEstacao{cabecalho::kPartesParametroBalancaEstacao};
const TextoSql kBalancasEstacao{cabecalho::kPartesBalancasEstacao};
const TextoSql kLayoutPalletHomogeneo{cabecalho::kPartesLayoutPalletHomogeneo};
const TextoSql kPacotesGrf{cabecalho::kPartesPacotesGrf};
const TextoSql kPesquisaPedidosEmpresa{cabecalho::kPartesPesquisaPedidosEmpresa};
const TextoSql kPesquisaPedidosVendaEmpresa{cabecalho::kPartesPesquisaPedidosVendaEmpresa};
const TextoSql kSequencialPedidoPorNumero{cabecalho::kPartesSequencialPedidoPorNumero};
const TextoSql kPesquisaEntidade{cabecalho::kPartesPesquisaEntidade};
const TextoSql kPesquisaEntidadeArmazem{cabecalho::kPartesPesquisaEntidadeArmazem};
const TextoSql kPesquisaPedidoFaturado{cabecalho::kPartesPesquisaPedidoFaturado};
const TextoSql kPesquisaOrdemCompra{cabecalho::kPartesPesquisaOrdemCompra};
const TextoSql kOrdemCompraPorLinha{cabecalho::kPartesOrdemCompraPorLinha};
const TextoSql kPesquisaNotaEntrada{cabecalho::kPartesPesquisaNotaEntrada};
const TextoSql kPesquisaAlmoxarifado{cabecalho::kPartesPesquisaAlmoxarifado};
const TextoSql kPesquisaTransportadora{cabecalho::kPartesPesquisaTransportadora};
// This constant and the next must be chosen by the same station setting as kDestinoComCamara and
// kDestinoSemCamara, or a destination picked from the list would fail its exit check.
const TextoSql kPesquisaDestinoComCamara{cabecalho::kPartesPesquisaDestinoComCamara};
const TextoSql kPesquisaDestinoSemCamara{cabecalho::kPartesPesquisaDestinoSemCamara};
const TextoSql kPesquisaRomaneio{cabecalho::kPartesPesquisaRomaneio};
const TextoSql kPesquisaOrdemVenda{cabecalho::kPartesPesquisaOrdemVenda};
const TextoSql kPesquisaPesagem{cabecalho::kPartesPesquisaPesagem};
const TextoSql kPesquisaProcedencia{cabecalho::kPartesPesquisaProcedencia};
const TextoSql kPesquisaCategoria{cabecalho::kPartesPesquisaCategoria};
const TextoSql kPesquisaLayoutEtiqueta{cabecalho::kPartesPesquisaLayoutEtiqueta};
const TextoSql kPesquisaIdioma{cabecalho::kPartesPesquisaIdioma};
const TextoSql kSifFornecedor{cabecalho::kPartesSifFornecedor};
const TextoSql kNomeAlmoxarifado{cabecalho::kPartesNomeAlmoxarifado};
const TextoSql kDestinoComCamara{cabecalho::kPartesDestinoComCamara};
const TextoSql kDestinoSemCamara{cabecalho::kPartesDestinoSemCamara};
const TextoSql kCategoriaPorFaixaPeso{cabecalho::kPartesCategoriaPorFaixaPeso};
const TextoSql kDescricaoCategoria{cabecalho::kPartesDescricaoCategoria};
const TextoSql kNotaEntradaDaEntidade{cabecalho::kPartesNotaEntradaDaEntidade};
const TextoSql kNotaEntradaDosItens{cabecalho::kPartesNotaEntradaDosItens};
const TextoSql kExisteRomaneio{cabecalho::kPartesExisteRomaneio};
const TextoSql kExisteOrdemVenda{cabecalho::kPartesExisteOrdemVenda};
const TextoSql kExistePedido{cabecalho::kPartesExistePedido};
const TextoSql kClientePedidoVenda{cabecalho::kPartesClientePedidoVenda};
const TextoSql kPesagemDaEmpresa{cabecalho::kPartesPesagemDaEmpresa};
const TextoSql kDescricaoProcedencia{cabecalho::kPartesDescricaoProcedencia};
const TextoSql kDescricaoLayoutEtiqueta{cabecalho::kPartesDescricaoLayoutEtiqueta};
const TextoSql kDescricaoIdioma{cabecalho::kPartesDescricaoIdioma};
const TextoSql kSequencialProdutoDoCodigo{cabecalho::kPartesSequencialProdutoDoCodigo};
const TextoSql kItensRecepcaoProduto{cabecalho::kPartesItensRecepcaoProduto};
const TextoSql kItensRecepcaoMaterial{cabecalho::kPartesItensRecepcaoMaterial};
// The group is joined on both group and family code, because a group code shared by two families
// would otherwise return the material twice. A missing group or family leaves a null name, and a
// null gross weight becomes 0.
const TextoSql kMaterial{cabecalho::kPartesMaterial};
const TextoSql kBloqueioMaterial{cabecalho::kPartesBloqueioMaterial};
const TextoSql kIncluiItemMaterial{cabecalho::kPartesIncluiItemMaterial};
// SEQUENCIA is numbered with the same sort as the final ORDER BY, so it runs from 1 down the list.
// A box without a pallet falls into the ELSE branch and sorts with those whose pallet is not in
// situation "I". Boxes of 18 and 22 kg with 4 and 6 pieces give totals of 40 kg and 10 pieces,
// hence 4 kg per piece and 20 kg per box; a total of zero pieces gives 0.
const TextoSql kCaixasRecebidas{cabecalho::kPartesCaixasRecebidas};
const TextoSql kAlteraDestinoCaixa{cabecalho::kPartesAlteraDestinoCaixa};
const TextoSql kExcluiCaixaRecebida{cabecalho::kPartesExcluiCaixaRecebida};
const TextoSql kFuncionarioItens{cabecalho::kPartesFuncionarioItens};
const TextoSql kPesquisaDestinoAtivo{cabecalho::kPartesPesquisaDestinoAtivo};
const TextoSql kDescricaoDestinoAtivo{cabecalho::kPartesDescricaoDestinoAtivo};
const TextoSql kMateriaisRecebidos{cabecalho::kPartesMateriaisRecebidos};
const TextoSql kExcluiMaterialRecebido{cabecalho::kPartesExcluiMaterialRecebido};

}  // namespace recepcao_sql
