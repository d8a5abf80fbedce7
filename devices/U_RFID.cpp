#include "devices/U_RFID.h"

#include <memory>

#include "framework/U_KESTO.h"
#include "platform/data/DBTables.h"
#include "platform/net/ClientSocket.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

struct ErroSocketRFID {
  int codigo;
  const char* texto;
};

// The workstation's texts for the socket errors, as the operators know them.
const ErroSocketRFID kErrosSocketRFID[] = {
    {10004, "A Operação foi cancelada"},
    {10013, "O endereço solicitado é um endereço de broadcast, mas bandeira não está definido"},
    {10014, "Argumento invalido"},
    {10022, "Socket não vinculados ao endereço, ou inválida ao ouvir ou não é invocado antes de aceitar"},
    {10024, "Não mais descritores de arquivo disponíveis, aceitar fila está vazia"},
    {10035, "Socket não-bloqueado e a operação especificada irá bloquear"},
    {10036, "A operação de bloqueio Winsock está em andamento"},
    {10037, "A operação foi concluída. Nenhuma operação de bloqueio está em progresso"},
    {10038, "O Descritor não é um socket"},
    {10039, "Endereço de destino requerido"},
    {10040, "O datagrama é muito grande para caber no buffer e é truncada"},
    {10041, "The specified port is the wrong type for this socket"},
    {10042, "Opção desconhecida ou não suportada"},
    {10043, "A porta especificada não é suportada"},
    {10044, "O tipo do socket não é suportado nessa familia de endereços"},
    {10045, "Socket não é um serviço do tipo orientada"},
    {10047, "Familida de endereço não suportada"},
    {10048, "Endereço em uso"},
    {10049, "Endereço não disponivel na maquina local"},
    {10050, "Subsistema de rede falhou"},
    {10051, "A rede não pode ser alcançado a partir deste host neste momento"},
    {10052, "Conexão expirou quando SO_KEEPALIVE está definido"},
    {10053, "Conexão é abortada devido a uma falha de tempo limite ou outros"},
    {10054, "A conexão foi reset pelo ponto remoto"},
    {10055, "Sem espaço disponível no buffer"},
    {10056, "O soqcket já está conectado"},
    {10057, "O socket não está conectado"},
    {10058, "Socket desconectado"},
    {10060, "A tentativa de conexão expirou"},
    {10061, "Conexão é vigorosamente rejeitada"},
    {10201, "Socket já criado para este objeto"},
    {10202, "Socket não criado para este objeto"},
    {11001, "Autorização de resposta : Host não encontrado"},
    {11003, "Erro não recuperado"},
    {11004, "Nome válido, nenhum registro de dados do tipo solicitado"},
};

QString SemQuebrasDeLinha(QString texto) {
  texto.remove(u'\r');
  texto.remove(u'\n');
  return texto;
}

// The columns a tag may be bound through, as the SQL names them.
bool ColunaVinculoTag(const QString& coluna) {
  const QString c = coluna.trimmed().toUpper();
  return c == u"ID_REGISTRO_ABATE" || c == u"ID_LOTE_ENTRADA" || c == u"ID_CARCACA_PESAGEM";
}

// The id of the company's row of the tag; 0 when there is none.
double IdTagRFID(const QString& tag, double codigoEmpresa) {
  auto q = NovaConsulta({QStringLiteral("SELECT ID_TAG_RFID FROM KESTO_PCP.TAG_RFID"),
                         QStringLiteral("WHERE RFID = :RFID AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                         QStringLiteral("ORDER BY ID_TAG_RFID")});
  q->ParamByName(QStringLiteral("RFID")).SetAsString(tag);
  q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
  q->Open();
  return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("ID_TAG_RFID"))->AsFloat();
}

}  // namespace

bool ConectarAntenaRFID(const QString& NomeEstacao, TClientSocket* Socket, double CodigoEmpresa,
                        std::uint8_t& ModeloLeitor, TReaderRFID& Reader, const QString& /*RestricaoEstoqueAbate*/) {
  if (NomeEstacao.isEmpty() || CodigoEmpresa == 0) return false;
  auto q = NovaConsulta({
      QStringLiteral("SELECT A.ID_ANTENA_RFID, A.TIPO_COMUNICACAO, A.MODELO_LEITOR, A.CODIGO_ANTENA, A.TEMPO_LEITURA,"),
      QStringLiteral("       A.DELIMITADOR_RFID, A.TAMANHO_TAG, A.IP, A.PORTA"),
      QStringLiteral("FROM KESTO_PCP.PARAMETRO_BALANCA P"),
      QStringLiteral("JOIN KESTO_PCP.ANTENA_RFID A ON A.ID_ANTENA_RFID = P.ID_ANTENA_RFID"),
      QStringLiteral("WHERE P.UTILIZA_RFID = 1"),
      QStringLiteral("  AND P.ESTACAO = :ESTACAO"),
      QStringLiteral("  AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
      QStringLiteral("  AND A.TIPO_COMUNICACAO = 'T'"),
  });
  q->ParamByName(QStringLiteral("ESTACAO")).SetAsString(NomeEstacao);
  q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(CodigoEmpresa);
  q->Open();
  if (q->IsEmpty()) {
    ModeloLeitor = 0;
    return false;
  }
  ModeloLeitor = q->FieldByName(QStringLiteral("MODELO_LEITOR"))->AsInteger() == 1 ? 1 : 2;
  Reader.antena = std::int16_t(q->FieldByName(QStringLiteral("CODIGO_ANTENA"))->AsInteger());
  Reader.tempoLeitura = q->FieldByName(QStringLiteral("TEMPO_LEITURA"))->AsInteger();
  Reader.delimitador = q->FieldByName(QStringLiteral("DELIMITADOR_RFID"))->AsString();
  Reader.tamanho_tag = q->FieldByName(QStringLiteral("TAMANHO_TAG"))->AsInteger();
  Reader.codigo_empresa = CodigoEmpresa;
  const QString ip = q->FieldByName(QStringLiteral("IP"))->AsString();
  AbrirSocketRFID(Socket, ip, ip, q->FieldByName(QStringLiteral("PORTA"))->Value());
  return true;
}

void AbrirSocketRFID(TClientSocket* Socket, const QString& Endereco, const QString& Host, const Variant& Porta) {
  const int porta = Porta.IsClear() ? 0 : Porta.AsInteger();
  if (Host.isEmpty() || porta == 0 || Socket->Active()) return;
  try {
    Socket->Host = Host;
    Socket->Port = porta;
    Socket->Address = Endereco;
    Socket->Open();
  } catch (const Exception& e) {
    MessageDlg(QStringLiteral("Atenção!\r\nErro : ") + e.Message(), TMsgDlgType::mtError, mbOK);
  }
}

void AtivarSocketRFID(TClientSocket* Socket, bool Ativo) {
  if (Ativo && !Socket->Active())
    Socket->Open();
  else if (!Ativo && Socket->Active())
    Socket->Close();
}

void EnviarEnderecoLocalRFID(TClientSocket* Socket) {
  TCustomWinSocket* conexao = Socket->Socket();
  conexao->SendText(conexao->LocalAddress() + u':' + QString::number(conexao->RemotePort()));
}

Variant LerTagRFID(const Variant& Texto, const Variant& /*UltimaTag*/, const TReaderRFID& Reader) {
  const QString texto = Texto.IsClear() ? QString() : Texto.AsString();
  const QString examinado = Reader.tamanho_tag > 0 ? texto.left(Reader.tamanho_tag) : QString();
  return ExtrairTagRFID(Variant(examinado), Reader.delimitador);
}

Variant ExtrairTagRFID(const Variant& Texto, const QString& Delimitador) {
  const QString texto = Texto.IsClear() ? QString() : Texto.AsString();
  if (!Delimitador.isEmpty()) {
    const qsizetype a = texto.indexOf(Delimitador);
    if (a >= 0) {
      // The position of the next delimiter in the text after the first one,
      // 1-based, is how many characters from the first delimiter make the tag.
      const qsizetype b = texto.indexOf(Delimitador, a + Delimitador.size());
      if (b >= 0) return Variant(SemQuebrasDeLinha(texto.mid(a, b - (a + Delimitador.size()) + 1)));
    }
  }
  return Variant(SemQuebrasDeLinha(texto));
}

QString TextoErroSocketRFID(int Codigo) {
  for (const ErroSocketRFID& e : kErrosSocketRFID)
    if (e.codigo == Codigo) return QString::fromUtf8(e.texto);
  return QStringLiteral("Erro não catalogado.");
}

void TratarErroSocketRFID(int Codigo) {
  MessageDlg(QStringLiteral("Atenção!\n") + TextoErroSocketRFID(Codigo), TMsgDlgType::mtError, mbOK);
  Abort();
}

int ValidarTagRFID(const Variant& Tag) {
  const QString tag = Tag.IsClear() ? QString() : Tag.AsString();
  if (tag.isEmpty()) return 1;
  auto q = NovaConsulta({
      QStringLiteral("SELECT T.ID_TAG_RFID, T.ID_REGISTRO_ABATE, T.ID_LOTE_ENTRADA,"),
      QStringLiteral("       (SELECT MAX(C.DESCRICAO)"),
      QStringLiteral("          FROM KESTO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI"),
      QStringLiteral("          JOIN KESTO_PEC.HISTORICO_ABERTURA_CAMARA H"),
      QStringLiteral("            ON H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA"),
      QStringLiteral("          JOIN KESTO_MAT.CAMARA C ON C.ID_CAMARA = H.ID_CAMARA"),
      QStringLiteral("         WHERE HI.ID_REGISTRO_ABATE = T.ID_REGISTRO_ABATE) DESCRICAO_CAMARA"),
      QStringLiteral("FROM KESTO_PCP.TAG_RFID T"),
      QStringLiteral("WHERE T.RFID = :RFID"),
      QStringLiteral("ORDER BY T.ID_TAG_RFID"),
  });
  q->ParamByName(QStringLiteral("RFID")).SetAsString(tag);
  q->Open();
  // Any company's row that binds the tag makes it taken.
  for (q->First(); !q->Eof(); q->Next()) {
    if (q->FieldByName(QStringLiteral("ID_REGISTRO_ABATE"))->AsFloat() != 0)
      throw Exception(QStringLiteral("Atenção!\r\nEste Tag já está cadastrado no sistema e encontra-se alocado na "
                                     "Camara: ") +
                      q->FieldByName(QStringLiteral("DESCRICAO_CAMARA"))->AsString());
    if (q->FieldByName(QStringLiteral("ID_LOTE_ENTRADA"))->AsFloat() != 0)
      throw Exception(
          QStringLiteral("Atenção!\r\nEste Tag já está cadastrado no sistema e encontra-se alocado."));
  }
  return 1;
}

QString BuscarCaixaTagRFID(const QString& Tag) {
  if (Tag.isEmpty()) return {};
  auto q = NovaConsulta({
      QStringLiteral("SELECT L.NUMERO_CAIXA"),
      QStringLiteral("FROM KESTO_PCP.TAG_RFID T"),
      QStringLiteral("JOIN KESTO_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA"),
      QStringLiteral("WHERE T.RFID = :RFID"),
      QStringLiteral("ORDER BY T.ID_TAG_RFID"),
  });
  q->ParamByName(QStringLiteral("RFID")).SetAsString(Tag);
  q->Open();
  return q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString();
}

void VincularTagRFID(const QString& Tag, double CodigoEmpresa, double IdRegistroAbate, double IdLoteEntrada,
                     double Banda, double IdCarcacaPesagem) {
  double idTag = IdTagRFID(Tag, CodigoEmpresa);
  if (idTag == 0) {
    InserirTagRFID(Tag, CodigoEmpresa);
    // Created and still not found (a company or a tag the table stores
    // otherwise): once is enough to know, trying again would never end.
    idTag = IdTagRFID(Tag, CodigoEmpresa);
    if (idTag == 0)
      throw Exception(QStringLiteral("A Tag \"%1\" foi cadastrada mas não pôde ser localizada para a empresa %2.")
                          .arg(Tag, FloatToStr(CodigoEmpresa)));
  }
  if (IdRegistroAbate != 0) {
    AtualizarTagRFID(QStringLiteral("id_registro_abate"), idTag, IdRegistroAbate, Banda);
  } else if (IdLoteEntrada != 0) {
    AtualizarTagRFID(QStringLiteral("id_lote_entrada"), idTag, IdLoteEntrada, Banda);
  } else if (IdCarcacaPesagem != 0) {
    AtualizarTagRFID(QStringLiteral("id_carcaca_pesagem"), idTag, IdCarcacaPesagem, Banda);
  } else {
    auto q = NovaConsulta({QStringLiteral("UPDATE KESTO_PCP.TAG_RFID"),
                           QStringLiteral("   SET ID_REGISTRO_ABATE = NULL, BANDA = NULL,"),
                           QStringLiteral("       ID_CARCACA_PESAGEM = NULL, ID_LOTE_ENTRADA = NULL"),
                           QStringLiteral(" WHERE ID_TAG_RFID = :ID_TAG_RFID")});
    q->ParamByName(QStringLiteral("ID_TAG_RFID")).SetAsFloat(idTag);
    q->ExecSQL();
  }
}

void AtualizarTagRFID(const QString& Coluna, double IdTagRfid, double IdAlvo, double Banda) {
  // The column is part of the statement's text: only the binding columns.
  if (!ColunaVinculoTag(Coluna)) throw Exception(QStringLiteral("Coluna de vínculo da Tag inválida: %1").arg(Coluna));
  const QString coluna = Coluna.trimmed().toUpper();
  QStringList sql{QStringLiteral("UPDATE KESTO_PCP.TAG_RFID"),
                  QStringLiteral("   SET DATA_OPERACAO = SYSDATE,"),
                  QStringLiteral("       BANDA = :BANDA,"),
                  QStringLiteral("       %1 = :ID_ALVO,").arg(coluna),
                  QStringLiteral("       USUARIO = USER"),
                  QStringLiteral(" WHERE ID_TAG_RFID = :ID_TAG_RFID"),
                  QStringLiteral("   AND %1 IS NULL").arg(coluna)};
  if (Banda > 0) sql << QStringLiteral("   AND BANDA IS NULL");
  auto q = NovaConsulta(sql);
  if (Banda > 0)
    q->ParamByName(QStringLiteral("BANDA")).SetAsFloat(Banda);
  else
    q->ParamByName(QStringLiteral("BANDA")).Clear();
  if (IdAlvo != 0)
    q->ParamByName(QStringLiteral("ID_ALVO")).SetAsFloat(IdAlvo);
  else
    q->ParamByName(QStringLiteral("ID_ALVO")).Clear();
  q->ParamByName(QStringLiteral("ID_TAG_RFID")).SetAsFloat(IdTagRfid);
  q->ExecSQL();
}

void InserirTagRFID(const QString& Tag, double CodigoEmpresa) {
  const double id = ProximoValorSequence(QStringLiteral("kesto_pcp.sq_tag_rfid"));
  auto q = NovaConsulta({QStringLiteral("INSERT INTO KESTO_PCP.TAG_RFID"),
                         QStringLiteral("  (ID_TAG_RFID, CODIGO_EMPRESA, RFID, IDENTIFICACAO, USUARIO, DATA_OPERACAO)"),
                         QStringLiteral("VALUES"),
                         QStringLiteral("  (:ID_TAG_RFID, :CODIGO_EMPRESA, :RFID, :IDENTIFICACAO, USER, TRUNC(SYSDATE))")});
  q->ParamByName(QStringLiteral("ID_TAG_RFID")).SetAsFloat(id);
  q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(CodigoEmpresa);
  q->ParamByName(QStringLiteral("RFID")).SetAsString(Tag);
  q->ParamByName(QStringLiteral("IDENTIFICACAO")).SetAsString(QStringLiteral("TAG") + FloatToStr(id));
  q->ExecSQL();
}

// --------------------------------------------------------------- TLeituraRFID

TLeituraRFID::TLeituraRFID(QObject* owner) : QObject(owner) {
  silencio_.setSingleShot(true);
  connect(&silencio_, &QTimer::timeout, this, &TLeituraRFID::Entregar);
}

void TLeituraRFID::Limpar() {
  silencio_.stop();
  buffer_.clear();
}

bool TLeituraRFID::Completo() const {
  if (buffer_.contains(u'\r') || buffer_.contains(u'\n')) return true;
  if (Reader.tamanho_tag > 0 && buffer_.size() >= Reader.tamanho_tag) return true;
  if (buffer_.size() >= MaximoTexto) return true;
  const QString& d = Reader.delimitador;
  if (d.isEmpty()) return false;
  const qsizetype primeiro = buffer_.indexOf(d);
  return primeiro >= 0 && buffer_.indexOf(d, primeiro + d.size()) >= 0;
}

qsizetype TLeituraRFID::FimPrimeiraTag() const {
  // A line break ends the antenna's text for one tag; what came before it
  // after the second delimiter (a signal level, say) still belongs to it.
  qsizetype fim = -1;
  for (qsizetype i = 0; i < buffer_.size() && fim < 0; ++i)
    if (buffer_[i] == u'\r' || buffer_[i] == u'\n') fim = i;
  if (fim <= 0) return -1;
  while (fim < buffer_.size() && (buffer_[fim] == u'\r' || buffer_[fim] == u'\n')) ++fim;
  return fim;
}

void TLeituraRFID::Receber(const QString& Texto) {
  if (Texto.isEmpty()) return;
  buffer_ += Texto;
  // Every whole tag of the read is handed on, in order; only the tail waits.
  for (;;) {
    qsizetype quebras = 0;
    while (quebras < buffer_.size() && (buffer_[quebras] == u'\r' || buffer_[quebras] == u'\n')) ++quebras;
    buffer_.remove(0, quebras);  // line breaks alone hold no tag
    const qsizetype fim = FimPrimeiraTag();
    if (fim < 0) break;
    silencio_.stop();
    const QString texto = buffer_.left(fim);
    buffer_.remove(0, fim);
    if (OnTexto) OnTexto(texto);
  }
  if (buffer_.isEmpty()) {
    silencio_.stop();
  } else if (Completo()) {
    Entregar();
  } else {
    silencio_.start(SilencioMs);
  }
}

void TLeituraRFID::Entregar() {
  silencio_.stop();
  if (buffer_.isEmpty()) return;
  const QString texto = buffer_;
  buffer_.clear();
  if (OnTexto) OnTexto(texto);
}
