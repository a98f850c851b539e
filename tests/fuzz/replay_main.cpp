// Runs a fuzz target over files and folders of inputs (the seed corpus and the regression
// inputs) without the fuzzer, so that every compiler's builds replay them as tests.
//   <target> [--language=xx] FILE|FOLDER...
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The fuzzer's runtime normally calls these two; here main does, the initialiser once before any
// input is read.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// An empty file still succeeds and leaves `out` empty, so the target also gets its zero-length
// input.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out.clear();
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

// Adds a file as it is and walks a folder depth first. A path it cannot stat or open adds nothing,
// which main notices by the unchanged count.
void Collect(const std::string& path, std::vector<std::string>& files) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    files.push_back(path);
    return;
  }
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    // Skipping names with a leading dot also skips "." and "..", which would make the recursion
    // endless.
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  }
  closedir(dir);
  // readdir promises no order; sorting makes each replay run in the same one.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) Collect(path + "/" + name, files);
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--", 2) == 0) continue;
    const size_t before = files.size();
    Collect(argv[i], files);
    // A missing path or empty folder ends with 2, so a mistyped corpus path cannot pass.
    if (files.size() == before) {
      std::fprintf(stderr, "replay: nothing to read at %s\n", argv[i]);
      return 2;
    }
  }
  std::vector<uint8_t> data;
  for (const std::string& file : files) {
    if (!ReadFile(file, data)) {
      std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
      return 2;
    }
    // Printed before the run, so that if the target aborts, the last such line names the input.
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), data.size());
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  std::printf("replayed %zu inputs\n", files.size());
  return 0;
}
