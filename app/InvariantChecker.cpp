/*
 * Watches a running game for broken bookkeeping: money, goods, pool sizes, memory and customers
 * that stop moving. Gather collects one frame's figures from the game's global state, and Check
 * compares them with baselines kept from earlier frames. Some baselines last the whole run, others
 * are taken anew when the scene changes, so frames have to be passed in order of game time. The
 * first violation is stored as text and makes every later Check fail too.
 */
#include "app/InvariantChecker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/player/CarrierController.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "game/shop/CashierController.h"
#include "game/shop/CustomerController.h"
#include "game/shop/CustomerManager.h"
#include "game/shop/StallController.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

// Counter money is kept in floats: a cent, or a millionth of large sums.
bool MoneyEqual(double a, double b) {
  // The two allowances add up: near 100 the sums may differ by about 0.0101, near 5,000,000 by
  // about 5.01. A NaN on either side compares as unequal, so it counts as a violation.
  return std::abs(a - b) <= 0.01 + 1e-6 * std::max(std::abs(a), std::abs(b));
}

// Four decimals, so a difference close to the one-cent tolerance can be seen in the message.
std::string Money(double v) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

}  // namespace

InvariantChecker::InvariantChecker() : InvariantChecker(Limits{}) {}

InvariantChecker::InvariantChecker(Limits limits) : limits_(limits) {
  // Room for 256 characters up front; the vector allocates again only beyond that.
  tracks_.reserve(256);
}

// Returns false so that a check can store its message and end in one statement.
bool InvariantChecker::Fail(uint64_t frame, double gameSeconds, const char* name,
                            const std::string& detail) {
  char head[160];
  std::snprintf(head, sizeof head, "invariant '%s' broken at frame %llu (game time %.3f s): ", name,
                static_cast<unsigned long long>(frame), gameSeconds);
  violation_ = head + detail;
  return false;
}

// Rules run in a fixed order and the first one broken ends the call, so the message names one rule
// even if several fail in the same frame.
bool InvariantChecker::Check(uint64_t frame, double gameSeconds, const FrameFigures& f) {
  if (!violation_.empty()) return false;
  // The isfinite test is needed because a NaN is not below 0 and would pass the comparison.
  if (!std::isfinite(f.balance) || f.balance < 0)
    return Fail(frame, gameSeconds, "balance never below 0", "balance " + Money(f.balance));

  // The run's money: whatever the balance started at, it moves only by what
  // the counters credited and the zones took.
  if (!started_) {
    // Solved backwards from the first frame seen. With balance 150, collected 50 and spent 20 the
    // start is 120; once collected is 80 and spent 60, the balance must be 140. It is never taken
    // again, not even for a new scene.
    started_ = true;
    moneyStart_ = f.balance - f.collected + f.spent;
  }
  if (!MoneyEqual(moneyStart_ + f.collected - f.spent, f.balance))
    return Fail(frame, gameSeconds, "money conserved",
                "start " + Money(moneyStart_) + " + collected " + Money(f.collected) + " - spent " +
                    Money(f.spent) + " != balance " + Money(f.balance));

  // The scene is known by its address, which a later scene could reuse, so the serial is compared
  // as well.
  if (f.scene != scene_ || f.sceneSerial != sceneSerial_) {
    scene_ = f.scene;
    sceneSerial_ = f.sceneSerial;
    sceneSince_ = gameSeconds;
    // Old positions and times mean nothing in the new scene.
    tracks_.clear();
    // Each map starts its pools empty: their level is taken again.
    poolWarm_ = 0;
    poolLevelTaken_ = false;
  }
  // While the scene settles, the bases are worked out afresh each frame, so the two checks below
  // hold by construction. The last values from that time then stay fixed. With 12 in stock, 30 in
  // and 25 out the base is 7; later, 40 in and 28 out require a stock of 19.
  if (gameSeconds - sceneSince_ < limits_.sceneSettleSeconds) {
    unitsBase_ = f.unitsStock - f.unitsIn + f.unitsOut;
    counterBase_ = f.atCounters - f.paid + f.taken;
  }
  // Units are compared exactly, with no tolerance, so one lost or doubled item is enough to fail.
  if (unitsBase_ + f.unitsIn != f.unitsStock + f.unitsOut)
    return Fail(frame, gameSeconds, "units conserved",
                "at start " + std::to_string(unitsBase_) + " + in " + std::to_string(f.unitsIn) +
                    " != in the game " + std::to_string(f.unitsStock) + " + out " +
                    std::to_string(f.unitsOut));
  if (!MoneyEqual(counterBase_ + f.paid, f.taken + f.atCounters))
    return Fail(frame, gameSeconds, "customer payments conserved",
                "at start " + Money(counterBase_) + " + paid " + Money(f.paid) + " != taken " +
                    Money(f.taken) + " + at counters " + Money(f.atCounters));

  // Applies from the first frame on, without waiting for the warm-up.
  if (f.poolLargest > limits_.poolCopiesPerTemplate)
    return Fail(frame, gameSeconds, "pools bounded",
                std::to_string(f.poolLargest) + " copies of one template, more than " +
                    std::to_string(limits_.poolCopiesPerTemplate));
  if (gameSeconds - sceneSince_ >= limits_.warmUpSeconds) {
    // The level is taken once per scene, at the first frame past the warm-up, and growth is
    // measured from there.
    if (!poolLevelTaken_) {
      poolLevelTaken_ = true;
      poolWarm_ = f.poolTotal;
    }
    // The larger of a fixed margin and a share of the level. A margin of 50 and a ratio of 0.5,
    // for instance, would allow 110 for a level of 60 and 300 for a level of 200.
    const size_t poolBound =
        poolWarm_ +
        std::max(limits_.poolMargin,
                 static_cast<size_t>(static_cast<double>(poolWarm_) * limits_.poolMarginRatio));
    if (f.poolTotal > poolBound)
      return Fail(frame, gameSeconds, "pools bounded",
                  std::to_string(f.poolTotal) + " pooled copies, grown from " +
                      std::to_string(poolWarm_) + " after the scene's warm-up");
  }
  // Memory is the whole run's: a scene that leaks shows across scenes too.
  if (gameSeconds >= limits_.warmUpSeconds) {
    // 0 means that no reading was available, so the frame is skipped. For the same reason 0 in
    // memoryWarm_ can stand for "not taken yet".
    if (f.residentBytes > 0) {
      if (memoryWarm_ == 0) memoryWarm_ = f.residentBytes;
      const uint64_t bound =
          memoryWarm_ + std::max(limits_.memoryMarginBytes,
                                 static_cast<uint64_t>(static_cast<double>(memoryWarm_) *
                                                       limits_.memoryMarginRatio));
      if (f.residentBytes > bound)
        return Fail(frame, gameSeconds, "memory flat",
                    "resident " + std::to_string(f.residentBytes >> 10) + " KiB, grown from " +
                        std::to_string(memoryWarm_ >> 10) + " KiB after the warm-up");
    }
  }
  return CheckAgents(frame, gameSeconds, f.agents);
}

// Each character has an anchor, the place where its clock last started. Moving farther than
// stuckDistance from it, or not wanting to move, resets both place and time. Distance is measured
// from the anchor and not from the previous frame, so a slow but steady walker passes while one
// pacing on the spot does not.
bool InvariantChecker::CheckAgents(uint64_t frame, double gameSeconds,
                                   const std::vector<AgentSample>& agents) {
  // Marks left false after the loop belong to characters absent from this frame, and those tracks
  // are erased at the end.
  for (Track& t : tracks_) t.seen = false;
  for (const AgentSample& a : agents) {
    auto it =
        std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.id == a.id; });
    if (it == tracks_.end()) {
      // A character seen for the first time starts its clock now, so it cannot be stuck in this
      // frame.
      tracks_.push_back({a.id, a.position, gameSeconds, true});
      continue;
    }
    it->seen = true;
    if (!a.wantsToMove || glm::distance(a.position, it->anchor) > limits_.stuckDistance) {
      it->anchor = a.position;
      it->since = gameSeconds;
      continue;
    }
    if (gameSeconds - it->since > limits_.stuckSeconds) {
      char detail[320];
      int n = std::snprintf(detail, sizeof detail,
                            "%s wanting to move has stayed within %.2f of (%.2f, %.2f, %.2f) "
                            "since %.3f s",
                            a.what, static_cast<double>(limits_.stuckDistance),
                            static_cast<double>(it->anchor.x), static_cast<double>(it->anchor.y),
                            static_cast<double>(it->anchor.z), it->since);
      // snprintf returns the length it wanted to write; only if that fitted is there room to
      // append the route. The agent is read through its pointer, so it must still exist when Check
      // runs.
      if (a.agent && n > 0 && static_cast<size_t>(n) < sizeof detail) {
        const NavAgent& g = *a.agent;
        const Vec3 to = g.destination();
        std::snprintf(detail + n, sizeof detail - static_cast<size_t>(n),
                      "; bound for (%.2f, %.2f, %.2f), %.2f to go, path %s%s, speed %.2f, "
                      "moving at %.2f",
                      static_cast<double>(to.x), static_cast<double>(to.y),
                      static_cast<double>(to.z), static_cast<double>(g.remainingDistance()),
                      g.hasPath() ? "yes" : "no", g.pathPending() ? " (pending)" : "",
                      static_cast<double>(g.speed), static_cast<double>(glm::length(g.velocity())));
      }
      return Fail(frame, gameSeconds, "no agent stuck", detail);
    }
  }
  // Characters that left (or went back to the pool) are forgotten.
  tracks_.erase(
      std::remove_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return !t.seen; }),
      tracks_.end());
  return true;
}

// Fills a caller's struct that can be reused from frame to frame: the agent list is emptied and
// the sums are restarted. residentBytes is not touched here.
void InvariantChecker::Gather(FrameFigures& out) {
  out.balance = PlayerPrefSave::Money();
  // Everything that creates units is on the "in" side and everything that removes them on the
  // "out" side. A new source or sink missing from these sums would break "units conserved".
  out.unitsIn = GameStats::unitsHarvested + GameStats::unitsProduced + GameStats::fruitsPicked;
  out.unitsOut = GameStats::unitsSold + GameStats::unitsRecycled + GameStats::unitsConsumed +
                 GameStats::unitsDelivered;
  out.collected = GameStats::moneyCollected + GameStats::moneyRewarded;
  out.spent = GameStats::moneySpent + GameStats::moneyBought;
  out.paid = GameStats::moneyPaid;
  out.taken = GameStats::moneyTaken;
  out.unitsStock = 0;
  out.atCounters = 0;
  out.agents.clear();
  out.poolLargest = out.poolTotal = 0;
  for (const PoolEntry& entry : SCR_Pool::Entries()) {
    out.poolLargest = std::max(out.poolLargest, entry.list.size());
    out.poolTotal += entry.list.size();
  }
  GameManager* gm = GameManager::instance;
  // Stored even when null, so Check sees leaving a map as a change of scene and takes new bases.
  out.scene = gm;
  if (const World* world = World::Current()) out.sceneSerial = world->scenesLoaded();
  if (!gm) return;
  // From here to the carriers, every place that holds units is added up. Goods moved to a holder
  // not counted here would look lost.
  for (const StorageField* pile : gm->ListStorageFieldUnlocked)
    if (pile) out.unitsStock += pile->totalCurrent;
  for (const StallController* stall : gm->ListStallUnlocked)
    if (stall) out.unitsStock += stall->currentProduct;
  for (const MachineController* machine : gm->ListMachineUnlocked)
    if (machine)
      for (const ItemMaterial& m : machine->ListMaterial) out.unitsStock += m.totalCurrent;
  for (const CarrierController* carrier : CarrierController::All())
    out.unitsStock += carrier->Count();
  for (const CashierController* cashier : gm->ListCashierUnlocked)
    if (cashier) out.atCounters += cashier->TotalMoney;
  if (CustomerManager* customers = CustomerManager::instance) {
    for (const CustomerController* c : customers->ListCustomerShopping) {
      if (!c || !c->agent) continue;
      const NavAgent& agent = *c->agent;
      // Waiting for goods, in the queue or at the counter is waiting by
      // design (the player may be away for minutes); walking there or home is not.
      const bool walking = c->statusCustomer == StatusCustomer::GoShopping ||
                           c->statusCustomer == StatusCustomer::GoHome;
      // A route still being computed counts as wanting to move, so waiting forever for a path is
      // caught too. Otherwise the goal must be more than 0.1 beyond the stopping distance: with
      // 0.5, a customer 0.55 away has arrived and one 0.7 away has not.
      const bool wants =
          walking && agent.isActiveAndEnabled() && !agent.isStopped &&
          (agent.pathPending() ||
           (agent.hasPath() && agent.remainingDistance() > agent.stoppingDistance + 0.1f));
      // Looked up by the numeric status, so the order must follow StatusCustomer. The strings are
      // static, so the samples can keep plain pointers to them.
      static constexpr const char* kLabels[] = {"a customer (None)",     "a customer (GoShopping)",
                                                "a customer (WaitOder)", "a customer (WaitPay)",
                                                "a customer (Pay)",      "a customer (GoHome)"};
      const auto status = static_cast<size_t>(c->statusCustomer);
      // The customer's address serves as the id by which CheckAgents finds its track again.
      out.agents.push_back({c, c->transform().position(), wants,
                            status < std::size(kLabels) ? kLabels[status] : "a customer", &agent});
    }
  }
}

// Takes the second number of statm, the resident pages, times the page size: 2560 pages of 4096
// bytes give 10485760. Any failure gives 0, which Check skips.
uint64_t InvariantChecker::ResidentBytes() {
  // Read with plain calls: a stream would allocate on every sample.
  const int fd = ::open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  char buffer[128];
  // One byte is held back for the terminator that sscanf needs.
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return 0;
  buffer[n] = '\0';
  unsigned long long size = 0, resident = 0;
  if (std::sscanf(buffer, "%llu %llu", &size, &resident) != 2) return 0;
  const long page = ::sysconf(_SC_PAGESIZE);
  return resident * static_cast<uint64_t>(page > 0 ? page : 4096);
}

}  // namespace gf
