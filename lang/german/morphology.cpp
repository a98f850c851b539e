// German morphology on the word's letter cells: the exception lexicon, the morpheme dictionaries
// with their condition programs, the decomposition of a word into endings, suffixes, prefixes and
// stems, and the division of consonant clusters between syllables.
#include <cstring>

#include "lang/german/word_stage.h"
#include "pipeline/engine_context.h"

namespace de {

using vlmr::EngineContext;

namespace {

WordCells& Cells(EngineContext& ctx) { return GermanState(ctx).cells; }

bool IsVowelLetter(uint8_t c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y'; }

bool StartsSyllableOrMorpheme(const LetterCell& c) {
  return (c.flags & (CELL_SYLLABLE_START | CELL_MORPHEME_START)) != 0;
}
bool IsVowelCell(const LetterCell& c) { return (c.flags & CELL_VOWEL) != 0; }

// ---------------------------------------------------------------------------------------------
// Dictionary search.

// Compares a key with L letters of the cells from `from` (forward) or ending before `to`
// (backward, keys compared from their last letter).
int CompareForward(const char* key, const WordCells& w, int from, int length) {
  for (int i = 0; i < length; ++i) {
    const uint8_t k = static_cast<uint8_t>(key[i]);
    const uint8_t c = w.cell[from + i].letter;
    if (k == 0) return -1;
    if (k != c) return k < c ? -1 : 1;
  }
  return key[length] == 0 ? 0 : 1;
}

int CompareBackward(const char* key, const WordCells& w, int to, int length) {
  const int klen = static_cast<int>(std::strlen(key));
  for (int i = 0; i < length; ++i) {
    if (i >= klen) return -1;
    const uint8_t k = static_cast<uint8_t>(key[klen - 1 - i]);
    const uint8_t c = w.cell[to - 1 - i].letter;
    if (k != c) return k < c ? -1 : 1;
  }
  return klen == length ? 0 : 1;
}

// First index position whose key is not below the letters, in the forward or backward index.
int LowerBound(const MorphDictionary& d, const uint16_t* index, const WordCells& w, int at, int length,
               bool backward) {
  int lo = 0;
  int hi = d.count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const uint16_t e = index[mid];
    if (e >= d.count) return d.count;
    const char* key = d.entries[e].key;
    const int c = backward ? CompareBackward(key, w, at, length) : CompareForward(key, w, at, length);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void MarkBoundaryLike(WordCells& w, int at) { w.cell[at].flags |= CELL_MORPHEME_START; }

// The morpheme after the prefixes and stems found, or after a joint that a dictionary part
// showed, starts here. It is a plain morpheme: an S that the syllable division took as the S
// before a T or P is no longer such an S (VER-STAND reads its ST as at the start of a word).
void StartPlainMorpheme(WordCells& w, int at) {
  LetterCell& c = w.cell[at];
  if ((c.flags & CELL_CLASS_MASK) == CELL_CLASS_S_ONSET) c.flags &= static_cast<uint8_t>(~CELL_CLASS_MASK);
  c.flags |= CELL_MORPHEME_START;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Exception lexicon.

namespace {

// The number of cells a phoneme string fills (boundaries and stress digits take none).
int PhonemeCells(const char* p) {
  int n = 0;
  for (; *p != 0; ++p) {
    if (*p != '[' && !(*p >= '0' && *p <= '4')) ++n;
  }
  return n;
}

const ExceptionEntry* FindException(const ExceptionLexicon& lex, const WordCells& w, int start, int end) {
  size_t lo = 0;
  size_t hi = lex.count;
  const int length = end - start;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const int c = CompareForward(lex.entries[mid].word, w, start, length);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < lex.count && CompareForward(lex.entries[lo].word, w, start, length) == 0) return &lex.entries[lo];
  return nullptr;
}

}  // namespace

int LookupExceptionWord(EngineContext& ctx, int start, int end) {
  GermanWordStage& st = GermanState(ctx);
  WordCells& w = st.cells;
  const ExceptionLexicon& lex = Dictionaries(ctx).lexicon;
  if (lex.entries == nullptr || start < FIRST_CELL || end > w.end || start >= end) return 0;
  const ExceptionEntry* e = FindException(lex, w, start, end);
  if (e == nullptr) return 0;
  // A word class comes with the entry whether or not it also gives phonemes (DAS, MIT).
  if (st.wordAttribute == 0) st.wordAttribute = e->attribute;
  if (e->phonemes == nullptr || e->phonemes[0] == 0) return 0;
  const int need = PhonemeCells(e->phonemes);
  const int have = end - start;
  if (need > have) {
    // More phonemes than letters: cells are inserted, unless the word would outgrow its cells.
    const int grow = need - have;
    if (w.end - FIRST_CELL + grow > WORD_CELL_COUNT) return 0;
    std::memmove(&w.cell[end + grow], &w.cell[end], sizeof(LetterCell) * static_cast<size_t>(w.end + 1 - end));
    for (int i = end; i < end + grow; ++i) w.cell[i] = LetterCell{w.cell[end - 1].letter, 0, 0, 0};
    w.end += grow;
    end += grow;
  }
  int at = start;
  bool boundary = false;
  bool stressed = false;
  for (const char* p = e->phonemes; *p != 0; ++p) {
    const uint8_t c = static_cast<uint8_t>(*p);
    if (c == '[') {
      boundary = true;
      continue;
    }
    if (c >= '0' && c <= '4') {
      if (at > start) w.cell[at - 1].attribute = static_cast<uint8_t>(c - '0');
      if (c != '0') stressed = true;
      continue;
    }
    st.levelMask |= uint64_t{1} << at;
    LetterCell& cell = w.cell[at++];
    cell.phoneme = c;
    cell.flags |= CELL_FROM_DICTIONARY;
    cell.attribute = 0;
    if (boundary && at - 1 != start) cell.flags |= CELL_MORPHEME_START;
    boundary = false;
  }
  for (; at < end; ++at) {
    w.cell[at].phoneme = 0;
    w.cell[at].attribute = 0;
    w.cell[at].flags |= CELL_FROM_DICTIONARY;
  }
  w.cell[start].flags |= CELL_MORPHEME_START;
  // Stress digits fix the word's stress; without them its first full vowel takes it.
  if (stressed) {
    st.stressApplied = 1;
  } else if (st.stressApplied == 0) {
    st.stressFromEntry = 1;
  }
  return end;
}

int LookupMorphDict(EngineContext& ctx, int cls, int start, int end) {
  if (cls == MORPH_WHOLE_WORD || cls == MORPH_STEM_WORD) {
    const int e = LookupExceptionWord(ctx, start, end);
    if (e != 0) Cells(ctx).cell[start].flags |= CELL_MORPHEME_START;
    return e;
  }
  return MatchMorpheme(ctx, cls | MORPH_EXACT, SEARCH_FORWARD, start, end);
}

// ---------------------------------------------------------------------------------------------
// Condition programs.

namespace {

struct ConditionRun {
  EngineContext& ctx;
  const MorphDictionary& dict;
  int cls;
  int start;  // the match's first cell
  int end;    // the cell after the match
  uint8_t stressClass;
  MorphMatchData& data;
  int vowelNumber;  // -1: not set
  int depth;
};

// A stem of the prefix-and-stem dictionary: 0x60, or 0xC0 for a stem that takes the stress from
// a separable-or-not prefix before it (UEBER-SETZEN).
bool IsStemClass(uint8_t cls) { return cls == 0x60 || cls == 0xC0; }

// Context checks 1 and 2: whether cell `at` (the cell after the match, or with `firstCell` the
// match's first cell) lies at a syllable division. It does when the cell starts a syllable or a
// morpheme, or when it and the cells back to the nearest syllable start are all vowels or all
// consonants with no morpheme start among them. The word's end is a division, but for a match
// of the prefix-and-stem dictionary only when it is a stem (class 0x60 or 0xC0); the word's first cell
// is one for a match's first cell only in that dictionary.
bool DivisionAt(ConditionRun& r, int at, bool firstCell) {
  const WordCells& w = Cells(r.ctx);
  if (at >= w.end) return r.cls != MORPH_PREFIX_STEM || IsStemClass(r.stressClass);
  if (at <= FIRST_CELL) return !firstCell || r.cls == MORPH_PREFIX_STEM;
  if (StartsSyllableOrMorpheme(w.cell[at])) return true;
  int s = at;
  while (s > FIRST_CELL && (w.cell[s].flags & CELL_SYLLABLE_START) == 0) --s;
  const bool vowel = IsVowelCell(w.cell[at]);
  for (int i = s; i <= at; ++i) {
    if (IsVowelCell(w.cell[i]) != vowel) return false;
    if (i > s && (w.cell[i].flags & CELL_MORPHEME_START) != 0) return false;
  }
  return true;
}

// Two runs (vowels then consonants or the reverse) of together three letters or more from `at`
// in direction `step`, up to the next boundary.
bool SyllableRuns(const WordCells& w, int at, int step) {
  int runs = 0;
  int letters = 0;
  int prev = -1;
  for (int i = at; i >= FIRST_CELL && i < w.end; i += step) {
    if (i != at && step > 0 && StartsSyllableOrMorpheme(w.cell[i])) break;
    const int v = IsVowelCell(w.cell[i]) ? 1 : 0;
    if (v != prev) ++runs;
    prev = v;
    ++letters;
    if (step < 0 && StartsSyllableOrMorpheme(w.cell[i])) break;
  }
  return runs >= 2 && letters >= 3;
}

bool ContextChecks(ConditionRun& r, uint8_t bits) {
  const WordCells& w = Cells(r.ctx);
  if ((bits & COND_CTX_END_DIVISION) != 0 && !DivisionAt(r, r.end, false)) return false;
  if ((bits & COND_CTX_START_DIVISION) != 0 && !DivisionAt(r, r.start, true)) return false;
  if ((bits & COND_CTX_SYLLABLE_AFTER) != 0) {
    bool ok;
    if (r.end >= w.end) {
      ok = r.cls != MORPH_PREFIX_STEM || IsStemClass(r.stressClass);
    } else {
      ok = StartsSyllableOrMorpheme(w.cell[r.end]) || (w.end - r.end >= 3 && SyllableRuns(w, r.end, 1));
    }
    if (!ok) return false;
  }
  if ((bits & COND_CTX_SYLLABLE_BEFORE) != 0) {
    bool ok;
    if (r.start <= FIRST_CELL) {
      ok = r.cls == MORPH_PREFIX_STEM;
    } else {
      ok = StartsSyllableOrMorpheme(w.cell[r.start]) ||
           (r.start - FIRST_CELL >= 3 && SyllableRuns(w, r.start - 1, -1));
    }
    if (!ok) return false;
  }
  if ((bits & COND_CTX_ONSET_AFTER) != 0 && r.end < w.end) {
    const LetterCell& next = w.cell[r.end];
    bool ok = false;
    if ((next.flags & CELL_SYLLABLE_START) != 0) {
      ok = true;
    } else if ((next.flags & CELL_MORPHEME_START) != 0) {
      ok = r.cls != MORPH_PREFIX_STEM || (next.flags & CELL_CLASS_MASK) != 0;
    } else {
      int i = r.end;
      while (i < w.end && !IsVowelCell(w.cell[i])) {
        if (i > r.end && StartsSyllableOrMorpheme(w.cell[i])) break;
        ++i;
      }
      if (i < w.end && !IsVowelCell(w.cell[i])) {
        ok = false;  // crossed a boundary
      } else {
        ok = i - r.end < 2 || MatchMorpheme(r.ctx, MORPH_ONSET | MORPH_EXACT, SEARCH_FORWARD, r.end, i) != 0;
      }
    }
    if (!ok) return false;
  }
  if ((bits & COND_CTX_CODA_BEFORE) != 0 && r.start > FIRST_CELL) {
    int i = r.start - 1;
    bool crossed = false;
    bool syllable = false;
    while (i >= FIRST_CELL && !IsVowelCell(w.cell[i])) {
      if ((w.cell[i + 1].flags & CELL_MORPHEME_START) != 0 && i + 1 < r.start) crossed = true;
      if ((w.cell[i + 1].flags & CELL_SYLLABLE_START) != 0 && i + 1 < r.start) syllable = true;
      --i;
    }
    if (crossed) return false;
    const int from = i + 1;
    if (r.start - from >= 2 && syllable &&
        MatchMorpheme(r.ctx, MORPH_CODA | MORPH_EXACT, SEARCH_FORWARD, from, r.start) == 0) {
      return false;
    }
  }
  return true;
}

bool PatternCharHolds(const WordCells& w, int at, uint8_t p, bool before) {
  const LetterCell& c = w.cell[at];
  const LetterCell& boundaryCell = before ? w.cell[at + 1] : c;
  switch (p) {
    case '&': return IsVowelCell(c);
    case '$': return !IsVowelCell(c) && c.letter != 0;
    case '-': return StartsSyllableOrMorpheme(boundaryCell);
    case '#': return (boundaryCell.flags & CELL_MORPHEME_START) != 0;
    case '+': return (boundaryCell.flags & CELL_SYLLABLE_START) != 0;
    case '"': return c.letter == 'A' || c.letter == 'O' || c.letter == 'U';
    case '%':
      return c.letter == 'B' || c.letter == 'D' || c.letter == 'G' || c.letter == 'T' || c.letter == 'K' ||
             c.letter == 'P';
    case '?': {
      if (!IsVowelCell(c)) return false;
      auto letterAt = [&](int i) -> uint8_t { return i >= FIRST_CELL && i < w.end ? w.cell[i].letter : 0; };
      auto diphthong = [](uint8_t a, uint8_t b) {
        return (a == 'A' && (b == 'I' || b == 'U')) || (a == 'E' && (b == 'I' || b == 'U'));
      };
      if (before) return !diphthong(letterAt(at - 1), c.letter);
      const uint8_t n1 = letterAt(at + 1);
      const uint8_t n2 = letterAt(at + 2);
      if (diphthong(c.letter, n1)) return false;
      if ((c.letter == 'A' || c.letter == 'E') && n1 == 'E' && n2 == 'U') return false;
      return true;
    }
    default: return c.letter == p;
  }
}

bool PatternHolds(ConditionRun& r, const uint8_t* pat, int n, bool before) {
  const WordCells& w = Cells(r.ctx);
  const int from = before ? r.start - n : r.end;
  if (from < FIRST_CELL || from + n > w.end) return false;
  for (int i = 0; i < n; ++i) {
    if (!PatternCharHolds(w, from + i, pat[i], before)) return false;
  }
  return true;
}

bool FlagHolds(ConditionRun& r, uint8_t op) {
  const WordCells& w = Cells(r.ctx);
  const bool before = (op & COND_BEFORE) != 0;
  const int code = op & 7;
  if (code == 7) {
    const int at = before ? r.start : r.end;
    return at >= w.end || StartsSyllableOrMorpheme(w.cell[at]);
  }
  const int at = before ? r.start - 1 : r.end;
  if (at < 0 || at > w.end) return false;
  const LetterCell& c = w.cell[at];
  if (code <= 4) return (c.flags & CELL_CLASS_MASK) == code;
  if (code == 5) return !IsVowelCell(c);
  return IsVowelCell(c);
}

bool EndingWithVowelFollows(ConditionRun& r) {
  const WordCells& w = Cells(r.ctx);
  if (r.end >= w.end) return false;
  const int code = w.cell[r.end].flags & CELL_CLASS_MASK;
  if (code != CELL_CLASS_ENDING && code != CELL_CLASS_SUFFIX) return false;
  for (int i = r.end; i < w.end; ++i) {
    if (i > r.end && (w.cell[i].flags & CELL_MORPHEME_START) != 0) break;
    if (IsVowelCell(w.cell[i])) return true;
  }
  return false;
}

int RunProgram(ConditionRun& r, const uint8_t* code, int length);

// Evaluates the test at code[pc] (pc moves past it). 1 holds, 0 fails, -1 malformed.
int EvalTest(ConditionRun& r, const uint8_t* code, int length, int& pc) {
  if (pc >= length) return -1;
  const uint8_t op = code[pc++];
  const int kind = op >> 5;
  switch (kind) {
    case 0:
    case 1: return ContextChecks(r, op) ? 1 : 0;
    case 2: {
      const int n = (op & 7) + 1;
      const bool before = (op & COND_BEFORE) != 0;
      if (pc >= length) return -1;
      int patterns = 1;
      if ((code[pc] & 0x80) != 0) {
        patterns = code[pc] & 0x7F;
        ++pc;
        if (patterns == 0) return -1;
      }
      if (pc + patterns * n > length) return -1;
      bool held = false;
      for (int i = 0; i < patterns; ++i) {
        if (!held && PatternHolds(r, code + pc + i * n, n, before)) held = true;
      }
      pc += patterns * n;
      return (held != ((op & COND_INVERT) != 0)) ? 1 : 0;
    }
    case 3: return (FlagHolds(r, op) != ((op & COND_INVERT) != 0)) ? 1 : 0;
    case 4:
    case 5: {
      const int number = op & 63;
      if (r.dict.programs == nullptr || number >= r.dict.programCount || r.depth >= 8) return -1;
      const ConditionProgram& p = r.dict.programs[number];
      ++r.depth;
      const int result = RunProgram(r, p.code, p.length);
      --r.depth;
      return result;
    }
    case 6: return (EndingWithVowelFollows(r) != ((op & COND_INVERT) != 0)) ? 1 : 0;
    default: break;
  }
  if (op <= 0xE7) {
    r.vowelNumber = op & 7;
    return 1;
  }
  if (op <= 0xEB) {
    // Nested group: its body, then a shared program number (bit 1) and a phoneme field (bit 0),
    // which take the entry's place when the body holds.
    if (pc >= length) return -1;
    const int bodyLength = code[pc++];
    if (pc + bodyLength > length) return -1;
    const int held = RunProgram(r, code + pc, bodyLength);
    if (held < 0) return -1;
    pc += bodyLength;
    int program = -1;
    if ((op & 2) != 0) {
      if (pc >= length) return -1;
      program = code[pc++];
    }
    const uint8_t* phonemes = nullptr;
    int count = 0;
    if ((op & 1) != 0) {
      if (pc >= length) return -1;
      count = code[pc++];
      if (pc + count > length) return -1;
      phonemes = code + pc;
      pc += count;
    }
    if (held == 0) return 1;
    if (phonemes != nullptr) {
      r.data.phonemes = phonemes;
      r.data.phonemeCount = count;
    }
    if (program >= 0) {
      if (r.dict.programs == nullptr || program >= r.dict.programCount || r.depth >= 8) return -1;
      ++r.depth;
      const int result = RunProgram(r, r.dict.programs[program].code, r.dict.programs[program].length);
      --r.depth;
      return result;
    }
    return 1;
  }
  if (op == COND_NOT || op == COND_NOT_ALT) {
    const int result = EvalTest(r, code, length, pc);
    if (result < 0) return -1;
    return result == 0 ? 1 : 0;
  }
  // Groups.
  if (pc >= length) return -1;
  const int bodyLength = code[pc++];
  if (pc + bodyLength > length) return -1;
  const uint8_t* body = code + pc;
  pc += bodyLength;
  // An all-group fails at its first failing test, an any-group holds at its first holding one;
  // an empty group holds.
  const bool all = op == COND_ALL;
  const int decisive = all ? 0 : 1;
  int bpc = 0;
  while (bpc < bodyLength) {
    const int t = EvalTest(r, body, bodyLength, bpc);
    if (t < 0) return -1;
    if (t == decisive) return t;
  }
  return all || bodyLength == 0 ? 1 : 0;
}

// A program: every test must hold.
int RunProgram(ConditionRun& r, const uint8_t* code, int length) {
  if (code == nullptr) return length == 0 ? 1 : -1;
  int pc = 0;
  while (pc < length) {
    const int t = EvalTest(r, code, length, pc);
    if (t != 1) return t;
  }
  return 1;
}

}  // namespace

int RunMorphCondition(EngineContext& ctx, const MorphDictionary& dict, int cls, const uint8_t* code, int length,
                      int start, int end, MorphMatchData& data) {
  return RunMorphConditionFull(ctx, dict, cls, code, length, start, end, 0, data, nullptr);
}

int RunMorphConditionFull(EngineContext& ctx, const MorphDictionary& dict, int cls, const uint8_t* code,
                          int length, int start, int end, uint8_t stressClass, MorphMatchData& data,
                          int* vowelNumber) {
  ConditionRun r{ctx, dict, cls & 0x7F, start, end, stressClass, data, -1, 0};
  const int result = RunProgram(r, code, length);
  if (vowelNumber != nullptr) *vowelNumber = r.vowelNumber;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Morpheme matching.

int MatchMorpheme(EngineContext& ctx, int cls, int direction, int start, int end) {
  GermanWordStage& st = GermanState(ctx);
  WordCells& w = st.cells;
  const int base = cls & 0x7F;
  const bool exact = (cls & MORPH_EXACT) != 0;
  if (base < 0 || base > 7) return 0;
  const MorphDictionary* d = Dictionaries(ctx).morph[base];
  if (d == nullptr || d->count == 0 || start < FIRST_CELL || end > w.end || start >= end) return 0;
  const bool backward = direction == SEARCH_BACKWARD;
  const uint16_t* index = backward ? d->backward : d->forward;
  if (index == nullptr) return 0;
  const int span = end - start;
  if (span < d->shortestKey || (exact && span > d->longestKey)) return 0;
  const int longest = span < d->longestKey ? span : d->longestKey;
  for (int length = longest; length >= d->shortestKey; --length) {
    if (exact && length != span) continue;
    const int at = backward ? end : start;
    for (int pos = LowerBound(*d, index, w, at, length, backward); pos < d->count; ++pos) {
      const uint16_t number = index[pos];
      if (number >= d->count) break;
      const MorphEntry& e = d->entries[number];
      if ((backward ? CompareBackward(e.key, w, at, length) : CompareForward(e.key, w, at, length)) != 0) break;
      const int ms = backward ? end - length : start;
      const int me = ms + length;
      // An umlaut or sharp s is one letter: no morpheme starts or ends between its two cells.
      if ((ms > FIRST_CELL && (w.cell[ms - 1].flags & CELL_FROM_UMLAUT) != 0) ||
          (w.cell[me - 1].flags & CELL_FROM_UMLAUT) != 0) {
        break;
      }
      MorphMatchData data{e.phonemes, e.phonemes != nullptr ? length : 0};
      int vowel = -1;
      if (RunMorphConditionFull(ctx, *d, base, e.condition, e.conditionLength, ms, me, e.attribute, data, &vowel) !=
          1) {
        continue;
      }
      if (exact || base < MORPH_ENDING) return backward ? ms : me;
      // Accepted: the cells become a morpheme of the entry.
      const uint8_t code = static_cast<uint8_t>(base - 3);
      w.cell[ms].flags |= CELL_MORPHEME_START;
      for (int i = ms; i < me; ++i) {
        LetterCell& c = w.cell[i];
        c.flags = static_cast<uint8_t>((c.flags & ~CELL_CLASS_MASK) | code);
        if (data.phonemes != nullptr && (c.flags & CELL_FROM_DICTIONARY) == 0) {
          c.phoneme = i - ms < data.phonemeCount ? data.phonemes[i - ms] : 0;
          c.flags |= CELL_FROM_DICTIONARY;
        }
      }
      w.cell[ms].attribute = e.attribute;
      if (vowel >= 0 && length >= 2 && st.stressApplied == 0) w.cell[ms + 1].attribute = static_cast<uint8_t>(vowel);
      if (e.stress != nullptr && e.stressLength >= 2 && st.stressApplied == 0) {
        for (int k = 0; k + 1 < e.stressLength; k += 2) {
          const int at = ms + e.stress[k];
          if (at < w.end) {
            w.cell[at].attribute = e.stress[k + 1];
            st.levelMask |= uint64_t{1} << at;
          }
        }
        st.stressApplied = 1;
      }
      return backward ? ms : me;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Syllables.

namespace {

bool IsPair(const WordCells& w, int i, uint8_t a, uint8_t b) {
  return i >= FIRST_CELL && i + 1 < w.end && w.cell[i].letter == a && w.cell[i + 1].letter == b;
}

// The nucleus length of the vowel run at i (run letters n).
int NucleusLength(const WordCells& w, int i, int n) {
  if (n >= 3 && w.cell[i].letter == 'A' && w.cell[i + 1].letter == 'E' && w.cell[i + 2].letter == 'U') return 3;
  if (n < 2) return 1;
  const uint8_t a = w.cell[i].letter;
  const uint8_t b = w.cell[i + 1].letter;
  if (a == 'A' && b != 'O') return 2;
  if (a == 'E' && b != 'O' && b != 'A' && !(b == 'E' && n >= 3 && w.cell[i + 2].letter == 'I')) return 2;
  if ((a == 'O' && (b == 'E' || b == 'O')) || (a == 'I' && b == 'E') || (a == 'U' && b == 'E')) return 2;
  return 1;
}

bool IsDictionaryPart(EngineContext& ctx, int start, int end);

// A consonant run [i, j) that could close one syllable is still divided where a compound joint
// falls inside it: a stem of the dictionary ends there and another starts (SCHUL-TASCHE,
// SCHUL-TAG, not SCHULTER).
void JointInsideCoda(EngineContext& ctx, int start, int i, int j, int end) {
  WordCells& w = Cells(ctx);
  for (int k = i + 1; k < j; ++k) {
    const uint8_t saved = w.cell[k].flags;
    w.cell[k].flags |= CELL_SYLLABLE_START;
    bool before = false;
    for (int s = start; s + 3 <= k && !before; ++s) before = IsDictionaryPart(ctx, s, k);
    bool after = false;
    for (int e = end; e >= k + 3 && before && !after; --e) after = IsDictionaryPart(ctx, k, e);
    if (before && after) return;
    w.cell[k].flags = saved;
  }
}

}  // namespace

void DivideSyllables(EngineContext& ctx, int start, int end) {
  WordCells& w = Cells(ctx);
  if (start < FIRST_CELL) start = FIRST_CELL;
  if (end > w.end) end = w.end;
  int i = start;
  bool vowelSeen = false;
  while (i < end) {
    const bool vowel = IsVowelCell(w.cell[i]);
    int j = i;
    while (j < end && IsVowelCell(w.cell[j]) == vowel) ++j;
    const int n = j - i;
    if (vowel) {
      if (n >= 2) {
        // Vowel letters after the nucleus start syllables of their own.
        int k = i;
        while (k < j) {
          const int nucleus = NucleusLength(w, k, j - k);
          k += nucleus;
          if (k < j) w.cell[k].flags |= CELL_SYLLABLE_START;
        }
      }
      vowelSeen = true;
    } else if (vowelSeen && j < end) {
      // A consonant run between two vowels.
      int boundary = -1;
      if (n >= 2) {
        if (MatchMorpheme(ctx, MORPH_CODA | MORPH_EXACT, SEARCH_FORWARD, i, j) != 0) {
          JointInsideCoda(ctx, start, i, j, end);
          i = j;
          continue;
        }
        for (int k = i; k < j - 1 && boundary < 0; ++k) {
          if (MatchMorpheme(ctx, MORPH_ONSET | MORPH_EXACT, SEARCH_FORWARD, k, j) != 0) boundary = k;
        }
        if (boundary >= 0 && (IsPair(w, boundary - 1, 'C', 'H') || IsPair(w, boundary - 1, 'C', 'K'))) ++boundary;
      }
      if (boundary < 0) {
        boundary = j - 1;
        // CH and CK stay together.
        if (boundary > i && (IsPair(w, boundary - 1, 'C', 'H') || IsPair(w, boundary - 1, 'C', 'K'))) --boundary;
      }
      // An S after another consonant starts the syllable; an S before T or P starts one of its
      // own, and the T or P another.
      if (boundary - 1 > i && w.cell[boundary - 1].letter == 'S' && !IsVowelCell(w.cell[boundary - 2]) &&
          w.cell[boundary - 2].letter != 'S') {
        --boundary;
        w.cell[boundary].flags =
            static_cast<uint8_t>((w.cell[boundary].flags & ~CELL_CLASS_MASK) | CELL_CLASS_S_ONSET);
      }
      w.cell[boundary].flags |= CELL_SYLLABLE_START;
      if (w.cell[boundary].letter == 'S' && boundary + 1 < w.end &&
          (w.cell[boundary + 1].letter == 'T' || w.cell[boundary + 1].letter == 'P')) {
        w.cell[boundary].flags =
            static_cast<uint8_t>((w.cell[boundary].flags & ~CELL_CLASS_MASK) | CELL_SYLLABLE_START | CELL_CLASS_S_ONSET);
        w.cell[boundary + 1].flags |= CELL_SYLLABLE_START;
      }
    }
    i = j;
  }
}

// ---------------------------------------------------------------------------------------------
// Decomposition.

namespace {

bool SetByDictionary(const WordCells& w, int at) { return (w.cell[at].flags & CELL_FROM_DICTIONARY) != 0; }

// The end of the morpheme part that starts at `at`.
int PartEnd(const WordCells& w, int at) {
  int i = at + 1;
  while (i < w.end && (w.cell[i].flags & CELL_MORPHEME_START) == 0) ++i;
  return i;
}

// The first cell of the morpheme that ends before `at`.
int PartStartBefore(const WordCells& w, int at) {
  int s = at - 1;
  while (s > FIRST_CELL && (w.cell[s].flags & CELL_MORPHEME_START) == 0) --s;
  return s;
}

// Whether the morpheme that ends before `at` is an unstressed prefix (BE, VER, ER, ENT).
bool AfterUnstressedPrefix(const WordCells& w, int at) {
  const int s = PartStartBefore(w, at);
  if (s < FIRST_CELL || s >= at) return false;
  const LetterCell& c = w.cell[s];
  return (c.flags & CELL_CLASS_MASK) == CELL_CLASS_STEM && (c.attribute & 0xE0) == 0 &&
         (c.flags & CELL_FROM_DICTIONARY) != 0;
}

// A stem or a stressed prefix of the dictionary spans exactly [start, end) and its conditions
// hold there. An unstressed prefix is not taken: after a stem its letters are mostly an ending
// or a suffix (KIND-ER, not KIND-ER-GARTEN read as a prefix ER).
bool IsDictionaryPart(EngineContext& ctx, int start, int end) {
  if (end - start < 2 || MatchMorpheme(ctx, MORPH_PREFIX_STEM | MORPH_EXACT, SEARCH_FORWARD, start, end) == 0) {
    return false;
  }
  const MorphDictionary* d = Dictionaries(ctx).morph[MORPH_PREFIX_STEM];
  const WordCells& w = Cells(ctx);
  const int length = end - start;
  for (int pos = LowerBound(*d, d->forward, w, start, length, false); pos < d->count; ++pos) {
    const uint16_t number = d->forward[pos];
    if (number >= d->count || CompareForward(d->entries[number].key, w, start, length) != 0) break;
    return (d->entries[number].attribute & 0xE0) != 0;
  }
  return false;
}

// The syllable division gives a single consonant between two vowels to the second (HAU-SAUF-),
// but in a compound whose second part starts with a vowel that consonant closes the first part
// (HAUS-AUFGABE, ZAHN-ARZT, MITTAG-ESSEN). When the consonant at the syllable start `j` is
// followed by a vowel and dictionary parts end right after it and start there (the second may
// run on into an ending already split off: ESSEN), the syllable start moves one letter on and
// the caller takes the joint there; otherwise nothing changes.
bool ConsonantClosesFirstPart(EngineContext& ctx, int partStart, int j, int to) {
  WordCells& w = Cells(ctx);
  const int joint = j + 1;
  if (joint >= to || IsVowelCell(w.cell[j]) || !IsVowelCell(w.cell[joint]) || joint - partStart < 3) return false;
  if ((w.cell[joint].flags & CELL_MORPHEME_START) != 0) return false;
  const uint8_t savedJ = w.cell[j].flags;
  const uint8_t savedJoint = w.cell[joint].flags;
  w.cell[j].flags = static_cast<uint8_t>(savedJ & ~(CELL_SYLLABLE_START | CELL_CLASS_MASK));
  w.cell[joint].flags |= CELL_SYLLABLE_START;
  // The first part's stem has three letters or more: a two-letter prefix (AD, AN, UM) ending
  // inside a word shows no joint.
  bool before = false;
  for (int s = partStart; s + 3 <= joint && !before; ++s) before = IsDictionaryPart(ctx, s, joint);
  bool after = false;
  for (int e = w.end; e >= joint + 2 && before && !after; --e) after = IsDictionaryPart(ctx, joint, e);
  if (before && after) return true;
  // A linking element closes the first part too: the S after its consonant (ORTS-EINGANG,
  // ARBEITS-AMT, VERKEHRS-UNFALL) or a schwa syllable with N, R or S (AUGEN-ARZT, KINDER-ARZT,
  // WOCHEN-ENDE). The second part is a dictionary part of three letters or more, or a stressed
  // two-letter prefix before a consonant (VERKEHRS-UN-FALL; not KONS-UM).
  const uint8_t link = w.cell[j].letter;
  int stemEnd = -1;  // where the first part's stem ends, before its linking element
  if (link == 'S' && j - partStart >= 3 && !IsVowelCell(w.cell[j - 1])) {
    stemEnd = j;
  } else if ((link == 'N' || link == 'R' || link == 'S') && j - partStart >= 3 && w.cell[j - 1].letter == 'E' &&
             !IsVowelCell(w.cell[j - 2])) {
    stemEnd = j - 1;
  }
  bool linked = false;
  for (int i = partStart; i < stemEnd && !linked; ++i) linked = IsVowelCell(w.cell[i]);
  for (int e = w.end; e >= joint + 2 && linked && !after; --e) {
    after = IsDictionaryPart(ctx, joint, e) && (e - joint >= 3 || (e < w.end && !IsVowelCell(w.cell[e])));
  }
  if (linked && after) return true;
  w.cell[j].flags = savedJ;
  w.cell[joint].flags = savedJoint;
  return false;
}

// A linking E after the first part's consonant before a second part that starts with a vowel
// (BADE-ANZUG, HUNDE-AUSSTELLUNG, BADE-ORT): when a dictionary part starts at the vowel `j` (three
// letters or more, or a stressed prefix before a consonant), the vowel starts a morpheme; the E
// then ends the first part and is read as a schwa, and a glottal stop starts the second.
bool LinkingEBeforeAVowelPart(EngineContext& ctx, int partStart, int j, int to) {
  WordCells& w = Cells(ctx);
  if (j - 2 < partStart || j + 2 >= to || !IsVowelCell(w.cell[j]) || w.cell[j - 1].letter != 'E' ||
      IsVowelCell(w.cell[j - 2]) || (w.cell[j].flags & CELL_MORPHEME_START) != 0) {
    return false;
  }
  bool vowelBefore = false;
  for (int i = partStart; i < j - 2 && !vowelBefore; ++i) vowelBefore = IsVowelCell(w.cell[i]);
  if (!vowelBefore) return false;
  w.cell[j].flags |= CELL_MORPHEME_START;
  bool after = false;
  for (int e = w.end; e >= j + 2 && !after; --e) {
    after = IsDictionaryPart(ctx, j, e) && (e - j >= 3 || (e < w.end && !IsVowelCell(w.cell[e])));
  }
  if (!after) w.cell[j].flags = static_cast<uint8_t>(w.cell[j].flags & ~CELL_MORPHEME_START);
  return after;
}

// Tries the compound joints of [from, to): returns after marking what it found.
void SplitCompoundPart(EngineContext& ctx, int from, int to) {
  WordCells& w = Cells(ctx);
  int partStart = from;
  // Right after an unstressed prefix comes a stem: the letters up to a joint are not a suffix
  // as a whole (VER-AERG-ERT, not the AER of MILIT-AER).
  const bool stemDue = from > FIRST_CELL && AfterUnstressedPrefix(w, from);
  for (int j = from + 1; j < to; ++j) {
    if ((w.cell[j].flags & CELL_SYLLABLE_START) == 0) continue;
    // An umlaut or sharp s is one letter: no joint between its two cells.
    if ((w.cell[j - 1].flags & CELL_FROM_UMLAUT) != 0) continue;
    if (ConsonantClosesFirstPart(ctx, partStart, j, to)) ++j;
    bool split = LinkingEBeforeAVowelPart(ctx, partStart, j, to);
    const bool wholeSuffix = stemDue && partStart == from &&
                             MatchMorpheme(ctx, MORPH_SUFFIX | MORPH_EXACT, SEARCH_FORWARD, partStart, j) != 0;
    if (MatchMorpheme(ctx, MORPH_PREFIX_STEM, SEARCH_BACKWARD, partStart, j) != 0 ||
        (!wholeSuffix && MatchMorpheme(ctx, MORPH_SUFFIX, SEARCH_BACKWARD, partStart, j) != 0)) {
      split = true;
    }
    int after = MatchMorpheme(ctx, MORPH_SUFFIX, SEARCH_FORWARD, j, to);
    if (after == 0) after = MatchMorpheme(ctx, MORPH_PREFIX_STEM, SEARCH_FORWARD, j, to);
    if (after != 0) {
      split = true;
      // The letters after the part found are a morpheme of their own, read by the letter rules:
      // a part whose first cell a dictionary set is not read again (ERD-GE-SCHOSS keeps SCHOSS).
      if (after > j && after < to) StartPlainMorpheme(w, after);
    }
    int joint = j;
    if (!split) {
      if (j - partStart < 5) continue;
      // Two vowels of one word that the syllable division parted (BIBLI-OTHEK, PINGU-IN,
      // SITU-ATION) are no joint: no dictionary part shows one, and no glottal stop goes
      // between them.
      if (IsVowelCell(w.cell[j]) && IsVowelCell(w.cell[j - 1])) continue;
      const uint8_t c = w.cell[joint].letter;
      if (c == 'Q' && IsVowelCell(w.cell[joint - 1])) {
        ++joint;
      } else if (c == 'G' && w.cell[joint - 1].letter == 'N') {
        ++joint;
      } else if (c == 'C') {
        ++joint;
        if (joint < to && (w.cell[joint].letter == 'H' || w.cell[joint].letter == 'K')) ++joint;
      } else if ((c == 'H' || c == 'K') && w.cell[joint - 1].letter == 'C') {
        ++joint;
      }
      if (joint >= to) continue;
      // A part needs a vowel: the consonants left before a suffix are no part of their own
      // (STRATEG-IE, REPARAT-UR, KOLLEG-E); nor is a single letter (FLAMING-O).
      if (to - joint < 2) continue;
      bool vowelAfter = false;
      for (int i = joint; i < to && !vowelAfter; ++i) vowelAfter = IsVowelCell(w.cell[i]);
      if (!vowelAfter) continue;
    }
    // A joint found by a dictionary part starts a plain morpheme; one taken for want of a better
    // keeps what the syllable division made of its letters.
    if (split) {
      StartPlainMorpheme(w, joint);
    } else {
      MarkBoundaryLike(w, joint);
    }
    partStart = joint;
    j = joint;
  }
}

// A stem found from the front ends at `m` before a consonant and a vowel. When that consonant
// closes a longer stem of the dictionary and a second part of the dictionary starts with the
// vowel (GAST-ARBEITER, not GAS-TARBEITER), the longer stem is taken. Returns the stem's end.
int LongerStemBeforeAVowel(EngineContext& ctx, int from, int m, int to) {
  WordCells& w = Cells(ctx);
  if (m + 2 > to || IsVowelCell(w.cell[m]) || !IsVowelCell(w.cell[m + 1]) || m - from + 1 > 32) return m;
  LetterCell saved[33];
  for (int i = from; i <= m + 1; ++i) saved[i - from] = w.cell[i];
  if (!ConsonantClosesFirstPart(ctx, from, m, to)) return m;
  for (int i = from; i <= m; ++i) {
    LetterCell& c = w.cell[i];
    c.flags = static_cast<uint8_t>(c.flags & ~(CELL_FROM_DICTIONARY | CELL_CLASS_MASK));
    c.phoneme = 0;
    if (i > from) c.attribute = 0;
  }
  if (MatchMorpheme(ctx, MORPH_PREFIX_STEM, SEARCH_FORWARD, from, to) == m + 1) return m + 1;
  for (int i = from; i <= m + 1; ++i) w.cell[i] = saved[i - from];
  return m;
}

// After a stem of the dictionary, the linking S (ORT-S-EINGANG, ARBEIT-S-AMT), or the N after a
// stem in E (WOCHE-N-ENDE), belongs to the first part when a second part of the dictionary
// starts with a vowel right after it; the letter then closes the first part's last syllable.
bool LinkingLetterAt(EngineContext& ctx, int at, int to) {
  WordCells& w = Cells(ctx);
  if (at <= FIRST_CELL || at + 3 > to || !IsVowelCell(w.cell[at + 1]) || IsVowelCell(w.cell[at])) return false;
  const LetterCell& stem = w.cell[PartStartBefore(w, at)];
  if ((stem.flags & CELL_CLASS_MASK) != CELL_CLASS_STEM || !IsStemClass(stem.attribute & 0xE0)) return false;
  const uint8_t c = w.cell[at].letter;
  if (!(c == 'S' || (c == 'N' && w.cell[at - 1].letter == 'E'))) return false;
  const uint8_t savedLink = w.cell[at].flags;
  const uint8_t savedNext = w.cell[at + 1].flags;
  w.cell[at].flags = static_cast<uint8_t>(savedLink & ~(CELL_SYLLABLE_START | CELL_CLASS_MASK));
  w.cell[at + 1].flags |= CELL_SYLLABLE_START;
  bool after = false;
  for (int e = w.end; e >= at + 3 && !after; --e) {
    after = IsDictionaryPart(ctx, at + 1, e) && (e - at - 1 >= 3 || (e < w.end && !IsVowelCell(w.cell[e])));
  }
  if (after) {
    // A stem that gave its phonemes has the letter read with it.
    if ((stem.flags & CELL_FROM_DICTIONARY) != 0) {
      w.cell[at].phoneme = c;
      w.cell[at].flags |= CELL_FROM_DICTIONARY;
    }
    return true;
  }
  w.cell[at].flags = savedLink;
  w.cell[at + 1].flags = savedNext;
  return false;
}

// A consonant run that could close one syllable (the TS of ARBEITS-AMT, the HTS of
// GESUNDHEITS-AMT) has no syllable start, so no joint is tried in it. Where such a run ends in an
// S before a vowel and a dictionary part starts at that vowel (three letters or more, or a
// stressed prefix before a consonant: ARBEITS-UN-FALL), the S starts a syllable: the joint tests
// then read it as a linking S that closes the first part.
void OpenLinkingS(EngineContext& ctx, int from, int to) {
  WordCells& w = Cells(ctx);
  for (int s = from + 2; s + 3 < to; ++s) {
    const LetterCell& c = w.cell[s];
    if (c.letter != 'S' || (c.flags & (CELL_SYLLABLE_START | CELL_MORPHEME_START)) != 0) continue;
    if (IsVowelCell(w.cell[s - 1]) || w.cell[s - 1].letter == 'S' || !IsVowelCell(w.cell[s + 1])) continue;
    if ((w.cell[s + 1].flags & (CELL_SYLLABLE_START | CELL_MORPHEME_START)) != 0) continue;
    bool vowelBefore = false;
    for (int i = from; i < s - 1 && !vowelBefore; ++i) vowelBefore = IsVowelCell(w.cell[i]);
    if (!vowelBefore) continue;
    const uint8_t saved = w.cell[s + 1].flags;
    w.cell[s + 1].flags |= CELL_SYLLABLE_START;
    bool after = false;
    for (int e = w.end; e >= s + 3 && !after; --e) {
      after = IsDictionaryPart(ctx, s + 1, e) && (e - s - 1 >= 3 || (e < w.end && !IsVowelCell(w.cell[e])));
    }
    w.cell[s + 1].flags = saved;
    if (after) w.cell[s].flags |= CELL_SYLLABLE_START;
  }
}

}  // namespace

bool DecomposeWord(EngineContext& ctx) {
  GermanWordStage& st = GermanState(ctx);
  WordCells& w = st.cells;
  st.dictionaryParts = 0;
  for (int i = FIRST_CELL; i < w.end; ++i) {
    LetterCell& c = w.cell[i];
    if (SetByDictionary(w, i)) {
      if ((c.flags & CELL_MORPHEME_START) != 0) ++st.dictionaryParts;
      continue;
    }
    const bool afterQ = c.letter == 'U' && i > FIRST_CELL && w.cell[i - 1].letter == 'Q';
    if (IsVowelLetter(c.letter) && !afterQ) c.flags |= CELL_VOWEL;
  }
  if (st.dictionaryParts == 0 && LookupMorphDict(ctx, MORPH_WHOLE_WORD, FIRST_CELL, w.end) != 0) return true;

  for (int a = FIRST_CELL; a < w.end; a = PartEnd(w, a)) {
    if (!SetByDictionary(w, a)) {
      DivideSyllables(ctx, a, PartEnd(w, a));
      OpenLinkingS(ctx, a, PartEnd(w, a));
    }
  }

  // The last part: one inflection ending, then derivational suffixes, off its end.
  int last = FIRST_CELL;
  for (int a = FIRST_CELL; a < w.end; a = PartEnd(w, a)) last = a;
  int restEnd = w.end;
  if (!SetByDictionary(w, last)) {
    const int e = MatchMorpheme(ctx, MORPH_ENDING, SEARCH_BACKWARD, last + 2, w.end);
    if (e != 0) {
      restEnd = e;
      if (st.dictionaryParts == 0 && LookupMorphDict(ctx, MORPH_STEM_WORD, FIRST_CELL, restEnd) != 0) return false;
    }
    for (int guard = 0; guard < WORD_CELL_COUNT; ++guard) {
      const int s = MatchMorpheme(ctx, MORPH_SUFFIX, SEARCH_BACKWARD, last + 2, restEnd);
      if (s == 0) break;
      restEnd = s;
    }
  }

  // Prefixes and stems from the front of every part, then compound joints in what is left.
  for (int a = FIRST_CELL; a < w.end;) {
    if (a >= restEnd) break;
    int b = PartEnd(w, a);
    if (b > restEnd) b = restEnd;
    if (!SetByDictionary(w, a)) {
      int pos = a;
      while (pos < b) {
        const int m = MatchMorpheme(ctx, MORPH_PREFIX_STEM, SEARCH_FORWARD, pos, b);
        if (m == 0) break;
        pos = LongerStemBeforeAVowel(ctx, pos, m, b);
        if (LinkingLetterAt(ctx, pos, b)) ++pos;
        // The next morpheme starts where this one ends, also where the syllable division put
        // the prefix's last consonant to the stem's vowel (ER-INNERN, ENT-ERBEN).
        if (pos < b) StartPlainMorpheme(w, pos);
      }
      // What follows the prefixes and stems found is a morpheme of its own.
      if (pos > a && pos < b) StartPlainMorpheme(w, pos);
      if (b - pos >= 2) SplitCompoundPart(ctx, pos, b);
    }
    a = b;
  }
  return false;
}

}  // namespace de
