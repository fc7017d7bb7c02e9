#pragma once

#include <QStringList>

namespace program {

// `quillfen compare [TABLE ...]`: compares each MySQL table with the
// Firebird table of the same name under the copy rules (engine/
// TableComparison.h). One line per table on standard output and a total;
// each difference on standard error. Exit status: 0 when every table is
// equal, 1 when one differs or is missing, 2 for a usage error or a login
// that cannot be opened.
int RunCompareCommand(const QStringList& arguments);

QString CompareUsageText();

}  // namespace program
