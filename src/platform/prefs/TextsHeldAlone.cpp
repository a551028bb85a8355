/*
 * Extracts the text elements of an array that a dictionary holds as its only entry, either from an
 * object tree or from a raw parsed node.
 */
#include "platform/prefs/TextsHeldAlone.h"

#include "platform/plist/PlistNodes.h"
#include "platform/plist/XmlText.h"

namespace platform {

std::optional<std::vector<std::string>> TextsHeldAlone(const PlistObject* value,
                                                       const std::string& arrayKey) {
    const auto* dictionary = dynamic_cast<const PlistDictionary*>(value);
    // The dictionary must hold exactly one pair, and its key must equal arrayKey; two pairs give
    // none even when one of them has the right key.
    if (dictionary == nullptr || dictionary->Count() != 1 ||
        static_cast<const PlistString&>(*dictionary->Key(0)).str != arrayKey) {
        return std::nullopt;
    }
    const auto* array = dynamic_cast<const PlistArray*>(dictionary->Value(0).get());
    if (array == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(array->Count()));
    for (int i = 0; i < array->Count(); ++i) {
        const auto* text = dynamic_cast<const PlistString*>(array->Item(i).get());
        // A single element that is not a text makes the whole answer none; an empty array gives an
        // empty list, not none.
        if (text == nullptr) {
            return std::nullopt;
        }
        texts.push_back(text->str);
    }
    return texts;
}

std::optional<std::vector<std::string>> TextsHeldAloneInNode(plist_t value,
                                                             const std::string& arrayKey) {
    // A file holds a key in the form TextForFile gives it; ObjectFromNode reads it back.
    if (value == nullptr || plist_get_node_type(value) != PLIST_DICT ||
        plist_dict_get_size(value) != 1) {
        return std::nullopt;
    }
    // The dictionary holds exactly one pair here, so this lookup comes back null whenever that
    // pair's key differs from the converted key.
    plist_t array = plist_dict_get_item(value, TextForFile(arrayKey).c_str());
    return array == nullptr ? std::nullopt : TextsOfArrayNode(array);
}

}  // namespace platform
