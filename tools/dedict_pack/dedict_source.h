// Readers of the German word stage's readable dictionary sources (the exception lexicon, the
// morpheme dictionaries with their condition notation, the compound lists) and the writer of the
// C++ tables the module is built with. Every reader refuses a malformed line with "file:line:
// message".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dedict {

// A word as the word cells hold it: capitals A-Z, `[` `\` `]` for Ä Ö Ü, `^` for ß. Reads UTF-8
// letters (either case); false for anything else.
bool WordKey(const std::string& utf8, std::string& key);
// The same word as the cells of a word hold it, with each umlaut and ß as its two cells (AE OE UE
// SS): the form of the lexicon's words and the morpheme keys, which are matched against the cells
// letter for letter (so the spellings ae, oe, ue, ss match them too). The compound lists are
// matched against the letters before they become cells and keep the WordKey form.
bool CellKey(const std::string& utf8, std::string& key);

struct ExceptionSource {
  std::string word;      // as CellKey gives it
  std::string phonemes;  // German symbols, `[`, stress digits 0-4; empty for an attribute entry
  int attribute = 0;     // 1-31 for an attribute entry
  int line = 0;
};

struct MorphSource {
  std::string key;
  std::string phonemes;  // one symbol per key letter, 0 for none; empty: no phoneme field
  int attribute = 0;     // stress class (0, 0x20 ... 0xE0)
  std::vector<uint8_t> condition;
  std::vector<uint8_t> stress;  // pairs of (cell offset, level 1-4)
  int line = 0;
};

struct MorphFile {
  int cls = 0;  // 2 onsets, 3 codas, 4 endings, 5 prefixes and stems, 6 suffixes
  std::vector<std::string> programNames;
  std::vector<std::vector<uint8_t>> programs;
  std::vector<MorphSource> entries;
};

struct CompoundSource {
  std::vector<std::string> gPrefixes;
  std::vector<std::string> vowelStems[4];  // A, I, O, U: reversed, without their final vowel
  std::vector<std::string> st, sp;
};

// Each reader takes the whole file's text; on failure `error` holds "file:line: message".
bool ReadExceptions(const std::string& text, const std::string& file, std::vector<ExceptionSource>& out,
                    std::string& error);
bool ReadMorphFile(const std::string& text, const std::string& file, MorphFile& out, std::string& error);
bool ReadCompounds(const std::string& text, const std::string& file, CompoundSource& out, std::string& error);

// The condition notation (documented in the morpheme files' headers). `programs` names the shared
// programs that `call` may name. On failure `error` holds the message (without file:line).
bool CompileCondition(const std::string& text, const std::vector<std::string>& programs,
                      std::vector<uint8_t>& code, std::string& error);
// The notation of a program (the canonical form CompileCondition reads back to the same bytes);
// false for a malformed program.
bool DecompileCondition(const std::vector<uint8_t>& code, const std::vector<std::string>& programs,
                        std::string& text);

// The C++ source of the module's dictionaries: BuiltInDictionaries() over sorted tables.
std::string WriteTables(const std::vector<ExceptionSource>& exceptions, const std::vector<MorphFile>& morph,
                        const CompoundSource& compounds);

}  // namespace dedict
