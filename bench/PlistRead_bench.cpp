// Time to read a property list holding one array of 100,000 and of 1,000,000 values, XML and
// binary, through the guarded reader: the tree, then the objects the helper uses. Reading must
// grow linearly with the values, and a binary list cost at most twice its XML twin.
//
//   PlistRead_bench [ROUNDS]
//
// Two arrays: distinct names (as a Trash history holds them) and one true referenced from every
// element (which a binary list stores once).

#include <plist/plist.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/plist/PlistNodes.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Kind { Names, Trues };

// The file of a dictionary holding "values": the array.
std::string File(Kind kind, int count, bool binary) {
    plist_t array = plist_new_array();
    for (int i = 0; i < count; ++i) {
        plist_array_append_item(
            array, kind == Kind::Names
                       ? plist_new_string(("Application " + std::to_string(i) + ".app").c_str())
                       : plist_new_bool(1));
    }
    platform::PlistNode root(plist_new_dict());
    plist_dict_set_item(root.get(), "values", array);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    (binary ? plist_to_bin : plist_to_xml)(root.get(), &bytes, &length);
    std::string file(bytes, length);
    std::free(bytes);
    return file;
}

// The fastest of the rounds, in milliseconds.
double ReadMilliseconds(const std::string& file, int rounds) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        platform::PlistNode root = platform::ParsePlist(file);
        platform::PlistObjectPtr object =
            root == nullptr ? nullptr : platform::ObjectFromNode(root.get());
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
        if (object == nullptr) {
            std::fprintf(stderr, "the reader refused a list of its own bounds\n");
            std::exit(1);
        }
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("%-6s %9s %12s %12s %10s %12s\n", "array", "values", "xml ms", "binary ms",
                "bin/xml", "ns a value");
    for (const Kind kind : {Kind::Names, Kind::Trues}) {
        double perValueAtFirst[2] = {0, 0};
        for (const int count : {100000, 1000000}) {
            // The dictionary, its key and the array count too; within the million of the bounds.
            const int values = count - 3;
            const double xml = ReadMilliseconds(File(kind, values, false), rounds);
            const double binary = ReadMilliseconds(File(kind, values, true), rounds);
            const double perValue = binary * 1e6 / values;
            std::printf("%-6s %9d %12.1f %12.1f %10.2f %12.0f\n",
                        kind == Kind::Names ? "names" : "trues", count, xml, binary, binary / xml,
                        perValue);
            if (count == 100000) {
                perValueAtFirst[0] = xml / values;
                perValueAtFirst[1] = binary / values;
            } else {
                std::printf("%-6s growth per value from 100k to 1M: xml %.2fx, binary %.2fx\n", "",
                            xml / values / perValueAtFirst[0],
                            binary / values / perValueAtFirst[1]);
            }
        }
    }
    return 0;
}
