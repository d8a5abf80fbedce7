#pragma once
// Opening an exported file with the desktop's program for its type (the
// spreadsheet program for a workbook, the PDF viewer for a PDF).

#include <QString>

// Starts the program the desktop associates with the file's type and returns
// without waiting for it. False, with the reason in *error, when the file is
// missing, no program is associated with its type, or the program could not be
// started; the caller tells the user, nothing else fails.
bool OpenWithDesktopProgram(const QString& path, QString* error = nullptr);
