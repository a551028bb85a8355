#include "platform/plist/PlistLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

bool StartsWith(const std::string& bytes, std::size_t at, const char* text) {
    return bytes.compare(at, std::strlen(text), text) == 0;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Counts <dict> and <array> elements open at once; comments and character data are passed over.
bool XmlWithinDepth(const std::string& bytes, int maxDepth) {
    int depth = 0;
    std::size_t i = 0;
    while ((i = bytes.find('<', i)) != std::string::npos) {
        if (StartsWith(bytes, i, "<!--")) {
            i = bytes.find("-->", i);
            continue;
        }
        if (StartsWith(bytes, i, "<![CDATA[")) {
            i = bytes.find("]]>", i);
            continue;
        }
        const bool closing = i + 1 < bytes.size() && bytes[i + 1] == '/';
        std::size_t end = i + 1 + (closing ? 1 : 0);
        const std::size_t nameStart = end;
        while (end < bytes.size() && IsNameCharacter(bytes[end])) {
            ++end;
        }
        const std::string name = bytes.substr(nameStart, end - nameStart);
        const std::size_t close = bytes.find('>', end);
        if (close == std::string::npos) {
            break;
        }
        if (name == "dict" || name == "array") {
            if (closing) {
                --depth;
            } else if (bytes[close - 1] != '/' && ++depth > maxDepth) {
                return false;
            }
        }
        i = close + 1;
    }
    return true;
}

class BinaryList {
  public:
    explicit BinaryList(const std::string& bytes) : bytes_(bytes) {}

    bool Within(int maxDepth, std::size_t maxValues);

  private:
    struct Frame {
        std::uint64_t object;
        std::uint64_t refsAt;
        std::uint64_t refCount;
        std::uint64_t next = 0;
        bool container = false;
        int depth = 0;  // deepest child so far
        std::size_t values = 1;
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
    // Whether the object is a container, where its references start and how many there are.
    bool References(std::uint64_t object, bool& container, std::uint64_t& at,
                    std::uint64_t& count) const;

    const std::string& bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t tableAt_ = 0;
};

bool BinaryList::References(std::uint64_t object, bool& container, std::uint64_t& at,
                            std::uint64_t& count) const {
    std::uint64_t offset = 0;
    if (!Offset(object, offset)) {
        return false;
    }
    const unsigned char marker = static_cast<unsigned char>(bytes_[offset]);
    const unsigned type = marker >> 4;
    const std::uint64_t perEntry = type == 0xD ? 2 : (type == 0xA || type == 0xC ? 1 : 0);
    container = perEntry != 0;
    count = 0;
    at = offset + 1;
    if (!container) {
        return true;
    }
    count = marker & 0xF;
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
    count *= perEntry;
    return at + count * refSize_ <= tableAt_;
}

bool BinaryList::Within(int maxDepth, std::size_t maxValues) {
    if (bytes_.size() < 8 + 32) {
        return false;
    }
    const std::uint64_t trailer = bytes_.size() - 32;
    std::uint64_t offsetSize = 0, refSize = 0, top = 0;
    if (!Number(trailer + 6, 1, offsetSize) || !Number(trailer + 7, 1, refSize) ||
        !Number(trailer + 8, 8, objectCount_) || !Number(trailer + 16, 8, top) ||
        !Number(trailer + 24, 8, tableAt_)) {
        return false;
    }
    offsetSize_ = static_cast<unsigned>(offsetSize);
    refSize_ = static_cast<unsigned>(refSize);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objectCount_ == 0 ||
        objectCount_ > bytes_.size() || top >= objectCount_ || tableAt_ > trailer ||
        (trailer - tableAt_) / offsetSize_ < objectCount_) {
        return false;
    }

    // Depth and value count of each object, worked out once; a reference back to an object
    // still being worked out is a cycle.
    enum : unsigned char { kUnseen, kOpen, kDone };
    std::vector<unsigned char> state(objectCount_, kUnseen);
    std::vector<int> depthOf(objectCount_, 0);
    std::vector<std::size_t> valuesOf(objectCount_, 0);
    std::vector<Frame> path;
    auto enter = [&](std::uint64_t object) {
        Frame frame{object, 0, 0};
        if (!References(object, frame.container, frame.refsAt, frame.refCount)) {
            return false;
        }
        state[object] = kOpen;
        path.push_back(frame);
        return static_cast<int>(path.size()) <= maxDepth + 1;
    };
    if (!enter(top)) {
        return false;
    }
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next < frame.refCount) {
            std::uint64_t child = 0;
            if (!Number(frame.refsAt + frame.next * refSize_, refSize_, child) ||
                child >= objectCount_ || state[child] == kOpen) {
                return false;
            }
            ++frame.next;
            if (state[child] == kUnseen) {
                if (!enter(child)) {
                    return false;
                }
                continue;
            }
            frame.depth = std::max(frame.depth, depthOf[child]);
            frame.values += valuesOf[child];
            if (frame.values > maxValues) {
                return false;
            }
            continue;
        }
        const std::uint64_t object = frame.object;
        depthOf[object] = frame.depth + (frame.container ? 1 : 0);
        valuesOf[object] = frame.values;
        state[object] = kDone;
        path.pop_back();
        if (depthOf[object] > maxDepth) {
            return false;
        }
        if (!path.empty()) {
            Frame& parent = path.back();
            parent.depth = std::max(parent.depth, depthOf[object]);
            parent.values += valuesOf[object];
            if (parent.values > maxValues) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool PlistWithinLimits(const std::string& bytes, int maxDepth, std::size_t maxValues) {
    if (StartsWith(bytes, 0, "bplist")) {
        return BinaryList(bytes).Within(maxDepth, maxValues);
    }
    return XmlWithinDepth(bytes, maxDepth);
}

}  // namespace platform
