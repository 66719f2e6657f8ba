// Model, image and sound files: what they hold, and one clear error naming
// the file for each that cannot be used.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/assets/ImageFile.h"
#include "platform/assets/ModelFile.h"
#include "platform/assets/SoundFile.h"
#include "platform/core/Assets.h"

namespace fs = std::filesystem;

namespace {

// Checks the model, image and sound readers on the game's own assets and on files made during the
// run. The plain tests read shipped models by full path, or halve an image built in memory. The
// fixture's tests write small files into a scratch folder, point the asset loader at it and ask
// for them by relative name, as a scene would. Byte-building helpers forge headers that are wrong
// in one chosen way, so that each bad file reaches the check meant for it. The assets folder and
// the fatal-failure switch are global, so teardown puts both back for the tests that follow.
const std::string kGameAssets = std::string(THICKET_SOURCE_DIR) + "/assets";

// A scratch assets folder; the game's own stays the default afterwards.
class ScratchAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Within one process the name repeats, and teardown's removal is what gives the next test
        // an empty folder.
        folder_ = fs::temp_directory_path() / ("thicket-assets-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        setAssetsFolder(folder_.string());
    }
    void TearDown() override {
        // Undoes the placeholder test's switch; left off, a later test expecting a failed load
        // would get a placeholder instead.
        setAssetFailuresFatal(true);
        setAssetsFolder(kGameAssets);
        fs::remove_all(folder_);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a loader opens it. Binary mode keeps forged bytes such as
        // 0x0a unchanged on every platform.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return name;
    }
    // Takes a path relative to the assets folder set in SetUp, so the name returned by write or
    // writeTone can be passed straight in.
    std::shared_ptr<const Asset> load(const std::string& kind, const std::string& path, std::string& error) {
        AssetRequest r;
        r.kind = kind;
        r.path = path;
        return loadAsset(r, error);
    }
    // A tone through libsndfile itself, in the container and encoding given.
    std::string writeTone(const std::string& name, int format, int rate, int frames) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = format;
        const std::string file = (folder_ / name).string();
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
        std::vector<float> samples(static_cast<std::size_t>(frames));
        // Half of full scale leaves headroom, so a lossy encoder's overshoot does not clip. The
        // step of 0.05 radians per sample makes about 175 Hz at a rate of 22050.
        for (int i = 0; i < frames; ++i) samples[std::size_t(i)] = 0.5f * std::sin(float(i) * 0.05f);
        sf_writef_float(out, samples.data(), frames);
        sf_close(out);
        return name;
    }
    fs::path folder_;
};

std::string le32(std::uint32_t v) {
    std::string s;
    // Shifting picks the low byte first whatever the host's own byte order: 44100 is 0xAC44 and
    // comes out as 44 AC 00 00.
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
    return s;
}

// A glTF binary of only a JSON chunk.
std::string glbWithJson(std::string json) {
    while (json.size() % 4) json += ' ';
    // The total counts the 12-byte file header, the 8-byte chunk header and the JSON. Padding has
    // to come before these sizes are taken: 10 bytes of JSON become 12, giving a chunk length of
    // 12 and a total of 32.
    return "glTF" + le32(2) + le32(std::uint32_t(20 + json.size())) + le32(std::uint32_t(json.size())) + "JSON" + json;
}

// A 44-byte-header PCM WAV whose data chunk says `claimed` bytes but holds `held`.
std::string wavClaiming(std::uint32_t claimed, std::size_t held) {
    // The explicit length of 4 keeps the zero bytes, which would otherwise end the string early.
    // The fields say PCM, one channel, 22050 frames a second, 44100 bytes a second, 2 bytes a
    // frame and 16 bits, 16 bytes in all as the chunk header states.
    std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) + std::string("\x02\x00\x10\x00", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data. The sum is
    // unsigned 32-bit and wraps for huge claims: 0xfffffff0 + 36 gives 20, while the data chunk
    // still carries the full claim.
    return "RIFF" + le32(36 + claimed) + "WAVEfmt " + le32(16) + fmt + "data" + le32(claimed) + std::string(held, '\x10');
}

TEST(ModelFile, SkinnedCharacterHasItsJointsClipsAndBounds) {
    Model zombie;
    std::string error;
    ASSERT_TRUE(readModelFile(kGameAssets + "/models/zombie.glb", zombie, error)) << error;
    EXPECT_EQ(zombie.jointCount(), 12);
    const struct {
        const char* clip;
        float length;
    } clips[] = {{"idle", 2.0f}, {"walk", 1.0f}, {"run", 0.6f}, {"attack", 0.8f}, {"hit", 0.4f}, {"die", 1.2f}};
    for (const auto& c : clips) {
        const ModelClip* clip = zombie.clip(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        EXPECT_NEAR(clip->length, c.length, 1e-4) << c.clip;
    }
    EXPECT_NEAR(zombie.boundsMax.y - zombie.boundsMin.y, 1.9f, 0.15f);
    // Posed halfway through dying, the hips have turned and dropped.
    const auto pose = sampleModelPose(zombie, {{zombie.clip("die"), 1.2f, 1.0f}});
    EXPECT_LT(pose[std::size_t(zombie.findNode("hips"))].translation.y, 0.5f);
}

TEST(ModelFile, MachineMovesItsPartsAsNodes) {
    Model car;
    std::string error;
    ASSERT_TRUE(readModelFile(kGameAssets + "/models/car.glb", car, error)) << error;
    // No joints means no skin, so the wheels must be found as named nodes for a clip to turn them.
    EXPECT_EQ(car.jointCount(), 0);
    for (const char* wheel : {"wheel_FL", "wheel_FR", "wheel_RL", "wheel_RR"}) EXPECT_GE(car.findNode(wheel), 0) << wheel;
    ASSERT_NE(car.clip("drive"), nullptr);
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    restTriangles(car, vertices, triangles);
    EXPECT_GT(triangles.size(), 100u);
}

// A plant's far model stands in for it beyond a few dozen metres: far fewer
// triangles, about the same size and place.
TEST(ModelFile, PlantsFarModelsAreCheaperAndTheSameSize) {
    for (const char* plant : {"tree_broadleaf", "tree_pine", "tree_kapok", "palm", "bush"}) {
        Model near, far;
        std::string error;
        ASSERT_TRUE(readModelFile(kGameAssets + "/models/" + plant + ".glb", near, error)) << error;
        ASSERT_TRUE(readModelFile(kGameAssets + "/models/" + plant + "_far.glb", far, error)) << error;
        std::vector<Vec3> vertices;
        std::vector<int> nearTriangles, farTriangles;
        restTriangles(near, vertices, nearTriangles);
        restTriangles(far, vertices, farTriangles);
        // Cross-multiplied to stay in whole numbers: the far list must be under two thirds of the
        // near one. With 900 near entries, 599 far ones pass (1797 < 1800) and 600 do not.
        EXPECT_LT(farTriangles.size() * 3, nearTriangles.size() * 2) << plant;
        const Vec3 nearSize = near.boundsMax - near.boundsMin, farSize = far.boundsMax - far.boundsMin;
        // Each axis is judged against its own near extent, give or take a fifth: a plant 5 high
        // may have a far model between 4 and 6 high.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR((&farSize.x)[axis], (&nearSize.x)[axis], 0.2f * (&nearSize.x)[axis]) << plant << " axis " << axis;
        // Equal sizes could still sit apart, so the centres of the two boxes must also lie within
        // a tenth of the near box's diagonal.
        EXPECT_LT(length((far.boundsMin + far.boundsMax) * 0.5f - (near.boundsMin + near.boundsMax) * 0.5f), 0.1f * length(nearSize))
            << plant;
    }
}

TEST_F(ScratchAssets, WavAndOggLoadWithTheirLengthAndRate) {
    // Frame counts are chosen for round lengths: 33075 / 22050 is 1.5 seconds and 88200 / 44100 is
    // 2.
    const std::string wav = writeTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 33075);
    const std::string ogg = writeTone("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 88200);
    SoundInfo info;
    std::string error;
    ASSERT_TRUE(readSoundInfo((folder_ / wav).string(), info, error)) << error;
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_NEAR(info.seconds(), 1.5f, 1e-4);
    ASSERT_TRUE(readSoundInfo((folder_ / ogg).string(), info, error)) << error;
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_NEAR(info.seconds(), 2.0f, 0.01f);
    SoundSamples samples;
    ASSERT_TRUE(readSoundSamples((folder_ / ogg).string(), samples, error)) << error;
    // One channel makes samples and frames the same number; the slack of 100 allows for a codec
    // that does not keep the exact count.
    EXPECT_NEAR(double(samples.samples.size()), 88200.0, 100.0);
    // Through the asset loader, as a scene names it.
    auto clip = std::dynamic_pointer_cast<const AudioClip>(load("clip", ogg, error));
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "tone");
    EXPECT_NEAR(clip->length, 2.0f, 0.01f);
}

TEST_F(ScratchAssets, EachCorruptFileGivesOneErrorNamingIt) {
    // PNG lengths are big-endian, so the swapped constant makes le32 write 00 00 00 0d, the 13
    // bytes of IHDR. The file stops after those bytes, before the chunk's checksum: the signature
    // passes and decoding fails.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + le32(0x0d000000) + "IHDR" + std::string(13, '\x01');
    // Each row is wrong in one respect. In json.glb the sizes agree (12 + 8 + 8 = 28) and only the
    // JSON is broken; length.glb claims 4000000000 bytes but holds 32.
    const struct {
        const char* kind;
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"model", "text.glb", "no model here", "too short"},
        {"model", "magic.glb", "not a glTF at all, not even close", "no glTF magic"},
        {"model", "length.glb", "glTF" + le32(2) + le32(4000000000u) + std::string(20, ' '), "header claims"},
        {"model", "json.glb", "glTF" + le32(2) + le32(28) + le32(8) + "JSON" + "{broken ", "not a valid glTF binary"},
        {"model", "outside.glb", glbWithJson(R"({"asset":{"version":"2.0"},"buffers":[{"uri":"/etc/hostname","byteLength":4}]})"),
         "refers to another file"},
        {"texture", "text.png", "not an image", "not a PNG"},
        {"texture", "cut.png", png, "corrupt PNG file"},
        {"clip", "text.wav", "hello, not a sound", "not a WAV or Ogg Vorbis"},
        {"clip", "huge.wav", wavClaiming(0xfffffff0u, 64), "data chunk claims 4294967280 bytes but the file holds 64"},
        {"clip", "text.ogg", "OggS and then nothing that decodes", "not a WAV or Ogg Vorbis"},
        {"clip", "missing.ogg", "", "cannot be read"},
    };
    for (const auto& c : cases) {
        // Empty bytes mean the file is not created at all, which is how missing.ogg tests an
        // absent file.
        if (!c.bytes.empty()) write(c.name, c.bytes);
        std::string error;
        EXPECT_FALSE(load(c.kind, c.name, error)) << c.name;
        // The request held only the relative name, so finding the full path shows that the loader
        // reports where it really looked.
        EXPECT_NE(error.find((folder_ / c.name).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(ScratchAssets, TheGameCarriesOnWithAPlaceholder) {
    setAssetFailuresFatal(false);
    std::string error;
    // The cast gives null for another asset type, so the assertion below also checks that the
    // placeholder is a Model.
    auto model = std::dynamic_pointer_cast<const Model>(load("model", "models/gone.glb", error));
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->meshes.empty());
    EXPECT_TRUE(error.empty());
    auto clip = std::dynamic_pointer_cast<const AudioClip>(load("clip", write("bad.wav", "junk"), error));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->path, clip->name);  // an inline clip's mark: silent
}

TEST_F(ScratchAssets, GeneratedPngLoads) {
    Image image;
    std::string error;
    ASSERT_TRUE(readImage(kGameAssets + "/textures/leaves.png", image, error)) << error;
    EXPECT_EQ(image.width, 64);
    // With the width known to be 64, this byte count at four per pixel also settles the height.
    EXPECT_EQ(image.rgba.size(), 64u * 64u * 4u);
}

TEST(ImageMips, EachLevelIsTheMeanOfTheBlockItCovers) {
    Image image;
    image.width = 4;
    image.height = 2;
    for (int i = 0; i < image.width * image.height; ++i)
        for (int c = 0; c < 4; ++c) image.rgba.push_back(static_cast<unsigned char>(i * 10 + c));
    const Image half = halveImage(image);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    // Pixels 0, 1, 4, 5 and 2, 3, 6, 7: means 25 and 45 (and the channel's offset).
    EXPECT_EQ(half.rgba[0], 25);
    // Index 3 is the first pixel's last channel, 25 + 3; index 4 starts the second pixel.
    EXPECT_EQ(half.rgba[3], 28);
    EXPECT_EQ(half.rgba[4], 45);
    const Image quarter = halveImage(half);  // one row left: pairs along it
    ASSERT_EQ(quarter.width, 1);
    ASSERT_EQ(quarter.height, 1);
    EXPECT_EQ(quarter.rgba[0], 35);
    // A 1 by 1 image halves to itself, so neither side ever reaches zero.
    const Image last = halveImage(quarter);
    EXPECT_EQ(last.width, 1);
    EXPECT_EQ(last.rgba, quarter.rgba);
}

}  // namespace
