// Reading the readable source of an Italian dictionary and packing it: used by the build-time
// packer (tools/itdict_pack) and by the tests, so that both see one parser.
//
// A source line:   word  reading  class  [agreement]      (`#` starts a comment)
//   word       letters a-z or A-Z, the grave mark ` after a vowel, or the accented vowels
//              à è é ì ò ù (written as the vowel and the grave mark); 1 to 17 letters, the first
//              A-Z.
//   reading    a stress position 0-7 (the stressed vowel counted from the end, 0 none);
//              ?ROW:C/O for a word with two readings chosen by grammar row ROW (0-15): C the
//              position of the reading the row confirms, O of the other;
//              or a pronunciation of 1 to 15 symbols other than a single digit (phoneme
//              symbols; `1` before the stressed symbol, `2` before a secondary one: the packed
//              format gives the digit's stress to the symbol after it).
//   class      0-63.
//   agreement  0-15, the nibble added to a stem's final-vowel code (default 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lang/italian/dictionary_format.h"

namespace it::dict {

struct SourceEntry {
  std::string key;            // capitals and grave marks
  std::string pronunciation;  // empty: stress and class bytes
  uint8_t stress = 0;
  uint8_t cls = 0;  // the class byte as stored
  uint8_t nibble = 0;
  int line = 0;
};

struct Packed {
  std::vector<uint32_t> directory;
  std::vector<uint32_t> blocks;
  std::vector<uint8_t> data;
};

namespace detail {

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

inline bool Number(const std::string& s, int lo, int hi, int& out) {
  if (s.empty() || s.size() > 3) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// The key of a written word; empty with `error` set when a letter is refused.
inline std::string KeyOf(const std::string& word, std::string& error) {
  std::string key;
  for (size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c >= 'a' && c <= 'z') {
      key += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || c == '`') {
      key += static_cast<char>(c);
    } else if (c == 0xC3 && i + 1 < word.size()) {
      const auto d = static_cast<unsigned char>(word[i + 1]);
      char base = 0;
      switch (d) {
        case 0xA0: case 0x80: base = 'A'; break;
        case 0xA8: case 0xA9: case 0x88: case 0x89: base = 'E'; break;
        case 0xAC: case 0x8C: base = 'I'; break;
        case 0xB2: case 0xB3: case 0x92: case 0x93: base = 'O'; break;
        case 0xB9: case 0x99: base = 'U'; break;
        default: break;
      }
      if (base == 0) {
        error = "letter outside A-Z and the grave mark in \"" + word + "\"";
        return {};
      }
      key += base;
      key += '`';
      ++i;
    } else {
      error = "letter outside A-Z and the grave mark in \"" + word + "\"";
      return {};
    }
  }
  if (key.empty() || key[0] < 'A' || key[0] > 'Z') {
    error = "a word must begin with a letter A-Z: \"" + word + "\"";
    return {};
  }
  if (key.size() > static_cast<size_t>(kDictionaryMaxWordLetters)) {
    error = "key over 17 letters: \"" + word + "\"";
    return {};
  }
  return key;
}

}  // namespace detail

// Parses a source; false with "name:line: message" in `error` at the first malformed line.
inline bool ParseSource(const std::string& text, const std::string& name, std::vector<SourceEntry>& out,
                        std::string& error) {
  int lineNo = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& message) {
    error = name + ":" + std::to_string(lineNo) + ": " + message;
    return false;
  };
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    const std::vector<std::string> f = detail::Fields(line);
    if (f.empty()) {
      if (end == text.size()) break;
      continue;
    }
    if (f.size() < 3 || f.size() > 4) return fail("expected: word reading class [agreement]");
    SourceEntry e;
    e.line = lineNo;
    std::string why;
    e.key = detail::KeyOf(f[0], why);
    if (e.key.empty()) return fail(why);
    int cls = 0;
    if (!detail::Number(f[2], 0, kDictionaryMaxClass, cls)) return fail("class over 63 or not a number: " + f[2]);
    int nibble = 0;
    if (f.size() == 4 && !detail::Number(f[3], 0, 15, nibble)) return fail("agreement not 0-15: " + f[3]);
    e.nibble = static_cast<uint8_t>(nibble);
    e.cls = static_cast<uint8_t>(cls);
    const std::string& r = f[1];
    int stress = 0;
    if (r.size() == 1 && r[0] >= '0' && r[0] <= '9') {
      if (!detail::Number(r, 0, 7, stress)) return fail("stress position not 0-7: " + r);
      e.stress = static_cast<uint8_t>(stress);
    } else if (r[0] == '?') {
      const size_t colon = r.find(':');
      const size_t slash = r.find('/');
      int row = 0, confirmed = 0, other = 0;
      if (colon == std::string::npos || slash == std::string::npos || slash < colon ||
          !detail::Number(r.substr(1, colon - 1), 0, 15, row) ||
          !detail::Number(r.substr(colon + 1, slash - colon - 1), 0, 7, confirmed) ||
          !detail::Number(r.substr(slash + 1), 0, 7, other)) {
        return fail("two readings are written ?ROW:CONFIRMED/OTHER (row 0-15, positions 0-7): " + r);
      }
      e.stress = AmbiguousStressByte(row, confirmed, other);
      if (e.stress < 8) return fail("these two readings give a stress byte below 8: " + r);
      e.cls = AmbiguousClassByte(row, cls);
    } else {
      if (r.size() > static_cast<size_t>(kDictionaryMaxSymbols)) return fail("pronunciation over 15 symbols: " + r);
      for (char c : r) {
        if (SymbolCode(static_cast<uint8_t>(c)) < 0) {
          return fail(std::string("symbol '") + c + "' outside the pronunciation set in " + r);
        }
      }
      e.pronunciation = r;
    }
    for (const SourceEntry& o : out) {
      if (o.key == e.key) return fail("duplicate key " + e.key + " (first on line " + std::to_string(o.line) + ")");
    }
    out.push_back(e);
    if (end == text.size()) break;
  }
  return true;
}

// Packs parsed entries: blocks by first letter and key length, entries in source order.
inline Packed Pack(const std::vector<SourceEntry>& entries) {
  Packed p;
  p.directory.resize(kDictionaryLetters + 1);
  p.blocks.assign(kDictionaryLetters * kDictionaryBlocksPerLetter, 0);
  for (int letter = 0; letter < kDictionaryLetters; ++letter) {
    p.directory[letter] = static_cast<uint32_t>(letter * kDictionaryBlocksPerLetter);
    for (int k = 0; k <= kDictionaryMaxKeyLetters; ++k) {
      p.blocks[letter * kDictionaryBlocksPerLetter + k] = static_cast<uint32_t>(p.data.size());
      for (const SourceEntry& e : entries) {
        if (e.key[0] != 'A' + letter || static_cast<int>(e.key.size()) - 1 != k) continue;
        const int n = static_cast<int>(e.pronunciation.size());
        std::vector<uint8_t> bytes(static_cast<size_t>(EntrySize(k, n)) + 2, 0);
        bytes[0] = static_cast<uint8_t>(n | (e.nibble << 4));
        for (int i = 0; i < k; ++i) PackKeyLetter(bytes.data() + 1, i, KeyLetterCode(static_cast<uint8_t>(e.key[1 + i])));
        if (n == 0) {
          bytes[1 + KeyBytes(k)] = e.stress;
          bytes[2 + KeyBytes(k)] = e.cls;
        } else {
          for (int i = 0; i < n; ++i) WriteSymbolCode(bytes.data(), k, i, SymbolCode(static_cast<uint8_t>(e.pronunciation[i])));
          bytes[LastSymbolByte(k, n) + 1] = e.cls;
        }
        bytes.resize(static_cast<size_t>(EntrySize(k, n)));
        p.data.insert(p.data.end(), bytes.begin(), bytes.end());
      }
    }
    p.blocks[letter * kDictionaryBlocksPerLetter + kDictionaryMaxKeyLetters + 1] = static_cast<uint32_t>(p.data.size());
  }
  p.directory[kDictionaryLetters] = static_cast<uint32_t>(p.data.size());
  return p;
}

}  // namespace it::dict
