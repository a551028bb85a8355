#pragma once

#include <cstdint>
#include <string>

// A tree that is deep and wide at once, in a fresh folder of its own that goes with the object:
// chains of folders, each folder holding a file and a side folder with another file, so that a
// walk meets many folders at many depths at the same time. Its paths are far longer than any
// path the system takes at once. The files are sparse: their sizes take no room on disk.
class DeepWideTree {
  public:
    // The tree is made at below inside the fresh folder.
    explicit DeepWideTree(const std::string& below = "tree");
    ~DeepWideTree();
    DeepWideTree(const DeepWideTree&) = delete;
    DeepWideTree& operator=(const DeepWideTree&) = delete;

    // The fresh folder, and the top of the tree in it.
    const std::string& Root() const { return root_; }
    std::string Top() const { return root_ + "/" + below_; }
    // The bytes of all its files, counted as they were written.
    std::uint64_t Total() const { return total_; }

  private:
    void Make();

    std::string root_;
    std::string below_;
    std::uint64_t total_ = 0;
};
