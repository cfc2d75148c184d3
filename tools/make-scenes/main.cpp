// make-scenes OUTPUT.cpp: designs the three embedded scenes, checks them and writes them as a
// C++ source. The same program always writes the same bytes.
#include <cstdio>
#include <fstream>

#include "blob_encoding.h"
#include "scene_checks.h"
#include "scenes.h"
#include "source_output.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-scenes OUTPUT.cpp\n");
        return 2;
    }
    struct Entry {
        SceneDesign scene;
        SceneFacts facts;
        const char* symbol;
    };
    Entry entries[] = {{flightScene(), flightFacts(), "sceneBlob1"},
                       {openingScene(), openingFacts(), "sceneBlob2"},
                       {finaleScene(), finaleFacts(), "sceneBlob3"}};
    std::vector<NamedBlob> blobs;
    bool sound = true;
    for (const Entry& e : entries) {
        // All faults of all scenes are printed before giving up, so one run shows the whole list.
        // Encoding goes on meanwhile, but its blobs are dropped if anything failed.
        for (const std::string& fault : checkScene(e.scene, e.facts)) {
            std::fprintf(stderr, "make-scenes: %s\n", fault.c_str());
            sound = false;
        }
        blobs.push_back({e.symbol, "The " + e.scene.name + " scene.", sceneSummary(e.scene), encodeScene(e.scene)});
    }
    if (!sound) return 1;
    // Opened only after the checks, so a faulty scene leaves an existing output file untouched.
    // Binary mode stops line ends being translated, which keeps the bytes the same on every
    // platform.
    std::ofstream out(argv[1], std::ios::binary);
    out << sceneSource(blobs);
    // This also catches a file that could not be opened.
    if (!out.good()) {
        std::fprintf(stderr, "make-scenes: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
