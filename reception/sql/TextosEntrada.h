#pragma once
// The statements of the reception detail form's entry side: the product,
// box-number and farmer entry with their searches, the box checks the form
// makes beside the box path, the weighing, the form's set-up, the export and
// storage receptions and the supplier-label dialog. Whole literal lines,
// program tags included (framework/TextoSql.h says how they are written).

#include "framework/TextoSql.h"

namespace recepcao_sql {

// ---- product entry and its searches

// The entered product: its sequence, description, gross weight, stock rule,
// movement form, hook rack, pallet quantity, material, GRUPO and FAMILIA,
// lowest sequence first, PRG #315 (:CODIGO_PRODUTO).
extern const TextoSql kProdutoDaEntrada;
// 1 when the product is in the reception's traceability map, PRG #315
// (:ID_RECEPCAO_PRODUTO, :CODIGO_PRODUTO).
extern const TextoSql kProdutoNoMapeamento;
// PESO_LIQUIDO and TARA of a product of automatic standard weight; no row
// for another product, PRG #315 (:CODIGO_PRODUTO).
extern const TextoSql kPesoPadraoDoProduto;
// CARNE_COM_OSSO of the product's line, 0 or 1, PRG #315 (:SEQUENCIAL_PRODUTO).
extern const TextoSql kCarneComOssoDoProduto;
// The product search ("Produto", "Código"), PRG #315, over every product and
// over the products of the reception's traceability map (:ID_RECEPCAO_PRODUTO).
extern const TextoSql kPesquisaProdutos;
extern const TextoSql kPesquisaProdutosRastreados;
// The material search ("Material", "Código"), PRG #315.
extern const TextoSql kPesquisaMateriais;
// The box-number search ("Caixa", "Produto", "Descrição", "Peso"), PRG #315,
// over the expected boxes not yet received of the header's document: its shipping
// list (:ROMANEIO), its export order (:PEDIDO) or its invoice (:NOTA, :SERIE).
extern const TextoSql kPesquisaCaixasDoRomaneio;
extern const TextoSql kPesquisaCaixasDoPedido;
extern const TextoSql kPesquisaCaixasDaNota;
// The farmer of an entity code: CODIGO_ENTIDADE, NOME, ID_ENTIDADE,
// ID_PECUARISTA, lowest farmer first, PRG #315 (:CODIGO).
extern const TextoSql kPecuaristaDoCodigo;
// The farmer search ("Código", "Razão Social"), PRG #315.
extern const TextoSql kPesquisaPecuaristas;

// ---- header and box checks (no program tag unless told; the header's closing
// stamp is kDataEncerramento of TextosLista.h)

// A pallet's expected boxes: NUMERO_CAIXA and ID_ITEM_RECEPCAO_PRODUTO (null
// while not received), in their order (:CODIGO_EMPRESA, :ID_PALLET).
extern const TextoSql kCaixasDoPallet;
// The count of expected traced pieces of the box number still to come
// (:NUMERO_CAIXA).
extern const TextoSql kCaixaRastreadaPendente;
// A typed box's check in one row: NOTA, the entry invoice the header's first
// box came with, and RASTREADA, the count above (:ID, :NUMERO_CAIXA).
extern const TextoSql kChecagemCaixaDigitada;
// The product's line: SEQUENCIAL_PRODUTO, SEQUENCIAL_LINHA, ORIGEM,
// VALIDA_PALLETIZACAO_EXPEDICAO and FORMA_MOVIMENTACAO, tagged "--PRG #315"
// (:SEQUENCIAL_PRODUTO).
extern const TextoSql kLinhaDoProduto;
// ID_IDIOMA when the label language exists (:ID_IDIOMA).
extern const TextoSql kIdiomaEtiqueta;

// ---- weighing

// The rows a weighing is split into, with the same columns: TIPO, COMPOSTO,
// CODIGO_PRODUTO, PERCENTUAL_PESO, SEQUENCIAL_PRODUTO_PAI, PRG #315
// (:CODIGO_PRODUTO).
// The components split on every reception ("V"), the components split on
// transfers too ("C"), in composition order, and the product itself.
extern const TextoSql kComponentesPesagem;
extern const TextoSql kComponentesTransferencia;
extern const TextoSql kProdutoPesado;
// NUMERO_CAIXA of the shipped, not cancelled lots of the product with the
// weight in grams whose box number has no open lot, oldest first, PRG #315
// (:CODIGO_PRODUTO, :GRAMAS).
extern const TextoSql kCaixaExpedidaDoPeso;
// The entry invoice's items with their warehouses: CODIGO_MATERIAL,
// CODIGO_ALMOXARIFADO, NOME, DATA_EMISSAO, in item order, PRG #315
// (:NOTA_ENTRADA, :SERIE, :CODIGO_FORNECEDOR, :CODIGO_EMPRESA).
extern const TextoSql kAlmoxarifadosNotaEntrada;
// PRODUTO_TERCEIRO and CARNE_COM_OSSO of the product's line, no program tag
// (:CODIGO).
extern const TextoSql kLinhaDoProdutoPesado;
// The product's EAN codes for the company, lowest first, PRG #315 (:CODIGO,
// :EMPRESA).
extern const TextoSql kEanDoProduto;
// The weight bands of a reception category that hold the weight, narrowest
// first: CODIGO_PRODUTO, PESO_ATE, PRG #315 (:CODIGO_CATEGORIA, :PESO).
extern const TextoSql kProdutoDaFaixaPeso;
// The next box number of the sequence KESTO_PCP.SQ_NUMERO_CAIXA, PRG #315.
extern const TextoSql kProximoNumeroCaixa;
// 1 when the product is of automatic standard weight, no program tag
// (:CODIGO).
extern const TextoSql kProdutoPesoPadraoAutomatico;
// ATIVO of the material's stock row in the warehouse, no program tag (:ALMOXARIFADO,
// :MATERIAL).
extern const TextoSql kEstoqueAtivo;

// ---- set-up (no program tag unless told)

// IMPRIME_EMPRESA of the company's label numbering (:CODIGO_EMPRESA).
extern const TextoSql kImprimeEmpresaNumeroEtiqueta;
// The company's reception rules: TARA_RECEPCAO, OBRIGATORIO_ORDEM_COMPRA,
// ARREDONDA_PESO_GANCHEIRA, SOLICITA_PECUARISTA_RECEPCAO (:CODIGO_EMPRESA).
extern const TextoSql kParametrosRecepcaoDetalhe;
// 1 when the header was made from a transfer order (:ID_RECEPCAO_PRODUTO).
extern const TextoSql kRecepcaoDeOrdemTransferencia;
// OBRIGA_NUMERO_CAIXA_RECEPCAO of the connected user, PRG #1497 (:USERNAME).
extern const TextoSql kObrigaNumeroCaixa;

// ---- export and storage (no program tag unless told)

// The storage warehouse rows (A.*) of an entity (:CODIGO_ENTIDADE).
extern const TextoSql kArmazemDaEntidade;
// One row (1) while a box of the local export order has no box row in a
// reception of that same order; none when every order-lot box is received,
// PRG #316 (:SEQUENCIAL_PEDIDO).
extern const TextoSql kCaixasPedidoNaoRecebidas;
// 1 when the warehouse is active in the company (:CODIGO_ALMOXARIFADO,
// :CODIGO_EMPRESA).
extern const TextoSql kAlmoxarifadoDaEmpresa;
// 1 when the reception destination exists, with a cold room and without one
// (:CODIGO_DESTINO).
extern const TextoSql kExisteDestinoComCamara;
extern const TextoSql kExisteDestinoSemCamara;
// Writes the expected box of a storage return (:p_id_recepcao_produto,
// :p_numero_caixa).
extern const TextoSql kGeraConsistenciaArmazenagem;
// Receives the export order's transferred boxes and ships them against the
// order, and undoes it; each commits (:p_id_recepcao_produto).
extern const TextoSql kFazRecepcaoExportacao;
extern const TextoSql kDesfazRecepcaoExportacao;
// The fields (C.*) of the return-file layout, in their order, each with
// TAMANHO_LINHA, the sum of every field's width (:ID_LAYOUT_INTEGRACAO).
extern const TextoSql kLayoutRetornoArmazenagem;

// ---- supplier labels (no program tag)

// SEQUENCIAL_PRODUTO and DESCRICAO of a product code (:CODIGO_PRODUTO).
extern const TextoSql kSequencialDoProduto;
extern const TextoSql kDescricaoDoProduto;
// The product search of the supplier-label dialog ("Código", "Descrição",
// "Material Fornecedor", the entity's material code) (:CODIGO_ENTIDADE).
extern const TextoSql kPesquisaProdutosFornecedor;

}  // namespace recepcao_sql
