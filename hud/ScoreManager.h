#pragma once
// The player's score and rank, shown at the bottom-left while playing; a hit
// marker in the screen centre that fades over a second after each hit; a
// sound when the rank rises. The damage receivers of zombies and beasts call
// DrawCrosshair on every hit and addScore on a kill. One object in a level,
// named and tagged "ScoreManager", with an audio source.
//
// Scene fields:
//   currentScore, rank    start at 0
//   pointsToNextRank      score at which the rank next rises
//   time                  hit-marker timer, seconds; alphaHit is its copy, the marker's opacity
//   hitCrosshairTexture   the hit marker, drawn at its own pixel size
//   hitSound              played on each hit
//   rankSound             played where the manager is when the rank rises
//   mySkin                skin of the texts; its first custom style draws the numbers
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/gui/GuiSkin.h"

class AudioSource;

class ScoreManager : public Component {
public:
    int currentScore = 0;
    float time = 0.0f;
    TextureRef hitCrosshairTexture;
    float alphaHit = 0.0f;
    ClipRef hitSound;
    SkinRef mySkin;
    int pointsToNextRank = 50;
    int rank = 0;
    ClipRef rankSound;

    static void describe(ClassBuilder<ScoreManager>& c);

    void onFrameTick() override;
    void onGui() override;

    void DrawCrosshair();
    void addScore(int points);
    // A one-shot "One shot audio" object at `position`, pitch varied a little; null without a clip.
    AudioSource* PlayAudioClip(ClipRef clip, Vec3 position, float volume);

private:
    void raiseRank();
    void drawScore();
    void drawHitMarker();
};
