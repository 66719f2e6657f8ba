#pragma once
// What getting in and out of a vehicle switches on the player: its scripts
// (every behaviour component, as opposed to the engine's built-in kinds such
// as bodies, colliders, cameras, renderers, sounds and widgets), its renderers
// and its cameras, on the player object and its active descendants.
class Component;
class SceneObject;

namespace rider {
bool isScript(const Component& c);
void setScriptsEnabled(SceneObject& root, bool on);
void setRenderersEnabled(SceneObject& root, bool on);
void setCamerasEnabled(SceneObject& root, bool on);
}  // namespace rider
