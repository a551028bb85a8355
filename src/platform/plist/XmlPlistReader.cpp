#include "platform/plist/XmlPlistReader.h"

#include <expat.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/plist/XmlEncoding.h"
#include "platform/plist/XmlText.h"

namespace platform {

namespace {

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<XML_ParserStruct, ParserFree>;

enum class Kind { Plist, Dict, Array, Key, String, Integer, Real, True, False, Date, Data, Other };

Kind KindOf(const XML_Char* name) {
    static constexpr std::pair<std::string_view, Kind> kinds[] = {
        {"plist", Kind::Plist}, {"dict", Kind::Dict},     {"array", Kind::Array},
        {"key", Kind::Key},     {"string", Kind::String}, {"integer", Kind::Integer},
        {"real", Kind::Real},   {"true", Kind::True},     {"false", Kind::False},
        {"date", Kind::Date},   {"data", Kind::Data},
    };
    for (const auto& [tag, kind] : kinds) {
        if (tag == name) {
            return kind;
        }
    }
    return Kind::Other;
}

// The value libplist reads from a leaf's text, for the kinds whose reading it defines (dates of
// any year, data in base64): a document of that one leaf, its text escaped so it is only text.
PlistNode LibplistLeaf(const char* tag, const std::string& text) {
    std::string xml = std::string("<plist><") + tag + ">";
    xml.reserve(xml.size() + text.size() + 32);
    for (char c : text) {
        switch (c) {
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            default:
                xml += c;
        }
    }
    xml += std::string("</") + tag + "></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
    return PlistNode(node);
}

// An integer as libplist reads one: a sign, then any base strtoull takes, saturating.
PlistNode IntegerNode(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::uint64_t magnitude = std::strtoull(text.c_str() + (negative ? 1 : 0), nullptr, 0);
    if (!negative &&
        magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // Unsigned beyond the signed range: libplist marks it so, to write it back unsigned.
        return LibplistLeaf("integer", text);
    }
    return PlistNode(plist_new_uint(negative ? 0 - magnitude : magnitude));
}

// A real as strtod reads one in the C locale; 0 when the text is none.
PlistNode RealNode(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r')) {
        ++first;
    }
    if (first != last && *first == '+') {
        ++first;
    }
    double value = 0;
    if (std::from_chars(first, last, value).ec != std::errc()) {
        value = 0;
    }
    return PlistNode(plist_new_real(value));
}

// The tree, built from the parser's events with the bounds counted as they come.
class TreeBuilder {
  public:
    // input is what the parser is given, to tell how a line ended there.
    TreeBuilder(XML_Parser parser, const char* input, const PlistBounds& bounds)
        : parser_(parser), input_(input), bounds_(bounds) {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &TreeBuilder::OnStart, &TreeBuilder::OnEnd);
        XML_SetCharacterDataHandler(parser, &TreeBuilder::OnText);
        // Entities of the document's own, or ones it names without declaring (behind an external
        // DTD that is never read), would make the text mean what another reader does not see.
        XML_SetEntityDeclHandler(parser, &TreeBuilder::OnEntityDeclaration);
        XML_SetSkippedEntityHandler(parser, &TreeBuilder::OnSkippedEntity);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    PlistVerdict Verdict() const { return verdict_; }
    // The tree once the whole document was read.
    PlistNode TakeRoot() { return open_.empty() ? std::move(root_) : nullptr; }

  private:
    // The plist element, or a container being built (not yet in its parent).
    struct Open {
        Open(Kind of, PlistNode container) : kind(of), node(std::move(container)) {}

        Kind kind;
        PlistNode node;
        std::string key;
        bool holdsKey = false;  // a dictionary's key waiting for its value; the plist's value
        bool opened = false;    // a container holding something opens a level of nesting
    };

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
        static_cast<TreeBuilder*>(data)->Start(KindOf(name));
    }
    static void XMLCALL OnEnd(void* data, const XML_Char* /*name*/) {
        static_cast<TreeBuilder*>(data)->End();
    }
    static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
        static_cast<TreeBuilder*>(data)->Text(text, static_cast<std::size_t>(length));
    }
    static void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                            const XML_Char*, const XML_Char*, const XML_Char*,
                                            const XML_Char*) {
        static_cast<TreeBuilder*>(data)->Stop(PlistVerdict::Malformed);
    }
    static void XMLCALL OnSkippedEntity(void* data, const XML_Char*, int) {
        static_cast<TreeBuilder*>(data)->Stop(PlistVerdict::Malformed);
    }

    void Stop(PlistVerdict reason) {
        if (verdict_ == PlistVerdict::Within) {
            verdict_ = reason;
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    void Start(Kind kind) {
        if (verdict_ != PlistVerdict::Within) {
            return;
        }
        if (inLeaf_ || kind == Kind::Other) {
            return Stop(PlistVerdict::Malformed);
        }
        Open* parent = open_.empty() ? nullptr : &open_.back();
        if (kind == Kind::Plist) {
            // Only as the document's element.
            if (parent != nullptr || started_) {
                return Stop(PlistVerdict::Malformed);
            }
            started_ = true;
            open_.emplace_back(Kind::Plist, nullptr);
            return;
        }
        started_ = true;
        if (++values_ > bounds_.maxValues) {
            return Stop(PlistVerdict::TooManyValues);
        }
        if (parent != nullptr && parent->kind == Kind::Dict) {
            // Keys and values by turns.
            if ((kind == Kind::Key) == parent->holdsKey) {
                return Stop(PlistVerdict::Malformed);
            }
        } else if (kind == Kind::Key) {
            kind =
                Kind::String;  // a key outside a dictionary reads as a string, as libplist has it
        }
        if (parent != nullptr && parent->kind == Kind::Plist && parent->holdsKey) {
            return Stop(PlistVerdict::Malformed);  // one value a document
        }
        if (parent != nullptr && parent->kind != Kind::Plist && !parent->opened) {
            parent->opened = true;
            if (++depth_ > bounds_.maxDepth) {
                return Stop(PlistVerdict::TooDeep);
            }
        }
        if (kind == Kind::Dict || kind == Kind::Array) {
            open_.emplace_back(
                kind, PlistNode(kind == Kind::Dict ? plist_new_dict() : plist_new_array()));
            return;
        }
        inLeaf_ = true;
        leaf_ = kind;
        text_.clear();
    }

    void Text(const XML_Char* text, std::size_t length) {
        if (verdict_ != PlistVerdict::Within || !inLeaf_ || leaf_ == Kind::True ||
            leaf_ == Kind::False) {
            return;  // white space between elements
        }
        // A line end in a text is handed over as a line feed; a carriage return written raw (by
        // older writers, and libplist, which read it so) stays in the text as it was.
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        if (length == 1 && text[0] == '\n' && at >= 0 && input_[at] == '\r') {
            text = input_ + at;
            length = static_cast<std::size_t>(XML_GetCurrentByteCount(parser_));
        }
        contentBytes_ += length;
        if (contentBytes_ > bounds_.maxContentBytes) {
            return Stop(PlistVerdict::TooMuchContent);
        }
        text_.append(text, length);
    }

    void End() {
        if (verdict_ != PlistVerdict::Within) {
            return;
        }
        if (inLeaf_) {
            inLeaf_ = false;
            if (leaf_ == Kind::Key) {
                open_.back().key = std::move(text_);
                open_.back().holdsKey = true;
                return;
            }
            PlistNode leaf = Leaf();
            if (leaf == nullptr) {
                return Stop(PlistVerdict::Malformed);
            }
            return Attach(std::move(leaf));
        }
        Open done = std::move(open_.back());
        open_.pop_back();
        if (done.kind == Kind::Plist) {
            if (!done.holdsKey) {
                Stop(PlistVerdict::Malformed);
            }
            return;
        }
        depth_ -= done.opened ? 1 : 0;
        Attach(std::move(done.node));
    }

    PlistNode Leaf() {
        switch (leaf_) {
            case Kind::String:
                return PlistNode(plist_new_string(text_.c_str()));
            case Kind::Integer:
                return IntegerNode(text_);
            case Kind::Real:
                return RealNode(text_);
            case Kind::True:
            case Kind::False:
                return PlistNode(plist_new_bool(leaf_ == Kind::True ? 1 : 0));
            case Kind::Date:
                return LibplistLeaf("date", text_);
            case Kind::Data:
                return LibplistLeaf("data", text_);
            default:
                return nullptr;
        }
    }

    void Attach(PlistNode node) {
        if (open_.empty()) {
            root_ = std::move(node);
            return;
        }
        Open& parent = open_.back();
        switch (parent.kind) {
            case Kind::Plist:
                parent.holdsKey = true;
                root_ = std::move(node);
                break;
            case Kind::Dict:
                // Keys of a tree never hold a NUL: a key's text reads up to its first.
                plist_dict_set_item(parent.node.get(), parent.key.c_str(), node.release());
                parent.holdsKey = false;
                break;
            default:
                plist_array_append_item(parent.node.get(), node.release());
        }
    }

    XML_Parser parser_;
    const char* input_;
    const PlistBounds& bounds_;
    PlistVerdict verdict_ = PlistVerdict::Within;
    std::vector<Open> open_;
    PlistNode root_;
    bool started_ = false;
    bool inLeaf_ = false;
    Kind leaf_ = Kind::Other;
    std::string text_;
    std::size_t values_ = 0;
    std::size_t contentBytes_ = 0;
    int depth_ = 0;
};

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view lowerCase) {
    return std::search(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                       [](char a, char b) {
                           return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
                       }) != text.end();
}

// Whether an XML declaration at the start names ISO-8859-1, as expat reads it. Expat is asked
// only when the name is in the declaration at all: most files name UTF-8 or nothing.
bool DeclaresLatin1(const std::string& bytes) {
    const std::size_t end =
        bytes.compare(0, 5, "<?xml") == 0 ? bytes.find("?>") : std::string::npos;
    if (end == std::string::npos ||
        !ContainsIgnoringAsciiCase(std::string_view(bytes).substr(0, end), "iso-8859-1")) {
        return false;
    }
    Parser parser(XML_ParserCreate(nullptr));
    std::string encoding;
    if (parser == nullptr) {
        return false;
    }
    XML_SetUserData(parser.get(), &encoding);
    XML_SetXmlDeclHandler(parser.get(),
                          [](void* data, const XML_Char*, const XML_Char* named, int) {
                              if (named != nullptr) {
                                  *static_cast<std::string*>(data) = named;
                              }
                          });
    XML_Parse(parser.get(), bytes.data(), static_cast<int>(end + 2), XML_FALSE);
    return strcasecmp(encoding.c_str(), "ISO-8859-1") == 0;
}

// Older writers put texts in files raw, with bytes XML cannot hold. Such a byte is never markup:
// it is read as the character a file holds it as, U+F700 + the byte. Nothing when there is none.
std::optional<std::string> WithBytesAsCharacters(const std::string& utf8, std::size_t from) {
    std::optional<std::string> mapped;
    std::uint32_t c = 0;
    std::size_t kept = from;  // the first byte not yet copied
    for (std::size_t i = from; i < utf8.size();) {
        const std::size_t length = XmlCharacterAt(utf8, i, c);
        if (length != 0) {
            i += length;
            continue;
        }
        if (!mapped) {
            mapped.emplace();
            mapped->reserve(utf8.size() - from + 64);
        }
        mapped->append(utf8, kept, i - kept);
        mapped->append(TextForFile(utf8.substr(i, 1)));
        kept = ++i;
    }
    if (mapped) {
        mapped->append(utf8, kept, std::string::npos);
    }
    return mapped;
}

PlistVerdict Read(const char* text, std::size_t size, const char* encoding,
                  const PlistBounds& bounds, PlistNode& root) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return PlistVerdict::Malformed;
    }
    // The encoding given overrides what the document declares: by now it is what the bytes are.
    Parser parser(XML_ParserCreate(encoding));
    if (parser == nullptr) {
        return PlistVerdict::Malformed;
    }
    TreeBuilder builder(parser.get(), text, bounds);
    // One call for the whole text: expat scans a token again at every call it spans.
    const XML_Status status = XML_Parse(parser.get(), text, static_cast<int>(size), XML_TRUE);
    if (builder.Verdict() != PlistVerdict::Within) {
        return builder.Verdict();
    }
    PlistNode tree = builder.TakeRoot();
    if (status != XML_STATUS_OK || tree == nullptr) {
        return PlistVerdict::Malformed;
    }
    root = std::move(tree);
    return PlistVerdict::Within;
}

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

PlistVerdict ReadXmlPlist(const std::string& bytes, const PlistBounds& bounds, PlistNode& root) {
    using namespace std::string_view_literals;
    const bool utf16 = StartsWith(bytes, "\xFF\xFE"sv) || StartsWith(bytes, "\xFE\xFF"sv) ||
                       StartsWith(bytes, "<\0"sv) || StartsWith(bytes, "\0<"sv);
    if (utf16) {
        const std::optional<std::string> utf8 = XmlAsUtf8(bytes);
        if (!utf8) {
            return PlistVerdict::Malformed;
        }
        const std::optional<std::string> mapped = WithBytesAsCharacters(*utf8, 0);
        const std::string& text = mapped ? *mapped : *utf8;
        return Read(text.data(), text.size(), "UTF-8", bounds, root);
    }
    const std::size_t from = StartsWith(bytes, "\xEF\xBB\xBF"sv) ? 3 : 0;
    if (from == 0 && DeclaresLatin1(bytes)) {
        return Read(bytes.data(), bytes.size(), "ISO-8859-1", bounds, root);
    }
    // Any other declaration is read as UTF-8, as every earlier reader of these files did.
    const std::optional<std::string> mapped = WithBytesAsCharacters(bytes, from);
    if (mapped) {
        return Read(mapped->data(), mapped->size(), "UTF-8", bounds, root);
    }
    return Read(bytes.data() + from, bytes.size() - from, "UTF-8", bounds, root);
}

}  // namespace platform
