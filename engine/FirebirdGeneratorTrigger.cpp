/*
 * Recognises the source text of a trigger that only fills a null column from a generator, and
 * writes such source text. A private Reader splits the source into Firebird SQL tokens and
 * consumes them one expected piece at a time. word and symbol advance only when the token matches.
 * MatchGeneratorTrigger calls the Reader in the fixed order of the pattern and gives up at the
 * first mismatch. GeneratorTriggerSource writes its parts in that same order.
 */
#include "engine/FirebirdGeneratorTrigger.h"

#include <vector>

#include "engine/Quoting.h"
#include "engine/SqlTokens.h"

namespace engine {
namespace {

// Walks the tokens of a trigger's source, one expected piece at a time.
class Reader {
 public:
  explicit Reader(std::string_view source) : tokens_(SqlTokens(source, kFirebirdSyntax)) {}

  // True only once every token has been consumed, which is how the match refuses anything after
  // the final END.
  bool atEnd() const { return at_ == tokens_.size(); }

  bool word(std::string_view upper) {
    if (at_ < tokens_.size() && IsWord(tokens_[at_], upper)) {
      ++at_;
      return true;
    }
    return false;
  }

  bool symbol(char c) {
    if (at_ < tokens_.size() && tokens_[at_].kind == SqlToken::Kind::Symbol &&
        tokens_[at_].text[0] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // A name as the catalogue keeps it: unquoted ones in upper case.
  std::optional<std::string> name() {
    if (at_ >= tokens_.size()) {
      return std::nullopt;
    }
    const SqlToken& t = tokens_[at_];
    // A quoted name keeps its text as tokenised. An unquoted word has its ASCII letters raised to
    // upper case, e.g. gen_t_id gives GEN_T_ID, so either form compares equal to the name the
    // catalogue keeps.
    if (t.kind == SqlToken::Kind::QuotedName) {
      ++at_;
      return t.text;
    }
    if (t.kind != SqlToken::Kind::Word) {
      return std::nullopt;
    }
    ++at_;
    std::string upper = t.text;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      }
    }
    return upper;
  }

  std::optional<long long> positiveNumber() {
    // Only digit strings of at most 18 digits pass, so stoll cannot overflow. Zero is consumed and
    // then refused: GEN_ID(G, 0) is no fill, and step 0 stays reserved for NEXT VALUE FOR.
    if (at_ >= tokens_.size() || tokens_[at_].kind != SqlToken::Kind::Number ||
        tokens_[at_].text.find_first_not_of("0123456789") != std::string::npos ||
        tokens_[at_].text.size() > 18) {
      return std::nullopt;
    }
    const long long n = std::stoll(tokens_[at_++].text);
    return n > 0 ? std::optional<long long>(n) : std::nullopt;
  }

  // NEW.column
  std::optional<std::string> newColumn() {
    // NEW without a following dot also fails the whole match.
    if (!word("NEW") || !symbol('.')) {
      return std::nullopt;
    }
    return name();
  }

 private:
  std::vector<SqlToken> tokens_;
  size_t at_ = 0;
};

}  // namespace

std::optional<GeneratorFill> MatchGeneratorTrigger(std::string_view source) {
  Reader r(source);
  // A leading AS is taken when present and ignored when absent.
  r.word("AS");
  if (!r.word("BEGIN") || !r.word("IF") || !r.symbol('(')) {
    return std::nullopt;
  }
  GeneratorFill fill;
  const auto tested = r.newColumn();
  if (!tested || !r.word("IS") || !r.word("NULL") || !r.symbol(')') || !r.word("THEN")) {
    return std::nullopt;
  }
  // An inner BEGIN after THEN obliges its own END, with an optional semicolon, before the outer
  // END.
  const bool block = r.word("BEGIN");
  const auto filled = r.newColumn();
  // The filled column must be the tested one: IF (NEW.ID IS NULL) THEN NEW.X = ... is not a match.
  if (!filled || *filled != *tested || !r.symbol('=')) {
    return std::nullopt;
  }
  fill.column = *filled;
  if (r.word("GEN_ID")) {
    if (!r.symbol('(')) {
      return std::nullopt;
    }
    const auto generator = r.name();
    if (!generator || !r.symbol(',')) {
      return std::nullopt;
    }
    const auto step = r.positiveNumber();
    if (!step || !r.symbol(')')) {
      return std::nullopt;
    }
    fill.generator = *generator;
    fill.step = *step;
  } else if (r.word("NEXT") && r.word("VALUE") && r.word("FOR")) {
    const auto generator = r.name();
    if (!generator) {
      return std::nullopt;
    }
    fill.generator = *generator;
    // Zero tells GeneratorTriggerSource to write NEXT VALUE FOR rather than GEN_ID.
    fill.step = 0;
  } else {
    return std::nullopt;
  }
  if (!r.symbol(';')) {
    return std::nullopt;
  }
  if (block && !r.word("END")) {
    return std::nullopt;
  }
  if (block) {
    r.symbol(';');
  }
  if (!r.word("END") || !r.atEnd()) {
    return std::nullopt;
  }
  return fill;
}

// Step 0 writes NEXT VALUE FOR g and any other step writes GEN_ID(g, step), with no inner block.
// For example, {ID, GEN_T_ID, 1} gives IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_T_ID, 1), with
// the names quoted.
std::string GeneratorTriggerSource(const GeneratorFill& fill) {
  const std::string column = "NEW." + QuoteFirebirdName(fill.column);
  const std::string value = fill.step == 0 ? "NEXT VALUE FOR " + QuoteFirebirdName(fill.generator)
                                           : "GEN_ID(" + QuoteFirebirdName(fill.generator) + ", " +
                                                 std::to_string(fill.step) + ")";
  return "AS\nBEGIN\n  IF (" + column + " IS NULL) THEN " + column + " = " + value + ";\nEND";
}

}  // namespace engine
