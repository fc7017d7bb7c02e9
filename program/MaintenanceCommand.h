#pragma once

#include <QStringList>

namespace program {

// `quillfen drop --mysql|--firebird TABLE ...` and
// `quillfen rename --mysql|--firebird OLD NEW`: the transfer window's delete
// and rename buttons run from a shell with the saved logins. `arguments` are
// those after the command word. Exit status: 0 done, 1 a statement failed or
// was refused, 2 usage or a login that cannot be opened.
int RunDropCommand(const QStringList& arguments);
int RunRenameCommand(const QStringList& arguments);

QString DropUsageText();
QString RenameUsageText();

}  // namespace program
