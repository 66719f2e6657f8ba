/*
 * Takes a terrain's height grid in and gives it back as a collision shape or as JSON text. Scene
 * text goes through setHeightsFromText, which checks its form only, then through setHeights, which
 * checks the values and alone replaces the stored grid. That grid is shared and const: shape()
 * passes on the pointer without copying the heights, and a new grid replaces the pointer, so
 * shapes handed out earlier keep the old one.
 */
#include "platform/physics/TerrainCollider.h"
#include "platform/base/JsonTextCheck.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Describe.h"

namespace {
// With a single row or column there would be no cell between heights, and the spacing in
// terrainShape, size / (count - 1), would divide by zero.
constexpr int kMinimumGridSide = 2;
constexpr const char* kHeightsForm = "{\"size\": [x, z], \"height\": h, \"rows\": [[...], ...]}";

bool checkRows(const HeightGrid& grid, std::string& error) {
    if (grid.rowCount() < kMinimumGridSide || grid.columnCount() < kMinimumGridSide) {
        error = "a terrain needs at least 2 rows of at least 2 heights";
        return false;
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        const auto& row = grid.rows[std::size_t(r)];
        if (int(row.size()) != grid.columnCount()) {
            error = "row " + std::to_string(r) + " has " + std::to_string(row.size()) + " heights, row 0 has " +
                    std::to_string(grid.columnCount());
            return false;
        }
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        for (std::size_t c = 0; c < row.size(); ++c)
            if (!(row[c] >= 0.0f && row[c] <= 1.0f)) {
                error = "height " + std::to_string(c) + " of row " + std::to_string(r) + " is outside 0..1";
                return false;
            }
    }
    return true;
}
}  // namespace

void TerrainCollider::describe(ClassBuilder<TerrainCollider>& c) {
    c.inherit<Collider>().dataField(
        "heights", [](const TerrainCollider& t) { return t.heightsText(); },
        [](TerrainCollider& t, const std::string& json, std::string& error) { return t.setHeightsFromText(json, error); });
}
REGISTER_COMPONENT(TerrainCollider);

ColliderShape TerrainCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Terrain;
    s.heights = heights_;
    return s;
}

bool TerrainCollider::setHeights(HeightGrid grid, std::string& error) {
    // size.y is the extent along z. NaN fails the > 0 tests; infinity passes them and is caught by
    // isfinite.
    if (!(grid.size.x > 0.0f && grid.size.y > 0.0f && std::isfinite(grid.size.x) && std::isfinite(grid.size.y))) {
        error = "a terrain's size must be two positive numbers";
        return false;
    }
    // Zero is allowed and gives a flat terrain.
    if (!(grid.height >= 0.0f && std::isfinite(grid.height))) {
        error = "a terrain's height must be a number of 0 or more";
        return false;
    }
    if (!checkRows(grid, error)) return false;
    // The checks above return before this point, so a refused grid leaves heights_ untouched.
    heights_ = std::make_shared<const HeightGrid>(std::move(grid));
    fieldsChanged();
    return true;
}

bool TerrainCollider::setHeightsFromText(const std::string& text, std::string& error) {
    // The false turns exceptions off: malformed text gives a discarded value, which is_object()
    // below refuses.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto refuse = [&](const std::string& why) {
        error = why + "; expected " + kHeightsForm;
        return false;
    };
    // Exactly three members, with all three names present, means an unknown or misspelt key is
    // refused rather than ignored.
    if (!j.is_object() || j.size() != 3 || !j.contains("size") || !j.contains("height") || !j.contains("rows"))
        return refuse("not a height grid");
    const auto& size = j["size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number())
        return refuse("\"size\" must be [x, z]");
    if (!j["height"].is_number()) return refuse("\"height\" must be a number");
    if (!j["rows"].is_array()) return refuse("\"rows\" must be a list of lists");
    HeightGrid grid;
    grid.size = {jsonFloat(size[0]), jsonFloat(size[1])};
    grid.height = jsonFloat(j["height"]);
    // Rows of unequal length pass here; checkRows finds them once the whole grid is read.
    for (std::size_t r = 0; r < j["rows"].size(); ++r) {
        const auto& row = j["rows"][r];
        if (!row.is_array()) return refuse("row " + std::to_string(r) + " must be a list of numbers");
        std::vector<float> values;
        for (const auto& v : row) {
            if (!v.is_number()) return refuse("row " + std::to_string(r) + " must be a list of numbers");
            values.push_back(jsonFloat(v));
        }
        grid.rows.push_back(std::move(values));
    }
    return setHeights(std::move(grid), error);
}

std::string TerrainCollider::heightsText() const {
    if (!heights_) return {};
    nlohmann::json j;
    j["size"] = {heights_->size.x, heights_->size.y};
    j["height"] = heights_->height;
    j["rows"] = heights_->rows;
    return j.dump();
}
