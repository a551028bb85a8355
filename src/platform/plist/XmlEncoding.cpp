/*
 * Turns an XML document's bytes into UTF-8 without a byte-order mark. A UTF-8 mark is cut off.
 * UTF-16, found by its mark or by how a leading "<" is laid out, is converted through iconv. Bytes
 * matching none of these are returned unchanged.
 */
#include "platform/plist/XmlEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace platform {

namespace {

struct IconvClose {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvClose>;

std::optional<std::string> FromUtf16(const std::string& bytes, std::size_t skip,
                                     const char* byteOrder) {
    Converter converter(iconv_open("UTF-8", byteOrder));
    // iconv_open signals failure with (iconv_t)-1, not null, so release keeps the deleter from
    // closing that value.
    if (converter.get() == reinterpret_cast<iconv_t>(-1)) {
        converter.release();
        return std::nullopt;
    }
    std::string out;
    char* in = const_cast<char*>(bytes.data()) + skip;
    std::size_t inLeft = bytes.size() - skip;
    char buffer[65536];
    // Each iconv call fills at most the 64 KiB buffer, and E2BIG only means it filled: the bytes
    // written so far are kept and the loop calls again. Any other error, such as a cut-off or
    // unconvertible sequence, gives nothing.
    while (inLeft > 0) {
        char* next = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter.get(), &in, &inLeft, &next, &outLeft);
        out.append(buffer, static_cast<std::size_t>(next - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            return std::nullopt;
        }
    }
    return out;
}

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::optional<std::string> XmlAsUtf8(const std::string& bytes) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) {
        return bytes.substr(3);
    }
    if (StartsWith(bytes, "\xFF\xFE"sv)) {
        return FromUtf16(bytes, 2, "UTF-16LE");
    }
    if (StartsWith(bytes, "\xFE\xFF"sv)) {
        return FromUtf16(bytes, 2, "UTF-16BE");
    }
    // With no mark, a "<" followed by a NUL byte means little-endian UTF-16, and a NUL byte
    // followed by "<" means big-endian; the whole input is then converted.
    if (StartsWith(bytes, "<\0"sv)) {
        return FromUtf16(bytes, 0, "UTF-16LE");
    }
    if (StartsWith(bytes, "\0<"sv)) {
        return FromUtf16(bytes, 0, "UTF-16BE");
    }
    return bytes;
}

}  // namespace platform
