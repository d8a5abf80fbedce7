#pragma once
// Whether a serial device can be had, as the workstation asks before it opens
// one: the name is mapped (MapPortName) and the device opened for reading and
// writing, exclusively, and closed again at once.

#include <QString>

// True when the name maps to a serial device (a terminal) that exists and that
// nobody holds open through a TComPort, under this or any other name; an empty
// name, a file, a TCP or print-queue mapping, or a busy device give false.
bool SerialDeviceAvailable(const QString& name);
