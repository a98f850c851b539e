// German letters to phonemes: the word's letters go into cells, the morphology finds dictionary
// parts, one handler per letter reads the rest per morpheme, the coda rules correct the results
// (final devoicing, the velar nasal, vocalic r, -ig), stress follows the morpheme classes, and the
// cells become Phonetic nodes with morpheme boundaries, glottal stops and stress.
#include <cstring>

#include "lang/german/alphabet.h"
#include "lang/german/word_stage.h"
#include "pipeline/engine_context.h"

namespace de {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

namespace {

WordCells& Cells(EngineContext& ctx) { return GermanState(ctx).cells; }

bool IsVowelCell(const LetterCell& c) { return (c.flags & CELL_VOWEL) != 0; }
bool StartsMorpheme(const LetterCell& c) { return (c.flags & CELL_MORPHEME_START) != 0; }
int ClassCode(const LetterCell& c) { return c.flags & CELL_CLASS_MASK; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cells.

void LoadWordCells(EngineContext& ctx, const char* letters) {
  GermanWordStage& st = GermanState(ctx);
  WordCells& w = st.cells;
  std::memset(&w, 0, sizeof w);
  w.cell[0].flags = CELL_MORPHEME_START;
  int n = FIRST_CELL;
  bool boundary = true;
  auto put = [&](uint8_t letter, uint8_t flags) {
    if (n >= FIRST_CELL + WORD_CELL_COUNT) return;
    w.cell[n] = LetterCell{letter, 0, flags, 0};
    if (boundary) w.cell[n].flags |= CELL_MORPHEME_START;
    boundary = false;
    ++n;
  };
  for (const char* p = letters; p != nullptr && *p != 0; ++p) {
    const uint8_t c = static_cast<uint8_t>(*p);
    switch (c) {
      case '@': boundary = true; break;
      case '[': put('A', CELL_FROM_UMLAUT); put('E', 0); break;
      case '\\': put('O', CELL_FROM_UMLAUT); put('E', 0); break;
      case ']': put('U', CELL_FROM_UMLAUT); put('E', 0); break;
      case '^': put('S', CELL_FROM_UMLAUT); put('S', 0); break;
      default: put(c, 0); break;
    }
  }
  w.end = n;
  w.cell[n] = LetterCell{0, 0, CELL_MORPHEME_START, 0};
  st.wordAttribute = 0;
  st.stressApplied = 0;
  st.stressFromEntry = 0;
  st.dictionaryParts = 0;
  st.levelMask = 0;
}

// ---------------------------------------------------------------------------------------------
// Letter rules.

bool IsLongVowel(uint8_t letter, uint8_t next, const LetterCell* nextCell, const LetterCell* afterCell) {
  if (next == 'H' || nextCell == nullptr || next == 0) return true;
  if (next == 'X' || next == 'P') return false;
  if (next == letter || afterCell == nullptr || afterCell->letter == 0) return true;
  if (IsVowelCell(*nextCell) || IsVowelCell(*afterCell)) return true;
  return (nextCell->flags & CELL_FROM_UMLAUT) != 0;
}

namespace {

struct LetterRun {
  WordCells& w;
  int partStart;
  int partEnd;
  int vowels;  // vowels already read in the part
};

uint8_t LetterAt(const WordCells& w, int i) { return i >= FIRST_CELL && i < w.end ? w.cell[i].letter : 0; }

// Whether the vowel at `i` followed by `span` letters of its own is long. A vowel that ends its
// morpheme has no next cell: it ends an open syllable (HEKTO-GRAMM, KINO-KARTE). Nor has the
// letter after a morpheme's last consonant a cell after it when an ending or suffix follows: the
// stem's vowel is read as in the stem alone (SAG-TE, MOEG-LICH, ERGEB-NIS); before another stem
// or a joint the word's next letters still count (AB-TEIL, VER-KAUFEN), and so they do before a
// loanword suffix that takes the stress, which a bound stem carries (BENZ-IN, JASM-IN).
bool LongAt(const WordCells& w, int i, int span, int partEnd) {
  const int n = i + span;
  const LetterCell* next = n < w.end && n < partEnd ? &w.cell[n] : nullptr;
  const LetterCell* after = n + 1 < w.end ? &w.cell[n + 1] : nullptr;
  if (after != nullptr && n + 1 >= partEnd && partEnd < w.end) {
    const int code = ClassCode(w.cell[partEnd]);
    const bool stressedSuffix = code == CELL_CLASS_SUFFIX && (w.cell[partEnd].attribute & 0xE0) == 0x40;
    if ((code == CELL_CLASS_ENDING || code == CELL_CLASS_SUFFIX) && !stressedSuffix) after = nullptr;
  }
  return IsLongVowel(w.cell[i].letter, next != nullptr ? next->letter : 0, next, after);
}

void Silence(WordCells& w, int i, int& taken) {
  if (i < w.end) {
    w.cell[i].phoneme = 0;
    if (i + 1 > taken) taken = i + 1;
  }
}

bool IsVowelLetter(uint8_t c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y'; }

// Runs the handler of cell i; returns the first cell it did not take.
int ReadLetter(LetterRun& r, int i, uint8_t& previous) {
  WordCells& w = r.w;
  LetterCell& c = w.cell[i];
  const uint8_t n1 = i + 1 < r.partEnd ? LetterAt(w, i + 1) : 0;
  const uint8_t n2 = i + 2 < r.partEnd ? LetterAt(w, i + 2) : 0;
  int taken = i + 1;
  uint8_t ph = 0;
  bool vowel = false;
  switch (c.letter) {
    case 'A':
      vowel = true;
      if (n1 == 'E' && n2 == 'U') {
        ph = 'g';
        Silence(w, i + 1, taken);
        Silence(w, i + 2, taken);
      } else if (n1 == 'E') {
        ph = LongAt(w, i, 2, r.partEnd) ? 'h' : 'W';
        Silence(w, i + 1, taken);
      } else if (n1 == 'I' || n1 == 'Y') {
        ph = 'd';
        Silence(w, i + 1, taken);
      } else if (n1 == 'U') {
        ph = 'f';
        Silence(w, i + 1, taken);
      } else {
        ph = LongAt(w, i, 1, r.partEnd) ? 'a' : 'A';
      }
      break;
    case 'B': ph = 'B'; break;
    case 'C':
      if (n1 == 'H') {
        const uint8_t before = LetterAt(w, i - 1);
        const uint8_t before2 = LetterAt(w, i - 2);
        if (StartsMorpheme(c) && IsVowelLetter(n2) && n2 != 'A' && n2 != 'O' && n2 != 'U') {
          ph = 'x';
        } else if (StartsMorpheme(c)) {
          ph = 'K';
        } else if (n2 == 'S' && (i + 3 >= w.end || LetterAt(w, i + 3) != 'T')) {
          ph = 'K';
          Silence(w, i + 1, taken);
          w.cell[i + 2].phoneme = 'S';
          taken = i + 3;
        } else if ((before == 'A' || before == 'O' || before == 'U') && !(before == 'U' && before2 == 'E')) {
          ph = 'X';
        } else {
          ph = 'x';
        }
        Silence(w, i + 1, taken);
      } else if (n1 == 'K' || n1 == 'C') {
        ph = 'K';
        Silence(w, i + 1, taken);
      } else if (n1 == 'E' || n1 == 'I' || n1 == 'Y' || ((n1 == 'A' || n1 == 'O') && n2 == 'E')) {
        ph = 'c';
      } else {
        ph = 'K';
      }
      break;
    case 'D': ph = 'D'; break;
    case 'E':
      vowel = true;
      if (n1 == 'I' || n1 == 'Y') {
        ph = 'd';
        Silence(w, i + 1, taken);
      } else if (n1 == 'U') {
        ph = 'g';
        Silence(w, i + 1, taken);
      } else if (n1 == 'E' || (n1 == 'H' && n2 != 'A' && n2 != 'O' && n2 != 'U')) {
        // EE and the lengthening H (GEHEN, EHE); an H before A, O or U starts a syllable of its
        // own and is spoken (BADE-HOSE, REHA, JEHOVA).
        ph = 'e';
        Silence(w, i + 1, taken);
        if (n1 == 'E' && n2 == 'E') {
          w.cell[i + 2].phoneme = '@';
          taken = i + 3;
        }
        c.phoneme = ph;
        previous = 0;
        ++r.vowels;
        return taken;
      } else if (ClassCode(c) == CELL_CLASS_ENDING || i + 1 == r.partEnd) {
        ph = '@';
      } else if (r.vowels > 0) {
        ph = 'E';
      } else {
        ph = LongAt(w, i, 1, r.partEnd) ? 'e' : 'E';
      }
      break;
    case 'F': ph = 'F'; break;
    case 'G': ph = 'G'; break;
    case 'H': ph = i + 1 < r.partEnd && IsVowelCell(w.cell[i + 1]) ? 'H' : 0; break;
    case 'I':
      vowel = true;
      if (n1 == 'E') {
        ph = 'i';
        Silence(w, i + 1, taken);
      } else {
        ph = LongAt(w, i, 1, r.partEnd) ? 'i' : 'I';
      }
      break;
    case 'J': ph = 'J'; break;
    case 'K': ph = 'K'; break;
    case 'L': ph = 'L'; break;
    case 'M': ph = 'M'; break;
    case 'N': ph = 'N'; break;
    case 'O':
      vowel = true;
      if (n1 == 'E') {
        ph = LongAt(w, i, 2, r.partEnd) ? 'p' : 'C';
        Silence(w, i + 1, taken);
      } else if (i == FIRST_CELL + 1 && w.cell[FIRST_CELL].letter == 'K' && i + 1 == r.partEnd &&
                 LetterAt(w, i + 1) == 'E') {
        ph = 'C';
        w.cell[i + 1].phoneme = 0;
        w.cell[i + 1].flags &= static_cast<uint8_t>(~CELL_MORPHEME_START);
        taken = i + 2;
      } else {
        ph = LongAt(w, i, 1, r.partEnd) ? 'o' : 'O';
      }
      break;
    case 'P':
      ph = n1 == 'H' ? 'F' : 'P';
      if (n1 == 'H') Silence(w, i + 1, taken);
      break;
    case 'Q':
      ph = 'K';
      if (n1 == 'U') {
        w.cell[i + 1].phoneme = 'V';
        taken = i + 2;
      }
      break;
    case 'R':
      ph = 'r';
      if (n1 == 'H') Silence(w, i + 1, taken);
      break;
    case 'S':
      if (n1 == 'C' && n2 == 'H') {
        ph = 's';
        Silence(w, i + 1, taken);
        Silence(w, i + 2, taken);
      } else if ((n1 == 'T' || n1 == 'P') && StartsMorpheme(c) &&
                 (ClassCode(c) == 0 || ClassCode(c) == CELL_CLASS_STEM)) {
        ph = 's';
      } else if ((i + 1 < w.end && IsVowelCell(w.cell[i + 1])) || i + 1 == r.partEnd) {
        ph = 'Z';
      } else {
        ph = 'S';
      }
      break;
    case 'T':
      if (n1 == 'Z') {
        ph = 0;
      } else if (n1 == 'H') {
        ph = 'T';
        Silence(w, i + 1, taken);
      } else {
        ph = 'T';
      }
      break;
    case 'U':
      vowel = true;
      if (n1 == 'E') {
        ph = (n2 == 'C' && LetterAt(w, i + 3) == 'H') ? 'y' : (LongAt(w, i, 2, r.partEnd) ? 'y' : 'Y');
        Silence(w, i + 1, taken);
      } else if (n1 == 'C' && n2 == 'H') {
        ph = 'u';
      } else {
        ph = LongAt(w, i, 1, r.partEnd) ? 'u' : 'U';
      }
      break;
    case 'V': {
      bool afterConsonant = false;
      for (int k = r.partStart; k < i; ++k) afterConsonant = !IsVowelCell(w.cell[k]);
      if (afterConsonant || StartsMorpheme(c)) {
        ph = 'F';
      } else if (i + 1 < w.end && IsVowelCell(w.cell[i + 1])) {
        ph = 'V';
      } else {
        ph = 'F';
      }
      break;
    }
    case 'W': ph = 'V'; break;
    case 'X': ph = 'Q'; break;
    case 'Y':
      if (!IsVowelCell(c)) {
        ph = 'J';
      } else {
        vowel = true;
        ph = i + 1 == w.end ? 'i' : (LongAt(w, i, 1, r.partEnd) ? 'y' : 'Y');
      }
      break;
    case 'Z': ph = 'c'; break;
    default: ph = 0; break;
  }
  c.phoneme = ph;
  if (vowel) ++r.vowels;
  previous = w.cell[taken - 1].letter;
  return taken;
}

}  // namespace

void ApplyLetterRules(EngineContext& ctx) {
  WordCells& w = Cells(ctx);
  uint8_t previous = 0;
  int a = FIRST_CELL;
  while (a < w.end) {
    int b = a + 1;
    while (b < w.end && !StartsMorpheme(w.cell[b])) ++b;
    if ((w.cell[a].flags & CELL_FROM_DICTIONARY) != 0) {
      previous = 0;
      a = b;
      continue;
    }
    LetterRun r{w, a, b, 0};
    previous = 0;
    int i = a;
    while (i < b) {
      if ((w.cell[i].flags & CELL_FROM_DICTIONARY) != 0) {
        previous = 0;
        ++i;
        continue;
      }
      if (w.cell[i].letter == previous) {
        // Double letters are read once.
        w.cell[i].phoneme = 0;
        ++i;
        continue;
      }
      const int next = ReadLetter(r, i, previous);
      i = next > i ? next : i + 1;
    }
    // A handler may have taken a cell of the next part (KO-E): go on after it.
    a = i > b ? i : b;
  }
}

// ---------------------------------------------------------------------------------------------
// Coda rules.

namespace {

int NextPhonemeCell(const WordCells& w, int i) {
  for (int j = i + 1; j < w.end; ++j) {
    if (w.cell[j].phoneme != 0) return j;
  }
  return 0;
}

int PrevPhonemeCell(const WordCells& w, int i) {
  for (int j = i - 1; j >= FIRST_CELL; --j) {
    if (w.cell[j].phoneme != 0) return j;
  }
  return 0;
}

// The first morpheme start in (i, j], or 0.
int MorphemeStartBetween(const WordCells& w, int i, int j) {
  for (int k = i + 1; k <= j; ++k) {
    if (StartsMorpheme(w.cell[k])) return k;
  }
  return 0;
}

bool CodaPosition(const WordCells& w, int i) {
  const int j = NextPhonemeCell(w, i);
  if (j == 0 || !IsVowelCell(w.cell[j])) return true;
  const int m = MorphemeStartBetween(w, i, j);
  if (m == 0) return false;
  const int code = ClassCode(w.cell[m]);
  return code == 0 || code == CELL_CLASS_STEM || code == CELL_CLASS_S_ONSET;
}

bool DevoicingPosition(const WordCells& w, int i) {
  const int j = NextPhonemeCell(w, i);
  if (j == 0) return true;
  const int m = MorphemeStartBetween(w, i, j);
  if (m == 0) {
    const uint8_t p = w.cell[j].phoneme;
    return p == 'S' || p == 'Z' || p == 'T' || p == 'D';
  }
  if (!IsVowelCell(w.cell[j])) return true;
  const int code = ClassCode(w.cell[m]);
  return code != CELL_CLASS_ENDING && code != CELL_CLASS_SUFFIX;
}

// The G of NG keeps its sound before an A, O or U of its own morpheme: a native NG stands before
// E or I, an ending or the word end (FINGER, SINGEN, ACHTUNG), while NG before a full back vowel
// is the NG-G of loanwords and names (TANGO, KONGO, MANGO, SINGULAR, PINGUIN, HANGAR).
bool GBeforeFullBackVowel(const WordCells& w, int g) {
  const int v = NextPhonemeCell(w, g);
  if (v == 0 || !IsVowelCell(w.cell[v]) || MorphemeStartBetween(w, g, v) != 0) return false;
  const uint8_t l = w.cell[v].letter;
  return (l == 'A' || l == 'O' || l == 'U') && (w.cell[v].flags & CELL_FROM_UMLAUT) == 0;
}

bool WordEndsWith(const WordCells& w, const char* tail) {
  const int n = static_cast<int>(std::strlen(tail));
  if (w.end - FIRST_CELL < n) return false;
  for (int k = 0; k < n; ++k) {
    if (w.cell[w.end - n + k].letter != static_cast<uint8_t>(tail[k])) return false;
  }
  return true;
}

}  // namespace

void ApplyCodaRules(EngineContext& ctx) {
  WordCells& w = Cells(ctx);
  for (int i = FIRST_CELL; i < w.end; ++i) {
    LetterCell& c = w.cell[i];
    if (IsVowelCell(c) || c.phoneme == 0) continue;
    switch (c.phoneme) {
      case 'N': {
        const int j = NextPhonemeCell(w, i);
        if (j != 0 && MorphemeStartBetween(w, i, j) == 0 && (w.cell[j].phoneme == 'G' || w.cell[j].phoneme == 'K')) {
          c.phoneme = '~';
          if (w.cell[j].phoneme == 'G' && !GBeforeFullBackVowel(w, j)) w.cell[j].phoneme = 0;
        }
        break;
      }
      case 'Z':
        if (CodaPosition(w, i)) c.phoneme = 'S';
        break;
      case 'V':
        if (CodaPosition(w, i)) c.phoneme = 'F';
        break;
      case 'R':
      case 'r': c.phoneme = CodaPosition(w, i) ? 'r' : 'R'; break;
      case 'B':
        if (DevoicingPosition(w, i)) c.phoneme = 'P';
        break;
      case 'D':
        if (DevoicingPosition(w, i)) c.phoneme = 'T';
        break;
      case 'G': {
        if (DevoicingPosition(w, i)) {
          const int p = PrevPhonemeCell(w, i);
          const bool afterI = p != 0 && (w.cell[p].phoneme == 'I' || w.cell[p].phoneme == 'i');
          if (afterI) {
            const int j = NextPhonemeCell(w, i);
            const uint8_t next = j != 0 ? w.cell[j].phoneme : 0;
            bool vowelBefore = false;
            for (int k = FIRST_CELL; k < p; ++k) vowelBefore = vowelBefore || IsVowelCell(w.cell[k]);
            if (next == 'R' || next == 'r' || next == 'L') {
              c.phoneme = 'K';
            } else {
              c.phoneme = vowelBefore ? 'x' : 'K';
            }
          } else {
            c.phoneme = WordEndsWith(w, "GRAMM") ? 'G' : 'K';
          }
        } else if (i == FIRST_CELL) {
          const int j = NextPhonemeCell(w, i);
          if (j != 0 && w.cell[j].phoneme == 's') c.phoneme = 'K';
        }
        break;
      }
      case 'T':
        if (i == FIRST_CELL && w.end - FIRST_CELL >= 4 && w.cell[2].letter == 'H' && w.cell[3].letter == 'E' &&
            w.cell[4].letter == 'O') {
          w.cell[3].phoneme = 'e';
        }
        break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Word stress.

namespace {

struct Morpheme {
  int start;
  int end;
  int code;       // class code of its first cell
  int cls;        // stress class (attribute bits 5-7)
  int vowel;      // vowel number
};

void PlaceStress(const WordCells& w, const Morpheme& m, int level, uint8_t* levels) {
  int n = 0;
  int lastVowel = -1;
  for (int i = m.start; i < m.end; ++i) {
    if (!IsVowelCell(w.cell[i]) || w.cell[i].phoneme == 0) continue;
    if (n == m.vowel) {
      levels[i] = static_cast<uint8_t>(level);
      return;
    }
    lastVowel = i;
    ++n;
  }
  if (lastVowel >= 0) levels[lastVowel] = static_cast<uint8_t>(level);
}

}  // namespace

void AssignWordStress(EngineContext& ctx) {
  GermanWordStage& st = GermanState(ctx);
  WordCells& w = st.cells;
  if (st.stressApplied != 0) {
    // Levels given by the lexicon or by stress data stay; other attributes are class data.
    for (int i = FIRST_CELL; i < w.end; ++i) {
      if ((st.levelMask & (uint64_t{1} << i)) == 0) w.cell[i].attribute = 0;
    }
    return;
  }
  if (st.stressFromEntry != 0) {
    bool given = false;
    for (int i = FIRST_CELL; i < w.end; ++i) {
      const LetterCell& c = w.cell[i];
      const bool vowel = c.phoneme != 0 && HasSymbolFeature(c.phoneme, FEA_VOWEL);
      w.cell[i].attribute = 0;
      if (!given && vowel && c.phoneme != '@') {
        w.cell[i].attribute = 1;
        given = true;
      }
    }
    return;
  }

  Morpheme ms[WORD_CELL_COUNT];
  int count = 0;
  for (int i = FIRST_CELL; i < w.end && count < WORD_CELL_COUNT;) {
    int j = i + 1;
    while (j < w.end && !StartsMorpheme(w.cell[j])) ++j;
    Morpheme m{i, j, ClassCode(w.cell[i]), w.cell[i].attribute & 0xE0, 0};
    if (m.code == 0) m.cls = 0;
    if (j - i >= 2) m.vowel = w.cell[i + 1].attribute & 7;
    ms[count++] = m;
    i = j;
  }

  uint8_t levels[WORD_CELL_COUNT + 2] = {};
  int part = 0;
  for (int k = 0; k < count;) {
    ++part;
    int firstPrefix = -1;
    int lastPrefix = -1;
    int stem = -1;
    int sfx40 = -1;
    int sfxC0 = -1;
    int pre80 = -1;
    int sfx80 = -1;
    int lastSuffix = -1;
    bool stemOverPrefix = false;
    int x = k;
    for (; x < count; ++x) {
      Morpheme& m = ms[x];
      const bool stemLike = m.code == 0 || (m.code == CELL_CLASS_STEM && (m.cls == 0x60 || m.cls == 0xC0));
      if (stemLike) {
        if (stem >= 0) break;
        stem = x;
        // The stem of an inseparable verb takes the stress from the ÜBER, UNTER, DURCH, WIDER or
        // HINTER right before it (ÜBER-SETZEN, UNTER-HALTUNG); the prefix keeps a weaker one.
        stemOverPrefix = m.code == CELL_CLASS_STEM && m.cls == 0xC0 && lastPrefix >= 0 && lastPrefix == x - 1 &&
                         firstPrefix == lastPrefix && ms[lastPrefix].cls == 0x40;
        continue;
      }
      if (m.code == CELL_CLASS_STEM && stem < 0) {
        if (m.cls == 0x20 || m.cls == 0xA0) {
          if (firstPrefix < 0) {
            firstPrefix = x;
          } else if (m.cls == 0xA0 && ms[firstPrefix].cls == 0xA0) {
            m.vowel = 0;
          }
          lastPrefix = x;
        } else if (m.cls == 0x40) {
          if (firstPrefix >= 0 && ms[firstPrefix].cls == 0x40) {
            m.cls = 0;
            m.vowel = 0;
          } else {
            if (firstPrefix < 0) firstPrefix = x;
            lastPrefix = x;
          }
        } else if (m.cls == 0x80) {
          if (pre80 < 0) {
            pre80 = x;
          } else {
            m.vowel = 0;
          }
        } else if (m.cls == 0 && lastPrefix >= 0 && ms[lastPrefix].cls != 0xA0 && ms[lastPrefix].cls != 0x80) {
          ms[lastPrefix].cls = 0x40;
        }
        continue;
      }
      if (m.code == CELL_CLASS_SUFFIX) {
        lastSuffix = x;
        const int sc = m.cls & 0xC0;
        if (sc == 0x40) {
          if (sfx40 >= 0) ms[sfx40].vowel = 0;
          sfx40 = x;
        } else if (sc == 0xC0) {
          if (sfxC0 < 0) sfxC0 = x;
        } else if (sc == 0x80) {
          if (sfx80 < 0) sfx80 = x;
        }
      }
    }
    if (firstPrefix >= 0 && ms[firstPrefix].cls == 0xA0 &&
        !(lastSuffix >= 0 && (ms[lastSuffix].cls & 0xC0) == 0xC0)) {
      ms[firstPrefix].vowel = 0;
    }
    const int p = part;
    if (pre80 >= 0) PlaceStress(w, ms[pre80], 255, levels);
    if (sfx80 >= 0) PlaceStress(w, ms[sfx80], 255, levels);
    if (sfxC0 >= 0) {
      // The last vowel before the suffix (the first of two adjacent vowels).
      int at = -1;
      for (int i = ms[sfxC0].start - 1; i >= ms[k].start; --i) {
        if (IsVowelCell(w.cell[i]) && w.cell[i].phoneme != 0) {
          at = i;
          break;
        }
      }
      if (at > FIRST_CELL && IsVowelCell(w.cell[at - 1]) && w.cell[at - 1].phoneme != 0) --at;
      if (at >= FIRST_CELL) levels[at] = static_cast<uint8_t>(p);
    } else if (stemOverPrefix && sfx40 < 0) {
      PlaceStress(w, ms[stem], p, levels);
      PlaceStress(w, ms[firstPrefix], p + 1, levels);
    } else if (firstPrefix >= 0 && stem >= 0 && sfx40 >= 0) {
      PlaceStress(w, ms[firstPrefix], p, levels);
      PlaceStress(w, ms[stem], p + 2, levels);
      PlaceStress(w, ms[sfx40], p + 1, levels);
    } else if (stem >= 0 && sfx40 >= 0) {
      PlaceStress(w, ms[stem], p + 1, levels);
      PlaceStress(w, ms[sfx40], p, levels);
    } else if (firstPrefix >= 0 && stem >= 0) {
      PlaceStress(w, ms[firstPrefix], p, levels);
      PlaceStress(w, ms[stem], p + 1, levels);
    } else if (stem >= 0) {
      PlaceStress(w, ms[stem], p, levels);
    }
    k = x > k ? x : k + 1;
  }
  for (int i = FIRST_CELL; i < w.end; ++i) {
    uint8_t level = levels[i];
    if (level == 2 && part < 10) level = 0;
    w.cell[i].attribute = level;
  }
}

// ---------------------------------------------------------------------------------------------
// The word.

namespace {

// The letter rules read an A in an open syllable long. Without stress it is the short a: before
// the word's stress (KA-NAL, PA-PIER, DA-BEI, VITA-MIN) and at the word's end after it (PIZZA,
// SOFA). A lengthening H or AA and a vocalic r after it keep it long; a dictionary's phonemes are
// kept as they are.
void ShortenUnstressedA(WordCells& w) {
  int primary = -1;
  int lastPhoneme = -1;
  for (int i = FIRST_CELL; i < w.end; ++i) {
    if (w.cell[i].phoneme == 0) continue;
    lastPhoneme = i;
    if (w.cell[i].attribute == 1 && primary < 0) primary = i;
  }
  if (primary < 0) return;
  for (int i = FIRST_CELL; i < w.end; ++i) {
    LetterCell& c = w.cell[i];
    if (c.phoneme != 'a' || c.attribute != 0 || (c.flags & CELL_FROM_DICTIONARY) != 0) continue;
    if (i > primary && i != lastPhoneme) continue;
    const uint8_t nextLetter = i + 1 < w.end ? w.cell[i + 1].letter : 0;
    if (nextLetter == 'H' || nextLetter == 'A') continue;
    const int next = NextPhonemeCell(w, i);
    if (next != 0 && w.cell[next].phoneme == 'r') continue;
    c.phoneme = 'A';
  }
}

// The E of the syllable right after the stress, which the letter rules read as a full E, is a
// schwa where that syllable is open (BA-DE-ZIMMER, SCHWEI-NE-BRATEN, KA-ME-RA, BA-DE-HOSE) or
// closed by the S of a linking -ES- before the next part (LIE-BES-KUMMER, TA-GES-LICHT,
// TAGES-ANGEBOT). A long
// e (the first vowel of a later part: ZAHN-PFLEGE) and a dictionary's phonemes stay.
void ReducePostTonicE(WordCells& w) {
  int primary = -1;
  for (int i = FIRST_CELL; i < w.end && primary < 0; ++i) {
    if (w.cell[i].phoneme != 0 && w.cell[i].attribute == 1) primary = i;
  }
  if (primary < 0) return;
  int v = primary + 1;
  while (v < w.end && (w.cell[v].phoneme == 0 || !IsVowelCell(w.cell[v]))) ++v;
  if (v + 2 >= w.end) return;
  LetterCell& e = w.cell[v];
  if (e.letter != 'E' || e.phoneme != 'E' || e.attribute == 1 || e.attribute == 2 ||
      (e.flags & CELL_FROM_DICTIONARY) != 0) {
    return;
  }
  auto startsHere = [&](int i) {
    return (w.cell[i].flags & (CELL_SYLLABLE_START | CELL_MORPHEME_START)) != 0 && !IsVowelCell(w.cell[i]);
  };
  const LetterCell& n1 = w.cell[v + 1];
  const LetterCell& n2 = w.cell[v + 2];
  const bool open = startsHere(v + 1);
  const bool vowelPartAfter = IsVowelCell(n2) && (n2.flags & CELL_MORPHEME_START) != 0;  // TAGES-ANGEBOT
  const bool linkingS = n1.letter == 'S' && (n1.flags & CELL_SYLLABLE_START) == 0 &&
                        ((startsHere(v + 2) && n2.letter != 'S' && n2.letter != 'T' && n2.letter != 'P') ||
                         vowelPartAfter);
  if (!open && !linkingS) return;
  e.phoneme = '@';
  e.attribute = 0;
}

}  // namespace

SegmentNode* WordToPhonemes(EngineContext& ctx) {
  GermanWordStage& st = GermanState(ctx);
  vlmr::WordStageShared& win = st.shared;
  SegmentNode* start = win.curBoundary;
  if (start == nullptr) return nullptr;
  SegmentNode* last = win.curLast;

  // Letters into cells; every Letter node of the word is freed once read.
  char letters[2 * WORD_CELL_COUNT + 2];
  int n = 0;
  SegmentNode* after = vlmr::NextNode(ctx, start);
  if (last != nullptr && last != start) {
    for (SegmentNode* x = after; x != nullptr;) {
      const bool end = x == last;
      SegmentNode* next = vlmr::NextNode(ctx, x);
      if (x->Kind() == NodeKind::Letter && n < static_cast<int>(sizeof letters) - 1) {
        letters[n++] = static_cast<char>(x->symbol);
      }
      vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
      x = next;
      after = next;
      if (end) break;
    }
  }
  letters[n] = 0;
  LoadWordCells(ctx, letters);
  WordCells& w = st.cells;

  if (!DecomposeWord(ctx)) {
    ApplyLetterRules(ctx);
    ApplyCodaRules(ctx);
    AssignWordStress(ctx);
    ShortenUnstressedA(w);
    ReducePostTonicE(w);
  } else {
    AssignWordStress(ctx);
  }

  // Cells into Phonetic nodes after the word's start node.
  SegmentNode* tail = start;
  SegmentNode* first = nullptr;
  auto emit = [&](uint8_t symbol) -> SegmentNode* {
    SegmentNode* node = vlmr::AllocNode(ctx, tail, vlmr::NODE_AFTER, NodeKind::Phonetic, symbol);
    if (node != nullptr) {
      tail = node;
      if (first == nullptr) first = node;
    }
    return node;
  };
  for (int i = FIRST_CELL; i < w.end; ++i) {
    const LetterCell& c = w.cell[i];
    if (c.phoneme == 0) continue;
    if (StartsMorpheme(c) && i != FIRST_CELL) {
      emit('[');
      const int code = ClassCode(c);
      if (IsVowelCell(c) && (code == 0 || code == CELL_CLASS_STEM)) emit('|');
    }
    SegmentNode* node = emit(c.phoneme);
    if (node == nullptr) break;
    if (c.attribute == 1) {
      node->SetStress(win.emphasis != 0 ? 3 : 2);
      node->flags |= vlmr::NODE_MARK_20;
    } else if (c.attribute == 2) {
      node->SetStress(1);
      node->flags |= vlmr::NODE_MARK_20;
    } else if (c.attribute >= 3) {
      emit('3');
    }
  }
  win.curFirst = first;
  win.curLast = tail;
  return vlmr::NextNode(ctx, tail);
}

}  // namespace de
