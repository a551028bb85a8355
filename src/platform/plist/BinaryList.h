#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/plist/PlistLimits.h"

namespace platform {

// A binary property list judged from its trailer, offset table and object headers alone, before
// anything is built from it. Its references are followed without expanding them: each object is
// worked out once and added up at every reference to it. What it keeps grows with the objects
// reached, never with the counts the trailer claims.
class BinaryList {
  public:
    explicit BinaryList(const std::string& bytes) : bytes_(bytes) {}

    PlistVerdict Check(const PlistBounds& bounds);

    // The bytes with every string cut at its first NUL (its header counting fewer characters),
    // as a string of the tree reads; the bytes themselves when no string holds one. Only after
    // Check found the list within its bounds.
    std::string WithStringsCutAtNul() const;
    bool HoldsNul() const { return !cuts_.empty(); }

  private:
    // What an object's header says: its references (containers) or its own bytes (strings, data).
    struct Header {
        bool container = false;
        std::uint64_t refsAt = 0;
        std::uint64_t refCount = 0;
        std::uint64_t contentBytes = 0;
    };
    // What an object comes to once every reference below it is followed.
    struct Measure {
        int depth = 0;
        std::size_t values = 1;
        std::size_t contentBytes = 0;
    };
    struct Frame {
        std::uint64_t object;
        Header header;
        std::uint64_t next = 0;
        Measure measure;
    };
    struct Seen {
        bool done = false;  // false while the object is on the path: a reference to it is a cycle
        Measure measure;
    };
    // A string whose count is to be made smaller: where its count is written, and the new count.
    struct Cut {
        std::uint64_t at;
        unsigned size;  // 0: the count is the low half of the marker byte
        std::uint64_t count;
    };

    bool ReadTrailer();
    bool Number(std::uint64_t at, unsigned size, std::uint64_t& value) const;
    bool Offset(std::uint64_t object, std::uint64_t& offset) const;
    bool ReadHeader(std::uint64_t object, Header& header);
    void NoteNul(unsigned type, std::uint64_t countAt, unsigned countSize, std::uint64_t at,
                 std::uint64_t count);
    // Steps of the walk; each false when the walk ends, with the verdict set.
    bool Enter(std::uint64_t object, const PlistBounds& bounds);
    bool Follow(Frame& frame, const PlistBounds& bounds);
    bool Leave(const PlistBounds& bounds);
    bool Add(Measure& parent, const Measure& child, const PlistBounds& bounds);

    const std::string& bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t top_ = 0;
    std::uint64_t tableAt_ = 0;
    std::unordered_map<std::uint64_t, Seen> seen_;
    std::vector<Frame> path_;
    std::vector<Cut> cuts_;
    PlistVerdict verdict_ = PlistVerdict::Within;
};

}  // namespace platform
