#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Property-list files made to attack a reader (nesting hidden from a naive scanner, pipes,
// devices, oversize files, binary lists whose references multiply), and valid ones in unusual
// encodings. Each holds a dictionary with CFBundleIdentifier kFixtureIdentifier and "k" = "v":
// a reader that refuses it sees neither.
struct PlistFixture {
    std::string name;
    bool readable;
    std::function<void(const std::string& path)> make;  // makes the file (or what stands there)
    bool large = false;  // takes minutes in the sanitizer build, so runs in the normal one only
};

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// Tests name a fixture by its name, not its bytes.
inline void PrintTo(const PlistFixture& fixture, std::ostream* out) {
    *out << fixture.name;
}

inline constexpr char kFixtureIdentifier[] = "com.example.Fixture";

const std::vector<PlistFixture>& PlistFixtures();

// A binary list of the fixture's dictionary plus "bomb": an array of count references to one
// string of stringBytes bytes.
std::string ReferenceBombPlist(int count, std::size_t stringBytes);
// A binary list of the fixture's dictionary plus "deep": arrays nested depth deep.
std::string DeepBinaryPlist(int depth);
// A binary list of the fixture's dictionary plus "many": an array of count references to one
// true.
std::string WideBinaryPlist(int count);
// An XML list of the fixture's dictionary plus "many": an array of count trues.
std::string WideXmlPlist(int count);
// The fixture's dictionary as XML, with extra (XML text) after its two pairs and prolog before
// the plist element.
std::string FixtureXml(const std::string& prolog, const std::string& extra);
