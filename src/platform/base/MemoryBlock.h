/*
 * Holds a vector of bytes, moved in at construction. No member changes the bytes afterwards;
 * callers share a block through MemoryBlockPtr.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// The framework's block of bytes.
class MemoryBlock {
  public:
    explicit MemoryBlock(std::vector<std::uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

using MemoryBlockPtr = std::shared_ptr<MemoryBlock>;

}  // namespace platform
