#pragma once
// A car built in code for the tests and the benchmark: a 1200 kg box body,
// four wheels, rear-wheel drive through five forward gears, anti-roll bars
// and drag.
#include <string>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "vehicles/AerodynamicResistance.h"
#include "vehicles/AntiRollBar.h"
#include "vehicles/Drivetrain.h"
#include "vehicles/Wheel.h"

struct TestCar {

    SceneObject* root = nullptr;
    RigidBody* body = nullptr;
    Drivetrain* drivetrain = nullptr;
    Wheel* wheels[4] = {};  // front left, front right, rear left, rear right

    // Tiles of 100 m: rays against one very long box miss now and then.
    static void flatTrack(float length = 2000.0f) {
        constexpr float kTile = 100.0f;
        for (int i = 0; float(i) * kTile < length; ++i) {
            SceneObject* tile = World::get().createObject("Track" + std::to_string(i));
            tile->setPosition({0, -0.5f, float(i) * kTile - 50.0f + kTile * 0.5f});
            tile->add<BoxCollider>()->setSize({60.0f, 1.0f, kTile});
        }
    }

    static TestCar build(Vec3 at = {0, 0.45f, 0}) {
        TestCar car;
        World& world = World::get();
        car.root = world.createObject("Car");
        car.root->setPosition(at);
        BoxCollider* shell = car.root->add<BoxCollider>();
        shell->setSize({1.8f, 0.5f, 4.0f});
        shell->setCenter({0, 0.35f, 0});
        car.body = car.root->add<RigidBody>();
        car.body->setMass(1200.0f);
        car.body->angularDrag = 0.05f;
        car.body->setCenterOfMass({0, 0.1f, 0.0f});
        const Vec3 places[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = world.createObject(names[i], car.root);
            w->setLocalPosition(places[i]);
            car.wheels[i] = w->add<Wheel>();
            if (i >= 2) {
                car.wheels[i]->maxSteeringAngle = 0.0f;
                car.wheels[i]->handbrakeFrictionTorque = 1000.0f;
            }
        }
        car.drivetrain = car.root->add<Drivetrain>();
        car.drivetrain->gearRatios = {-2.66f, 0.0f, 2.66f, 1.78f, 1.3f, 1.0f, 0.74f};
        car.drivetrain->poweredWheels = {car.wheels[2], car.wheels[3]};
        for (int axle = 0; axle < 2; ++axle) {
            AntiRollBar* bar = car.root->add<AntiRollBar>();
            bar->wheel1 = car.wheels[2 * axle];
            bar->wheel2 = car.wheels[2 * axle + 1];
        }
        // Drag high enough for a top speed near 160 km/h, inside the track.
        car.root->add<AerodynamicResistance>()->coefficients = {3.0f, 4.0f, 1.5f};
        return car;
    }

    // A test driver: under full power the rear tyres lose side grip and the
    // car would yaw away, so it steers against heading, yaw rate and drift
    // off the centre line as a person would.
    void keepStraight() const {
        float heading = object().eulerAngles().y;
        if (heading > 180.0f) heading -= 360.0f;
        const float yawRate = body->angularVelocity().y * kRad2Deg;
        const float steer = clampf(-(heading * 0.1f + yawRate * 0.02f + root->position().x * 0.2f), -1.0f, 1.0f);
        wheels[0]->steering = wheels[1]->steering = steer;
    }
    SceneObject& object() const { return *root; }

    float speed() const { return length(body->velocity()); }
    void brakeAll(float amount) const {
        for (Wheel* w : wheels) w->brake = amount;
    }
};
