#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A stream of bytes kept whole while it is short, else only its start and its end with a mark
// between them: the memory stays bounded however much comes, and what a text says last is still
// there. Neither part ends or starts inside a UTF-8 character.
class HeadAndTail {
  public:
    // limit: the most bytes that Text answers, the mark included.
    explicit HeadAndTail(std::size_t limit);

    void Append(const char* data, std::size_t size);
    std::string Text() const;

    static constexpr const char* kMark = "\n...\n";

  private:
    std::size_t headLimit_;
    std::size_t tailLimit_;
    std::size_t total_ = 0;
    std::string head_;
    std::string tail_;
};

}  // namespace platform
