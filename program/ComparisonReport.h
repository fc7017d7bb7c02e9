#pragma once

#include <QJsonObject>
#include <QString>

#include "engine/TableComparison.h"

namespace program {

// What a table's comparison came to, in a few words after its name: "equal,
// 17 rows", or what differs.
QString ComparisonVerdict(const engine::TableComparison& comparison);

// Writes the differences kept, one line each, to standard error, prefixed by
// the table's name, and a line for the ones not kept.
void WriteDifferences(const engine::TableComparison& comparison);

// The comparison as a JSON object, for `--json`.
QJsonObject ComparisonJson(const engine::TableComparison& comparison);

}  // namespace program
