#pragma once
// Pictures of forms and controls, for tests and documentation.

#include <QImage>
#include <QString>

class QWidget;

// The widget as it paints now (laid out first; it need not be shown).
QImage GrabPicture(QWidget* widget);
// Saves the picture as PNG; false when it cannot be written.
bool SavePicture(QWidget* widget, const QString& path);
