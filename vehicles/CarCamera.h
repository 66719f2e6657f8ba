#pragma once
// The orbit camera of VehicleCamera, with two differences: it swings back
// behind the target while "Vertical" is in use (or "Horizontal", after a
// right-button drag), and it closes in smoothly when scenery (any layer but
// 8) comes between it and the target, backing out again once the farther
// spot is clear. Same scene fields as VehicleCamera.
#include "platform/core/LayerMask.h"
#include "vehicles/VehicleCamera.h"

class CarCamera : public VehicleCamera {
public:
    static constexpr int kIgnoredLayer = 8;
    static void describe(ClassBuilder<CarCamera>& c);

protected:
    bool swingsBack() const override;
    Vec3 placeCamera(Quat rotation, float dt) override;

private:
    bool blocked(Vec3 nearLook, Vec3 cameraAt) const;
};
