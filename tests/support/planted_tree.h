#pragma once
// A small source tree laid out as the program's (src/darsova with its layers and its module
// folders), written to a fresh temporary folder, for proving that a check of the source reads the
// tree as it is: the check runs over the clean tree with one fault planted in a module folder and
// must report that fault, and nothing else. A check that reads only part of the real tree (the
// top of a folder, a stale prefix) misses the plant.
#include <filesystem>
#include <string>

namespace darsova::testing {

class PlantedTree {
  public:
    // The clean tree, under a folder of the temporary directory named after `name`.
    explicit PlantedTree(const std::string& name);
    ~PlantedTree();
    PlantedTree(const PlantedTree&) = delete;
    PlantedTree& operator=(const PlantedTree&) = delete;

    // Adds `text` at the end of the file `rel` below src/darsova, making it when missing.
    void plant(const std::string& rel, const std::string& text);
    // What DARSOVA_SOURCE_DIR is to the real tree.
    const std::filesystem::path& root() const { return root_; }
    // root()/src/darsova.
    std::filesystem::path sources() const { return root_ / "src" / "darsova"; }

  private:
    std::filesystem::path root_;
};

}  // namespace darsova::testing
