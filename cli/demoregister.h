#pragma once

#include <QString>

namespace tarvex {

class RegisterStore;

// Fills an empty register with a small sample of airlines and their conditions, for
// trying the program out.
void addDemoRegister(RegisterStore& store);

// Writes the demo's settings (the scripts, the workbook and the list ticked for "Create all")
// as options.ini of the app folder when it has none, so that the next `generate all` writes
// the demo's files; a settings file already there is kept. Returns the file's path when it
// was written, empty when one was there. Throws TarvexError when it cannot be written.
QString addDemoOptions(const QString& appDir);

} // namespace tarvex
