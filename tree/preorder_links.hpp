// A tree numbered in depth-first pre-order from its start (vertex 1), kept
// as one link a vertex: its parent, the weight of the edge to it, and where
// its subtree ends. Every subtree is the run of vertices [x, end(x)), so a
// vertex's children are x + 1, then each next one where the one before
// ends: the neighbours of a vertex are its parent and those children, and a
// walk over a whole subtree reads the links from one end to the other.
//
// Twelve bytes a vertex (sixteen with 64-bit weights), against sixteen for both ends' entries of
// every edge and four for where each list starts, and the tree is made by writing each vertex's
// link once, where lists are gathered in the new order (bench/HISTORY.md, "The tree as links to
// parents, fourth scaling round").
//
// Neighbours are visited through a cursor: each child in turn, then, at the
// end of the subtree, the parent. The parent comes last: a centroid's
// last subtree is only looked up in the table of the others, never put in
// it, and the piece above a centroid is often its largest (a binary tree's
// first centroid put 4 MiB more in its table with the parent first).
// Time: O(1) a neighbour.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "tree/adjacency.hpp"
#include "tree/fill_vector.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// The weight leads when it is 64 bits wide, so that the link packs into
// sixteen bytes; parent, weight, end in twelve otherwise.
struct Link {
#if VORLIN_LINK_WEIGHT_BITS == 64
  LinkWeight weight;  // of the edge to the parent; 0 for the start
  Vertex parent;      // 0 for the start
#else
  Vertex parent;      // 0 for the start
  LinkWeight weight;  // of the edge to the parent; 0 for the start
#endif
  // One past the last vertex of the subtree: n + 1 for the top, which for
  // 2^31 - 1 vertices is past the 32-bit signed numbers.
  std::uint32_t end;
  friend bool operator==(const Link&, const Link&) = default;
};
// The ends, and the cursors over children below, are vertices in 32 bits
// unsigned: n + 1 fits them only while a vertex and a count are 31 bits.
static_assert(sizeof(Vertex) == 4 && sizeof(VertexCount) == 4,
              "a subtree's end and a neighbour's cursor hold a vertex in 32 bits");
static_assert(sizeof(Link) == 8 + sizeof(LinkWeight), "a link is its weight beside parent and end");

// The links read in place: what every walk of the search reads, over
// links that a PreorderLinks (below) owns and outlives it. The search
// borrows a tree this way, so that a tree answered again and again is never
// copied (its sizes and removed flags, which the search changes, are its
// own).
class LinksView {
 public:
  class Neighbours;

  LinksView() = default;
  // links[1..count]; links[0] is unused.
  LinksView(const Link* links, std::size_t count) : links_(links), count_(count) {}

  VertexCount vertex_count() const { return static_cast<VertexCount>(count_); }
  const Link& link(Vertex x) const { return links_[static_cast<std::size_t>(x)]; }
  // links[0..vertex_count()].
  const Link* data() const { return links_; }

  // The vertices of x's subtree, itself included, as the tree hangs from 1.
  VertexCount subtree_size(Vertex x) const {
    return static_cast<VertexCount>(link(x).end - static_cast<std::uint32_t>(x));
  }
  // One past the last vertex of x's subtree, the run [x, subtree_end(x)).
  std::uint32_t subtree_end(Vertex x) const { return link(x).end; }

  // The cursor at x's first neighbour, and the one past its last.
  std::uint32_t begin(Vertex x) const { return static_cast<std::uint32_t>(x) + 1; }
  std::uint32_t end(Vertex x) const { return link(x).end + (link(x).parent != 0 ? 1 : 0); }

  // The neighbour of x at cursor `at`, and the cursor moved past it.
  // Precondition: begin(x) <= at < end(x), `at` reached from begin(x).
  Adjacency take(Vertex x, std::uint32_t& at) const {
    assert(at >= begin(x) && at < end(x));
    if (at == link(x).end) {
      ++at;
      return {link(x).parent, link(x).weight};
    }
    const Link& child = links_[at];
    const Adjacency a{static_cast<Vertex>(at), child.weight};
    at = child.end;
    return a;
  }

  // Whether x has exactly one neighbour.
  bool single_neighbour(Vertex x) const {
    const Link& l = link(x);
    const auto next = static_cast<std::uint32_t>(x) + 1;
    if (l.parent != 0) return l.end == next;
    return l.end > next && link(x + 1).end == l.end;
  }

  Neighbours operator[](Vertex x) const;

 private:
  const Link* links_ = nullptr;
  std::size_t count_ = 0;
};

// The links owned: made once by the renumbering, then read through the view
// it is. Copies and moves keep the view on their own links.
class PreorderLinks : public LinksView {
 public:
  PreorderLinks() = default;
  // Takes links[1..n] made elsewhere, numbered as above; links[0] is unused.
  explicit PreorderLinks(FillVector<Link> links) : links_(std::move(links)) { look_at_own(); }
  PreorderLinks(const PreorderLinks& other) : LinksView(), links_(other.links_) { look_at_own(); }
  PreorderLinks(PreorderLinks&& other) noexcept : LinksView(), links_(std::move(other.links_)) {
    look_at_own();
    other.look_at_own();
  }
  PreorderLinks& operator=(PreorderLinks other) noexcept {
    links_.swap(other.links_);
    look_at_own();
    return *this;
  }
  ~PreorderLinks() = default;

  const FillVector<Link>& links() const { return links_; }

 private:
  void look_at_own() {
    static_cast<LinksView&>(*this) =
        LinksView(links_.data(), links_.empty() ? 0 : links_.size() - 1);
  }

  FillVector<Link> links_;
};

// The neighbours of one vertex, parent last, for range-for and the
// standard algorithms.
class LinksView::Neighbours {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Adjacency;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Adjacency;

    iterator() = default;
    iterator(const LinksView* links, Vertex x, std::uint32_t at)
        : links_(links), x_(x), at_(at), next_(at) {
      if (links_ != nullptr && at_ < links_->end(x_)) current_ = links_->take(x_, next_);
    }
    Adjacency operator*() const { return current_; }
    iterator& operator++() {
      at_ = next_;
      if (at_ < links_->end(x_)) current_ = links_->take(x_, next_);
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

   private:
    const LinksView* links_ = nullptr;
    Vertex x_ = 0;
    std::uint32_t at_ = 0;    // cursor of the current neighbour
    std::uint32_t next_ = 0;  // cursor past it
    Adjacency current_{0, 0};
  };

  Neighbours(const LinksView& links, Vertex x) : links_(&links), x_(x) {}
  iterator begin() const { return {links_, x_, links_->begin(x_)}; }
  iterator end() const { return {nullptr, x_, links_->end(x_)}; }
  // Counts them: O(the vertex's degree).
  std::size_t size() const {
    std::size_t count = 0;
    for (std::uint32_t at = links_->begin(x_); at < links_->end(x_);) {
      links_->take(x_, at);
      ++count;
    }
    return count;
  }

 private:
  const LinksView* links_;
  Vertex x_;
};

inline LinksView::Neighbours LinksView::operator[](Vertex x) const {
  return {*this, x};
}

}  // namespace vorlin::internal::VORLIN_SUMS
