#pragma once
// A terrain: a grid of heights. Its corner (row 0, column 0) sits at the
// object's position; columns run along the object's x, rows along its z.
// A terrain never moves with a body.
//
// Scene fields:
//   heights   {"size": [x, z], "height": h, "rows": [[...], ...]}: rows of
//             heights from 0 to 1, each scaled by h; at least 2 x 2
#include <memory>
#include <string>

#include "platform/physics/Collider.h"

class TerrainCollider : public Collider {
public:
    static void describe(ClassBuilder<TerrainCollider>& c);
    ColliderShape shape() const override;

    // Refuses, with a reason, a grid that is not rectangular, smaller than
    // 2 x 2, or has heights outside 0..1; the old grid then stays.
    bool setHeights(HeightGrid grid, std::string& error);
    // Null until a grid is given.
    const HeightGrid* heights() const { return heights_.get(); }

    // The scene field, as JSON text.
    bool setHeightsFromText(const std::string& json, std::string& error);
    std::string heightsText() const;

private:
    std::shared_ptr<const HeightGrid> heights_;
};
