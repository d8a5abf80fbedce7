/*
 * Holds the SELECT statements for receiving shipped goods back into stock against an outgoing
 * invoice: finding the entity, its document, the destination, the product and the box, and
 * totalling what has been received. Nothing here writes to the database. The text is cut into
 * fragments in the inner namespace, the arrays after them put the fragments in SQL order, and the
 * constants at the end give each array the name callers use. Variants of a statement differ by one
 * or two fragments and share the rest, so a change to a shared fragment reaches all statements
 * that list it. The key read with a document, SEQUENCIAL_NOTA_SAIDA, is what the product and box
 * statements bind to stay within that document.
 */
#include "reception/sql/TextosRetornoEstoque.h"

namespace recepcao_sql {

namespace retorno {

// ---- the header's lookups ----
constexpr LinhasSql kSqlPesquisaEntidade = R"(SELECT E.CPF_CNPJ "CPF/CNPJ", E.CODIGO_ENTIDADE "Código", E.NOME "Razão Social",|
       E.NOME_FANTASIA "Fantasia", T.DESCRICAO "Tipo"|
  FROM KESTO_VEN.V_ENTIDADE E|
  JOIN KESTO_VEN.RELACIONAMENTO_ENTIDADE RE ON RE.ID_ENTIDADE = E.ID_ENTIDADE|
  JOIN KESTO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE|
 WHERE T.CODIGO_TIPO_ENTIDADE IN (1, 3)|)";
// The entity's fiscal documents: what the search lists, and what the exit
// check reads of the typed one.
constexpr LinhasSql kSqlColunasPesquisaDocumento =
    R"(SELECT NS.NOTA_SAIDA "Nota", NS.SERIE "Série", NS.DATA_SAIDA "Data Saída", NS.VALOR_TOTAL "Valor"|)";
// Shared by the valid and the cancelled lookup, so both return the same columns and can be read by
// the same code.
constexpr LinhasSql kSqlColunasDocumento = R"(SELECT NS.SERIE, NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA|)";
// The entity matches in two ways: as one of the group's own companies, by equal tax number, or as
// a customer tied to the entity. Both ORs stand in parentheses because later fragments append AND
// conditions; without them an AND would bind to the last alternative only. :CODIGO_ENTIDADE occurs
// twice and must carry the same value in both places.
constexpr LinhasSql kSqlDocumentosEntidade = R"(  FROM KESTO_MAT.NOTA_SAIDA NS|
 WHERE (NS.ESPECIE = 'NFe' OR NS.ID_CUPOM IS NOT NULL)|
   AND (NS.CODIGO_EMPRESA IN (SELECT EM.CODIGO_EMPRESA FROM KESTO_FIS.EMPRESA EM, KESTO_VEN.ENTIDADE EN|
                               WHERE EN.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND EM.CGC = EN.CPF_CNPJ)|
        OR NS.CODIGO_CLIENTE IN (SELECT CL.CODIGO_CLIENTE FROM KESTO_FIN.CLIENTE CL, KESTO_VEN.ENTIDADE EN|
                                  WHERE EN.CODIGO_ENTIDADE = :CODIGO_ENTIDADE|
                                    AND CL.ID_ENTIDADE = EN.ID_ENTIDADE))|)";
// Leaves out every situation but these two, so a cancelled document can't come out of a statement
// holding this line.
constexpr LinhasSql kSqlDocumentoValido = R"(   AND NS.SITUACAO IN ('I', 'R')|)";
// Oracle sorts nulls first in a descending order, so documents without an exit date head the list.
constexpr LinhasSql kSqlOrdemPesquisaDocumento = R"( ORDER BY NS.DATA_SAIDA DESC|)";
// The series is not part of the condition, so one number can return several documents and the
// order line decides which comes first.
constexpr LinhasSql kSqlNumeroDocumento = R"(   AND NS.NOTA_SAIDA = :NOTA_SAIDA|)";
// Takes the place of the valid situations in the otherwise identical lookup, which lets a caller
// tell a cancelled document from one that does not exist.
constexpr LinhasSql kSqlDocumentoCancelado = R"(   AND NS.SITUACAO = 'C'|)";
// The key breaks ties on the date, so the first row is the same on every run: of two documents
// numbered 500 that left at the same moment with keys 81 and 94, the one with key 94 comes first.
constexpr LinhasSql kSqlOrdemDocumento = R"( ORDER BY NS.DATA_SAIDA DESC, NS.SEQUENCIAL_NOTA_SAIDA DESC|)";
// The destinations of a station that addresses cold rooms have one; the
// others have none.
constexpr LinhasSql kSqlPesquisaDestino = R"(SELECT DESCRICAO "Descrição", CODIGO_DESTINO "Código"|
  FROM KESTO_VEN.DESTINO_RECEPCAO_PRODUTO WHERE ATIVO = 1|)";
// Resolves a typed code to the destination's key under the same active condition as the search. It
// ends inside the WHERE so that one of the two cold-room lines can follow.
constexpr LinhasSql kSqlDestino = R"(SELECT DESCRICAO, CODIGO_DESTINO, ID_DESTINO_RECEPCAO_PRODUTO|
  FROM KESTO_VEN.DESTINO_RECEPCAO_PRODUTO WHERE CODIGO_DESTINO = :CODIGO AND ATIVO = 1|)";
// This line and the next exclude each other. A code that exists but belongs to the other kind of
// destination returns no row.
constexpr LinhasSql kSqlComCamara = R"(   AND ID_CAMARA IS NOT NULL|)";
constexpr LinhasSql kSqlSemCamara = R"(   AND ID_CAMARA IS NULL|)";

// ---- the form's own queries ----
constexpr LinhasSql kSqlParametrosVendas = R"(SELECT TARA_RECEPCAO, ARREDONDA_PESO_GANCHEIRA FROM KESTO_VEN.PARAMETROS|
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA|)";
// The default scale comes first and the rest follow by key. NVL is needed because Oracle puts
// nulls first in a descending order: with item 7 holding null and item 9 holding 1, item 9 leads,
// while without NVL item 7 would. The columns of P belong to the station's parameters and so
// repeat on each of their scale rows.
constexpr LinhasSql kSqlBalancasDaEstacao = R"(SELECT I.DESCRICAO_BALANCA, B.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM,|
       P.PERMITE_ENDERECAR_CAMARA, P.PORTA_IMPRESSORA_1|
  FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM I|
  JOIN KESTO_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA|
  JOIN KESTO_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = I.ID_PARAMETRO_BALANCA|
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.ESTACAO = :ESTACAO|
 ORDER BY NVL(I.PADRAO, 0) DESC, I.ID_PARAMETRO_BALANCA_ITEM|)";
// The products received so far, one row per product, destination and
// warehouse, with the totals over all the reception's boxes. The boxes are
// summed first, in one pass over the reception's index entries, and only the
// sums are joined and summed again by what the rows show: the refresh after
// every box neither joins each box row nor reads the boxes again per total.
constexpr LinhasSql kSqlItensDoCabecalho = R"(SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,|
       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO CODIGO_DESCRICAO_PRODUTO,|
       P.DESCRICAO DESCRICAO_PRODUTO, D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO,|
       S.CODIGO_ALMOXARIFADO, A.NOME NOME_ALMOXARIFADO,|
       SUM(S.PESO) PESO,|
       CASE WHEN SUM(S.QUANTIDADE_PC) > 0 THEN SUM(S.PESO) / SUM(S.QUANTIDADE_PC) ELSE 0 END PESO_ITEM,|
       SUM(S.QUANTIDADE_PC) QUANTIDADE_PC, SUM(S.QUANTIDADE_CAIXA) QUANTIDADE_CAIXA,|
       MAX(S.PESO_TOTAL) PESO_TOTAL, MAX(S.QUANTIDADE_PC_TOTAL) QUANTIDADE_PC_TOTAL,|
       MAX(S.QUANTIDADE_CAIXA_TOTAL) QUANTIDADE_CAIXA_TOTAL|
  FROM (SELECT G.*, SUM(G.PESO) OVER () PESO_TOTAL, SUM(G.QUANTIDADE_PC) OVER () QUANTIDADE_PC_TOTAL,|
               SUM(G.QUANTIDADE_CAIXA) OVER () QUANTIDADE_CAIXA_TOTAL|
          FROM (SELECT I.SEQUENCIAL_PRODUTO, I.ID_DESTINO_RECEPCAO_PRODUTO, I.CODIGO_ALMOXARIFADO,|
                       SUM(I.PESO) PESO, SUM(NVL(I.QUANTIDADE, 0)) QUANTIDADE_PC, COUNT(*) QUANTIDADE_CAIXA|
                  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
                 WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|
                 GROUP BY I.SEQUENCIAL_PRODUTO, I.ID_DESTINO_RECEPCAO_PRODUTO, I.CODIGO_ALMOXARIFADO) G) S|
  JOIN KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = S.ID_DESTINO_RECEPCAO_PRODUTO|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO|
  LEFT JOIN KESTO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = S.CODIGO_ALMOXARIFADO|
 GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO, P.DESCRICAO, D.DESCRICAO,|
          D.CODIGO_DESTINO, S.CODIGO_ALMOXARIFADO, A.NOME|
 ORDER BY P.CODIGO_PRODUTO|)";

// ---- the product and the box of the document ----
// The products the document shipped: those of its order's lots and, for a
// coupon document, those of its coupon's items, whose boxes the box check
// finds too; as the list of an IN, opened on the condition's own line.
constexpr LinhasSql kSqlProdutoExpedidoOnde = R"( WHERE P.SEQUENCIAL_PRODUTO IN (SELECT IP.SEQUENCIAL_PRODUTO|)";
// The same opening for a statement that already has its WHERE. Both openings leave a parenthesis
// and a SELECT unfinished, so the fragment of shipped products must come directly after them.
constexpr LinhasSql kSqlProdutoExpedidoE = R"(   AND P.SEQUENCIAL_PRODUTO IN (SELECT IP.SEQUENCIAL_PRODUTO|)";
// Completes the opened subquery, and its last parenthesis closes the IN list. A document without
// an order gets nothing from the first branch and one without a coupon nothing from the second, so
// either kind works with the same text. An order item counts only once it has a lot, since
// ITEM_PEDIDO_LOTE is inner joined. Statements using this must name the product table P.
constexpr LinhasSql kSqlProdutosExpedidos = R"(  FROM KESTO_MAT.NOTA_SAIDA NS|
  JOIN KESTO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO|
  JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO|
  JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO|
 WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA|
UNION|
SELECT CI.SEQUENCIAL_PRODUTO|
  FROM KESTO_MAT.NOTA_SAIDA NS|
  JOIN KESTO_PDV.CUPOM C ON C.ID_CUPOM = NS.ID_CUPOM|
  JOIN KESTO_PDV.CUPOM_ITEM CI ON CI.ID_CUPOM = C.ID_CUPOM|
 WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA)|)";
// The IN list does not multiply products; DISTINCT only merges those that show the same
// description and code.
constexpr LinhasSql kSqlPesquisaProduto = R"(SELECT DISTINCT P.DESCRICAO "Descrição", P.CODIGO_PRODUTO "Produto"|
  FROM KESTO_VEN.PRODUTO P|)";
// Each tare part is wrapped in NVL because a single null would make the whole sum null: 0.5, null
// and 1.2 give 1.7. The left joins keep a product that has no line, material, group or family,
// with nulls in those columns. A group is found by family and group code together, as the join
// does not rely on the group code alone.
constexpr LinhasSql kSqlProdutoDoDocumento = R"(SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,|
       NVL(P.TARA_PRODUCAO, 0) + NVL(P.TARA_CARRETILHA, 0) + NVL(P.TARA_GANCHEIRA, 0) TARA,|
       NVL(P.PESO_BRUTO, 0) PESO_BRUTO, NVL(P.UTILIZA_GANCHEIRA, 0) UTILIZA_GANCHEIRA,|
       NVL(P.QUANTIDADE_CAIXA_PALLET, 0) QUANTIDADE_CAIXA_PALLET, NVL(L.CARNE_COM_OSSO, 0) CARNE_COM_OSSO,|
       G.NOME GRUPO, F.NOME FAMILIA|
  FROM KESTO_VEN.PRODUTO P|
  LEFT JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA|
  LEFT JOIN KESTO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL|
  LEFT JOIN KESTO_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO|
  LEFT JOIN KESTO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA|
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO|)";
// Lists boxes reached through the document's order lots, with the weight and quantity of the order
// lot and not of the lot entry. NOT EXISTS hides the boxes this reception already holds, so the
// list shrinks as boxes are read; boxes in other receptions do not affect it.
constexpr LinhasSql kSqlPesquisaCaixa = R"(SELECT LE.NUMERO_CAIXA "Numero Caixa", P.CODIGO_PRODUTO "Código Produto", IPL.PESO "Peso",|
       IPL.QUANTIDADE "Quantidade"|
  FROM KESTO_MAT.NOTA_SAIDA NS|
  JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO|
  JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO|
  JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO|
 WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA|
   AND NOT EXISTS (SELECT 1 FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO IR|
                    WHERE IR.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND IR.NUMERO_CAIXA = LE.NUMERO_CAIXA)|)";
// Appended to the box search's WHERE, which already joins the product as P.
constexpr LinhasSql kSqlPesquisaCaixaDoProduto = R"(   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO|)";
// There are three outcomes to tell apart: no row when the product's material has no stock record
// in the warehouse, 0 when the record is inactive or its flag is null, and otherwise the flag
// itself.
constexpr LinhasSql kSqlEstoqueAtivo = R"(SELECT NVL(E.ATIVO, 0) FROM KESTO_VEN.PRODUTO P|
  JOIN KESTO_MAT.ESTOQUE E ON E.CODIGO_MATERIAL = P.CODIGO_MATERIAL|
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO|)";
// TRIM takes off padding blanks, as the search by EAN also does, so the two agree on a code stored
// with spaces around it.
constexpr LinhasSql kSqlEanDoProduto = R"(SELECT /*PRG #315*/ TRIM(CODIGO_EAN) FROM KESTO_VEN.PRODUTO_EAN|
 WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO|
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA|)";
// A product without a line returns no row, so the caller must handle an empty result as well as a
// null ORIGEM.
constexpr LinhasSql kSqlLinhaDoProduto = R"(SELECT L.ORIGEM, NVL(L.VALIDA_PALLETIZACAO_EXPEDICAO, 0) VALIDA_PALLETIZACAO_EXPEDICAO|
  FROM KESTO_VEN.PRODUTO P|
  JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA|
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO|)";

// ---- the box check ----
// The document's first row for the box number (:CAIXA_DOCUMENTO): an order
// lot of the document's order whose lot entry carries the number, or a
// coupon item of the document's coupon whose lot entry does; beside it,
// whether this reception has the number already. One row always.
constexpr LinhasSql kSqlCaixaNoDocumento = R"(SELECT D.NO_DOCUMENTO, D.CODIGO_PRODUTO DOC_CODIGO_PRODUTO, D.QUANTIDADE DOC_QUANTIDADE,|
       (SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO IR|
         WHERE IR.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO|)";
// Closes the count opened in the fragment before and ends the select list. The count does not
// depend on the document, so it is filled in even when the box is not found there.
constexpr LinhasSql kSqlRecepcionada = R"(           AND IR.NUMERO_CAIXA = :CAIXA_DOCUMENTO) RECEPCIONADA|)";
// The variant for when history is joined: the comma and H.* need the history fragment later in the
// statement, which defines H. H brings its own CODIGO_PRODUTO and QUANTIDADE, which is why the
// document's columns carry the DOC_ prefix.
constexpr LinhasSql kSqlRecepcionadaEHistorico = R"(           AND IR.NUMERO_CAIXA = :CAIXA_DOCUMENTO) RECEPCIONADA,|
       H.*|)";
// DUAL with a left join on 1 = 1 yields a row even when the box is not in the document;
// NO_DOCUMENTO is then null, not 0. ROWNUM = 1 holds the document side to one row, because a
// second would double each history row joined after it. Order lots are tied to the lot entry by
// ID_ITEM_PEDIDO_LOTE, coupon items by ID_LOTE_ENTRADA.
constexpr LinhasSql kSqlDocumentoDaCaixa = R"(  FROM DUAL|
  LEFT JOIN (SELECT 1 NO_DOCUMENTO, P.CODIGO_PRODUTO, X.QUANTIDADE|
               FROM (SELECT IP.SEQUENCIAL_PRODUTO, IPL.QUANTIDADE|
                       FROM KESTO_MAT.NOTA_SAIDA NS|
                       JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO|
                       JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL|
                         ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO|
                       JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE|
                      WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA|
                        AND LE.NUMERO_CAIXA = :CAIXA_DOCUMENTO|
                     UNION ALL|
                     SELECT CI.SEQUENCIAL_PRODUTO, CI.QUANTIDADE|
                       FROM KESTO_MAT.NOTA_SAIDA NS|
                       JOIN KESTO_PDV.CUPOM C ON C.ID_CUPOM = NS.ID_CUPOM|
                       JOIN KESTO_PDV.CUPOM_ITEM CI ON CI.ID_CUPOM = C.ID_CUPOM|
                       JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = CI.ID_LOTE_ENTRADA|
                      WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA|
                        AND LE.NUMERO_CAIXA = :CAIXA_DOCUMENTO) X|
               JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO|
              WHERE ROWNUM = 1) D ON 1 = 1|)";
// The history of a box number beside its document row: one row per inbound
// lot of the number whose reception, if any, is the company's, newest first
// (none: one row of nulls), with the counters the state rules read.
// EXPEDIDO is the row's own (shipped, or on an order lot); DEVOLVIDO and
// TEM_RECEPCAO count over every row; TEM_ITEM_LOTE counts the order lots of
// the number that are tied to a lot.
constexpr LinhasSql kSqlHistoricoDaCaixa = R"(  LEFT JOIN (SELECT /*PRG #315*/ Y.*,|
                    SUM(Y.DEVOLVIDO_LINHA) OVER () DEVOLVIDO,|
                    SUM(Y.RECEPCAO_LINHA) OVER () TEM_RECEPCAO,|
                    (SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE IPL|
                      WHERE IPL.NUMERO_CAIXA = :NUMERO_CAIXA|
                        AND EXISTS (SELECT 1 FROM KESTO_PCP.LOTE_ENTRADA LL|
                                     WHERE LL.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE)) TEM_ITEM_LOTE|
               FROM (SELECT L.ID_LOTE_ENTRADA, NVL(L.PESO_EXPEDIDO, L.PESO) PESO, L.DATA_VALIDADE,|
                            L.QUANTIDADE, L.DATA_IMPRESSA, L.DATA_PRODUCAO, L.DATA_ABATE,|
                            L.SEQUENCIAL_PRODUTO, L.TIPO_EMBALAGEM, L.TARA_EMBALAGEM, L.TARA_CAIXA,|
                            L.TARA_TOTAL, NVL(L.CANCELADO, 0) CANCELADO, L.ID_LINHA_PRODUCAO,|
                            P.CODIGO_PRODUTO,|
                            CASE WHEN NVL(L.EXPEDIDO, 0) = 1 OR L.ID_ITEM_PEDIDO_LOTE IS NOT NULL|
                                 THEN 1 ELSE 0 END EXPEDIDO,|
                            CASE WHEN R.TIPO_RECEPCAO = 'N' AND NVL(L.EXPEDIDO, 0) = 0|
                                  AND L.ID_ITEM_PEDIDO_LOTE IS NULL THEN 1 ELSE 0 END DEVOLVIDO_LINHA,|
                            CASE WHEN R.ID_RECEPCAO_PRODUTO IS NOT NULL THEN 1 ELSE 0 END RECEPCAO_LINHA|
                       FROM KESTO_PCP.LOTE_ENTRADA L|
                       LEFT JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
                         ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO|
                       LEFT JOIN KESTO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO|
                       LEFT JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO|
                      WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA|
                        AND (R.ID_RECEPCAO_PRODUTO IS NULL OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)) Y) H|
    ON 1 = 1|
 ORDER BY H.ID_LOTE_ENTRADA DESC|)";
// The product of a box without history, by its barcode's EAN.
constexpr LinhasSql kSqlProdutoPorEan = R"(SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO|
  FROM KESTO_VEN.PRODUTO_EAN E|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO|
 WHERE TRIM(E.CODIGO_EAN) LIKE :PADRAO ESCAPE '\'|
 ORDER BY P.SEQUENCIAL_PRODUTO, E.CODIGO_EAN|)";
// Each value is a scalar subquery over DUAL, so one row always comes back and a value that is not
// found is null instead of costing the whole row. MIN also keeps a subquery from failing when
// several rows match: of destinations 4 and 9 with the same code, 4 is taken. The warehouse comes
// back only if it belongs to the company. The last subquery stays open for one of the two
// fragments that follow.
constexpr LinhasSql kSqlDestinoRetorno = R"(SELECT (SELECT MIN(A.CODIGO_ALMOXARIFADO) FROM KESTO_MAT.V_ALMOXARIFADO A|
         WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND A.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO)|
         ALMOXARIFADO,|
       (SELECT MIN(D.ID_DESTINO_RECEPCAO_PRODUTO) FROM KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D|)";
constexpr LinhasSql kSqlDestinoRetornoSemCamara =
    R"(         WHERE D.CODIGO_DESTINO = :CODIGO_DESTINO AND D.ID_CAMARA IS NULL) DESTINO,|)";
constexpr LinhasSql kSqlDestinoRetornoComCamara =
    R"(         WHERE D.CODIGO_DESTINO = :CODIGO_DESTINO AND D.ID_CAMARA IS NOT NULL) DESTINO,|)";
// The language is read only to confirm that it exists, returning the bound key or null. For the
// last column, a product that is missing or has no line gives null, while a line whose flag is
// null gives 0, because NVL works inside the MIN.
constexpr LinhasSql kSqlDestinoRetornoFim = R"(       (SELECT MIN(I.ID_IDIOMA) FROM KESTO_PCP.IDIOMA I WHERE I.ID_IDIOMA = :ID_IDIOMA) IDIOMA,|
       (SELECT MIN(L.ORIGEM) FROM KESTO_VEN.PRODUTO P|
          JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA|
         WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) ORIGEM,|
       (SELECT MIN(NVL(L.VALIDA_PALLETIZACAO_EXPEDICAO, 0)) FROM KESTO_VEN.PRODUTO P|
          JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA|
         WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) VALIDA_PALLETIZACAO_EXPEDICAO|
  FROM DUAL|)";

// An entity related under both types comes out twice, once with each type's description, as there
// is no DISTINCT.
constexpr LinhasSql kPartesPesquisaEntidade[] = {kSqlPesquisaEntidade};
// The order of the elements is the order of the SQL text: columns, source with its WHERE, further
// conditions, then ORDER BY. A condition placed after the order line would make the statement
// invalid.
constexpr LinhasSql kPartesPesquisaDocumento[] = {kSqlColunasPesquisaDocumento, kSqlDocumentosEntidade, kSqlDocumentoValido,
                                                  kSqlOrdemPesquisaDocumento};
constexpr LinhasSql kPartesDocumentoValido[] = {kSqlColunasDocumento, kSqlDocumentosEntidade, kSqlNumeroDocumento,
                                                kSqlDocumentoValido, kSqlOrdemDocumento};
constexpr LinhasSql kPartesDocumentoCancelado[] = {kSqlColunasDocumento, kSqlDocumentosEntidade, kSqlNumeroDocumento,
                                                   kSqlDocumentoCancelado, kSqlOrdemDocumento};
constexpr LinhasSql kPartesPesquisaDestino[] = {kSqlPesquisaDestino, kSqlSemCamara};
constexpr LinhasSql kPartesPesquisaDestinoCamara[] = {kSqlPesquisaDestino, kSqlComCamara};
constexpr LinhasSql kPartesDestino[] = {kSqlDestino, kSqlSemCamara};
constexpr LinhasSql kPartesDestinoCamara[] = {kSqlDestino, kSqlComCamara};
// A company without a parameter row returns nothing, and both columns come as stored, so either
// may be null.
constexpr LinhasSql kPartesParametrosVendas[] = {kSqlParametrosVendas};
constexpr LinhasSql kPartesBalancasDaEstacao[] = {kSqlBalancasDaEstacao};
// The window totals repeat on each summed row, so MAX picks them up where SUM could count them
// twice. With 10 boxes of 200 kg and no pieces for one product, and 2 boxes of 30 kg and 6 pieces
// for another, both rows show totals of 230 kg, 6 pieces and 12 boxes; PESO_ITEM is 0 for the
// first, where the CASE avoids dividing by zero, and 30 / 6 = 5 for the second. A reception
// without boxes returns no rows, not zero totals.
constexpr LinhasSql kPartesItensDoCabecalho[] = {kSqlItensDoCabecalho};
constexpr LinhasSql kPartesPesquisaProduto[] = {kSqlPesquisaProduto, kSqlProdutoExpedidoOnde, kSqlProdutosExpedidos};
// Uses the AND opening because the product fragment ends in a WHERE on the code. A product that
// exists but was not shipped on the document therefore returns no row.
constexpr LinhasSql kPartesProdutoDoDocumento[] = {kSqlProdutoDoDocumento, kSqlProdutoExpedidoE, kSqlProdutosExpedidos};
constexpr LinhasSql kPartesPesquisaCaixa[] = {kSqlPesquisaCaixa};
constexpr LinhasSql kPartesPesquisaCaixaDoProduto[] = {kSqlPesquisaCaixa, kSqlPesquisaCaixaDoProduto};
constexpr LinhasSql kPartesEstoqueAtivo[] = {kSqlEstoqueAtivo};
constexpr LinhasSql kPartesEanDoProduto[] = {kSqlEanDoProduto};
constexpr LinhasSql kPartesLinhaDoProduto[] = {kSqlLinhaDoProduto};
// Without the history fragment the result is exactly one row, and :NUMERO_CAIXA and
// :CODIGO_EMPRESA are not bound.
constexpr LinhasSql kPartesCaixaNoDocumento[] = {kSqlCaixaNoDocumento, kSqlRecepcionada, kSqlDocumentoDaCaixa};
// Suppose the number has lot 40, shipped and without a reception, and lot 90, received under type
// 'N' and neither shipped nor on an order lot. Two rows come back, 90 first with EXPEDIDO 0, then
// 40 with EXPEDIDO 1, and both carry DEVOLVIDO 1 and TEM_RECEPCAO 1. The first row thus gives the
// latest state and the counters the whole past. With no lot at all, every H column is null, the
// counters included, so a reader must not expect 0 there.
constexpr LinhasSql kPartesCaixaNoDocumentoComHistorico[] = {kSqlCaixaNoDocumento, kSqlRecepcionadaEHistorico,
                                                             kSqlDocumentoDaCaixa, kSqlHistoricoDaCaixa};
// The pattern is compared by LIKE, so a literal % or _ in it must be preceded by a backslash.
// Several products can match; the order by product key keeps the first row stable.
constexpr LinhasSql kPartesProdutoPorEan[] = {kSqlProdutoPorEan};
// The middle fragment closes the destination subquery and adds the comma before the next column,
// so exactly one of its two variants must stand here.
constexpr LinhasSql kPartesDestinoRetorno[] = {kSqlDestinoRetorno, kSqlDestinoRetornoSemCamara, kSqlDestinoRetornoFim};
constexpr LinhasSql kPartesDestinoRetornoCamara[] = {kSqlDestinoRetorno, kSqlDestinoRetornoComCamara, kSqlDestinoRetornoFim};

}  // namespace retorno

// In C++ a const object at namespace scope is local to its file unless an earlier declaration
// makes it extern, so other files reach these names only through such a declaration in the
// included header.
const TextoSql kPesquisaEntidadeRetorno{retorno::kPartesPesquisaEntidade};
const TextoSql kPesquisaDocumentoEntidade{retorno::kPartesPesquisaDocumento};
const TextoSql kDocumentoEntidadeValido{retorno::kPartesDocumentoValido};
const TextoSql kDocumentoEntidadeCancelado{retorno::kPartesDocumentoCancelado};
const TextoSql kPesquisaDestino{retorno::kPartesPesquisaDestino};
const TextoSql kPesquisaDestinoCamara{retorno::kPartesPesquisaDestinoCamara};
const TextoSql kDestinoAtivo{retorno::kPartesDestino};
const TextoSql kDestinoAtivoCamara{retorno::kPartesDestinoCamara};
const TextoSql kParametrosVendas{retorno::kPartesParametrosVendas};
// The Retorno ending keeps this apart from kBalancasDaEstacao of the list form, which lives in the
// same namespace.
const TextoSql kBalancasDaEstacaoRetorno{retorno::kPartesBalancasDaEstacao};
const TextoSql kItensDoCabecalhoRetorno{retorno::kPartesItensDoCabecalho};
const TextoSql kPesquisaProdutoExpedido{retorno::kPartesPesquisaProduto};
const TextoSql kProdutoExpedido{retorno::kPartesProdutoDoDocumento};
const TextoSql kPesquisaCaixaExpedida{retorno::kPartesPesquisaCaixa};
const TextoSql kPesquisaCaixaExpedidaDoProduto{retorno::kPartesPesquisaCaixaDoProduto};
const TextoSql kEstoqueAtivoDoProduto{retorno::kPartesEstoqueAtivo};
const TextoSql kEanDoProdutoRetorno{retorno::kPartesEanDoProduto};
const TextoSql kLinhaDoProdutoRetorno{retorno::kPartesLinhaDoProduto};
const TextoSql kCaixaNoDocumento{retorno::kPartesCaixaNoDocumento};
// The document is searched by :CAIXA_DOCUMENTO and the history by :NUMERO_CAIXA. They are separate
// binds, so the two sides can be given different forms of a number, and both must be set.
const TextoSql kCaixaNoDocumentoComHistorico{retorno::kPartesCaixaNoDocumentoComHistorico};
const TextoSql kProdutoPorEanRetorno{retorno::kPartesProdutoPorEan};
const TextoSql kDestinoRetorno{retorno::kPartesDestinoRetorno};
const TextoSql kDestinoRetornoCamara{retorno::kPartesDestinoRetornoCamara};

}  // namespace recepcao_sql
