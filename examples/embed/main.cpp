// Asks a small tree, built from edges in memory, for pairs of several path
// lengths, with their paths and how many pairs qualify; then, given a tree
// file, answers the question of its header.
#include <cstdio>
#include <vector>
#include <vorlin/vorlin.hpp>

namespace {

void print(const vorlin::Question& question, const vorlin::Answer& answer, bool counted) {
  std::printf("sum %lld, %d edges:", static_cast<long long>(question.sum), question.edges);
  if (!answer.pair) {
    std::printf(" none\n");
    return;
  }
  std::printf(" %d %d, path", answer.pair->first, answer.pair->second);
  for (const std::int32_t id : answer.path) std::printf(" %d", id);
  if (counted) std::printf(", %llu pairs", static_cast<unsigned long long>(answer.count));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // A road of towns 10 to 50 with a branch 30-60-70; weights are distances.
    const vorlin::Edge roads[] = {{10, 20, 4}, {20, 30, 3}, {30, 40, 5},
                                  {40, 50, 2}, {30, 60, 4}, {60, 70, 3}};
    const vorlin::Tree tree = vorlin::Tree::from_edges(roads);
    const std::vector<vorlin::Question> questions = {{7, 2}, {12, 3}, {9, 3}, {0, 0}};
    const std::vector<vorlin::Answer> answers =
        vorlin::answer(tree, questions, {.threads = 2, .path = true, .count = true});
    for (std::size_t i = 0; i < questions.size(); ++i) print(questions[i], answers[i], true);

    if (argc > 1) {
      const vorlin::Tree file = vorlin::Tree::read(argv[1]);
      const vorlin::Question asked = *file.question();
      const vorlin::Answer answer = vorlin::answer(file, {&asked, 1}, {.path = true})[0];
      std::printf("the file's %d vertices, its header's question: ", file.vertex_count());
      print(asked, answer, false);
    }
  } catch (const vorlin::Error& error) {
    std::fprintf(stderr, "embed: %s\n", error.what());
    return 1;
  }
  return 0;
}
