-- Demo data of the fixed-block certificates and guides. Company 1 bills on a
-- day of its own (a billing run kept open past midnight), company 2 on the day
-- before it, company 3 on the server's day; the transfer of company 1's second
-- shipping list carries an observation of 300 characters, which the Dunvik
-- Para certificate prints in three lines and the Yarnsdel certificate cuts
-- at its 258th character.

UPDATE KESTO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('15/03/2024', 'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 1;
UPDATE KESTO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('14/03/2024', 'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 2;

UPDATE KESTO_VEN.PEDIDO
   SET OBSERVACAO_CERTIFICADO = 'PRODUTOS TRANSPORTADOS EM VEICULO FRIGORIFICO HIGIENIZADO E LACRADO NA ORIGEM. '
                             || 'CARNES RESFRIADAS MANTIDAS DE 0 A 4 GRAUS E CONGELADAS A -18 GRAUS OU MENOS. '
                             || 'EMBALAGENS INTACTAS, ROTULADAS E IDENTIFICADAS COM O NUMERO DO S.I.F. DE ORIGEM. '
                             || 'DOCUMENTO EMITIDO PARA TRANSFERENCIA ENTRE UNIDADES DA EMPRESA.'
 WHERE SEQUENCIAL_PEDIDO = 7003;
