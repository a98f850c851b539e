// Bytes as the source of one of the build-time generators (the first byte chooses which): each
// runs as its own process, as the build runs it. A generator must either write its output and
// end with 0, or refuse with 1 and a message (file:line where a line is at fault); anything else
// (a signal, a sanitizer report, another exit code, more than 20 seconds) is a find.
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api_harness.h"

extern char** environ;

namespace {

struct Tool {
  const char* name;
  const char* program;
  // The arguments after the source file; "@OUT" and "@OUT2" stand for output files.
  std::vector<std::string> tail;
};

const Tool kTools[] = {
    {"textrule_asm", VLMR_TEXTRULE_ASM, {"@OUT", "ns", "kP"}},
    {"normrule_asm", VLMR_NORMRULE_ASM, {"@OUT", "ns", "kP"}},
    {"normdict_pack", VLMR_NORMDICT_PACK, {"@OUT", "ns", "kLex"}},
    {"exdict_pack", VLMR_EXDICT_PACK, {"@OUT", "@OUT2"}},
    {"lexicon_pack", VLMR_LEXICON_PACK, {"@OUT", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@&~1234"}},
};

constexpr int LIMIT_SECONDS = 20;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A sanitizer report in a generator must not look like a refusal (both would end with 1).
  const char* asan = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":exitcode=86:detect_leaks=0").c_str(), 1);
  const char* ubsan = std::getenv("UBSAN_OPTIONS");
  setenv("UBSAN_OPTIONS", (std::string(ubsan ? ubsan : "") + ":halt_on_error=1:exitcode=86").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const Tool& tool = kTools[data[0] % (sizeof kTools / sizeof kTools[0])];
  const std::string source = vlmr::fuzz::ScratchFile() + ".src";
  const std::string out = vlmr::fuzz::ScratchFile() + ".out";
  const std::string out2 = vlmr::fuzz::ScratchFile() + ".out2";
  const std::string log = vlmr::fuzz::ScratchFile() + ".log";
  {
    std::ofstream f(source, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  unlink(out.c_str());
  unlink(out2.c_str());
  std::vector<std::string> args{tool.program, source};
  for (const std::string& a : tool.tail) args.push_back(a == "@OUT" ? out : a == "@OUT2" ? out2 : a);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) vlmr::fuzz::ApiFail("cannot start the generator", tool.program);
  int status = 0;
  for (int waited = 0;; ++waited) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (waited > LIMIT_SECONDS * 1000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      vlmr::fuzz::ApiFail("the generator did not end", tool.name);
    }
    usleep(1000);
  }
  const std::string message = ReadAll(log);
  unlink(log.c_str());
  unlink(source.c_str());
  unlink(out.c_str());
  unlink(out2.c_str());
  if (!WIFEXITED(status)) vlmr::fuzz::ApiFail("the generator was killed by a signal", std::string(tool.name) + "\n" + message);
  const int code = WEXITSTATUS(status);
  if (code == 0) return 0;
  if (code != 1) vlmr::fuzz::ApiFail("the generator ended with an unexpected code", std::string(tool.name) + " " + std::to_string(code) + "\n" + message);
  // A refusal says why: by file and line where a line is at fault (a source with no entries
  // at all is refused as a whole).
  if (message.find_first_not_of(" \n") == std::string::npos) {
    vlmr::fuzz::ApiFail("a refusal without a message", tool.name);
  }
  return 0;
}
