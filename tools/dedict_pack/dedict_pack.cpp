// Packer of the German word stage's dictionaries: reads the readable sources and writes the C++
// tables the module is built with. Usage:
//   dedict_pack OUT.cpp EXCEPTIONS.txt COMPOUNDS.txt MORPH.txt...
// A malformed line stops it with "file:line: message" and exit status 1.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/dedict_pack/dedict_source.h"

namespace {

bool Slurp(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Fail("usage: dedict_pack OUT.cpp EXCEPTIONS.txt COMPOUNDS.txt MORPH.txt...");
  std::string text;
  std::string error;
  std::vector<dedict::ExceptionSource> exceptions;
  if (!Slurp(argv[2], text)) return Fail(std::string(argv[2]) + ":1: cannot be read");
  if (!dedict::ReadExceptions(text, argv[2], exceptions, error)) return Fail(error);
  dedict::CompoundSource compounds;
  if (!Slurp(argv[3], text)) return Fail(std::string(argv[3]) + ":1: cannot be read");
  if (!dedict::ReadCompounds(text, argv[3], compounds, error)) return Fail(error);
  std::vector<dedict::MorphFile> morph;
  bool seen[8] = {};
  for (int i = 4; i < argc; ++i) {
    if (!Slurp(argv[i], text)) return Fail(std::string(argv[i]) + ":1: cannot be read");
    dedict::MorphFile f;
    if (!dedict::ReadMorphFile(text, argv[i], f, error)) return Fail(error);
    if (seen[f.cls]) return Fail(std::string(argv[i]) + ":1: a second file of this class");
    seen[f.cls] = true;
    morph.push_back(f);
  }
  const std::string out = dedict::WriteTables(exceptions, morph, compounds);
  std::ofstream o(argv[1], std::ios::binary);
  if (!o || !(o << out)) return Fail(std::string(argv[1]) + ": cannot be written");
  return 0;
}
