#pragma once

#include <QStringList>

namespace program {

// `quillfen copy --to-firebird|--to-mysql [--overwrite] [TABLE ...]`: the
// transfer of the window's send buttons, run from a shell with the saved
// logins. `arguments` are those after "copy". Returns the exit status: 0
// when every row of every table arrived, 1 when a row or a table was
// rejected or failed, 2 for a usage error or a login that cannot be opened.
int RunCopyCommand(const QStringList& arguments);

// What `quillfen --help` and `quillfen copy --help` print.
QString ProgramUsageText();
QString CopyUsageText();

}  // namespace program
