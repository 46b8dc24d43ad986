/*
 * Sets up a pen where an animal can walk between a feeding spot and a resting spot. The
 * constructor adds the "Chicken" upgrade entry, then builds the two piles, the spots, the audio
 * manager and the camera overview, and runs a frame. MakeAnimal wires an animal to those shared
 * objects, so it relies on the constructor having filled the pointers, and Feed puts stock on the
 * pile the animal eats from.
 */
#include "tests/game/support/AnimalFixture.h"

#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"

namespace gf {

// Entries are pushed in level order: at the first level Speed is 20 and Stack 4, at the second 3
// and 6.
AnimalFixture::AnimalFixture(int feedSlots, int produceSlots) {
  InfoUpgrade chicken;
  chicken.targetName = "Chicken";
  for (float v : {20.f, 3.f}) chicken.totalLevelUpgradeSpeed.push_back({10, TypeUpgrade::Money, v});
  for (float v : {4.f, 6.f}) chicken.totalLevelUpgradeStack.push_back({10, TypeUpgrade::Money, v});
  upgrades().listInfoUpgrade.push_back(chicken);

  feed = &MakePile("Feed", {6, 0, 0}, 1, feedSlots);
  produce = &MakePile("Produce", {-6, 0, 0}, 2, produceSlots);
  eatSpot = Create("EatSpot");
  eatSpot->transform().SetPosition({4, 0, 0});
  idleSpot = Create("IdleSpot");
  idleSpot->transform().SetPosition({-4, 0, 0});

  SceneObject* audio = Create("Audio");
  // The object stays inactive until its source and clips are in place, so activation finds the
  // manager configured.
  audio->SetActive(false);
  sound = &Create("Sound", audio)->AddComponent<AudioSource>();
  auto& am = audio->AddComponent<AudioManager>();
  am.sourceSound = sound;
  for (int i = 0; i < 20; ++i) am.audioClips.push_back("sfx/" + std::to_string(i));
  audio->SetActive(true);

  SceneObject* o = Create("Overview");
  o->SetActive(false);
  overview = &o->AddComponent<CameraOverview>();
  overview->virtualCamera = Create("Rig");
  overview->posCameraFollow = &Create("Point")->transform();
  o->SetActive(true);
  Frame();
}

// With a lane of 2 the spots become (4, 0, 2) and (-4, 0, 2), while lane 0 uses the shared ones.
// The feed and produce piles are shared whatever the lane.
Animal& AnimalFixture::MakeAnimal(const std::string& name, int idProduct,
                                  const std::string& nameUpgrade, float lane) {
  Transform* eat = &eatSpot->transform();
  Transform* idle = &idleSpot->transform();
  if (lane != 0) {
    const Vec3 along(0, 0, lane);
    eat = &Create(name + "Eat")->transform();
    eat->SetPosition(eatSpot->transform().position() + along);
    idle = &Create(name + "Idle")->transform();
    idle->SetPosition(idleSpot->transform().position() + along);
  }
  SceneObject* o = Create(name);
  o->SetActive(false);
  o->transform().SetPosition(eat->position());
  auto& agent = o->AddComponent<NavAgent>();
  agent.speed = 4;
  SceneObject* bubble = Create("Food", o);
  SceneObject* timer = Create("Timer", o);
  auto& animal = o->AddComponent<Animal>();
  animal.idProduct = idProduct;
  animal.nameUpgrade = nameUpgrade;
  animal.agent = &agent;
  animal.posEat = eat;
  animal.posIdle = idle;
  animal.targetFood = feed;
  animal.storageAnimal = produce;
  animal.objFood = bubble;
  animal.objTimer = timer;
  animal.txtCount = &Create("Count", bubble)->AddComponent<Text>();
  animal.imgTime = &Create("Ring", timer)->AddComponent<Image>();
  o->SetActive(true);
  // This frame also moves the clock on for animals made earlier, so two animals built in turn
  // start one frame apart.
  Frame();
  return animal;
}

// The count is not compared with the number of slots here; zero or less adds nothing.
void AnimalFixture::Feed(int count) {
  for (int i = 0; i < count; ++i) feed->AddItemInStorage();
}

}  // namespace gf
