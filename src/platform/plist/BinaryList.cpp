/*
 * Checks a binary property list without building it. ReadTrailer validates the trailer, then Check
 * walks the objects depth first on an explicit stack, path_. Enter reads an object's header
 * through Offset and ReadHeader, Follow reads the next reference, and Leave stores the finished
 * measure in seen_ and adds it to the parent. A shared object is measured once and reused, and a
 * reference to one still on the path is a cycle. ReadHeader also records strings holding a NUL for
 * WithStringsCutAtNul.
 */
#include "platform/plist/BinaryList.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The trailer is the file's last 32 bytes; the first 8 bytes are the magic, so no object offset
// may fall below 8.
constexpr std::size_t kTrailerBytes = 32;
constexpr std::size_t kMagicBytes = 8;

}  // namespace

bool BinaryList::Number(std::uint64_t at, unsigned size, std::uint64_t& value) const {
    // at is compared with the size first so that the subtraction cannot wrap.
    if (size == 0 || size > 8 || at > bytes_.size() || bytes_.size() - at < size) {
        return false;
    }
    value = 0;
    for (unsigned i = 0; i < size; ++i) {
        // Big-endian: the bytes 01 02 read with size 2 give 258.
        value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
    }
    return true;
}

bool BinaryList::Offset(std::uint64_t object, std::uint64_t& offset) const {
    // An object must start after the magic and before the offset table.
    return Number(tableAt_ + object * offsetSize_, offsetSize_, offset) && offset >= kMagicBytes &&
           offset < tableAt_;
}

bool BinaryList::ReadTrailer() {
    if (bytes_.size() < kMagicBytes + kTrailerBytes) {
        return false;
    }
    const std::uint64_t trailer = bytes_.size() - kTrailerBytes;
    std::uint64_t offsetSize = 0, refSize = 0;
    // Trailer layout: byte 6 is the offset size, byte 7 the reference size, and bytes 8, 16 and 24
    // start the 8-byte object count, top object and table offset.
    if (!Number(trailer + 6, 1, offsetSize) || !Number(trailer + 7, 1, refSize) ||
        !Number(trailer + 8, 8, objectCount_) || !Number(trailer + 16, 8, top_) ||
        !Number(trailer + 24, 8, tableAt_)) {
        return false;
    }
    offsetSize_ = static_cast<unsigned>(offsetSize);
    refSize_ = static_cast<unsigned>(refSize);
    // The offset table must lie in the file: the count it claims is bounded by the file's size.
    return offsetSize_ >= 1 && offsetSize_ <= 8 && refSize_ >= 1 && refSize_ <= 8 &&
           objectCount_ != 0 && objectCount_ <= bytes_.size() && top_ < objectCount_ &&
           tableAt_ <= trailer && (trailer - tableAt_) / offsetSize_ >= objectCount_;
}

bool BinaryList::ReadHeader(std::uint64_t object, Header& header) {
    std::uint64_t offset = 0;
    if (!Offset(object, offset)) {
        return false;
    }
    const unsigned char marker = static_cast<unsigned char>(bytes_[offset]);
    // The high half of the marker is the type, the low half a count.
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
            // Other types carry no count or references; their header stays zero and they count as
            // a single value.
            return true;
    }
    std::uint64_t count = marker & 0xF;
    std::uint64_t at = offset + 1;
    std::uint64_t countAt = offset;
    unsigned countSize = 0;
    // A count of 0xF means an integer follows: marker 0x1n with 2^n bytes, n at most 3, so 0x11
    // gives a 2-byte count.
    if (count == 0xF) {
        std::uint64_t sizeMarker = 0;
        if (!Number(at, 1, sizeMarker) || (sizeMarker >> 4) != 1 || (sizeMarker & 0xF) > 3) {
            return false;
        }
        countSize = 1u << (sizeMarker & 0xF);
        countAt = at + 1;
        if (!Number(countAt, countSize, count)) {
            return false;
        }
        at += 1 + countSize;
    }
    // A count bounded by the file size keeps the multiplications below far from overflowing.
    if (count > bytes_.size()) {
        return false;
    }
    const std::uint64_t units = count;
    // units keeps the character count for NoteNul; count becomes bytes or references, so 3 UTF-16
    // characters give 6 bytes and a dictionary of 3 entries gives 6 references.
    count *= unit;
    if (header.container) {
        header.refsAt = at;
        header.refCount = count;
        // A container's references must end before the offset table.
        return at + count * refSize_ <= tableAt_;
    }
    header.contentBytes = count;
    if (at + count > tableAt_) {
        return false;
    }
    NoteNul(type, countAt, countSize, at, units);
    return true;
}

void BinaryList::NoteNul(unsigned type, std::uint64_t countAt, unsigned countSize, std::uint64_t at,
                         std::uint64_t count) {
    const char* first = bytes_.data() + at;
    std::uint64_t before = count;
    // ASCII strings are cut at their first NUL byte and UTF-16 strings at their first unit of two
    // zero bytes; other types are not scanned.
    if (type == 0x5) {
        const void* nul = std::memchr(first, '\0', count);
        before = nul == nullptr ? count : static_cast<const char*>(nul) - first;
    } else if (type == 0x6) {
        for (std::uint64_t i = 0; i < count && before == count; ++i) {
            if (first[2 * i] == '\0' && first[2 * i + 1] == '\0') {
                before = i;
            }
        }
    }
    if (before != count) {
        // The new count is smaller than the old, so it fits where the old one was written.
        cuts_.push_back({countAt, countSize, before});
    }
}

bool BinaryList::Enter(std::uint64_t object, const PlistBounds& bounds) {
    Frame frame{object, {}, 0, {}};
    if (!ReadHeader(object, frame.header)) {
        verdict_ = PlistVerdict::Malformed;
        return false;
    }
    if (frame.header.contentBytes > bounds.maxContentBytes) {
        verdict_ = PlistVerdict::TooMuchContent;
        return false;
    }
    frame.measure.contentBytes = frame.header.contentBytes;
    // An entry that is not done marks the object as on the path.
    seen_.emplace(object, Seen{});
    path_.push_back(frame);
    // The path holds the top plus one frame per level; with maxDepth 0 only the top may be on it.
    if (static_cast<int>(path_.size()) > bounds.maxDepth + 1) {
        verdict_ = PlistVerdict::TooDeep;
        return false;
    }
    return true;
}

bool BinaryList::Add(Measure& parent, const Measure& child, const PlistBounds& bounds) {
    // Depth takes the deepest child while values and bytes add up, so an object referenced twice
    // counts twice, as in the expanded tree.
    parent.depth = std::max(parent.depth, child.depth);
    parent.values += child.values;
    parent.contentBytes += child.contentBytes;
    if (parent.values > bounds.maxValues) {
        verdict_ = PlistVerdict::TooManyValues;
    } else if (parent.contentBytes > bounds.maxContentBytes) {
        verdict_ = PlistVerdict::TooMuchContent;
    }
    return verdict_ == PlistVerdict::Within;
}

// The frame's next reference: an object not seen yet is entered, one worked out is added.
bool BinaryList::Follow(Frame& frame, const PlistBounds& bounds) {
    std::uint64_t child = 0;
    if (!Number(frame.header.refsAt + frame.next * refSize_, refSize_, child) ||
        child >= objectCount_) {
        verdict_ = PlistVerdict::Malformed;
        return false;
    }
    // next is advanced before Enter, whose push_back may move the frames.
    ++frame.next;
    const auto seen = seen_.find(child);
    if (seen == seen_.end()) {
        return Enter(child, bounds);
    }
    if (!seen->second.done) {
        verdict_ = PlistVerdict::Malformed;  // a cycle
        return false;
    }
    return Add(frame.measure, seen->second.measure, bounds);
}

// The last frame is worked out: kept for later references and added to its parent.
bool BinaryList::Leave(const PlistBounds& bounds) {
    Frame& frame = path_.back();
    // Copied because pop_back below ends the frame.
    Measure measure = frame.measure;
    // As in XML, a container holding something opens a level.
    measure.depth += frame.header.refCount > 0 ? 1 : 0;
    Seen& seen = seen_[frame.object];
    seen.done = true;
    seen.measure = measure;
    path_.pop_back();
    if (measure.depth > bounds.maxDepth) {
        verdict_ = PlistVerdict::TooDeep;
        return false;
    }
    // Leaving the top empties the path and ends Check's loop.
    return path_.empty() || Add(path_.back().measure, measure, bounds);
}

PlistVerdict BinaryList::Check(const PlistBounds& bounds) {
    if (!ReadTrailer()) {
        return PlistVerdict::Malformed;
    }
    if (!Enter(top_, bounds)) {
        return verdict_;
    }
    while (!path_.empty()) {
        // Taken afresh on each turn, since a previous step may have moved the frames.
        Frame& frame = path_.back();
        const bool going =
            frame.next < frame.header.refCount ? Follow(frame, bounds) : Leave(bounds);
        if (!going) {
            return verdict_;
        }
    }
    return PlistVerdict::Within;
}

std::string BinaryList::WithStringsCutAtNul() const {
    // A copy: the checked bytes are left unchanged.
    std::string bytes = bytes_;
    for (const Cut& cut : cuts_) {
        if (cut.size == 0) {
            // Short form: the type half of the marker is kept and its count half replaced.
            bytes[cut.at] = static_cast<char>((bytes[cut.at] & 0xF0) | cut.count);
            continue;
        }
        std::uint64_t count = cut.count;
        // Long form, written big-endian from the last byte: size 2 with count 258 writes 01 02.
        for (unsigned i = cut.size; i-- > 0; count >>= 8) {
            bytes[cut.at + i] = static_cast<char>(count & 0xFF);
        }
    }
    return bytes;
}

}  // namespace platform
