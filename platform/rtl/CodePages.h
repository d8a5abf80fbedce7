#pragma once
// Single-byte code pages the workstation's devices and files speak, with
// tables of our own (Qt 6 carries no legacy code pages).
//
// cp1252 (Windows Western): bytes 00-7F are ASCII, A0-FF are U+00A0-U+00FF,
// 80-9F the typographic characters of the code page; the five bytes the code
// page leaves undefined (81, 8D, 8F, 90, 9D) decode as U+0081, U+008D, ...
// and encode back to themselves, so any byte string survives a round trip.
// A character the code page cannot write encodes as "?" (a character outside
// the basic plane, two UTF-16 units, as one "?").

#include <QByteArray>
#include <QString>

QByteArray EncodeCp1252(const QString& text);
QString DecodeCp1252(const QByteArray& bytes);
QString DecodeCp1252(const char* data, qsizetype size);
