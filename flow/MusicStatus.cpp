/*
 * At the first tick, starts the video-advertising network and sets the listener to the stored
 * music volume, or to 1 when none is usable.
 */
#include "flow/MusicStatus.h"

#include "flow/StoredSettings.h"
#include "platform/core/Describe.h"
#include "platform/services/Advertising.h"
#include "platform/services/AdvertisingProvider.h"

void MusicStatus::describe(ClassBuilder<MusicStatus>&) {}
REGISTER_COMPONENT(MusicStatus);

void MusicStatus::onFirstTick() {
    AdvertisingService::instance().initialiseVideoNetwork(advertisingGameId());
    StoredSettings::applyListenerVolume(StoredSettings::volume(SettingKey::SliderMusic));
}
