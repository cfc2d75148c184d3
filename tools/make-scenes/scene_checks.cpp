/*
 * Compares a finished SceneDesign with a table of expected counts and sizes, and tests rules that
 * hold for every scene, such as rising key frames and outward-wound faces. Each facts function
 * supplies the expectations for one scene; checkScene walks the camera, then the objects, then the
 * lights, adding a line of text per fault instead of stopping at the first. All tracks feed one
 * running last frame, which can be judged only after the walk. describeScene is separate and
 * reports sizes and rounding error without judging them.
 */
#include "scene_checks.h"

#include <algorithm>
#include <cstdio>

#include "blob_encoding.h"
#include "keyframes.h"

// Objects as {vertices, faces, textureSlot, rotationKeys}.
SceneFacts openingFacts()
{
    // These numbers change with openingScene: 17 and 13 are the lengths of its two camera frame
    // lists, and the sphere's 88 vertices are 11 rings of 8. Designated initialisers must stay in
    // the order in which SceneFacts declares its fields.
    return {.blobBytes = 11665,
            .positionKeys = 17,
            .targetKeys = 13,
            .fov = 0.41887906,
            .objects = {{88, 160, 0, 1}, {238, 467, 0, 1}, {164, 324, 0, 1}},
            .minHiddenKeys = 0,
            .maxHiddenKeys = 0,
            .glowSizes = {},
            .lightPositionKeys = {},
            .lastKeyFrame = 1500,
            .partEnd = 1352};
}

SceneFacts flightFacts()
{
    // The hidden-key limits apply to each object separately, so here every object needs between 1
    // and 5 toggles. The entries of glowSizes and lightPositionKeys pair up by index: the first
    // light has size 255 and 11 position keys.
    return {.blobBytes = 13500,
            .positionKeys = 52,
            .targetKeys = 45,
            .fov = 0.83775812,
            .objects = {{12, 18, 0, 1},
                        {28, 48, 0, 1},
                        {32, 48, 1, 1},
                        {32, 48, 1, 1},
                        {32, 48, 1, 1},
                        {16, 24, 0, 1},
                        {32, 32, 2, 1},
                        {20, 32, 2, 1},
                        {24, 40, 0, 1},
                        {48, 48, 2, 1},
                        {24, 48, 2, 1},
                        {24, 48, 2, 1},
                        {36, 64, 0, 1},
                        {12, 18, 0, 1},
                        {8, 8, 2, 1},
                        {8, 8, 2, 1}},
            .minHiddenKeys = 1,
            .maxHiddenKeys = 5,
            .glowSizes = {255, 128, 128, 128, 128, 128, 128, 128, 128, 128, 64, 64},
            .lightPositionKeys = {11, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
            .lastKeyFrame = 5000,
            .partEnd = 4820};
}

SceneFacts finaleFacts()
{
    // Objects are matched by position in the list, so reordering them in the scene means
    // reordering these rows too. The last key, 4300, lies beyond the part's end at 3990, as in the
    // other two scenes.
    return {.blobBytes = 17801,
            .positionKeys = 23,
            .targetKeys = 18,
            .fov = 0.66977018,
            .objects = {{18, 30, 0, 1},
                        {20, 32, 0, 1},
                        {88, 192, 0, 8},
                        {16, 16, 1, 1},
                        {20, 34, 0, 1},
                        {240, 468, 1, 14},
                        {240, 468, 1, 14}},
            .minHiddenKeys = 2,
            .maxHiddenKeys = 5,
            .glowSizes = {64, 64, 64, 64, 48, 48, 48},
            .lightPositionKeys = {1, 1, 1, 1, 1, 1, 1},
            .lastKeyFrame = 4300,
            .partEnd = 3990};
}

namespace {

// Collects messages, each prefixed with the value of where at the moment of the fault, so the
// caller must update where before checking the next thing.
struct Report {
    std::vector<std::string> faults;
    std::string where;

    void fault(const char* format, auto... values)
    {
        // Longer messages are cut to 255 characters. The values pass through C varargs, so each
        // must match its format specifier, and a std::string needs c_str().
        char line[256];
        std::snprintf(line, sizeof line, format, values...);
        faults.push_back(where + ": " + line);
    }
};

// Works on any key type with a frame member. Equal neighbouring frames count as a fault, and
// lastFrame is only ever raised, so one variable can gather the maximum over many tracks. With
// start 200, camera keys at 0 and 200 make two at or before the start, within the limit of 7.
template <class Key>
void checkFrames(Report& report, const std::vector<Key>& keys, int32_t start, int32_t& lastFrame, const char* track)
{
    int atOrBeforeStart = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i].frame <= keys[i - 1].frame) report.fault("%s: key frames not increasing", track);
        if (keys[i].frame <= start) ++atOrBeforeStart;
        lastFrame = std::max(lastFrame, keys[i].frame);
    }
    if (atOrBeforeStart > 7) report.fault("%s: %d keys at or before the start", track, atOrBeforeStart);
    if (keys.size() > 255) report.fault("%s: more than 255 keys", track);
}

// Toggles are bare frame numbers, so they are wrapped in a struct with a frame member to go
// through the same checks as the other tracks.
void checkToggles(Report& report, const std::vector<int32_t>& frames, int32_t start, int32_t& lastFrame)
{
    struct K {
        int32_t frame;
    };
    std::vector<K> keys;
    for (int32_t f : frames) keys.push_back({f});
    checkFrames(report, keys, start, lastFrame, "hidden track");
}

// Twice the signed volume the faces enclose: positive when they are wound outwards.
double orientedVolume(const Mesh& mesh)
{
    // Each term is six times the signed volume of the tetrahedron from the origin to one face. For
    // a closed mesh the parts outside the solid cancel, so the origin need not lie inside it.
    double sum = 0;
    for (const MeshFace& f : mesh.faces) {
        Vec3 a = mesh.vertices[f.corners[0].vertex], b = mesh.vertices[f.corners[1].vertex];
        Vec3 c = mesh.vertices[f.corners[2].vertex];
        sum += dot(a, cross(b, c));
    }
    // Six volumes divided by 3 leaves two. For the corner tetrahedron with unit edges along the
    // axes, only the slanted face adds 1, giving 1/3, twice its volume of 1/6.
    return sum / 3;
}

}  // namespace

// Returns an empty list when the scene meets all expectations.
std::vector<std::string> checkScene(const SceneDesign& scene, const SceneFacts& facts)
{
    Report report;
    report.where = scene.name;
    int32_t last = 0;
    const int32_t start = scene.startTime;
    const CameraDesign& camera = scene.camera;

    size_t size = encodedSize(scene);
    // The computed size must match both the table and the blob really encoded. If the message
    // shows two equal numbers, it is encodeScene that disagrees.
    if (size != facts.blobBytes || encodeScene(scene).size() != size)
        report.fault("blob of %zu bytes, expected %zu", size, facts.blobBytes);
    if ((int)camera.position.size() != facts.positionKeys)
        report.fault("%zu camera position keys", camera.position.size());
    if ((int)camera.target.size() != facts.targetKeys) report.fault("%zu camera target keys", camera.target.size());
    if (camera.spare.size() != 1 || camera.spare[0].value != 0) report.fault("spare track is not one key of 0");
    // Compared as floats, so digits beyond float precision in the design or the table do not
    // matter.
    if (camera.fov.size() != 1 || static_cast<float>(camera.fov[0].value) != static_cast<float>(facts.fov))
        report.fault("field of view differs");
    checkFrames(report, camera.position, start, last, "camera position");
    checkFrames(report, camera.spare, start, last, "camera spare");
    checkFrames(report, camera.fov, start, last, "camera fov");
    checkFrames(report, camera.target, start, last, "camera target");

    // The camera must never look straight up or down, nor stand on its target.
    for (double t = 0; t <= facts.lastKeyFrame; t += 0.5) {
        Vec3 e = evaluateVec3(camera.target, t) - evaluateVec3(camera.position, t);
        double horizontal = std::sqrt(e.x * e.x + e.y * e.y);
        // The first test fails views within about 11.5 degrees of vertical: an offset of (1, 0,
        // 10) has horizontal 1 against a limit of about 2.01. The second also catches a zero
        // offset, which the first lets through as 0 < 0.
        if (horizontal < 0.2 * length(e) || length(e) < 10) {
            report.fault("camera looks too steeply at time %.1f", t);
            // One report is enough, as neighbouring half steps would mostly repeat it.
            break;
        }
    }

    if (scene.objects.size() != facts.objects.size()) report.fault("%zu objects", scene.objects.size());
    // Stops at the shorter list, so after a count mismatch the objects present in both are still
    // compared.
    for (size_t i = 0; i < scene.objects.size() && i < facts.objects.size(); ++i) {
        const ObjectDesign& o = scene.objects[i];
        const ObjectFacts& f = facts.objects[i];
        report.where = scene.name + " object " + std::to_string(i + 1) + " (" + o.name + ")";
        int v = (int)o.mesh.vertices.size(), faces = (int)o.mesh.faces.size();
        if (v != f.vertices || faces != f.faces)
            report.fault("%d vertices and %d faces, expected %d and %d", v, faces, f.vertices, f.faces);
        if (o.textureSlot != f.textureSlot) report.fault("texture slot %d", o.textureSlot);
        if (o.position.size() != 1) report.fault("%zu position keys", o.position.size());
        if ((int)o.rotation.size() != f.rotationKeys) report.fault("%zu rotation keys", o.rotation.size());
        int hidden = (int)o.hiddenToggles.size();
        if (hidden < facts.minHiddenKeys || hidden > facts.maxHiddenKeys) report.fault("%d hidden-track keys", hidden);
        for (const MeshFace& face : o.mesh.faces)
            for (const MeshCorner& c : face.corners)
                if (c.vertex < 0 || c.vertex >= v) report.fault("corner index %d out of range", c.vertex);
        if (orientedVolume(o.mesh) <= 0) report.fault("faces wound inwards (volume %.1f)", orientedVolume(o.mesh));
        checkFrames(report, o.position, start, last, "position");
        checkFrames(report, o.rotation, start, last, "rotation");
        checkToggles(report, o.hiddenToggles, start, last);
        for (size_t k = 0; k < o.rotation.size(); ++k) {
            const RotationKeyDesign& key = o.rotation[k];
            for (Quat q : {key.value, key.inControl, key.outControl})
                if (std::abs(length(q) - 1) > 1e-6) report.fault("rotation key %zu not of unit length", k);
            // The last key starts no segment, so a track with a single key skips this test.
            if (k + 1 < o.rotation.size()) {
                const RotationKeyDesign& next = o.rotation[k + 1];
                // The six slerps must never meet nearly opposite quaternions.
                double d1 = dot(key.value, key.outControl), d2 = dot(key.outControl, next.inControl);
                double d3 = dot(next.inControl, next.value);
                // The dot product of unit quaternions is the cosine of the angle between them;
                // below -0.95 they are more than about 161 degrees apart, and near 180 slerp has
                // no definite path.
                if (std::min({d1, d2, d3}) < -0.95) report.fault("rotation segment %zu has a near half turn", k);
            }
        }
    }
    report.where = scene.name;
    if (scene.lights.size() != facts.glowSizes.size()) report.fault("%zu lights", scene.lights.size());
    for (size_t i = 0; i < scene.lights.size() && i < facts.glowSizes.size(); ++i) {
        const LightDesign& l = scene.lights[i];
        if (l.glowSize != facts.glowSizes[i]) report.fault("light %zu glow size %d", i + 1, l.glowSize);
        // Indexed under the bound of glowSizes, so the two lists in the facts must be equally
        // long.
        if ((int)l.position.size() != facts.lightPositionKeys[i])
            report.fault("light %zu has %zu position keys", i + 1, l.position.size());
        checkFrames(report, l.position, start, last, "light position");
    }
    // Must follow every checkFrames call, since a light or a hidden toggle may hold the latest
    // key.
    if (last != facts.lastKeyFrame) report.fault("last key frame %d, expected %d", last, facts.lastKeyFrame);
    return report.faults;
}

// Builds a summary line for the scene and one line per object.
std::string describeScene(const SceneDesign& scene)
{
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "%s: %zu bytes, %zu objects, %zu lights\n", scene.name.c_str(), encodedSize(scene),
                  scene.objects.size(), scene.lights.size());
    text += line;
    for (const ObjectDesign& o : scene.objects) {
        QuantisedMesh q = quantiseMesh(o.mesh);
        std::vector<Vec3> decoded = decodedVertices(q);
        double worst = 0;
        // Pairs vertices by index, so decoding must keep their number and order. The result is the
        // largest distance any vertex moved, in the mesh's own units, and 0 for an empty mesh.
        for (size_t i = 0; i < decoded.size(); ++i) worst = std::max(worst, length(decoded[i] - o.mesh.vertices[i]));
        std::snprintf(line, sizeof line, "  %-18s %3zu/%3zu slot %d, quantisation error %.3f, hidden keys %zu\n",
                      o.name.c_str(), o.mesh.vertices.size(), o.mesh.faces.size(), o.textureSlot, worst,
                      o.hiddenToggles.size());
        text += line;
    }
    return text;
}
