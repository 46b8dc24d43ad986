#pragma once

namespace gf {

// The map's sound effects, by their index in AudioManager::audioClips. The
// numbers are the data's: content/scenes/startup.json lists the clips in this
// order; 7 and 18 are empty slots.
enum class SoundId : int {
  PopupHide = 0,
  PopupShow = 1,
  TruckStart = 2,
  CashierPay = 3,
  BuySkin = 4,
  ChickenCry = 5,  // the animal whose produce is product 5, the egg
  CowCry = 6,      // product 6, the milk
  HandOver = 8,
  Harvest1 = 9,
  Harvest2 = 10,
  Harvest3 = 11,
  UnlockPayment = 12,
  RewardPaid = 13,
  Plant = 14,
  PickUp = 15,
  Unlock = 16,
  CameraFocus = 17,
  TruckArrive = 19,
};

// The mini-game's sound effects, by their index in audioClipsMiniGame.
enum class MiniGameSoundId : int {
  Button = 0,
  PairMatched = 1,
  PairMissed = 2,
  LevelWon = 3,
};

}  // namespace gf
