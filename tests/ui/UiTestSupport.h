#pragma once
// A scripted user interface for one test: while it lives every message box,
// input box, file dialog and modal form goes to its script, and anything the
// script did not expect (or expected and never saw) fails the test when it ends.

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

class ScriptedUi : public ui::UiScript {
 public:
  ScriptedUi() = default;
  ~ScriptedUi() {
    const QStringList problems = Problems();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    Application().OnException = nullptr;
  }
};
