/*
 * Builds property-list files that a reader must either refuse or read correctly, and hands them
 * out as named fixtures, each with a function that makes it at a given path. XML texts all start
 * from FixtureXml, which wraps the fixture dictionary around a caller-given prolog and extra
 * pairs. Binary lists are put together by BinaryWriter, which keeps objects in order and lays out
 * the offset table and trailer only when Bytes is called. Binary builders call AddDictionary
 * first, so the dictionary and its keys and values take objects 0 to 5 and whatever is added next
 * is object 6. Some fixtures are not plain files: a FIFO, links to a FIFO, a socket or a file, or
 * an oversize file made by extending it.
 */
#include "support/HostilePlists.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/plist/PlistLimits.h"
#include "support/TempDir.h"

namespace {

// Nesting depth of the deep fixtures, XML and binary alike.
constexpr int kDeep = 100000;

// FixtureXml is declared in the header, so this shorthand can call it before its definition below.
std::string Xml(const std::string& prolog, const std::string& extra) {
    return FixtureXml(prolog, extra);
}

// Joins count copies of part and reserves the result's size up front; for example, 999,000 copies
// of a four-byte reference take 3,996,000 bytes.
std::string Repeated(const std::string& part, int count) {
    std::string text;
    text.reserve(part.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        text += part;
    }
    return text;
}

}  // namespace

// The prolog goes between the XML declaration and the plist element, so it can hold a DOCTYPE;
// extra goes inside the dictionary, after "k" = "v".
std::string FixtureXml(const std::string& prolog, const std::string& extra) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog +
           "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>" +
           kFixtureIdentifier + "</string><key>k</key><string>v</string>" + extra +
           "</dict></plist>\n";
}

namespace {

// Writes kDeep opening tags, then as many closing tags. With the defaults each pair is 15 bytes,
// so about 1.5 MB in all; a caller may pass its own opening tag and keep the default closing one.
std::string Deep(const std::string& open = "<array>", const std::string& close = "</array>") {
    std::string text;
    text.reserve((open.size() + close.size()) * kDeep);
    for (int i = 0; i < kDeep; ++i) {
        text += open;
    }
    for (int i = 0; i < kDeep; ++i) {
        text += close;
    }
    return text;
}

// UTF-16 of an ASCII text.
std::string Utf16(const std::string& ascii, bool littleEndian, bool mark) {
    std::string out;
    // When asked for, the mark comes before every unit, in the chosen byte order.
    if (mark) {
        out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    }
    // Each ASCII byte becomes one code unit with a zero high byte, which goes second in
    // little-endian order and first in big-endian order.
    for (char c : ascii) {
        out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

// The plain fixture with its declaration changed to UTF-16, so that once Utf16 re-encodes it, the
// declared and the actual encoding agree; the first "UTF-8" in the text is the declaration's.
std::string Utf16Xml() {
    std::string xml = Xml("", "");
    xml.replace(xml.find("UTF-8"), 5, "UTF-16");
    return xml;
}

// A binary list: objects in order, the first the top; references and offsets of four bytes.
class BinaryWriter {
  public:
    // Returns the new object's index, which is what Ref takes: objects are numbered in the order
    // they are added.
    std::size_t Add(std::string object) {
        objects_.push_back(std::move(object));
        return objects_.size() - 1;
    }
    static std::string Header(unsigned type, std::size_t count) {
        // The type goes in the high four bits and the count in the low four when it is below 15;
        // otherwise 15 goes there, followed by a marker byte and the count in four big-endian
        // bytes. Ascii("CFBundleIdentifier") has 18 characters, so its header is six bytes.
        std::string header(1, static_cast<char>(type << 4 | (count < 15 ? count : 15)));
        if (count >= 15) {
            header += '\x12';
            header += Big(count, 4);
        }
        return header;
    }
    static std::string Ref(std::size_t object) { return Big(object, 4); }
    static std::string Ascii(const std::string& text) { return Header(0x5, text.size()) + text; }
    // UTF-16 of an ASCII text.
    static std::string Utf16(const std::string& ascii) {
        std::string units;
        // Big-endian units with no mark; the header counts units, which equals the ASCII length.
        for (char c : ascii) {
            units += std::string{'\0', c};
        }
        return Header(0x6, ascii.size()) + units;
    }
    // A date: a big-endian double of seconds since 2001-01-01 00:00:00 GMT.
    static std::string Date(double seconds) {
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof seconds);
        // The double's bit pattern is copied out, not converted, and then written most significant
        // byte first.
        std::memcpy(&bits, &seconds, sizeof bits);
        return "\x33" + Big(bits, 8);
    }

    // The list; claimed more offsets than objects, each of the extra ones the last object's.
    std::string Bytes(std::size_t claimed = 0) const {
        // Offsets count from the start of the file, so after the eight-byte magic the first object
        // sits at 8.
        std::string out = "bplist00";
        std::string table;
        std::size_t last = 0;
        for (const std::string& object : objects_) {
            last = out.size();
            table += Big(last, 4);
            out += object;
        }
        // Each claimed entry repeats the last object's offset, so every table entry points at a
        // real object while the trailer's count exceeds the objects present; with no claim this
        // loop adds nothing.
        for (std::size_t i = 0; i < claimed; ++i) {
            table += Big(last, 4);
        }
        const std::size_t tableAt = out.size();
        out += table;
        // The trailer is thirty-two bytes: six unused, the offset and reference sizes, then the
        // object count, the top object (always 0) and the table's offset, each in eight bytes.
        std::string trailer(6, '\0');
        trailer += '\x04';  // offset size
        trailer += '\x04';  // reference size
        trailer += Big(objects_.size() + claimed, 8) + Big(0, 8) + Big(tableAt, 8);
        return out + trailer;
    }

  private:
    // Writes the low size bytes of value, last byte first: Big(300, 4) gives 00 00 01 2C. Higher
    // bytes that do not fit are dropped.
    static std::string Big(std::uint64_t value, int size) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (int i = size - 1; i >= 0; --i, value >>= 8) {
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
        }
        return bytes;
    }
    std::vector<std::string> objects_;
};

// The fixture's dictionary with one more key (an object), whose value is object 6 (the next one
// added).
void AddDictionaryWithKey(BinaryWriter& writer, const std::string& keyObject) {
    // A header count of 3 means three pairs: refs 1, 2 and 3 are the keys and refs 4, 5 and 6
    // their values, so key object 3 pairs with object 6.
    writer.Add(BinaryWriter::Header(0xD, 3) + BinaryWriter::Ref(1) + BinaryWriter::Ref(2) +
               BinaryWriter::Ref(3) + BinaryWriter::Ref(4) + BinaryWriter::Ref(5) +
               BinaryWriter::Ref(6));
    writer.Add(BinaryWriter::Ascii("CFBundleIdentifier"));
    writer.Add(BinaryWriter::Ascii("k"));
    writer.Add(keyObject);
    writer.Add(BinaryWriter::Ascii(kFixtureIdentifier));
    writer.Add(BinaryWriter::Ascii("v"));
}

void AddDictionary(BinaryWriter& writer, const std::string& key) {
    AddDictionaryWithKey(writer, BinaryWriter::Ascii(key));
}

// The fixture's dictionary and one more pair, as objects.
std::string BinaryPair(const std::string& keyObject, const std::string& valueObject) {
    BinaryWriter writer;
    AddDictionaryWithKey(writer, keyObject);
    writer.Add(valueObject);
    return writer.Bytes();
}

// Parent folders are made first; if mkfifo fails, for example because the path exists, it throws,
// so the test does not go on with nothing at the path.
void Fifo(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (::mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("mkfifo " + path);
    }
}

// A socket file stays when the test's socket is closed.
void Socket(const std::string& path) {
    // Binding is what creates the socket file at path. The path must fit in sun_path with room for
    // a terminating zero, which the zeroed address supplies.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        throw std::runtime_error("socket path too long " + path);
    }
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // The descriptor is closed whether or not the bind worked, and before any throw.
    if (fd >= 0) {
        ::close(fd);
    }
    if (!bound) {
        throw std::runtime_error("socket " + path);
    }
}

// A relative target resolves against the link's folder, not the current one.
void Link(const std::string& target, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::create_symlink(target, path);
}

}  // namespace

// Object 6 is an array of count references, all to object 7, a string of stringBytes bytes. The
// fixture's 1000 references to 2 MiB would come to about 2 GB if each were copied, from a file of
// little over 2 MiB.
std::string ReferenceBombPlist(int count, std::size_t stringBytes) {
    BinaryWriter writer;
    AddDictionary(writer, "bomb");
    std::string array = BinaryWriter::Header(0xA, static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        array += BinaryWriter::Ref(7);
    }
    writer.Add(array);  // 6
    writer.Add(BinaryWriter::Ascii(std::string(stringBytes, 'b')));
    return writer.Bytes();
}

// Object 6 holds count references to a single true at object 7, so the file grows by four bytes
// per value.
std::string WideBinaryPlist(int count) {
    BinaryWriter writer;
    AddDictionary(writer, "many");
    writer.Add(BinaryWriter::Header(0xA, static_cast<std::size_t>(count)) +
               Repeated(BinaryWriter::Ref(7), count));  // 6
    writer.Add("\x09");                                 // true
    return writer.Bytes();
}

// Each value is a seven-byte <true/>, so 999,000 of them make about 7 MB of XML.
std::string WideXmlPlist(int count) {
    return FixtureXml("", "<key>many</key><array>" + Repeated("<true/>", count) + "</array>");
}

// Array 6 + i holds a single reference to object 7 + i, so each array wraps the next and the last
// wraps the "bottom" string at 6 + depth. At kDeep the highest reference, 100,006, still fits in
// four bytes.
std::string DeepBinaryPlist(int depth) {
    BinaryWriter writer;
    AddDictionary(writer, "deep");
    for (int i = 0; i < depth; ++i) {
        writer.Add(BinaryWriter::Header(0xA, 1) + BinaryWriter::Ref(7 + i));
    }
    writer.Add(BinaryWriter::Ascii("bottom"));
    return writer.Bytes();
}

// Built once, on the first call, as a function-local static; each entry's make creates what stands
// at the path it is given.
const std::vector<PlistFixture>& PlistFixtures() {
    // Contents are made when a test makes the file, not when every test program starts.
    const auto file = [](std::string (*content)()) {
        return [content](const std::string& path) { WriteFile(path, content()); };
    };
    static const std::vector<PlistFixture> fixtures = {
        {"deep behind a processing instruction", false,
         file([] { return Xml("", "<key>deep</key><?hide <!-- ?>" + Deep() + "<?hide --> ?>"); })},
        {"deep behind a comment", false, file([] {
             // The CDATA markers sit inside comments, so they open and close nothing; the array
             // nesting between them is real.
             return Xml("", "<key>deep</key><!-- <![CDATA[ -->" + Deep() + "<!-- ]]> -->");
         })},
        {"deep behind a DOCTYPE", false, file([] {
             // The entity's value is the text <!--, which opens no comment; the nesting after the
             // key is real.
             return Xml("<!DOCTYPE plist [<!ENTITY e \"<!--\">]>\n",
                        "<key>deep</key>" + Deep() + "<!-- -->");
         })},
        {"deep behind CDATA", false, file([] {
             // The <!-- sits inside CDATA and is plain text; the nesting after the string is real.
             return Xml("", "<key>deep</key><array><string><![CDATA[ <!-- ]]></string>" + Deep() +
                                "<!-- --></array>");
         })},
        {"deep behind an attribute holding >", false,
         file([] { return Xml("", "<key>deep</key>" + Deep("<array a=\"/>\">")); })},
        {"deep behind an attribute holding <!--", false,
         file([] { return Xml("", "<key>deep</key>" + Deep("<array a=\"<!--\">")); })},
        {"deep binary list", false, file([] { return DeepBinaryPlist(kDeep); })},
        {"reference bomb", false, file([] { return ReferenceBombPlist(1000, 2 * 1024 * 1024); })},
        {"a FIFO", false, Fifo},
        {"a link to a FIFO", false,
         [](const std::string& path) {
             // The FIFO sits beside path under a suffix, and the link at path names it by the full
             // path given.
             Fifo(path + ".fifo");
             Link(path + ".fifo", path);
         }},
        // Not a device of the machine's: a fault that wrote through the link would replace it.
        {"a link to a socket", false,
         [](const std::string& path) {
             // The socket's file is made beside path and outlives the closed socket, so the link
             // has something to name.
             Socket(path + ".socket");
             Link(path + ".socket", path);
         }},
        {"oversize", false,
         [](const std::string& path) {
             WriteFile(path, Xml("", ""));
             // Extending with truncate makes the file one byte over kPlistMaxFileBytes without
             // writing those bytes; the added part reads as zeros.
             if (::truncate(path.c_str(), platform::kPlistMaxFileBytes + 1) != 0) {
                 throw std::runtime_error("truncate " + path);
             }
         }},
        {"UTF-8 with a byte-order mark", true, file([] { return "\xEF\xBB\xBF" + Xml("", ""); })},
        {"UTF-16LE with a byte-order mark", true,
         file([] { return Utf16(Utf16Xml(), true, true); })},
        {"UTF-16BE with a byte-order mark", true,
         file([] { return Utf16(Utf16Xml(), false, true); })},
        {"UTF-16LE without a byte-order mark", true,
         file([] { return Utf16(Utf16Xml(), true, false); })},
        {"raw control characters and bytes of an older writer", true, file([] {
             return Xml("",
                        "<key>raw</key><string>a\x01\x0d"
                        "b\xff\xfe</string>");
         })},
        // One parser decides and builds: nothing hidden from the check is read, nor the reverse.
        {"a dictionary hidden in a processing instruction of the DTD", true, file([] {
             // The processing instruction in the DTD holds "]>" and a whole plist naming another
             // identifier. The fixture counts as readable, so a reader must still take
             // kFixtureIdentifier from the real dictionary.
             return Xml(
                 "<!DOCTYPE plist [<?hide ]><plist><dict><key>CFBundleIdentifier</key>"
                 "<string>com.example.Hidden</string></dict></plist> ?>]>\n",
                 "");
         })},
        {"deep behind a processing instruction of the DTD", true,
         file([] { return Xml("<!DOCTYPE plist [<?hide ]>" + Deep() + " ?>]>\n", ""); })},
        {"an entity behind an external DTD", false, file([] {
             // The entity outside is declared nowhere in the file, only possibly in the external
             // DTD it names.
             return Xml("<!DOCTYPE plist SYSTEM \"plist.dtd\">\n",
                        "<key>e</key><string>&outside;</string>");
         })},
        {"more than a million values", false,
         file([] { return WideXmlPlist(static_cast<int>(platform::kPlistBounds.maxValues)); }),
         true},
        // A NUL in a text: XML refuses it as a reference; raw, and in binary lists, a text ends
        // at it.
        {"a NUL as a character reference", false,
         file([] { return Xml("", "<key>nul</key><string>a&#0;b</string>"); })},
        {"a raw NUL in a string", true,
         file([] { return Xml("", std::string("<key>nul</key><string>a\0b</string>", 34)); })},
        {"a binary ASCII string holding a NUL", true, file([] {
             // The length 3 is given so that the NUL and the b after it are kept; a plain literal
             // would end at the NUL.
             return BinaryPair(BinaryWriter::Ascii("nul"),
                               BinaryWriter::Ascii(std::string("a\0b", 3)));
         })},
        {"a binary UTF-16 string holding U+0000", true, file([] {
             // Four units, the last of them U+0000.
             return BinaryPair(BinaryWriter::Ascii("nul"),
                               BinaryWriter::Utf16(std::string("Caf\0", 4)));
         })},
        {"a binary UTF-16 key holding U+0000", true, file([] {
             // Five units, with U+0000 fourth and then e, so the key goes on past the zero.
             return BinaryPair(BinaryWriter::Utf16(std::string("Caf\0e", 5)),
                               BinaryWriter::Ascii("x"));
         })},
        {"a binary key that is a NUL", true, file([] {
             // A one-byte ASCII key whose only byte is zero.
             return BinaryPair(BinaryWriter::Ascii(std::string(1, '\0')), BinaryWriter::Ascii("x"));
         })},
        {"a trailer claiming objects that are not there", true, file([] {
             BinaryWriter writer;
             AddDictionary(writer, "claimed");
             writer.Add(BinaryWriter::Ascii("x"));
             // Seven objects are present and 1 << 20 = 1,048,576 more are claimed, so the trailer
             // counts 1,048,583 objects and the table holds about 4 MiB of offsets, the extra ones
             // all pointing at "x".
             return writer.Bytes(1 << 20);
         })},
        {"dates of the first and last years in a binary list", true, file([] {
             // 0001-01-01 00:00:00 and 9999-12-31 23:59:59 GMT.
             BinaryWriter writer;
             AddDictionary(writer, "dates");
             // Array 6 refers to the two dates added next, objects 7 and 8.
             writer.Add(BinaryWriter::Header(0xA, 2) + BinaryWriter::Ref(7) + BinaryWriter::Ref(8));
             writer.Add(BinaryWriter::Date(-63113904000.0));
             writer.Add(BinaryWriter::Date(252423993599.0));
             return writer.Bytes();
         })},
        {"ISO-8859-1 as declared", true, file([] {
             std::string xml = Xml("", "<key>name</key><string>Jos\xE9</string>");
             // The name ends in one byte above 0x7F; the replace changes only the declaration,
             // which holds the first "UTF-8".
             xml.replace(xml.find("UTF-8"), 5, "ISO-8859-1");
             return xml;
         })},
        {"a binary array of 999,000 references", true, file([] { return WideBinaryPlist(999000); }),
         true},
        {"an XML array of 999,000 values", true, file([] { return WideXmlPlist(999000); }), true},
        {"a link to a regular file", true,
         [](const std::string& path) {
             WriteFile(path + ".target", Xml("", ""));
             // Only the target's file name is stored, so the relative link resolves beside it
             // wherever the folder lies.
             Link(std::filesystem::path(path + ".target").filename().string(), path);
         }},
    };
    return fixtures;
}
