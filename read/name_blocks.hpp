// The distinct names longer than a slot of the shared index holds
// (shared_name_index.hpp) that the threads of the threaded reader of names
// (parallel_names.hpp) find, each thread writing to blocks of its own that
// never move: a name, once written, stays where the other threads may read
// it while they look names up. A name is a record in a block,
// [id][length][bytes], 4-byte aligned, and is known by its reference: its
// block and its offset in it, in 40 bits.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace vorlin::internal {

class NameBlocks {
 public:
  static constexpr unsigned kOffsetBits = 22;
  static constexpr std::size_t kBlock = std::size_t{1}
                                        << kOffsetBits;             // 4 MiB, above the longest name
  static constexpr std::size_t kMostBlocks = std::size_t{1} << 18;  // 1 TiB of names
  static constexpr std::size_t kHead = 8;                           // the id and the length

  NameBlocks()
      : blocks_(new char*[kMostBlocks]()),
        used_(new std::uint32_t[kMostBlocks]()),
        records_(new std::uint32_t[kMostBlocks]()) {}
  ~NameBlocks() {
    for (std::size_t b = 1; b < blocks(); ++b) delete[] blocks_[b];
  }
  NameBlocks(const NameBlocks&) = delete;
  NameBlocks& operator=(const NameBlocks&) = delete;

  std::string_view name(std::uint64_t ref) const {
    const char* at = record(ref);
    std::uint32_t length;
    std::memcpy(&length, at + 4, 4);
    return {at + kHead, length};
  }
  // Whether the name at `ref` is `name`.
  bool holds(std::uint64_t ref, std::string_view name) const {
    const char* const at = record(ref);
    std::uint32_t length;
    std::memcpy(&length, at + 4, 4);
    return length == name.size() && std::memcmp(at + kHead, name.data(), length) == 0;
  }
  void set_id(std::uint64_t ref, std::uint32_t id) {
    std::memcpy(blocks_[ref >> kOffsetBits] + (ref & (kBlock - 1)), &id, 4);
  }
  std::uint32_t id(std::uint64_t ref) const {
    std::uint32_t id;
    std::memcpy(&id, record(ref), 4);
    return id;
  }
  const char* record(std::uint64_t ref) const {
    return blocks_[ref >> kOffsetBits] + (ref & (kBlock - 1));
  }

  // The blocks made, from 1 (a reference is never 0), and the bytes and
  // names each holds once every writer is done.
  std::size_t blocks() const { return std::min(taken_.load(), kMostBlocks); }
  std::uint32_t used(std::size_t block) const { return used_[block]; }
  std::uint32_t records(std::size_t block) const { return records_[block]; }
  char* block(std::size_t b) const { return blocks_[b]; }
  static std::size_t record_size(std::size_t length) {
    return (kHead + length + 3) & ~std::size_t{3};
  }

  // One thread's pen: writes a name, which is not yet known to others, and
  // can take the last one back until the next.
  class Writer {
   public:
    explicit Writer(NameBlocks& blocks) : blocks_(&blocks) {}
    Writer(Writer&&) = default;

    // The reference of `name`, whose id is set once it is known; 0 when the
    // blocks run out.
    std::uint64_t write(std::string_view name) {
      const std::size_t size = record_size(name.size());
      if (block_ == 0 || kBlock - at_ < size) {
        finish();
        block_ = blocks_->take();
        at_ = 0;
        count_ = 0;
        if (block_ == 0) return 0;
      }
      char* const record = blocks_->blocks_[block_] + at_;
      const auto length = static_cast<std::uint32_t>(name.size());
      std::memset(record, 0, 4);
      std::memcpy(record + 4, &length, 4);
      std::memcpy(record + kHead, name.data(), name.size());
      last_ = at_;
      at_ += size;
      ++count_;
      return std::uint64_t{block_} << kOffsetBits | last_;
    }
    // Takes back the last name written: it was found under another
    // thread's reference.
    void undo() {
      at_ = last_;
      --count_;
    }
    // Tells the blocks how much of the current block is used: before the
    // next block, and once the writing is done.
    void finish() {
      if (block_ == 0) return;
      blocks_->used_[block_] = static_cast<std::uint32_t>(at_);
      blocks_->records_[block_] = count_;
    }

   private:
    NameBlocks* blocks_;
    std::size_t block_ = 0;
    std::size_t at_ = 0;
    std::size_t last_ = 0;
    std::uint32_t count_ = 0;  // names in the block
  };

 private:
  std::size_t take() {
    const std::size_t block = taken_.fetch_add(1);
    if (block >= kMostBlocks) return 0;
    blocks_[block] = new char[kBlock];
    return block;
  }

  std::unique_ptr<char*[]> blocks_;
  std::unique_ptr<std::uint32_t[]> used_;
  std::unique_ptr<std::uint32_t[]> records_;
  std::atomic<std::size_t> taken_{1};
};

}  // namespace vorlin::internal
