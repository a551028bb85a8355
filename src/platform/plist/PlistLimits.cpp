#include "platform/plist/PlistLimits.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/plist/XmlLimits.h"

namespace platform {

namespace {

// The verdict on a binary list, from its offset table and object headers alone.
class BinaryList {
  public:
    explicit BinaryList(const std::string& bytes) : bytes_(bytes) {}

    PlistVerdict Check(const PlistBounds& bounds);

  private:
    // What an object's header says: its references (containers) or its own bytes (strings, data).
    struct Header {
        bool container = false;
        std::uint64_t refsAt = 0;
        std::uint64_t refCount = 0;
        std::uint64_t contentBytes = 0;
    };
    struct Frame {
        std::uint64_t object;
        Header header;
        std::uint64_t next = 0;
        int depth = 0;  // deepest child so far
        std::size_t values = 1;
        std::size_t contentBytes = 0;
    };

    bool Number(std::uint64_t at, unsigned size, std::uint64_t& value) const {
        if (size == 0 || size > 8 || at > bytes_.size() || bytes_.size() - at < size) {
            return false;
        }
        value = 0;
        for (unsigned i = 0; i < size; ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
        }
        return true;
    }
    bool Offset(std::uint64_t object, std::uint64_t& offset) const {
        return Number(tableAt_ + object * offsetSize_, offsetSize_, offset) && offset >= 8 &&
               offset < tableAt_;
    }
    bool Read(std::uint64_t object, Header& header) const;

    const std::string& bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t tableAt_ = 0;
};

bool BinaryList::Read(std::uint64_t object, Header& header) const {
    std::uint64_t offset = 0;
    if (!Offset(object, offset)) {
        return false;
    }
    const unsigned char marker = static_cast<unsigned char>(bytes_[offset]);
    const unsigned type = marker >> 4;
    // Bytes a count stands for: data and ASCII or UTF-8 strings one, UTF-16 strings two; entries
    // of arrays and sets one reference, of dictionaries two.
    std::uint64_t unit = 0;
    switch (type) {
        case 0x4:
        case 0x5:
        case 0x7:
            unit = 1;
            break;
        case 0x6:
            unit = 2;
            break;
        case 0xA:
        case 0xC:
            header.container = true;
            unit = 1;
            break;
        case 0xD:
            header.container = true;
            unit = 2;
            break;
        default:
            return true;
    }
    std::uint64_t count = marker & 0xF;
    std::uint64_t at = offset + 1;
    if (count == 0xF) {
        std::uint64_t sizeMarker = 0;
        if (!Number(at, 1, sizeMarker) || (sizeMarker >> 4) != 1 || (sizeMarker & 0xF) > 3) {
            return false;
        }
        const unsigned size = 1u << (sizeMarker & 0xF);
        if (!Number(at + 1, size, count)) {
            return false;
        }
        at += 1 + size;
    }
    if (count > bytes_.size()) {
        return false;
    }
    count *= unit;
    if (header.container) {
        header.refsAt = at;
        header.refCount = count;
        return at + count * refSize_ <= tableAt_;
    }
    header.contentBytes = count;
    return at + count <= tableAt_;
}

PlistVerdict BinaryList::Check(const PlistBounds& bounds) {
    if (bytes_.size() < 8 + 32) {
        return PlistVerdict::Malformed;
    }
    const std::uint64_t trailer = bytes_.size() - 32;
    std::uint64_t offsetSize = 0, refSize = 0, top = 0;
    if (!Number(trailer + 6, 1, offsetSize) || !Number(trailer + 7, 1, refSize) ||
        !Number(trailer + 8, 8, objectCount_) || !Number(trailer + 16, 8, top) ||
        !Number(trailer + 24, 8, tableAt_)) {
        return PlistVerdict::Malformed;
    }
    offsetSize_ = static_cast<unsigned>(offsetSize);
    refSize_ = static_cast<unsigned>(refSize);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objectCount_ == 0 ||
        objectCount_ > bytes_.size() || top >= objectCount_ || tableAt_ > trailer ||
        (trailer - tableAt_) / offsetSize_ < objectCount_) {
        return PlistVerdict::Malformed;
    }

    // Depth, value count and content bytes of each object, worked out once and added up at
    // every reference to it; a reference back to an object still being worked out is a cycle.
    enum : unsigned char { kUnseen, kOpen, kDone };
    std::vector<unsigned char> state(objectCount_, kUnseen);
    std::vector<int> depthOf(objectCount_, 0);
    std::vector<std::size_t> valuesOf(objectCount_, 0);
    std::vector<std::size_t> bytesOf(objectCount_, 0);
    std::vector<Frame> path;
    PlistVerdict verdict = PlistVerdict::Within;
    auto enter = [&](std::uint64_t object) {
        Frame frame{object, {}};
        if (!Read(object, frame.header)) {
            verdict = PlistVerdict::Malformed;
            return false;
        }
        if (frame.header.contentBytes > bounds.maxContentBytes) {
            verdict = PlistVerdict::TooMuchContent;
            return false;
        }
        frame.contentBytes = frame.header.contentBytes;
        state[object] = kOpen;
        path.push_back(frame);
        if (static_cast<int>(path.size()) > bounds.maxDepth + 1) {
            verdict = PlistVerdict::TooDeep;
            return false;
        }
        return true;
    };
    // Adds a finished child to the frame; false when the frame is then beyond the bounds.
    auto add = [&](Frame& frame, std::uint64_t child) {
        frame.depth = std::max(frame.depth, depthOf[child]);
        frame.values += valuesOf[child];
        frame.contentBytes += bytesOf[child];
        if (frame.values > bounds.maxValues) {
            verdict = PlistVerdict::TooManyValues;
        } else if (frame.contentBytes > bounds.maxContentBytes) {
            verdict = PlistVerdict::TooMuchContent;
        }
        return verdict == PlistVerdict::Within;
    };
    if (!enter(top)) {
        return verdict;
    }
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next < frame.header.refCount) {
            std::uint64_t child = 0;
            if (!Number(frame.header.refsAt + frame.next * refSize_, refSize_, child) ||
                child >= objectCount_ || state[child] == kOpen) {
                return PlistVerdict::Malformed;
            }
            ++frame.next;
            if (state[child] == kUnseen) {
                if (!enter(child)) {
                    return verdict;
                }
            } else if (!add(frame, child)) {
                return verdict;
            }
            continue;
        }
        const std::uint64_t object = frame.object;
        depthOf[object] = frame.depth + (frame.header.container ? 1 : 0);
        valuesOf[object] = frame.values;
        bytesOf[object] = frame.contentBytes;
        state[object] = kDone;
        path.pop_back();
        if (depthOf[object] > bounds.maxDepth) {
            return PlistVerdict::TooDeep;
        }
        if (!path.empty() && !add(path.back(), object)) {
            return verdict;
        }
    }
    return PlistVerdict::Within;
}

}  // namespace

PlistVerdict CheckPlistLimits(const std::string& bytes, const PlistBounds& bounds) {
    if (bytes.compare(0, 6, "bplist") == 0) {
        return BinaryList(bytes).Check(bounds);
    }
    return CheckXmlLimits(bytes, bounds);
}

}  // namespace platform
