#include "platform/plist/XmlLimits.h"

#include <libxml/xmlreader.h>

#include <cstring>
#include <memory>

#include "platform/plist/XmlText.h"

namespace platform {

namespace {

struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderFree>;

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

bool IsContainer(const xmlChar* name) {
    const char* text = reinterpret_cast<const char*>(name);
    return text != nullptr && (std::strcmp(text, "dict") == 0 || std::strcmp(text, "array") == 0);
}

}  // namespace

PlistVerdict CheckXmlLimits(const std::string& utf8, const PlistBounds& bounds) {
    const std::string replaced = Tokenizable(utf8);
    const std::string& text = replaced.empty() ? utf8 : replaced;
    // No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_HUGE: entities stay references, no DTD
    // is fetched, and libxml2's own bounds on text and depth hold. The declared encoding is
    // passed over: the bytes are UTF-8 by now.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    Reader reader(
        xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
    if (reader == nullptr) {
        return PlistVerdict::Malformed;
    }
    std::size_t values = 0;
    int open = 0;
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
            case XML_READER_TYPE_ELEMENT: {
                if (++values > bounds.maxValues) {
                    return PlistVerdict::TooManyValues;
                }
                // Any element, not only a container, may not nest deeper than containers can:
                // the plist element, the containers, a value.
                if (xmlTextReaderDepth(reader.get()) > bounds.maxDepth + 1) {
                    return PlistVerdict::TooDeep;
                }
                if (IsContainer(xmlTextReaderConstLocalName(reader.get())) &&
                    !xmlTextReaderIsEmptyElement(reader.get()) && ++open > bounds.maxDepth) {
                    return PlistVerdict::TooDeep;
                }
                break;
            }
            case XML_READER_TYPE_END_ELEMENT:
                if (IsContainer(xmlTextReaderConstLocalName(reader.get()))) {
                    --open;
                }
                break;
            case XML_READER_TYPE_ENTITY_REFERENCE:
                // libplist knows only the predefined entities: it would read this otherwise.
                return PlistVerdict::Malformed;
            default:
                break;
        }
    }
    return status == 0 ? PlistVerdict::Within : PlistVerdict::Malformed;
}

}  // namespace platform
