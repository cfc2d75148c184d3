// What the show requires of each embedded scene, and the checks that a design meets it.
#pragma once
#include <string>
#include <vector>

#include "scene_description.h"

struct ObjectFacts {
    int vertices, faces, textureSlot, rotationKeys;
};

struct SceneFacts {
    size_t blobBytes;
    int positionKeys, targetKeys;
    double fov;
    std::vector<ObjectFacts> objects;
    int minHiddenKeys, maxHiddenKeys;
    std::vector<int> glowSizes;          // per light, in order
    std::vector<int> lightPositionKeys;  // per light, in order
    int32_t lastKeyFrame;
    int32_t partEnd;  // SceneTime at which its timeline part normally ends
};

SceneFacts openingFacts();
SceneFacts flightFacts();
SceneFacts finaleFacts();

// Every fault found, one line each; empty when the design is sound.
std::vector<std::string> checkScene(const SceneDesign& scene, const SceneFacts& facts);
// A few lines about the design for the person running the generator.
std::string describeScene(const SceneDesign& scene);
