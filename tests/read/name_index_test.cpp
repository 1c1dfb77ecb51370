// Names chosen to share one home slot, as someone who knew the key could
// choose them: the index draws a new key once a probe runs past its bound,
// and still finds every name as the vertex it was given.
#include "read/name_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlin::internal {
namespace {

TEST(NameIndex, DrawsANewKeyForNamesThatShareASlot) {
  VertexNames names;
  NameIndex index(names, 42);
  const std::uint64_t first_key = index.key();
  // Low ten bits of zero: the first slot of every table up to 1,024 slots,
  // which 450 names reach before they fill two thirds of it.
  std::vector<std::string> chosen;
  for (int i = 0; chosen.size() < 450; ++i) {
    std::string name(1, 'c');
    name += std::to_string(i);
    if ((index.hash(name) & 1023) == 0) chosen.push_back(name);
  }
  for (const std::string& name : chosen) {
    ASSERT_EQ(index.find(name, index.hash(name)), 0u) << name;
    names.add(name);
    index.added();
  }
  EXPECT_NE(index.key(), first_key);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    EXPECT_EQ(index.find(chosen[i], index.hash(chosen[i])), static_cast<VertexId>(i + 1));
  }
  EXPECT_EQ(index.find("c-1", index.hash("c-1")), 0u);
}

}  // namespace
}  // namespace vorlin::internal
