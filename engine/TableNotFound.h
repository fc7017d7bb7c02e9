#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A catalogue reader was asked for a table the database does not have.
class TableNotFound : public std::runtime_error {
 public:
  explicit TableNotFound(const std::string& table)
      : std::runtime_error("There is no table " + table + " in this database.") {}
};

}  // namespace engine
