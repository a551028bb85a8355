#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/plist/PlistNodes.h"
#include "platform/prefs/FileIdentity.h"

namespace platform {

// A domain's file as it was last read.
struct ParsedDomain {
    enum class State {
        Missing,     // no file
        Parsed,      // root holds its top-level dictionary
        Refused,     // there, but no property list the helper reads, or no dictionary at the top
        Unreadable,  // there, but it could not be read: error says why
    };
    State state = State::Missing;
    PlistNode root;
    std::optional<FileIdentity> identity;
    // The identity will tell the next change: the file stood still while it was read, and it
    // last changed long enough ago that a change within the same tick of a coarse file-system
    // clock cannot leave size and times as they were.
    bool trusted = false;
    int error = 0;
};

// Reads the file at path. With waitForWriter, as before a file is set aside: a file that fails to
// parse while another program may still be writing it in place (modified in the last seconds, or
// changed since the last look) is read again after short waits, a bounded number of them, before
// it counts as refused.
ParsedDomain ReadDomainFile(const std::string& path, bool waitForWriter);

// The parsed domain files of the run, each kept until its file's identity changes, so that a
// run parses a file once however often it reads and flushes it.
class ParsedDomains {
  public:
    // The domain kept under key, or read afresh from path when the file there is no longer the
    // one it was read from (waitForWriter as for ReadDomainFile).
    ParsedDomain& Current(const std::string& key, const std::string& path, bool waitForWriter);
    // The tree just written to path, kept as the file's content.
    void Keep(const std::string& key, const std::string& path, PlistNode root);
    // Drops what is kept under key, whose tree no longer matches its file.
    void Forget(const std::string& key);

  private:
    std::map<std::string, ParsedDomain> domains_;
};

}  // namespace platform
