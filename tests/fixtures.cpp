#include "fixtures.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vorlin::test {

Tree tree_of(std::int32_t n, const std::vector<std::array<std::int32_t, 3>>& edges) {
  Tree tree;
  for (std::int32_t id = 1; id <= n; ++id) tree.id_of.push_back(id);
  for (const auto& [u, v, w] : edges) tree.edges.push_back({u, v, w});
  tree.start = 1;
  return tree;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ScratchDir::ScratchDir() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() / ("vorlin-test-" + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Run run_vorlin(const ScratchDir& dir) {
  const std::string command = "ulimit -s 8192 && cd '" + dir.path().string() + "' && '" +
                              VORLIN_BINARY + "' </dev/null 2>'" + (dir / ".stderr").string() + "'";
  const int raw = std::system(command.c_str());
  Run run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir / ".stderr")};
  std::filesystem::remove(dir / ".stderr");
  return run;
}

}  // namespace vorlin::test
