#pragma once
// The developer's keys, present only in a run started with --debug-keys: "q", "w" and "r" flip
// groups of scene objects on and off, "e" grants 500 shop points, and "2" … "6" copy an enemy of
// the enemy list in at the edge of the screen, in a round or not. A run without it plays the
// same.
#include <vector>

#include "engine/Object.h"
#include "engine/Random.h"

class DebugFunctions : public kel::Script<DebugFunctions> {
 public:
  // The present state of toggle groups 1, 2 and 4 (pressing "q", "w", "r").
  bool debug01 = false;
  bool debug02 = false;
  bool debug04 = false;
  std::vector<kel::ObjectRef> debug01objects, debug02objects, debug04objects;
  // Shown while group 4 is hidden and hidden while it is shown: the two trade places.
  kel::ObjectRef debug04object;
  // Template copied at the origin whenever points are granted.
  kel::ObjectRef debug03objects;
  // Enemy templates, in the round's enemy-list order; the digit keys 2 … 6 pick by index.
  std::vector<kel::ObjectRef> enemiesToSpawn;
  // Where the next enemy comes in; moved to a new point after each.
  kel::ObjectRef spawnLocation;

  void Start() override;
  void Update() override;

  // Moves spawnLocation to a random point just beyond one edge of the screen, as the round's
  // spawner does for its own marker.
  void ChooseSpawn();

 private:
  // Its own dice, so that having the keys never shifts what the game's generator gives the round.
  kel::Random random_{0xDEB06};

  static void Toggle(bool& state, const std::vector<kel::ObjectRef>& group);
  void ToggleGroup4();
  void GrantPoints();
  void SpawnEnemy(int index);
};
