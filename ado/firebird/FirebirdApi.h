#pragma once

// Access to Firebird's object API and one RAII owner per kind of handle.

#include <firebird/Interface.h>

#include <memory>
#include <utility>

namespace ado::detail::fb {

using Firebird::FbException;
using Firebird::ThrowStatusWrapper;

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object for one sequence of calls; every failing call throws
// FbException, which FirebirdError turns into ado::Error.
class Status {
 public:
  Status() : raw_(master()->getStatus()), wrapper_(raw_) {}
  ~Status() { raw_->dispose(); }
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  ThrowStatusWrapper* operator&() { return &wrapper_; }
  ThrowStatusWrapper* get() { return &wrapper_; }

 private:
  Firebird::IStatus* raw_;
  ThrowStatusWrapper wrapper_;
};

// Owns one interface pointer. `Finish` ends the object's use the proper way
// (detach, free, close, rollback), which releases it on success; when that
// fails, the pointer is released plainly.
template <class T, void (*Finish)(T*, ThrowStatusWrapper*)>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* p) : p_(p) {}
  ~Owned() { reset(); }
  Owned(Owned&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // The object was ended elsewhere (a commit, say) and released with it.
  void forget() { p_ = nullptr; }

  void reset() {
    if (p_ == nullptr) {
      return;
    }
    T* p = std::exchange(p_, nullptr);
    try {
      Status st;
      Finish(p, st.get());
    } catch (const FbException&) {
      p->release();
    }
  }

 private:
  T* p_ = nullptr;
};

inline void detachAttachment(Firebird::IAttachment* a, ThrowStatusWrapper* s) {
  a->detach(s);
}
inline void rollbackTransaction(Firebird::ITransaction* t, ThrowStatusWrapper* s) {
  t->rollback(s);
}
inline void freeStatement(Firebird::IStatement* st, ThrowStatusWrapper* s) {
  st->free(s);
}
inline void closeResultSet(Firebird::IResultSet* r, ThrowStatusWrapper* s) {
  r->close(s);
}
inline void closeBlob(Firebird::IBlob* b, ThrowStatusWrapper* s) {
  b->close(s);
}
template <class T>
void releasePlain(T* r, ThrowStatusWrapper*) {
  r->release();
}

using Attachment = Owned<Firebird::IAttachment, detachAttachment>;
using Transaction = Owned<Firebird::ITransaction, rollbackTransaction>;
using Statement = Owned<Firebird::IStatement, freeStatement>;
using ResultSet = Owned<Firebird::IResultSet, closeResultSet>;
using Blob = Owned<Firebird::IBlob, closeBlob>;
using Metadata = Owned<Firebird::IMessageMetadata, releasePlain<Firebird::IMessageMetadata>>;
using Provider = Owned<Firebird::IProvider, releasePlain<Firebird::IProvider>>;
using MetadataBuilder = Owned<Firebird::IMetadataBuilder, releasePlain<Firebird::IMetadataBuilder>>;
// Parameter-block builders are disposed of, not released.
struct XpbDisposer {
  void operator()(Firebird::IXpbBuilder* b) const { b->dispose(); }
};
using XpbBuilder = std::unique_ptr<Firebird::IXpbBuilder, XpbDisposer>;

// Commits and gives up ownership (a successful commit releases the object).
inline void commit(Transaction& t) {
  Status st;
  t->commit(st.get());
  t.forget();
}

}  // namespace ado::detail::fb
