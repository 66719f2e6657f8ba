// The model reader, then what the game does with a model it accepted.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/ModelFile.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::writeInput(data, size, "fuzz.glb");
    Model model;
    std::string error;
    if (!readModelFile(file, model, error)) return 0;
    std::vector<ModelClipSample> samples;
    // Samples each clip at half its length, so a 2 s clip is read at 1 s. The samples hold
    // pointers into model.clips, which must not be resized while they are in use.
    for (const ModelClip& clip : model.clips) samples.push_back({&clip, clip.length * 0.5f, 1.0f});
    nodeMatrices(model, sampleModelPose(model, samples));
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // Runs even for a model without clips.
    restTriangles(model, vertices, triangles);
    return 0;
}
