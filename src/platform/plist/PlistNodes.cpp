#include "platform/plist/PlistNodes.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/plist/BinaryList.h"
#include "platform/plist/PlistTree.h"
#include "platform/plist/XmlOutput.h"
#include "platform/plist/XmlPlistReader.h"
#include "platform/plist/XmlText.h"

namespace platform {

namespace {

// The text of a string or key node, up to its first NUL. A string is read by pointer and length:
// libplist's copying getters assert that a text holds no NUL. Keys hold none in any tree the
// helper builds or reads (both readers cut a key at its first), so a key's getter holds.
std::string TextOfNode(plist_t node) {
    if (plist_get_node_type(node) == PLIST_KEY) {
        char* key = nullptr;
        plist_get_key_val(node, &key);
        Malloced<char> owner(key);
        return key == nullptr ? "" : key;
    }
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text == nullptr ? "" : std::string(text, ::strnlen(text, length));
}

PlistObjectPtr DictionaryFromNode(plist_t node) {
    auto dictionary = std::make_shared<PlistDictionary>();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    Malloced<void> iteratorOwner(iterator);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        Malloced<char> keyOwner(key);
        if (key == nullptr || value == nullptr) {
            break;
        }
        // Keys hold no NUL (see TextOfNode), so the iterator's copying getter holds.
        dictionary->Add(TextFromFile(key), ObjectFromNode(value));
    }
    return dictionary;
}

// Hands each item of an array node to visit, in order, while visit answers true; an iterator
// rather than an index, which would walk the list from its start for every item.
template <typename Visit>
bool EachArrayItem(plist_t node, Visit visit) {
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    Malloced<void> iteratorOwner(iterator);
    while (true) {
        plist_t item = nullptr;
        plist_array_next_item(node, iterator, &item);
        if (item == nullptr) {
            return true;
        }
        if (!visit(item)) {
            return false;
        }
    }
}

PlistObjectPtr ArrayFromNode(plist_t node) {
    auto array = std::make_shared<PlistArray>();
    EachArrayItem(node, [&](plist_t item) {
        array->Append(ObjectFromNode(item));
        return true;
    });
    return array;
}

// The moment of a date node as libplist 2.2 hands it out: whole seconds an int32 holds, and
// microseconds.
double DateOfNode(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t micro = 0;
    plist_get_date_val(node, &seconds, &micro);
    return seconds + micro / 1e6;
}

PlistNode DateNode(double absoluteTime) {
    double whole = std::floor(absoluteTime);
    if (!std::isfinite(whole)) {
        whole = 0;
    }
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    const double clamped = std::fmin(std::fmax(whole, lowest), highest);
    const double micro = std::isfinite(absoluteTime) && clamped == whole
                             ? std::floor((absoluteTime - whole) * 1e6)
                             : 0;
    return PlistNode(
        plist_new_date(static_cast<std::int32_t>(clamped), static_cast<std::int32_t>(micro)));
}

// For its lifetime the calling thread reads and writes as the C locale does. libplist reads
// <real> with strtod, which follows LC_NUMERIC; once Qt has set that from the environment (de_DE,
// fr_FR...) "5.25" would read as 5.
class CLocaleScope {
  public:
    // All of "C" is the C library's own static locale object: nothing is loaded or allocated.
    CLocaleScope()
        : locale_(::newlocale(LC_ALL_MASK, "C", nullptr)),
          previous_(locale_ != nullptr ? ::uselocale(locale_) : nullptr) {}
    ~CLocaleScope() {
        if (locale_ != nullptr) {
            ::uselocale(previous_);
            ::freelocale(locale_);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    locale_t locale_;
    locale_t previous_;
};

}  // namespace

PlistNode ParsePlist(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > kPlistMaxFileBytes) {
        return nullptr;
    }
    CLocaleScope cLocale;
    if (bytes.compare(0, 6, "bplist") != 0) {
        PlistNode root;
        return ReadXmlPlist(bytes, kPlistBounds, root) == PlistVerdict::Within ? std::move(root)
                                                                               : nullptr;
    }
    BinaryList list(bytes);
    if (list.Check(kPlistBounds) != PlistVerdict::Within) {
        return nullptr;
    }
    plist_t root = nullptr;
    if (list.HoldsNul()) {
        const std::string cut = list.WithStringsCutAtNul();
        plist_from_bin(cut.data(), static_cast<std::uint32_t>(cut.size()), &root);
    } else {
        plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    }
    // Should libplist ever build more than the check saw, the tree still goes no further.
    if (!VisitTree(root, kPlistBounds.maxDepth, [](plist_t) {})) {
        FreeTreeOfAnyDepth(root);
        return nullptr;
    }
    return PlistNode(root);
}

std::string PlistFileXml(plist_t node) {
    std::size_t elements = 0;
    std::vector<bool> earlyDates;
    const bool within = VisitTree(node, kPlistBounds.maxDepth, [&](plist_t item) {
        ++elements;
        const plist_type type = plist_get_node_type(item);
        if (type == PLIST_DATE) {
            earlyDates.push_back(plist_date_val_compare(item, 0, 0) < 0);
        }
        if (type != PLIST_STRING && type != PLIST_KEY) {
            return;
        }
        // A text of another program's that XML holds is written as it is, whatever it holds;
        // one written raw, or read from a binary list, in the form that reads back as the same.
        const std::string text = TextOfNode(item);
        if (!XmlHoldsAsItIs(text)) {
            const std::string filed = TextForFile(TextFromFile(text));
            (type == PLIST_KEY ? plist_set_key_val : plist_set_string_val)(item, filed.c_str());
        }
    });
    if (!within || elements > kPlistBounds.maxValues) {
        return "";
    }
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    Malloced<char> owner(xml);
    if (xml == nullptr || length > kPlistMaxFileBytes) {
        return "";
    }
    std::string file = XmlForEveryReader(std::string(xml, length), earlyDates);
    return file.size() > kPlistMaxFileBytes ? "" : file;
}

PlistObjectPtr ObjectFromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING:
        case PLIST_KEY:
            return std::make_shared<PlistString>(TextFromFile(TextOfNode(node)));
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PlistNumber::Int64(static_cast<std::int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PlistNumber::Double(value);
        }
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return std::make_shared<PlistBoolean>(value != 0);
        }
        case PLIST_DICT:
            return DictionaryFromNode(node);
        case PLIST_ARRAY:
            return ArrayFromNode(node);
        case PLIST_DATE:
            return std::make_shared<PlistDate>(DateOfNode(node));
        case PLIST_DATA: {
            char* bytes = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            Malloced<char> owner(bytes);
            const auto* first = reinterpret_cast<const std::uint8_t*>(bytes);
            return std::make_shared<PlistData>(
                bytes == nullptr ? std::vector<std::uint8_t>()
                                 : std::vector<std::uint8_t>(first, first + length));
        }
        case PLIST_UID:
            return std::make_shared<PlistOther>("KeyedArchiverUID");
        default:
            return std::make_shared<PlistOther>("Unknown");
    }
}

std::optional<std::vector<std::string>> TextsOfArrayNode(plist_t node) {
    if (plist_get_node_type(node) != PLIST_ARRAY) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(plist_array_get_size(node));
    const bool allTexts = EachArrayItem(node, [&](plist_t item) {
        const plist_type type = plist_get_node_type(item);
        if (type != PLIST_STRING && type != PLIST_KEY) {
            return false;
        }
        texts.push_back(TextFromFile(TextOfNode(item)));
        return true;
    });
    if (!allTexts) {
        return std::nullopt;
    }
    return texts;
}

PlistNode NodeFromObject(const PlistObject& object) {
    if (const auto* text = dynamic_cast<const PlistString*>(&object)) {
        return PlistNode(plist_new_string(TextForFile(text->str).c_str()));
    }
    if (const auto* number = dynamic_cast<const PlistNumber*>(&object)) {
        if (number->isFloat()) {
            return PlistNode(plist_new_real(number->doubleValue()));
        }
        return PlistNode(plist_new_uint(static_cast<std::uint64_t>(number->int64Value())));
    }
    if (const auto* flag = dynamic_cast<const PlistBoolean*>(&object)) {
        return PlistNode(plist_new_bool(flag->Value ? 1 : 0));
    }
    if (const auto* dictionary = dynamic_cast<const PlistDictionary*>(&object)) {
        PlistNode node(plist_new_dict());
        for (int i = 0; i < dictionary->Count(); ++i) {
            const auto& key = static_cast<const PlistString&>(*dictionary->Key(i));
            if (PlistNode value = NodeFromObject(*dictionary->Value(i))) {
                plist_dict_set_item(node.get(), TextForFile(key.str).c_str(), value.release());
            }
        }
        return node;
    }
    if (const auto* array = dynamic_cast<const PlistArray*>(&object)) {
        PlistNode node(plist_new_array());
        for (int i = 0; i < array->Count(); ++i) {
            if (PlistNode item = NodeFromObject(*array->Item(i))) {
                plist_array_append_item(node.get(), item.release());
            }
        }
        return node;
    }
    if (const auto* date = dynamic_cast<const PlistDate*>(&object)) {
        return DateNode(date->AbsoluteTime());
    }
    if (const auto* data = dynamic_cast<const PlistData*>(&object)) {
        const auto& bytes = data->Bytes();
        return PlistNode(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return nullptr;
}

FileRead ReadPlistBytes(const std::string& path, std::string& bytes) {
    return ReadRegularFile(path, kPlistMaxFileBytes, bytes);
}

PlistObjectPtr ReadPlistFile(const std::string& path) {
    std::string bytes;
    if (ReadPlistBytes(path, bytes) != FileRead::Read) {
        return nullptr;
    }
    PlistNode root = ParsePlist(bytes);
    return root == nullptr ? nullptr : ObjectFromNode(root.get());
}

}  // namespace platform
