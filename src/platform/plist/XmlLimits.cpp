#include "platform/plist/XmlLimits.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/plist/XmlText.h"

namespace platform {

namespace {

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<XML_ParserStruct, ParserFree>;

// Older writers put texts in files raw, with bytes XML cannot hold; libplist reads those. Such a
// byte is never markup, so the tokenizer is shown a "?" in its place.
std::string Tokenizable(const std::string& utf8) {
    std::string view;
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = XmlCharacterAt(utf8, i, c);
        if (length == 0 && view.empty()) {
            view = utf8;
        }
        if (length == 0) {
            view[i++] = '?';
        } else {
            i += length;
        }
    }
    return view;
}

bool IsContainer(const XML_Char* name) {
    return std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0;
}

// What the tokenizer has seen so far; the first limit passed stops it.
struct Count {
    XML_Parser parser = nullptr;
    const std::string* text = nullptr;
    const PlistBounds* bounds = nullptr;
    std::size_t values = 0;
    int open = 0;
    // For each element open now, whether it opened a level; no deeper than the bounds allow.
    std::vector<bool> opened;
    PlistVerdict verdict = PlistVerdict::Within;

    void Stop(PlistVerdict reason) {
        verdict = reason;
        XML_StopParser(parser, XML_FALSE);
    }
    // An empty element, "<array/>", holds nothing and so opens no level.
    bool EmptyElement() const {
        const XML_Index at = XML_GetCurrentByteIndex(parser);
        const int length = XML_GetCurrentByteCount(parser);
        return at >= 0 && length >= 2 &&
               text->compare(static_cast<std::size_t>(at) + length - 2, 2, "/>") == 0;
    }
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
    auto& count = *static_cast<Count*>(data);
    if (++count.values > count.bounds->maxValues) {
        return count.Stop(PlistVerdict::TooManyValues);
    }
    // Any element, not only a container, may not nest deeper than containers can: the plist
    // element, the containers, a value.
    if (static_cast<int>(count.opened.size()) >= count.bounds->maxDepth + 2) {
        return count.Stop(PlistVerdict::TooDeep);
    }
    const bool opens = IsContainer(name) && !count.EmptyElement();
    count.opened.push_back(opens);
    if (opens && ++count.open > count.bounds->maxDepth) {
        return count.Stop(PlistVerdict::TooDeep);
    }
}

void XMLCALL EndElement(void* data, const XML_Char* /*name*/) {
    auto& count = *static_cast<Count*>(data);
    if (!count.opened.empty()) {
        count.open -= count.opened.back() ? 1 : 0;
        count.opened.pop_back();
    }
}

// libplist knows only the predefined entities: a document of its own entities would read
// otherwise than the tokenizer saw it.
void XMLCALL EntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<Count*>(data)->Stop(PlistVerdict::Malformed);
}

}  // namespace

PlistVerdict CheckXmlLimits(const std::string& utf8, const PlistBounds& bounds) {
    const std::string replaced = Tokenizable(utf8);
    const std::string& text = replaced.empty() ? utf8 : replaced;
    // The declared encoding is passed over: the bytes are UTF-8 by now. No external DTD or
    // entity is ever read.
    Parser parser(XML_ParserCreate("UTF-8"));
    if (parser == nullptr) {
        return PlistVerdict::Malformed;
    }
    Count count;
    count.parser = parser.get();
    count.text = &text;
    count.bounds = &bounds;
    XML_SetUserData(parser.get(), &count);
    XML_SetElementHandler(parser.get(), StartElement, EndElement);
    XML_SetEntityDeclHandler(parser.get(), EntityDeclaration);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    const XML_Status status =
        XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE);
    if (count.verdict != PlistVerdict::Within) {
        return count.verdict;
    }
    return status == XML_STATUS_OK ? PlistVerdict::Within : PlistVerdict::Malformed;
}

}  // namespace platform
