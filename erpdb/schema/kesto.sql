-- KESTO: the ERP's common schema.

-- Connection parameters the host writes for the plug-in; private to each
-- session, so passwords written here never reach the database file.
CREATE GLOBAL TEMPORARY TABLE KESTO.KESTO_SESSION (
  NAME     VARCHAR2(100),
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
) ON COMMIT PRESERVE ROWS;

-- Key lists: stage a list of values for a filter "IN (SELECT NUMERO FROM
-- KESTO.CLAUSULA_IN WHERE CHAVE = n)". Private to each connection (two
-- workstations, or a workstation and a label job, filling the same key never
-- see each other's values) and kept over commits; host and plug-in share one
-- connection, so the host's list reaches the print routines.
CREATE GLOBAL TEMPORARY TABLE KESTO.CLAUSULA_IN (
  CHAVE     INTEGER NOT NULL,
  NUMERO    NUMBER,
  DATA      DATE,
  CARACTER  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;
CREATE INDEX KESTO.IX_CLAUSULA_IN_CHAVE ON KESTO.CLAUSULA_IN (CHAVE);

-- System switches: one row, one column per switch.
CREATE TABLE KESTO.CONFIG_KESTO (
  ID_CONFIG_KESTO          NUMBER(10) DEFAULT 1 NOT NULL,
  CALCULO_FATURAMENTO      VARCHAR2(30),
  VERSAO_CONTROLE_ESTOQUE  NUMBER(2),
  DEVOLUCAO_SAIDA_BOLETIM  NUMBER(1),
  CODIGO_PAIS_EMPRESA      NUMBER(5),
  TIPO_DOCUMENTO_RECEPCAO  VARCHAR2(1),
  CONSTRAINT PK_CONFIG_KESTO PRIMARY KEY (ID_CONFIG_KESTO)
);
COMMENT ON TABLE KESTO.CONFIG_KESTO IS 'System switches, one column per switch';

-- Label-read log.
CREATE TABLE KESTO.LOG_LEITURA_ETIQUETA (
  ID_LOG_LEITURA_ETIQUETA  NUMBER(12) NOT NULL,
  USUARIO                  VARCHAR2(30),
  DATA                     DATE,
  TERMINAL                 VARCHAR2(100),
  CODBAR                   VARCHAR2(200),
  CHAVE                    VARCHAR2(200),
  PROCESSO                 VARCHAR2(30),
  CONSTRAINT PK_LOG_LEITURA_ETIQUETA PRIMARY KEY (ID_LOG_LEITURA_ETIQUETA)
);
CREATE SEQUENCE KESTO.SQ_LOG_LEITURA_ETIQUETA START WITH 1 INCREMENT BY 1 NOCACHE;

-- Which users may work for which companies (KESTO.PERMISSAO_EMPRESA reads it);
-- a row for PUBLIC grants the company to every user.
CREATE TABLE KESTO.PERMISSAO_EMPRESA_USUARIO (
  USUARIO         VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  NUMBER(5) NOT NULL,
  CONSTRAINT PK_PERMISSAO_EMPRESA_USUARIO PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- Marker rows of the data layer: one per notice waiting for the end of a
-- connection's transaction. A commit keeps the row, a rollback takes it away,
-- which tells the two apart. Private to each connection, never in the file.
CREATE GLOBAL TEMPORARY TABLE KESTO.MARCA_TRANSACAO (
  ID_MARCA  NUMBER(18) NOT NULL
) ON COMMIT PRESERVE ROWS;
