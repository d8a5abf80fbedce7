#pragma once
// The host's SQL for its certificate forms. The document queries select the
// printed orders through key list 0 (KESTO.CLAUSULA_IN, CHAVE = 0), which the
// host fills before it opens them; so a print routine that closes and
// reopens one of them, or asks its own questions over key list 0, sees the
// same orders on the same connection.

#include <QString>

namespace hostsim::sql {

// Every shipping list, with its company: SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA,
// EMPRESA, DATA_SAIDA, PLACA_VEICULO, NUMERO_LACRE.
QString Romaneios();
// The orders of :SEQUENCIAL_ROMANEIO: SEQUENCIAL_PEDIDO, NUMERO_PEDIDO,
// CLIENTE, DESTINO, OBSERVACAO_CERTIFICADO.
QString Pedidos();
// The company :CODIGO_EMPRESA: CODIGO_EMPRESA, CIDADE and DESCRICAO_CIDADE
// ("city - state"), NOME_EMPRESA, SIF_EMPRESA.
QString Empresa();
// The certificate switches of :CODIGO_EMPRESA (0 when not set).
QString VerificaImprimeDados();
// One row per order and product of the invoiced items of the orders in key
// list 0, by order and product code, with every column the print routines
// read. NOTAS is the document's invoices: "13001", or "13001 a 13002" for the
// first and the last.
QString Relatorio();
// The distinct inspection numbers (SIF, text) of the lots of the orders in key list 0.
QString Sif();
// The stand-alone form's items, typed in its grid, and their update statements.
QString ItensAvulsos();
QString ModificaItemAvulso();
QString InsereItemAvulso();
QString ExcluiItemAvulso();
QString ProximaSequenciaAvulsa();
// Key list 0 and the document number.
QString LimpaListaDePedidos();
QString InsereNaListaDePedidos();
QString ProximoNumeroDocumento();

}  // namespace hostsim::sql
