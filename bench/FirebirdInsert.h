#pragma once

#include <ibase.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "Firebird.h"
#include "OrderRows.h"

namespace bench {

// The fastest way the client library offers to put rows into a Firebird 3
// table: one INSERT prepared once, each row's values bound in their native
// forms (integers, scaled integers, ISC_DATE, ISC_TIMESTAMP), the text blob
// passed as a string for the engine to store.
class FirebirdRowInserter {
 public:
  FirebirdRowInserter(FirebirdDb& db, FirebirdTransaction& tr, std::string_view table);
  ~FirebirdRowInserter();
  FirebirdRowInserter(const FirebirdRowInserter&) = delete;
  FirebirdRowInserter& operator=(const FirebirdRowInserter&) = delete;

  void insert(const OrderRow& row);

 private:
  struct FreeSqlda {
    void operator()(XSQLDA* d) const { std::free(d); }
  };
  template <typename T>
  void put(int column, const T& value);
  void putText(int column, std::string_view text);
  void putNull(int column);

  FirebirdTransaction& tr_;
  isc_stmt_handle stmt_ = 0;
  std::unique_ptr<XSQLDA, FreeSqlda> in_;
  std::vector<std::vector<char>> buffers_;
  std::vector<short> nulls_;
};

}  // namespace bench
