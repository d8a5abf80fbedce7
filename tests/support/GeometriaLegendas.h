#pragma once
// What a clerk must be able to read on any form, checked on the widgets
// themselves rather than on a picture: every visible caption is whole (its
// text fits its control and the controls around it do not cut it), no caption
// lies over an edit, and no control shows its object name for a caption.

#include <QStringList>

class QWidget;

namespace testsupport {

// One line per fault found on the visible controls of `form` (empty when it
// reads well), each naming the control and the measures involved.
QStringList ProblemasDeLegenda(const QWidget* form);

}  // namespace testsupport
