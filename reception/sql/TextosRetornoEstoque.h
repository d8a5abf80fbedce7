#pragma once
// Every statement of the stock-return reception form: its header's lookups
// and searches, its own queries, the product and the box of the document and
// the box check, as whole literal lines, program numbers included
// (framework/TextoSql.h says how they are written).

#include "framework/TextoSql.h"

namespace recepcao_sql {

// ---- the header's lookups ----

// The search of the entities of type 1 or 3: CPF/CNPJ, Código, Razão Social,
// Fantasia, Tipo.
extern const TextoSql kPesquisaEntidadeRetorno;
// The search of the entity's NFe or coupon documents, authorized or denied,
// newest first: Nota, Série, Data Saída, Valor (:CODIGO_ENTIDADE).
extern const TextoSql kPesquisaDocumentoEntidade;
// The entity's document of the number, authorized or denied, or cancelled,
// newest first: SERIE, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA (:CODIGO_ENTIDADE,
// :NOTA_SAIDA).
extern const TextoSql kDocumentoEntidadeValido;
extern const TextoSql kDocumentoEntidadeCancelado;
// The warehouses' search and a warehouse's name are the detail form's
// (TextosCabecalho.h: kPesquisaAlmoxarifado, kNomeAlmoxarifado), and so are
// the label languages' (kPesquisaIdioma, kDescricaoIdioma).
// The search of the active destinations (Descrição, Código) and one of them
// by code (DESCRICAO, CODIGO_DESTINO, ID_DESTINO_RECEPCAO_PRODUTO; :CODIGO):
// those without a cold room, or those with one for a station that addresses
// cold rooms.
extern const TextoSql kPesquisaDestino;
extern const TextoSql kPesquisaDestinoCamara;
extern const TextoSql kDestinoAtivo;
extern const TextoSql kDestinoAtivoCamara;

// ---- the form's own queries ----

// The company's sales parameters: TARA_RECEPCAO, ARREDONDA_PESO_GANCHEIRA (:CODIGO_EMPRESA).
extern const TextoSql kParametrosVendas;
// The station's scale items, its default one first (:CODIGO_EMPRESA, :ESTACAO).
extern const TextoSql kBalancasDaEstacaoRetorno;
// The header's boxes per product, destination and warehouse, with the header's
// totals, in product code order (:ID_RECEPCAO_PRODUTO).
extern const TextoSql kItensDoCabecalhoRetorno;

// ---- the product and the box of the document ----

// The search of the products the document shipped (its order's lots, its
// coupon's items): Descrição, Produto (:SEQUENCIAL_NOTA_SAIDA).
extern const TextoSql kPesquisaProdutoExpedido;
// The product of the code if the document shipped it, with its tare, gross
// weight, hook-rack and bone-in switches, group and family (:CODIGO_PRODUTO,
// :SEQUENCIAL_NOTA_SAIDA).
extern const TextoSql kProdutoExpedido;
// The search of the document's boxes this reception has not received:
// Numero Caixa, Código Produto, Peso, Quantidade (:SEQUENCIAL_NOTA_SAIDA,
// :ID_RECEPCAO_PRODUTO), and the same for one product (:CODIGO_PRODUTO).
extern const TextoSql kPesquisaCaixaExpedida;
extern const TextoSql kPesquisaCaixaExpedidaDoProduto;
// Whether the product's stock record in the warehouse is active
// (:SEQUENCIAL_PRODUTO, :CODIGO_ALMOXARIFADO).
extern const TextoSql kEstoqueAtivoDoProduto;
// The product's EAN for the company ("/*PRG #315*/"; :SEQUENCIAL_PRODUTO,
// :CODIGO_EMPRESA).
extern const TextoSql kEanDoProdutoRetorno;
// The product's line: ORIGEM, VALIDA_PALLETIZACAO_EXPEDICAO (:SEQUENCIAL_PRODUTO).
extern const TextoSql kLinhaDoProdutoRetorno;

// ---- the box check ----

// The document's row for the box number, one row always: NO_DOCUMENTO,
// DOC_CODIGO_PRODUTO, DOC_QUANTIDADE and RECEPCIONADA (:ID_RECEPCAO_PRODUTO,
// :CAIXA_DOCUMENTO, :SEQUENCIAL_NOTA_SAIDA); with its history, one row per
// inbound lot of the number newest first ("/*PRG #315*/"; :NUMERO_CAIXA,
// :CODIGO_EMPRESA).
extern const TextoSql kCaixaNoDocumento;
extern const TextoSql kCaixaNoDocumentoComHistorico;
// The products whose trimmed EAN is LIKE :PADRAO (escaped by "\"):
// SEQUENCIAL_PRODUTO, CODIGO_PRODUTO.
extern const TextoSql kProdutoPorEanRetorno;
// In one row: the header's warehouse for the company, its destination
// without a cold room (or with one, for a station that addresses them), the
// typed language and the product's line: ALMOXARIFADO, DESTINO, IDIOMA,
// ORIGEM, VALIDA_PALLETIZACAO_EXPEDICAO (:CODIGO_EMPRESA, :CODIGO_ALMOXARIFADO,
// :CODIGO_DESTINO, :ID_IDIOMA, :SEQUENCIAL_PRODUTO).
extern const TextoSql kDestinoRetorno;
extern const TextoSql kDestinoRetornoCamara;

}  // namespace recepcao_sql
