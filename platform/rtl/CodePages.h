#pragma once
// Single-byte code pages of the plant's devices: dot-matrix printers speak
// cp850. Each code page is one table of its upper 128 characters; the lower
// half is ASCII. Encoding writes one byte per UTF-16 unit, so a text keeps its
// length and every later column stays where it was; a character the page does
// not hold becomes "?".

#include <QByteArray>
#include <QString>

enum class TCodePage {
  cp850,  // DOS Latin-1: the printers' character set
};

// The text as bytes of the code page; "?" for each unit it cannot hold.
QByteArray EncodeCodePage(TCodePage page, const QString& text);
// The bytes as text; every byte maps to one character.
QString DecodeCodePage(TCodePage page, const QByteArray& bytes);

// One character as its byte ("?" when the page cannot hold it).
char EncodeCodePageChar(TCodePage page, QChar c);
