/*
 * Supplies the SQL that product entry, box checks, weighing, set-up and the export reception run,
 * as constant text with named binds. Each statement passes through three layers: literal lines, an
 * array that puts one or more pieces in reading order, and a TextoSql constant built on that
 * array. Variants of a statement share pieces, so an edit to a shared piece changes every
 * statement that lists it. Many pieces are not valid SQL alone: they end in a comma, an open WHERE
 * or an open parenthesis that the next piece must continue. Several checks select only a constant
 * 1, so their answer is whether a row comes back.
 */
#include "reception/sql/TextosEntrada.h"

namespace recepcao_sql {

// The lines of the statements below, named once. A named namespace, not an
// anonymous one: the build compiles the sources in batches, and the other
// statement files of this namespace name their lines alike.
namespace entrada {

// ---- product entry and its searches ----
constexpr LinhasSql kSqlProdutoDaEntrada =
    R"(SELECT /*PRG #315*/ P.SEQUENCIAL_PRODUTO, P.DESCRICAO, P.PESO_BRUTO, P.APURACAO_QUANTIDADE_EXPEDIDA,|
       P.FORMA_MOVIMENTACAO, P.UTILIZA_GANCHEIRA, P.QUANTIDADE_CAIXA_PALLET, M.CODIGO_MATERIAL,|
       G.NOME GRUPO, F.NOME FAMILIA|
  FROM KESTO_VEN.PRODUTO P|
  LEFT JOIN KESTO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL|
  LEFT JOIN KESTO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA|
  LEFT JOIN KESTO_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO|
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO|
 ORDER BY P.SEQUENCIAL_PRODUTO|)";
// The map holds the product's sequential while the bind is its code, hence the join. There is one
// row per matching map row, so a product with three mapped pieces gives three rows; only the
// presence of a first row matters.
constexpr LinhasSql kSqlProdutoNoMapeamento = R"(SELECT /*PRG #315*/ 1 FROM KESTO_PCP.RECEPCAO_ITEM_RASTREADO M|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = M.SEQUENCIAL_PRODUTO|
 WHERE M.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO|)";
// Returns no row unless the product permits a standard weight and its type is 'A', so an empty
// result is different from a weight of 0. Null tares count as zero: 0.5, null and 1.2 give a TARA
// of 1.7.
constexpr LinhasSql kSqlPesoPadraoDoProduto = R"(SELECT /*PRG #315*/ NVL(PESO_LIQUIDO, 0) PESO_LIQUIDO,|
       NVL(TARA_PRODUCAO, 0) + NVL(TARA_CARRETILHA, 0) + NVL(TARA_GANCHEIRA, 0) TARA|
  FROM KESTO_VEN.PRODUTO|
 WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO AND PERMITE_PESO_PADRAO = 1 AND TIPO_PESO_PADRAO = 'A'|
 ORDER BY SEQUENCIAL_PRODUTO|)";
// The inner join gives no row for a product without a line, whereas a line whose switch is null
// gives 0.
constexpr LinhasSql kSqlCarneComOsso = R"(SELECT /*PRG #315*/ NVL(L.CARNE_COM_OSSO, 0) CARNE_COM_OSSO|
  FROM KESTO_VEN.PRODUTO P JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA|
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO|)";
// The quoted aliases keep their case and accents as column names. The text stops before any WHERE
// because the traced variant appends its own; a condition added here would leave that variant with
// two.
constexpr LinhasSql kSqlPesquisaProdutos =
    R"(SELECT /*PRG #315*/ DESCRICAO_FATURAMENTO "Produto", CODIGO_PRODUTO "Código"|
  FROM KESTO_VEN.PRODUTO|)";
// Only the products of the reception's traceability map.
constexpr LinhasSql kSqlSoRastreados =
    R"( WHERE SEQUENCIAL_PRODUTO IN (SELECT SEQUENCIAL_PRODUTO FROM KESTO_PCP.RECEPCAO_ITEM_RASTREADO|
                               WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)|)";
// Takes no binds and has no condition of its own, so it covers the whole material table.
constexpr LinhasSql kSqlPesquisaMateriais =
    R"(SELECT /*PRG #315*/ NOME "Material", CODIGO_MATERIAL "Código" FROM KESTO_MAT.MATERIAL|)";
// The expected boxes not yet received, then the document they came with.
constexpr LinhasSql kSqlPesquisaCaixas =
    R"(SELECT /*PRG #315*/ C.NUMERO_CAIXA "Caixa", P.CODIGO_PRODUTO "Produto", P.DESCRICAO "Descrição",|
       C.PESO "Peso"|
  FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO|
 WHERE C.ID_ITEM_RECEPCAO_PRODUTO IS NULL|)";
// This piece and the two after it start with AND because the search they follow already ends
// inside its WHERE. Exactly one is appended, according to the kind of document.
constexpr LinhasSql kSqlCaixasDoRomaneio = R"(   AND C.SEQUENCIAL_ROMANEIO = :ROMANEIO|)";
constexpr LinhasSql kSqlCaixasDoPedido = R"(   AND C.SEQUENCIAL_PEDIDO = :PEDIDO|)";
// An invoice is matched by number and series together. A null series matches nothing, since an SQL
// comparison with null is not true.
constexpr LinhasSql kSqlCaixasDaNota = R"(   AND C.NUMERO_NOTA_SAIDA = :NOTA AND C.SERIE = :SERIE|)";

// ---- farmer ----
constexpr LinhasSql kSqlPecuarista = R"(SELECT /*PRG #315*/ E.CODIGO_ENTIDADE, E.NOME, E.ID_ENTIDADE, PE.ID_PECUARISTA|
  FROM KESTO_VEN.ENTIDADE E|
  JOIN KESTO_PEC.PECUARISTA PE ON PE.ID_ENTIDADE = E.ID_ENTIDADE|
 WHERE E.CODIGO_ENTIDADE = :CODIGO|
 ORDER BY PE.ID_PECUARISTA|)";
// Reads the entity view, where the lookup by code reads the table. An entity with two farmer rows
// is listed twice, and one with none is left out.
constexpr LinhasSql kSqlPesquisaPecuaristas = R"(SELECT /*PRG #315*/ E.CODIGO_ENTIDADE "Código", E.NOME "Razão Social"|
  FROM KESTO_VEN.V_ENTIDADE E|
  JOIN KESTO_PEC.PECUARISTA PE ON PE.ID_ENTIDADE = E.ID_ENTIDADE|)";

// ---- header and box checks ----
constexpr LinhasSql kSqlCaixasDoPallet = R"(SELECT NUMERO_CAIXA, ID_ITEM_RECEPCAO_PRODUTO|
  FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO|
 WHERE CODIGO_EMPRESA_DESTINO = :CODIGO_EMPRESA AND ID_PALLET = :ID_PALLET|
 ORDER BY ID_CONSISTENCIA_ITEM_RECEPCAO|)";
// An expected traced piece of the number still to come: alone, and as the second column of the typed box's check.
constexpr LinhasSql kSqlCaixaRastreada = R"(SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO|)";
// The note comes from the lowest box id of the header that has one: with box 10 without a note, 11
// on note 500 and 12 on note 700, NOTA is 500. A header without any gives null, not a missing row,
// because the subquery is a column. The closing comma requires the RASTREADA column to follow.
constexpr LinhasSql kSqlNotaDoCabecalho =
    R"(SELECT (SELECT I.NUMERO_NOTA_ENTRADA FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
         WHERE I.ID_ITEM_RECEPCAO_PRODUTO = (SELECT MIN(J.ID_ITEM_RECEPCAO_PRODUTO)|
                  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO J WHERE J.ID_RECEPCAO_PRODUTO = :ID|
                   AND J.NUMERO_NOTA_ENTRADA IS NOT NULL)) NOTA,|)";
// Opens a parenthesis that only kSqlCaixaRastreadaColunaFim closes, so the two have to be used
// together.
constexpr LinhasSql kSqlCaixaRastreadaColuna = R"(       (SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO|)";
// The middle shared by the standalone count and the column form. With the line that follows it,
// seven traceability fields must be filled: a box lacking just BANDA is not counted. The filter is
// on the box number alone, without company or document.
constexpr LinhasSql kSqlCaixaRastreadaPeca =
    R"( WHERE NUMERO_CAIXA = :NUMERO_CAIXA AND ID_ITEM_RECEPCAO_PRODUTO IS NULL|
   AND SEQUENCIA_ABATE IS NOT NULL AND DATA_ABATE IS NOT NULL AND ESPECIE IS NOT NULL|)";
// Ends the standalone count. The same line of conditions is repeated in the column form's ending,
// where it also closes the subquery, so a change to the conditions belongs in both.
constexpr LinhasSql kSqlCaixaRastreadaFim =
    R"(   AND SEXO IS NOT NULL AND IDADE IS NOT NULL AND DIA IS NOT NULL AND BANDA IS NOT NULL|)";
// Closes the subquery, names it and selects from DUAL, so the check returns exactly one row even
// when there is neither a note nor an expected box.
constexpr LinhasSql kSqlCaixaRastreadaColunaFim =
    R"(   AND SEXO IS NOT NULL AND IDADE IS NOT NULL AND DIA IS NOT NULL AND BANDA IS NOT NULL) RASTREADA|
  FROM DUAL|)";
// The program number is a "--" comment here, so the line must stay broken after it; joined to the
// next line, the rest of the statement would become comment. The left join keeps a product without
// a line, with nulls in the line's columns.
constexpr LinhasSql kSqlLinhaProduto =
    R"(SELECT P.SEQUENCIAL_PRODUTO, L.SEQUENCIAL_LINHA, L.ORIGEM, L.VALIDA_PALLETIZACAO_EXPEDICAO, --PRG #315|
       P.FORMA_MOVIMENTACAO|
  FROM KESTO_VEN.PRODUTO P|
  LEFT JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA|
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO|)";
// An existence check that hands back the id it was given; an unknown language gives no row.
constexpr LinhasSql kSqlIdioma = R"(SELECT ID_IDIOMA FROM KESTO_PCP.IDIOMA WHERE ID_IDIOMA = :ID_IDIOMA|)";

// ---- weighing ----
// The rows a weighing is split into: components split on every reception, components split on transfers, the product
// itself.
constexpr LinhasSql kSqlComponentesSempre =
    R"(SELECT /*PRG #315*/ 'V' TIPO, 1 COMPOSTO, PC.CODIGO_PRODUTO, NVL(C.PERCENTUAL_PESO, 0) PERCENTUAL_PESO,|)";
// Differs from the piece above only in its TIPO, 'C' in place of 'V', which tells the reader of
// the rows which rule brought a component in.
constexpr LinhasSql kSqlComponentesTransferencia =
    R"(SELECT /*PRG #315*/ 'C' TIPO, 1 COMPOSTO, PC.CODIGO_PRODUTO, NVL(C.PERCENTUAL_PESO, 0) PERCENTUAL_PESO,|)";
// Gives the product itself the same columns as a component, with COMPOSTO 0 and a percentage of 0,
// so rows of all three weighing statements have one shape.
constexpr LinhasSql kSqlProdutoPesado =
    R"(SELECT /*PRG #315*/ 'C' TIPO, 0 COMPOSTO, P.CODIGO_PRODUTO, 0 PERCENTUAL_PESO,|)";
// Completes the column list that the three openings leave at a comma. P is the composed product in
// the component statements, but in the product's own statement it is the weighed product, which
// thus appears as its own parent.
constexpr LinhasSql kSqlProdutoPai = R"(       P.SEQUENCIAL_PRODUTO SEQUENCIAL_PRODUTO_PAI|)";
// P is the composed product and PC its component. The rows carry PC's code while the filters that
// follow test P's, so swapping the aliases would look up the composition upwards instead of
// downwards.
constexpr LinhasSql kSqlComposicao = R"(  FROM KESTO_VEN.COMPOSICAO C|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO|
  JOIN KESTO_VEN.PRODUTO PC ON PC.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_COMPONENTE|)";
// A null ROMANEIO_COMPOSICAO counts as 0 and keeps the component; any other value drops it from
// this statement. The transfer statement uses the plain filter below and so takes flagged
// components as well.
constexpr LinhasSql kSqlComponentesForaDoRomaneio =
    R"( WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND NVL(C.ROMANEIO_COMPOSICAO, 0) = 0|)";
constexpr LinhasSql kSqlDoCodigoProduto = R"( WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO|)";
// Fixes the order of the components, so that repeated weighings of a product split in the same
// sequence.
constexpr LinhasSql kSqlOrdemComposicao = R"( ORDER BY C.ID_COMPOSICAO|)";
constexpr LinhasSql kSqlTabelaProduto = R"(  FROM KESTO_VEN.PRODUTO P|)";
// Weights are compared as whole grams: a lot of 12.345 matches :GRAMAS 12345. The lot must be
// shipped and not cancelled, and its number must have no other lot that is neither shipped nor
// cancelled. If box 77 has one shipped lot and one still open, it is left out; once the open one
// is cancelled, it is returned. The lowest lot id comes first, and a number shipped twice at that
// weight can appear twice.
constexpr LinhasSql kSqlCaixaExpedidaDoPeso = R"(SELECT /*PRG #315*/ LE.NUMERO_CAIXA|
  FROM KESTO_PCP.LOTE_ENTRADA LE|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO|
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO|
   AND NVL(LE.EXPEDIDO, 0) = 1 AND NVL(LE.CANCELADO, 0) = 0|
   AND ROUND(LE.PESO * 1000) = :GRAMAS|
   AND NOT EXISTS (SELECT 1 FROM KESTO_PCP.LOTE_ENTRADA L2|
                    WHERE L2.NUMERO_CAIXA = LE.NUMERO_CAIXA|
                      AND NVL(L2.EXPEDIDO, 0) = 0 AND NVL(L2.CANCELADO, 0) = 0)|
 ORDER BY LE.ID_LOTE_ENTRADA|)";
// Number, series, supplier and company together identify the note. One row comes back per item,
// repeating the issue date, in item order; an item whose warehouse has no match in ALMOXARIFADO
// drops out through the inner join.
constexpr LinhasSql kSqlItensNotaEntrada =
    R"(SELECT /*PRG #315*/ IE.CODIGO_MATERIAL, IE.CODIGO_ALMOXARIFADO, A.NOME, NE.DATA_EMISSAO|
  FROM KESTO_MAT.NOTA_ENTRADA NE|
  JOIN KESTO_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA|
  JOIN KESTO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = IE.CODIGO_ALMOXARIFADO|
 WHERE NE.NOTA_ENTRADA = :NOTA_ENTRADA AND NE.SERIE = :SERIE|
   AND NE.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND NE.CODIGO_EMPRESA = :CODIGO_EMPRESA|
 ORDER BY IE.SEQUENCIAL_ITEM_ENTRADA|)";
// Null switches read as 0, but a product without a line gives no row at all, so the caller has to
// tell the two apart.
constexpr LinhasSql kSqlLinhaDoProdutoPesado =
    R"(SELECT NVL(L.PRODUTO_TERCEIRO, 0) PRODUTO_TERCEIRO, NVL(L.CARNE_COM_OSSO, 0) CARNE_COM_OSSO|
  FROM KESTO_VEN.PRODUTO P|
  JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA|
 WHERE P.CODIGO_PRODUTO = :CODIGO|)";
// EANs are kept per company, so the same product can give different codes, or none, for another
// one. When there are several, they come in code order.
constexpr LinhasSql kSqlEanDoProduto = R"(SELECT /*PRG #315*/ E.CODIGO_EAN FROM KESTO_VEN.PRODUTO_EAN E|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO|
 WHERE P.CODIGO_PRODUTO = :CODIGO AND E.CODIGO_EMPRESA = :EMPRESA ORDER BY E.CODIGO_EAN|)";
// PESO_ATE is an inclusive upper limit and the rows ascend, so the first row is the band that
// fits. With bands up to 10, 15 and 20, a weight of 12 returns 15 and then 20, and a weight of 15
// still gets the 15 band. A weight of 21 returns nothing. Without the ORDER BY the first row could
// be a wider band.
constexpr LinhasSql kSqlFaixaPeso = R"(SELECT /*PRG #315*/ P.CODIGO_PRODUTO, F.PESO_ATE|
  FROM KESTO_VEN.CATEGORIA_RECEPCAO_FAIXA_PESO F|
  JOIN KESTO_VEN.CATEGORIA_RECEPCAO_PRODUTO C ON C.CODIGO_CATEGORIA = F.CODIGO_CATEGORIA|
  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = F.SEQUENCIAL_PRODUTO|
 WHERE F.CODIGO_CATEGORIA = :CODIGO_CATEGORIA AND F.PESO_ATE >= :PESO|
 ORDER BY F.PESO_ATE|)";
// Running this uses up a number: a sequence does not go back on a rollback, so a number fetched
// and not used leaves a gap.
constexpr LinhasSql kSqlProximoNumeroCaixa = R"(SELECT /*PRG #315*/ KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL|)";
// Tests the same two conditions as kSqlPesoPadraoDoProduto, without reading weight or tares. The
// two should change together, or a product could pass this check and find no standard weight.
constexpr LinhasSql kSqlProdutoPesoPadrao = R"(SELECT 1 FROM KESTO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO|
   AND PERMITE_PESO_PADRAO = 1 AND TIPO_PESO_PADRAO = 'A'|)";
// Distinguishes a material that has no stock row in the warehouse, which gives no row, from one
// whose row carries an ATIVO value.
constexpr LinhasSql kSqlEstoqueAtivo = R"(SELECT ATIVO FROM KESTO_MAT.ESTOQUE|
 WHERE CODIGO_ALMOXARIFADO = :ALMOXARIFADO AND CODIGO_MATERIAL = :MATERIAL|)";

// ---- set-up ----
constexpr LinhasSql kSqlImprimeEmpresa =
    R"(SELECT IMPRIME_EMPRESA FROM KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA|)";
// All four settings come from the company's single filter, so a company without a parameter row
// yields no row rather than defaults.
constexpr LinhasSql kSqlParametrosRecepcao =
    R"(SELECT TARA_RECEPCAO, OBRIGATORIO_ORDEM_COMPRA, ARREDONDA_PESO_GANCHEIRA, SOLICITA_PECUARISTA_RECEPCAO|
  FROM KESTO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA|)";
// No row means either that the header has no transfer order or that the header id does not exist.
constexpr LinhasSql kSqlOrdemTransferencia = R"(SELECT 1 FROM KESTO_VEN.RECEPCAO_PRODUTO|
 WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND ID_ORDEM_TRANSFERENCIA IS NOT NULL|)";
constexpr LinhasSql kSqlObrigaNumeroCaixa = R"(SELECT /*PRG #1497*/ OBRIGA_NUMERO_CAIXA_RECEPCAO|
  FROM KESTO_RH.FUNCIONARIO WHERE USERNAME = :USERNAME|)";

// ---- export and storage ----
constexpr LinhasSql kSqlArmazem = R"(SELECT A.*|
  FROM KESTO_VEN.ARMAZEM_EXPORTACAO A|
  JOIN KESTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = A.ID_ENTIDADE|
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE|)";
// Asks whether some box of the order is still to be received. A lot counts as received only if its
// number is on a box whose header points to this same order, so a reception under another order
// does not count. With lots 1, 2 and 3 and boxes 1 and 2 received, one row comes back; with all
// three received, or with no lots, none does. The outer EXISTS on DUAL limits the answer to one
// row. :SEQUENCIAL_PEDIDO occurs twice and needs the same value in both places.
constexpr LinhasSql kSqlCaixasPedidoNaoRecebidas = R"(SELECT /*PRG #316*/ 1 FROM DUAL|
 WHERE EXISTS (SELECT 1|
                 FROM KESTO_VEN.ITEM_PEDIDO IP|
                 JOIN KESTO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO|
                WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO|
                  AND NOT EXISTS (SELECT 1|
                                    FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I|
                                    JOIN KESTO_VEN.RECEPCAO_PRODUTO R|
                                      ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO|
                                   WHERE I.NUMERO_CAIXA = L.NUMERO_CAIXA|
                                     AND R.SEQUENCIAL_PEDIDO_EXPORT_LOCAL = :SEQUENCIAL_PEDIDO))|)";
// Both conditions must hold, so a warehouse that exists under another company gives no row.
constexpr LinhasSql kSqlAlmoxarifado = R"(SELECT 1 FROM KESTO_MAT.V_ALMOXARIFADO|
 WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO AND CODIGO_EMPRESA = :CODIGO_EMPRESA|)";
// The destination, with or without a cold room.
constexpr LinhasSql kSqlDestino = R"(SELECT 1 FROM KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT|
 WHERE CODIGO_DESTINO = :CODIGO_DESTINO|)";
// This piece and the next are opposites that complete kSqlDestino's open WHERE. An unknown
// destination fails both checks, so a missing row in one does not prove the other.
constexpr LinhasSql kSqlComCamara = R"(   AND ID_CAMARA IS NOT NULL|)";
constexpr LinhasSql kSqlSemCamara = R"(   AND ID_CAMARA IS NULL|)";
// The blocks that run the reception package.
constexpr LinhasSql kSqlInicio = R"(BEGIN|)";
// Arguments are passed by name, so the call does not depend on the order of the procedure's
// parameters. Its block ends with kSqlFim, which issues no COMMIT of its own.
constexpr LinhasSql kSqlGeraConsistencia = R"(  KESTO_VEN.PKG_RECEPCAO_PRODUTO.GERAR_CONSISTENCIA_ARMAZENAGEM(|
    p_id_recepcao_produto => :p_id_recepcao_produto,|
    p_numero_caixa => :p_numero_caixa);|)";
constexpr LinhasSql kSqlFim = R"(END;|)";
// The triangular setting is made just before the reception in the same block, so both calls run in
// one session and in this order.
constexpr LinhasSql kSqlFazRecepcao = R"(  KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.SET_RECEPCAO_TRIANGULAR(1);|
  KESTO_VEN.PKG_RECEPCAO_PRODUTO.FAZER_RECEPCAO_EXPORTACAO(:p_id_recepcao_produto);|)";
// The undo makes a single call and, unlike the reception, does not touch the triangular setting.
constexpr LinhasSql kSqlDesfazRecepcao =
    R"(  KESTO_VEN.PKG_RECEPCAO_PRODUTO.DESFAZER_RECEPCAO_EXPORTACAO(:p_id_recepcao_produto);|)";
// The COMMIT is reached only if the calls before it raise nothing. It ends the session's whole
// transaction, so changes the caller left pending are committed too and can no longer be rolled
// back.
constexpr LinhasSql kSqlConfirmaFim = R"(  COMMIT;|
END;|)";
// The window sum puts the total of all field sizes on every row without collapsing them: fields of
// 10, 5 and 20 each carry TAMANHO_LINHA 35. The total spans every record of the layout, not one
// record at a time. Start position orders the fields, with the id settling ties.
constexpr LinhasSql kSqlLayoutRetorno = R"(SELECT C.*, SUM(C.TAMANHO) OVER () TAMANHO_LINHA|
  FROM KESTO_VEN.LAYOUT_IMP_REGISTRO R|
  JOIN KESTO_VEN.LAYOUT_IMP_CAMPO C ON C.ID_LAYOUT_IMP_REGISTRO = R.ID_LAYOUT_IMP_REGISTRO|
 WHERE R.ID_LAYOUT_INTEGRACAO = :ID_LAYOUT_INTEGRACAO|
 ORDER BY C.POSICAO_INICIAL, C.ID_LAYOUT_IMP_CAMPO|)";

// ---- supplier labels ----
constexpr LinhasSql kSqlSequencialProduto =
    R"(SELECT SEQUENCIAL_PRODUTO FROM KESTO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO|)";
constexpr LinhasSql kSqlDescricaoProduto =
    R"(SELECT DESCRICAO FROM KESTO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO|)";
// The supplier condition sits in the ON clause so that products without a code from this supplier
// stay in the list with a null; in a WHERE it would remove them. The entity subquery must find at
// most one row, otherwise Oracle raises an error. Products without a material are dropped by the
// inner join.
constexpr LinhasSql kSqlPesquisaProdutosFornecedor = R"(SELECT P.CODIGO_PRODUTO "Código", P.DESCRICAO "Descrição",|
       MF.CODIGO_MATERIAL_FORNECEDOR "Material Fornecedor"|
  FROM KESTO_VEN.PRODUTO P|
  JOIN KESTO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL|
  LEFT JOIN KESTO_MAT.V_MATERIAL_FORNECEDOR MF|
    ON MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL|
   AND MF.ID_ENTIDADE = (SELECT ID_ENTIDADE FROM KESTO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE)|)";

// Each array lists its pieces in the order the statement reads, and a statement of one piece is an
// array of one. Order matters in the longer ones, where a piece may finish the clause its
// predecessor opened.
constexpr LinhasSql kPartesProdutoDaEntrada[] = {kSqlProdutoDaEntrada};
constexpr LinhasSql kPartesProdutoNoMapeamento[] = {kSqlProdutoNoMapeamento};
constexpr LinhasSql kPartesPesoPadraoDoProduto[] = {kSqlPesoPadraoDoProduto};
constexpr LinhasSql kPartesCarneComOssoDoProduto[] = {kSqlCarneComOsso};
constexpr LinhasSql kPartesPesquisaProdutos[] = {kSqlPesquisaProdutos};
constexpr LinhasSql kPartesPesquisaProdutosRastreados[] = {kSqlPesquisaProdutos, kSqlSoRastreados};
constexpr LinhasSql kPartesPesquisaMateriais[] = {kSqlPesquisaMateriais};
constexpr LinhasSql kPartesPesquisaCaixasDoRomaneio[] = {kSqlPesquisaCaixas, kSqlCaixasDoRomaneio};
constexpr LinhasSql kPartesPesquisaCaixasDoPedido[] = {kSqlPesquisaCaixas, kSqlCaixasDoPedido};
constexpr LinhasSql kPartesPesquisaCaixasDaNota[] = {kSqlPesquisaCaixas, kSqlCaixasDaNota};
constexpr LinhasSql kPartesPecuaristaDoCodigo[] = {kSqlPecuarista};
constexpr LinhasSql kPartesPesquisaPecuaristas[] = {kSqlPesquisaPecuaristas};
constexpr LinhasSql kPartesCaixasDoPallet[] = {kSqlCaixasDoPallet};
// Shares its middle piece with the typed box's check below; only the opening and the ending
// differ, and they must not be mixed between the two.
constexpr LinhasSql kPartesCaixaRastreadaPendente[] = {kSqlCaixaRastreada, kSqlCaixaRastreadaPeca,
                                                       kSqlCaixaRastreadaFim};
constexpr LinhasSql kPartesChecagemCaixaDigitada[] = {kSqlNotaDoCabecalho, kSqlCaixaRastreadaColuna,
                                                      kSqlCaixaRastreadaPeca, kSqlCaixaRastreadaColunaFim};
constexpr LinhasSql kPartesLinhaDoProduto[] = {kSqlLinhaProduto};
constexpr LinhasSql kPartesIdiomaEtiqueta[] = {kSqlIdioma};
// This and the next two arrays build the weighing rows: opening, parent column, source tables,
// filter and, for components, the order. The product's own statement swaps the composition joins
// for the product table, which still supplies the alias P that its columns and filter use.
constexpr LinhasSql kPartesComponentesPesagem[] = {kSqlComponentesSempre, kSqlProdutoPai, kSqlComposicao,
                                                   kSqlComponentesForaDoRomaneio, kSqlOrdemComposicao};
constexpr LinhasSql kPartesComponentesTransferencia[] = {kSqlComponentesTransferencia, kSqlProdutoPai, kSqlComposicao,
                                                         kSqlDoCodigoProduto, kSqlOrdemComposicao};
constexpr LinhasSql kPartesProdutoPesado[] = {kSqlProdutoPesado, kSqlProdutoPai, kSqlTabelaProduto,
                                              kSqlDoCodigoProduto};
constexpr LinhasSql kPartesCaixaExpedidaDoPeso[] = {kSqlCaixaExpedidaDoPeso};
constexpr LinhasSql kPartesAlmoxarifadosNotaEntrada[] = {kSqlItensNotaEntrada};
constexpr LinhasSql kPartesLinhaDoProdutoPesado[] = {kSqlLinhaDoProdutoPesado};
constexpr LinhasSql kPartesEanDoProduto[] = {kSqlEanDoProduto};
constexpr LinhasSql kPartesProdutoDaFaixaPeso[] = {kSqlFaixaPeso};
constexpr LinhasSql kPartesProximoNumeroCaixa[] = {kSqlProximoNumeroCaixa};
constexpr LinhasSql kPartesProdutoPesoPadraoAutomatico[] = {kSqlProdutoPesoPadrao};
constexpr LinhasSql kPartesEstoqueAtivo[] = {kSqlEstoqueAtivo};
constexpr LinhasSql kPartesImprimeEmpresaNumeroEtiqueta[] = {kSqlImprimeEmpresa};
constexpr LinhasSql kPartesParametrosRecepcaoDetalhe[] = {kSqlParametrosRecepcao};
constexpr LinhasSql kPartesRecepcaoDeOrdemTransferencia[] = {kSqlOrdemTransferencia};
constexpr LinhasSql kPartesObrigaNumeroCaixa[] = {kSqlObrigaNumeroCaixa};
constexpr LinhasSql kPartesArmazemDaEntidade[] = {kSqlArmazem};
constexpr LinhasSql kPartesCaixasPedidoNaoRecebidas[] = {kSqlCaixasPedidoNaoRecebidas};
constexpr LinhasSql kPartesAlmoxarifadoDaEmpresa[] = {kSqlAlmoxarifado};
constexpr LinhasSql kPartesExisteDestinoComCamara[] = {kSqlDestino, kSqlComCamara};
constexpr LinhasSql kPartesExisteDestinoSemCamara[] = {kSqlDestino, kSqlSemCamara};
// Ends with the plain END, while the two export blocks below end with the piece that commits
// first.
constexpr LinhasSql kPartesGeraConsistenciaArmazenagem[] = {kSqlInicio, kSqlGeraConsistencia, kSqlFim};
constexpr LinhasSql kPartesFazRecepcaoExportacao[] = {kSqlInicio, kSqlFazRecepcao, kSqlConfirmaFim};
constexpr LinhasSql kPartesDesfazRecepcaoExportacao[] = {kSqlInicio, kSqlDesfazRecepcao, kSqlConfirmaFim};
constexpr LinhasSql kPartesLayoutRetornoArmazenagem[] = {kSqlLayoutRetorno};
constexpr LinhasSql kPartesSequencialDoProduto[] = {kSqlSequencialProduto};
constexpr LinhasSql kPartesDescricaoDoProduto[] = {kSqlDescricaoProduto};
constexpr LinhasSql kPartesPesquisaProdutosFornecedor[] = {kSqlPesquisaProdutosFornecedor};

}  // namespace entrada

// A const at namespace scope is local to its source unless an extern declaration came first, so a
// statement added here also needs its declaration in TextosEntrada.h to be reachable from other
// sources.
const TextoSql kProdutoDaEntrada{entrada::kPartesProdutoDaEntrada};
const TextoSql kProdutoNoMapeamento{entrada::kPartesProdutoNoMapeamento};
const TextoSql kPesoPadraoDoProduto{entrada::kPartesPesoPadraoDoProduto};
const TextoSql kCarneComOssoDoProduto{entrada::kPartesCarneComOssoDoProduto};
const TextoSql kPesquisaProdutos{entrada::kPartesPesquisaProdutos};
const TextoSql kPesquisaProdutosRastreados{entrada::kPartesPesquisaProdutosRastreados};
const TextoSql kPesquisaMateriais{entrada::kPartesPesquisaMateriais};
const TextoSql kPesquisaCaixasDoRomaneio{entrada::kPartesPesquisaCaixasDoRomaneio};
const TextoSql kPesquisaCaixasDoPedido{entrada::kPartesPesquisaCaixasDoPedido};
const TextoSql kPesquisaCaixasDaNota{entrada::kPartesPesquisaCaixasDaNota};
const TextoSql kPecuaristaDoCodigo{entrada::kPartesPecuaristaDoCodigo};
const TextoSql kPesquisaPecuaristas{entrada::kPartesPesquisaPecuaristas};
const TextoSql kCaixasDoPallet{entrada::kPartesCaixasDoPallet};
const TextoSql kCaixaRastreadaPendente{entrada::kPartesCaixaRastreadaPendente};
const TextoSql kChecagemCaixaDigitada{entrada::kPartesChecagemCaixaDigitada};
const TextoSql kLinhaDoProduto{entrada::kPartesLinhaDoProduto};
const TextoSql kIdiomaEtiqueta{entrada::kPartesIdiomaEtiqueta};
const TextoSql kComponentesPesagem{entrada::kPartesComponentesPesagem};
const TextoSql kComponentesTransferencia{entrada::kPartesComponentesTransferencia};
const TextoSql kProdutoPesado{entrada::kPartesProdutoPesado};
const TextoSql kCaixaExpedidaDoPeso{entrada::kPartesCaixaExpedidaDoPeso};
const TextoSql kAlmoxarifadosNotaEntrada{entrada::kPartesAlmoxarifadosNotaEntrada};
const TextoSql kLinhaDoProdutoPesado{entrada::kPartesLinhaDoProdutoPesado};
const TextoSql kEanDoProduto{entrada::kPartesEanDoProduto};
const TextoSql kProdutoDaFaixaPeso{entrada::kPartesProdutoDaFaixaPeso};
const TextoSql kProximoNumeroCaixa{entrada::kPartesProximoNumeroCaixa};
const TextoSql kProdutoPesoPadraoAutomatico{entrada::kPartesProdutoPesoPadraoAutomatico};
const TextoSql kEstoqueAtivo{entrada::kPartesEstoqueAtivo};
const TextoSql kImprimeEmpresaNumeroEtiqueta{entrada::kPartesImprimeEmpresaNumeroEtiqueta};
const TextoSql kParametrosRecepcaoDetalhe{entrada::kPartesParametrosRecepcaoDetalhe};
const TextoSql kRecepcaoDeOrdemTransferencia{entrada::kPartesRecepcaoDeOrdemTransferencia};
const TextoSql kObrigaNumeroCaixa{entrada::kPartesObrigaNumeroCaixa};
const TextoSql kArmazemDaEntidade{entrada::kPartesArmazemDaEntidade};
const TextoSql kCaixasPedidoNaoRecebidas{entrada::kPartesCaixasPedidoNaoRecebidas};
const TextoSql kAlmoxarifadoDaEmpresa{entrada::kPartesAlmoxarifadoDaEmpresa};
const TextoSql kExisteDestinoComCamara{entrada::kPartesExisteDestinoComCamara};
const TextoSql kExisteDestinoSemCamara{entrada::kPartesExisteDestinoSemCamara};
const TextoSql kGeraConsistenciaArmazenagem{entrada::kPartesGeraConsistenciaArmazenagem};
const TextoSql kFazRecepcaoExportacao{entrada::kPartesFazRecepcaoExportacao};
const TextoSql kDesfazRecepcaoExportacao{entrada::kPartesDesfazRecepcaoExportacao};
const TextoSql kLayoutRetornoArmazenagem{entrada::kPartesLayoutRetornoArmazenagem};
const TextoSql kSequencialDoProduto{entrada::kPartesSequencialDoProduto};
const TextoSql kDescricaoDoProduto{entrada::kPartesDescricaoDoProduto};
const TextoSql kPesquisaProdutosFornecedor{entrada::kPartesPesquisaProdutosFornecedor};

}  // namespace recepcao_sql
