// The per-frame update of one scene: camera, then every visible object, then every visible light.
#include "scene/scene_update.h"

#include "render/glow.h"
#include "render/mesh_pipeline.h"
#include "scene/camera.h"
#include "scene/tracks.h"

namespace {
// One a light of a scene (the count is one byte).
MeasuredLight measuredLights[256];

// One update, drawing each object and light as it is placed when draw is set.
void stepScene(Scene* scene, float time, bool draw)
{
    SceneCamera* camera = scene->camera;
    sampleCamera(camera, time);
    computeCameraBasis(camera);

    // A hidden object's tracks stand still and its placement keeps its last value.
    for (int32_t i = 0; i < scene->objectCount; ++i) {
        SceneObject* object = &scene->objects[i];
        stepToggleTrack(&object->hiddenTrack, time);
        if (object->hiddenTrack.hidden) continue;
        float position[3], rotation[4];
        const float scale[3] = {1.0f, 1.0f, 1.0f};
        sampleVec3Track(&object->positionTrack, time, position);
        sampleRotationTrack(&object->rotationTrack, time, rotation);
        buildPlacement(&object->placement, position, rotation, scale);
        if (draw) drawObject(object, &object->placement, camera);
    }

    // Glows come after every mesh, so they are depth-tested against the whole frame. Every
    // light is measured before any is drawn (see measureLight): the same picture, and the bands
    // wait for the measures once, not at every light.
    if (draw) reserveLightRecords(scene->lightCount);
    for (int32_t i = 0; i < scene->lightCount; ++i) {
        SceneLight* light = &scene->lights[i];
        MeasuredLight& measured = measuredLights[i];
        measured.visible = false;
        stepToggleTrack(&light->hiddenTrack, time);
        if (light->hiddenTrack.hidden) continue;
        float position[3];
        sampleVec3Track(&light->positionTrack, time, position);
        setPlacementTranslation(&light->placement, position);
        if (draw) measureLight(light, &light->placement, camera, &measured);
    }
    if (draw)
        for (int32_t i = 0; i < scene->lightCount; ++i) drawMeasuredLight(measuredLights[i]);
}
}  // namespace

void drawScene(Scene* scene, float time, const RenderSettings& settings)
{
    renderSettings = settings;
    stepScene(scene, time, true);
}

void updateScene(Scene* scene, float time) { stepScene(scene, time, false); }
