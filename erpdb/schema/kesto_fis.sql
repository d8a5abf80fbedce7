-- KESTO_FIS: companies and accounting.

-- The companies (plants) of the group: names, tax number (CGC), address,
-- federal inspection number and the logo the reports print.
CREATE TABLE KESTO_FIS.EMPRESA (
  CODIGO_EMPRESA          NUMBER(5) NOT NULL,
  RAZAO_SOCIAL            VARCHAR2(100),
  NOME_FANTASIA           VARCHAR2(100),
  CGC                     VARCHAR2(20),
  ENDERECO                VARCHAR2(100),
  NUMERO                  VARCHAR2(10),
  CIDADE                  VARCHAR2(60),
  UF                      VARCHAR2(2),
  SIF                     NUMBER(6),
  ESTABELECIMENTO_ORIGEM  VARCHAR2(100),
  LOGOTIPO                BLOB,
  CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
);

-- Inconsistencies of the online accounting, filled and cleared by
-- KESTO_FIS.PKG_INCONSISTENCIA_CONTABIL.
CREATE TABLE KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(5),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
);

-- Failures of the online accounting waiting to be recorded as inconsistencies
-- (the accounting routines queue them here).
CREATE TABLE KESTO_FIS.ERRO_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(5),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
);
