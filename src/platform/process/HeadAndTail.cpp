#include "platform/process/HeadAndTail.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Utf8.h"

namespace platform {
namespace {

bool IsContinuation(char c) {
    return IsUtf8Continuation(static_cast<unsigned char>(c));
}

// The bytes of the character that this lead byte begins.
std::size_t SequenceLength(char lead) {
    return Utf8SequenceLength(static_cast<unsigned char>(lead));
}

// The text without a last character that was cut short.
std::string WithoutBrokenEnd(const std::string& text) {
    std::size_t lead = text.size();
    std::size_t continuations = 0;
    while (lead > 0 && continuations < 3 && IsContinuation(text[lead - 1])) {
        --lead;
        ++continuations;
    }
    if (lead == 0 || SequenceLength(text[lead - 1]) <= continuations + 1) {
        return text;
    }
    return text.substr(0, lead - 1);
}

// The text from its first byte that can begin a character.
std::string WithoutBrokenStart(const std::string& text) {
    std::size_t first = 0;
    while (first < text.size() && first < 3 && IsContinuation(text[first])) {
        ++first;
    }
    return text.substr(first);
}

}  // namespace

HeadAndTail::HeadAndTail(std::size_t limit)
    : headLimit_((limit - std::strlen(kMark)) / 2),
      tailLimit_(limit - std::strlen(kMark) - headLimit_) {}

void HeadAndTail::Append(const char* data, std::size_t size) {
    total_ += size;
    const std::size_t toHead = std::min(size, headLimit_ - head_.size());
    head_.append(data, toHead);
    tail_.append(data + toHead, size - toHead);
    // Trimmed only once it has doubled, so that each byte is moved a bounded number of times.
    if (tail_.size() > 2 * tailLimit_) {
        tail_.erase(0, tail_.size() - tailLimit_);
    }
}

std::string HeadAndTail::Text() const {
    if (total_ <= headLimit_ + tailLimit_) {
        return head_ + tail_;
    }
    return WithoutBrokenEnd(head_) + kMark +
           WithoutBrokenStart(tail_.substr(tail_.size() - tailLimit_));
}

}  // namespace platform
