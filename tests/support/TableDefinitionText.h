#pragma once

#include <string>
#include <vector>

#include "engine/TableDefinition.h"

namespace testing_support {

// Every field of a table definition as lines of text, one line per column,
// key, index, check and foreign key (each line says all of its element, so
// that lines can be compared in any order), for comparing definitions with a
// readable difference. Fields at their empty value are left out of a line.
std::vector<std::string> describeDefinition(const engine::TableDefinition& table);

// The lines joined, each ended by a newline: compared as one text, a
// difference shows as the lines that differ.
std::string joinedLines(const std::vector<std::string>& lines);

// The same definition with the names the database chose left blank: what a
// definition read back after writing it again must equal.
engine::TableDefinition withoutChosenNames(engine::TableDefinition table);

}  // namespace testing_support
