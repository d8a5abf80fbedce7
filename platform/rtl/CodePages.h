#pragma once
// Single-byte code pages of the plant's devices: dot-matrix printers speak
// cp850, scales, readers and antennas cp1252 (Windows Western). Each code
// page is one table of its upper 128 characters; the lower half is ASCII.
// cp1252 leaves five bytes undefined (81, 8D, 8F, 90, 9D): they stand for
// U+0081, U+008D, ... both ways, so any byte string survives a round trip. Encoding writes one byte per UTF-16 unit, so a text keeps its
// length and every later column stays where it was; a character the page does
// not hold becomes "?".

#include <QByteArray>
#include <QString>

enum class TCodePage {
  cp850,   // DOS Latin-1: the printers' character set
  cp1252,  // Windows Western: what the serial and TCP devices exchange
};

// The text as bytes of the code page; "?" for each unit it cannot hold.
QByteArray EncodeCodePage(TCodePage page, const QString& text);
// The bytes as text; every byte maps to one character.
QString DecodeCodePage(TCodePage page, const QByteArray& bytes);

// One character as its byte ("?" when the page cannot hold it).
char EncodeCodePageChar(TCodePage page, QChar c);

// The devices' code page.
inline QByteArray EncodeCp1252(const QString& text) { return EncodeCodePage(TCodePage::cp1252, text); }
inline QString DecodeCp1252(const QByteArray& bytes) { return DecodeCodePage(TCodePage::cp1252, bytes); }
