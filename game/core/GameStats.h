#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gf {

// What happened during a run, for the report a headless run prints. Counted
// where it happens; never saved.
struct GameStats {
  static inline long unitsHarvested = 0;  // crop units into piles
  static inline long unitsProduced = 0;   // machine and animal products into piles
  static inline long unitsRecycled = 0;   // units thrown into the recycle bin
  static inline long customersSpawned = 0;
  static inline long customersPaid = 0;
  static inline long customersGaveUp = 0;
  static inline long unitsSold = 0;       // units customers took from stalls
  static inline long unitsConsumed = 0;   // materials machines and feed animals used up
  static inline long unitsDelivered = 0;  // units handed into truck orders
  static inline long animalCycles = 0;    // feed-to-produce cycles animals finished
  static inline long fruitsPicked = 0;    // fallen fruit taken onto a stack
  // What the balance gained at the counters (twice a pile's worth while the
  // x2 money boost runs) and what went into unlock zones. While these are
  // the only ways money moves, a fresh run ends with 100 + collected - spent.
  static inline double moneyCollected = 0;
  static inline double moneySpent = 0;
  // What customers paid onto the counters, and what the player took off them
  // (before any boost doubled it into the balance).
  static inline double moneyPaid = 0;
  static inline double moneyTaken = 0;
  // Money the balance gained from rewards (truck orders, the bag, the wheel,
  // the matching game; all but the last doubled by the x2 boost like any gain) and what it paid for
  // upgrade levels and skins. Each is measured on the balance around the change.
  static inline double moneyRewarded = 0;
  static inline double moneyBought = 0;
  static inline long truckOrdersCompleted = 0;  // orders whose reward was collected
  static inline long boostsGranted = 0;         // x2 money and speed boosts started
  static inline long bagsPaid = 0;
  static inline long spins = 0;              // fortune wheel spins started
  static inline long minigameLevelsWon = 0;  // boards of the matching game cleared
  // "Target Track level" (e.g. "Player Speed 2") and the game second each
  // upgrade level was bought, in order; free debug levels are not listed.
  static inline std::vector<std::pair<std::string, double>> upgradeTimes;
  static inline std::vector<std::string> unlocked;  // zone object names, in unlock order
  // Zone object name and the game second it unlocked, in unlock order.
  static inline std::vector<std::pair<std::string, double>> unlockTimes;

  static void Reset() {
    unitsHarvested = unitsProduced = unitsRecycled = 0;
    customersSpawned = customersPaid = customersGaveUp = unitsSold = unitsConsumed = 0;
    unitsDelivered = 0;
    animalCycles = fruitsPicked = 0;
    moneyCollected = moneySpent = moneyPaid = moneyTaken = 0;
    moneyRewarded = moneyBought = 0;
    truckOrdersCompleted = boostsGranted = bagsPaid = spins = minigameLevelsWon = 0;
    unlocked.clear();
    unlockTimes.clear();
    upgradeTimes.clear();
  }
};

}  // namespace gf
