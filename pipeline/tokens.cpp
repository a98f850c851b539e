/*
 * Maintains the front end's doubly linked token list and the class sets its tokens carry.
 * Insertions go through LinkAfter and removals through Unlink, which keep the neighbours,
 * lastToken and tokenCount in step. A removed token is either freed or parked in the single place
 * fe.cachedToken; from there it can be linked back whole, or its record is used up by the next
 * insertion.
 */
#include "pipeline/tokens.h"

#include <cstring>
#include <new>

#include "pipeline/text_front_end.h"

namespace vlmr {

namespace {

bool InRange(int32_t cls) { return cls >= 0 && cls < CLASS_COUNT; }
// Class 70 is bit 6 of word 2 - 2 = 0, and class 5 is bit 5 of word 2. Callers test InRange first,
// or the index could leave the array.
int WordOf(int32_t cls) { return 2 - cls / 32; }
uint32_t BitOf(int32_t cls) { return 1u << (cls % 32); }

void FreeStrings(TextToken* token) {
  delete[] token->text;
  delete[] token->reading;
  delete[] token->splitMarks;
  token->text = nullptr;
  token->reading = nullptr;
  token->splitMarks = nullptr;
}

// A zeroed token: the cached record when there is one, else a new one.
TextToken* NewToken(TextFrontEnd& fe) {
  // Any insertion made between UnlinkToken and ReinsertCachedToken ends up here and uses up the
  // parked token, strings included.
  TextToken* token = fe.cachedToken;
  if (token != nullptr) {
    fe.cachedToken = nullptr;
    FreeStrings(token);
  } else {
    token = new (std::nothrow) TextToken;
    if (token == nullptr) {
      fe.RecordError(FE_ERR_NO_MEMORY);
      return nullptr;
    }
  }
  *token = TextToken{};
  token->isWord = 1;
  return token;
}

void LinkAfter(TextFrontEnd& fe, TextToken* ref, TextToken* token) {
  token->prev = ref;
  token->next = ref->next;
  if (ref->next != nullptr) ref->next->prev = token;
  ref->next = token;
  if (ref == fe.lastToken) fe.lastToken = token;
  ++fe.tokenCount;
}

// Takes the token out of the list, repairing the pointers into it; gives the neighbour asked for.
TextToken* Unlink(TextFrontEnd& fe, TextToken* token, int32_t where) {
  TextToken* prev = token->prev;
  TextToken* next = token->next;
  prev->next = next;
  if (next != nullptr) next->prev = prev;
  if (fe.lastToken == token) fe.lastToken = prev;
  // The cursor steps back, possibly onto the head, so it does not point at a token that is about
  // to be freed or parked.
  if (fe.ruleCursor == token) fe.ruleCursor = prev;
  if (fe.emitToken == token) {
    fe.emitToken = nullptr;
    fe.emitOffset = 0;
  }
  // Null links mark the token as out of the list, so Linked refuses a second removal.
  token->prev = nullptr;
  token->next = nullptr;
  --fe.tokenCount;
  return where == TOKEN_BEFORE ? prev : next;
}

bool Linked(const TextFrontEnd& fe, const TextToken* token) {
  return token != nullptr && token != &fe.head && token->prev != nullptr;
}

}  // namespace

bool HasClass(int32_t cls, const ClassSet* set) {
  if (set == nullptr || !InRange(cls)) return false;
  return (set->words[WordOf(cls)] & BitOf(cls)) != 0;
}

void SetClass(int32_t cls, ClassSet* set) {
  if (set == nullptr || !InRange(cls)) return;
  set->words[WordOf(cls)] |= BitOf(cls);
}

void ClearClass(int32_t cls, ClassSet* set) {
  if (set == nullptr || !InRange(cls)) return;
  set->words[WordOf(cls)] &= ~BitOf(cls);
}

// Start from -1 to include class 0. With classes 3 and 40 set, calls with -1, 3 and 40 give 3, 40
// and 0. As 0 also means none, finding class 0 cannot be told from finding nothing.
int32_t FindNextClass(int32_t cls, const ClassSet* set) {
  if (set == nullptr) return 0;
  for (int32_t b = (cls < -1 ? 0 : cls + 1); b < CLASS_COUNT; ++b) {
    if (HasClass(b, set)) return b;
  }
  return 0;
}

bool HasAllClasses(const ClassSet& a, const ClassSet& b) {
  // An empty a passes against any b, whereas HasAnyClass gives false for it.
  for (int k = 0; k < 3; ++k) {
    if ((a.words[k] & ~b.words[k]) != 0) return false;
  }
  return true;
}

bool HasAnyClass(const ClassSet& a, const ClassSet& b) {
  for (int k = 0; k < 3; ++k) {
    if ((a.words[k] & b.words[k]) != 0) return true;
  }
  return false;
}

TextToken* InsertTokenAfter(TextFrontEnd& fe, TextToken* ref) {
  if (ref == nullptr) {
    fe.RecordError(FE_ERR_NULL_REFERENCE);
    return nullptr;
  }
  TextToken* token = NewToken(fe);
  if (token == nullptr) return nullptr;
  LinkAfter(fe, ref, token);
  return token;
}

TextToken* InsertTokenBefore(TextFrontEnd& fe, TextToken* ref) {
  if (ref == nullptr) {
    fe.RecordError(FE_ERR_NULL_REFERENCE);
    return nullptr;
  }
  if (ref->prev == nullptr) {
    fe.RecordError(FE_ERR_NO_PREVIOUS);
    return nullptr;
  }
  TextToken* token = NewToken(fe);
  if (token == nullptr) return nullptr;
  LinkAfter(fe, ref->prev, token);
  return token;
}

TextToken* ReinsertCachedToken(TextFrontEnd& fe, TextToken* ref, int32_t where) {
  if (ref == nullptr) {
    fe.RecordError(FE_ERR_NULL_REFERENCE);
    return nullptr;
  }
  if (fe.cachedToken == nullptr) {
    fe.RecordError(FE_ERR_NO_CACHED_TOKEN);
    return nullptr;
  }
  TextToken* anchor = ref;
  if (where == TOKEN_BEFORE) {
    if (ref->prev == nullptr) {
      fe.RecordError(FE_ERR_NO_PREVIOUS);
      return nullptr;
    }
    anchor = ref->prev;
  }
  // The cache is emptied after all the checks, so a refused call leaves the token parked.
  TextToken* token = fe.cachedToken;
  fe.cachedToken = nullptr;
  LinkAfter(fe, anchor, token);
  return token;
}

int32_t InsertTokenWithReading(TextFrontEnd& fe, TextToken* ref, const char* reading, int32_t where) {
  TextToken* token = (where == TOKEN_BEFORE) ? InsertTokenBefore(fe, ref) : InsertTokenAfter(fe, ref);
  if (token == nullptr) return -1;
  const uint32_t n = reading ? static_cast<uint32_t>(std::strlen(reading)) : 0;
  if (n > 0) {
    if (AllocString(&token->reading, n) < 0) return fe.RecordError(FE_ERR_NO_MEMORY);
    // No terminator is copied: AllocString has zeroed one byte beyond n.
    std::memcpy(token->reading, reading, n);
  }
  token->delimiter = ' ';
  return 1;
}

// The token is gone afterwards, so a walk has to go on from the returned neighbour. NULL means
// either a refused call or, when the next token was asked for, the end of the list.
TextToken* DeleteToken(TextFrontEnd& fe, TextToken* token, int32_t where) {
  if (!Linked(fe, token)) {
    fe.RecordError(FE_ERR_NULL_REFERENCE);
    return nullptr;
  }
  TextToken* neighbour = Unlink(fe, token, where);
  FreeToken(token);
  return neighbour;
}

TextToken* UnlinkToken(TextFrontEnd& fe, TextToken* token, int32_t where) {
  if (!Linked(fe, token)) {
    fe.RecordError(FE_ERR_NULL_REFERENCE);
    return nullptr;
  }
  TextToken* neighbour = Unlink(fe, token, where);
  // The cache owns its token. It cannot be the one being unlinked, because a parked token has no
  // prev and fails Linked.
  if (fe.cachedToken != nullptr) FreeToken(fe.cachedToken);
  fe.cachedToken = token;
  return neighbour;
}

int32_t AllocString(char** field, uint32_t n) {
  // The old string goes first, even if the allocation then fails, so the caller must not copy from
  // it afterwards.
  delete[] *field;
  *field = nullptr;
  if (n == 0) return 1;
  *field = new (std::nothrow) char[n + 1]();
  return *field != nullptr ? 1 : -1;
}

void FreeToken(TextToken* token) {
  if (token == nullptr) return;
  FreeStrings(token);
  delete token;
}

}  // namespace vlmr
