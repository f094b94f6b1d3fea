// SPDX-License-Identifier: MIT
// The audio backend on SDL2_mixer: WAV, OGG and MP3 files from the asset folder.
#pragma once
#include <memory>

#include "engine/audio/audio_engine.h"

namespace reef {

// Opens the audio output (SDL's default driver, else its "dummy" driver, which mixes into
// nothing) and returns an engine on it. Where even that fails it logs one line and returns
// a silent engine, so the game goes on unchanged. Only the audio subsystem of SDL is
// initialised and released, so a host may use SDL video at the same time.
std::unique_ptr<AudioEngine> createSdlMixerAudio();

}  // namespace reef
