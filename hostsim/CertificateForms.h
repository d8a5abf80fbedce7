#pragma once
// The host's side of its certificate forms: the shipping list to choose the
// orders from, the stand-alone items grid, and the two report buttons, which
// run the print flow of CertificatePrint.h for the form's entry point.

#include "hostsim/CertificatePrint.h"
#include "platform/host/CertificadoInspecao.h"

namespace hostsim {

class TF_CertificadoInspecaoHost : public TF_CertificadoInspecao {
  Q_OBJECT
 public:
  TF_CertificadoInspecaoHost(QObject* owner, PrintEntry entry);

  TQuery* Q_Romaneios;  // every shipping list; moving in it reopens Q_Pedidos
  TDataSource* DS_Romaneios;
  TDBGrid* DBGrid1;

  const PrintEntry& Entry() const { return entry_; }
  // Opens the shipping lists and the orders of the first.
  void AbreRomaneios();
  // The whole flow to the preview or the printer (both report buttons).
  void Imprime(TDestinoDocumento destino);

 private:
  void Q_RomaneiosAfterScroll(TDataSet& DataSet);
  PrintEntry entry_;
  bool imprimindo_ = false;
};

class TF_CertificadoInspecaoAvulsaHost : public TF_CertificadoInspecaoAvulsa {
  Q_OBJECT
 public:
  TF_CertificadoInspecaoAvulsaHost(QObject* owner, PrintEntry entry);

  TUpdateSQL* UpdateSQL1;  // writes the typed items back

  const PrintEntry& Entry() const { return entry_; }
  // Opens the items typed so far on this connection.
  void AbreItens();
  void Imprime(TDestinoDocumento destino);

 private:
  void Q_Certificado_AvulsaNewRecord(TDataSet& DataSet);
  PrintEntry entry_;
  bool imprimindo_ = false;
};

// The form of an entry point (the stand-alone one for the two "avulso"
// exports), its queries open on the demo data.
TForm* CreateCertificateForm(const PrintEntry& entry, QObject* owner);

}  // namespace hostsim
